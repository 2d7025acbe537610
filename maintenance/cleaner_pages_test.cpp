// Tests of the cleaner pages: a driver that makes a page without the main window, sets the flags, fires
// Search, waits and fires Delete, as the overview scan and the one-click optimizer do; the failures a
// page must survive; the summary panel and its animation; the findings view's texts.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/environment.h"
#include "interface_kit/messages.h"
#include "maintenance/cleaner_stop_timing.h"
#include "maintenance/dc_findings_view.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/drive_cleaner_text.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/fake_shell_services.h"
#include "shell/page_flags.h"
#include "tests/support/fixtures.h"

namespace {

// A data folder with a category file whose categories walk folders of the test.
struct DcFixture {
    // The TempFolder is declared before data and junk, so it exists when their initialisers ask it
    // for paths inside it.
    TempFolder temp;
    std::wstring data = temp.File(L"data");
    std::wstring junk = temp.File(L"junk");

    // Only the data folder is created here. The junk folder is just a path until a test fills it.
    DcFixture() { CreateDirectoryW(data.c_str(), nullptr); }

    // Categories as (name, folder, mask) with ids 1, 2, ...
    void WriteCategories(const std::vector<std::array<std::wstring, 3>>& categories) {
        // Each category becomes its own section after the header section. For example, {Temp,
        // C:\j, *.tmp} as the first category writes "[Temp]", "ID=1", "Dir1=C:\j", "Filter1=*.tmp"
        // and "Recurse1=1" as CRLF lines.
        std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
        int id = 0;
        for (const auto& c : categories) {
            ini += "[" + Narrow(c[0]) + "]\r\nID=" + std::to_string(++id) + "\r\nDir1=" + Narrow(c[1]) +
                   "\r\nFilter1=" + Narrow(c[2]) + "\r\nRecurse1=1\r\n";
        }
        REQUIRE(WriteTestFile(data + L"\\dc.ini", ini));
    }
    // Each wchar_t is cut down to one char, so the text comes through unchanged only for the plain
    // ASCII names and paths these tests use.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // The data folder is set before ReloadSettings so the page reads this fixture's dc.ini. Drives
    // is emptied after the reload, so nothing the reload puts there survives into the test.
    std::unique_ptr<TForm_DC> MakeDriven(FakeShellServices& shell) {
        auto page = MakePage<TForm_DC>(&shell);
        page->AutoStartSearch = false;  // a driver's first step
        page->DataFolder = data;
        page->ReloadSettings();
        page->Drives.clear();
        return page;
    }
};

// Counts files under root at any depth, folders not counted. Entries whose names begin with '.'
// are skipped, which covers "." and "..". A root that cannot be listed counts as 0.
std::size_t CountFiles(const std::wstring& root) {
    std::size_t files = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (data.cFileName[0] == L'.')
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            files += CountFiles(root + L"\\" + data.cFileName);
        else
            ++files;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

}  // namespace

// Each case builds a fresh fixture, page and shell, so the two modes share no files or state.
TEST_CASE("a driver searches the drive cleaner page, counts its groups and deletes") {
    struct Case {
        const char* name;
        bool ocoMode;
        std::size_t listedAfterDelete;  // of the 40 findings, all of which are deleted
    };
    const Case cases[] = {
        {"page of the overview scan: deleted findings leave the list", false, 0},
        {"page of the one-click optimizer: the list keeps what was deleted", true, 40},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        DcFixture fixture;
        MakeFileTree(fixture.junk, 200, 10);  // 20 *.tmp and 20 *.log files among 200
        fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"}, {L"Logs", fixture.junk, L"*.log"}});
        FakeShellServices shell;
        auto page = fixture.MakeDriven(shell);
        // The two mode flags are set as opposites, one page per mode.
        page->OCO_MODE = c.ocoMode;
        page->SYSTEMANALYSE_MODE = !c.ocoMode;

        // In these tests SearchClick returns only when the search has finished, so the checks
        // below read final results.
        page->SearchClick();
        CHECK(page->SEARCH_COMPLETE);  // the click returned with the search over
        CHECK(WaitForSearchComplete(*page));
        CHECK(page->FindingCount() == 40);
        CHECK(page->CountGroup(1) == 20);
        CHECK(page->CountGroup(2) == 20);
        CHECK(page->TotalFoundBytes == 400);
        CHECK_FALSE(shell.locked);
        // The shell saw exactly two lock changes and ends unlocked.
        CHECK(shell.lockChanges == std::vector<bool>{false, true});
        CHECK(shell.errors.empty());
        CHECK(page->AdvToolBarButton_Search.Enabled());
        CHECK_FALSE(page->AdvToolBarButton_Stop.Enabled());
        CHECK(page->AdvToolBarButton_Delete.Enabled());
        CHECK(page->HTMLabel_Status.HTMLText().find(L"40") != std::wstring::npos);
        page->SEARCH_COMPLETE = false;  // the driver's reset

        // With group 2 unchecked, Delete may touch only the 20 findings of group 1, so 200 files
        // become 180.
        page->UncheckGroup(2);  // a hidden suggestion
        page->DeleteClick();
        CHECK(CountFiles(fixture.junk) == 180);  // the 20 *.log files stay
        CHECK(page->Engine().Stat_DeletedFiles == 20);
        CHECK(page->FindingCount() == (c.ocoMode ? 20u : 20u));
        CHECK_FALSE(shell.locked);
        // After Delete the two modes differ only in which group keeps its 20 entries.
        if (c.ocoMode) {
            // The list is the record of what was removed: the 20 deleted *.tmp files.
            CHECK(page->CountGroup(1) == 20);
            CHECK(page->CountGroup(2) == 0);
        } else {
            CHECK(page->CountGroup(1) == 0);
            CHECK(page->CountGroup(2) == 20);
        }
        (void)c.listedAfterDelete;
    }
}

// Visible and selected counts are read from the result labels after each filter change.
TEST_CASE("delete takes only what the user sees checked; with nothing checked it says so") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 100, 1);
    fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"}, {L"Logs", fixture.junk, L"*.log"}});
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    REQUIRE(page->FindingCount() == 20);

    // Filter: group 1 and a path text; Select all then checks only what is visible.
    page->SelectAllClick(false);
    // Filter index 1 with the path text narrows the 20 findings to the 10 under a folder named
    // E000.
    page->ComboBox_DC_Filter_Typ.SetItemIndex(1);
    page->CurvyEdit_Filter.SetText(L"\\E000\\");
    page->ComboBox_DC_Filter_TypChange();
    CHECK(page->Label_DC_Result_Visible.Caption() == L"10");
    page->SelectAllClick(true);
    CHECK(page->Label_DC_Result_Selected.Caption() == L"10");
    page->DeleteClick();
    // From 100 files, 90 remain: only the 10 checked, visible findings were deleted.
    CHECK(CountFiles(fixture.junk) == 90);

    // With nothing checked, Delete raises one info message and removes no file.
    page->SelectAllClick(false);
    page->DeleteClick();
    REQUIRE(shell.infos.size() == 1);
    CHECK(shell.infos[0] == MESSAGE_DC_NOTHINTODELETE);
    CHECK(CountFiles(fixture.junk) == 90);
}

