/*
 * Scans message texts for what a translation must keep: the placeholders a caller fills and the
 * tag names of markup. Both are folded with FoldKey, so they compare like table keys; the set of
 * tags the HTML label draws is fixed.
 */
#include "interface_kit/message_checks.h"

#include <array>

#include "interface_kit/lang_file.h"

namespace {

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsAsciiDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

}  // namespace

std::set<std::wstring> MessagePlaceholders(std::wstring_view text) {
    std::set<std::wstring> found;
    // Stops one short of the end, so a lone "%" as the last character is never a placeholder.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'%')
            continue;
        const wchar_t next = text[i + 1];
        // Only one digit is read: "%12" yields "%1".
        if (next >= L'1' && next <= L'9') {
            found.insert(std::wstring{L'%', next});
            ++i;
        } else if (IsAsciiLetter(next)) {
            size_t end = i + 1;
            while (end < text.size() &&
                   (IsAsciiLetter(text[end]) || IsAsciiDigit(text[end]) || text[end] == L'_'))
                ++end;
            // Takes a closing "%" into the name and then resumes after it, so "%A%%B%" gives "%A%"
            // and "%B%".
            if (end < text.size() && text[end] == L'%')
                ++end;
            found.insert(FoldKey(text.substr(i, end - i)));
            i = end - 1;
        }
    }
    return found;
}

std::set<std::wstring> MarkupTags(std::wstring_view text) {
    std::set<std::wstring> tags;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'<')
            continue;
        size_t start = i + 1;
        if (start < text.size() && text[start] == L'/')
            ++start;
        size_t end = start;
        // Only letters form the name, and no closing ">" is looked for: "a < b" adds nothing, and
        // "<IND x=..." gives IND.
        while (end < text.size() && IsAsciiLetter(text[end]))
            ++end;
        if (end > start)
            tags.insert(FoldKey(text.substr(start, end - start)));
    }
    return tags;
}

bool IsHtmlLabelTag(std::wstring_view upperTag) {
    static constexpr std::array<std::wstring_view, 11> kTags = {L"B",    L"I", L"U", L"BR",  L"UL",  L"LI",
                                                                L"FONT", L"P", L"A", L"IND", L"SHAD"};
    for (std::wstring_view tag : kTags) {
        if (tag == upperTag)
            return true;
    }
    return false;
}
