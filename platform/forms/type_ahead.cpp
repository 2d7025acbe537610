/*
 * Finds rows by typed prefix for list-like controls, fetching each row's text through a callback.
 * FindPrefixMatch scans the rows circularly from a start row. TypeAhead gathers characters with
 * their times and drops the prefix after kResetMs of silence. It then chooses between a
 * full-prefix search from the current row and a first-letter search from the next row.
 */
#include "platform/forms/type_ahead.h"

#include <algorithm>
#include <cwctype>

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(prefix[i])))
            return false;
    return true;
}

// Expects a non-empty prefix; each character is compared, without case, to the first.
bool OneLetterRepeated(std::wstring_view prefix) {
    return std::all_of(prefix.begin(), prefix.end(), [&](wchar_t c) {
        return std::towlower(static_cast<wint_t>(c)) == std::towlower(static_cast<wint_t>(prefix[0]));
    });
}

}  // namespace

int FindPrefixMatch(std::wstring_view prefix,
                    int start,
                    int count,
                    const std::function<std::wstring(int)>& textOf) {
    if (prefix.empty() || count <= 0)
        return -1;
    // A start past either end is clamped: start 99 of 6 rows begins at row 5 and wraps to row 0.
    start = std::clamp(start, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        int row = (start + i) % count;
        if (StartsWithNoCase(textOf(row), prefix))
            return row;
    }
    return -1;
}

bool TypeAhead::Accepts(wchar_t ch, std::uint64_t nowMs) const {
    if (ch < L' ' || ch == 0x7F)
        return false;
    // The nowMs >= last_ test keeps a clock that went backwards from counting as a running prefix.
    bool running = !prefix_.empty() && nowMs >= last_ && nowMs - last_ < kResetMs;
    return ch != L' ' || running;
}

int TypeAhead::Type(wchar_t ch,
                    std::uint64_t nowMs,
                    int current,
                    int count,
                    const std::function<std::wstring(int)>& textOf) {
    // A pause of kResetMs or more, or a time before the last key, starts a new prefix.
    if (prefix_.empty() || nowMs < last_ || nowMs - last_ >= kResetMs)
        prefix_.clear();
    last_ = nowMs;
    prefix_ += ch;
    // With no rows, the character is still kept in the prefix and its time recorded.
    if (count <= 0)
        return -1;
    // A longer prefix may still fit the current row; a first letter looks for the next row.
    int next = current < 0 ? 0 : (current + 1) % count;
    if (prefix_.size() > 1) {
        if (int row = FindPrefixMatch(prefix_, current < 0 ? 0 : current, count, textOf); row >= 0)
            return row;
        // For "bb", when no row starts with it, the code falls through to the first-letter search
        // and cycles among the rows starting with b; "bc" gets no such fallback.
        if (!OneLetterRepeated(prefix_))
            return -1;
    }
    return FindPrefixMatch(prefix_.substr(0, 1), next, count, textOf);
}
