// The tweaking page's Firefox settings: preference lines and style rules changed byte for byte in the
// profile's files, profiles it does not take on left alone, the files restored by the backup.
#include "customization/tweak_page_test_scene.h"

TEST_CASE(
    "tweaking page: Firefox preferences change their own lines byte for byte, and the backup restores the "
    "files") {
    TwScene s;
    const std::wstring profile = s.temp.File(L"profile");
    // The commented-out line and the line whose name only starts with browser.blink_allowed are
    // traps: only the live line may be read and edited. The homepage line, which no row touches,
    // must come back byte for byte.
    const std::string prefs =
        "// Mozilla User Preferences\r\n"
        "/* user_pref(\"browser.blink_allowed\", true); */\r\n"
        "user_pref(\"browser.blink_allowed_extra\", true);\r\n"
        "user_pref(\"browser.startup.homepage\", \"https://example.org/Gr\xC3\xBC\xC3\x9F\xC3\xA9\");\r\n"
        "user_pref(\"browser.blink_allowed\", false);\r\n";
    // user.js ends its line in LF only, unlike prefs.js.
    const std::string user = "user_pref(\"browser.tabs.tabMinWidth\", 80);\n";
    REQUIRE(WriteTestFile(profile + L"\\prefs.js", prefs));
    REQUIRE(WriteTestFile(profile + L"\\user.js", user));
    TForm_TW& page = s.Open(601, profile);
    auto* blink = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_Firefox_browser_blink_allowed"));
    auto* width =
        dynamic_cast<SpinEdit*>(page.FindComponent(L"AdvSpinEdit_FireFox_browser_tabs_tabMinWidth"));
    auto* http = dynamic_cast<SpinEdit*>(page.FindComponent(L"SpinEdit_Firefox_HTTP"));
    REQUIRE(blink);
    REQUIRE(width);
    REQUIRE(http);
    CHECK(blink->Enabled());
    // Only the live line's false counts.
    CHECK_FALSE(blink->Checked());  // the comment and the longer name do not count
    CHECK(width->Value() == 80);
    // No file names the HTTP preference, so its row loads a RawValue without exists.
    CHECK(http->Value() == 6);

    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();  // nothing changed
    // Nothing changed means nothing is backed up.
    CHECK(s.BackupCount() == 0);

    blink->SetChecked(true);
    width->SetValue(120);
    http->SetValue(10);
    page.AdvGlowButton_ApplyClick();
    std::string expectedPrefs = prefs;
    // rfind lands on the only false in the file, which is the live line's value.
    expectedPrefs.replace(expectedPrefs.rfind("false"), 5, "true");
    // The HTTP preference had no line, so a new one is appended to prefs.js, ending in CRLF like
    // the file's other lines.
    expectedPrefs += "user_pref(\"network.http.max-persistent-connections-per-server\", 10);\r\n";
    CHECK(ReadTestFile(profile + L"\\prefs.js") == expectedPrefs);
    // The width line is edited in user.js, where it already was, and keeps its LF.
    CHECK(ReadTestFile(profile + L"\\user.js") == "user_pref(\"browser.tabs.tabMinWidth\", 120);\n");

    std::wstring why;
    CHECK(s.RestoreLast(why));
    // One restore brings back both files exactly.
    CHECK(ReadTestFile(profile + L"\\prefs.js") == prefs);
    CHECK(ReadTestFile(profile + L"\\user.js") == user);
}

