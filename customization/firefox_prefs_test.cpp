/*
 * Checks the preference and style-sheet editors against fixed texts built to trap wrong matches: a
 * CRLF preference sample with a commented-out setting, a longer name sharing a prefix, one name
 * set three times, a padded number and a UTF-8 string, and a sheet with an at-rule, a commented
 * rule and several real rules. Results are compared byte for byte, so any change in trimming,
 * line-end choice or which match wins shows up here.
 */
#include "customization/firefox_prefs.h"

#include <doctest/doctest.h>

namespace {

// browser.blink_allowed is set true then false after its commented mention, so only a last-line
// rule yields "false".
const char kPrefs[] =
    "// Mozilla User Preferences\r\n"
    "\r\n"
    "/* user_pref(\"browser.blink_allowed\", false); a comment mentioning it */\r\n"
    "user_pref(\"browser.blink_allowed_later\", false);\r\n"
    "user_pref(\"browser.startup.homepage\", \"https://example.org/Grüße\");\r\n"
    "user_pref(\"browser.blink_allowed\", true);\r\n"
    "user_pref(\"nglayout.initialpaint.delay\",   250 );\r\n"
    "user_pref(\"browser.blink_allowed\", false);\r\n";

}  // namespace

TEST_CASE("preference values: the exact name's last line, never a longer name or a comment") {
    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"browser.blink_allowed", "false"},  // the last line wins, as in Firefox
        {"browser.blink_allowed_later", "false"},
        {"browser.blink", std::nullopt},
        {"nglayout.initialpaint.delay", "250"},
        {"browser.startup.homepage", "\"https://example.org/Grüße\""},
        {"network.prefetch-next", std::nullopt},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(FindPrefValue(kPrefs, c.name) == c.value);
    }
}

TEST_CASE("changing a preference touches its own line only, keeps UTF-8 and line ends") {
    const std::string changed = SetPrefValue(kPrefs, "browser.blink_allowed", "true");
    std::string expected = kPrefs;
    // rfind finds the last line's "false);"; swapping its five letters for "true" must be the only
    // difference.
    expected.replace(expected.rfind("false);"), 5, "true");
    CHECK(changed == expected);

    const std::string spaced = SetPrefValue(kPrefs, "nglayout.initialpaint.delay", "0");
    // The three spaces and the blank before ");" survive a value change.
    CHECK(spaced.find("user_pref(\"nglayout.initialpaint.delay\",   0 );\r\n") != std::string::npos);

    const std::string added = SetPrefValue(kPrefs, "network.prefetch-next", "false");
    // The sample ends with CRLF, so the new line is appended directly and also ends in CRLF.
    CHECK(added == std::string(kPrefs) + "user_pref(\"network.prefetch-next\", false);\r\n");
    // Without any CRLF the appended line ends in LF; "x" gets its missing line end before the new
    // line.
    CHECK(SetPrefValue("", "a.b", "1") == "user_pref(\"a.b\", 1);\n");
    CHECK(SetPrefValue("x\n", "a.b", "1") == "x\nuser_pref(\"a.b\", 1);\n");
    CHECK(SetPrefValue("x", "a.b", "1") == "x\nuser_pref(\"a.b\", 1);\n");
}

TEST_CASE("files the page does not take on") {
    CHECK(PrefsFileUsable(kPrefs));
    CHECK(PrefsFileUsable(""));
    // Ten bytes: a byte-order mark and "user" in UTF-16LE. The length is passed because the
    // literal holds NULs.
    const std::string utf16("\xFF\xFEu\0s\0e\0r\0", 10);
    CHECK_FALSE(PrefsFileUsable(utf16));
    // Five MiB against the four MiB limit.
    CHECK_FALSE(PrefsFileUsable(std::string(5u << 20, 'x')));
}

TEST_CASE(
    "style sheet rules: the page's own rule found, changed and removed, everything else kept byte for byte") {
    const std::string sheet =
        "@namespace url(\"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul\");\r\n"
        "/* tab[selected=\"true\"] { background-color: red } in a comment */\r\n"
        "#nav-bar  toolbarbutton:hover { list-style-image: url(\"chrome://a b.png\") !important; }\r\n"
        "tab[selected=\"true\"] { background-color: rgb(255,0,0) !important; color: black !important; }\r\n"
        "hbox#browser { direction : rtl; }\r\n";
    // Fragments are given compacted and upper-cased; the commented copy of this rule must not be
    // the one found.
    const std::optional<CssRule> tab = FindCssRule(sheet, "TAB[SELECTED=\"TRUE\"]{", "BACKGROUND-COLOR");
    REQUIRE(tab);
    CHECK(sheet.substr(tab->begin, 4) == "tab[");
    // rgb(255,0,0) packs to red in the low byte.
    CHECK(CssRuleColor(sheet.substr(tab->begin, tab->end - tab->begin)) == 0x0000FFul);
    const std::optional<CssRule> side = FindCssRule(sheet, "HBOX#BROWSER{", "DIRECTION:RTL");
    REQUIRE(side);
    CHECK_FALSE(FindCssRule(sheet, "HBOX#BROWSER>VBOX{", "DIRECTION:LTR"));

    std::string expected = sheet;
    // The expected removal spans from the tab rule's selector to the start of the hbox line, i.e.
    // the rule plus its CRLF.
    expected.erase(expected.rfind("tab[selected"), expected.find("hbox#") - expected.rfind("tab[selected"));
    CHECK(RemoveCssRule(sheet, *tab) == expected);

    const std::string blue =
        ReplaceCssRule(sheet, *tab, "tab[selected=\"true\"] { background-color: rgb(0,0,255) }");
    CHECK(blue.substr(0, tab->begin) == sheet.substr(0, tab->begin));
    CHECK(blue.find("#nav-bar  toolbarbutton:hover { list-style-image: url(\"chrome://a b.png\")") !=
          std::string::npos);

    CHECK(AppendCssRule(sheet, "marquee { }") == sheet + "marquee { }\r\n");
    CHECK(AppendCssRule("", "a{}") == "a{}\n");
    // "x" and "300" fall back to 128, "7" lands in the high byte.
    CHECK(CssRuleColor("tab { background-color: rgb(x, 300 ,7) }") == (128ul | (128ul << 8) | (7ul << 16)));
}
