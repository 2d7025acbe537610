// Tests of the shell's window-free rules: the switch table, the page registry, the start password and
// the frame's resize zones.
#include <doctest/doctest.h>

#include <set>
#include <string>

#include "shell/command_line.h"
#include "shell/frame_rules.h"
#include "shell/page_registry.h"
#include "shell/quick_access.h"
#include "shell/start_password.h"

// Each row gives a first argument, the switch it must parse to and the traits of that switch.
// Matching ignores case ("-save" and "-SAVE" both give Save) but takes the whole text, so a
// leading space, a missing letter or a suffix gives Unknown.
TEST_CASE("start switches: upper-cased, compared whole, with their traits") {
    // The bools are createsWindows, endsAfterItsJob, showsStartPage and countsContextUse, in that
    // order; page is the class the switch opens, empty when it opens none.
    struct Row {
        const wchar_t* argument;
        StartSwitch expected;
        bool windows, ends, startPage, counts;
        const wchar_t* page;
    };
    // The set-up switches end after their job and create no windows. Only None, NoVersion and
    // ShowAllProblems show the start page. Each context switch opens its page and counts the use.
    // Unknown creates windows but shows no start page and counts nothing.
    const Row rows[] = {
        {L"", StartSwitch::None, true, false, true, false, L""},
        {L"-save", StartSwitch::Save, false, true, false, false, L""},
        {L"-SAVE", StartSwitch::Save, false, true, false, false, L""},
        {L"-RemovePlannedTasks", StartSwitch::RemovePlannedTasks, false, true, false, false, L""},
        {L"-ADDOCOTASK", StartSwitch::AddOcoTask, false, true, false, false, L""},
        {L"-SETUPCONTEXT", StartSwitch::SetupContext, false, true, false, false, L""},
        {L"-REMOVECONTEXT", StartSwitch::RemoveContext, false, true, false, false, L""},
        {L"-SETUPLT2", StartSwitch::SetupLt2, false, true, false, false, L""},
        {L"-NOVERSION", StartSwitch::NoVersion, true, false, true, false, L""},
        {L"-ShowAllProblems", StartSwitch::ShowAllProblems, true, false, true, false, L""},
        {L"-OCO", StartSwitch::Oco, true, false, false, true, L"TForm_OCO"},
        {L"-CONTEXTDEFRAG", StartSwitch::ContextDefrag, true, false, false, true, L"TForm_DEFRAG"},
        {L"-contextdl", StartSwitch::ContextDl, true, false, false, true, L"TForm_DSP"},
        {L"-CONTEXTENCRYPT", StartSwitch::ContextEncrypt, true, false, false, true, L"TForm_FM"},
        {L"-CONTEXTDECRYPT", StartSwitch::ContextDecrypt, true, false, false, true, L"TForm_FM"},
        {L"-CONTEXTSPLIT", StartSwitch::ContextSplit, true, false, false, true, L"TForm_FM"},
        {L"-CONTEXTJOIN", StartSwitch::ContextJoin, true, false, false, true, L"TForm_FM"},
        {L"-CONTEXTFWRECYCLE", StartSwitch::ContextFwRecycle, true, false, false, true, L"TForm_FW"},
        {L"-CONTEXTUNDELETERECYCLE", StartSwitch::ContextUndeleteRecycle, true, false, false, true,
         L"TForm_UNDELETE"},
        // no prefix matches: other -CONTEXT texts count nothing and open nothing
        {L"-CONTEXT", StartSwitch::Unknown, true, false, false, false, L""},
        {L"-CONTEXTDEFRAGX", StartSwitch::Unknown, true, false, false, false, L""},
        {L"-SAV", StartSwitch::Unknown, true, false, false, false, L""},
        {L" -SAVE", StartSwitch::Unknown, true, false, false, false, L""},
        {L"C:\\file.txt", StartSwitch::Unknown, true, false, false, false, L""},
    };
    for (const Row& row : rows) {
        // The length narrows a failure down to a row; 0 is the empty argument.
        CAPTURE(std::wstring(row.argument).size());
        StartSwitch s = ParseStartSwitch(row.argument);
        CHECK(s == row.expected);
        SwitchTraits t = TraitsOf(s);
        CHECK(t.createsWindows == row.windows);
        CHECK(t.endsAfterItsJob == row.ends);
        CHECK(t.showsStartPage == row.startPage);
        CHECK(t.countsContextUse == row.counts);
        CHECK(t.pageClass == row.page);
        // A switch that opens a page must find that page registered with the same resizeable flag,
        // so the switch table and the registry cannot disagree.
        if (!t.pageClass.empty()) {
            const PageInfo* page = FindPageClass(t.pageClass);
            REQUIRE(page);
            CHECK(page->resizeable == t.pageResizeable);
        }
    }
}

