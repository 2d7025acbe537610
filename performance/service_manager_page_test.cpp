// The service manager page on Wine's service control manager with services of the tests (created
// here, never started), a ratings file and a fixed list of its own, driven through its handlers.
#include "performance/service_manager_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "performance/rate_online_dialog.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// A service that is only registered: its program never runs.
class RegisteredService {
public:
    // Registers a service of this name with the given start type, dependencies and a fixed
    // description; if the manager can't be opened or the service can't be created, REQUIRE ends
    // the test case.
    RegisteredService(std::wstring name, DWORD startType, const std::vector<std::wstring>& dependsOn = {})
        : name_(std::move(name)) {
        // Dependencies in the double-terminated form CreateServiceW expects: each name followed by
        // a NUL, then one more NUL, so {X, Y} becomes X\0Y\0\0 and no names leave a lone NUL, an
        // empty list; the std::wstring keeps the embedded NULs for c_str().
        std::wstring depends;
        for (const std::wstring& d : dependsOn)
            depends += d + L'\0';
        depends += L'\0';
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        REQUIRE(manager);
        // The display name is "Page test " plus the name; the program path only has to be a
        // well-formed path, since no test here starts the service.
        SC_HANDLE service = CreateServiceW(manager, name_.c_str(), (L"Page test " + name_).c_str(),
                                           SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, startType,
                                           SERVICE_ERROR_NORMAL, L"C:\\windows\\system32\\notepad.exe",
                                           nullptr, nullptr, depends.c_str(), nullptr, nullptr);
        REQUIRE_MESSAGE(service, "CreateService failed: ", GetLastError());
        // The status check and the text filter both look for this description; the structure's
        // field is a non-const pointer, hence the cast.
        SERVICE_DESCRIPTIONW description{const_cast<wchar_t*>(L"Keeps the network tidy for the page tests")};
        // The result is not checked; a missing description would show only in the status and
        // filter checks.
        ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &description);
        CloseServiceHandle(service);
        CloseServiceHandle(manager);
    }
    // Deletes the service by name; when it can no longer be opened for DELETE, only the manager
    // handle is closed.
    ~RegisteredService() {
        SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (SC_HANDLE service = OpenServiceW(manager, name_.c_str(), DELETE)) {
            DeleteService(service);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
    }
    // Not copyable, so exactly one object deletes each registered service.
    RegisteredService(const RegisteredService&) = delete;
    RegisteredService& operator=(const RegisteredService&) = delete;
    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
};

// Gives each page test its own registry scratch key, temporary folder and fake shell, whose errors
// list collects what the page reports, plus a setup whose files, keys and server all point into
// them.
struct SmPage {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    ServiceManagerSetup setup;
    // Every test service name starts with this prefix, built from the test's unique name, so names
    // don't collide with the machine's services and Shown can pick out the test's rows.
    std::wstring prefix = L"CxPage" + UniqueTestName().substr(0, 8);
    std::unique_ptr<TForm_SM> page;

