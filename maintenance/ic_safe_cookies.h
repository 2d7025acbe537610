// maintenance/ic_safe_cookies.h — the internet cleaner's safe-cookie list: sites whose cookies are
// kept. One normalisation serves both storing a site and testing a cookie, so a cookie the user
// kept is recognised again whatever form (host, URL-cache address, cookie file path) it came in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The site a cookie text names, upper-cased (ASCII letters only): a file path is cut to its file
// name with a bracketed counter and the extension removed; "user@" is dropped; the address is cut
// at its first "/" or "\"; one leading "." goes; blanks are trimmed. Empty when nothing is left.
std::wstring NormaliseCookieSite(std::wstring_view text);

class SafeCookieList {
public:
    // Stores the normalised site; false when it is empty or already kept.
    bool Add(std::wstring_view site);
    void Clear() { sites_.clear(); }
    bool Empty() const { return sites_.empty(); }
    const std::vector<std::wstring>& Sites() const { return sites_; }

    // True when the cookie's site, or "WWW." followed by it, is kept. An empty list keeps nothing.
    bool IsSafe(std::wstring_view cookieText) const;

private:
    bool ContainsNormalised(const std::wstring& site) const;
    std::vector<std::wstring> sites_;
};
