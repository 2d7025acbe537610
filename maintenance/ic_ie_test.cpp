// maintenance/ic_ie_test.cpp — Internet Explorer traces: the URL cache (the real one of the test's
// Wine or Windows), cookie and history files, typed addresses, and the Windows history through its
// interface (a fake; the system object is only required not to fail loudly).
#include "maintenance/internet_cleaner.h"

#include <windows.h>

#include <wininet.h>

#include <doctest/doctest.h>

#include "core/registry.h"
#include "maintenance/ic_test_profile.h"
#include "maintenance/ic_url_cache.h"

namespace {

// Puts an entry into the URL cache; false where the system refuses.
bool CommitEntry(const std::wstring& url, DWORD type) {
    // Passes zero times, no local file, no header and no extension; only the system's success or
    // failure is returned.
    return CommitUrlCacheEntryW(url.c_str(), nullptr, FILETIME{}, FILETIME{}, type, nullptr, 0, nullptr,
                                nullptr) != FALSE;
}

// Returns the first finding with exactly that URL, or null.
const TTreeData_IC* FindByUrl(const IcFindings& findings, const std::wstring& url) {
    const IcNode* node = FindFinding(findings, [&](const TTreeData_IC& d) { return d.URL == url; });
    return node ? &node->Data : nullptr;
}

}  // namespace

// A unique host keeps these entries apart from other runs and from real cache entries. Where the
// cache refuses the visited entries the test ends early, and a refused cookie only skips the
// kept-cookie checks.
TEST_CASE("URL-cache visited and cookie entries: listed, kept sites left, checked ones deleted") {
    const std::wstring host = L"cx-" + UniqueTestName() + L".example";
    const std::wstring visited = L"Visited: tester@http://" + host + L"/page/";
    const std::wstring other = L"Visited: tester@http://" + host + L"/other";
    const std::wstring kept = L"Cookie:tester@" + host + L"/";
    if (!CommitEntry(visited, NORMAL_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY) ||
        !CommitEntry(other, NORMAL_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY)) {
        MESSAGE("the URL cache takes no entries here; skipped");
        return;
    }
    const bool cookieCommitted = CommitEntry(kept, NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY);
    if (!cookieCommitted)
        MESSAGE("the URL cache takes no cookie entries here; the kept-cookie part is skipped");

    TestProfile profile;
    IcFindings findings;
    auto engine = profile.Engine(findings);
    // The host is on the kept list before any search, so its cookie entry must be turned away by
    // Accept_CacheEntry.
    engine->LIST_COOKIES_TRUST.Add(host);
    engine->Search_History(bt_ie);
    const TTreeData_IC* page = FindByUrl(findings, visited);
    REQUIRE(page);
    CHECK(page->Typ == kIcHistory);
    CHECK(page->Display == L"page/");  // a final "/" is not the separator
    CHECK(page->Details == visited);
    REQUIRE(FindByUrl(findings, other));
    engine->Search_History(bt_ie);  // listed once only
    CHECK(CountFindings(findings, [&](const TTreeData_IC& d) { return d.URL == visited; }) == 1);
    if (cookieCommitted) {
        engine->Search_Cookies(bt_ie);
        CHECK(FindByUrl(findings, kept) == nullptr);  // a kept site's cookie is not listed
    }

    // Only the visited finding is checked, so the deletion must remove that entry and leave other
    // in the cache. The kept cookie never became a finding and stays too. The test's own entries
    // are removed at the end.
    CheckOnlyWhere(findings, [&](const TTreeData_IC& d) { return d.URL == visited; });
    CHECK(engine->Delete_IE_History() == 1);
    CHECK(FindByUrl(findings, visited)->Deleted);
    CHECK_FALSE(FindByUrl(findings, other)->Deleted);
    CHECK_FALSE(UrlCacheEntryExists(visited));
    CHECK(UrlCacheEntryExists(other));
    DeleteUrlCacheEntryW(other.c_str());
    if (cookieCommitted) {
        CHECK(UrlCacheEntryExists(kept));
        DeleteUrlCacheEntryW(kept.c_str());
    }
}

