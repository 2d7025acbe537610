// analysis/disk_space_page_test.cpp — the disk space explorer page without the main window, over a
// folder tree that stands in for drive Q (read through the program folder's undelete.dll): the drive
// box, both views, double click, the filter groups and typed extensions as tables, the popup's open
// and Explorer actions, recycling (no bin on removable drives, wildcards refused, the report), the
// start from "-CONTEXTDL" and from the drive health page, a drive without medium and a vanished drive;
// and the drive box that this page shares with the undeleter.
#include "analysis/disk_space_page.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>

#include "analysis/smart_page.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "shell/page_drive_box.h"
#include "tests/support/fixtures.h"

namespace {

// Everything a page needs is built here, before the page itself. It holds a scratch options key, a
// temporary folder tree, a fake shell that records messages and answers, and the paths that the
// page opened or handed to the recycle hook.
struct DspFixture {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    std::unique_ptr<TForm_DSP> page;
    std::vector<std::wstring> opened;
    std::vector<std::vector<std::wstring>> recycled;
    // Read by the driveSpace hook on each call. Setting it to false before an analysis makes Q
    // report zero bytes, as a drive without medium would.
    bool qHasMedium = true;
    // Stands in for the volume root of Q. The six files below it add up to 3000 + 2000 + 1000 +
    // 500 + 10000 + 10 = 16510 bytes, the total the first test expects.
    std::wstring qRoot = temp.File(L"q");

    DspFixture() {
        InitEnvironmentGlobals();
        REQUIRE(WriteTestFile(qRoot + L"\\Music\\a.mp3", std::string(3000, 'a')));
        REQUIRE(WriteTestFile(qRoot + L"\\Music\\b.ogg", std::string(2000, 'b')));
        REQUIRE(WriteTestFile(qRoot + L"\\Docs\\x.doc", std::string(1000, 'x')));
        REQUIRE(WriteTestFile(qRoot + L"\\Docs\\Old\\y.doc", std::string(500, 'y')));
        REQUIRE(WriteTestFile(qRoot + L"\\big.zip", std::string(10000, 'z')));
        REQUIRE(WriteTestFile(qRoot + L"\\readme.txt", std::string(10, 'r')));
        // The only file under the folder that R maps to, so an analysis of R finds exactly one
        // file.
        REQUIRE(WriteTestFile(temp.File(L"r\\stick.bin"), std::string(64, 's')));
        DiskSpacePageSource source;
        source.libraryPath = TestDistFolder() + L"\\undelete.dll";
        source.driveItems = [] {
            // The box gets five raw items. A: and T: carry no label, and S: is a network drive.
            return std::vector<std::wstring>{L"A:", L"Q: [Tree]", L"R: [Stick]", L"S: [Network]", L"T:"};
        };
        // Only the first character of the root decides the type. R reports 2 (removable) and S
        // reports 4 (network); every other letter reports 3.
        source.driveType = [](const std::wstring& root) {
            switch (root[0]) {
                case L'R':
                    return 2u;  // removable
                case L'S':
                    return 4u;  // network
                default:
                    return 3u;
            }
        };
        source.driveSpace = [this](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            // T, and Q while qHasMedium is false, get zero free and total bytes. Every other
            // letter gets 2^30 for both, so the query itself never fails here.
            freeBytes = totalBytes = (letter == L'T' || (letter == L'Q' && !qHasMedium)) ? 0 : 1 << 30;
            return true;
        };
        source.volumeRoot = [this](wchar_t letter) {
            // Any letter other than Q or R maps to a "gone" subfolder that is never created. This
            // is how the vanished-drive case reaches a failing volume open.
            return temp.File(letter == L'Q' ? L"q\\" : letter == L'R' ? L"r\\" : L"gone\\");
        };
        source.openPath = [this](const std::wstring& path) { opened.push_back(path); };
        // Records each call and reports every path as recycled, so tests can count calls and paths
        // without touching the files.
        source.recycle = [this](const std::vector<std::wstring>& paths, HWND) {
            recycled.push_back(paths);
            DspRecycleReport report;
            report.recycled = paths;
            return report;
        };
        source.optionsRoot = scratch.Root();
        source.optionsKey = scratch.Sub(L"Options");
        // The global carries a letter from the drive health page into this page, so it is reset
        // before each page is built. A letter left behind by an earlier test would otherwise start
        // an analysis.
        gDiskSpaceExplorerDrive = 0;
        page = MakePage<TForm_DSP>(&shell, std::move(source));
        // Cleared so that the context check finds no start arguments unless a test sets them
        // itself.
        page->StartArguments.clear();
        // The window handle is created and the show handler is run here, which fills the drive box
        // before any test looks at it.
        page->HandleNeeded();
        page->FormShow();
    }

