/*
 * Tests of the drive cleaner's category search, run over a temporary folder built by
 * CleanerFixture. Each case writes files, adds categories whose entries name a macro folder, a
 * mask and flags, then runs Search and compares the sorted relative paths of the findings. Several
 * cases go on to run DeleteFiles and check what it removes and what it leaves. Each case builds
 * its own fixture; the last builds one per mask. Shared state such as gDCFoundBytes, gIsWow64 and
 * the dc flags is set before each Search call.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cwchar>

#include "core/environment.h"
#include "core/win_handles.h"
#include "maintenance/drive_cleaner.h"
#include "maintenance/drive_cleaner_test_support.h"
#include "maintenance/drive_cleaner_text.h"
#include "maintenance/operation_test_hooks.h"

using Paths = std::vector<std::wstring>;

// Category 5 walks the user temp folder recursively with *.*. Category 9 takes only the top level
// of Windows\Logs, so deep\y.log stays out. Category 12 names the temp folder again for *.tmp and
// desktop.ini.
TEST_CASE("search: category folders with masks, recursion, desktop.ini and one finding per file") {
    CleanerFixture f;
    const std::wstring temp = L"Users\\User1\\AppData\\Local\\Temp\\";
    REQUIRE(f.Write(temp + L"a.tmp", "12345"));
    REQUIRE(f.Write(temp + L"sub\\b.dat", "12"));
    REQUIRE(f.Write(temp + L"desktop.ini"));
    REQUIRE(f.Write(temp + L"report.tmpl"));
    REQUIRE(f.Write(L"Windows\\Logs\\x.log", "123"));
    REQUIRE(f.Write(L"Windows\\Logs\\deep\\y.log"));
    // The third field of an entry is the recurse flag.
    f.AddCategory(5, {{L"%TEMPDIR_USER%", L"*.*", true}});
    f.AddCategory(9, {{L"%WINDIR%\\Logs", L"*.LOG"}});
    f.AddCategory(12, {{L"%TEMPDIR_USER%", L"*.tmp"}, {L"%TEMPDIR_USER%", L"desktop.ini"}});
    f.dc.Search(f.types);

    // report.tmpl matches *.* but not *.tmp, so only category 5 can list it. y.log is missing
    // because category 9 does not recurse.
    CHECK(f.Found() == Paths{temp + L"a.tmp", temp + L"desktop.ini", temp + L"report.tmpl",
                             temp + L"sub\\b.dat", L"Windows\\Logs\\x.log"});
    // a.tmp came first through category 5: listed once, counted once.
    auto a = f.Node(temp + L"a.tmp");
    REQUIRE(a);
    CHECK(a->Data.TypeID == 5);
    // The group index is 1 because category 5 was the first category added.
    CHECK(a->Data.GroupIndex == 1);
    CHECK(a->Data.Extension == L"tmp");
    // Folder holds the directory without a trailing backslash.
    CHECK(a->Data.Folder == f.temp.File(L"Users\\User1\\AppData\\Local\\Temp"));
    CHECK(a->IsChecked());
    // desktop.ini appears only through the entry that names it outright.
    CHECK(f.Node(temp + L"desktop.ini")->Data.TypeID == 12);  // category 5 never lists it
    // The total is a.tmp 5, b.dat 2, desktop.ini 1, report.tmpl 1 and x.log 3, which makes 12.
    // y.log adds nothing because it is not a finding.
    CHECK(gDCFoundBytes == 5 + 2 + 1 + 1 + 3);
    CHECK(f.dc.Stat_Scanned_Folders == 4);
    // The walked folders keep the whole-drive scan out.
    CHECK(f.dc.ManualScan_IgnoreThisFolders.size() == 2);
}

// At 5 GiB, which is 5,368,709,120 bytes, the size is more than a 32-bit value can hold.
TEST_CASE("search: a file beyond 4 GiB keeps its size") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\big.tmp", ""));
    {
        UniqueFileHandle file(CreateFileW(f.temp.File(L"Windows\\TEMP\\big.tmp").c_str(), GENERIC_WRITE, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        REQUIRE(file);
        LARGE_INTEGER end;
        end.QuadPart = 5LL << 30;  // sparse where the file system allows
        REQUIRE(SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
        REQUIRE(SetEndOfFile(file.Get()));
    }
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.tmp"}});
    f.dc.Search(f.types);
    REQUIRE(f.Node(L"Windows\\TEMP\\big.tmp"));
    CHECK(f.Node(L"Windows\\TEMP\\big.tmp")->Data.Size == (5LL << 30));
    CHECK(gDCFoundBytes == (5LL << 30));
}

// Two junctions point to Kept: one inside the walked temp folder and one that is itself the root
// of category 12.
TEST_CASE("search never descends a junction, and a junction root is not walked") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Kept\\precious.doc"));
    REQUIRE(f.Write(L"Kept\\important.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\junk.tmp"));
    REQUIRE(MakeJunction(f.temp.File(L"Windows\\TEMP\\link"), f.temp.File(L"Kept")));
    REQUIRE(MakeJunction(f.temp.File(L"Windows\\Alias"), f.temp.File(L"Kept")));
    // The fourth field is removeEmptySubDirs, so deletion also empties folders under TEMP.
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true, true}});
    f.AddCategory(12, {{L"%WINDIR%\\Alias", L"*.*", true}});
    f.dc.Search(f.types);
    // important.tmp, behind the link, is not found, and the Alias root yields nothing.
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\junk.tmp"});

    // Deleting and emptying the category's folders leaves the kept files and the link alone.
    f.dc.DeleteFiles(f.types, false);
    // Only junk.tmp goes; the link and its target survive the emptying of subfolders.
    CHECK(f.dc.Stat_DeletedFiles == 1);
    CHECK(f.Exists(L"Kept\\precious.doc"));
    CHECK(f.Exists(L"Kept\\important.tmp"));
    CHECK(f.Exists(L"Windows\\TEMP\\link"));
}

TEST_CASE("search changes no file: read-only files are skipped or listed untouched") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\ro.tmp"));
    const std::wstring path = f.temp.File(L"Windows\\TEMP\\ro.tmp");
    const DWORD attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    REQUIRE(SetFileAttributesW(path.c_str(), attributes));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*"}});

    // With this flag set, the read-only file is left out of the findings.
    f.dc.FLAG_IGNOREWRITEPROTECTED = true;
    f.dc.Search(f.types);
    CHECK(f.Found().empty());

    f.dc.FLAG_IGNOREWRITEPROTECTED = false;
    f.dc.Search(f.types);
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\ro.tmp"});
    // Listing the file keeps all three bits, hidden and archive as well as read-only.
    CHECK(GetFileAttributesW(path.c_str()) == attributes);
    // Only deleting it clears the bit, just before the file goes.
    f.dc.DeleteFiles(f.types, false);
    CHECK_FALSE(f.Exists(L"Windows\\TEMP\\ro.tmp"));
}

TEST_CASE("search: file and folder exceptions") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\Thumbs.db"));
    REQUIRE(f.Write(L"Windows\\TEMP\\a.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\b.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\Cache\\c.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\Caches\\d.tmp"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true}});
    // A bare name matches in any folder. A full path matches too, even in a different case.
    f.dc.Exceptions.Ausnahmen_Files = {L"THUMBS.DB", f.temp.File(L"WINDOWS\\temp\\A.TMP")};
    // The closing backslash keeps the exception to a folder named exactly Cache, so Caches is
    // still searched.
    f.dc.Exceptions.Ausnahmen_Ordner = {L"\\cache\\"};
    f.dc.Search(f.types);
    // "Caches" sorts before "b.tmp" because upper-case 'C' comes before lower-case 'b'.
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\Caches\\d.tmp", L"Windows\\TEMP\\b.tmp"});

    // An exception added later unchecks the findings it covers.
    f.dc.Exceptions.Ausnahmen_Files.push_back(L"b.TMP");
    // The findings already in the tree are matched again against the enlarged list.
    f.dc.Update_Ausnahmen_in_Tree();
    CHECK_FALSE(f.Node(L"Windows\\TEMP\\b.tmp")->IsChecked());
    CHECK(f.Node(L"Windows\\TEMP\\Caches\\d.tmp")->IsChecked());
}

TEST_CASE("search: other profiles, not Default User") {
    CleanerFixture f;
    for (const wchar_t* user : {L"User1", L"User2", L"Default User"})
        REQUIRE(f.Write(std::wstring(L"Users\\") + user + L"\\AppData\\Local\\Temp\\x.tmp"));
    // %LOCALAPPDATA% resolves into User1's profile.
    f.AddCategory(5, {{L"%LOCALAPPDATA%\\Temp", L"*.tmp"}});
    f.dc.Search(f.types);
    CHECK(f.Found() == Paths{L"Users\\User1\\AppData\\Local\\Temp\\x.tmp"});
    // The current user is the profile that the fixture's macro folders point into.
    CHECK(f.dc.FCurrentUser == L"User1");

    // With this flag, User2 is searched as well, while Default User stays out.
    f.dc.FLAG_SEARCHOTHERUSERFOLDERS_DC = true;
    f.dc.Search(f.types);
    CHECK(f.Found() ==
          Paths{L"Users\\User1\\AppData\\Local\\Temp\\x.tmp", L"Users\\User2\\AppData\\Local\\Temp\\x.tmp"});
}

TEST_CASE("search: files in use, entries too short for a root, hidden suggestions") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\open.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\free.tmp"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*"}});
    // The "C:" entry is too short to serve as a root and adds no finding.
    f.AddCategory(12, {{L"%TEMPDIR_ALL%", L"*.tmp"}, {L"C:", L"*.TMP"}});
    // The file is held open without sharing for the rest of the case.
    HeldOpen held(f.temp.File(L"Windows\\TEMP\\open.tmp"));
    REQUIRE(held.Ok());

    // Mode 0 drops the file in use; mode 2, set again below, lists it.
    f.dc.OPTION_MODUS_CheckInUse = 0;
    f.dc.Search(f.types);
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\free.tmp"});
    f.dc.OPTION_MODUS_CheckInUse = 2;
    f.dc.Search(f.types);
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\free.tmp", L"Windows\\TEMP\\open.tmp"});

    // In the overview's mode a hidden group is not searched; the page's own search ignores the hiding.
    f.dc.IsSuggestionHidden = [](const std::wstring& id) { return id == L"DC_1"; };
    f.dc.SYSTEMANALYSE_MODE = true;
    f.dc.Search(f.types);
    CHECK(f.Found().size() == 2);
    // With category 5 not searched, both files come from category 12's *.tmp entry.
    CHECK(f.Node(L"Windows\\TEMP\\free.tmp")->Data.TypeID == 12);
}

TEST_CASE("search: the installer-files action and a name outside the ANSI code page") {
    CleanerFixture f;
    REQUIRE(f.Write(L"ProgramData\\{1A2B}\\setup.msi"));
    REQUIRE(f.Write(L"ProgramData\\Settings\\keep.dat"));
    REQUIRE(f.Write(L"NVIDIA\\DisplayDriver\\390\\driver.inf"));
    const std::wstring wide = L"Windows\\TEMP\\\u65E5\u672C\u2713.tmp";
    REQUIRE(f.Write(wide));
    // The installer-files action stands in the filter slot and finds the GUID-named ProgramData
    // folder and the fixture's vendor folder, but not ProgramData\Settings.
    f.AddCategory(21, {{L"%WINDIR%", kInstallerFilesAction}});
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.tmp"}});
    f.dc.Search(f.types);
    CHECK(f.Found() ==
          Paths{L"NVIDIA\\DisplayDriver\\390\\driver.inf", L"ProgramData\\{1A2B}\\setup.msi", wide});
    // The two detected folders are ProgramData\{1A2B} and the vendor folder.
    CHECK(f.dc.ID21_InstallerCache_Detected_Folders.size() == 2);

    f.dc.DeleteFiles(f.types, false);
    CHECK(f.dc.Stat_DeletedFiles == 3);
    CHECK_FALSE(f.Exists(wide));
    CHECK_FALSE(f.Exists(L"ProgramData\\{1A2B}"));
    CHECK_FALSE(f.Exists(L"NVIDIA"));  // emptied: the vendor's folder goes too
    CHECK(f.Exists(L"ProgramData\\Settings\\keep.dat"));
    // Deleting the contents empties the vendor tree from 390 upward, and the GUID folder goes too.
    CHECK(f.dc.Stat_DeletedFolders == 4);  // 390, DisplayDriver, NVIDIA, {1A2B}
}

TEST_CASE("search: Stop after step N ends the walk with a consistent tree") {
    CleanerFixture f;
    // The loop makes 60 files of 2 bytes each, 10 in each of d0 to d5.
    for (int i = 0; i < 60; ++i)
        REQUIRE(f.Write(L"Windows\\TEMP\\d" + std::to_wstring(i % 6) + L"\\f" + std::to_wstring(i) + L".tmp",
                        "ab"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true}});
    // Category 9 covers the same files, but each file goes to category 5, which is searched first.
    f.AddCategory(9, {{L"%TEMPDIR_ALL%", L"*.tmp", true}});
    {
        CountingHooks all;
        f.dc.Search(f.types, all);
        CHECK(f.findings.TotalCount() == 60);
        CHECK(all.ProgressRises());
        // The last progress report is 2 out of 2.
        CHECK(all.progress.back() == std::pair<std::int64_t, std::int64_t>{2, 2});
    }
    // The hooks answer stop on their 1st, 8th or 30th question, and Search is run again on the
    // same fixture each time.
    for (int stopAt : {1, 8, 30}) {
        CAPTURE(stopAt);
        CountingHooks hooks(stopAt);
        f.dc.Search(f.types, hooks);
        CHECK(hooks.Asked() == stopAt);  // not asked again once it said stop
        const size_t found = f.findings.TotalCount();
        CHECK(found < 60);
        // The byte total must match the findings that were kept, at 2 bytes each.
        CHECK(gDCFoundBytes == static_cast<std::int64_t>(found) * 2);
        CHECK(f.dc.Stat_Scanned_Files >= found);
        f.findings.ForEach([&](DCFindingTree::Node& node) {
            // Even when the search stops, every finding belongs to category 5 and is checked.
            CHECK(node.Data.TypeID == 5);
            CHECK(node.IsChecked());
        });
        CHECK(hooks.ProgressRises());
        // Status_Search is cleared after a stopped search.
        CHECK_FALSE(f.dc.Status_Search);
    }
}

TEST_CASE("a System32 path under WOW64 is searched and deleted with redirection switched off for it") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\system32\\LogFiles\\a.log"));
    f.AddCategory(9, {{L"%SYSDIR%\\LogFiles", L"*.log"}});
    const bool wasWow64 = gIsWow64;
    // CHECK does not throw, so the old value is restored below.
    gIsWow64 = true;  // as the 32-bit program on 64-bit Windows; the guard switches back on every way out
    f.dc.Search(f.types);
    CHECK(f.Found() == Paths{L"Windows\\system32\\LogFiles\\a.log"});
    f.dc.DeleteFiles(f.types, false);
    gIsWow64 = wasWow64;
    CHECK(f.dc.Stat_DeletedFiles == 1);
}

TEST_CASE("search: names turned away by their ending are exactly those the mask does not take") {
    // Every name of the folder, judged the slow way (upper-cased by the system, then the mask), must
    // give the same findings as the walk, which turns most names away before upper-casing them.
    const std::wstring folder = L"Windows\\TEMP\\";
    // Some of these names hold non-ASCII characters whose upper-case form the system decides,
    // which puts the walk's ASCII shortcut to the test.
    const std::wstring names[] = {L"a.tmp",  L"B.TMP",       L"c.Tmp",  L"d.tmpl",    L"e.txt",
                                  L"tmp",    L"f.log\u0131", L"g.LOGI", L"h.t\u00e4", L"\u00e4\u00f6.tmp",
                                  L"i.logi", L"j.log"};
    for (const wchar_t* mask : {L"*.tmp", L"*.LOGI", L"*.t\u00c4", L"?.*", L"*.??g*"}) {
        CAPTURE(std::string(mask, mask + wcslen(mask)));
        CleanerFixture f;
        for (const std::wstring& name : names)
            REQUIRE(f.Write(folder + name));
        f.AddCategory(5, {{L"%TEMPDIR_ALL%", mask}});
        f.dc.Search(f.types);
        Paths expected;
        for (const std::wstring& name : names) {
            // The expected list folds the name and the mask first and then matches, the slow path
            // the walk has to agree with.
            if (MatchesCategoryMask(UpperCased(name), UpperCased(mask)))
                expected.push_back(folder + name);
        }
        std::sort(expected.begin(), expected.end());
        CHECK(f.Found() == expected);
    }
}
