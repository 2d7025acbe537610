/*
 * Pure text helpers: ASCII-only case folding, upper case through the C runtime's locale, cutting
 * after a delimiter, padding, shortening and digit grouping. Negative counts and widths become 0
 * through one shared helper, and results cut from the end of a text are capped at kMaxExtract
 * characters. The only state is gThousandsSeparator, which the one-argument GroupThousands reads.
 */
#include "core/strings.h"

#include <algorithm>
#include <cwctype>

std::wstring gThousandsSeparator = L".";

std::wstring UpperAscii(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

std::wstring LowerAscii(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower;
}

bool EqualsNoCaseAscii(std::wstring_view a, std::wstring_view b) noexcept {
    // Only a-z folds to A-Z, so '@' and '`', or '[' and '{', which differ by the same bit as the
    // letters, stay unequal.
    auto fold = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    };
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}

std::wstring UpperCase(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return upper;
}

namespace {
// Results of the "after last" routines are cut to this many characters.
constexpr size_t kMaxExtract = 99999;

std::wstring Capped(std::wstring_view text) {
    return std::wstring(text.substr(0, kMaxExtract));
}

// Negative counts become 0, so CopyLeft, RepeatChar and PadLeftWith give empty or unchanged
// results instead of a huge size_t.
size_t Count(std::int64_t count) {
    return count > 0 ? static_cast<size_t>(count) : 0;
}
}  // namespace

std::wstring ExtractAfterLastChar(std::wstring_view text, wchar_t c) {
    if (text.size() < 2)
        return {};
    // The search leaves out the last character: in "C:\dir\" the trailing backslash is skipped and
    // the result is "dir\".
    size_t pos = text.substr(0, text.size() - 1).rfind(c);
    if (pos == std::wstring_view::npos)
        return {};
    return Capped(text.substr(pos + 1));
}

std::wstring ExtractAfterLast(std::wstring_view text, std::wstring_view delimiter) {
    if (delimiter.size() == 1)
        return ExtractAfterLastChar(text, delimiter[0]);
    if (delimiter.empty() || text.size() <= delimiter.size())
        return {};
    // The start limit lets the delimiter end at the last character, unlike the one-character case:
    // "a::" finds "::" at 1 and yields empty.
    size_t pos = text.rfind(delimiter, text.size() - delimiter.size());
    if (pos == std::wstring_view::npos)
        return {};
    return Capped(text.substr(pos + delimiter.size()));
}

std::wstring ExtractParentPath(std::wstring_view path) {
    std::wstring tail = ExtractAfterLastChar(path, L'\\');
    if (tail.empty())  // a backslash found is always followed by the last character
        return {};
    // For "C:\dir\file.txt" the tail "file.txt" has 8 characters, so 15 - 8 - 1 = 6 remain:
    // "C:\dir".
    return std::wstring(path.substr(0, path.size() - tail.size() - 1));
}

std::wstring CopyLeft(std::wstring_view text, std::int64_t count) {
    return std::wstring(text.substr(0, Count(count)));
}

std::wstring RepeatChar(wchar_t c, std::int64_t count) {
    return std::wstring(Count(count), c);
}

std::wstring PadLeftWith(std::wstring_view text, wchar_t c, std::int64_t width) {
    const size_t w = Count(width);
    if (text.size() >= w)
        return std::wstring(text);
    return std::wstring(w - text.size(), c) + std::wstring(text);
}

std::wstring IntToZeroPadded(std::int64_t value, std::int64_t width) {
    // Cut first, then padded: 12345 at width 3 becomes "123", 7 becomes "007".
    return PadLeftWith(CopyLeft(std::to_wstring(value), width), L'0', width);
}

std::wstring ShortenMiddle(std::wstring_view text, std::size_t maxChars) {
    if (text.size() <= maxChars || maxChars < 5)
        return std::wstring(text);
    // For maxChars 10: kept 7, head 2, tail 5, so "abcdefghijk" becomes "ab...ghijk".
    const std::size_t kept = maxChars - 3;
    const std::size_t head = kept / 3;
    std::wstring out(text.substr(0, head));
    out += L"...";
    out.append(text.substr(text.size() - (kept - head)));
    return out;
}

std::wstring GroupThousands(std::wstring_view text, std::wstring_view separator) {
    // A lone "-" is not taken as a sign and comes back as it is.
    const bool negative = text.size() > 1 && text[0] == L'-';
    std::wstring_view digits = negative ? text.substr(1) : text;
    if (digits.size() <= 3)
        return std::wstring(text);
    std::wstring out = negative ? L"-" : L"";
    // The leading group holds 1 to 3 digits: seven digits give (6 % 3) + 1 = 1, so "1", then
    // ".234" and ".567".
    size_t first = (digits.size() - 1) % 3 + 1;
    out.append(digits.substr(0, first));
    for (size_t pos = first; pos < digits.size(); pos += 3) {
        out.append(separator);
        out.append(digits.substr(pos, 3));
    }
    return out;
}

std::wstring GroupThousands(std::wstring_view text) {
    return GroupThousands(text, gThousandsSeparator);
}

std::wstring IntToGrouped(std::int64_t value) {
    return GroupThousands(std::to_wstring(value));
}