    // The names the visible list shows in its order, as upper-cased name-column texts.
    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> names;
        page->List().ForEach([&](DspList::Node& node) {
            std::wstring text = page->Engine().CellText(node.Data.Entry, 0);
            // Keeps only the text after the last backslash. The file view shows full paths and the
            // folder view shows bare names, so this lets both compare against the same short
            // names.
            names.push_back(UpperCase(text.substr(text.find_last_of(L'\\') + 1)));
        });
        return names;
    }
    // Compares upper-cased engine names against upper-cased expected names. Names that match no
    // row are simply not selected.
    void Select(const std::vector<std::wstring>& names) {
        page->List().ClearSelection();
        page->List().ForEach([&](DspList::Node& node) {
            const std::wstring name = UpperCase(std::wstring(page->Engine().Name(node.Data.Entry)));
            if (std::find(names.begin(), names.end(), name) != names.end())
                page->List().SetSelected(&node, true);
        });
    }
    // REQUIRE stops the test if the letter is not in the drive box. The analysis then runs through
    // the toolbar button's handler.
    void Analyse(wchar_t letter) {
        REQUIRE(page->SelectDrive(letter));
        page->AdvToolBarButton_AnalyseClick();
    }
};

std::vector<std::wstring> Names(std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> out;
    for (const wchar_t* name : names)
        out.emplace_back(name);
    return out;
}

}  // namespace

TEST_CASE("disk space page: the drive box, the analysis and both views") {
    DspFixture f;
    TForm_DSP& page = *f.page;
    // Neither A:, network drives nor drives without medium are offered.
    REQUIRE(page.DriveComboBoxEx1.Count() == 2);
    CHECK(page.DriveComboBoxEx1.Item(0) == L"Q: [Tree]");
    CHECK(page.DriveComboBoxEx1.Item(1) == L"R: [Stick]");
    // The right panel stays hidden until an analysis has run.
    CHECK_FALSE(page.Panel_Rechts.Visible());

    f.Analyse(L'Q');
    CHECK(f.shell.errors.empty());
    CHECK(page.FolderViewShown());
    CHECK(page.Panel_Rechts.Visible());
    CHECK_FALSE(page.Panel_NothingDoneYet.Visible());
    CHECK(page.Engine().TotalFiles == 6);
    CHECK(page.Engine().TotalSize == 16510);
    // The root's direct children, largest first.
    CHECK(f.Shown() == Names({L"BIG.ZIP", L"MUSIC", L"DOCS", L"README.TXT"}));
    CHECK(page.StatusText().find(L"<b>6</b>") != std::wstring::npos);
    CHECK(page.Folders().TotalCount() == 4);  // Q, Music, Docs, Old

    // A double click on a folder row opens it; a file row does nothing.
    f.Select({L"DOCS"});
    page.VirtualDrawTree_DTDblClick();
    CHECK(f.Shown() == Names({L"X.DOC", L"OLD"}));
    CHECK(UpperCase(page.CurrentFolder()) == UpperCase(f.qRoot + L"\\Docs"));
    // Double-clicking a file row is ignored by the handler, so the list still shows the Docs
    // folder.
    f.Select({L"X.DOC"});
    page.VirtualDrawTree_DTDblClick();
    CHECK(f.Shown() == Names({L"X.DOC", L"OLD"}));

    // The file view: every file, full paths, largest first.
    page.AdvGlowButton_FilesClick();
    CHECK_FALSE(page.FolderViewShown());
    // Six files ordered by size alone, whatever folder they sit in: 10000, 3000, 2000, 1000, 500,
    // 10.
    CHECK(f.Shown() == Names({L"BIG.ZIP", L"A.MP3", L"B.OGG", L"X.DOC", L"Y.DOC", L"README.TXT"}));
    // The folder list is hidden while the file view is shown.
    CHECK_FALSE(page.JvDirectoryListBox1.Visible());
    page.AdvGlowButton_FoldersClick();
    CHECK(f.Shown() == Names({L"X.DOC", L"OLD"}));  // back in the folder it showed
}

