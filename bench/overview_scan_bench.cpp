// Overview scan benchmark: the start page's scan (the advisor's checks, the internet cleaner, registry
// optimizer and drive cleaner pages driven through the cleaner page protocol, suggestions built and
// boxes counted) over a browser cache of 3,000 files, a generated 20,000-file junk tree and a scratch
// registry with 2,000 broken entries, against the three engines' own searches (the bare engine calls
// each page makes, no page) over the same fixtures in the same run.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "bench/rc_bench_fixture.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/drive_cleaner_test_support.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/fake_shell_services.h"
#include "shell/overview_scan.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kCacheFiles = 3000;
constexpr std::size_t kJunkFiles = 20000;
// 20,000 / 5 = 4,000 files expected across the two categories.
constexpr std::size_t kExpectedFiles = kJunkFiles / 5;  // a tenth *.tmp, a tenth *.log
constexpr int kBrokenEntries = 2000;

// Same answers as a plain settings stub, except that the overview's SM and ST boxes are off and
// the in-use check and browser boxes are fixed.
class ScanSettings : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"CheckBox_Overview_SM" || name == L"CheckBox_Overview_ST")
            return false;
        if (name == L"RadioButton_DC_CheckInUse_Never")
            return true;
        if (name == L"RadioButton_DC_CheckInUse_Always_CX12")
            return false;
        // The browser the fixture holds: Chrome's cache (the other browsers' steps would read this
        // machine's own profiles and URL cache).
        if (name.starts_with(L"CheckBox_IC_") && !name.ends_with(L"_Warning"))
            return name == L"CheckBox_IC_Chrome_Cache";
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};
// A fake shell whose only change is returning the settings above.
class BenchShell : public FakeShellServices {
public:
    LiveSettings& Settings() override { return options; }
    ScanSettings options;
};

// Each wide character is cast to char on its own, with no conversion of the text.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text)
        narrow += static_cast<char>(c);
    return narrow;
}

