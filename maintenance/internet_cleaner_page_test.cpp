// Tests of the internet cleaner page on a test profile: a driver searches the browsers' cookies,
// counts them per browser and deletes; deletion removes what the user sees checked (a browser the
// navigation hides keeps its checked findings and its database rows) and counts what was removed.
#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <set>
#include <string>

#include <algorithm>

#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/tree_routines.h"
#include "maintenance/cleaner_stop_timing.h"
#include "maintenance/drive_cleaner_text.h"
#include "maintenance/ic_findings_view.h"
#include "maintenance/ic_test_profile.h"
#include "maintenance/internet_cleaner_page.h"
#include "shell/fake_shell_services.h"

namespace {

// Only the chosen steps are switched on (the cookie steps of Firefox and Chrome unless told); the
// warning boxes answer as stored until the page unchecks one, which is recorded.
class CookiesOnly : public LiveSettings {
public:
    // The steps switched on by default; a test can replace the set, as the Stop test does with the
    // two cache steps. Checked answers every CheckBox_IC_ name from this set, so a step missing
    // from it reads as off whatever its built-in value.
    std::set<std::wstring> on{L"CheckBox_IC_FireFox_Cookies", L"CheckBox_IC_Chrome_Cookies"};
    // Every box the page switches off through SetChecked; Checked then reads a warning box named
    // here as off, so a ticked "don't show again" takes effect on the next search of the same
    // shell.
    std::set<std::wstring> unchecked;
    // Answer for CheckBox_KeepCookies_CX8; the last safe-cookie case sets it false to search
    // without applying the list.
    bool keepCookies = true;

    // The order of the tests matters: the keep-cookies name and the _Warning suffix are matched
    // before the CheckBox_IC_ prefix, so CheckBox_IC_Firefox_Warning is read as a warning box
    // (built-in value unless unchecked), not as a step missing from `on`.
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"CheckBox_KeepCookies_CX8")
            return keepCookies;
        if (name.ends_with(L"_Warning"))
            return builtIn && !unchecked.contains(std::wstring(name));
        if (name.starts_with(L"CheckBox_IC_"))
            return on.contains(std::wstring(name));
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    // Only unchecking is recorded; checking a box again does not take its name out of `unchecked`.
    void SetChecked(std::wstring_view name, bool checked) override {
        if (!checked)
            unchecked.insert(std::wstring(name));
    }
};

struct Shell : FakeShellServices {
    CookiesOnly cookies;
    bool tickDontShowAgain = false;
    LiveSettings& Settings() override { return cookies; }
    // Records every custom question in order; the tick is reported only when the box shown carries
    // the MESSAGE_REBOOT_NEEDED_CHECKBOX text, which the running-browser case relies on.
    int AskYesOrNo_Custom(const std::wstring& text,
                          const std::wstring& box,
                          int,
                          int,
                          bool showBox,
                          bool& ticked) override {
        customQuestions.push_back(text);
        if (showBox && box == MESSAGE_REBOOT_NEEDED_CHECKBOX)
            ticked = tickDontShowAgain;
        return answer;
    }
    std::vector<std::wstring> customQuestions;
};

// Matches the host exactly, so shop.example.com is a different finding from example.com; returns
// null when nothing matches, which callers REQUIRE or CHECK_FALSE.
IcNode* CookieOf(IcFindings& findings, TBrowserType browser, const std::wstring& host) {
    return FindFinding(findings, [&](const TTreeData_IC& data) {
        return data.BrowserTyp == browser && data.Typ == kIcCookies && data.Details == host;
    });
}

// Each fixture copies both browsers' cookie databases into a fresh test profile, so rows deleted
// in one case are back in the next.
struct IcPageFixture {
    TestProfile profile;
    std::wstring firefox = profile.FirefoxProfile() + L"\\cookies.sqlite";
    std::wstring chrome = profile.ChromeProfile() + L"\\Cookies";

    IcPageFixture() {
        profile.CopyDatabase(L"firefox_cookies.sqlite", firefox);
        profile.CopyDatabase(L"chrome_Cookies", chrome);
    }
    // Folder for the safe-cookie list; every page made by one fixture shares the same list file.
    TempFolder data;