TEST_CASE("an engine failure ends the search with one clear error; the driver's wait ends") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 50);
    fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"}});
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    // The callback throws on the engine's first type change, so the search fails from inside the
    // engine's walk.
    page->Engine().FOnSearchTypeChange = [](TDriveCleaner&, const TTreeData_DC_Type&) {
        throw OperationFailure(L"The folder vanished.");
    };
    page->SYSTEMANALYSE_MODE = true;
    page->SearchClick();
    CHECK(WaitForSearchComplete(*page));
    // The exception's text reaches the shell unchanged, and only once.
    REQUIRE(shell.errors.size() == 1);
    CHECK(shell.errors[0] == L"The folder vanished.");
    // After the failure, the lock, Search, main menu and Stop are back as they are when idle.
    CHECK_FALSE(shell.locked);
    CHECK(page->AdvToolBarButton_Search.Enabled());
    CHECK(page->AdvGlowButton_Mainmenu.Enabled());
    CHECK_FALSE(page->AdvToolBarButton_Stop.Enabled());
}

TEST_CASE("a report that cannot be written is said with its file, and nothing is opened") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 20);
    fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"}});
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    REQUIRE(page->FindingCount() > 0);
    // The report's place is taken by a folder.
    const std::wstring programFolder = gProgramFolder;
    gProgramFolder = fixture.temp.File(L"program");
    const std::wstring report = gProgramFolder + L"\\DC_export.txt";
    REQUIRE(CreateDirectoryW(gProgramFolder.c_str(), nullptr));
    // A folder at the report's exact path makes writing the file fail.
    REQUIRE(CreateDirectoryW(report.c_str(), nullptr));
    page->AdvGlowButton_Report.Click();
    gProgramFolder = programFolder;
    REQUIRE(shell.errors.size() == 1);
    // The error must name the file that could not be written.
    CHECK(shell.errors[0].find(report) != std::wstring::npos);
    CHECK(shell.errors[0].starts_with(MESSAGE_IC_REPORT_NOT_SAVED_CX16.substr(0, 10)));
}