// "jp" and "  -xJPy " match because any case counts and other text may surround the letters. "J P"
// fails because the two letters must touch, and the empty argument never matches.
TEST_CASE("splash texts are suppressed when the trimmed argument contains JP") {
    CHECK(NoSplashTextsFor(L"jp"));
    CHECK(NoSplashTextsFor(L"  -xJPy "));
    CHECK_FALSE(NoSplashTextsFor(L"J P"));
    CHECK_FALSE(NoSplashTextsFor(L""));
}

// Class names are unique over the whole registry and module keys over the pages that have one (30
// keys). Each of the 52 export forms is a registered class listed once.
TEST_CASE("page registry: every export form is known, classes and keys are unique") {
    std::set<std::wstring_view> names, keys;
    for (const PageInfo& page : AllPageClasses()) {
        CHECK(names.insert(page.className).second);
        if (!page.moduleKey.empty())
            CHECK(keys.insert(page.moduleKey).second);
    }
    CHECK(keys.size() == 30);
    CHECK(TranslationExportForms().size() == 52);
    std::set<std::wstring_view> exported;
    for (std::wstring_view form : TranslationExportForms()) {
        CHECK(FindPageClass(form) != nullptr);
        CHECK(exported.insert(form).second);
    }
    // The pages the host keeps alive once created.
    std::set<std::wstring_view> kept;
    // Set equality makes the kept flag exact: one page more, or one of these eight less, fails the
    // check.
    for (const PageInfo& page : AllPageClasses()) {
        if (page.kept)
            kept.insert(page.className);
    }
    CHECK(kept == std::set<std::wstring_view>{L"TForm_MainNavi_Start", L"TForm_MainNavi_Module", L"TForm_SM",
                                              L"TForm_ST", L"TForm_OCO", L"TForm_IC", L"TForm_DC",
                                              L"TForm_RC"});
    // A key need not be the class name's suffix: "DS" finds TForm_DSP and "UNDELETER" finds
    // TForm_UNDELETE. The empty key finds nothing, even though keyless pages exist.
    CHECK(FindPageByModuleKey(L"DS")->className == L"TForm_DSP");
    CHECK(FindPageByModuleKey(L"UNDELETER")->className == L"TForm_UNDELETE");
    CHECK(FindPageByModuleKey(L"") == nullptr);
    CHECK(FindPageClass(L"TForm_SMART")->kept == false);
}

// A page with a module key is named for its key ("name of DC"). The keyless statistics page falls
// back to the first text, both backup pages fall back to the second, and a null page gives
// "Unknown?".
TEST_CASE("current-page caption") {
    auto name = [](std::wstring_view key) { return L"name of " + std::wstring(key); };
    CHECK(CurrentPageCaption(FindPageClass(L"TForm_DC"), name, L"Main", L"Backups") == L"name of DC");
    CHECK(CurrentPageCaption(FindPageClass(L"TForm_MainNavi_Stats"), name, L"Main", L"Backups") == L"Main");
    CHECK(CurrentPageCaption(FindPageClass(L"TForm_MainNavi_Backups"), name, L"Main", L"Backups") ==
          L"Backups");
    CHECK(CurrentPageCaption(FindPageClass(L"TForm_Backups"), name, L"Main", L"Backups") == L"Backups");
    CHECK(CurrentPageCaption(nullptr, name, L"Main", L"Backups") == L"Unknown?");
}

// Each UTF-16 unit gets 10 added: 'a' (0x61) becomes 'k' (0x6B), so "abc" is stored as "klm".
TEST_CASE("start password: +10 per unit with 16-bit wrap, at least 6 characters, exact") {
    CHECK(EncodeStartPassword(L"abc") == L"klm");
    // 0xFFFA + 10 = 0x10004, which wraps at 16 bits to 4.
    std::wstring high = {wchar_t(0xFFFA), L'a', L'b', L'c', L'd', L'e'};
    std::wstring stored = EncodeStartPassword(high);
    CHECK(static_cast<unsigned>(stored[0]) == 4u);
    struct Row {
        const wchar_t* entered;
        const wchar_t* password;
        PasswordCheck expected;
    };
    // Entries compare exactly and case-sensitively, so "Secret1" and the prefix "secret" are
    // wrong. A stored password under six characters gives TooShort even when the entry matches it.
    const Row rows[] = {
        {L"secret1", L"secret1", PasswordCheck::Right},
        {L"Secret1", L"secret1", PasswordCheck::Wrong},
        {L"secret", L"secret1", PasswordCheck::Wrong},
        {L"abc", L"abc", PasswordCheck::TooShort},  // stored by another tool from a short password
        {L"", L"", PasswordCheck::TooShort},
    };
    for (const Row& row : rows)
        CHECK(CheckStartPassword(row.entered, EncodeStartPassword(row.password)) == row.expected);
    // The check has to undo the wrap: the entered 0xFFFA must match the stored 4.
    CHECK(CheckStartPassword(high, stored) == PasswordCheck::Right);
}

