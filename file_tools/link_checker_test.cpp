// file_tools/link_checker_test.cpp — the link checker on shortcuts the test makes through the
// shell-link object: present, deleted and folder targets, a drive that is not tested, corrupt and
// empty shortcut files, a shell item, stopping, and recycling.
#include "file_tools/link_checker.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <map>
#include <string>

#include "core/com_ptr.h"
#include "tests/support/fixtures.h"
#include "tests/support/shortcuts.h"

namespace {

// Each test gets its own COM apartment and three temporary folders, and the constructor fills them
// with shortcuts. `results` must be declared before `checker`, because members are built in
// declaration order and the checker is built with a reference to `results`.
struct LinkFixture {
    ComApartment apartment;
    TempFolder menu;
    TempFolder desktop;
    TempFolder targets;
    LNKTree results;
    TLinkChecker checker{results};

    LinkFixture() {
        // Only C is listed as a local drive, so in the first subcase the shortcut to Q:\setup.exe
        // is not tested: its row is valid and skipped instead of invalid.
        checker.Tests.localDrives = L"C";
        REQUIRE(WriteTestFile(targets.File(L"app.exe"), "MZ"));
        REQUIRE(WriteTestFile(targets.File(L"gone.exe"), "MZ"));
        REQUIRE(CreateDirectoryW(targets.File(L"folder").c_str(), nullptr));
        REQUIRE(CreateDirectoryW(menu.File(L"Programs").c_str(), nullptr));
        REQUIRE(MakeShortcut(menu.File(L"Programs\\App.lnk"), targets.File(L"app.exe")));
        REQUIRE(MakeShortcut(menu.File(L"Gone.lnk"), targets.File(L"gone.exe")));
        REQUIRE(MakeShortcut(desktop.File(L"Folder.lnk"), targets.File(L"folder")));
        REQUIRE(MakeShortcut(desktop.File(L"Setup.LNK"), L"Q:\\setup.exe"));
        // The explicit length of 11 keeps the three zero bytes. The char-pointer constructor would
        // stop at the first zero and leave just "L".
        REQUIRE(WriteTestFile(desktop.File(L"Corrupt.lnk"), std::string("L\0\0\0garbage", 11)));
        REQUIRE(WriteTestFile(desktop.File(L"Empty.lnk"), ""));
        // notes.txt is not counted as a shortcut, so the scan finds 6 links. Setup.LNK is counted,
        // so the test expects the extension to match in any letter case.
        REQUIRE(WriteTestFile(desktop.File(L"notes.txt"), "not a shortcut"));
        // gone.exe is deleted only after its shortcut is made, which leaves a shortcut whose
        // target is missing.
        REQUIRE(DeleteFileW(targets.File(L"gone.exe").c_str()));
    }

    // The menu folder is scanned as location 1 and the desktop as location 3. Each row carries
    // that number back in Location, and App is found in the menu's Programs subfolder.
    LinkScanTotals Scan(const OperationHooks& hooks = {}) {
        return checker.Scan({{menu.Path(), 1}, {desktop.Path(), 3}}, hooks);
    }

    // Rows are keyed by Name, which the cases expect without the .lnk extension ("App"). A second
    // row with the same name would overwrite the first.
    std::map<std::wstring, TTreeData_LNK> Rows() const {
        std::map<std::wstring, TTreeData_LNK> rows;
        results.ForEach([&](LNKTree::Node& node) { rows[node.Data.Name] = node.Data; });
        return rows;
    }
};

}  // namespace

