// The undeleter page over undelete.dll on FAT images the test makes: search, filter, counters,
// restore byte for byte, the recycle-bin switch and the same-drive question.
#include <doctest/doctest.h>

#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/strings.h"
#include "file_tools/undeleter_page.h"
#include "file_tools/undeleter_test_image.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Deterministic filler bytes from a linear congruential step: each byte is the low 8 bits of the
// state shifted right by 16. The same count and seed always give the same string, so a test can
// rebuild the expected content of a restored file with a second call.
std::string Bytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Builds a FAT image in memory from the file list and writes it to disk; a false return lets
// REQUIRE stop the test before any search runs.
bool WriteImage(const std::wstring& path, const std::vector<FatTestFile>& files) {
    const std::vector<std::uint8_t> image = MakeFatTestImage(files);
    return WriteTestFile(path, std::string(image.begin(), image.end()));
}

// The page with drives Q and R read from image files, a folder browser that answers `target`.
struct UndeletePageFixture {
    // On Q, the two root and Photos entries and the $RECYCLE.BIN entry are the ones the search
    // lists; kept.txt, marked false, is not. The first test relies on exactly three rows here.
    UndeletePageFixture() {
        REQUIRE(WriteImage(folder.File(L"q.img"), {{L"", L"report 2016.docx", Bytes(1300, 1)},
                                                   {L"", L"kept.txt", "still here", false},
                                                   {L"Photos", L"holiday.jpg", Bytes(5000, 2)},
                                                   {L"$RECYCLE.BIN", L"$RQ1.txt", "binned on Q"}}));
        // R holds one recycled file and one file in Work, so the recycle-bin switch must find only
        // the first of them.
        REQUIRE(WriteImage(folder.File(L"r.img"), {{L"$RECYCLE.BIN", L"$RR1.bin", Bytes(700, 3)},
                                                   {L"Work", L"notes.txt", "notes"}}));
        UndeletePageSource source;
        source.libraryPath = TestDistFolder() + L"\\undelete.dll";
        // Every letter other than Q maps to r.img, which is why a test can rewrite r.img and pick
        // R in the drive box.
        source.volumeRoot = [this](wchar_t letter) {
            return folder.File(letter == L'Q' ? L"q.img" : L"r.img");
        };
        // Four entries, but the drive box ends up with two: S is dropped by its drive type and T
        // by its zero size.
        source.driveItems = [] {
            return std::vector<std::wstring>{L"Q: [Images]", L"R:", L"S: [Network]", L"T:"};
        };
        // Type 4 is the Windows network-drive code; only S gets it.
        source.driveType = [](const std::wstring& root) { return root[0] == L'S' ? 4u : 3u; };
        source.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            if (letter == L'Q' || letter == L'R' || letter == L'S') {
                freeBytes = totalBytes = 1474560;
                return true;
            }
            // A drive reporting zero total bytes counts as having no medium, so T is left out of
            // the drive box.
            if (letter == L'T') {
                freeBytes = totalBytes = 0;  // no medium
                return true;
            }
            return GetDriveSpace(letter, freeBytes, totalBytes);
        };
        // Records every title the page asks with and answers whatever `target` holds at that
        // moment, so a test can change `target` between clicks.
        source.askFolder = [this](const std::wstring& title) {
            titles.push_back(title);
            return target;
        };
        // Sums the amounts per counter name, so two restored files show as 2 under one key.
        source.statsAddToCounter = [this](const std::wstring& counter, std::int64_t amount) {
            counters[counter] += amount;
        };
        // StartArguments is cleared so the real process command line cannot switch the page into
        // recycle-bin mode; the window handle has to exist before FormShow fills the controls.
        page = MakePage<TForm_UNDELETE>(&shell, std::move(source));
        page->StartArguments.clear();
        page->HandleNeeded();
        page->FormShow();
    }
    // Collects FullPath of every row in the tree's own order; callers sort before comparing.
    std::vector<std::wstring> Paths() {
        std::vector<std::wstring> paths;
        page->Rows().ForEach([&](UndeleteTree::Node& node) { paths.push_back(node.Data.FullPath); });
        return paths;
    }
    // Returns the last row whose FullPath matches exactly, or nullptr when none does.
    UndeleteTree::Node* Row(const std::wstring& path) {
        UndeleteTree::Node* found = nullptr;
        page->Rows().ForEach([&](UndeleteTree::Node& node) {
            if (node.Data.FullPath == path)
                found = &node;
        });
        return found;
    }
    FakeShellServices shell;
    TempFolder folder;
    TempFolder restoreTo;
    // Initialised from restoreTo, which is declared just above it and is therefore already
    // constructed.
    std::wstring target = restoreTo.Path();
    std::vector<std::wstring> titles;
    std::map<std::wstring, std::int64_t> counters;
    std::unique_ptr<TForm_UNDELETE> page;
};

}  // namespace

