// Tests of the internet cleaner page on a test profile: a driver searches the browsers' cookies,
// counts them per browser and deletes; deletion removes what the user sees checked (a browser the
// navigation hides keeps its checked findings and its database rows) and counts what was removed.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include <algorithm>

#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/tree_routines.h"
#include "maintenance/ic_findings_view.h"
#include "maintenance/ic_test_profile.h"
#include "maintenance/internet_cleaner_page.h"
#include "shell/fake_shell_services.h"

namespace {

// Only the cookie steps of Firefox and Chrome are switched on.
class CookiesOnly : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name.starts_with(L"CheckBox_IC_"))
            return name == L"CheckBox_IC_FireFox_Cookies" || name == L"CheckBox_IC_Chrome_Cookies";
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};

struct Shell : FakeShellServices {
    CookiesOnly cookies;
    LiveSettings& Settings() override { return cookies; }
};

struct IcPageFixture {
    TestProfile profile;
    std::wstring firefox = profile.FirefoxProfile() + L"\\cookies.sqlite";
    std::wstring chrome = profile.ChromeProfile() + L"\\Cookies";

    IcPageFixture() {
        profile.CopyDatabase(L"firefox_cookies.sqlite", firefox);
        profile.CopyDatabase(L"chrome_Cookies", chrome);
    }
    std::unique_ptr<TForm_IC> MakeDriven(Shell& shell) {
        auto page = MakePage<TForm_IC>(&shell);
        page->AutoStartSearch = false;
        page->UseEngine([this](IcFindings& findings) { return profile.Engine(findings); });
        return page;
    }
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
    for (const Case& c : cases) {
        CAPTURE(c.name);
        IcPageFixture fixture;
        Shell shell;
        auto page = fixture.MakeDriven(shell);
        page->OCO_MODE = c.ocoMode;

        page->SearchClick();
        CHECK(page->SEARCH_COMPLETE);
        CHECK(page->CountGroup(bt_FireFox) == 5);
        CHECK(page->CountGroup(bt_Chrome) == 5);
        CHECK(page->CountGroup(bt_ie) == 0);
        CHECK_FALSE(shell.locked);
        CHECK(shell.errors.empty());
        CHECK(page->ComboBox_IC_Filter_Browser.Item(2).ends_with(L"(5)"));
        // Every finding has its icon: a fixed one of its browser, or its file type's.
        page->Findings().ForEach([](IcNode& node) { CHECK(node.Data.ImageIndex >= 0); });

        page->Navigate(*page->GroupButtons[2]);  // Firefox only: Chrome's checked findings are hidden
        REQUIRE(CountCheckedVisibleNodes(page->Findings()) == 5);
        page->DeleteClick();
        CHECK(page->LastDeleted() == 5);
        CHECK(page->HTMLabel_Status.HTMLText() ==
              FillPlaceholder(MESSAGEHTML_IC_STATUS_DELETED, L"%1", L"5"));
        CHECK(fixture.Rows(fixture.firefox, "moz_cookies") == 0);
        CHECK(fixture.Rows(fixture.chrome, "cookies") == 5);  // not what the user saw
        CHECK(page->FindingCount() == c.listedAfterDelete);
        CHECK(page->CountGroup(bt_FireFox) == (c.ocoMode ? 5 : 0));
        CHECK(page->CountGroup(bt_Chrome) == (c.ocoMode ? 0 : 5));
        if (!c.ocoMode)
            CHECK(CountCheckedNodes(page->Findings()) == 5);  // the hidden ones kept their check marks

        // Nothing checked in sight: the user is told, nothing is removed.
        if (!c.ocoMode) {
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
    page->VirtualDrawTree.SortTree(kIcColumnDetails, SortDirection::Ascending);
    std::wstring previous;
    page->Findings().ForEach([&](IcNode& node) {
        const std::wstring upper = UpperCase(node.Data.Details);
        CHECK(previous <= upper);
        previous = upper;
    });
    const std::wstring report = page->ReportText();
    CHECK(report.find(L"Items found: 10\r\n\r\n#0001 ") != std::wstring::npos);
    CHECK(report.find(L"#0010 ") != std::wstring::npos);
}

TEST_CASE(
    "internet cleaner page: a database that is not one is named to the user, the search ends unlocked") {
    IcPageFixture fixture;
    WriteTestFile(fixture.firefox, std::string(4096, 'z'));  // not a database
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    CHECK(page->SEARCH_COMPLETE);
    CHECK_FALSE(shell.locked);
    CHECK(page->AdvToolBarButton_Search.Enabled());
    CHECK(page->CountGroup(bt_Chrome) == 5);  // the other browser is searched as usual
    REQUIRE_FALSE(shell.infos.empty());
    CHECK(shell.infos.back().find(fixture.firefox) != std::wstring::npos);
    CHECK(ReadTestFile(fixture.firefox) == std::string(4096, 'z'));  // left as it was
}
