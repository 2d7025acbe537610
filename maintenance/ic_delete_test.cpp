// maintenance/ic_delete_test.cpp — removing findings: database rows in one transaction per
// database, rollback on failure, the generic file pass, running browsers, kept cookies.
#include "maintenance/internet_cleaner.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/ic_test_profile.h"
#include "maintenance/operation_test_hooks.h"

namespace {

// Doctest cases drive TInternetCleaner against a TestProfile holding copied databases and written
// files. Each case searches first, adjusts check states, calls a deletion, and then checks the
// return count, the rows left via QueryRows, the Deleted marks, the Stat_ counters, the progress
// seen by CountingHooks and the Issues list. CheckOnly writes one check state to every finding
// whose Details equals the given text. Deleted counts the findings marked Deleted. CountingHooks
// built with n stops the operation after n steps.
void CheckOnly(IcFindings& findings, const std::wstring& details, bool checked) {
    findings.ForEach([&](IcNode& node) {
        if (node.Data.Details == details)
            findings.WriteCheckState(&node, checked ? CheckState::Checked : CheckState::Unchecked);
    });
}

int Deleted(const IcFindings& findings) {
    return CountFindings(findings, [](const TTreeData_IC& d) { return d.Deleted; });
}

}  // namespace

TEST_CASE("checked cookie rows go, unchecked and kept ones stay") {
    TestProfile profile;
    const std::wstring ff = profile.FirefoxProfile() + L"\\cookies.sqlite";
    const std::wstring ch = profile.ChromeProfile() + L"\\Cookies";
    profile.CopyDatabase(L"firefox_cookies.sqlite", ff);
    profile.CopyDatabase(L"chrome_Cookies", ch);
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // The trust entry is added before the search, so the kept site's row is never found: each
    // database yields 4 of its 5 rows.
    engine->LIST_COOKIES_TRUST.Add(L"keep.example");
    REQUIRE(engine->Search_Cookies(bt_FireFox) == 4);
    REQUIRE(engine->Search_Cookies(bt_Chrome) == 4);
    CheckOnly(findings, L"shop.example.com", false);
    CheckOnly(findings, L"twin-b.example", false);  // shares twin-a's creation time
    CountingHooks firefox, chrome;
    // Four findings minus one unchecked leaves 3 per browser.
    CHECK(engine->Delete_FireFox_Cookies(false, firefox) == 3);
    CHECK(engine->Delete_Chrome_Cookies(false, chrome) == 3);
    for (const CountingHooks* hooks : {&firefox, &chrome}) {
        // One ask per row deleted, and the last report is 3 of 3.
        CHECK(hooks->Asked() == 3);
        CHECK(hooks->ProgressRises());
        CHECK(hooks->progress.back() == std::pair<std::int64_t, std::int64_t>{3, 3});
    }
    CHECK(engine->Issues().empty());
    // Only the unchecked row and the kept row remain in each database.
    CHECK(QueryRows(ff, "SELECT host FROM moz_cookies ORDER BY id") == L"shop.example.com\n.keep.example\n");
    CHECK(QueryRows(ch, "SELECT host_key FROM cookies ORDER BY rowid") == L".keep.example\ntwin-b.example\n");
    CHECK(Deleted(findings) == 6);
    CHECK(engine->Stat_DeletedDBEntries == 6);
    CHECK(engine->Stat_DeletedTreeObjects_forWartungsScan == 6);
    // Dropping the six marked findings leaves the two unchecked ones.
    engine->RemoveDeletedObjects();
    CHECK(findings.TotalCount() == 2);
}

