/*
 * Tests of the whole-drive scan, which turns files matching a set of mask groups into findings.
 * Most cases run twice, once by the plain listing and once by the volume library, and expect the
 * same result. They check which files are taken and which are refused, that a missing library
 * falls back to the listing, and that a file found earlier stays one finding. They also check that
 * a stop partway leaves counts that match the findings, and that the Windows and program folders
 * are never walked. Each case builds its own CleanerFixture, so no findings or counters carry over
 * between runs.
 */
#include <doctest/doctest.h>

#include "maintenance/drive_cleaner.h"
#include "maintenance/drive_cleaner_test_support.h"
#include "maintenance/operation_test_hooks.h"

using Paths = std::vector<std::wstring>;

namespace {
// A small "drive": files for every mask group, traps that must not match, a junction, a recycle
// bin and a folder the category search already walked.
void MakeDrive(CleanerFixture& f) {
    // The first test takes seven of these files. A.BAK~, NOPOINT, keep.doc and FILE1.TMP.txt must
    // match no mask. The recycle-bin file and the file in Walked must be skipped.
    // Kept\precious.bak lies outside Drive, so it could appear only if the junction were followed.
    for (const wchar_t* file :
         {L"Drive\\a.tmp", L"Drive\\docs\\thumbs.db", L"Drive\\docs\\A.BA~", L"Drive\\docs\\A.BAK~",
          L"Drive\\x.old", L"Drive\\deep\\er\\MSCREATE.DIR", L"Drive\\deep\\setup.$$$", L"Drive\\NOPOINT",
          L"Drive\\keep.doc", L"Drive\\FILE1.TMP.txt", L"Drive\\own\\Report.xyz",
          L"Drive\\$Recycle.Bin\\S-1\\old.tmp", L"Drive\\Walked\\w.tmp", L"Kept\\precious.bak"})
        REQUIRE(f.Write(file));
    // Drive\link is a junction to Kept; a scan that entered it would list Kept\precious.bak, which
    // the expected list leaves out.
    REQUIRE(MakeJunction(f.temp.File(L"Drive\\link"), f.temp.File(L"Kept")));
}
}  // namespace

TEST_CASE("whole-drive scan: both routes find the same files by the six mask groups") {
    // Seven files, with no recycle-bin file, no file from Walked and nothing reached through the
    // link.
    const Paths expected = {
        L"Drive\\a.tmp",       L"Drive\\deep\\er\\MSCREATE.DIR", L"Drive\\deep\\setup.$$$",
        L"Drive\\docs\\A.BA~", L"Drive\\docs\\thumbs.db",        L"Drive\\own\\Report.xyz",
        L"Drive\\x.old"};
    // A fresh fixture per route, so the listing run and the library run cannot see each other's
    // findings.
    for (bool listing : {true, false}) {
        CAPTURE(listing);
        CleanerFixture g;
        MakeDrive(g);
        ManualScanChoice choice;
        // A user mask; its hits go to the group after the one passed in, as the check on
        // Report.xyz below shows (14 + 1 = 15).
        choice.userFilters = {L"*.xyz"};
        // The category search walked "Walked": put it on the ignore list as the search does.
        g.AddCategory(5, {{g.temp.File(L"Drive\\Walked"), L"*.none"}});
        // The category's mask matches nothing, so the search adds no findings; its only effect is
        // that Walked counts as already walked.
        g.dc.Search(g.types);
        REQUIRE(g.findings.Empty());
        // 14 is the group index for the built-in masks; the last argument picks the listing route
        // when true and the volume library when false.
        DriveScanReport report = g.dc.ScanWholeDrive(g.temp.File(L"Drive\\"), choice, 14, listing);
        CHECK(report.route == (listing ? DriveScanRoute::Listing : DriveScanRoute::VolumeLibrary));
        CHECK(report.volumeRead);
        CHECK(g.Found() == expected);
        CHECK(g.Node(L"Drive\\a.tmp")->Data.GroupIndex == 14);
        // A file taken by a drive mask belongs to no category, so its TypeID is -1.
        CHECK(g.Node(L"Drive\\a.tmp")->Data.TypeID == -1);
        CHECK(g.Node(L"Drive\\own\\Report.xyz")->Data.GroupIndex == 15);
        CHECK(g.Node(L"Drive\\docs\\thumbs.db")->Data.GroupIndex == 14);
    }
}

TEST_CASE("whole-drive scan: masks that would take every file are refused and reported") {
    struct Case {
        std::vector<std::wstring> masks;
        size_t refused;
    };
    // Each case holds one mask that matches any name, and each expects exactly one refusal. This
    // includes the last case, whose FILE?.TMP is kept.
    const Case cases[] = {
        {{L"*"}, 1}, {{L"*.*"}, 1}, {{L"**"}, 1}, {{L"?*.*"}, 1}, {{L"*.*", L"FILE?.TMP"}, 1},
    };
    for (const Case& c : cases) {
        CleanerFixture f;
        REQUIRE(f.Write(L"Drive\\keep.doc"));
        REQUIRE(f.Write(L"Drive\\FILE1.TMP"));
        // The five leading flags are false and c.masks is the only mask list, so the empty
        // findings show that no refused mask was applied.
        ManualScanChoice choice{false, false, false, false, false, c.masks};
        DriveScanReport report = f.dc.ScanWholeDrive(f.temp.File(L"Drive\\"), choice, 14, true);
        CHECK(report.refusedMasks.size() == c.refused);
        // FILE?.TMP is no wildcard: it names a file literally, so nothing here is taken.
        CHECK(f.findings.Empty());
    }
}

