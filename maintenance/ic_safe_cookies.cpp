// maintenance/ic_safe_cookies.cpp — the safe-cookie normalisation and list.
#include "maintenance/ic_safe_cookies.h"

#include <algorithm>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Returns a narrower view over the same characters, so the caller's text must outlive the result.
// Only space, tab, CR and LF count as blanks.
std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "user@example[1].txt" -> "user@example": the counter IE adds and the extension go.
std::wstring FileNameToSite(std::wstring_view name) {
    std::wstring result(name);
    const auto open = result.find(L'[');
    const auto close = result.rfind(L']');
    if (open != std::wstring::npos && close != std::wstring::npos && close > open)
        result = result.substr(0, open) + result.substr(close + 1);
    const auto dot = result.rfind(L'.');
    // dot > 0 keeps a name that starts with its only dot, such as ".txt", instead of emptying it.
    if (dot != std::wstring::npos && dot > 0)
        result.resize(dot);
    return result;
}

}  // namespace

std::wstring NormaliseCookieSite(std::wstring_view text) {
    std::wstring site;
    // A ":\" marks a file path, and only the part after the last backslash is kept. A path ending
    // in "\" leaves an empty name, so a bare folder gives "".
    if (text.find(L":\\") != std::wstring_view::npos)
        site = FileNameToSite(text.substr(text.rfind(L'\\') + 1));
    else
        site = std::wstring(Trim(text));
    if (const auto at = site.find(L'@'); at != std::wstring::npos)
        site.erase(0, at + 1);
    if (const auto slash = site.find_first_of(L"/\\"); slash != std::wstring::npos)
        site.resize(slash);
    site = std::wstring(Trim(site));
    // Only one leading dot is removed, so "..x" keeps one dot.
    if (!site.empty() && site.front() == L'.')
        site.erase(0, 1);
    // Only ASCII a–z are upper-cased, so "bücher" becomes "BüCHER".
    for (wchar_t& c : site) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return std::wstring(Trim(site));
}

// A linear, exact, case-sensitive search, so the argument must already be normalised.
bool SafeCookieList::ContainsNormalised(const std::wstring& site) const {
    return std::find(sites_.begin(), sites_.end(), site) != sites_.end();
}

bool SafeCookieList::Add(std::wstring_view site) {
    std::wstring normalised = NormaliseCookieSite(site);
    // An input that normalises to nothing, such as "@", is never stored.
    if (normalised.empty() || ContainsNormalised(normalised))
        return false;
    sites_.push_back(std::move(normalised));
    return true;
}

bool SafeCookieList::IsSafe(std::wstring_view cookieText) const {
    if (sites_.empty())
        return false;
    const std::wstring site = NormaliseCookieSite(cookieText);
    if (site.empty())
        return false;
    return ContainsNormalised(site) || ContainsNormalised(L"WWW." + site);
}