TEST_CASE("a database that cannot be changed is rolled back whole and its findings stay checked") {
    TestProfile profile;
    const std::wstring ff = profile.FirefoxProfile() + L"\\cookies.sqlite";
    const std::wstring ch = profile.ChromeProfile() + L"\\Cookies";
    profile.CopyDatabase(L"firefox_cookies.sqlite", ff);
    profile.CopyDatabase(L"chrome_Cookies", ch);
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // With no trust entry, all 5 rows of each database are found.
    REQUIRE(engine->Search_Cookies(bt_FireFox) == 5);
    REQUIRE(engine->Search_Cookies(bt_Chrome) == 5);

    SUBCASE("another program holds the write lock") {
        SqliteLibrary library;
        auto api = library.Load(TestDistFolder() + L"\\sqlite3.dll");
        REQUIRE(api.has_value());
        // holder is a second connection whose open transaction keeps the engine's deletion from
        // committing on Chrome's database.
        auto holder = SqliteDb::Open(**api, ch);
        REQUIRE(holder.has_value());
        auto lock = SqliteTransaction::Begin(*holder);
        REQUIRE(lock.has_value());
        CHECK(engine->Delete_Chrome_Cookies(false) == 0);
    }
    SUBCASE("the fourth row refuses to go, after three went") {
        SqliteLibrary library;
        auto api = library.Load(TestDistFolder() + L"\\sqlite3.dll");
        REQUIRE(api.has_value());
        {
            auto db = SqliteDb::Open(**api, ch);
            REQUIRE(db.has_value());
            REQUIRE(
                db->Exec(
                      "CREATE TRIGGER refuse BEFORE DELETE ON cookies WHEN old.host_key = 'twin-b.example' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .has_value());
        }
        // The trigger aborts the delete of twin-b's row after three rows went inside the
        // transaction, so nothing is committed.
        CHECK(engine->Delete_Chrome_Cookies(false) == 0);
    }
    // Both subcases end here: one database error for Chrome.
    CHECK(engine->Issues().size() == 1);
    CHECK(engine->Issues()[0].browser == bt_Chrome);
    CHECK(engine->Issues()[0].kind == IcBrowserIssue::kDatabaseError);
    // All five rows remain and no Chrome finding is marked, so the database was left whole.
    CHECK(QueryRows(ch, "SELECT count(*) FROM cookies") == L"5\n");
    CHECK(CountFindings(findings,
                        [](const TTreeData_IC& d) { return d.BrowserTyp == bt_Chrome && d.Deleted; }) == 0);
    // The other browser's database is changed all the same.
    CHECK(engine->Delete_FireFox_Cookies(false) == 5);
    CHECK(QueryRows(ff, "SELECT count(*) FROM moz_cookies") == L"0\n");
}

TEST_CASE("cookie rows of two profiles interleaved: one transaction per database") {
    TestProfile profile;
    const std::wstring alice = profile.FirefoxProfile() + L"\\cookies.sqlite";
    // A second profile gets a copy of the same database, so the search finds 5 rows in each, 10 in
    // all.
    const std::wstring second = profile.Roaming() + L"Mozilla\\Firefox\\Profiles\\zz.work\\cookies.sqlite";
    profile.CopyDatabase(L"firefox_cookies.sqlite", alice);
    profile.CopyDatabase(L"firefox_cookies.sqlite", second);
    IcFindings findings;
    auto engine = profile.Engine(findings);
    REQUIRE(engine->Search_Cookies(bt_FireFox) == 10);
    // Interleave the two databases' rows.
    std::vector<TTreeData_IC> records;
    findings.ForEach([&](const IcNode& node) { records.push_back(node.Data); });
    findings.Clear();
    // records[i] and records[i + 5] pair the i-th row of each database, giving the order A, B, A,
    // B and so on. The grouping must still give each database a single transaction.
    for (size_t i = 0; i < 5; ++i) {
        for (const TTreeData_IC& record : {records[i], records[i + 5]}) {
            // Clear dropped the nodes, so each is re-added as a checked check box.
            IcNode* node = findings.AddChild(nullptr, record);
            findings.SetCheckType(node, CheckType::CheckBox);
            findings.WriteCheckState(node, CheckState::Checked);
        }
    }
    CHECK(engine->Delete_FireFox_Cookies(false) == 10);
    CHECK(QueryRows(alice, "SELECT count(*) FROM moz_cookies") == L"0\n");
    CHECK(QueryRows(second, "SELECT count(*) FROM moz_cookies") == L"0\n");
}

TEST_CASE("while the browser runs its databases and files are not touched") {
    TestProfile profile;
    const std::wstring ff = profile.FirefoxProfile() + L"\\cookies.sqlite";
    profile.CopyDatabase(L"firefox_cookies.sqlite", ff);
    profile.CopyDatabase(L"firefox_places.sqlite", profile.FirefoxProfile() + L"\\places.sqlite");
    REQUIRE(WriteTestFile(profile.FirefoxProfile() + L"\\sessionstore.js", "{}"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    REQUIRE(engine->Search_Cookies(bt_FireFox) == 5);
    REQUIRE(engine->Search_History(bt_FireFox) == 1);
    REQUIRE(engine->SEARCH_FireFox_Other() == 1);
    // The browser is marked running only after the search, so its findings exist but must not be
    // touched.
    profile.running.insert(L"firefox.exe");
    CHECK(engine->Delete_FireFox_Cookies(false) == 0);
    CHECK(engine->Delete_FireFox_HistoryVisits() == 0);
    CHECK(engine->Delete(false) == 0);
    CHECK(Deleted(findings) == 0);
    // Three refused calls yield one issue for the running browser.
    CHECK(engine->Issues().size() == 1);
    CHECK(IcFileExistsForTest(profile.FirefoxProfile() + L"\\sessionstore.js"));

    profile.running.clear();
    // Once the browser stops, the visits go in one statement, while moz_places keeps its 2 rows.
    CHECK(engine->Delete_FireFox_HistoryVisits() == 1);
    CHECK(QueryRows(profile.FirefoxProfile() + L"\\places.sqlite",
                    "SELECT count(*) FROM moz_historyvisits") == L"0\n");
    CHECK(QueryRows(profile.FirefoxProfile() + L"\\places.sqlite", "SELECT count(*) FROM moz_places") ==
          L"2\n");
}

TEST_CASE("the generic pass: files, vanished files, files in use, typed addresses") {
    TestProfile profile;
    ScratchKey key;
    // The typed addresses are read from a scratch key, so the user's own key is untouched.
    profile.typedUrlsKey = key.Sub(L"TypedURLs");
    REQUIRE(RegWriteString(HKEY_CURRENT_USER, profile.typedUrlsKey, L"url1", L"http://example.com/"));
    const std::wstring d = profile.ChromeProfile();
    REQUIRE(WriteTestFile(d + L"\\Cache\\a", "aaaa"));
    REQUIRE(WriteTestFile(d + L"\\Cache\\b", "bb"));
    REQUIRE(WriteTestFile(d + L"\\Cache\\held", "h"));
    REQUIRE(WriteTestFile(d + L"\\Cache\\unchecked", "u"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    REQUIRE(engine->Search_Cache(bt_Chrome) == 4);
    REQUIRE(engine->Search_IE_TypedURLs(L"%1 addresses") == 1);
    // All four cache files share the folder as Details, so this checks them all before unchecking
    // one.
    CheckOnly(findings, d + L"\\Cache\\", true);
    findings.WriteCheckState(
        FindFinding(findings, [](const TTreeData_IC& r) { return r.Display == L"unchecked"; }),
        CheckState::Unchecked);
    // b is removed after the search, so Delete finds it Gone.
    REQUIRE(DeleteFileW((d + L"\\Cache\\b").c_str()));  // gone after the search
    // The handle is opened with share mode 0, so held counts as in use and is kept.
    UniqueFileHandle held(CreateFileW((d + L"\\Cache\\held").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    REQUIRE(held);

    CHECK(engine->Delete(false) == 3);  // a, b (already gone), typed addresses
    // Only a was actually deleted: b was already gone and the typed address is a registry value.
    CHECK(engine->Stat_DeletedFiles == 1);
    // a's 4 bytes plus the typed-address finding's size, the value name's 4 characters plus the 19
    // of its data: 4 + 4 + 19 = 27. b adds nothing.
    CHECK(engine->Stat_DeletedBytes == 4 + static_cast<std::int64_t>(std::wstring(L"url1").size() + 19));
    CHECK(engine->Stat_DeletedRegValues == 1);
    CHECK_FALSE(RegValueExists(HKEY_CURRENT_USER, profile.typedUrlsKey, L"url1"));
    CHECK(IcFileExistsForTest(d + L"\\Cache\\held"));
    CHECK(IcFileExistsForTest(d + L"\\Cache\\unchecked"));
    // What remains is the three marked findings: a, b and the typed addresses.
    engine->RemoveNONDeletedObjects();
    CHECK(findings.TotalCount() == 3);
}

TEST_CASE("unchecking kept cookies uses the same site rule as keeping them") {
    IcFindings findings;
    const auto add = [&](TBrowserType browser, std::wstring details, std::wstring url, std::wstring path,
                         bool visible) {
        TTreeData_IC record;
        record.BrowserTyp = browser;
        record.Typ = kIcCookies;
        record.Details = std::move(details);
        record.URL = std::move(url);
        record.FullPath = std::move(path);
        IcNode* node = findings.AddChild(nullptr, std::move(record));
        findings.SetCheckType(node, CheckType::CheckBox);
        findings.WriteCheckState(node, CheckState::Checked);
        findings.SetVisible(node, visible);
    };
    // The first two IE cookies name the same site in two forms: as a cache URL and as a cookie
    // file path.
    add(bt_ie, L"Cookie:alice@forum.example/", L"Cookie:alice@forum.example/", L"", true);
    add(bt_ie, L"C:\\Users\\alice\\INetCookies", L"",
        L"C:\\Users\\alice\\INetCookies\\alice@forum.example[1].txt", true);
    add(bt_FireFox, L"forum.example", L"", L"", true);
    add(bt_Chrome, L"forum.example", L"", L"", false);                   // hidden by the page's filter
    add(bt_opera, L"forum.example", L"", L"C:\\o\\cookies4.dat", true);  // Opera cookies are never kept
    add(bt_FireFox, L"other.example", L"", L"", true);

    TestProfile profile;
    auto engine = profile.Engine(findings);
    // The page keeps the site of a selected IE cookie by the engine's own text for it.
    REQUIRE(engine->LIST_COOKIES_TRUST.Add(CookieSiteText(NthFinding(findings, 0)->Data)));
    int events = 0;
    findings.OnChecked = [&](TreeNodeBase&) { ++events; };
    // With onlyVisible set, the hidden Chrome finding is not tested and stays checked.
    engine->Uncheck_Safe_Cookies_inTree(true);
    CHECK(events == 0);  // written straight into the nodes
    // The trusted site matches the IE URL, the IE file name and Firefox's bare host alike.
    CHECK_FALSE(NthFinding(findings, 0)->IsChecked());
    CHECK_FALSE(NthFinding(findings, 1)->IsChecked());
    CHECK_FALSE(NthFinding(findings, 2)->IsChecked());
    CHECK(NthFinding(findings, 3)->IsChecked());
    CHECK(NthFinding(findings, 4)->IsChecked());
    CHECK(NthFinding(findings, 5)->IsChecked());
    // Only finding 5, the one Firefox finding still checked, changes here, and it raises the
    // single event.
    engine->UnCheck_allItems_of_thisBrowser(bt_FireFox);
    CHECK_FALSE(NthFinding(findings, 5)->IsChecked());
    CHECK(events == 1);  // through the setter: the page hears of the one node that changed
}

TEST_CASE("Stop after step 2 of a row deletion keeps what was done, committed and marked, and nothing more") {
    TestProfile profile;
    const std::wstring ff = profile.FirefoxProfile() + L"\\cookies.sqlite";
    profile.CopyDatabase(L"firefox_cookies.sqlite", ff);
    IcFindings findings;
    auto engine = profile.Engine(findings);
    REQUIRE(engine->Search_Cookies(bt_FireFox) == 5);
    // The hooks stop the deletion after its second row step.
    CountingHooks hooks(2);
    CHECK(engine->Delete_FireFox_Cookies(false, hooks) == 2);
    CHECK(hooks.Asked() == 2);
    CHECK(hooks.ProgressRises());
    // Progress stops at 2 of the 5 counted rows.
    CHECK(hooks.progress.back() == std::pair<std::int64_t, std::int64_t>{2, 5});
    // The two rows removed before the stop were committed.
    CHECK(QueryRows(ff, "SELECT count(*) FROM moz_cookies") == L"3\n");
    CHECK(Deleted(findings) == 2);
    CHECK(engine->Stat_DeletedDBEntries == 2);
    // The rest goes with the next run.
    CHECK(engine->Delete_FireFox_Cookies(false, CountingHooks()) == 3);
    CHECK(QueryRows(ff, "SELECT count(*) FROM moz_cookies") == L"0\n");
}

TEST_CASE("the generic pass deletes nothing behind a folder that became a link after the search") {
    // Which folder on the way is swapped for a junction into another folder holding the same names.
    struct Case {
        const wchar_t* swapped;
        const wchar_t* movedFile;  // where the found file lies afterwards
    };
    // Swapping Cache\sub sends the found path to outside\x. Swapping Cache sends it to
    // outside\sub\x. Both outside files must survive.
    const Case cases[] = {{L"\\Cache\\sub", L"\\x"}, {L"\\Cache", L"\\sub\\x"}};
    for (const Case& c : cases) {
        const std::wstring relative = c.swapped;
        CAPTURE(relative);
        TestProfile profile;
        TempFolder outside;
        const std::wstring d = profile.ChromeProfile();
        REQUIRE(WriteTestFile(d + L"\\Cache\\sub\\x", "xx"));
        REQUIRE(WriteTestFile(outside.File(L"x"), "precious"));
        REQUIRE(WriteTestFile(outside.File(L"sub\\x"), "precious"));
        IcFindings findings;
        auto engine = profile.Engine(findings);
        REQUIRE(engine->Search_Cache(bt_Chrome) == 1);
        const std::wstring folder = d + relative;
        // The real folder is moved aside and a junction to outside takes its name, so the found
        // file now lies under the _moved folder.
        REQUIRE(MoveFileW(folder.c_str(), (folder + L"_moved").c_str()));
        REQUIRE(MakeJunction(folder, outside.Path()));

        // The check on the path finds the junction and keeps the finding, so nothing is counted.
        CHECK(engine->Delete(false) == 0);
        CHECK(IcFileExistsForTest(outside.File(L"x")));
        CHECK(IcFileExistsForTest(outside.File(L"sub\\x")));
        CHECK(IcFileExistsForTest(folder + L"_moved" + c.movedFile));
        CHECK(Deleted(findings) == 0);
        CHECK(engine->Stat_DeletedFiles == 0);
        RemoveDirectoryW(folder.c_str());  // the junction only
    }
}

TEST_CASE("the generic pass: Stop after step 2 deletes two files and counts them") {
    TestProfile profile;
    const std::wstring d = profile.ChromeProfile();
    // Five 3-byte files, so two deletions free 6 bytes.
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"})
        REQUIRE(WriteTestFile(d + L"\\Cache\\" + name, "123"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    REQUIRE(engine->Search_Cache(bt_Chrome) == 5);
    CountingHooks hooks(2);
    CHECK(engine->Delete(false, hooks) == 2);
    CHECK(hooks.Asked() == 2);
    CHECK(hooks.ProgressRises());
    CHECK(hooks.progress.back() == std::pair<std::int64_t, std::int64_t>{2, 5});
    CHECK(Deleted(findings) == 2);
    CHECK(engine->Stat_DeletedFiles == 2);
    CHECK(engine->Stat_DeletedBytes == 6);
    int left = 0;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"})
        left += IcFileExistsForTest(d + L"\\Cache\\" + name) ? 1 : 0;
    CHECK(left == 3);
}

TEST_CASE("a search stopped after step N keeps a consistent list") {
    TestProfile profile;
    const std::wstring d = profile.ChromeProfile();
    for (int i = 0; i < 20; ++i)
        REQUIRE(WriteTestFile(d + L"\\Cache\\f" + std::to_wstring(i), "12345"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    CountingHooks all;
    REQUIRE(engine->Search_Cache(bt_Chrome, all) == 20);
    // The stop points are the first step, the fifth, and three steps before the end of a full
    // search.
    for (int stopAt : {1, 5, all.Asked() - 3}) {
        CAPTURE(stopAt);
        findings.Clear();
        // NewSearch resets the engine's search state, so each run starts from an empty list.
        engine->NewSearch();
        CountingHooks hooks(stopAt);
        const std::int32_t added = engine->Search_Cache(bt_Chrome, hooks);
        CHECK(hooks.Asked() == stopAt);
        CHECK(added == static_cast<std::int32_t>(findings.TotalCount()));
        CHECK(added < 20);
        // Each cache file has 5 bytes, so the found bytes must match exactly the files that made
        // it into the list.
        CHECK(gICFoundBytes == 5 * static_cast<std::int64_t>(added));
    }
}
