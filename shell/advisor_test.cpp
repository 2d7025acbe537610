// Tests of the maintenance advisor on a scratch machine: the profile, the checks of the system
// settings, the hidden store, prefs.js, the old update downloads, and every change undone through
// the backups.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "core/registry.h"
#include "core/strings.h"
#include "shell/advisor.h"
#include "shell/start_page_rules.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// HKLM, the product key and HKCU below one scratch key; the Windows folder and a Firefox profile in
// a temporary folder.
struct AdvisorFixture {
    // Holds the machine, product and user registry keys under one scratch root, and the Windows
    // folder, the Firefox profile and any backup folder inside one temporary folder.
    ScratchKey scratch;
    TempFolder folder;
    // Read through the lambdas of Places on every call, so a test can flip them after the advisor
    // was built, as the update-download test does with updateRunning.
    bool updateRunning = false;
    bool hiberfil = false;

    // Every root is the same scratch root, and the three areas differ only by their sub key. The
    // lambdas capture this, so the fixture must outlive the advisor; each test declares the
    // fixture first, so the advisor is destroyed before it.
    AdvisorPlaces Places() {
        AdvisorPlaces places;
        places.machineRoot = scratch.Root();
        places.machinePrefix = scratch.Sub(L"HKLM\\");
        places.productRoot = scratch.Root();
        places.productKey = scratch.Sub(L"Product");
        places.userRoot = scratch.Root();
        places.userPrefix = scratch.Sub(L"HKCU\\");
        places.redirectUser = false;
        places.windowsFolder = folder.File(L"Windows");
        places.windowsMajor = 10;
        places.firefoxProfileFolder = [this] { return folder.File(L"Firefox"); };
        places.hiberfilExists = [this] { return hiberfil; };
        // The hibernation file size is fixed, and processRunning ignores the process name, so
        // every process query answers with updateRunning.
        places.hiberfilSize = [] { return std::int64_t{4096}; };
        places.processRunning = [this](const std::wstring&) { return updateRunning; };
        return places;
    }
    // Maps a system key path to its place under the scratch key's "HKLM\\" or "HKCU\\" prefix.
    std::wstring Machine(const std::wstring& key) const { return scratch.Sub(L"HKLM\\" + key); }
    std::wstring User(const std::wstring& key) const { return scratch.Sub(L"HKCU\\" + key); }
    // Writes the service's Start value. Tidy writes 3 (manual) for each listed service; the tests
    // write 2 (automatic) for RemoteRegistry to make it reported.
    void Service(const std::wstring& name, int start) const {
        RegWriteInteger(scratch.Root(), Machine(L"SYSTEM\\CurrentControlSet\\Services\\" + name), L"Start",
                        start);
    }
    // Writes three of the profile values. As the case names of the checks test show, 1 asks for
    // the setting, 2 asks against it and 0 asks for nothing.
    void Profile(int ssd, int hibernation, int search) const {
        const std::wstring key = scratch.Sub(L"Product\\TuningProfile");
        RegWriteInteger(scratch.Root(), key, L"SSD", ssd);
        RegWriteInteger(scratch.Root(), key, L"Ruhezustand", hibernation);
        RegWriteInteger(scratch.Root(), key, L"Indexdienst", search);
    }
    // A machine where nothing needs fixing.
    void Tidy() const {
        // An AutoShareWks of 0 and both connection limits at 10 are values the checks accept, so a
        // tidy machine yields no security suggestion and no connection suggestion.
        RegWriteInteger(scratch.Root(),
                        Machine(L"System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                        L"AutoShareWks", 0);
        const std::wstring internet =
            User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
        RegWriteInteger(scratch.Root(), internet, L"MaxConnectionsPerServer", 10);
        RegWriteInteger(scratch.Root(), internet, L"MaxConnectionsPer1_0Server", 10);
        for (const wchar_t* s : {L"RemoteRegistry", L"WSearch", L"SysMain", L"CscService", L"WERSVc"})
            Service(s, 3);
        // Keys every Windows has, without the values the checks look at.
        RegCreateKey(scratch.Root(), Machine(L"SYSTEM\\CurrentControlSet\\Control\\FileSystem"));
        RegCreateKey(scratch.Root(), Machine(L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory "
                                             L"Management\\PrefetchParameters"));
    }
};

// Keeps the list's order, so tests comparing against an expected vector also check the order the
// checks report in. For example, ID "SM" with Name "WSearch" gives "SM_WSEARCH", as the hiding
// test shows.
std::vector<std::wstring> Keys(const VorschlagList& list) {
    std::vector<std::wstring> keys;
    for (const auto& item : list)
        keys.push_back(SuggestionKey(item->ID, item->Name));
    return keys;
}

// Exact, case-sensitive compare against the keys SuggestionKey builds.
bool Has(const VorschlagList& list, const std::wstring& key) {
    for (const std::wstring& k : Keys(list))
        if (k == key)
            return true;
    return false;
}

}  // namespace

// The scratch key starts empty, so the first read shows the defaults. After writing, the key holds
// six values even though only three fields were changed.
TEST_CASE("the profile: defaults for missing values, all six written") {
    AdvisorFixture fixture;
    MaintenanceAdvisor advisor(fixture.Places());
    TTuningProfile profile = advisor.ReadTuningProfile();
    CHECK(profile.SSD == 0);
    CHECK(profile.Search_Old_Backups == 1);
    CHECK(profile.AutoStartScan == 0);
    profile.SSD = 2;
    profile.Search_Old_Backups = 0;
    profile.AutoStartScan = 1;
    advisor.WriteTuningProfile(profile);
    const TTuningProfile read = advisor.ReadTuningProfile();
    CHECK(read.SSD == 2);
    CHECK(read.Search_Old_Backups == 0);
    CHECK(read.AutoStartScan == 1);
    CHECK(RegValueCount(fixture.scratch.Root(), fixture.scratch.Sub(L"Product\\TuningProfile")) == 6);
}

// For each case, the registry is tidied, the profile and the hibernation file are set, and then
// both searches run. The expected optimize keys are listed in the order the checks report them.
TEST_CASE("the checks report what the profile asks for and the system lacks") {
    struct Case {
        const char* name;
        int ssd, hibernation, search;
        bool hiberfil;
        std::vector<std::wstring> expected;  // optimize keys
    };
    const Case cases[] = {
        {"profile all 0: nothing of rows 1 to 10", 0, 0, 0, true, {}},
        {"SSD yes: short names, prefetch and the prefetch service",
         1,
         0,
         0,
         false,
         {L"NTFSDISABLE8DOT3NAMECREATION", L"ENABLEPREFETCHER", L"SM_SYSMAIN"}},
        {"SSD no: missing values are left alone, the service is reported", 2, 0, 0, false, {L"SM_SYSMAIN"}},
        {"no hibernation wanted but a hibernation file", 0, 2, 0, true, {L"RUHEZUSTAND_OFF"}},
        {"hibernation wanted but none", 0, 1, 0, false, {L"RUHEZUSTAND_ON"}},
        {"search not wanted", 0, 0, 2, false, {L"SM_WSEARCH"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // A fresh fixture per case, so values written by one case never reach the next.
        AdvisorFixture fixture;
        fixture.Tidy();
        fixture.Profile(c.ssd, c.hibernation, c.search);
        fixture.hiberfil = c.hiberfil;
        MaintenanceAdvisor advisor(fixture.Places());
        advisor.FindSecurityVorschlaege();
        advisor.FindOptimizeVorschlaege(true, false, false);
        // Tidy leaves nothing for the security checks, whatever the profile says.
        CHECK(advisor.VorschlaegeSecurity.empty());
        CHECK(Keys(advisor.VorschlaegeOptimize) == c.expected);
    }
}

// The deleted AutoShareWks and RemoteRegistry on automatic give the two security keys in this
// order. Connection limits of 4 and 7 are below the tidy 10, so they give the connection
// suggestion.
TEST_CASE("security checks, connection limits and the stop between checks") {
    AdvisorFixture fixture;
    fixture.Tidy();
    fixture.Service(L"RemoteRegistry", 2);
    RegDeleteValue(fixture.scratch.Root(),
                   fixture.Machine(L"System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                   L"AutoShareWks");
    const std::wstring internet =
        fixture.User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    RegWriteInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPerServer", 4);
    RegWriteInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPer1_0Server", 7);
    MaintenanceAdvisor advisor(fixture.Places());
    advisor.FindSecurityVorschlaege();
    CHECK(Keys(advisor.VorschlaegeSecurity) ==
          std::vector<std::wstring>{L"AUTOSHAREWKS", L"SM_REMOTEREGISTRY"});
    advisor.FindOptimizeVorschlaege(true, false, false);
    CHECK(Has(advisor.VorschlaegeOptimize, L"IE_MAXCONNECTIONSPERSERVER"));

    // Stop after the first check: what was found so far stays.
    int steps = 0;
    OperationHooks stopAfterOne;
    // The first call computes ++steps < 1 as 1 < 1, which is false, so the search stops after its
    // first check. The list holding only AUTOSHAREWKS also shows that each search rebuilds its
    // list instead of appending.
    stopAfterOne.continueAfterStep = [&] { return ++steps < 1; };
    advisor.FindSecurityVorschlaege(stopAfterOne);
    CHECK(Keys(advisor.VorschlaegeSecurity) == std::vector<std::wstring>{L"AUTOSHAREWKS"});

    // The test mode lists every check whatever the state.
    fixture.Tidy();
    advisor.showAllProblems = true;
    advisor.FindSecurityVorschlaege();
    CHECK(advisor.VorschlaegeSecurity.size() == 2);  // Messenger is a check of Windows XP only
}

// Vorschlag_Hide records the suggestion as a value named by its key under Options\hide_Vorschlag.
// Both searches then skip what that store names.
TEST_CASE("hidden suggestions and duplicates are dropped; the store counts and resets") {
    AdvisorFixture fixture;
    fixture.Tidy();
    fixture.Profile(0, 0, 2);
    fixture.Service(L"RemoteRegistry", 2);
    MaintenanceAdvisor advisor(fixture.Places());
    TVorschlag search;
    search.ID = L"SM";
    search.Name = L"WSearch";
    advisor.Vorschlag_Hide(search);
    CHECK(RegValueExists(fixture.scratch.Root(), fixture.scratch.Sub(L"Product\\Options\\hide_Vorschlag"),
                         L"SM_WSEARCH"));
    advisor.FindOptimizeVorschlaege(true, false, false);
    CHECK_FALSE(Has(advisor.VorschlaegeOptimize, L"SM_WSEARCH"));

    // A value named "SM" alone hides every service suggestion, whatever its data or type.
    RegWriteString(fixture.scratch.Root(), fixture.scratch.Sub(L"Product\\Options\\hide_Vorschlag"), L"SM",
                   L"x");
    advisor.FindSecurityVorschlaege();
    CHECK_FALSE(Has(advisor.VorschlaegeSecurity, L"SM_REMOTEREGISTRY"));
    CHECK(advisor.HiddenVorschlaegeCount() == 2);

    // A key already listed in optimize or security is dropped; one in clean-up is not searched.
    auto listed = std::make_unique<TVorschlag>();
    listed->ID = L"AutoShareWks";
    advisor.VorschlaegeSecurity.push_back(std::move(listed));
    auto twin = std::make_unique<TVorschlag>();
    twin->ID = L"autosharewks";
    CHECK_FALSE(advisor.Offer(advisor.VorschlaegeOptimize, std::move(twin)));
    auto cleanup = std::make_unique<TVorschlag>();
    cleanup->ID = L"OLD_BACKUPS";
    advisor.VorschlaegeCleanUp.push_back(std::move(cleanup));
    auto again = std::make_unique<TVorschlag>();
    again->ID = L"old_backups";
    CHECK(advisor.Offer(advisor.VorschlaegeOptimize, std::move(again)));

    // Afterwards the count is 0, so any previously hidden suggestion can be offered again.
    advisor.ResetHiddenVorschlaege();
    CHECK(advisor.HiddenVorschlaegeCount() == 0);
}

// The large case is 10 MiB of '/' followed by one matching line, so the rule must still find a
// line near the end of a big file. The UTF-16 case is a little-endian byte order mark followed by
// each ASCII byte paired with a zero byte.
TEST_CASE("prefs.js: the check and the fix share one rule, in the file's own encoding") {
    struct Case {
        const char* name;
        std::string bytes;
        bool reported;
    };
    const std::string key = "network.http.max-persistent-connections-per-server";
    std::string big(10 * 1024 * 1024, '/');
    big += "\r\nuser_pref(\"" + key + "\", 2);\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : "user_pref(\"" + key + "\", 4);\r\n") {
        utf16 += c;
        utf16 += '\0';
    }
    const Case cases[] = {
        {"no line at all", "user_pref(\"other\", 1);\r\n", true},
        {"a value that is no number is fixed, not reported forever",
         "user_pref(\"" + key + "\", \"many\");\r\n", true},
        {"a low value", "user_pref(\"" + key + "\", 6);\r\n", true},
        {"already fine", "user_pref(\"" + key + "\", 16);\r\n", false},
        {"10 MB of other lines", big, true},
        {"UTF-16", utf16, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        AdvisorFixture fixture;
        const std::wstring prefs = fixture.folder.File(L"Firefox\\prefs.js");
        // Every case runs the check, then the fix, which must succeed even where nothing was
        // reported, then the check again.
        REQUIRE(WriteTestFile(prefs, c.bytes));
        CHECK(FirefoxPrefsNeedFix(prefs) == c.reported);
        REQUIRE(FixFirefoxPrefs(prefs));
        CHECK_FALSE(FirefoxPrefsNeedFix(prefs));  // after the fix the check finds nothing
        const std::string after = ReadTestFile(prefs);
        // rfind(prefix, 0) == 0 is the starts-with test, so a file that began with the UTF-16 mark
        // must still begin with it after the fix.
        if (c.bytes.rfind("\xFF\xFE", 0) == 0)
            CHECK(after.rfind("\xFF\xFE", 0) == 0);
        // A file that needed no fix must come back byte for byte unchanged.
        if (!c.reported)
            CHECK(after == c.bytes);
    }
    // No profile: no suggestion and nothing to fix.
    AdvisorFixture fixture;
    MaintenanceAdvisor advisor(fixture.Places());
    advisor.FindOptimizeVorschlaege(true, false, false);
    CHECK_FALSE(Has(advisor.VorschlaegeOptimize, UpperAscii(kFirefoxConnectionsKey)));
}

// The count walks subfolders: a\one.cab (100 bytes) plus two.psf (50 bytes) gives 2 files and 150
// bytes.
TEST_CASE("old update downloads: counted and deleted, never while an update runs") {
    AdvisorFixture fixture;
    const std::wstring download = fixture.folder.File(L"Windows\\SoftwareDistribution\\Download");
    REQUIRE(WriteTestFile(download + L"\\a\\one.cab", std::string(100, 'x')));
    REQUIRE(WriteTestFile(download + L"\\two.psf", std::string(50, 'x')));
    MaintenanceAdvisor advisor(fixture.Places());
    std::int64_t bytes = 0;
    CHECK(advisor.CountOldUpdateFiles(bytes) == 2);
    CHECK(bytes == 150);

    // An update that started after the listing keeps its files.
    fixture.updateRunning = true;
    CHECK(advisor.DeleteOldUpdateFiles(bytes) == 0);
    CHECK(ReadTestFile(download + L"\\two.psf").size() == 50);
    CHECK(advisor.CountOldUpdateFiles(bytes) == 0);

    fixture.updateRunning = false;
    CHECK(advisor.DeleteOldUpdateFiles(bytes) == 2);
    CHECK(bytes == 150);
    CHECK(advisor.CountOldUpdateFiles(bytes) == 0);
}

// The date is stored as a day number in WartungsScan_LastOptimized. When no date is stored, the
// text is empty and the day count is 0.
TEST_CASE("the last optimization: stored, read back, days since") {
    AdvisorFixture fixture;
    MaintenanceAdvisor advisor(fixture.Places());
    CHECK(advisor.GetLastOptimizedDate().empty());
    CHECK(advisor.DaysSinceLastOptimized() == 0);
    advisor.StoreLastOptimized();
    CHECK_FALSE(advisor.GetLastOptimizedDate().empty());
    // The date-and-time text starts with the date text.
    CHECK(advisor.GetLastOptimizedDateTime().find(advisor.GetLastOptimizedDate()) == 0);
    CHECK(advisor.DaysSinceLastOptimized() == 0);
    // Adding 3 to the stored day number moves the date three days ahead, so the days since become
    // -3. A stored -5 is no valid day, so the date text is empty.
    RegWriteInteger(fixture.scratch.Root(), fixture.scratch.Sub(L"Product"), L"WartungsScan_LastOptimized",
                    RegReadInteger(fixture.scratch.Root(), fixture.scratch.Sub(L"Product"),
                                   L"WartungsScan_LastOptimized") +
                        3);
    CHECK(advisor.DaysSinceLastOptimized() == -3);  // a date in the future
    RegWriteInteger(fixture.scratch.Root(), fixture.scratch.Sub(L"Product"), L"WartungsScan_LastOptimized",
                    -5);
    CHECK(advisor.GetLastOptimizedDate().empty());  // no valid date

    SYSTEMTIME day{};
    day.wYear = 2016;
    day.wMonth = 3;
    day.wDay = 1;
    SYSTEMTIME back;
    REQUIRE(DateOfDayNumber(DayNumberOf(day), back));
    CHECK(back.wYear == 2016);
    CHECK(back.wMonth == 3);
    CHECK(back.wDay == 1);
    CHECK(DayNumberOf(day) == 736024);  // days since 1 January of year 1, plus one
}

// Profile(1, 0, 2) asks for SSD settings and against search. That gives the short-name, prefetch,
// SysMain and WSearch keys, plus the connection key for the limit of 2, which makes at least five
// optimize suggestions.
TEST_CASE("every change of the fixes is recorded first and undone through the backups") {
    AdvisorFixture fixture;
    fixture.Tidy();
    fixture.Profile(1, 0, 2);
    fixture.Service(L"RemoteRegistry", 2);
    RegDeleteValue(fixture.scratch.Root(),
                   fixture.Machine(L"System\\CurrentControlSet\\Services\\lanmanserver\\parameters"),
                   L"AutoShareWks");
    const std::wstring internet =
        fixture.User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    RegWriteInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPerServer", 2);
    RegWriteInteger(fixture.scratch.Root(), internet, L"MaxConnectionsPer1_0Server", 10);
    MaintenanceAdvisor advisor(fixture.Places());
    advisor.FindSecurityVorschlaege();
    advisor.FindOptimizeVorschlaege(true, false, false);
    REQUIRE(advisor.VorschlaegeSecurity.size() == 2);
    REQUIRE(advisor.VorschlaegeOptimize.size() >= 5);

    // Each ApplyTweak runs before the && with all, so every tweak is applied even after one fails.
    // The result is true only if all of them succeeded. The harness compares the registry before
    // the change, after it and after the restore.
    const RestoreRun run = RunRestoreRoundTrip(
        fixture.scratch.Root(), fixture.scratch.Path(), fixture.folder.File(L"Backups"), L"AUTO",
        [&](const std::wstring& regFile) {
            bool all = true;
            for (VorschlagList* list : {&advisor.VorschlaegeSecurity, &advisor.VorschlaegeOptimize})
                for (const auto& item : *list)
                    all = advisor.ApplyTweak(*item, regFile) && all;
            return all;
        });
    CHECK(run.changed);
    CHECK_FALSE(run.differenceAfterChange.empty());
    CHECK(run.restored);
    CHECK(run.differenceAfterRestore == L"");
    // Only the low connection value was raised.
    CHECK(run.differenceAfterChange.find(L"MAXCONNECTIONSPER1_0SERVER") == std::wstring::npos);

    // After the fixes the checks find nothing of what they fixed.
    for (VorschlagList* list : {&advisor.VorschlaegeSecurity, &advisor.VorschlaegeOptimize})
        for (const auto& item : *list)
            REQUIRE(advisor.ApplyTweak(*item, fixture.folder.File(L"second.reg")));
    advisor.FindSecurityVorschlaege();
    advisor.FindOptimizeVorschlaege(true, false, false);
    CHECK(advisor.VorschlaegeSecurity.empty());
    CHECK(advisor.VorschlaegeOptimize.empty());
}

// Each item carries 10 bytes. Two of the five are counted, and their 20 bytes are added to the 5
// already in bytes, giving 25, so the function adds to the total instead of resetting it.
TEST_CASE("counting tweak suggestions leaves out the cleaners' findings") {
    VorschlagList list;
    for (const wchar_t* id : {L"DC_3", L"rc_1", L"IC_IE", L"OLD_BACKUPS", L"SM"}) {
        auto item = std::make_unique<TVorschlag>();
        item->ID = id;
        item->Bytes = 10;
        list.push_back(std::move(item));
    }
    std::int64_t bytes = 5;
    CHECK(CountTweakVorschlaege(&list, bytes) == 2);
    CHECK(bytes == 25);
    // A null list counts as 0.
    CHECK(CountTweakVorschlaegeOnly(nullptr) == 0);
    // The rating becomes a row of images followed by the rating text. The decimal separator comes
    // from the argument: 1.25 with ',' gives " 1,25 (7 ".
    CHECK(ServiceRatingText(1.25f, 7, L',')
              .find(L"<IMG src=\"idx:2\" align=\"top\"><IMG src=\"idx:0\" align=\"top\">") == 0);
    CHECK(ServiceRatingText(1.25f, 7, L',').find(L" 1,25 (7 ") != std::wstring::npos);
    CHECK(ServiceRatingText(2.5f, 3, L'.')
              .find(L"idx:2\" align=\"top\"><IMG src=\"idx:2\" align=\"top\"><IMG src=\"idx:1\"") !=
          std::wstring::npos);
}