// The registry optimizer's scans the page runs with every category on (its search order, no 32-bit
// view), on a bare engine.
void RegistryEngineSearch(TRegistryCleaner& rc) {
    // Runs the registry optimizer's searches one after another on the engine directly, with no
    // page, so their cost can be compared with the page-driven scan.
    rc.SEARCH_SHARED(1, 3, false);
    // Both help subkeys are searched, first for missing help files and then for zero-byte ones.
    for (const wchar_t* sub : {L"Help", L"HTML Help"})
        rc.SEARCH_HELPFILES(2, 6, false, sub);
    for (const wchar_t* sub : {L"Help", L"HTML Help"})
        rc.SEARCH_HELPFILES_ZEROBYTES(13, 6, false, sub);
    rc.SEARCH_MMC(15, 6);
    rc.SEARCH_APPPATHS(3, 7);
    rc.SEARCH_APPPATHS_EMPTY(14, 7);
    rc.SEARCH_APPPATHS_VALUES(3, 7);
    rc.SEARCH_FONTS(4, 4);
    rc.SEARCH_MEDIA(5, 5);
    rc.SEARCH_MISSING_STARTMENU(6, 8);
    rc.SEARCH_INSTALLERARP(21, 9);
    rc.SEARCH_INSTALLERPATH(20, 9);
    rc.SEARCH_UNINSTALLKEYS_INSTALLPATH(22, 9, false);
    // Empty software keys are searched under both the machine and the user hive.
    rc.SEARCH_EMPTY_SOFTWAREKEYS(12, 9, HKEY_LOCAL_MACHINE, false);
    rc.SEARCH_EMPTY_SOFTWAREKEYS(12, 9, HKEY_CURRENT_USER, false);
    rc.SEARCH_EMPTY_UNINSTALLKEYS(16, 9, false);
    rc.SEARCH_WINDOWSHISTORY_USERASSIST(8, 10);
    rc.SEARCH_LOSTMRU(9, 10);
    rc.SEARCH_MUI_CACHE(10, 10);
    // The recent-file lists of Paint and Wordpad are located through rc.User and searched
    // separately.
    for (const auto& applet : {std::pair{L"Paint", 17}, std::pair{L"Wordpad", 18}}) {
        const RcPlace place =
            rc.User(std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\") + applet.first +
                    L"\\Recent File List");
        rc.SEARCH_MRU_APPLETS(applet.second, 10, place.root, place.key);
    }
    rc_bench_fixture::RunFileTypeAndClassSearches(rc);
    rc.SEARCH_FIREWALL_RULES(60, 11);
}

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    // The temporary folder and the scratch key live for the whole of main, so every run reuses the
    // same fixtures.
    TempFolder folder;
    ScratchKey scratch;

    // The browser profile: Chrome's cache.
    const std::wstring local = folder.File(L"user\\Local\\"), roaming = folder.File(L"user\\Roaming\\");
    const std::wstring chrome = local + L"Google\\Chrome\\User Data\\Default";
    // Parents are listed before children, because each call creates only one folder level.
    for (const std::wstring& made :
         {folder.File(L"user"), roaming, local, local + L"Google", local + L"Google\\Chrome",
          local + L"Google\\Chrome\\User Data", chrome, chrome + L"\\Cache"})
        CreateDirectoryW(made.c_str(), nullptr);
    for (int i = 0; i < kCacheFiles; ++i)
        WriteTestFile(chrome + L"\\Cache\\f_" + std::to_wstring(100000 + i), std::string(2048, 'x'));
    // Used twice, by the internet cleaner page and by the bare engine, so both search the same
    // profile.
    const auto makeInternetEngine = [&](IcFindings& findings) {
        IcEnvironment environment;
        environment.roaming = roaming;
        environment.local = local;
        environment.typedUrlsRoot = scratch.Root();
        environment.typedUrlsKey = scratch.Sub(L"TypedURLs");
        return std::make_unique<TInternetCleaner>(findings, std::move(environment));
    };

    // The junk tree and the drive cleaner's two categories.
    const std::wstring junk = folder.File(L"junk");
    MakeFileTree(junk, kJunkFiles, 16);
    // Categories Cat1 (ID 1, *.tmp) and Cat2 (ID 2, *.log), each recursing through the junk tree;
    // types below mirror them.
    std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
    int id = 0;
    for (const char* mask : {"*.tmp", "*.log"}) {
        ++id;
        ini += "[Cat" + std::to_string(id) + "]\r\nID=" + std::to_string(id) + "\r\nDir1=" + Narrow(junk) +
               "\r\nFilter1=" + mask + "\r\nRecurse1=1\r\n";
    }
    WriteTestFile(folder.File(L"data\\dc.ini"), ini);

    // The registry: shared libraries that are gone.
    const std::wstring shared =
        scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    // 2,000 values naming gone0.dll to gone1999.dll in the temporary folder, which are never
    // written, so each value is broken.
    for (int i = 0; i < kBrokenEntries; ++i)
        RegWriteInteger(scratch.Root(), shared, folder.File(L"gone" + std::to_wstring(i) + L".dll"), 1);
    RcSystem system;
    system.localDrives = std::wstring(1, folder.Path()[0]);
    system.fontsFolder = folder.Path() + L"\\Fonts";
    RcRoots roots;
    roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
    roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
    roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};

    // The pages the overview drives.
    BenchShell shell;
    auto ic = MakePage<TForm_IC>(&shell);
    // Automatic search is off on each page, so a page searches only when the overview or
    // pagesAlone drives it.
    ic->AutoStartSearch = false;
    ic->UseEngine(makeInternetEngine);
    ic->UseSafeCookiesFile(folder.File(L"SafeCookies.txt"));
    auto dc = MakePage<TForm_DC>(&shell);
    dc->AutoStartSearch = false;
    dc->DataFolder = folder.File(L"data");
    dc->ReloadSettings();
    auto rc = MakePage<TForm_RC>(&shell);
    rc->AutoStartSearch = false;
    rc->UseMachine(system, roots);

    // Every registry place the advisor reads lies under the scratch key, and no process is ever
    // reported as running.
    AdvisorPlaces places;
    places.machineRoot = places.productRoot = places.userRoot = scratch.Root();
    places.machinePrefix = scratch.Sub(L"HKLM\\");
    places.productKey = scratch.Sub(L"Product");
    places.userPrefix = scratch.Sub(L"HKCU\\");
    places.redirectUser = false;
    places.windowsFolder = folder.File(L"Windows");
    places.processRunning = [](const std::wstring&) { return false; };
    MaintenanceAdvisor advisor(places);
    // Resolves the three cleaner page class names to the pages made above and answers null for any
    // other name; settings come from the shell's stub.
    OverviewScan scan(advisor, OverviewHost{[&](std::wstring_view name, bool) -> CleanerPage* {
                                                if (name == L"TForm_IC")
                                                    return ic.get();
                                                if (name == L"TForm_DC")
                                                    return dc.get();
                                                return name == L"TForm_RC" ? rc.get() : nullptr;
                                            },
                                            [&]() -> LiveSettings& { return shell.options; },
                                            folder.File(L"Backups"),
                                            {},
                                            [](const std::wstring&, std::int64_t) {}});

    // The three engines alone, each over findings of its own, made once as the pages make theirs.
    IcFindings internetFindings;
    std::unique_ptr<TInternetCleaner> internetEngine = makeInternetEngine(internetFindings);
    DCTypeTree types;
    // Category nodes 1 and 2 match the ini categories, so the bare drive engine searches exactly
    // what the page searches.
    AddCategoryNode(types, 1, {{junk, L"*.tmp", true}});
    AddCategoryNode(types, 2, {{junk, L"*.log", true}});
    DCFindingTree driveFindings;
    TDriveCleaner driveEngine(driveFindings);
    driveEngine.OPTION_MODUS_CheckInUse = 2;  // never, as the settings above
    TRegistryCleaner::Model registryFindings;
    TRegistryCleaner registryEngine(registryFindings, system, roots);

    std::size_t engineCounts[3] = {};
    // The internet and registry findings are cleared before searching, so repeated runs do not add
    // up their counts; the registry search runs inside an update bracket, as a page's search
    // would.
    auto enginesAlone = [&] {
        internetFindings.Clear();
        internetEngine->NewSearch();
        internetEngine->Search_Cache(bt_Chrome);
        driveEngine.Search(types);
        registryFindings.Clear();
        {
            TreeUpdateBracket bracket(registryFindings);
            RegistryEngineSearch(registryEngine);
        }
        engineCounts[0] = internetFindings.TotalCount();
        engineCounts[1] = driveFindings.TotalCount();
        engineCounts[2] = registryFindings.TotalCount();
        // Each engine must find exactly its fixture's entries, or the run counts as a failure.
        return engineCounts[0] == kCacheFiles && engineCounts[1] == kExpectedFiles &&
               engineCounts[2] == kBrokenEntries;
    };
    // The pages' own searches (shown beside, not the reference): what the pages add to the engines.
    auto pagesAlone = [&] {
        // The drive list is cleared before every search, as the fixture's Prepare does, so the
        // drive cleaner page searches only its two categories.
        dc->Drives.clear();
        ic->SearchClick();
        dc->SearchClick();
        rc->SearchClick();
        return ic->FindingCount() == kCacheFiles && dc->FindingCount() == kExpectedFiles &&
               rc->FindingCount() == kBrokenEntries;
    };
    auto overview = [&] {
        dc->Drives.clear();
        // The stop flag is reset so that no earlier stop request cuts the scan short.
        gStopRequested = 0;
        scan.SetNew();
        scan.Start();
        // The cleanup box must equal the 4,000 junk files, while the optimize and security boxes
        // only need to reach the registry and cache counts, since the advisor's checks may add to
        // them.
        return ic->FindingCount() == kCacheFiles && dc->FindingCount() == kExpectedFiles &&
               rc->FindingCount() == kBrokenEntries &&
               scan.ScanStatus.FoundTotal_CleanUp == static_cast<int>(kExpectedFiles) &&
               scan.ScanStatus.FoundTotal_Optimize >= kBrokenEntries &&
               scan.ScanStatus.FoundTotal_Security >= kCacheFiles;
    };
    // One untimed pass checks that the engines and the overview find everything, and prints every
    // count if either falls short.
    if (!enginesAlone() || !overview()) {
        std::printf(
            "overview_scan benchmark: the engines found %zu, %zu and %zu; the pages %zu, %zu and %zu; "
            "the boxes %d, %d and %d\n",
            engineCounts[0], engineCounts[1], engineCounts[2], ic->FindingCount(), dc->FindingCount(),
            rc->FindingCount(), scan.ScanStatus.FoundTotal_Security, scan.ScanStatus.FoundTotal_CleanUp,
            scan.ScanStatus.FoundTotal_Optimize);
        return 1;
    }
    // Each run times the engines, then the overview, then the pages, so the three share the same
    // machine state over the five runs.
    std::vector<std::function<bool()>> runs = {enginesAlone, overview, pagesAlone};
    std::vector<std::vector<double>> times(runs.size());
    for (int run = 0; run < 5; ++run)
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const double start = NowSeconds();
            if (!runs[i]()) {
                std::printf("overview_scan benchmark: run %zu missed findings\n", i);
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::printf("%s:", i == 0 ? "engines alone" : i == 1 ? "overview scan" : "pages alone");
        for (double t : times[i])
            std::printf(" %.4f", t);
        std::printf("\n");
    }
    // Only the overview's median is compared, against the engines' median; the page times are
    // printed above.
    PrintBench(
        "overview_scan", MedianOf(times[1]), MedianOf(times[0]),
        "(overview scan vs the internet cleaner, drive cleaner and registry optimizer engines' searches "
        "alone; 3000 cache files; 20000 files, 4000 found; 2000 broken entries)");
    return 0;
}
