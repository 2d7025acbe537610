// maintenance/ic_browsers_test.cpp — the searches of Firefox, Chrome, Opera and Safari on a test
// profile: what becomes a finding, kept cookies, running browsers, other users, hostile databases.
#include "maintenance/internet_cleaner.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "maintenance/ic_test_profile.h"

namespace {

// True when any reported issue matches both this browser and this kind.
bool HasIssue(const TInternetCleaner& engine, TBrowserType browser, IcBrowserIssue::Kind kind) {
    for (const auto& issue : engine.Issues()) {
        if (issue.browser == browser && issue.kind == kind)
            return true;
    }
    return false;
}

// The first finding whose Details equal the text, or null. The pointer refers into the node, so it
// is valid only while the findings keep that node.
const TTreeData_IC* FindByDetails(const IcFindings& findings, const std::wstring& details) {
    const IcNode* node = FindFinding(findings, [&](const TTreeData_IC& d) { return d.Details == details; });
    return node ? &node->Data : nullptr;
}

}  // namespace

TEST_CASE("Firefox and Chrome cookie rows become findings, kept sites do not") {
    TestProfile profile;
    profile.CopyDatabase(L"firefox_cookies.sqlite", profile.FirefoxProfile() + L"\\cookies.sqlite");
    profile.CopyDatabase(L"chrome_Cookies", profile.ChromeProfile() + L"\\Cookies");
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // keep.example is a kept site: its rows are read but must not become findings.
    engine->LIST_COOKIES_TRUST.Add(L"keep.example");

    CHECK(engine->Search_Cookies(bt_FireFox) == 4);
    CHECK(engine->Search_Cookies(bt_Chrome) == 4);
    CHECK(engine->Issues().empty());
    // Every row read is counted, kept ones too: 10 rows gave 8 findings, so two rows belong to
    // keep.example.
    CHECK(engine->Stat_ScannedDBEntries == 10);
    CHECK(FindByDetails(findings, L"keep.example") == nullptr);

    const TTreeData_IC* plain = FindByDetails(findings, L"example.com");  // leading "." gone
    REQUIRE(plain);
    CHECK(plain->BrowserTyp == bt_FireFox);
    CHECK(plain->Typ == kIcCookies);
    // For Firefox, the display text is the row id, which is also the deletion key.
    CHECK(plain->Display == L"1");
    CHECK(plain->DBKey == 1);
    REQUIRE(plain->DBFile);
    CHECK(*plain->DBFile == profile.FirefoxProfile() + L"\\cookies.sqlite");
    // The size is host length plus name and value lengths plus 21: "example.com" is 11, name and
    // value are 3 each, so 11 + 3 + 3 + 21.
    CHECK(plain->Size == 11 + 3 + 3 + 21);
    // A cookie row has no file path; it is deleted by its database file and DBKey.
    CHECK(plain->FullPath.empty());

    const TTreeData_IC* big = FindByDetails(findings, L"big.example");  // a 1 MB value is measured
    REQUIRE(big);
    // The value's length is taken in the query, so a 1 MiB value adds 1048576 without being
    // copied.
    CHECK(big->Size == 11 + 4 + 1048576 + 21);
    // The host is read from UTF-8; two rows share this non-ASCII host and must stay two findings.
    CHECK(CountFindings(findings,
                        [](const TTreeData_IC& d) { return d.Details == L"b\u00fccher.example"; }) == 2);

    // Chrome shows the creation time and deletes by the row.
    const TTreeData_IC* twin = FindByDetails(findings, L"twin-b.example");
    REQUIRE(twin);
    CHECK(twin->BrowserTyp == bt_Chrome);
    // For Chrome, the display text is creation_utc, while DBKey is the rowid.
    CHECK(twin->Display == L"13300000000000003");
    CHECK(twin->DBKey == 4);
    CHECK(gICFoundBytes == 0);  // cookie rows add nothing to the found bytes
}