TEST_CASE("disk space page: filter groups and typed extensions in both views") {
    DspFixture f;
    TForm_DSP& page = *f.page;
    f.Analyse(L'Q');
    struct Step {
        int group;  // filter box item; -1: type `typed` and press Enter
        const wchar_t* typed;
        std::vector<std::wstring> folderView;  // at the drive's root, every level below
        std::vector<std::wstring> fileView;
    };
    const Step steps[] = {
        {1, L"", Names({L"A.MP3", L"B.OGG"}), Names({L"A.MP3", L"B.OGG"})},
        {5, L"", Names({L"X.DOC", L"Y.DOC"}), Names({L"X.DOC", L"Y.DOC"})},
        {-1, L"*.zip", Names({L"BIG.ZIP"}), Names({L"BIG.ZIP"})},
        {-1, L"txt", Names({L"README.TXT"}), Names({L"README.TXT"})},
        {-1, L"zip;rar", {}, {}},  // one extension "ZIP;RAR": nothing
        {0, L"", Names({L"BIG.ZIP", L"MUSIC", L"DOCS", L"README.TXT"}),
         Names({L"BIG.ZIP", L"A.MP3", L"B.OGG", L"X.DOC", L"Y.DOC", L"README.TXT"})},
    };
    // Each step starts in the folder view at the drive's root. This way the folder-view result
    // does not depend on where the previous step left the page.
    for (const Step& step : steps) {
        CAPTURE(step.group);
        CAPTURE(step.typed);
        page.AdvGlowButton_FoldersClick();
        page.SetCurrentFolder(f.qRoot);
        if (step.group >= 0) {
            page.ComboBox_DSP_Filter.SetItemIndex(step.group);
            // Picking an item from the group box. Item 1 reads the audio extensions and item 5 the
            // document extensions.
            page.ComboBox_DSP_FilterChange();
        } else {
            page.Edit_DSP_Filter.SetText(step.typed);
            wchar_t enter = L'\r';
            // Only Enter makes the edit apply its text. The handler may also clear the key
            // variable to swallow the key press.
            page.Edit_DSP_FilterKeyPress(enter);
        }
        CHECK(f.Shown() == step.folderView);
        page.AdvGlowButton_FilesClick();
        CHECK(f.Shown() == step.fileView);
    }
    // The same group twice: the second choice changes nothing (the filter stays, the list too).
    page.ComboBox_DSP_Filter.SetItemIndex(1);
    page.ComboBox_DSP_FilterChange();
    const std::wstring filter = page.Engine().CURRENT_FILTER;
    // The audio group's default text "MP3 ; OGG ; WAV ; MID ; WMA" is split at the semicolons.
    // Each extension is then stored with a trailing CRLF.
    CHECK(filter == L"MP3\r\nOGG\r\nWAV\r\nMID\r\nWMA\r\n");
    // The second change builds the same filter text. The filter handler returns early when the
    // text equals the current filter, so nothing is filtered again.
    page.ComboBox_DSP_FilterChange();
    CHECK(page.Engine().CURRENT_FILTER == filter);
    // Only a.mp3 (3000) and b.ogg (2000) pass the audio filter, which gives 5000 bytes.
    CHECK(page.Engine().CURRENT_FILTER_TOTALFILESIZE == 5000);
}