// The frame spans x 100 to 900 and y 50 to 650. The two flags leave it not maximized and
// resizeable, and the two copies below flip them.
TEST_CASE("frame resize zones") {
    FrameState f{100, 50, 800, 600, false, true};
    struct Row {
        int x, y, expected;
    };
    const int base = 1;  // HTCLIENT
    // The zones are two pixels deep from each edge: x 100 and 101 hit the left, 102 is the client,
    // and 899 and 900 hit the right. Where two zones meet, as at (100, 50), the corner wins;
    // elsewhere base comes back unchanged.
    const Row rows[] = {
        {100, 300, kHitLeft},        {101, 300, kHitLeft},        {102, 300, base},
        {899, 300, kHitRight},       {900, 300, kHitRight},       {500, 50, kHitTop},
        {500, 51, kHitTop},          {500, 650, kHitBottom},      {500, 649, kHitBottom},
        {100, 50, kHitTopLeft},      {101, 649, kHitBottomLeft},  {900, 51, kHitTopRight},
        {899, 649, kHitBottomRight}, {900, 650, kHitBottomRight}, {500, 300, base},
    };
    for (const Row& row : rows) {
        CAPTURE(row.x);
        CAPTURE(row.y);
        CHECK(FrameHitTest(f, row.x, row.y, base) == row.expected);
    }
    // A fixed-size frame or a maximized one has no zones, so even a corner returns base.
    FrameState fixed = f;
    fixed.resizeable = false;
    CHECK(FrameHitTest(fixed, 100, 50, base) == base);
    FrameState maximized = f;
    maximized.maximized = true;
    CHECK(FrameHitTest(maximized, 899, 649, base) == base);
    // In both rows the limit is one below the smaller argument: 1039 from 1040 and 1080, and 1049
    // from 1080 and 1050.
    CHECK(MaximizedHeightLimit(1040, 1080) == 1039);
    CHECK(MaximizedHeightLimit(1080, 1050) == 1049);
}

// Button keys are unique. A button that names a class needs a Module page with its module key and
// resizeable flag, and an icon index inside the 37 module icon cells.
TEST_CASE("module buttons: every page they request is a hosted page of the same key and size") {
    std::set<std::wstring_view> buttons;
    for (const ModuleButtonRule& rule : ModuleButtons()) {
        CAPTURE(std::wstring(rule.buttonKey).size());
        CHECK(buttons.insert(rule.buttonKey).second);
        if (rule.className.empty())
            continue;  // HOME: the start page
        const PageInfo* page = FindPageClass(rule.className);
        REQUIRE(page);
        CHECK(page->kind == PageKind::Module);
        CHECK(page->moduleKey == rule.moduleKey);
        CHECK(page->resizeable == rule.resizeable);
        CHECK(rule.iconIndex >= 0);
        CHECK(rule.iconIndex < static_cast<int>(ModuleIconCells().size()));
    }
    // Buttons whose name differs from the module key are found by either.
    struct Row {
        const wchar_t* key;
        const wchar_t* button;
    };
    // Either key finds a button: "DS" finds DSP, "UNDELETER" finds UNDELETE and "LNKS" finds the
    // button keyed "LNKs".
    for (const Row& row : {Row{L"DSP", L"DSP"}, Row{L"DS", L"DSP"}, Row{L"UNDELETER", L"UNDELETE"},
                           Row{L"LNKS", L"LNKs"}, Row{L"HOME", L"HOME"}}) {
        const ModuleButtonRule* rule = FindModuleButton(row.key);
        REQUIRE(rule);
        CHECK(rule->buttonKey == row.button);
    }
    CHECK(FindModuleButton(L"") == nullptr);
    // The lookup is case-sensitive: "dc" finds nothing, though a DC button exists.
    CHECK(FindModuleButton(L"dc") == nullptr);
    // Side effects: only the four cleaners are fresh; redirection before PM, SI, DSP and FM only.
    std::set<std::wstring_view> fresh, redirected, backButton;
    for (const ModuleButtonRule& rule : ModuleButtons()) {
        if (rule.freshCleaner)
            fresh.insert(rule.buttonKey);
        if (rule.redirectionOn)
            redirected.insert(rule.buttonKey);
        if (rule.restoreBackButton)
            backButton.insert(rule.buttonKey);
    }
    CHECK(fresh == std::set<std::wstring_view>{L"OCO", L"DC", L"RC", L"IC"});
    CHECK(redirected == std::set<std::wstring_view>{L"PM", L"SI", L"DSP", L"FM"});
    CHECK(backButton == std::set<std::wstring_view>{L"SM", L"ST"});
    CHECK(FindModuleButton(L"OCO")->firstStartQuestion);
    CHECK(HeaderMenuIconCells().size() == 9);
    CHECK(ModuleIconCells().size() == 37);
}

