// platform/forms/type_ahead.h — the type-ahead rule of list-like controls, without windows: typed
// letters gather into a prefix (forgotten after a pause), and the row to select is the first row at or
// after the current one whose text starts with the prefix, compared without case. A single letter
// moves on to the next row starting with it; so does the same letter typed again and again when no
// row starts with the repeated letters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The row whose text starts with `prefix` (case-insensitive), searching from `start` onwards and
// wrapping around; -1 when none of the `count` rows does.
[[nodiscard]] int FindPrefixMatch(std::wstring_view prefix,
                                  int start,
                                  int count,
                                  const std::function<std::wstring(int)>& textOf);

class TypeAhead {
public:
    static constexpr std::uint64_t kResetMs = 1000;

    // Whether `ch` at `nowMs` belongs to the search: printable characters, and a space only within a
    // running prefix (a first space is the control's own key: it toggles check marks).
    bool Accepts(wchar_t ch, std::uint64_t nowMs) const;
    // One typed character at `nowMs`, with `current` the selected row (-1: none). Returns the row to
    // select, or -1 when no row matches (the prefix is kept, as typed).
    int Type(wchar_t ch,
             std::uint64_t nowMs,
             int current,
             int count,
             const std::function<std::wstring(int)>& textOf);
    const std::wstring& Prefix() const { return prefix_; }
    void Reset() { prefix_.clear(); }

private:
    std::wstring prefix_;
    std::uint64_t last_ = 0;
};