TEST_CASE("disk space page: open, Explorer and recycling from the popup") {
    DspFixture f;
    TForm_DSP& page = *f.page;
    f.Analyse(L'Q');
    // The popup handler runs before each lookup, so the enabled flags match the selection at that
    // moment. A name that is not in the menu counts as disabled.
    auto enabled = [&](const wchar_t* name) {
        page.AdvPopupMenu_DSPPopup();
        for (const MenuItem& item : page.AdvPopupMenu_DSP.Items)
            if (item.name == name)
                return item.enabled;
        return false;
    };
    f.Select({L"BIG.ZIP"});
    CHECK(enabled(L"PopUp_OpenFile"));
    CHECK_FALSE(enabled(L"PopUp_OpenFolder"));
    page.PopUp_OpenFileClick();
    // For a file row this opens the folder that holds the file, so the second recorded path is the
    // drive root with its trailing backslash.
    page.PopUp_ShowFolderClick();
    f.Select({L"MUSIC"});
    CHECK_FALSE(enabled(L"PopUp_OpenFile"));
    CHECK(enabled(L"PopUp_OpenFolder"));
    page.PopUp_OpenFolderClick();
    // Three paths in order: the file itself, its folder from the show-folder action, and the Music
    // folder.
    REQUIRE(f.opened.size() == 3);
    CHECK(UpperCase(f.opened[0]) == UpperCase(f.qRoot + L"\\big.zip"));
    CHECK(UpperCase(f.opened[1]) == UpperCase(f.qRoot + L"\\"));
    CHECK(UpperCase(f.opened[2]) == UpperCase(f.qRoot + L"\\Music"));

    // Two rows: asked once, each handed over alone with its full path, the outcome reported.
    f.Select({L"BIG.ZIP", L"README.TXT"});
    CHECK(enabled(L"PopUp_Delete"));
    // Opening a file is offered only for a single file row, so two selected rows disable it.
    CHECK_FALSE(enabled(L"PopUp_OpenFile"));
    // With this answer the confirmation counts as refused and nothing reaches the recycle hook.
    f.shell.answer = 7;
    page.PopUp_DeleteClick();
    CHECK(f.recycled.empty());
    f.shell.answer = 6;
    // This answer accepts, and one call to the hook carries both selected paths.
    page.PopUp_DeleteClick();
    REQUIRE(f.recycled.size() == 1);
    CHECK(f.recycled[0].size() == 2);
    REQUIRE(!f.shell.infos.empty());
    // The report shown afterwards mentions the count of recycled paths, which is 2 here.
    CHECK(f.shell.infos.back().find(L'2') != std::wstring::npos);

    // A removable drive has no bin: the user is told and nothing is handed over.
    f.Analyse(L'R');
    f.Select({L"STICK.BIN"});
    const std::size_t warnings = f.shell.warnings.size();
    // R reports drive type 2. The page warns, names the file, and leaves the recycle hook
    // uncalled, so the count from before stays at 1.
    page.PopUp_DeleteClick();
    CHECK(f.recycled.size() == 1);
    REQUIRE(f.shell.warnings.size() == warnings + 1);
    CHECK(f.shell.warnings.back().find(L"stick.bin") != std::wstring::npos);
}

TEST_CASE("disk space page: recycling refuses wildcards and touches nothing then") {
    TempFolder temp;
    REQUIRE(WriteTestFile(temp.File(L"a1.txt"), "1"));
    REQUIRE(WriteTestFile(temp.File(L"a2.txt"), "2"));
    for (const wchar_t* pattern : {L"a*.txt", L"a?.txt"}) {
        // Both patterns match the two files on disk. The pattern is reported as one failure and
        // neither file is recycled, which the two existence checks below confirm.
        const DspRecycleReport report = RecycleEachWithShell({temp.File(pattern)}, nullptr);
        CHECK(report.recycled.empty());
        CHECK(report.failed.size() == 1);
    }
    CHECK(FileExists(temp.File(L"a1.txt")));
    CHECK(FileExists(temp.File(L"a2.txt")));
    struct Case {
        const wchar_t* path;
        bool bin;
    };
    // A drive letter reporting type 2 has no bin and type 3 has one. The UNC path has no drive
    // letter and is refused as well.
    const Case cases[] = {{L"C:\\x.txt", true}, {L"R:\\x.txt", false}, {L"\\\\server\\share\\x", false}};
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CHECK(DriveHasRecycleBin(
                  c.path, [](const std::wstring& root) { return root[0] == L'R' ? 2u : 3u; }) == c.bin);
    }
}

TEST_CASE("disk space page: started for a drive from outside, a drive without medium, a vanished drive") {
    SUBCASE("-CONTEXTDL with a path on R") {
        DspFixture f;
        // Upper and lower case both work for the switch and for the path's letter: "r:" selects R
        // and analyses its single file.
        f.page->StartArguments = {L"-contextdl", L"r:\\some\\folder"};
        f.page->VeskThreadTimer_ContextCheckTimer();
        CHECK(f.page->SelectedDrive() == L"R");
        CHECK(f.page->Engine().TotalFiles == 1);
    }
    SUBCASE("a letter left by the drive health page") {
        DspFixture f;
        // A lower-case letter is accepted as well. The timer consumes the global, resetting it to
        // 0, and analyses all six files of Q.
        gDiskSpaceExplorerDrive = L'q';
        f.page->VeskThreadTimer_ContextCheckTimer();
        CHECK(gDiskSpaceExplorerDrive == 0);
        CHECK(f.page->Engine().TotalFiles == 6);
    }
    SUBCASE("no medium") {
        DspFixture f;
        f.qHasMedium = false;
        f.Analyse(L'Q');
        // Exactly one warning, the no-medium message, and no error. The right panel stays hidden
        // because no analysis took place.
        CHECK(f.shell.warnings == std::vector<std::wstring>{MESSAGE_DSP_NO_MEDIA_IN_DRIVE});
        CHECK_FALSE(f.page->Panel_Rechts.Visible());
    }
    SUBCASE("the drive is gone") {
        DspFixture f;
        // Added straight to the box, so the letter skips the drive filter. Its volume root maps to
        // the folder that does not exist.
        f.page->DriveComboBoxEx1.AddItem(L"V:");
        f.Analyse(L'V');
        REQUIRE(f.shell.errors.size() == 1);
        CHECK(f.shell.errors[0] == L"Error: OpenVolume failed");
        CHECK(f.page->Engine().Count() == 0);
        CHECK(f.page->List().Empty());
        // After the failure the page is left empty, and the analyse button works again.
        CHECK(f.page->AdvToolBarButton_Analyse.Enabled());
    }
}