TEST_CASE("shortcuts are judged valid, invalid or skipped") {
    LinkFixture f;
    struct Case {
        std::wstring name;
        int location;
        bool valid;
        bool skipped;
    };
    const Case cases[] = {
        {L"App", 1, true, false},  {L"Gone", 1, false, false},    {L"Folder", 3, true, false},
        {L"Setup", 3, true, true}, {L"Corrupt", 3, false, false}, {L"Empty", 3, false, false},
    };
    SUBCASE("only local hard disks") {
        // Of the 6 links, the 3 invalid ones are Gone, Corrupt and Empty. The 1 skipped is Setup,
        // and the 2 unreadable are Corrupt and Empty.
        const LinkScanTotals totals = f.Scan();
        CHECK(totals.links == 6);
        CHECK(totals.invalid == 3);
        CHECK(totals.skipped == 1);
        CHECK(totals.unreadable == 2);
        CHECK(!totals.stopped);
        const auto rows = f.Rows();
        REQUIRE(rows.size() == 6);
        for (const Case& c : cases) {
            CAPTURE(std::string(c.name.begin(), c.name.end()));
            REQUIRE(rows.contains(c.name));
            const TTreeData_LNK& row = rows.at(c.name);
            CHECK(row.Location == c.location);
            CHECK(row.Valid == c.valid);
            CHECK(row.Skipped == c.skipped);
        }
        CHECK(rows.at(L"App").LinkPath == f.menu.File(L"Programs\\App.lnk"));
        CHECK(_wcsicmp(rows.at(L"App").Target.c_str(), f.targets.File(L"app.exe").c_str()) == 0);
        CHECK(_wcsicmp(rows.at(L"Setup").Target.c_str(), L"Q:\\setup.exe") == 0);
        CHECK(rows.at(L"Corrupt").Target.empty());
        CHECK(f.checker.CountInvalid(false) == 3);
        CHECK(f.checker.CountInvalid(true) == 0);
    }
    SUBCASE("every drive tested") {
        // When every drive is tested, Q:\setup.exe is checked and not found. Invalid rises from 3
        // to 4, and skipped falls to 0.
        f.checker.Tests.onlyLocalHardDisks = false;
        const LinkScanTotals totals = f.Scan();
        CHECK(totals.invalid == 4);
        CHECK(totals.skipped == 0);
        CHECK(!f.Rows().at(L"Setup").Valid);
    }
}

TEST_CASE("a shortcut to a shell item without a path is valid") {
    ComApartment apartment;
    TempFolder folder;
    // The shortcut points at the Computer folder (CSIDL_DRIVES), which has no file-system path.
    // Where such a shortcut cannot be made, the test only reports this and returns.
    if (!MakeShortcut(folder.File(L"Computer.lnk"), L"", CSIDL_DRIVES)) {
        MESSAGE("shell item shortcuts not available here");
        return;
    }
    LNKTree results;
    TLinkChecker checker(results);
    checker.Scan({{folder.Path(), 0}}, {});
    REQUIRE(results.TotalCount() == 1);
    const TTreeData_LNK& row = results.GetFirst()->Data;
    CHECK(row.Valid);
    CHECK(!row.Skipped);
    // The target is required to be non-empty only when the row is flagged as a shell item.
    if (row.IsShellItem)
        CHECK(!row.Target.empty());
}

TEST_CASE("a stopped scan keeps the rows read so far") {
    LinkFixture f;
    OperationHooks hooks;
    int statuses = 0;
    hooks.showStatus = [&](std::wstring_view) { ++statuses; };
    // Every stop check answers false. The test expects the 4 shortcuts read before the scan stops
    // to stay in the results, and exactly one status message.
    hooks.continueAfterStep = [] { return false; };
    const LinkScanTotals totals = f.Scan(hooks);
    CHECK(totals.stopped);
    CHECK(totals.links == 4);
    CHECK(f.results.TotalCount() == 4);
    CHECK(statuses == 1);
}

TEST_CASE("recycling checked shortcuts") {
    LinkFixture f;
    f.Scan();
    std::wstring refuse = f.desktop.File(L"Empty.lnk");
    std::vector<std::wstring> recycled;
    // The test replaces Recycle. It refuses Empty.lnk and really deletes every other path,
    // recording each one it is asked to recycle.
    f.checker.Recycle = [&](const std::wstring& path) {
        if (path == refuse)
            return false;
        recycled.push_back(path);
        return DeleteFileW(path.c_str()) != FALSE;
    };
    // CheckInvalid marks the three invalid rows. RecycleChecked then removes Gone and Corrupt,
    // fails on Empty and lists Empty in notRecycled, so 6 − 2 = 4 rows remain.
    f.checker.CheckInvalid();
    const LinkRecycleTotals totals = f.checker.RecycleChecked({});
    CHECK(totals.recycled == 2);
    CHECK(totals.failed == 1);
    CHECK(totals.notRecycled == std::vector<std::wstring>{refuse});
    const auto rows = f.Rows();
    CHECK(rows.size() == 4);
    CHECK(rows.contains(L"Empty"));
    CHECK(!rows.contains(L"Gone"));
    // The deleted shortcut is gone from disk, while the valid App.lnk is left untouched.
    CHECK(GetFileAttributesW(f.menu.File(L"Gone.lnk").c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK(GetFileAttributesW(f.menu.File(L"Programs\\App.lnk").c_str()) != INVALID_FILE_ATTRIBUTES);
}