    // Auto start is switched off so the test starts each search itself with SearchClick; the
    // engine works over this fixture's profile.
    std::unique_ptr<TForm_IC> MakeDriven(Shell& shell) {
        auto page = MakePage<TForm_IC>(&shell);
        page->AutoStartSearch = false;
        page->UseEngine([this](IcFindings& findings) { return profile.Engine(findings); });
        page->UseSafeCookiesFile(data.File(L"SafeCookies.txt"));
        return page;
    }
    // Counts rows as newline characters in QueryRows' output, which takes one line per row.
    std::size_t Rows(const std::wstring& db, const char* table) const {
        const std::wstring rows = QueryRows(db, std::string("SELECT rowid FROM ") + table);
        return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), L'\n'));
    }
};

}  // namespace

TEST_CASE("a driver searches the internet cleaner page; deletion takes what is seen checked and counts it") {
    struct Case {
        const char* name;
        bool ocoMode;
        std::size_t listedAfterDelete;
    };
    const Case cases[] = {
        {"user's page: the Chrome findings the filter hid stay listed and checked", false, 5},
        {"one-click page: the list keeps what was deleted", true, 5},
    };
    // A new fixture and shell per case, so the databases and recorded questions start over.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        IcPageFixture fixture;
        Shell shell;
        auto page = fixture.MakeDriven(shell);
        page->OCO_MODE = c.ocoMode;

        page->SearchClick();
        CHECK(page->SEARCH_COMPLETE);
        // Each copied database holds five cookies, found per browser group.
        CHECK(page->CountGroup(bt_FireFox) == 5);
        CHECK(page->CountGroup(bt_Chrome) == 5);
        CHECK(page->CountGroup(bt_ie) == 0);
        CHECK_FALSE(shell.locked);
        CHECK(shell.errors.empty());
        // The browser filter's entry at index 2 carries its group's count in parentheses.
        CHECK(page->ComboBox_IC_Filter_Browser.Item(2).ends_with(L"(5)"));
        // Every finding has its icon: a fixed one of its browser, or its file type's.
        page->Findings().ForEach([](IcNode& node) { CHECK(node.Data.ImageIndex >= 0); });

        // GroupButtons[2] is Navi2, Firefox, so the five Chrome findings stay checked but out of
        // sight.
        page->Navigate(*page->GroupButtons[2]);  // Firefox only: Chrome's checked findings are hidden
        REQUIRE(CountCheckedVisibleNodes(page->Findings()) == 5);
        page->DeleteClick();
        // Five removed: exactly the five visible checked Firefox cookies.
        CHECK(page->LastDeleted() == 5);
        CHECK(page->HTMLabel_Status.HTMLText() ==
              FillPlaceholder(MESSAGEHTML_IC_STATUS_DELETED, L"%1", L"5"));
        CHECK(fixture.Rows(fixture.firefox, "moz_cookies") == 0);
        CHECK(fixture.Rows(fixture.chrome, "cookies") == 5);  // not what the user saw
        // Five either way, but different ones: the user's page keeps the hidden Chrome findings,
        // the one-click page keeps the Firefox ones it deleted and lists no Chrome finding.
        CHECK(page->FindingCount() == c.listedAfterDelete);
        CHECK(page->CountGroup(bt_FireFox) == (c.ocoMode ? 5 : 0));
        CHECK(page->CountGroup(bt_Chrome) == (c.ocoMode ? 0 : 5));
        if (!c.ocoMode)
            CHECK(CountCheckedNodes(page->Findings()) == 5);  // the hidden ones kept their check marks

        // Nothing checked in sight: the user is told, nothing is removed.
        if (!c.ocoMode) {
            // The five checked Chrome findings are still hidden by the Firefox navigation, so
            // nothing checked is in sight.
            page->DeleteClick();
            CHECK(shell.infos.back() == MESSAGE_IC_NOTHINTODELETE);
            CHECK(fixture.Rows(fixture.chrome, "cookies") == 5);
        }
    }
}