TEST_CASE("disk space charts: the largest rows as sections, the rest joined, names cut, an empty drive") {
    TempFolder temp;
    // Names of 31 and 30 characters. Longer than 30 characters gets cut, 30 stays whole.
    const std::wstring name31 = std::wstring(27, L'x') + L".txt";
    const std::wstring name30 = std::wstring(26, L'y') + L".txt";
    REQUIRE(WriteTestFile(temp.File(L"tree\\" + name31), std::string(400, 'x')));
    REQUIRE(WriteTestFile(temp.File(L"tree\\" + name30), std::string(300, 'y')));
    REQUIRE(WriteTestFile(temp.File(L"tree\\small.bin"), std::string(200, 's')));
    REQUIRE(WriteTestFile(temp.File(L"tree\\tiny.bin"), std::string(100, 't')));
    TDiskSpaceExplorer dse(TestDistFolder() + L"\\undelete.dll", {});
    REQUIRE(dse.DO_Drive(temp.File(L"tree\\"), {}));
    // Sizes 400, 300, 200 and 100 make a total of 1000. Each chart value is a percentage: 40, 30,
    // 20 and 10.
    const std::vector<DseIndex> rows = dse.Copy_Visible_Children(dse.Root(), false);
    REQUIRE(rows.size() == 4);
    // The first 30 characters of the 31-character name, followed by "...".
    const std::wstring cut = std::wstring(27, L'x') + L".tx...";
    struct Case {
        int sections;
        std::vector<double> values;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {16, {40, 30, 20, 10}, {cut, name30, L"small.bin", L"tiny.bin"}},
        {4, {40, 30, 20, 10}, {cut, name30, L"small.bin", L"tiny.bin"}},
        {3, {40, 30, 30}, {cut, name30, L"Rest"}},  // V = S + 1: the last two joined
        {2, {40, 60}, {cut, L"Rest"}},
        {1, {40, 60}, {cut, L"Rest"}},  // at least two sections
    };
    for (const Case& c : cases) {
        CAPTURE(c.sections);
        const std::vector<ChartSection> sections = DspChartSections(dse, rows, c.sections, L"Rest");
        REQUIRE(sections.size() == c.values.size());
        for (std::size_t i = 0; i < sections.size(); ++i) {
            CHECK(sections[i].Value == doctest::Approx(c.values[i]));
            CHECK(sections[i].Name == c.names[i]);
        }
        // The joined section and the first section each get a fixed fill value, whatever the
        // number of sections.
        if (c.names.back() == L"Rest")
            CHECK(sections.back().Fill == 0xFF5C5C5Cu);
        CHECK(sections[0].Fill == 0xFFFF8080u);
    }
    // No rows give no sections.
    CHECK(DspChartSections(dse, {}, 10, L"Rest").empty());

    REQUIRE(WriteTestFile(temp.File(L"empty\\a.txt"), ""));
    REQUIRE(dse.DO_Drive(temp.File(L"empty\\"), {}));
    // A drive whose only file is empty still gives one section, with value 0.
    const std::vector<ChartSection> zero = DspChartSections(dse, dse.Copy_All_Files(), 10, L"Rest");
    REQUIRE(zero.size() == 1);
    CHECK(zero[0].Value == 0);
}

