// maintenance/ic_safe_cookies_test.cpp — one normalisation for keeping and testing cookies.
#include "maintenance/ic_safe_cookies.h"

#include <doctest/doctest.h>

#include "maintenance/ic_findings_order.h"

TEST_CASE("cookie texts normalise to their site") {
    struct Case {
        std::wstring_view text, site;
    };
    const Case cases[] = {
        {L"example.com", L"EXAMPLE.COM"},
        {L".Example.com", L"EXAMPLE.COM"},                                 // host of a cookie row
        {L"  example.com/ ", L"EXAMPLE.COM"},                              // trailing slash, blanks
        {L"Cookie:alice@example.com/", L"EXAMPLE.COM"},                    // URL-cache cookie address
        {L"Cookie:alice@shop.example.com/cart/", L"SHOP.EXAMPLE.COM"},     // with a path
        {L"C:\\Users\\a\\INetCookies\\alice@example[2].txt", L"EXAMPLE"},  // IE cookie file
        {L"C:\\Users\\a\\INetCookies\\Low\\", L""},                        // a bare folder names no site
        {L"bücher.example", L"BüCHER.EXAMPLE"},                            // only ASCII letters change case
        {L"", L""},
        {L"@", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.text.begin(), c.text.end()));
        CHECK(NormaliseCookieSite(c.text) == c.site);
    }
}

TEST_CASE("a site kept from one form of a cookie is recognised in every other form") {
    SafeCookieList list;
    CHECK_FALSE(list.IsSafe(L"example.com"));  // an empty list keeps nothing
    // What the page stores from a selected IE URL-cache cookie ...
    REQUIRE(list.Add(L"Cookie:alice@example.com/"));
    CHECK_FALSE(list.Add(L"EXAMPLE.COM"));  // the same site is not kept twice
    // ... is found again by the search and by the unchecking, in every form.
    CHECK(list.IsSafe(L"Cookie:bob@example.com/"));
    CHECK(list.IsSafe(L".example.com"));
    CHECK(list.IsSafe(L"Example.Com/"));
    CHECK_FALSE(list.IsSafe(L"other.example.com"));
    CHECK_FALSE(list.IsSafe(L"example.co"));

    SafeCookieList www;
    REQUIRE(www.Add(L"www.example.org"));
    CHECK(www.IsSafe(L"example.org"));  // a bare host matches the list's WWW. form
    CHECK(www.IsSafe(L"Cookie:u@www.example.org/"));

    SafeCookieList file;
    REQUIRE(file.Add(L"C:\\Users\\a\\Cookies\\alice@forum[1].txt"));
    CHECK(file.IsSafe(L"C:\\Users\\b\\Cookies\\bob@forum[3].txt"));
    CHECK(file.IsSafe(L"forum"));
}

TEST_CASE("findings order by column; equal rows compare equal both ways") {
    TTreeData_IC small, large, same;
    small.Display = L"abc";
    small.Details = L"Z";
    small.Size = 10;
    large.Display = L"ABD";
    large.Details = L"a";
    large.Size = 5'000'000'000LL;  // past 32 bits
    same = small;
    CHECK(CompareFindings(small, large, 0) == -1);  // letter case ignored
    CHECK(CompareFindings(small, large, 1) == 1);
    CHECK(CompareFindings(small, large, 2) == -1);
    CHECK(CompareFindings(large, small, 2) == 1);
    for (int column = 0; column < 3; ++column) {
        CHECK(CompareFindings(small, same, column) == 0);
        CHECK(CompareFindings(same, small, column) == 0);
    }
}