TEST_CASE("internet cleaner page: the header sorts by the clicked column; the report lists every finding") {
    IcPageFixture fixture;
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    REQUIRE(page->FindingCount() == 10);
    // Ascending by the details column; the walk compares upper-cased text, so the order is checked
    // without regard to case.
    page->VirtualDrawTree.SortTree(kIcColumnDetails, SortDirection::Ascending);
    std::wstring previous;
    page->Findings().ForEach([&](IcNode& node) {
        const std::wstring upper = UpperCase(node.Data.Details);
        CHECK(previous <= upper);
        previous = upper;
    });
    const std::wstring report = page->ReportText();
    // The report starts with the count, a blank line, then numbers the findings with four digits
    // from #0001 to #0010.
    CHECK(report.find(L"Items found: 10\r\n\r\n#0001 ") != std::wstring::npos);
    CHECK(report.find(L"#0010 ") != std::wstring::npos);
}

TEST_CASE(
    "internet cleaner page: a database that is not one is named to the user, the search ends unlocked") {
    IcPageFixture fixture;
    // 4096 'z' bytes, which SQLite cannot open as a database.
    WriteTestFile(fixture.firefox, std::string(4096, 'z'));  // not a database
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    CHECK(page->SEARCH_COMPLETE);
    CHECK_FALSE(shell.locked);
    CHECK(page->AdvToolBarButton_Search.Enabled());
    // The failing Firefox database does not stop Chrome's cookies from being searched.
    CHECK(page->CountGroup(bt_Chrome) == 5);  // the other browser is searched as usual
    REQUIRE_FALSE(shell.infos.empty());
    CHECK(shell.infos.back().find(fixture.firefox) != std::wstring::npos);
    CHECK(ReadTestFile(fixture.firefox) == std::string(4096, 'z'));  // left as it was
}

TEST_CASE("keeping the selected cookies stores their sites in the list file and unchecks them") {
    IcPageFixture fixture;
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    // An entry already in the file, which keeping a site must not lose.
    WriteListFile(page->SafeCookiesFile(), {L"older.example"});
    page->SearchClick();
    REQUIRE(page->FindingCount() == 10);
    IcFindings& findings = page->Findings();
    // Nothing is selected yet; selecting a finding below does not change its check mark.
    CHECK_FALSE(page->IC_Auswahl_Contains_FilterableCookies());
    IcNode* firefox = CookieOf(findings, bt_FireFox, L"example.com");
    REQUIRE(firefox);
    findings.SetSelected(firefox, true);
    REQUIRE(page->IC_Auswahl_Contains_FilterableCookies());

    // 7 and 6 are the Windows message box answers No and Yes.
    shell.answer = 7;  // no: nothing changes
    page->MenuItem_IC_MakeSafeCookiesClick();
    CHECK(shell.questions.back() == MESSAGE_IC_SURESAFECOOKIE);
    CHECK(CountCheckedNodes(findings) == 10);

    shell.answer = 6;
    page->MenuItem_IC_MakeSafeCookiesClick();
    std::vector<std::wstring> lines;
    REQUIRE(ReadListFile(page->SafeCookiesFile(), lines));
    // The new site is appended after the older entry.
    CHECK(lines == std::vector<std::wstring>{L"older.example", L"example.com"});  // the older entry kept
    // The selected cookie and Chrome's cookie of the same site are unchecked; a sub-domain is not kept.
    CHECK_FALSE(firefox->IsChecked());
    CHECK_FALSE(CookieOf(findings, bt_Chrome, L"example.com")->IsChecked());
    CHECK(CookieOf(findings, bt_FireFox, L"shop.example.com")->IsChecked());
    // Ten checked less the two example.com cookies gives eight, shown in the selected-count label
    // too.
    CHECK(CountCheckedNodes(findings) == 8);
    CHECK(page->Label_IC_Result_Selected.Caption() == L"8");

    // Kept again: the file gets no second line. A new search skips the kept site's cookies.
    page->MenuItem_IC_MakeSafeCookiesClick();
    // Keeping example.com a second time writes nothing new.
    REQUIRE(ReadListFile(page->SafeCookiesFile(), lines));
    CHECK(lines.size() == 2);
    page->SearchClick();
    // The new search skips both example.com cookies (Firefox and Chrome): 10 - 2 = 8;
    // shop.example.com is still found.
    CHECK(page->FindingCount() == 8);
    CHECK_FALSE(CookieOf(page->Findings(), bt_Chrome, L"example.com"));

    // With the options' "keep cookies" box off the list is not applied.
    Shell other;
    // Same fixture, so the list file still names example.com, yet all ten are found.
    other.cookies.keepCookies = false;
    auto unkept = fixture.MakeDriven(other);
    unkept->SearchClick();
    CHECK(unkept->FindingCount() == 10);
}

