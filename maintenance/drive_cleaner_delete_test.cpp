/*
 * Exercises TDriveCleaner::DeleteFiles on real files under a temporary tree. Each test writes
 * files, runs Search over one category and then DeleteFiles, and checks the counters, the kinds in
 * DeletionFailures and what remains on disk. The cases cover check and visibility filtering, files
 * that vanish or are locked, a junction planted after the search, the empty-folder clean-up,
 * recycling wide and overlong names, a mid-run stop with the statistics it feeds, and the
 * one-click group helpers.
 */
#include <doctest/doctest.h>

#include "core/registry.h"
#include "core/statistics.h"
#include "maintenance/drive_cleaner.h"
#include "maintenance/drive_cleaner_test_support.h"
#include "maintenance/operation_test_hooks.h"

using Paths = std::vector<std::wstring>;

namespace {
// Adds the bool comparison, 0 or 1, for every failure of the given kind.
size_t CountProblems(const TDriveCleaner& dc, DeletionProblem problem) {
    size_t n = 0;
    for (const DeletionFailure& failure : dc.DeletionFailures)
        n += failure.problem == problem;
    return n;
}
}  // namespace

TEST_CASE("deletion: checked and visible findings only, failures counted and kept") {
    CleanerFixture f;
    // Six files of 4 bytes each.
    for (const wchar_t* name : {L"a.tmp", L"b.tmp", L"c.tmp", L"d.tmp", L"locked.tmp", L"gone.tmp"})
        REQUIRE(f.Write(std::wstring(L"Windows\\TEMP\\") + name, "1234"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*"}});
    f.dc.Search(f.types);
    REQUIRE(f.findings.TotalCount() == 6);
    f.findings.WriteCheckState(f.Node(L"Windows\\TEMP\\b.tmp"), CheckState::Unchecked);
    f.findings.SetVisible(f.Node(L"Windows\\TEMP\\c.tmp"), false);
    // gone.tmp is deleted behind the cleaner's back, so its finding is still wanted but will
    // vanish on the attempt.
    REQUIRE(DeleteFileW(f.temp.File(L"Windows\\TEMP\\gone.tmp").c_str()));
    // Holding locked.tmp open makes its deletion fail.
    HeldOpen held(f.temp.File(L"Windows\\TEMP\\locked.tmp"));
    REQUIRE(held.Ok());

    CountingHooks hooks;
    f.dc.DeleteFiles(f.types, true, hooks);
    // Four findings are wanted: b is unchecked and c is hidden with onlyVisible true. gone still
    // counts because it was removed outside the cleaner.
    CHECK(hooks.Asked() == 4);  // a, d, locked, gone
    CHECK(hooks.ProgressRises());
    CHECK(hooks.progress.back() == std::pair<std::int64_t, std::int64_t>{4, 4});
    CHECK(f.dc.Stat_DeletedFiles == 2);
    // Two files of 4 bytes make 8.
    CHECK(f.dc.Stat_DeletedBytes == 8);
    CHECK(f.dc.Stat_DeletedTreeObjects_forWartungsScan == 2);
    CHECK(CountProblems(f.dc, DeletionProblem::Failed) == 1);
    CHECK(CountProblems(f.dc, DeletionProblem::Vanished) == 1);
    CHECK_FALSE(f.Exists(L"Windows\\TEMP\\a.tmp"));
    CHECK(f.Exists(L"Windows\\TEMP\\b.tmp"));
    CHECK(f.Exists(L"Windows\\TEMP\\c.tmp"));
    CHECK(f.Exists(L"Windows\\TEMP\\locked.tmp"));

    // The vanished file is no finding any more; the locked one stays, checked, for the page to report.
    f.dc.RemoveDeletedFilesFromTree();
    // a and gone carry Deleted and are dropped, while the failed locked.tmp stays.
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\b.tmp", L"Windows\\TEMP\\c.tmp", L"Windows\\TEMP\\locked.tmp"});
    CHECK(f.Node(L"Windows\\TEMP\\locked.tmp")->IsChecked());
}

TEST_CASE("deletion refuses a path that runs through a junction made after the search") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\sub\\victim.doc", "temp copy"));
    REQUIRE(f.Write(L"Kept\\victim.doc", "the user's document"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true, true}});
    f.dc.Search(f.types);
    REQUIRE(f.Found() == Paths{L"Windows\\TEMP\\sub\\victim.doc"});
    // Between search and deletion the folder is swapped for a link to the user's folder.
    REQUIRE(DeleteFileW(f.temp.File(L"Windows\\TEMP\\sub\\victim.doc").c_str()));
    REQUIRE(RemoveDirectoryW(f.temp.File(L"Windows\\TEMP\\sub").c_str()));
    REQUIRE(MakeJunction(f.temp.File(L"Windows\\TEMP\\sub"), f.temp.File(L"Kept")));

    f.dc.DeleteFiles(f.types, false);
    CHECK(f.dc.Stat_DeletedFiles == 0);
    CHECK(CountProblems(f.dc, DeletionProblem::BehindLink) == 1);
    // The user's file behind the junction keeps its content.
    CHECK(ReadTestFile(f.temp.File(L"Kept\\victim.doc")) == "the user's document");
}

