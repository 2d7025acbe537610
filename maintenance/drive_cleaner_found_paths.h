// maintenance/drive_cleaner_found_paths.h — the set of the findings' upper-cased paths, asked once
// for every file a search admits. One flat table of hashes and positions over one buffer of all the
// texts: no allocation per path, and a question touches one slot (the text only on a hash match).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class FoundPathSet {
public:
    // True when the path was not in the set and is now.
    bool insert(std::wstring_view path);
    [[nodiscard]] std::size_t count(std::wstring_view path) const;
    // Removes the path; 1 when it was there, else 0.
    std::size_t erase(std::wstring_view path);
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t offset = 0;  // of the text in texts_
        std::size_t length = kEmpty;
    };
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    static constexpr std::size_t kErased = static_cast<std::size_t>(-2);

    // The slot holding `path`, else the slot an insertion takes (the first erased one on the way, or
    // the empty one that ended the search); `found` tells which.
    std::size_t Probe(std::wstring_view path, std::size_t hash, bool& found) const;
    // Rebuilds the table with room for `live` paths, keeping only their texts.
    void Rebuild(std::size_t live);

    std::vector<Slot> slots_;  // a power of two, at most half in use (erased ones included)
    std::vector<wchar_t> texts_;
    std::size_t size_ = 0;
    std::size_t erased_ = 0;
};