    SmPage() {
        InitEnvironmentGlobals();
        setup.places.fixedFile = temp.File(L"data\\Services-fixed.ini");
        setup.places.ratingsFile = temp.File(L"data\\services.dat");
        setup.places.backupFolder = temp.File(L"Backups");
        setup.dataFolder = temp.File(L"data");
        setup.productRoot = scratch.Root();
        setup.productKey = scratch.Sub(L"Product");
        // A local server base that rating downloads are expected to fail against; the last test
        // case relies on that failure.
        setup.serverBase = L"http://127.0.0.1:1";
        setup.machineIdRoot = scratch.Root();
        setup.cryptographyKey = scratch.Sub(L"Cryptography");
        setup.preloadingKey = scratch.Sub(L"Preloading");
        // The data folder is created up front, because the setup's files live inside it.
        CreateDirectoryW(setup.dataFolder.c_str(), nullptr);
    }
    // Builds a fresh page, turns AutoStart off before the two creation steps run, then clicks
    // Refresh so Rows is filled; the counters, Select and Shown all read those rows.
    TForm_SM& Open() {
        page = std::make_unique<TForm_SM>(&shell, setup);
        page->AutoStart = false;
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // After clearing any selection, selects the first row whose RegName equals the name exactly
    // and calls the change handler as a click would, so the status label and toolbar buttons
    // follow that row; returns nullptr, without calling the handler, when no row matches.
    ServiceManager::Node* Select(const std::wstring& name) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.RegName == name) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_SMChange();
                return node;
            }
        }
        return nullptr;
    }
    // Names of visible rows that start with the prefix, in the order ForEach visits them; rfind at
    // position 0 is a starts-with test.
    std::vector<std::wstring> Shown() const {
        std::vector<std::wstring> names;
        page->Rows.ForEach([&](ServiceManager::Node& node) {
            if (node.IsVisible() && node.Data.RegName.rfind(prefix, 0) == 0)
                names.push_back(node.Data.RegName);
        });
        return names;
    }
};

// Casts each wide character to char, which keeps the text intact only for ASCII names such as
// those of the test services.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

}  // namespace

// Three services and rating lines of the form name;count;average: the useless one is automatic
// with 10 votes at 1.2, the liked one is manual with 4 votes at 4.5, and the fixed one is listed
// in [All] with a reason.
TEST_CASE("service manager page: Wine's services with ratings, the fixed list, filters and counters") {
    SmPage s;
    RegisteredService useless(s.prefix + L"Useless", SERVICE_AUTO_START);
    RegisteredService liked(s.prefix + L"Liked", SERVICE_DEMAND_START);
    RegisteredService fixed(s.prefix + L"Fixed", SERVICE_AUTO_START);
    REQUIRE(WriteTestFile(s.setup.places.ratingsFile,
                          Narrow(useless.Name()) + ";10;1.2\r\n" + Narrow(liked.Name()) + ";4;4.5\r\n"));
    REQUIRE(WriteTestFile(s.setup.places.fixedFile,
                          "[All]\r\n" + Narrow(fixed.Name()) + "=needed by the tests\r\n"));
    TForm_SM& page = s.Open();

    // The machine's own services are listed too, so the total only has to exceed the three added
    // here.
    CHECK(page.Rows.TotalCount() > 3);
    CHECK(page.Label_SM_Total.Caption() == std::to_wstring(page.Rows.TotalCount()));
    // Two rated rows, the only two in the ratings file, and one unneeded: the automatic row with
    // 10 votes at 1.2, while the liked row is manual and rated well.
    CHECK(page.Label_SM_Voted.Caption() == L"2");
    CHECK(page.Label_SM_Unneeded.Caption() == L"1");
    auto* row = s.Select(useless.Name());
    REQUIRE(row);
    CHECK(TForm_SM::is_Unneeded(row->Data));
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGE_SM_ADVISE_DEACTIVATE) != std::wstring::npos);
    CHECK(page.HTMLabel_Status.HTMLText().find(L"Keeps the network tidy") != std::wstring::npos);
    // The service is registered but stopped, so only Start is offered.
    CHECK(page.AdvToolBarButton_StartService.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_StopService.Enabled());
    // A row from the fixed list can't be rated online or have its start type changed, and its
    // verdict says it is needed.
    REQUIRE(s.Select(fixed.Name()));
    CHECK_FALSE(page.AdvToolBarButton_SM_Online_CX8.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_ChangeStartType_CX8.Enabled());
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGE_SM_BEWERTUNG_NEEDED) != std::wstring::npos);

    // Rated, unrated, useless; the captions count hidden rows, so typing leaves them as they are.
    const std::wstring allCaption = page.ComboBox_Filter_SM.Item(0);
    // Index 3 leaves the two rated test rows and index 5 only the unneeded one.
    page.ComboBox_Filter_SM.SetItemIndex(3);
    page.ComboBox_Filter_SMChange();
    CHECK(s.Shown() == std::vector<std::wstring>{liked.Name(), useless.Name()});  // sorted by name
    page.ComboBox_Filter_SM.SetItemIndex(5);
    page.ComboBox_Filter_SMChange();
    CHECK(s.Shown() == std::vector<std::wstring>{useless.Name()});
    page.ComboBox_Filter_SM.SetItemIndex(0);
    // The text filter matches the shared description regardless of case, so all three test rows
    // stay; the caption of item 0 is read before and after to show that typing leaves the counts
    // alone.
    page.CurvyEdit_Filter.SetText(L"TIDY");
    page.ComboBox_Filter_SMChange();
    CHECK(s.Shown().size() == 3);
    CHECK(page.ComboBox_Filter_SM.Item(0) == allCaption);
    // The running filter hides a stopped service whose description matches.
    page.ComboBox_Filter_SM.SetItemIndex(1);
    page.ComboBox_Filter_SMChange();
    // None of the test services runs, so no row with the prefix is left.
    CHECK(s.Shown().empty());
}

