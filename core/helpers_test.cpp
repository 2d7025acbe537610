/*
 * Tests three groups of helpers against the live system: finding the Firefox profile folder under
 * an application-data folder, deriving the hibernation file from gSystemFolder, and the
 * user-account wrappers over the network-management functions. The hibernation case changes the
 * global gSystemFolder for a while and puts it back through a local object's destructor, so later
 * tests still see the value InitEnvironmentGlobals set.
 */
#include <windows.h>

#include <lm.h>

#include <algorithm>

#include <doctest/doctest.h>

#include "core/browser_profiles.h"
#include "core/environment.h"
#include "core/file_walks.h"
#include "core/hibernation.h"
#include "core/system_routines.h"
#include "core/user_accounts.h"
#include "tests/support/fixtures.h"

TEST_CASE("the Firefox profile is the first subfolder of the profiles folder") {
    TempFolder appData;
    CHECK(FirefoxProfileFolderIn(appData.Path()).empty());  // no Mozilla folder
    const std::wstring profiles = appData.File(L"Mozilla\\Firefox\\Profiles");
    REQUIRE(WriteTestFile(profiles + L"\\profiles.ini.txt", "x"));
    CHECK(FirefoxProfileFolderIn(appData.Path()).empty());  // files only
    REQUIRE(CreateDirectoryW((profiles + L"\\zz9.default").c_str(), nullptr));
    REQUIRE(CreateDirectoryW((profiles + L"\\ab1.other").c_str(), nullptr));
    std::vector<std::wstring> listed;
    ListSubfolders(profiles + L"\\", listed);
    REQUIRE(listed.size() == 2);
    // The expected folder is whichever of the two ListSubfolders returns first, not a fixed name,
    // so the check holds in whatever order the file system lists them.
    CHECK(FirefoxProfileFolderIn(appData.Path()) == profiles + L"\\" + listed.front());
    CHECK(FirefoxProfileFolderIn(L"").empty());
}

TEST_CASE("the hibernation file lies on the system drive") {
    InitEnvironmentGlobals();
    REQUIRE_FALSE(gSystemFolder.empty());
    CHECK(HiberfilPath() == std::wstring(1, gSystemFolder[0]) + L":\\hiberfil.sys");

    // The destructor restores the global even when a REQUIRE or CHECK below fails, so
    // gSystemFolder never leaks out of this test changed.
    struct SystemFolderBack {
        std::wstring saved = gSystemFolder;
        ~SystemFolderBack() { gSystemFolder = saved; }
    } restore;
    // A system folder on a drive letter that names no drive: no file, size 0.
    wchar_t letter = 0;
    // Searches downward from Y to D for a letter whose bit in the GetLogicalDrives mask is clear
    // (for F that is bit 1u << 5). The loop stops at the first free letter, and the REQUIRE fails
    // the test when every letter is taken.
    for (wchar_t l = L'Y'; l >= L'D' && !letter; --l)
        letter = (GetLogicalDrives() & (1u << (l - L'A'))) ? 0 : l;
    REQUIRE(letter != 0);
    gSystemFolder = std::wstring(1, letter) + L":\\WINDOWS\\system32";
    CHECK(HiberfilPath() == std::wstring(1, letter) + L":\\hiberfil.sys");
    CHECK_FALSE(HiberfilExists());
    CHECK(GetHiberfilSize() == 0);
    // Before the environment is known there is no path at all.
    gSystemFolder.clear();
    CHECK(HiberfilPath().empty());
    CHECK_FALSE(HiberfilExists());
    CHECK(GetHiberfilSize() == 0);
}

// Wine (8.0) answers NetUserEnum and NetUserGetInfo for the current user; its level-3 record
// leaves most numbers 0.
TEST_CASE("user accounts through the network-management functions") {
    std::vector<std::wstring> names;
    // Starts at the largest DWORD so that std::min keeps the first count reported.
    DWORD smallestCount = 0xFFFFFFFF;
    const DWORD status = NTUserEnum(L"", FILTER_NORMAL_ACCOUNT, [&](const std::wstring& name, DWORD read) {
        smallestCount = std::min(smallestCount, read);
        names.push_back(name);
        return true;
    });
    CHECK(status == 0);
    // The count passed with each name must never be smaller than the number of names the
    // enumeration delivered in total.
    CHECK(smallestCount >= names.size());
    MESSAGE("accounts: ", names.size());
    int calls = 0;
    CHECK(NTUserEnum(L"", FILTER_NORMAL_ACCOUNT,
                     [&](const std::wstring&, DWORD) { return ++calls, false; }) == 0);
    // A callback that returns false stops the enumeration after one call, and the status is still
    // 0.
    CHECK(calls == (names.empty() ? 0 : 1));
    // A null callback is accepted and also gives status 0.
    CHECK(NTUserEnum(L"", FILTER_NORMAL_ACCOUNT, nullptr) == 0);

    TNTUserInfo info;
    info.comment = L"untouched";
    // An empty user name gives status 0 yet leaves the record as it was.
    CHECK(NTUserGetInfo(L"", L"", info) == 0);
    CHECK(info.comment == L"untouched");
    CHECK(NTUserGetInfo(L"", L"CxNoSuchUser", info) != 0);
    CHECK(info.comment == L"untouched");
    CHECK(NTUserIsDisabled(L"", L"CxNoSuchUser"));
    CHECK(NTUserIsDisabled(L"", L""));

    const std::wstring me = GetWindowsUserName();
    const DWORD infoStatus = NTUserGetInfo(L"", me, info);
    MESSAGE("NetUserGetInfo level 3 for the current user: ", infoStatus);
    // The status is only reported, so the record is checked only when the level-3 read succeeded.
    if (infoStatus == 0) {
        CHECK(info.name == me);
        CHECK_FALSE(NTUserIsDisabled(L"", me));
    }
}