TEST_CASE(
    "tweaking page: a Firefox profile it does not take on, or none, leaves the Firefox sheets disabled") {
    struct Case {
        const char* what;
        std::string prefs;
        bool profile;
    };
    // The three cases are a file with a UTF-16 byte-order mark, a file of 5 MB of slashes, and no
    // profile folder at all.
    const Case cases[] = {
        {"prefs.js in UTF-16", std::string("\xFF\xFEu\0s\0e\0r\0_\0", 12), true},
        {"prefs.js of 5 MB", std::string(5u << 20, '/'), true},
        {"no profile", "", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        const std::wstring profile = s.temp.File(L"profile");
        if (c.profile)
            REQUIRE(WriteTestFile(profile + L"\\prefs.js", c.prefs));
        TForm_TW& page = s.Open(601, c.profile ? profile : L"");
        WinControl* blink = page.ControlOf(L"CheckBox_Firefox_browser_blink_allowed");
        REQUIRE(blink);
        CHECK_FALSE(blink->Enabled());
        CHECK(page.ControlOf(L"CheckBox_Vista_EnableLUA")->Enabled());  // the rest works
        s.shell.answer = IDYES;
        // Set to defaults must leave an unusable prefs.js byte for byte as it was.
        page.AdvToolBarButton_SetToDefaultsClick();
        if (c.profile)
            CHECK(ReadTestFile(profile + L"\\prefs.js") == c.prefs);
    }
}

TEST_CASE(
    "tweaking page: Firefox style rules of the page alone are added and removed; the backup restores the "
    "sheets") {
    TwScene s;
    const std::wstring profile = s.temp.File(L"profile");
    // The sheet already holds an @namespace line and a rule with a space inside a url. Both must
    // stay ahead of anything appended.
    const std::string chrome =
        "@namespace url(\"http://www.mozilla.org/keymaster/gatekeeper/there.is.only.xul\");\r\n"
        "#nav-bar  toolbarbutton:hover { list-style-image: url(\"chrome://a b.png\") !important; }\r\n";
    const std::string content = "a:hover { text-decoration : underline ; }\r\n";
    // A usable prefs.js keeps the profile in use.
    REQUIRE(WriteTestFile(profile + L"\\prefs.js", "user_pref(\"a\", 1);\n"));
    REQUIRE(WriteTestFile(profile + L"\\chrome\\userChrome.css", chrome));
    REQUIRE(WriteTestFile(profile + L"\\chrome\\userContent.css", content));
    TForm_TW& page = s.Open(601, profile);
    auto* tab = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_FireFox_ColorActiveTab"));
    auto* swatch = dynamic_cast<Panel*>(page.FindComponent(L"Shape_FireFox_ActiveTabColor"));
    auto* marquee = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_FireFox_Marquee"));
    auto* right = dynamic_cast<RadioButton*>(page.FindComponent(L"RadioButton_FireFox_SideBarPosition2"));
    REQUIRE(tab);
    REQUIRE(swatch);
    REQUIRE(marquee);
    REQUIRE(right);
    CHECK_FALSE(tab->Checked());
    // There is no marquee rule in userContent.css, so scrolling reads as allowed.
    CHECK(marquee->Checked());
    tab->SetChecked(true);
    swatch->SetColor(RGB(255, 0, 0));
    marquee->SetChecked(false);
    right->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    const std::string newChrome = ReadTestFile(profile + L"\\chrome\\userChrome.css");
    CHECK(newChrome.starts_with(chrome));  // the sheet's own rules untouched, byte for byte
    CHECK(newChrome.find("tab[selected=\"true\"] { background-color: rgb(255,0,0) !important;") !=
          std::string::npos);
    // Right is marked by the vbox direction:ltr rule, followed by the CRLF the appended rule ends
    // in.
    CHECK(newChrome.find("hbox#browser>vbox{direction:ltr;}\r\n") != std::string::npos);
    // The marquee rule is appended after the original text.
    CHECK(ReadTestFile(profile + L"\\chrome\\userContent.css").starts_with(content));

    page.AdvToolBarButton_RefreshClick();  // read back: the same colour, the same choices
    CHECK(tab->Checked());
    CHECK(swatch->Color() == RGB(255, 0, 0));
    CHECK_FALSE(marquee->Checked());
    // Finding the rules again depends on FindCssRule matching the upper-case, spaceless search
    // keys against the lower-case text the page wrote.
    CHECK(right->Checked());

    std::wstring why;
    CHECK(s.RestoreLast(why));
    CHECK(ReadTestFile(profile + L"\\chrome\\userChrome.css") == chrome);
    // The restore brings back both sheets as they were, which removes the appended rules.
    CHECK(ReadTestFile(profile + L"\\chrome\\userContent.css") == content);
}