TEST_CASE("hostile cookie databases are reported, left as they were, and the search goes on") {
    struct Case {
        const wchar_t* made;
        bool reported;
    };
    // Broken files give a database error. A file without the expected table is opened, found to
    // lack it, and dropped without any issue.
    const Case cases[] = {
        {L"not_a_database.sqlite", true},
        {L"truncated.sqlite", true},
        {L"missing_column.sqlite", true},
        {L"other_table.sqlite", false},  // another table name: nothing to read, no error
    };
    for (const Case& c : cases) {
        CAPTURE(c.reported);
        TestProfile profile;
        const std::wstring file = profile.FirefoxProfile() + L"\\cookies.sqlite";
        profile.CopyDatabase(c.made, file);
        profile.CopyDatabase(L"chrome_Cookies", profile.ChromeProfile() + L"\\Cookies");
        // The bytes are kept to show that a failed read leaves the database unchanged.
        const std::string before = ReadTestFile(file);
        IcFindings findings;
        auto engine = profile.Engine(findings);
        CHECK(engine->Search_Cookies(bt_FireFox) == 0);
        CHECK(HasIssue(*engine, bt_FireFox, IcBrowserIssue::kDatabaseError) == c.reported);
        // Five rather than the four above, because no site is kept here, so Chrome's keep.example
        // row is listed too.
        CHECK(engine->Search_Cookies(bt_Chrome) == 5);  // the other browser is searched all the same
        CHECK(findings.TotalCount() == 5);
        CHECK(ReadTestFile(file) == before);
    }
}

TEST_CASE("a running browser is skipped with its message, the others are searched") {
    TestProfile profile;
    profile.CopyDatabase(L"firefox_cookies.sqlite", profile.FirefoxProfile() + L"\\cookies.sqlite");
    profile.CopyDatabase(L"firefox_places.sqlite", profile.FirefoxProfile() + L"\\places.sqlite");
    REQUIRE(WriteTestFile(profile.FirefoxProfile() + L"\\Cache\\entries\\A1", "cache"));
    REQUIRE(WriteTestFile(profile.FirefoxProfile() + L"\\sessionstore.js", "{}"));
    profile.CopyDatabase(L"chrome_Cookies", profile.ChromeProfile() + L"\\Cookies");
    // The simulated process list now holds firefox.exe.
    profile.running.insert(L"firefox.exe");
    IcFindings findings;
    auto engine = profile.Engine(findings);

    CHECK(engine->Search_Cache(bt_FireFox) == 0);
    CHECK(engine->Search_Cookies(bt_FireFox) == 0);
    CHECK(engine->Search_History(bt_FireFox) == 0);
    // The session store is still listed while Firefox runs; only the three database and cache
    // searches give nothing.
    CHECK(engine->SEARCH_FireFox_Other() == 1);  // the session store is listed; deletion skips it
    CHECK(HasIssue(*engine, bt_FireFox, IcBrowserIssue::kRunning));
    // Four Firefox searches, yet one running message.
    CHECK(engine->Issues().size() == 1);  // one message per browser
    CHECK(engine->Search_Cookies(bt_Chrome) == 5);
    CHECK_FALSE(HasIssue(*engine, bt_Chrome, IcBrowserIssue::kRunning));

    // Without Firefox data the running process does not count.
    TestProfile empty;
    // A running firefox.exe with no Firefox profile on disk is not treated as running.
    empty.running.insert(L"firefox.exe");
    IcFindings none;
    CHECK_FALSE(empty.Engine(none)->is_Browser_running(bt_FireFox));
}