TEST_CASE("disk space page: the chart mode is kept, and none hides the chart panel") {
    DspFixture f;
    TForm_DSP& page = *f.page;
    CHECK(page.ChartMode() == DspChartMode::All);  // without a stored mode
    page.ComboBox_DSP_Chart.SetItemIndex(1);
    // Before any analysis the change is not stored, so no value exists under the options key.
    page.ComboBox_DSP_ChartChange();  // before the first analysis: not stored
    CHECK_FALSE(RegValueExists(f.scratch.Root(), f.scratch.Sub(L"Options"), L"DSP_LastChartComboBox"));
    f.Analyse(L'Q');
    CHECK(page.Panel_Chart.Visible());
    // Both charts get one section per row of Q's root: big.zip, Music, Docs and readme.txt.
    CHECK(page.NChart1.Sections().size() == 4);
    CHECK(page.NChart2.Sections().size() == 4);
    page.ComboBox_DSP_Chart.SetItemIndex(0);
    page.ComboBox_DSP_ChartChange();
    // Item 0 is the mode with no chart. It hides the chart panel and, after an analysis, stores 0.
    CHECK_FALSE(page.Panel_Chart.Visible());
    CHECK(RegReadInteger(f.scratch.Root(), f.scratch.Sub(L"Options"), L"DSP_LastChartComboBox") == 0);
    page.ComboBox_DSP_Chart.SetItemIndex(2);
    page.ComboBox_DSP_ChartChange();
    CHECK(page.Panel_Chart.Visible());
    CHECK_FALSE(page.NChart1.Visible());
    CHECK(page.NChart3.Visible());
    // In mode 2 the first chart is hidden, the third is shown, and the second chart is 260 wide.
    CHECK(page.NChart2.Width() == 260);

    // A new page starts in the mode chosen last.
    DiskSpacePageSource source;
    source.libraryPath = TestDistFolder() + L"\\undelete.dll";
    source.driveItems = [] { return std::vector<std::wstring>{}; };
    source.optionsRoot = f.scratch.Root();
    source.optionsKey = f.scratch.Sub(L"Options");
    // A new page reading the same options key starts in the mode stored last. Item 2 is read back
    // as legend and bars.
    auto next = MakePage<TForm_DSP>(&f.shell, std::move(source));
    CHECK(next->ChartMode() == DspChartMode::LegendAndBars);
}

TEST_CASE("drive box of the drive-reading pages: local drives with a medium, the chosen letter") {
    DrivePageSource source;
    source.driveType = [](const std::wstring& root) {
        switch (root[0]) {
            case L'N':
                return 4u;  // network
            case L'O':
                return 5u;  // optical
            case L'M':
                return 6u;  // RAM disk
            case L'U':
                return 2u;  // removable
            default:
                return 3u;
        }
    };
    source.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        // E reports zero bytes, so it counts as having no medium. F's query fails, so F is never
        // offered.
        freeBytes = totalBytes = letter == L'E' ? 0 : 1 << 20;  // E: has no medium
        return letter != L'F';                                  // F: cannot be asked
    };
    const std::pair<wchar_t, bool> letters[] = {
        {L'C', true},  {L'c', true},  {L'U', true},  {L'A', true},  {L'N', false},
        {L'O', false}, {L'M', false}, {L'E', false}, {L'F', false},
    };
    for (const auto& [letter, offered] : letters) {
        CAPTURE(letter);
        CHECK(IsLocalDriveWithMedium(source, letter) == offered);
    }

    source.driveItems = [] {
        // The raw items include an empty one, lower-case letters, a drive without medium and a
        // network drive.
        return std::vector<std::wstring>{L"a:", L"", L"C: [System]", L"E:", L"n: [Net]", L"u: [Stick]"};
    };
    DspFixture f;
    ComboBox& box = f.page->DriveComboBoxEx1;
    // With true the A: item is left out as well, so only C and U remain. The first item left
    // becomes the chosen one.
    FillLocalDriveBox(box, source, true);
    CHECK(DriveBoxLetters(box) == L"CU");
    CHECK(ChosenDriveLetter(box) == L"C");
    FillLocalDriveBox(box, source, false);
    // With false, A: stays in the box.
    CHECK(DriveBoxLetters(box) == L"ACU");
    // The letter is matched without regard to case.
    CHECK(ChooseDriveLetter(box, L'u'));
    CHECK(ChosenDriveLetter(box) == L"U");
    // N was never added to the box. The call fails and the earlier choice stays.
    CHECK_FALSE(ChooseDriveLetter(box, L'N'));
    CHECK(ChosenDriveLetter(box) == L"U");  // unchanged
    source.driveItems = [] { return std::vector<std::wstring>{L"N: [Net]"}; };
    FillLocalDriveBox(box, source, true);
    // When every item is filtered out, the box is empty and no letter is chosen.
    CHECK(box.Count() == 0);
    CHECK(ChosenDriveLetter(box).empty());
}