TEST_CASE("deletion: empty subfolders of a category folder, exceptions and the folder itself kept") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\x\\y\\z\\a.tmp"));
    REQUIRE(CreateDirectoryW(f.temp.File(L"Windows\\TEMP\\empty").c_str(), nullptr));
    REQUIRE(CreateDirectoryW(f.temp.File(L"Windows\\TEMP\\Protected").c_str(), nullptr));
    REQUIRE(CreateDirectoryW(f.temp.File(L"Kept").c_str(), nullptr));
    REQUIRE(MakeJunction(f.temp.File(L"Windows\\TEMP\\link"), f.temp.File(L"Kept")));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true, true}});
    // A folder exception is matched anywhere in the upper-cased path, so Windows\TEMP\Protected is
    // kept.
    f.dc.Exceptions.Ausnahmen_Ordner = {L"\\PROTECTED\\"};
    f.dc.Search(f.types);
    f.dc.DeleteFiles(f.types, false);
    CHECK(f.dc.Stat_DeletedFiles == 1);
    CHECK(f.dc.Stat_DeletedFolders == 4);  // z, y, x and empty: the folders really removed
    CHECK_FALSE(f.Exists(L"Windows\\TEMP\\x"));
    CHECK_FALSE(f.Exists(L"Windows\\TEMP\\empty"));
    CHECK(f.Exists(L"Windows\\TEMP\\Protected"));
    // The junction is skipped as a reparse point, so neither it nor its target is touched.
    CHECK(f.Exists(L"Windows\\TEMP\\link"));
    CHECK(f.Exists(L"Kept"));
    // Windows\TEMP is the entry folder, which is never removed.
    CHECK(f.Exists(L"Windows\\TEMP"));
}

TEST_CASE("recycling: wide names go to the Recycle Bin, a path too long for it stays") {
    CleanerFixture f;
    const std::wstring wide = L"Windows\\TEMP\\\u0416\u65E5\u2713.tmp";
    REQUIRE(f.Write(wide, "abc"));
    std::wstring deep = L"Windows\\TEMP";
    // The path is deepened until it is at least 280 characters long, beyond MAX_PATH.
    while (f.temp.File(deep).size() < 280)
        deep += L"\\deep_folder_name_0123456789";
    const std::wstring longFile = f.temp.File(deep) + L"\\long.tmp";
    REQUIRE(WriteTestFile(L"\\\\?\\" + longFile, "abc"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true}});
    f.dc.Search(f.types);
    REQUIRE(f.findings.TotalCount() == 2);
    f.dc.FLAG_RECYCLEFILES = true;
    f.dc.DeleteFiles(f.types, false);
    CHECK_FALSE(f.Exists(wide));
    CHECK(f.dc.Stat_DeletedFiles == 1);
    CHECK(f.dc.DeletionFailures.size() == 1);  // the long one: refused, not cut short
    CHECK(GetFileAttributesW((L"\\\\?\\" + longFile).c_str()) != INVALID_FILE_ATTRIBUTES);
    // The deep tree is removed through the prefixed path.
    RemoveTree(L"\\\\?\\" + f.temp.File(L"Windows\\TEMP\\deep_folder_name_0123456789"));
}

TEST_CASE(
    "deletion: Stop after step 4 leaves the rest and the folder clean-up; the counters reach the "
    "statistics") {
    CleanerFixture f;
    for (int i = 0; i < 10; ++i)
        REQUIRE(f.Write(L"Windows\\TEMP\\s\\f" + std::to_wstring(i) + L".tmp", "12"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*", true, true}});
    f.dc.Search(f.types);
    // Built with 4 so that, per the test's title, the run stops after the fourth step.
    CountingHooks hooks(4);
    f.dc.DeleteFiles(f.types, false, hooks);
    CHECK(hooks.Asked() == 4);
    CHECK(hooks.ProgressRises());
    // Progress ends at 4 of 10 attempts.
    CHECK(hooks.progress.back() == std::pair<std::int64_t, std::int64_t>{4, 10});
    CHECK(f.dc.Stat_DeletedFiles == 4);
    // Four files of 2 bytes make 8.
    CHECK(f.dc.Stat_DeletedBytes == 8);
    // The stop skips the folder clean-up, so folder s remains.
    CHECK(f.dc.Stat_DeletedFolders == 0);
    CHECK(f.Exists(L"Windows\\TEMP\\s"));
    CHECK(f.dc.RemoveDeletedFilesFromTree() == 4);
    // 10 findings minus 4 removed leave 6.
    CHECK(f.findings.TotalCount() == 6);

    ScratchKey key;
    ScopedStatsLocation location({key.Root(), key.Path()});
    // The 10 already in the counter plus the run's 4 give 14.
    StatsAddToCounter(L"Files_deleted", 10);
    CountDeletionInStatistics(f.dc);
    CHECK(StatsReadCounter(L"Files_deleted") == 14);
    CHECK(StatsReadCounter(L"Deleted_Bytes") == 8);
    CHECK(StatsReadCounter(L"Folders_deleted") == 0);
}

TEST_CASE("one-click mode keeps only what was deleted") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Windows\\TEMP\\a.tmp"));
    REQUIRE(f.Write(L"Windows\\TEMP\\b.tmp"));
    f.AddCategory(5, {{L"%TEMPDIR_ALL%", L"*.*"}});
    f.dc.Search(f.types);
    f.findings.WriteCheckState(f.Node(L"Windows\\TEMP\\b.tmp"), CheckState::Unchecked);
    f.dc.DeleteFiles(f.types, false);
    CHECK(f.dc.Count_FilesInThisGroup(1) == 2);
    // b was unchecked and not deleted, so it is the one finding removed.
    CHECK(f.dc.RemoveNONDeletedFilesFromTree() == 1);
    CHECK(f.Found() == Paths{L"Windows\\TEMP\\a.tmp"});
    f.dc.UnCheck_allItems_of_ComboBoxIndex(1);  // the problems dialog's way of dropping a group
    CHECK_FALSE(f.Node(L"Windows\\TEMP\\a.tmp")->IsChecked());
    CHECK(f.dc.Count_FilesInThisGroup(2) == 0);
}