TEST_CASE("Firefox files, visit history and the cache folder named in prefs.js") {
    TestProfile profile;
    const std::wstring p = profile.FirefoxProfile();
    profile.CopyDatabase(L"firefox_places.sqlite", p + L"\\places.sqlite");
    REQUIRE(WriteTestFile(p + L"\\Cache\\entries\\A1", "12345"));
    REQUIRE(WriteTestFile(p + L"\\jumpListCache\\x.ico", "ico"));
    REQUIRE(WriteTestFile(p + L"\\history.dat", "h"));
    REQUIRE(WriteTestFile(p + L"\\downloads.sqlite", "d"));
    REQUIRE(WriteTestFile(p + L"\\formhistory.sqlite", "f"));
    // A cache folder outside the profile, reached only through prefs.js.
    const std::wstring elsewhere = profile.Local() + L"FFCache";
    REQUIRE(WriteTestFile(elsewhere + L"\\Cache\\B2", "67"));
    std::string escaped;
    // Backslashes are doubled as prefs.js writes them inside a quoted string, so the search must
    // unescape them to find FFCache.
    for (wchar_t c : elsewhere)
        escaped += c == L'\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
    REQUIRE(WriteTestFile(p + L"\\prefs.js", "user_pref(\"browser.cache.disk.parent_directory\", \"" +
                                                 escaped + "\");\r\nuser_pref(\"other\", 1);\r\n"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // The visits finding's Details are built with this text, as the lookup below shows.
    engine->Text_History = L"Verlauf";

    // Three files: Cache\entries\A1 (5 bytes), jumpListCache\x.ico (3) and FFCache\Cache\B2 (2),
    // which gives the 10 bytes checked next.
    CHECK(engine->Search_Cache(bt_FireFox) == 3);
    CHECK(gICFoundBytes == 5 + 3 + 2);
    // Two findings, one of them the places.sqlite visits entry looked up below.
    CHECK(engine->Search_History(bt_FireFox) == 2);
    const TTreeData_IC* visits = FindByDetails(findings, L"3 Verlauf (places.sqlite)");
    REQUIRE(visits);
    REQUIRE(visits->DBFile);
    CHECK(*visits->DBFile == p + L"\\places.sqlite");
    CHECK(visits->Typ == kIcHistory);
    CHECK(engine->Search_FireFox_DownloadHistory() == 1);
    CHECK(engine->Search_FireFox_FormHistory() == 1);

    TestProfile noVisits;
    noVisits.CopyDatabase(L"firefox_places_novisits.sqlite", noVisits.FirefoxProfile() + L"\\places.sqlite");
    IcFindings empty;
    // A places.sqlite with no visits yields no history finding.
    CHECK(noVisits.Engine(empty)->Search_History(bt_FireFox) == 0);
}

TEST_CASE("other users' profiles are searched when asked, the logged-on user's paths come back") {
    TestProfile profile;
    REQUIRE(WriteTestFile(profile.FirefoxProfile(L"bob") + L"\\history.dat", "h"));
    REQUIRE(WriteTestFile(profile.ChromeProfile(L"bob") + L"\\Current Session", "s"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    CHECK(engine->UserFolders() == std::vector<std::wstring>{L"bob"});  // "Default User" left out
    // With the other-user flags off, only the logged-on user is searched, and that user has none
    // of these files.
    CHECK(engine->Search_History(bt_FireFox) == 0);
    CHECK(engine->SEARCH_Chrome_SessionFiles() == 0);
    engine->FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX = true;
    engine->FLAG_SEARCHOTHERUSERFOLDERS_CHROME = true;
    CHECK(engine->Search_History(bt_FireFox) == 1);
    CHECK(engine->SEARCH_Chrome_SessionFiles() == 1);
    // After going through bob's folders, the engine is back on alice's paths, and alice has no
    // Firefox profile.
    CHECK(engine->FireFoxProfileDirs().empty());  // alice has no Firefox profile
    CHECK(findings.GetFirst()->Data.FullPath == profile.FirefoxProfile(L"bob") + L"\\history.dat");
}

TEST_CASE("Chrome files: cache, local storage, history, jump lists, Flash cookies; 64-bit sizes") {
    TestProfile profile;
    const std::wstring d = profile.ChromeProfile();
    REQUIRE(WriteTestFile(d + L"\\Cache\\data_1", "abc"));
    REQUIRE(WriteTestFile(d + L"\\Local Storage\\http_example.com_0.localstorage", "ls"));
    // Its name does not start with "http", so the local-storage mask passes it over.
    REQUIRE(WriteTestFile(d + L"\\Local Storage\\other.localstorage", "not listed"));
    REQUIRE(WriteTestFile(d + L"\\History", "h"));
    REQUIRE(WriteTestFile(d + L"\\History Index 2024-01", "i"));
    REQUIRE(WriteTestFile(d + L"\\JumpListIcons\\a.tmp", "j"));
    REQUIRE(WriteTestFile(d + L"\\Pepper Data\\Shockwave Flash\\x\\y.sol", "sol"));
    // A cache file past 4 GiB keeps its whole size.
    {
        UniqueFileHandle big(CreateFileW((d + L"\\Cache\\huge").c_str(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        REQUIRE(big);
        LARGE_INTEGER at{};
        at.QuadPart = 5LL << 30;
        REQUIRE(SetFilePointerEx(big.Get(), at, nullptr, FILE_BEGIN));
        REQUIRE(SetEndOfFile(big.Get()));
    }
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // Three cache findings: data_1, huge and the http local-storage file, so the bytes are 3 + 5
    // GiB + 2.
    CHECK(engine->Search_Cache(bt_Chrome) == 3);
    CHECK(gICFoundBytes == 3 + (5LL << 30) + 2);
    // History, "History Index 2024-01" and JumpListIcons\a.tmp.
    CHECK(engine->Search_History(bt_Chrome) == 3);
    CHECK(engine->SEARCH_CHROME_FLASHCOOKIES() == 1);
    CHECK(engine->Stat_ScannedFolders == 4);  // cache, storage twice, Flash; history walks not counted
}

TEST_CASE("Opera and Safari traces are files") {
    TestProfile profile;
    const std::wstring opera = profile.Local() + L"Opera\\Opera";
    const std::wstring roaming = profile.Roaming() + L"Opera\\Opera";
    REQUIRE(WriteTestFile(opera + L"\\Cache4\\o1", "c"));
    REQUIRE(WriteTestFile(opera + L"\\cookies4.dat", "c"));
    REQUIRE(WriteTestFile(roaming + L"\\cookies", "c"));
    REQUIRE(WriteTestFile(opera + L"\\global_history.dat", "h"));
    REQUIRE(WriteTestFile(roaming + L"\\sessions\\autosave.win", "s"));
    REQUIRE(WriteTestFile(opera + L"\\download.dat", "d"));
    // Icons: "abcdef01" is named by the index, "stale001" is not.
    REQUIRE(WriteTestFile(opera + L"\\Icons\\Persistent.txt", "abcdef01.ico\r\n"));
    REQUIRE(WriteTestFile(opera + L"\\Icons\\abcdef01.idx", "i"));
    REQUIRE(WriteTestFile(opera + L"\\Icons\\abcdef01.ico", "i"));
    REQUIRE(WriteTestFile(opera + L"\\Icons\\stale001.idx", "i"));
    REQUIRE(WriteTestFile(opera + L"\\Icons\\stale001_16.ico", "i"));
    REQUIRE(WriteTestFile(opera + L"\\Icons\\ab.idx", "i"));  // too short a name
    const std::wstring safariRoaming = profile.Roaming() + L"Apple Computer\\Safari";
    REQUIRE(WriteTestFile(safariRoaming + L"\\History.plist", "h"));
    REQUIRE(WriteTestFile(safariRoaming + L"\\Cookies\\Cookies.binarycookies", "c"));
    REQUIRE(WriteTestFile(safariRoaming + L"\\Form Values.plist", "f"));
    REQUIRE(WriteTestFile(profile.Local() + L"Apple Computer\\Safari\\cache.db", "c"));

    IcFindings findings;
    auto engine = profile.Engine(findings);
    engine->LIST_COOKIES_TRUST.Add(L"Cookies.binarycookies");  // never applies to Safari or Opera
    CHECK(engine->Search_Cache(bt_opera) == 1);
    CHECK(engine->Search_Cookies(bt_opera) == 2);
    CHECK(engine->Search_History(bt_opera) == 2);
    CHECK(engine->SEARCH_OPERA_ICONS() == 2);
    CHECK(engine->SEARCH_Opera_DownloadHistory() == 1);
    CHECK(engine->Search_Cache(bt_Safari) == 1);
    CHECK(engine->Search_Cookies(bt_Safari) == 1);
    CHECK(engine->Search_History(bt_Safari) == 1);
    CHECK(engine->SEARCH_FORMDATA_SAFARI());
    // The per-browser sums: Opera 1 + 2 + 2 + 2 + 1 = 8, and Safari 1 + 1 + 1 plus the form values
    // = 4.
    CHECK(engine->Count_Objects_BrowserType(bt_opera) == 8);
    CHECK(engine->Count_Objects_BrowserType(bt_Safari) == 4);
    // No finding is stored under bt_Any, yet as a filter by type it takes every browser: Opera's 2
    // cookies plus Safari's 1 give 3.
    CHECK(engine->Count_Objects_BrowserType(bt_Any) == 0);
    CHECK(engine->Count_Objects_Typ(bt_Any, kIcCookies) == 3);

    profile.running.insert(L"opera.exe");
    IcFindings more;
    // A second engine, made while opera.exe runs, gives no Opera history and exactly one issue.
    auto running = profile.Engine(more);
    CHECK(running->Search_History(bt_opera) == 0);
    CHECK(running->Issues().size() == 1);
}
