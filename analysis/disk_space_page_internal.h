// analysis/disk_space_page_internal.h — what the disk space explorer page's files share: its layout
// constants and small text helpers.
#pragma once

#include <cwctype>
#include <string>

namespace dsp_page {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 64;
constexpr unsigned kFixed = 3;
constexpr int kNameColumn = 0;

inline std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The first occurrence of `what`, ignoring case.
inline std::wstring ReplaceFirstNoCase(std::wstring text,
                                       const std::wstring& what,
                                       const std::wstring& with) {
    const std::size_t at = Upper(text).find(Upper(what));
    if (at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace dsp_page
