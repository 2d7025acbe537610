/*
 * Runs one table of preference lines through FindPrefsValue and checks the result, the value and
 * the index for each key.
 */
#include "core/browser_prefs.h"

#include <doctest/doctest.h>

TEST_CASE("settings are looked up in the lines of a preference file") {
    const std::vector<std::wstring> lines = {
        L"// Mozilla User Preferences",
        L"user_pref(\"browser.cache.disk.capacity\", 8);",
        L"  user_pref(\"Browser.Startup.Homepage\", \"about:blank\");",
        L"user_pref(\"network.http.pipelining\", true) ;",
        L"no comma BROWSER.SESSIONSTORE here",
    };
    struct Case {
        std::wstring_view key;
        bool found;
        std::wstring_view value;
        int index;
    };
    const Case cases[] = {
        {L"browser.cache.disk.capacity", true, L"8", 1},
        {L"browser.startup.homepage", true, L"\"about:blank\"", 2},  // case ignored, quotes kept
        {L"network.http.pipelining", true, L"true", 3},
        {L"browser.sessionstore", true, L"no comma BROWSER.SESSIONSTORE here", 4},  // a line without ","
        {L"browser.cache", true, L"8", 1},  // the first line that contains the key
        {L"missing.pref", false, L"", -1},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.key.begin(), c.key.end()));
        // Starting values differ from every expected one, so each case shows both outputs are
        // overwritten, also when nothing is found.
        std::wstring value = L"unchanged";
        int index = 99;
        CHECK(FindPrefsValue(lines, c.key, value, index) == c.found);
        CHECK(value == c.value);
        CHECK(index == c.index);
    }
}