TEST_CASE("a safe-cookie list that cannot be written leaves the cookies checked and says so") {
    IcPageFixture fixture;
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    // A folder that does not exist, so writing the list file fails.
    page->UseSafeCookiesFile(fixture.data.File(L"missing folder\\SafeCookies.txt"));
    page->SearchClick();
    IcNode* chrome = CookieOf(page->Findings(), bt_Chrome, L"twin-a.example");
    REQUIRE(chrome);
    page->Findings().SetSelected(chrome, true);
    page->MenuItem_IC_MakeSafeCookiesClick();
    CHECK(chrome->IsChecked());
    // Exactly one error is shown, and it names the path of the failed file.
    REQUIRE(shell.errors.size() == 1);
    CHECK(shell.errors[0].find(L"missing folder") != std::wstring::npos);
}

TEST_CASE("a running browser is named before the search; ticking the box keeps it quiet from then on") {
    // The value the running-browser warning leaves in the registry is deleted before and after
    // each case, so one case's ticked box does not silence the other.
    const std::wstring options = std::wstring(kProductKey) + L"\\Options";
    struct Case {
        const char* name;
        bool tick;
        std::size_t askedOverTwoSearches;
    };
    const Case cases[] = {
        {"box left alone: asked at every search", false, 2},
        {"box ticked: the options' warning box goes off, asked once", true, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        (void)RegDeleteValue(HKEY_LOCAL_MACHINE, options, L"IC_Hide_Message_FireFox");
        IcPageFixture fixture;
        // The test profile reports firefox.exe as running.
        fixture.profile.running.insert(L"firefox.exe");
        Shell shell;
        shell.tickDontShowAgain = c.tick;
        auto page = fixture.MakeDriven(shell);
        page->SearchClick();
        // The first search asks once, naming Firefox in the warning's %1 placeholder.
        REQUIRE(shell.customQuestions.size() == 1);
        CHECK(shell.customQuestions[0] ==
              FillPlaceholder(MESSAGEHTML_IC_WARN_OPEN_BROWSER, L"%1", MESSAGE_IC_FILTER_BROWSER2));
        // Ticking the box makes the page switch the options' Firefox warning box off.
        CHECK(shell.cookies.unchecked.contains(L"CheckBox_IC_Firefox_Warning") == c.tick);
        page->SearchClick();
        // Untouched box: asked again at the second search (2); ticked box: no second question (1).
        CHECK(shell.customQuestions.size() == c.askedOverTwoSearches);
        CHECK(page->SEARCH_COMPLETE);
        // The search still runs to its end and finds Chrome's five cookies.
        CHECK(page->CountGroup(bt_Chrome) == 5);  // the warning only informs
        (void)RegDeleteValue(HKEY_LOCAL_MACHINE, options, L"IC_Hide_Message_FireFox");
    }
}

TEST_CASE("Stop is answered within 100 ms while the internet cleaner page searches") {
    IcPageFixture fixture;
    for (const std::wstring& cache :
         {fixture.profile.FirefoxProfile() + L"\\Cache", fixture.profile.ChromeProfile() + L"\\Cache"}) {
        fixture.profile.MakeFolder(cache);
        // 15000 files in each cache gives 30000 in all; the count checked below being under 30000
        // shows the walk was cut short.
        MakeFileTree(cache, 15000);
    }
    Shell shell;
    shell.cookies.on = {L"CheckBox_IC_FireFox_Cache", L"CheckBox_IC_Chrome_Cache"};
    auto page = fixture.MakeDriven(shell);
    // Presses Stop during the search with a 100 ms limit and reports whether it landed in the
    // search and how long the answer took.
    const StopTiming stop = TimeStopDuringSearch(*page, 100);
    REQUIRE(stop.pressedDuringSearch);
    CHECK(stop.milliseconds < 100);
    CHECK(page->SEARCH_COMPLETE);
    CHECK(page->FindingCount() < 30000);  // the rest of the walk was skipped
    CHECK_FALSE(shell.locked);
}