TEST_CASE("service manager page: a start-type change is recorded first and undone by its backup") {
    SmPage s;
    RegisteredService service(s.prefix + L"Auto", SERVICE_AUTO_START);
    TForm_SM& page = s.Open();
    const std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + service.Name();
    // The harness snapshots the service's key, runs the lambda, restores the backup written to
    // regFile, and reports whether the change showed and whether the restore undid it.
    const RestoreRun run = RunRestoreRoundTrip(
        HKEY_LOCAL_MACHINE, key, s.temp.File(L"Harness"), L"SM", [&](const std::wstring& regFile) {
            // The page's backup file is pointed at the harness's file before the change, so the
            // change is recorded there.
            page.services->backupfile = regFile;
            auto* row = s.Select(service.Name());
            if (!row)
                return false;
            // The popup handler runs first, as when a user opens the menu before choosing a start
            // type.
            page.AdvPopupMenu_SM_ChangeStartTypePopup();
            page.ChangeAutoStartType(kStartDisabled);
            // The change counts only if both the row and the Start value in the registry show
            // disabled.
            return row->Data.Autostart == kStartDisabled &&
                   RegReadInteger(HKEY_LOCAL_MACHINE, key, L"Start") == SERVICE_DISABLED;
        });
    CHECK(run.changed);
    CHECK(run.restored);
    // An empty difference after the restore means the key is back to its earlier values.
    CHECK(run.differenceAfterRestore == L"");
    CHECK(s.shell.errors.empty());
}

TEST_CASE("service manager page: the verdict on a row") {
    struct Case {
        const char* name;
        bool untouchable;
        std::int32_t autostart;
        std::int32_t count;
        float average;
        std::wstring expected;
    };
    // Each case sets the four fields the verdict reads. Three votes at 1.5 on an automatic or
    // delayed row sits on the edge of useless and gets the deactivate advice; the same low average
    // on a manual row gets the bad verdict with no change advised; two votes give no verdict, and
    // 1.51 lies just above the useless limit without reaching the good verdict.
    const Case cases[] = {
        {"needed", true, kStartAutomatic, 50, 1.0f, MESSAGE_SM_BEWERTUNG_NEEDED},
        {"too few votes", false, kStartAutomatic, 2, 1.0f, MESSAGE_SM_BEWERTUNG_NONE_V2},
        {"useless and automatic", false, kStartAutomatic, 3, 1.5f,
         MESSAGE_SM_BEWERTUNG_BAD + L"<br>" + MESSAGE_SM_ADVISE_DEACTIVATE},
        {"useless and delayed", false, kStartDelayed, 3, 1.2f,
         MESSAGE_SM_BEWERTUNG_BAD + L"<br>" + MESSAGE_SM_ADVISE_DEACTIVATE},
        {"useless and manual", false, kStartManual, 10, 1.2f,
         MESSAGE_SM_BEWERTUNG_BAD + L"<br>" + MESSAGE_SM_ADVISE_DONT_CHANGE},
        {"useful and manual", false, kStartManual, 5, 4.0f,
         MESSAGE_SM_BEWERTUNG_GOOD + L"<br>" + MESSAGE_SM_ADVISE_DONT_CHANGE},
        {"useful and disabled", false, kStartDisabled, 5, 4.2f,
         MESSAGE_SM_BEWERTUNG_GOOD + L"<br>" + MESSAGE_SM_ADVISE_ACTIVATE},
        {"in between", false, kStartAutomatic, 5, 1.51f, MESSAGE_SM_BEWERTUNG_NONE_V2},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TTreeData_Dienst row;
        row.Untouchable = c.untouchable;
        row.Autostart = c.autostart;
        row.Community_count = c.count;
        // An untouchable row always carries the special average, as the engine's rows do.
        row.Community_average = c.untouchable ? kUntouchableAverage : c.average;
        CHECK(TForm_SM::VerdictText(row) == c.expected);
    }
}