TEST_CASE("the drive box keeps local drives with a size; a search lists the deleted files only") {
    UndeletePageFixture f;
    REQUIRE(f.page->DriveComboBoxEx1.Count() == 2);
    CHECK(f.page->SelectedDrive() == L"Q");
    CHECK(f.page->Panel_NothingDoneYet.Visible());
    CHECK_FALSE(f.page->AdvDirectoryEdit_Filter.Enabled());
    CHECK_FALSE(f.page->AdvToolBarButton_Undelete.Enabled());

    // kept.txt is absent from the result, and the shell lock goes off for the search and back on
    // afterwards.
    f.page->AdvToolBarButton_RefreshClick();
    std::vector<std::wstring> paths = f.Paths();
    std::sort(paths.begin(), paths.end());
    CHECK(paths == std::vector<std::wstring>{L"Q:\\$RECYCLE.BIN\\$RQ1.txt", L"Q:\\Photos\\holiday.jpg",
                                             L"Q:\\report 2016.docx"});
    CHECK(f.shell.infos.empty());
    CHECK_FALSE(f.page->Panel_NothingDoneYet.Visible());
    CHECK(f.page->AdvDirectoryEdit_Filter.Enabled());
    CHECK(f.page->AdvToolBarButton_Refresh.Enabled());
    CHECK_FALSE(f.page->AdvToolBarButton_Stop.Enabled());
    CHECK(f.page->Label_Status_Total.Caption() == L"3");
    CHECK(f.page->Label_Status_Selected.Caption() == L"0");
    CHECK(f.shell.lockChanges == std::vector<bool>{false, true});
    const UndeleteTree::Node* report = f.Row(L"Q:\\report 2016.docx");
    REQUIRE(report);
    CHECK(report->Data.Size == 1300);
    CHECK(report->Data.Extension == L"docx");
    CHECK(report->Data.Condition == 1);
}

// Checks stay on rows the filter hides, and the restore covers every checked row, visible or not.
TEST_CASE("filter, counters and restore: checked rows hidden by the filter are still restored") {
    UndeletePageFixture f;
    f.page->AdvToolBarButton_RefreshClick();
    REQUIRE(f.page->Rows().TotalCount() == 3);
    // Checking through the tree passes the change before it happens.
    REQUIRE(f.page->Rows().SetCheckState(f.Row(L"Q:\\report 2016.docx"), CheckState::Checked));
    CHECK(f.page->Label_Status_Selected.Caption() == L"1");
    // 1300 bytes / 1024 = 1.27, shown with one decimal as 1.3 KB.
    CHECK(f.page->Label_Status_SelectedMB.Caption() == L"1.3 KB");
    CHECK(f.page->AdvToolBarButton_Undelete.Enabled());

    // The filter is lower case, yet it matches Q:\Photos\holiday.jpg, so matching ignores case.
    f.page->AdvDirectoryEdit_Filter.SetText(L"q:\\photos");
    f.page->AdvDirectoryEdit_FilterChange();
    CHECK(f.page->Label_Status_Visible.Caption() == L"1");
    // Only the visible holiday.jpg is added: 1300 + 5000 = 6300 bytes / 1024 = 6.15, shown as 6.2
    // KB.
    f.page->PopUp_MarkAllClick();  // only the visible row
    CHECK(f.page->Label_Status_Selected.Caption() == L"2");
    CHECK(f.page->Label_Status_SelectedMB.Caption() == L"6.2 KB");
    f.page->Rows().SetSelected(f.Row(L"Q:\\Photos\\holiday.jpg"), true);
    // The selected row's folder becomes the filter, written with the drive's own case and a
    // trailing backslash.
    f.page->PopUp_SetAsFilterClick();
    CHECK(f.page->AdvDirectoryEdit_Filter.Text() == L"Q:\\Photos\\");

    // The target lies on another drive than Q, so no same-drive question is asked, and the folder
    // structure below the drive root is kept.
    f.page->AdvToolBarButton_UndeleteClick();
    CHECK(f.titles == std::vector<std::wstring>{MESSAGE_UNDELETER_ASKFOLDER_TITLE});
    CHECK(f.shell.questions.empty());
    CHECK(ReadTestFile(f.restoreTo.File(L"report 2016.docx")) == Bytes(1300, 1));
    CHECK(ReadTestFile(f.restoreTo.File(L"Photos\\holiday.jpg")) == Bytes(5000, 2));
    CHECK(f.counters[L"Files_undeleted"] == 2);
    REQUIRE(f.shell.infos.size() == 1);
    CHECK(f.shell.infos[0].find(L"2 Dateien") == 0);
    CHECK(f.shell.infos[0].find(f.restoreTo.Path()) != std::wstring::npos);
    // Only the unchecked recycle-bin row is left, and with nothing checked the undelete button
    // turns off.
    CHECK(f.page->Rows().TotalCount() == 1);  // restored rows leave the list
    CHECK_FALSE(f.page->AdvToolBarButton_Undelete.Enabled());
}

