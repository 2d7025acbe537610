// maintenance/drive_cleaner_found_paths.h — the set of the findings' upper-cased paths, asked once
// for every file a search admits. A flat table of small slots (part of the hash, an entry number)
// over one list of entries and one buffer of all the texts: no allocation per path, and a question
// touches one slot (the entry and its text only when the slot's part of the hash agrees).
#pragma once

#include <cstddef>
#include <cstdint>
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
        std::uint32_t tag = 0;    // bits of the hash
        std::uint32_t entry = 0;  // kEmpty, kErased or the entry's number + 1
    };
    struct Entry {
        std::size_t hash;
        std::size_t offset;  // of the text in texts_
        std::size_t length;
    };
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::uint32_t kErased = 0xFFFFFFFFu;

    // The slot holding `path`, else the slot an insertion takes (the first erased one on the way, or
    // the empty one that ended the search); `found` tells which.
    std::size_t Probe(std::wstring_view path, std::size_t hash, bool& found) const;
    // Rebuilds the table with room for `live` paths, keeping only their entries and texts.
    void Rebuild(std::size_t live);

    std::vector<Slot> slots_;  // a power of two, at most half in use (erased ones included)
    std::vector<Entry> entries_;
    std::vector<wchar_t> texts_;
    std::size_t size_ = 0;
    std::size_t erased_ = 0;
};