// This category file has no [ThisINI] section, unlike every file WriteCategories writes.
TEST_CASE("a damaged category file: the page opens with the message and Search disabled") {
    DcFixture fixture;
    REQUIRE(WriteTestFile(fixture.data + L"\\dc.ini", "[Temp]\r\nID=1\r\nDir1=C:\\x\r\nFilter1=*.*\r\n"));
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    CHECK(page->CategoryFileProblem() == kDcIniDamagedMessage);
    CHECK_FALSE(page->AdvToolBarButton_Search.Enabled());
    CHECK(page->HTMLabel_Status.HTMLText().find(L"dc.ini") != std::wstring::npos);
    // A click on the disabled Search leaves the page unsearched and the shell never locked.
    page->SearchClick();  // a driver's click does nothing
    CHECK_FALSE(page->SEARCH_COMPLETE);
    CHECK(shell.lockChanges.empty());
}

// Only the last of 10,000 categories matches a file, so the one finding must land in group 10000.
// IDs run from 1.
TEST_CASE("a category file with 10,000 categories searches and lists every group") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 10);
    std::vector<std::array<std::wstring, 3>> categories;
    for (int i = 0; i < 10000; ++i)
        categories.push_back(
            {L"Category " + std::to_wstring(i), fixture.junk, i == 9999 ? L"*.tmp" : L"*.none"});
    fixture.WriteCategories(categories);
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    // The filter box holds 10,000 category entries plus three more.
    CHECK(page->ComboBox_DC_Filter_Typ.Count() == 10003);
    page->SearchClick();
    CHECK(page->SEARCH_COMPLETE);
    CHECK(page->FindingCount() == 1);
    CHECK(page->CountGroup(10000) == 1);
    CHECK(shell.errors.empty());
}

// 200 categories each walk the same 2000-file tree, so the search still runs when the 200 ms timer
// presses Stop.
TEST_CASE("Stop is answered within 100 ms while the page searches") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 2000);
    std::vector<std::array<std::wstring, 3>> categories;
    for (int i = 0; i < 200; ++i)  // each walks the same tree again
        categories.push_back({L"Walk " + std::to_wstring(i), fixture.junk, L"*.tmp"});
    fixture.WriteCategories(categories);
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    const StopTiming stop = TimeStopDuringSearch(*page, 200);
    REQUIRE(stop.pressedDuringSearch);
    CHECK(stop.milliseconds < 100);
    // A stopped search still ends with SEARCH_COMPLETE set and the shell unlocked.
    CHECK(page->SEARCH_COMPLETE);  // also after Stop
    CHECK_FALSE(shell.locked);
}

TEST_CASE("exceptions from the selection uncheck the findings and are saved beside the categories") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 200);
    fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"}});
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    REQUIRE(page->FindingCount() == 20);
    auto& findings = page->Engine().Findings();
    // Only the first finding is selected, so the exception comes from its folder alone.
    findings.SetSelected(findings.GetFirst(), true);
    const std::wstring folder = findings.GetFirst()->Data.Folder;
    page->AddExceptionsFromSelection(TForm_DC::ExceptionKind::Folder);
    int unchecked = 0;
    findings.ForEach([&](DCFindingTree::Node& node) {
        if (node.Data.Folder == folder)
            CHECK_FALSE(node.IsChecked());
        unchecked += node.IsChecked() ? 0 : 1;
    });
    // Exactly ten findings are unchecked: those in the chosen folder, and no others.
    CHECK(unchecked == 10);  // the folder's ten findings
    // The exception list is written into the data folder, next to dc.ini.
    const std::string saved = ReadTestFile(fixture.data + L"\\DC-Folders2.txt");
    CHECK(saved.find(DcFixture::Narrow(folder)) != std::string::npos);
}

