// analysis/text_helpers.h — the few text rules the analysis engines share for WMI and device
// texts: trimming, upper-casing, comparison without case, WMI's empty or "NULL" values.
#pragma once

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

#include "core/strings.h"

// Without leading and trailing blanks, tabs and line breaks.
inline std::wstring TrimText(std::wstring_view text) {
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    const auto last = text.find_last_not_of(L" \t\r\n");
    return std::wstring(text.substr(first, last - first + 1));
}

inline bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// A WMI value that holds nothing: empty, or "NULL" in any case.
inline bool IsNullText(std::wstring_view text) {
    return text.empty() || EqualsNoCase(text, L"NULL");
}