TEST_CASE("service manager page: the details name what a service needs and what needs it") {
    std::vector<ServiceSnapshotEntry> snapshot(4);
    // Fields are the name, the display name, values not used here, and last the names the service
    // depends on; Gone names no entry of the snapshot.
    snapshot[0] = {L"Top", L"Top service", L"", L"", 0, 0, 0, false, {L"Middle"}};
    snapshot[1] = {L"Middle", L"Middle service", L"", L"", 0, 0, 0, false, {L"Base", L"Gone"}};
    snapshot[2] = {L"Base", L"Base service", L"", L"", 0, 0, 0, false, {}};
    snapshot[3] = {L"Other", L"Another service", L"", L"", 0, 0, 0, false, {L"Base"}};
    const ServiceDetailsLists middle = ServiceDetails(snapshot, L"Middle");
    // A name missing from the snapshot appears as ID= plus the name, since it has no display name.
    CHECK(middle.dependsOn == std::vector<std::wstring>{L"Base service", L"ID=Gone"});
    CHECK(middle.dependentBy == std::vector<std::wstring>{L"Top service"});
    const ServiceDetailsLists base = ServiceDetails(snapshot, L"Base");
    CHECK(base.dependsOn.empty());
    // Top needs Base only through Middle and still appears; the expected lists hold display names
    // in alphabetical order.
    CHECK(base.dependentBy ==
          std::vector<std::wstring>{L"Another service", L"Middle service", L"Top service"});
}

TEST_CASE("service manager page: a failed rating download and a refused rating are reported") {
    SmPage s;
    RegisteredService service(s.prefix + L"Rated", SERVICE_DEMAND_START);
    TForm_SM& page = s.Open();
    page.VeskThreadTimer_StarterTimer();  // the day's automatic download fails silently
    CHECK(s.shell.errors.empty());
    // The failed download leaves the rows read from the machine in place.
    CHECK(page.Rows.TotalCount() > 0);
    // The same failure, triggered from the button, is reported once through the shell with error
    // code 0.
    page.AdvGlowButton_SM_DownloadDB_CX8Click();
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(L"Code: 0") != std::wstring::npos);
    REQUIRE(s.Select(service.Name()));
    // When no rating is given, no new error is reported.
    page.AskRating = [](const std::wstring&) { return kNoRating; };
    page.AdvToolBarButton_SM_Online_CX8Click();
    CHECK(s.shell.errors.size() == 1);
    // A real rating goes to the failing server, and the resulting error starts with the rating
    // dialog's message.
    page.AskRating = [](const std::wstring&) { return 2; };
    page.AdvToolBarButton_SM_Online_CX8Click();
    REQUIRE(s.shell.errors.size() == 2);
    CHECK(s.shell.errors[1].find(MESSAGE_RATINGDIALOG_ERROR) == 0);
}