TEST_CASE("whole-drive scan: no library means the listing; a file already found stays one finding") {
    CleanerFixture f;
    REQUIRE(f.Write(L"Drive\\a.tmp"));
    REQUIRE(f.Write(L"Drive\\b.tmp"));
    // A category that names a.tmp directly, so the drive scan below meets a file that is already a
    // finding.
    f.AddCategory(12, {{f.temp.File(L"Drive"), L"a.tmp", false, false, true}});
    f.dc.Search(f.types);
    REQUIRE(f.findings.TotalCount() == 1);
    // A library path that does not exist: although listing is false, the route must come out as
    // Listing.
    f.dc.UndeleteLibrary = f.temp.File(L"missing\\undelete.dll");
    DriveScanReport report = f.dc.ScanWholeDrive(f.temp.File(L"Drive\\"), ManualScanChoice{}, 14, false);
    CHECK(report.route == DriveScanRoute::Listing);
    CHECK(f.Found() == Paths{L"Drive\\a.tmp", L"Drive\\b.tmp"});
    // a.tmp keeps the TypeID of its category finding, so the drive scan did not replace it or add
    // a second node.
    CHECK(f.Node(L"Drive\\a.tmp")->Data.TypeID == 12);
    // The byte total reflects one count of a.tmp, not two.
    CHECK(gDCFoundBytes == 2);

    // A drive the library cannot open gives no findings and says so.
    f.dc.UndeleteLibrary = TestDistFolder() + L"\\undelete.dll";
    // With a library present, the route stays VolumeLibrary even though the volume cannot be read;
    // volumeRead is false and nothing is found.
    report = f.dc.ScanWholeDrive(f.temp.File(L"NoSuchDrive\\"), ManualScanChoice{}, 14, false);
    CHECK(report.route == DriveScanRoute::VolumeLibrary);
    CHECK_FALSE(report.volumeRead);
}

TEST_CASE("whole-drive scan: Stop after step N, by either route, leaves a consistent tree") {
    for (bool listing : {true, false}) {
        CAPTURE(listing);
        CleanerFixture f;
        // Forty folders, each holding one 3-byte x.tmp, so the found bytes must always equal 3
        // times the number found.
        for (int i = 0; i < 40; ++i)
            REQUIRE(f.Write(L"Drive\\d" + std::to_wstring(i) + L"\\x.tmp", "abc"));
        // The steps of a whole scan, then a scan stopped ten steps before its end.
        CountingHooks all;
        // CountingHooks with no limit counts every step the full scan asks about.
        f.dc.ScanWholeDrive(f.temp.File(L"Drive\\"), ManualScanChoice{}, 14, listing, all);
        REQUIRE(f.findings.TotalCount() == 40);
        // More than ten steps are needed, or stopping ten steps before the end would mean stopping
        // before the start.
        REQUIRE(all.Asked() > 10);
        // Findings and both counters are reset, so the second run's totals measure only that run.
        f.findings.Clear();
        gDCFoundBytes = 0;
        f.dc.Stat_Scanned_Files = 0;
        // These hooks let the scan go on for all.Asked() - 10 steps and then stop it.
        CountingHooks hooks(all.Asked() - 10);
        f.dc.ScanWholeDrive(f.temp.File(L"Drive\\"), ManualScanChoice{}, 14, listing, hooks);
        // The scan asks for no step after the stop.
        CHECK(hooks.Asked() == all.Asked() - 10);
        const size_t found = f.findings.TotalCount();
        CHECK(found > 0);
        CHECK(found < 40);
        // The tree and the counters stay in step: if 25 files were found, the bytes are 75 and
        // Stat_Scanned_Files is 25.
        CHECK(gDCFoundBytes == static_cast<std::int64_t>(found) * 3);
        CHECK(f.dc.Stat_Scanned_Files == found);
    }
}

TEST_CASE("whole-drive scan: the Windows and program folders are never walked, whatever was searched") {
    for (bool listing : {true, false}) {
        for (bool searchedBefore : {false, true}) {
            CAPTURE(listing);
            CAPTURE(searchedBefore);
            CleanerFixture f;
            for (const wchar_t* file :
                 {L"Drive\\a.tmp", L"Drive\\Windows\\x.old", L"Drive\\Windows\\sub\\y.tmp",
                  L"Drive\\Program Files\\App\\setup.bak", L"Drive\\Programs\\App\\z.tmp",
                  L"Drive\\Program Files (x86)\\App\\w.old"})
                REQUIRE(f.Write(file));
            // The folder is given in lower case while it was written as "Windows", so the
            // exclusion must ignore case.
            f.dc.Places.macros.windows = f.temp.File(L"Drive\\windows");  // case as the system may give it
            // One entry has no trailing backslash and one has one; both forms must keep their
            // folder out.
            f.dc.Places.programFolders = {f.temp.File(L"Drive\\Program Files"),
                                          f.temp.File(L"Drive\\Program Files (x86)\\")};
            // Programs\App is not a program folder. It is left out only when the category search
            // has walked it, which puts it on the ignore list.
            if (searchedBefore) {
                // A ticked category elsewhere changes nothing for these folders.
                f.AddCategory(5, {{f.temp.File(L"Drive\\Programs\\App"), L"*.none"}});
                f.dc.Search(f.types);
            }
            f.dc.ScanWholeDrive(f.temp.File(L"Drive\\"), ManualScanChoice{}, 14, listing);
            // Without the earlier search, z.tmp is found alongside a.tmp; nothing under Windows or
            // the two program folders is ever found.
            CHECK(f.Found() == (searchedBefore ? Paths{L"Drive\\a.tmp"}
                                               : Paths{L"Drive\\Programs\\App\\z.tmp", L"Drive\\a.tmp"}));
        }
    }
}