// Builds a profile tree and counts file findings per kind. The cache walk keeps a.htm but skips
// index.dat and desktop.ini, giving 1. The cookie walks drop forum, which the trust list keeps,
// and meet the Low file twice, giving 3. The recovery walk finds r.dat, giving 1.
TEST_CASE("Internet Explorer cookie, cache and history files") {
    TestProfile profile;
    const std::wstring local = profile.Local();
    REQUIRE(WriteTestFile(local + L"Microsoft\\Windows\\INetCookies\\alice@forum[1].txt", "c"));
    REQUIRE(WriteTestFile(local + L"Microsoft\\Windows\\INetCookies\\alice@news[2].txt", "c"));
    REQUIRE(WriteTestFile(local + L"Microsoft\\Windows\\INetCookies\\Low\\alice@low[1].txt", "c"));
    REQUIRE(
        WriteTestFile(local + L"Microsoft\\Windows\\Temporary Internet Files\\Content.IE5\\X\\a.htm", "abc"));
    REQUIRE(
        WriteTestFile(local + L"Microsoft\\Windows\\Temporary Internet Files\\Content.IE5\\index.dat", "i"));
    REQUIRE(WriteTestFile(local + L"Microsoft\\Windows\\Temporary Internet Files\\desktop.ini", "d"));
    REQUIRE(WriteTestFile(local + L"Microsoft\\Internet Explorer\\Recovery\\High\\Active\\r.dat", "r"));
    IcFindings findings;
    auto engine = profile.Engine(findings);
    engine->LIST_COOKIES_TRUST.Add(L"forum");
    const auto files = [&](std::int32_t typ) {
        return CountFindings(findings,
                             [&](const TTreeData_IC& d) { return !d.FullPath.empty() && d.Typ == typ; });
    };
    engine->Search_Cache(bt_ie);
    CHECK(files(kIcCache) == 1);
    engine->Search_Cookies(bt_ie);
    CHECK(files(kIcCookies) == 3);  // news, and low met by both walks; forum is kept
    engine->Search_History(bt_ie);
    CHECK(files(kIcHistory) == 1);

    // The file met twice: the first deletion removes it, the second counts it as gone.
    CheckOnlyWhere(findings, [](const TTreeData_IC& d) { return !d.FullPath.empty(); });
    CHECK(engine->Delete(false) == 5);
    CHECK(engine->Stat_DeletedFiles == 4);
}

TEST_CASE("typed addresses: one finding, sized by names and data") {
    ScratchKey key;
    TestProfile profile;
    profile.typedUrlsKey = key.Sub(L"TypedURLs");
    IcFindings findings;
    CHECK(profile.Engine(findings)->Search_IE_TypedURLs(L"%1 typed") == 0);  // no key: nothing
    REQUIRE(RegWriteString(HKEY_CURRENT_USER, profile.typedUrlsKey, L"url1", L"http://a.example/"));
    REQUIRE(RegWriteString(HKEY_CURRENT_USER, profile.typedUrlsKey, L"url2", L""));
    auto engine = profile.Engine(findings);
    CHECK(engine->Search_IE_TypedURLs(L"%1 typed, %1 in all") == 2);
    REQUIRE(findings.TotalCount() == 1);
    CHECK(findings.GetFirst()->Data.Display == L"2 URLs");
    CHECK(findings.GetFirst()->Data.Details == L"2 typed, 2 in all");
    CHECK(findings.GetFirst()->Data.Size == 4 + 17 + 4);
    CHECK(engine->Stat_ScannedRegValues == 2);
}

// Each case sets the fake's entry count and count result. For a listed case the clearing first
// fails, which leaves the finding undeleted and records one issue. It then succeeds, so the fake
// has been cleared twice.
TEST_CASE("the Windows history through its interface") {
    struct Case {
        std::uint32_t entries;
        HRESULT count;
        bool listed;
    };
    const Case cases[] = {
        {0, S_OK, false},
        {1, S_OK, false},  // a single entry is not worth a finding
        {7, S_OK, true},
        {7, E_NOTIMPL, false},  // what Wine's history object answers
    };
    for (const Case& c : cases) {
        TestProfile profile;
        profile.history.entries = c.entries;
        profile.history.countResult = c.count;
        IcFindings findings;
        auto engine = profile.Engine(findings);
        CHECK(engine->Search_WindowsVerlauf(L"Windows History", L"%1 entries") == (c.listed ? 1 : 0));
        if (!c.listed)
            continue;
        CHECK(findings.GetFirst()->Data.Details == L"7 entries");
        CHECK(findings.GetFirst()->Data.Typ == kIcWindowsHistory);
        profile.history.clearResult = E_ACCESSDENIED;  // a failed clearing is no success
        CHECK_FALSE(engine->Delete_WindowsVerlauf());
        CHECK_FALSE(findings.GetFirst()->Data.Deleted);
        CHECK(engine->Issues().size() == 1);
        profile.history.clearResult = S_OK;
        CHECK(engine->Delete_WindowsVerlauf());
        CHECK(findings.GetFirst()->Data.Deleted);
        CHECK(profile.history.clears == 2);
    }

    // The system's own object: counting must not fail loudly, whatever it supports.
    std::uint32_t entries = 0;
    // The system object only has to avoid failing loudly: a failure is accepted as long as it
    // reports zero entries.
    const HRESULT hr = MakeSystemUrlHistory()->CountEntries(entries);
    CHECK((SUCCEEDED(hr) || entries == 0));
}

// The probe must find this test's own executable by file name and must not find a name made unique
// for this run.
TEST_CASE("the system's process list knows this test") {
    auto probe = MakeSystemProcessProbe();
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path);
    CHECK(probe->IsRunning(self.substr(self.rfind(L'\\') + 1)));
    CHECK_FALSE(probe->IsRunning(L"no-such-browser-" + UniqueTestName() + L".exe"));
}
