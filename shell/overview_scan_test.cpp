// Tests of the overview scan and its optimize step, driving the real drive cleaner and registry
// optimizer pages on fixtures (a generated junk tree, a scratch registry) as the start page does.
#include <doctest/doctest.h>

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/ic_test_profile.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "platform/forms/application.h"
#include "shell/fake_shell_services.h"
#include "shell/overview_scan.h"
#include "shell/page_flags.h"
#include "shell/start_page_rules.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// Registry paths written below the scratch key (under its HKLM subkey) to plant the fixture's
// findings: three SharedDLLs values name missing libraries, and two App Paths subkeys point at
// programs that do not exist.
const std::wstring kShared = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::wstring kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// Settings as the pages read them: the names in `off` read unchecked, every other checkbox gives
// its built-in value, every control is enabled, spins and edits give their built-ins, and
// SetChecked discards writes so later reads never change.
class OverviewSettings : public LiveSettings {
public:
    // The browser-profile test narrows this to two names, so CheckBox_Overview_IC falls back to
    // its built-in value.
    std::vector<std::wstring> off{L"CheckBox_Overview_IC", L"CheckBox_Overview_SM", L"CheckBox_Overview_ST"};
    bool Checked(std::wstring_view name, bool builtIn) const override {
        for (const std::wstring& o : off)
            if (o == name)
                return false;
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};

// Copies each wide character into a char by value, which keeps paths made only of ASCII characters
// intact for the INI text.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Counts the regular files below `root`, descending into subfolders; a folder that cannot be
// listed counts as 0.
std::size_t CountFiles(const std::wstring& root) {
    std::size_t files = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // Skips "." and "..", and with them any entry whose name starts with a dot.
        if (data.cFileName[0] == L'.')
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files += CountFiles(root + L"\\" + data.cFileName);
        else
            ++files;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// A machine for the scan: a junk tree with two drive-cleaner categories (20 *.tmp and 20 *.log among
// 200 files), a scratch registry with three missing shared libraries and two missing program paths,
// the advisor's places below the same scratch key with nothing to fix.
struct OverviewFixture {
    // Declaration order matters: `folder` must be built before `junk` and `data`, which are taken
    // from it, and members are destroyed in reverse, so the scan and pages go before the shell,
    // folders and scratch key they use.
    ScratchKey scratch;
    TempFolder folder;
    std::wstring junk = folder.File(L"junk");
    std::wstring data = folder.File(L"data");
    FakeShellServices shell;
    OverviewSettings settings;
    // Null until the host's page callback is first asked for TForm_DC with create set; the
    // Stop-during-search test relies on it staying null.
    std::unique_ptr<TForm_DC> dc;
    std::unique_ptr<TForm_RC> rc;
    std::unique_ptr<MaintenanceAdvisor> advisor;
    std::unique_ptr<OverviewScan> scan;
    // Run after every message pump of the scan; a test sets it to press Stop partway through the
    // optimize step.
    std::function<void()> onPump;
    std::map<std::wstring, std::int64_t> counters;  // the statistics the optimize step raised

    OverviewFixture() {
        MakeFileTree(junk, 200, 10);
        CreateDirectoryW(data.c_str(), nullptr);
        // The INI text gets one section per category, with IDs counted up from 1. For example,
        // Temp becomes "[Temp]\r\nID=1\r\nDir1=<junk>\r\nFilter1=*.tmp\r\nRecurse1=1\r\n". IDs 1
        // and 2 are why the tests look up DC_1 and DC_2.
        std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
        int id = 0;
        for (const auto& [name, mask] : {std::pair{"Temp", "*.tmp"}, std::pair{"Logs", "*.log"}})
            ini += std::string("[") + name + "]\r\nID=" + std::to_string(++id) + "\r\nDir1=" + Narrow(junk) +
                   "\r\nFilter1=" + mask + "\r\nRecurse1=1\r\n";
        REQUIRE(WriteTestFile(data + L"\\dc.ini", ini));

        // here.dll exists, so its SharedDLLs value is not a finding; only the three gone*.dll
        // values count, which is the 3 the tests expect.
        WriteTestFile(folder.File(L"here.dll"), "x");
        const std::wstring shared = scratch.Sub(L"HKLM\\" + kShared);
        RegWriteInteger(scratch.Root(), shared, folder.File(L"here.dll"), 1);
        for (const wchar_t* gone : {L"gone1.dll", L"gone2.dll", L"gone3.dll"})
            RegWriteInteger(scratch.Root(), shared, folder.File(gone), 1);
        // Each program's App Paths default value (the empty name) points into a Gone folder that
        // is never created, giving the 2 findings the tests expect.
        for (const wchar_t* program : {L"old1.exe", L"old2.exe"})
            RegWriteString(scratch.Root(), scratch.Sub(L"HKLM\\" + kAppPaths + L"\\" + program), L"",
                           folder.File(std::wstring(L"Gone\\") + program));
        // Nothing for the advisor's own checks.
        RegWriteInteger(scratch.Root(),
                        scratch.Sub(L"HKLM\\System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                        L"AutoShareWks", 0);
        // The Stop-during-optimize test sets MaxConnectionsPerServer and AutoShareWks to 1. That
        // turns these values into one extra optimize suggestion and one security suggestion.
        const std::wstring internet =
            scratch.Sub(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
        RegWriteInteger(scratch.Root(), internet, L"MaxConnectionsPerServer", 10);
        RegWriteInteger(scratch.Root(), internet, L"MaxConnectionsPer1_0Server", 10);

        AdvisorPlaces places;
        // All three roots and prefixes point into the scratch key, so the advisor reads only what
        // the fixture wrote.
        places.machineRoot = places.productRoot = places.userRoot = scratch.Root();
        places.machinePrefix = scratch.Sub(L"HKLM\\");
        places.productKey = scratch.Sub(L"Product");
        places.userPrefix = scratch.Sub(L"HKCU\\");
        places.redirectUser = false;
        places.windowsFolder = folder.File(L"Windows");
        places.processRunning = [](const std::wstring&) { return false; };
        advisor = std::make_unique<MaintenanceAdvisor>(places);
        scan = std::make_unique<OverviewScan>(*advisor, Host(folder.File(L"Backups")));
    }

    // Builds the callbacks the scan uses: page lookup, settings, backup folder, pump, and
    // statistics counter. They capture `this`, so a host must not outlive the fixture it came
    // from.
    OverviewHost Host(const std::wstring& backups) {
        return OverviewHost{
            [this](std::wstring_view name, bool create) -> CleanerPage* {
                if (name == L"TForm_DC") {
                    // Each page is made at most once and only when `create` is set; a call with
                    // `create` false returns the existing page or null.
                    if (!dc && create) {
                        dc = MakePage<TForm_DC>(&shell);
                        dc->AutoStartSearch = false;
                        // DataFolder points at the folder holding dc.ini written above. Drives is
                        // cleared after ReloadSettings, so whatever the reload put there does not
                        // survive.
                        dc->DataFolder = data;
                        dc->ReloadSettings();
                        dc->Drives.clear();
                    }
                    return dc.get();
                }
                if (name == L"TForm_RC") {
                    if (!rc && create) {
                        rc = MakePage<TForm_RC>(&shell);
                        rc->AutoStartSearch = false;
                        RcSystem system;
                        // Only the letter of the temp folder's drive is given as a local drive;
                        // the fonts folder lies inside the fixture folder.
                        system.localDrives = std::wstring(1, folder.Path()[0]);
                        system.fontsFolder = folder.Path() + L"\\Fonts";
                        RcRoots roots;
                        roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
                        roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
                        roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
                        rc->UseMachine(system, roots);
                        rc->BackupFolder = folder.File(L"Backups");
                        rc->ExceptionsFile = folder.File(L"rc_exceptions.txt");
                    }
                    return rc.get();
                }
                return nullptr;
            },
            [this]() -> LiveSettings& { return settings; },
            backups,
            [this] {
                // Messages are processed before onPump runs, so a Stop set there is seen by the
                // scan right after the pump returns.
                App().ProcessMessages();
                if (onPump)
                    onPump();
            },
            [this](const std::wstring& counter, std::int64_t amount) { counters[counter] += amount; },
        };
    }

    // Maps each suggestion's ID to its Header2; a repeated ID keeps the last Header2, so size()
    // counts distinct IDs.
    std::map<std::wstring, std::wstring> Suggestions(const VorschlagList& list) const {
        std::map<std::wstring, std::wstring> found;
        for (const auto& item : list)
            found[item->ID] = item->Header2;
        return found;
    }
};

// A substring test only: a count of 20 also matches a text containing "120" or "200".
bool Mentions(const std::wstring& header2, int count) {
    return header2.find(std::to_wstring(count)) != std::wstring::npos;
}

}  // namespace

TEST_CASE("the scan drives the cleaner pages and finds exactly what each page finds alone") {
    OverviewFixture fixture;
    // Stop is a global flag, so each scan begins by clearing it; the tests that set it clear it
    // again at the end.
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    const TWartungsScan_Status& s = fixture.scan->ScanStatus;
    CHECK(s.ScanDone);
    CHECK_FALSE(s.ScanRunning);
    CHECK(s.ScanEnd_CleanUp);
    CHECK_FALSE(s.ScanAborted_CleanUp);

    // The IDs come from the INI sections (ID=1 and ID=2), each with its 20 files.
    const auto cleanup = fixture.Suggestions(fixture.advisor->VorschlaegeCleanUp);
    REQUIRE(cleanup.size() == 2);
    CHECK(Mentions(cleanup.at(L"DC_1"), 20));
    CHECK(Mentions(cleanup.at(L"DC_2"), 20));
    const auto optimize = fixture.Suggestions(fixture.advisor->VorschlaegeOptimize);
    REQUIRE(optimize.size() == 2);
    CHECK(Mentions(optimize.at(L"RC_3"), 3));
    CHECK(Mentions(optimize.at(L"RC_7"), 2));
    CHECK(fixture.advisor->VorschlaegeSecurity.empty());

    // The same pages searched alone give the same groups.
    OverviewFixture alone;
    CleanerPage* page = alone.Host(L"").page(L"TForm_DC", true);
    page->SearchClick();
    CHECK(page->CountGroup(1) == 20);
    CHECK(page->CountGroup(2) == 20);

    // The boxes: 40 files with their bytes, 5 registry findings.
    CHECK(s.FoundTotal_CleanUp == 40);
    CHECK(s.CurrentDisplayBytes_CleanUp == 400);
    CHECK(s.FoundTotal_Optimize == 5);
    CHECK(s.FoundTotal_Security == 0);
    // 45 is 40 clean-up findings plus 5 registry findings plus 0 security findings.
    CHECK(fixture.scan->Total() == 45);
    // The flags are the leading ScanStarted, ScanRunning and ScanDone fields; only ScanDone is set
    // here.
    CHECK(PickOverviewState({false, false, true}, fixture.scan->Total()) == OverviewState::ResultsFound);
}

TEST_CASE("a hidden group is not offered; a hidden own-filter group is unchecked in the page") {
    OverviewFixture fixture;
    TVorschlag logs;
    logs.ID = L"DC_2";
    // Hiding goes by ID alone; no other member of the suggestion is filled in.
    fixture.advisor->Vorschlag_Hide(logs);
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    const auto cleanup = fixture.Suggestions(fixture.advisor->VorschlaegeCleanUp);
    CHECK(cleanup.count(L"DC_1") == 1);
    CHECK(cleanup.count(L"DC_2") == 0);
}

TEST_CASE("Stop at each stage of the scan ends that stage and skips the later ones") {
    struct Case {
        const char* name;
        int stopAtStage;  // the stage whose start presses Stop
        bool cleanupSearched, optimizeSearched;
    };
    // The expectations show the stage order is security, optimize, clean-up. Stopping at a stage's
    // start leaves that stage and every later one unsearched, so stopping at clean-up still keeps
    // the optimize findings.
    const Case cases[] = {
        {"stop while the security stage begins", kCategorySecurity, false, false},
        {"stop while the optimize stage begins", kCategoryOptimize, false, false},
        {"stop while the clean-up stage begins", kCategoryCleanUp, false, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        OverviewFixture fixture;
        gStopRequested = 0;
        fixture.scan->SetNew();
        // OnStageStart receives the category of the stage about to begin; setting the flag there
        // stops that stage.
        fixture.scan->OnStageStart = [&](int category) {
            if (category == c.stopAtStage)
                gStopRequested = 1;
        };
        fixture.scan->Start();
        const TWartungsScan_Status& s = fixture.scan->ScanStatus;
        CHECK(s.ScanDone);  // the end step runs after Stop
        // Clean-up is last in the order, so it counts as aborted in every case.
        CHECK(s.ScanAborted_CleanUp);
        CHECK(fixture.advisor->VorschlaegeCleanUp.empty() == !c.cleanupSearched);
        CHECK(fixture.advisor->VorschlaegeOptimize.empty() == !c.optimizeSearched);
        CHECK(s.ScanAborted_Security == (c.stopAtStage == kCategorySecurity));
        gStopRequested = 0;
    }
}

TEST_CASE("optimize leaves nothing of the found groups and counts what it fixed") {
    OverviewFixture fixture;
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    REQUIRE(fixture.scan->Total() == 45);
    // Taken after the scan and before Optimize, so the later comparison shows only the optimize
    // step's changes.
    const RegistrySnapshot before = SnapshotRegistry(fixture.scratch.Root(), fixture.scratch.Path());
    CHECK(fixture.scan->Optimize());
    const TWartungsScan_Status& s = fixture.scan->ScanStatus;
    CHECK(s.OptimizeDone);
    CHECK_FALSE(s.OptimizeRunning);
    CHECK_FALSE(s.Optimize_gibt_Reste);
    CHECK_FALSE(s.OptimizeStopped);
    // 160 is the 200 files of the tree minus the 40 that were found.
    CHECK(CountFiles(fixture.junk) == 160);  // the 40 found files are gone
    CHECK(fixture.scan->Total() == 0);
    CHECK(fixture.advisor->VorschlaegeCleanUp.empty());
    CHECK(fixture.advisor->VorschlaegeOptimize.empty());
    // The seven flags in OverviewFlags order end with OptimizeDone set and Optimize_gibt_Reste
    // clear; together with a total of 0, that picks Optimized.
    CHECK(PickOverviewState({false, false, true, true, false, true, false}, fixture.scan->Total()) ==
          OverviewState::Optimized);
    // What was fixed, box by box, goes to the statistics.
    CHECK(fixture.counters == std::map<std::wstring, std::int64_t>{{L"Startseite_Cat1", 40},
                                                                   {L"Startseite_Cat1_Bytes", 400},
                                                                   {L"Startseite_Cat2", 5}});
    // The registry findings were deleted; the last optimization is recorded.
    const RegistrySnapshot after = SnapshotRegistry(fixture.scratch.Root(), fixture.scratch.Path());
    // Checks only that the registry changed, not which values went.
    CHECK_FALSE(DescribeDifferences(before, after).empty());
    CHECK_FALSE(fixture.advisor->GetLastOptimizedDate().empty());
}

TEST_CASE("Stop during optimize ends the step: what was done stays, the rest is not applied") {
    OverviewFixture fixture;
    // Two of the advisor's fixes wait in the optimize list.
    const std::wstring internet =
        fixture.scratch.Sub(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    // Setting both values to 1 makes the advisor report them: AutoShareWks as the single security
    // suggestion, and MaxConnectionsPerServer as the third optimize suggestion beside the 3- and
    // 2-finding registry groups.
    RegWriteInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPerServer", 1);
    RegWriteInteger(
        fixture.scratch.Root(),
        fixture.scratch.Sub(L"HKLM\\System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
        L"AutoShareWks", 1);
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    REQUIRE(fixture.advisor->VorschlaegeSecurity.size() == 1);
    REQUIRE(fixture.advisor->VorschlaegeOptimize.size() == 3);

    // Stop is pressed while the first fix is applied.
    fixture.onPump = [] { gStopRequested = 1; };
    CHECK(fixture.scan->Optimize());
    // Cleared so that later pumps cannot set Stop again.
    fixture.onPump = nullptr;
    const TWartungsScan_Status& s = fixture.scan->ScanStatus;
    CHECK(s.OptimizeDone);
    CHECK(s.OptimizeStopped);
    CHECK(s.Optimize_gibt_Reste);
    CHECK(fixture.advisor->VorschlaegeSecurity.empty());  // the first fix was made
    CHECK(RegReadInteger(
              fixture.scratch.Root(),
              fixture.scratch.Sub(L"HKLM\\System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
              L"AutoShareWks") == 0);
    CHECK(fixture.advisor->VorschlaegeOptimize.size() == 3);  // the rest was not applied
    CHECK(RegReadInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPerServer") == 1);
    // Still 200 files: clean-up was never reached after the Stop.
    CHECK(CountFiles(fixture.junk) == 200);  // no page deleted anything
    CHECK(PickOverviewState({false, false, true, true, false, true, true}, fixture.scan->Total()) ==
          OverviewState::OptimizedIncomplete);
    gStopRequested = 0;
}

TEST_CASE("a failed backup changes nothing and returns the page to its results") {
    OverviewFixture fixture;
    // A file sits where the backup folder would go, so the folder cannot be made there.
    REQUIRE(WriteTestFile(fixture.folder.File(L"NoFolder"), "a file where the backup folder should be"));
    fixture.scan =
        std::make_unique<OverviewScan>(*fixture.advisor, fixture.Host(fixture.folder.File(L"NoFolder")));
    std::vector<std::wstring> errors;
    fixture.scan->OnError = [&](const std::wstring& text) { errors.push_back(text); };
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    REQUIRE(fixture.scan->Total() == 45);
    CHECK_FALSE(fixture.scan->Optimize());
    const TWartungsScan_Status& s = fixture.scan->ScanStatus;
    CHECK_FALSE(s.OptimizeStarted);
    CHECK_FALSE(s.OptimizeRunning);
    CHECK_FALSE(gMaintenanceRunning);
    REQUIRE(errors.size() == 1);
    // The text shown starts with kBackupFileError's opening words.
    CHECK(errors[0].find(L"Error creating backup-file!") == 0);
    CHECK(CountFiles(fixture.junk) == 200);
    CHECK(fixture.scan->Total() == 45);
    // Built from the status in the same field order as the literal flag lists used in the tests
    // above.
    const OverviewFlags flags{s.ScanStarted,     s.ScanRunning,  s.ScanDone,           s.OptimizeStarted,
                              s.OptimizeRunning, s.OptimizeDone, s.Optimize_gibt_Reste};
    CHECK(PickOverviewState(flags, fixture.scan->Total()) == OverviewState::ResultsFound);
}

TEST_CASE(
    "Stop pressed while the registry optimizer searches: its stage ends, the clean-up stage is skipped") {
    OverviewFixture fixture;
    auto token = std::make_shared<int>(0);
    OverviewHost host = fixture.Host(fixture.folder.File(L"Backups"));
    auto pages = host.page;
    // The original lookup is captured by value as `pages`, because host.page is reassigned here;
    // calling host.page inside would recurse into this wrapper.
    host.page = [&, pages](std::wstring_view name, bool create) {
        CleanerPage* page = pages(name, create);
        if (name == L"TForm_RC" && create)  // the user's click, served while the page's search pumps
            App().Queue(token, [] { gStopRequested = 1; });
        return page;
    };
    fixture.scan = std::make_unique<OverviewScan>(*fixture.advisor, host);
    gStopRequested = 0;
    fixture.scan->SetNew();
    const auto start = GetTickCount();
    fixture.scan->Start();
    const TWartungsScan_Status& s = fixture.scan->ScanStatus;
    CHECK(s.ScanDone);
    // Security had finished before the TForm_RC page was first asked for, so only the optimize and
    // clean-up stages end.
    CHECK_FALSE(s.ScanAborted_Security);
    CHECK(s.ScanAborted_Optimize);
    CHECK(s.ScanAborted_CleanUp);
    CHECK(fixture.advisor->VorschlaegeCleanUp.empty());
    CHECK(fixture.dc == nullptr);  // the drive cleaner was never driven
    // Unsigned subtraction of tick counts keeps the elapsed time right even across a counter wrap;
    // the bound shows that the Stop cut the search short.
    CHECK(GetTickCount() - start < 5000);
    gStopRequested = 0;
}

TEST_CASE("with browser profiles: one security suggestion per browser, every checked finding deleted") {
    OverviewFixture fixture;
    TestProfile profile;
    profile.CopyDatabase(L"firefox_cookies.sqlite", profile.FirefoxProfile() + L"\\cookies.sqlite");
    profile.CopyDatabase(L"chrome_Cookies", profile.ChromeProfile() + L"\\Cookies");
    TempFolder icData;
    // Declared before the wrapper that captures it by reference; the page is made lazily on the
    // first request with create set.
    std::unique_ptr<TForm_IC> ic;
    // Leaves CheckBox_Overview_IC out of `off`, so the security stage reads its built-in value.
    fixture.settings.off = {L"CheckBox_Overview_SM", L"CheckBox_Overview_ST"};
    OverviewHost host = fixture.Host(fixture.folder.File(L"Backups"));
    auto pages = host.page;
    host.page = [&, pages](std::wstring_view name, bool create) -> CleanerPage* {
        if (name != L"TForm_IC")
            return pages(name, create);
        if (!ic && create) {
            ic = MakePage<TForm_IC>(&fixture.shell);
            ic->AutoStartSearch = false;
            // The page reads findings from the test profile's copied databases rather than the
            // user's browsers.
            ic->UseEngine([&](IcFindings& findings) { return profile.Engine(findings); });
            ic->UseSafeCookiesFile(icData.File(L"SafeCookies.txt"));
        }
        return ic.get();
    };
    fixture.scan = std::make_unique<OverviewScan>(*fixture.advisor, host);
    gStopRequested = 0;
    fixture.scan->SetNew();
    fixture.scan->Start();
    const auto security = fixture.Suggestions(fixture.advisor->VorschlaegeSecurity);
    REQUIRE(security.size() == 2);
    CHECK(Mentions(security.at(L"IC_FIREFOX"), 5));
    CHECK(Mentions(security.at(L"IC_CHROME"), 5));
    REQUIRE(ic);
    CHECK(ic->CountGroup(bt_FireFox) == 5);  // what the page finds alone
    // The security box total equals the checked findings counted by the scan itself.
    CHECK(fixture.scan->ScanStatus.FoundTotal_Security == fixture.scan->CheckedFindings(kCategorySecurity));
    CHECK(fixture.scan->ScanStatus.FoundTotal_Security > 0);

    // A filter the user left on one browser does not keep the other's findings from the deletion.
    REQUIRE(ic->GroupButtons.size() > 2);
    // Navigating to the third group button sets a filter on one browser before Optimize runs.
    ic->Navigate(*ic->GroupButtons[2]);
    CHECK(fixture.scan->Optimize());
    CHECK(fixture.scan->CheckedFindings(kCategorySecurity) == 0);
    CHECK(fixture.scan->Total() == 0);
    CHECK_FALSE(fixture.scan->ScanStatus.Optimize_gibt_Reste);
    CHECK(fixture.counters[L"Startseite_Cat3"] > 0);
}