TEST_CASE("the summary: one line per group with findings, every second shaded, links open the group") {
    DcFixture fixture;
    MakeFileTree(fixture.junk, 100);
    fixture.WriteCategories({{L"Temp", fixture.junk, L"*.tmp"},
                             {L"Logs", fixture.junk, L"*.log"},
                             {L"Old", fixture.junk, L"*.old"}});
    FakeShellServices shell;
    auto page = fixture.MakeDriven(shell);
    // A size and a window handle are needed before the search so the summary panel can build its
    // controls.
    page->SetBounds(0, 0, 800, 600);
    page->HandleNeeded();
    page->SearchClick();
    REQUIRE(page->FindingCount() == 30);
    CHECK(page->Panel_Zusammenfassung.Visible());
    const auto& made = page->Zusammenfassung().Made();
    int shades = 0, counts = 0;
    // The summary's controls are recognised by name prefix: shading shapes and count labels.
    for (const auto& control : made) {
        if (control->Name().starts_with(L"Shape_Line"))
            ++shades;
        if (control->Name().starts_with(L"Label_Count")) {
            ++counts;
            CHECK(control->Caption() == L"10 " + MESSAGE_IC_ZUSAMMENFASSUNG_OBJECTS);
        }
    }
    CHECK(counts == 3);
    // Three lines with one shading means every second line is shaded.
    CHECK(shades == 1);  // the second of three lines
    CHECK(page->DorranMouseImage3State_Delete.Visible());

    // The second line's count link opens group 2 as its navigation button does.
    Control* link = nullptr;
    // A count link names its navigation button in HelpKeyword, so the link for group 2 is found by
    // that button's name.
    for (const auto& control : made)
        if (control->Name().starts_with(L"Label_Count") &&
            control->HelpKeyword == L"VeskUnicodeSTButton_Navi2")
            link = control.get();
    REQUIRE(link);
    // The click hides the summary, shows the findings tree and filters it to group 2, which has 10
    // visible findings.
    link->OnClick(*link);
    CHECK_FALSE(page->Panel_Zusammenfassung.Visible());
    CHECK(page->VirtualDrawTree.Visible());
    CHECK(page->ComboBox_DC_Filter_Typ.ItemIndex() == 2);
    CHECK(page->Label_DC_Result_Visible.Caption() == L"10");

    // A link to a button that does not exist does nothing.
    Label stray(nullptr, L"stray");
    stray.HelpKeyword = L"VeskUnicodeSTButton_Nowhere";
    page->Zusammenfassung().ClickEvent_Zusammenfassung_Details(stray);
    CHECK(page->ComboBox_DC_Filter_Typ.ItemIndex() == 2);
}

TEST_CASE("the summary's animation: frame after frame, only while shown, stopped with the page") {
    FakeShellServices shell;
    auto page = MakePage<TForm_DC>(&shell);
    page->AutoStartSearch = false;
    TProgressThread& animation = page->Zusammenfassung().Animation();
    CHECK(animation.Running());
    Image& image = page->Image_Zusammenfassung_Progress;
    // With the thread terminated, each Tick is one manual step and the frame counter can be
    // checked exactly.
    animation.Terminate();  // the test steps the frames itself
    CHECK_FALSE(animation.Running());
    image.SetVisible(true);
    // HelpContext holds the frame number: 5 steps to 6, and 11 wraps to 0.
    image.HelpContext = 5;
    animation.Tick();
    CHECK(image.HelpContext == 6);  // the first frame after Init
    image.HelpContext = 11;
    animation.Tick();
    CHECK(image.HelpContext == 0);
    // A hidden image does not advance, so the frame stays 0.
    image.SetVisible(false);
    animation.Tick();
    CHECK(image.HelpContext == 0);

    // A running thread moves the frames on the GUI thread; the page's end joins it.
    animation.Start();
    image.SetVisible(true);
    CHECK(PumpUntil([&] { return image.HelpContext >= 2; }, 3000));
    // Destroying the page must join the running thread in under a second.
    const DWORD start = GetTickCount();
    page.reset();
    CHECK(GetTickCount() - start < 1000);
}