// Below 861 pixels of client height the flyout is 340 wide, with groups at x 164 and tops 12 and
// 318. From 861 it is 184 wide, with groups at x 8 and tops 482 and 746. It always stands 2 pixels
// from the right (830 - 340 - 2 = 488) and 68 down, and it ends 2 pixels above the bottom (581 -
// 68 - 2 = 511 high).
TEST_CASE("quick-access flyout: two columns below 861 pixels of client height, one column from 861") {
    struct Row {
        int clientWidth, clientHeight;
        int width, left, groupX, group4, group6;
    };
    const Row rows[] = {
        {830, 581, 340, 830 - 340 - 2, 164, 12, 318},
        {1200, 860, 340, 1200 - 340 - 2, 164, 12, 318},
        {1200, 861, 184, 1200 - 184 - 2, 8, 482, 746},
        {1920, 1050, 184, 1920 - 184 - 2, 8, 482, 746},
    };
    for (const Row& row : rows) {
        CAPTURE(row.clientHeight);
        FlyoutLayout layout = ComputeFlyoutLayout(row.clientWidth, row.clientHeight, 38, 0, 30);
        CHECK(layout.width == row.width);
        CHECK(layout.left == row.left);
        CHECK(layout.groupX == row.groupX);
        CHECK(layout.groupTop[0] == row.group4);
        CHECK(layout.groupTop[2] == row.group6);
        CHECK(layout.top == 68);
        CHECK(layout.height == row.clientHeight - 68 - 2);
    }
}

// The flyout and image are placed relative to the window at (100, 50), using the 830 by 581 layout
// above, while the cursor is absolute. So the flyout's left edge is 100 + 488 = 588 and its top 50
// + 68 = 118, which puts x 587 and y 630 (past 118 + 511) outside. Above it, the image spans x 744
// (100 + 644) to 928.
TEST_CASE("flyout watch: above the flyout only the quick-access image's span keeps it open") {
    FlyoutWatchState s;
    s.windowLeft = 100;
    s.windowTop = 50;
    s.flyoutLeft = 488;
    s.flyoutTop = 68;
    s.flyoutWidth = 340;
    s.flyoutHeight = 511;
    s.imageLeft = 644;
    s.imageWidth = 184;
    struct Row {
        int x, y;
        bool left;
    };
    const Row rows[] = {
        {700, 300, false},  // inside
        {587, 300, true},   // left of the flyout
        {588, 300, false},  // its left edge
        {929, 300, true},   // right of it
        {700, 630, true},   // below it
        {800, 100, false},  // above, over the quick-access image
        {700, 100, true},   // above, left of the image
        {744, 117, false},  // the image's left edge
    };
    for (const Row& row : rows) {
        CAPTURE(row.x);
        CAPTURE(row.y);
        CHECK(CursorLeftFlyout(s, row.x, row.y) == row.left);
    }
}

// The edge colours come out byte-reversed with alpha 255: 0x000000FF becomes 0xFFFF0000 in column
// 0, and 0x00FF0000 becomes 0xFF0000FF in column 1.
TEST_CASE("the flyout's background: averaged with low alpha, two coloured edge columns") {
    const int w = 5, h = 3;
    std::vector<std::uint32_t> pixels(w * h, 0xFF000000u);
    pixels[1 * w + 3] = 0xFF909090u;  // one grey pixel in the middle row
    // Other pixels become the average of their 3-by-3 neighbourhood, cut off at the image border,
    // with alpha 0x20. The black pixels add nothing, so only the grey's 0x90 is shared out.
    BlurScreenShot(pixels, w, h, 1, 0x000000FFu, 0x00FF0000u);
    CHECK(pixels[0] == 0xFFFF0000u);          // colour 1 red, alpha 255
    CHECK(pixels[1] == 0xFF0000FFu);          // colour 2 blue
    CHECK(pixels[1 * w + 3] == 0x20101010u);  // 0x90 over 9 pixels
    CHECK(pixels[0 * w + 4] == 0x20242424u);  // corner: 0x90 over 4 pixels
    CHECK(pixels[0 * w + 2] == 0x20181818u);  // 0x90 over 6 pixels
    std::vector<std::uint32_t> tiny;
    // A buffer shorter than width times height is left as it is and not resized.
    BlurScreenShot(tiny, 3, 3, 1, 0, 0);  // too few pixels: nothing happens
    CHECK(tiny.empty());
}