TEST_CASE("restoring to a searched drive needs a Yes; nothing is checked, nothing is asked") {
    UndeletePageFixture f;
    f.page->AdvToolBarButton_RefreshClick();
    // With no row checked, the first click returns before the folder browser is shown.
    f.page->AdvToolBarButton_UndeleteClick();
    CHECK(f.titles.empty());
    f.page->PopUp_MarkAllClick();
    f.target = L"q:\\restored";
    // 7 is IDNO, so the user declines the question about restoring onto a searched drive.
    f.shell.answer = 7;
    f.page->AdvToolBarButton_UndeleteClick();
    CHECK(f.shell.questions == std::vector<std::wstring>{MESSAGE_UNDELETER_SURE_SAMEDRIVE});
    // Declining restores nothing: all three rows stay and no counter moves.
    CHECK(f.page->Rows().TotalCount() == 3);
    CHECK(f.counters.empty());
}

TEST_CASE("-CONTEXTUNDELETERECYCLE searches the recycle bins of every listed drive") {
    UndeletePageFixture f;
    // Lower case here still triggers the switch, so it is matched without regard to case.
    f.page->StartArguments = {L"-contextundeleterecycle"};
    f.page->VeskThreadTimer_ContextCheckTimer();
    std::vector<std::wstring> paths = f.Paths();
    std::sort(paths.begin(), paths.end());
    CHECK(paths == std::vector<std::wstring>{L"Q:\\$RECYCLE.BIN\\$RQ1.txt", L"R:\\$RECYCLE.BIN\\$RR1.bin"});
    // The recycle-bin mode flag is cleared again once the context search has run.
    CHECK_FALSE(f.page->SPECIAL_RECYCLER_MODE);
    CHECK_FALSE(f.page->ButtonTest.Enabled());
    // The next search is a plain one of the chosen drive again.
    f.page->AdvToolBarButton_RefreshClick();
    // Back to the three deleted files of Q, including the recycle-bin one.
    CHECK(f.page->Rows().TotalCount() == 3);
}

TEST_CASE("a drive without deleted files says so") {
    UndeletePageFixture f;
    // The image is rewritten after the page is shown; it still counts because the drive is read
    // when the search starts.
    REQUIRE(WriteImage(f.folder.File(L"r.img"), {{L"", L"alive.txt", "x", false}}));
    f.page->DriveComboBoxEx1.SetItemIndex(1);
    f.page->AdvToolBarButton_RefreshClick();
    CHECK(f.page->Rows().Empty());
    CHECK(f.shell.infos == std::vector<std::wstring>{MESSAGE_UNDELETER_NOTHINGFOUND});
    CHECK_FALSE(f.page->AdvDirectoryEdit_Filter.Enabled());
}

// The KB-to-MB and MB-to-GB steps are chosen on the byte count, and a GB is 1024 MB: 1048576000 /
// 1073741824 = 0.977, shown as 0.98 GB.
TEST_CASE("the checked size switches units at 1 MB and 1000 MB") {
    const struct {
        std::int64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.0 KB"},           {1048575, L"1024.0 KB"}, {1048576, L"1.00 MB"}, {1048575999, L"1000.00 MB"},
        {1048576000, L"0.98 GB"},
    };
    // CAPTURE adds the byte count to any failing CHECK's report.
    for (const auto& c : cases) {
        CAPTURE(c.bytes);
        CHECK(UndeleteCheckedSizeText(c.bytes) == c.text);
    }
    // 5497558138880 bytes are 5 × 1024⁴, i.e. 5120 GB, shown with the thousands separator of the
    // running locale.
    CHECK(UndeleteCheckedSizeText(5497558138880) == L"5" + gThousandsSeparator + L"120.00 GB");
}