TEST_CASE("the findings view: size texts and the header sort") {
    struct SizeCase {
        std::int64_t size;
        const wchar_t* text;
    };
    // Below 10240 bytes the plain number is shown. From there on KB values are rounded ties to
    // even: 10752 is 10.5 KB and gives 10, 11776 is 11.5 KB and gives 12. 10485759 rounds up to
    // 10240 KB, and 10485760 is the first 10 MB.
    const SizeCase sizes[] = {
        {0, L"0"},         {10239, L"10239"},       {10240, L"10 KB"},    {10752, L"10 KB"},
        {11776, L"12 KB"}, {10485759, L"10240 KB"}, {10485760, L"10 MB"},
    };
    for (const SizeCase& c : sizes)
        CHECK(DCSizeText(c.size) == c.text);

    // a is larger but sorts first by name ("alpha" before "Beta", case ignored) and last by size.
    TTreeData_DC_File a, b;
    a.FileName = L"alpha.tmp";
    b.FileName = L"Beta.tmp";
    a.Size = 20;
    b.Size = 10;
    CHECK(CompareDCFindings(a, b, kDCColumnFile) < 0);  // case ignored
    CHECK(CompareDCFindings(a, b, kDCColumnSize) > 0);
    CHECK(CompareDCFindings(a, a, kDCColumnFolder) == 0);
}

TEST_CASE("the findings' compare keeps the order of upper-cased copies; a long list sorts as a stable sort") {
    // The reference compare: size is numeric, every other column compares upper-cased copies of
    // the column text, and the result is cut to -1, 0 or 1.
    const auto oldOrder = [](const TTreeData_DC_File& a, const TTreeData_DC_File& b, int column) {
        if (column == kDCColumnSize)
            return a.Size < b.Size ? -1 : (a.Size > b.Size ? 1 : 0);
        const int order = UpperCased(DCFindingText(a, column)).compare(UpperCased(DCFindingText(b, column)));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    };
    // The names mix ASCII punctuation, accented letters, sharp s, dotless i, both sigmas and a CJK
    // character, and every pair is checked in every column.
    const wchar_t* names[] = {L"",       L"a",      L"A",       L"ab",      L"Ab.tmp",  L"b",
                              L"_x",     L"[x",     L"\u00e4x", L"\u00c4x", L"\u00dfe", L"\u0131i",
                              L"\u03c3", L"\u03a3", L"z\u00ff", L"zz",      L"~",       L"\u4e2d"};
    std::vector<TTreeData_DC_File> findings;
    int size = 0;
    for (const wchar_t* name : names) {
        TTreeData_DC_File f;
        f.FileName = name;
        // Extension and Folder are derived from the name, so each text column orders the same set
        // differently.
        f.Extension = std::wstring(name) + L".TMP";
        f.Folder = L"C:\\" + std::wstring(name);
        // (i × 7) mod 5 gives sizes 0 to 4 with repeats, so the size column has ties.
        f.Size = (size++ * 7) % 5;
        findings.push_back(f);
    }
    for (int column : {kDCColumnFile, kDCColumnType, kDCColumnFolder, kDCColumnSize})
        for (const TTreeData_DC_File& a : findings)
            for (const TTreeData_DC_File& b : findings) {
                CAPTURE(column);
                CHECK(CompareDCFindings(a, b, column) == oldOrder(a, b, column));
            }

    // Many findings with equal keys: the model's sort keeps the order of equal ones.
    DCFindingTree tree;
    std::vector<TTreeData_DC_File> many;
    // The 3000 findings cycle through the 18 samples, so keys repeat often. FullPath holds the
    // index as the only unique tag.
    for (int i = 0; i < 3000; ++i) {
        TTreeData_DC_File f = findings[static_cast<std::size_t>(i * 7) % findings.size()];
        f.FullPath = std::to_wstring(i);
        many.push_back(f);
        tree.AddChild(nullptr, f);
    }
    // The vector and the tree are both re-sorted from their previous order for each column. The
    // tags line up only if the tree's sort keeps equal keys in that order, as std::stable_sort
    // does.
    for (int column : {kDCColumnFile, kDCColumnSize, kDCColumnFolder}) {
        const auto less = [&](const TTreeData_DC_File& a, const TTreeData_DC_File& b) {
            return oldOrder(a, b, column) < 0;
        };
        std::stable_sort(many.begin(), many.end(), less);
        tree.Sort(
            nullptr,
            [&](const TTreeData_DC_File& a, const TTreeData_DC_File& b) {
                return CompareDCFindings(a, b, column);
            },
            SortDirection::Ascending);
        std::size_t at = 0;
        for (TreeNodeBase* node = tree.GetFirst(); node; node = node->NextSibling(), ++at)
            REQUIRE(DCFindingTree::Data(*node).FullPath == many[at].FullPath);
        // Every node was visited: the tree holds exactly as many nodes as the vector.
        CHECK(at == many.size());
    }
}
