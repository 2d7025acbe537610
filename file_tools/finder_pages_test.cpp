// Tests of the duplicate finder page and the broken shortcut finder page, driven through their
// handlers with a fake shell (questions answered by `shell.answer`, boxes recorded) on files and
// shortcuts made in temporary folders. Files are "recycled" by a stand-in that deletes them, so the
// tests never fill the machine's Recycle Bin.
#include <doctest/doctest.h>

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/com_ptr.h"
#include "core/environment.h"
#include "core/registry.h"
#include "file_tools/duplicate_finder_page.h"
#include "file_tools/link_checker_page.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/shortcuts.h"

namespace {

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes instead of recycling and records what it was asked; paths in `refuse` are refused.
struct RecordingRecycle {
    // Every path asked for, in order, including refused ones.
    std::vector<std::wstring> asked;
    std::set<std::wstring> refuse;
    std::function<bool(const std::wstring&)> Routine() {
        return [this](const std::wstring& path) {
            asked.push_back(path);
            // A refused path is neither deleted nor reported as recycled, so its file stays.
            if (refuse.count(path))
                return false;
            return DeleteFileW(path.c_str()) != FALSE;
        };
    }
};

// --- the duplicate finder page

struct DFPageFixture {
    DFPageFixture() {
        // The page runs with a fake shell; HandleNeeded creates its window before any handler is
        // called.
        page = MakePage<TForm_DF>(&shell);
        page->HandleNeeded();
        // Each dialog and the search request come from the fixture's fields, so a test sets the
        // answers before it acts.
        page->ReadSearchRequest = [this] { return request; };
        page->AskDeleteWarning = [this](std::size_t marked) {
            warnings.push_back(marked);
            return warningAnswer;
        };
        page->ShowAllCheckedNote = [this] { return tickDoNotShowAgain; };
        page->AllCheckedNoteWanted = [this] { return !noteHidden; };
        page->HideAllCheckedNote = [this] { noteHidden = true; };
        page->Engine().Recycle = recycle.Routine();
        // Only the temporary folder is searched.
        request.roots = {folder.Path()};
    }
    // The file rows of the list by path.
    std::map<std::wstring, TreeNodeBase*> FileRows() const {
        // Group heads and their files are siblings at one level, so walking siblings visits both;
        // heads are skipped.
        std::map<std::wstring, TreeNodeBase*> rows;
        for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling())
            if (!DFResultTree::Data(*node).IsGroupHead)
                rows[DFResultTree::Data(*node).Path()] = node;
        return rows;
    }
    void Check(const std::wstring& relative, bool checked = true) {
        // at() throws if the path has no file row, e.g. a file outside every group.
        TreeNodeBase* row = FileRows().at(folder.File(relative));
        page->Rows().SetCheckState(row, checked ? CheckState::Checked : CheckState::Unchecked);
    }
    std::size_t Heads() const {
        std::size_t heads = 0;
        for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling())
            heads += DFResultTree::Data(*node).IsGroupHead ? 1 : 0;
        return heads;
    }

    FakeShellServices shell;
    TempFolder folder;
    std::unique_ptr<TForm_DF> page;
    DuplicateSearchRequest request;
    RecordingRecycle recycle;
    std::vector<std::size_t> warnings;
    // Yes to the delete warning unless a test sets it to false.
    bool warningAnswer = true;
    bool tickDoNotShowAgain = false;
    bool noteHidden = false;
};

}  // namespace

TEST_CASE("the duplicate page's search fills the groups, the counts and the state of its controls") {
    DFPageFixture f;
    TForm_DF& page = *f.page;
    CHECK_FALSE(page.AdvEdit_Filter.Enabled());
    CHECK_FALSE(page.AdvGlowButton_Delete.Enabled());
    CHECK(page.Label_DC_Result_Found.Caption() == L"0");

    SUBCASE("nothing found") {
        // Different names and contents give no pair.
        REQUIRE(WriteTestFile(f.folder.File(L"a\\one.txt"), "1"));
        REQUIRE(WriteTestFile(f.folder.File(L"b\\two.txt"), "2"));
        page.AdvToolBarButton_SearchClick();
        CHECK(page.Rows().Empty());
        CHECK_FALSE(page.AdvEdit_Filter.Enabled());
        CHECK_FALSE(page.AdvToolBarButton_SelectNone.Enabled());
        CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_DF_INFOBAR_DONE_FOUNDNOTHING);
    }
    // x.txt twice with 5 bytes; c\x.txt has 6 bytes and stays out. pic.png three times with 1000
    // bytes, giving 2 groups and 5 rows.
    SUBCASE("groups of name and size; other sizes stay out") {
        REQUIRE(WriteTestFile(f.folder.File(L"a\\x.txt"), "hello"));
        REQUIRE(WriteTestFile(f.folder.File(L"b\\x.txt"), "hello"));
        REQUIRE(WriteTestFile(f.folder.File(L"c\\x.txt"), "hello!"));
        REQUIRE(WriteTestFile(f.folder.File(L"a\\pic.png"), std::string(1000, 'p')));
        REQUIRE(WriteTestFile(f.folder.File(L"b\\pic.png"), std::string(1000, 'p')));
        REQUIRE(WriteTestFile(f.folder.File(L"c\\pic.png"), std::string(1000, 'p')));
        page.AdvToolBarButton_SearchClick();
        CHECK(f.Heads() == 2);
        CHECK(f.FileRows().size() == 5);
        CHECK_FALSE(f.FileRows().count(f.folder.File(L"c\\x.txt")));
        CHECK(page.Label_DC_Result_Found.Caption() == L"5");
        CHECK(page.Label_Status_Visible.Caption() == L"5");
        CHECK(page.Label_DC_Result_Selected.Caption() == L"0");
        CHECK(page.AdvEdit_Filter.Enabled());
        CHECK(page.AdvToolBarButton_Search.Enabled());
        CHECK_FALSE(page.AdvToolBarButton_Stop.Enabled());
        CHECK_FALSE(page.Label_InfoBar_Progress.Visible());
        CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_DF_INFOBAR_DONE_FOUND);
        CHECK(f.shell.lockChanges == std::vector<bool>{false, true});  // switching locked while searching

        // The name filter shows or hides whole groups; "none" unchecks the visible rows only.
        f.Check(L"a\\x.txt");
        f.Check(L"a\\pic.png");
        // The filter matches regardless of case and shows the pic.png group: one head and two
        // rows, 3 visible rows.
        page.AdvEdit_Filter.SetText(L".PNG");
        page.AdvEdit_FilterChange();
        CHECK(page.Label_Status_Visible.Caption() == L"3");
        CHECK(page.Label_DC_Result_Found.Caption() == L"5");
        // Unchecks only the visible a\pic.png; the hidden a\x.txt stays checked, so 1 stays
        // selected.
        page.AdvToolBarButton_SelectNoneClick();
        CHECK(page.Label_DC_Result_Selected.Caption() == L"1");
        CHECK(f.FileRows().at(f.folder.File(L"a\\x.txt"))->IsChecked());
        page.AdvEdit_Filter.SetText(L"");
        page.AdvEdit_FilterChange();
        CHECK(page.Label_Status_Visible.Caption() == L"5");

        // A new search starts from an empty list.
        page.AdvToolBarButton_SearchClick();
        CHECK(f.FileRows().size() == 5);
        CHECK(page.Label_DC_Result_Selected.Caption() == L"0");
    }
    SUBCASE("name only shows the sizes in bytes and groups other sizes") {
        REQUIRE(WriteTestFile(f.folder.File(L"a\\x.txt"), "hello"));
        REQUIRE(WriteTestFile(f.folder.File(L"b\\x.txt"), std::string(3000, 'h')));
        // With sizes off, the 5-byte and 3000-byte x.txt still form one group.
        f.request.nameOnly = true;
        f.request.settings.compareSize = false;
        page.AdvToolBarButton_SearchClick();
        CHECK(f.FileRows().size() == 2);
    }
}

TEST_CASE("marking files: counts before the repaint, and the note when a whole group is marked") {
    DFPageFixture f;
    TForm_DF& page = *f.page;
    REQUIRE(WriteTestFile(f.folder.File(L"a\\big.bin"), std::string(1048576, 'b')));
    REQUIRE(WriteTestFile(f.folder.File(L"b\\big.bin"), std::string(1048576, 'b')));
    REQUIRE(WriteTestFile(f.folder.File(L"c\\big.bin"), std::string(1048576, 'b')));
    page.AdvToolBarButton_SearchClick();
    REQUIRE(f.FileRows().size() == 3);

    f.Check(L"a\\big.bin");
    f.Check(L"b\\big.bin");
    CHECK(page.Label_DC_Result_Selected.Caption() == L"2");
    // Two files of 1048576 bytes are marked.
    CHECK(page.Label_DC_Result_MB.Caption() == FormatFileSize(2 * 1048576));
    CHECK(page.AdvGlowButton_Delete.Enabled());
    CHECK(page.AllCheckedNotes == 0);

    // Every copy of the group is now marked, so the note counter rises.
    f.Check(L"c\\big.bin");  // the last unchecked copy: the note
    CHECK(page.AllCheckedNotes == 1);
    f.Check(L"c\\big.bin", false);
    // The note returns true this time; the page then calls HideAllCheckedNote, which sets
    // `noteHidden`.
    f.tickDoNotShowAgain = true;
    f.Check(L"c\\big.bin");  // shown again, and this time switched off
    CHECK(page.AllCheckedNotes == 2);
    CHECK(f.noteHidden);
    f.Check(L"c\\big.bin", false);
    // AllCheckedNoteWanted now answers false, so the note stays away.
    f.Check(L"c\\big.bin");
    CHECK(page.AllCheckedNotes == 2);

    f.Check(L"a\\big.bin", false);
    f.Check(L"b\\big.bin", false);
    f.Check(L"c\\big.bin", false);
    CHECK(page.Label_DC_Result_Selected.Caption() == L"0");
    CHECK_FALSE(page.AdvGlowButton_Delete.Enabled());
}

TEST_CASE("deleting marked duplicates: the warning, the group left, refused and changed files") {
    DFPageFixture f;
    TForm_DF& page = *f.page;
    // All five hold the same bytes: a doc.txt group of three and an img.jpg group of two.
    for (const wchar_t* name : {L"a\\doc.txt", L"b\\doc.txt", L"c\\doc.txt", L"a\\img.jpg", L"b\\img.jpg"})
        REQUIRE(WriteTestFile(f.folder.File(name), "same bytes"));
    page.AdvToolBarButton_SearchClick();
    REQUIRE(f.FileRows().size() == 5);

    page.AdvGlowButton_DeleteClick();  // nothing marked: no warning
    CHECK(f.warnings.empty());

    f.Check(L"a\\doc.txt");
    f.Check(L"b\\doc.txt");
    SUBCASE("no at the warning deletes nothing") {
        f.warningAnswer = false;
        page.AdvGlowButton_DeleteClick();
        // The warning receives the number of marked files.
        CHECK(f.warnings == std::vector<std::size_t>{2});
        CHECK(f.recycle.asked.empty());
        CHECK(f.FileRows().size() == 5);
    }
    SUBCASE("two of three go; the group of one left leaves the list") {
        page.AdvGlowButton_DeleteClick();
        CHECK_FALSE(Exists(f.folder.File(L"a\\doc.txt")));
        CHECK_FALSE(Exists(f.folder.File(L"b\\doc.txt")));
        CHECK(Exists(f.folder.File(L"c\\doc.txt")));
        // Only c\doc.txt was left of its group, so that group was removed; the img.jpg group
        // remains, with 2 rows.
        CHECK(f.Heads() == 1);
        CHECK(f.FileRows().size() == 2);
        REQUIRE(f.shell.infos.size() == 1);
        CHECK(f.shell.infos[0] == L"2 Dateien wurden in den Papierkorb verschoben.");
        CHECK(page.Label_DC_Result_Found.Caption() == L"2");
        CHECK(page.Label_DC_Result_Selected.Caption() == L"0");
        CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_DF_INFOBAR_DONE_FOUND);
    }
    SUBCASE("a refused file stays marked and is counted; a changed file is left alone") {
        f.recycle.refuse.insert(f.folder.File(L"a\\doc.txt"));
        f.Check(L"a\\img.jpg");
        // Changed after the search: new bytes and a new length. The delete leaves this file in
        // place.
        REQUIRE(WriteTestFile(f.folder.File(L"a\\img.jpg"), "other bytes, longer"));
        page.AdvGlowButton_DeleteClick();
        CHECK(Exists(f.folder.File(L"a\\doc.txt")));
        CHECK_FALSE(Exists(f.folder.File(L"b\\doc.txt")));
        CHECK(Exists(f.folder.File(L"a\\img.jpg")));
        REQUIRE(f.shell.errors.size() == 1);
        CHECK(f.shell.errors[0].find(L"1 Dateien wurden in den Papierkorb verschoben.<br>2 Dateien") == 0);
        CHECK(f.shell.errors[0].find(f.folder.File(L"a\\img.jpg")) != std::wstring::npos);
        CHECK(f.FileRows().at(f.folder.File(L"a\\doc.txt"))->IsChecked());
        // Still marked: the refused a\doc.txt and the unchanged a\img.jpg. b\doc.txt is gone.
        CHECK(page.Label_DC_Result_Selected.Caption() == L"2");
    }
    SUBCASE("every copy marked: the warning's yes covers the whole group") {
        f.Check(L"c\\doc.txt");
        page.AdvGlowButton_DeleteClick();
        // With every copy marked, the warning gets 3 and the yes deletes all three.
        CHECK(f.warnings == std::vector<std::size_t>{3});
        CHECK_FALSE(Exists(f.folder.File(L"c\\doc.txt")));
        CHECK(f.Heads() == 1);
    }
}

namespace {

class MapSettings final : public LiveSettings {
public:
    // std::less<> lets find() take a wstring_view without building a wstring.
    std::map<std::wstring, bool, std::less<>> checked;
    // A stored choice wins over the built-in value; every other setting returns its built-in
    // value.
    bool Checked(std::wstring_view name, bool builtIn) const override {
        auto found = checked.find(name);
        return found == checked.end() ? builtIn : found->second;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view name, bool value) override { checked[std::wstring(name)] = value; }
};

}  // namespace

TEST_CASE("the search's request from the options") {
    // A new key under HKCU for each run, removed at the end.
    const std::wstring key = L"Software\\CxTests\\" + UniqueTestName();
    MapSettings settings;
    SUBCASE("built-in: all local drives, name and size, no masks") {
        const DuplicateSearchRequest request =
            DuplicateRequestFromOptions(settings, HKEY_CURRENT_USER, key, L"DcC");
        CHECK(request.roots == std::vector<std::wstring>{L"C:\\", L"D:\\"});
        CHECK(request.settings.compareSize);
        CHECK_FALSE(request.settings.compareContent);
        CHECK(request.settings.ignoreWriteProtected);
        CHECK(request.settings.includeMasks.empty());
    }
    SUBCASE("chosen folders, masks and exceptions from the stored lists") {
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\SearchIn", L"d:\\Music", 1));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\SearchIn", L"D:\\MUSIC\\", 1));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\SearchIn", L"C:\\Photos\\", 1));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\SearchIn", L"E:\\Unticked", 0));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\FormateInclude", L"*.mp3", 1));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\FormateInclude", L"*.wav", 0));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\FormateExclude", L"*.tmp", 1));
        REQUIRE(
            RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\Ausnahmen", L"\\System Volume Information", 0));
        REQUIRE(RegWriteInteger(HKEY_CURRENT_USER, key + L"\\DF\\Ausnahmen", L"desktop.ini", 1));
        // Chosen folders, chosen file types, and name, size and content.
        settings.checked = {{L"RadioButton_DF_SearchIn1", false},
                            {L"RadioButton_DF_SearchIn2", true},
                            {L"RadioButton_DF_FileTypes1", false},
                            {L"RadioButton_DF_FileTypes2", true},
                            {L"RadioButton_DF_Kriterien_NameANDSIze", false},
                            {L"RadioButton_DF_Kriterien_NameANDSizeANDContent", true}};
        const DuplicateSearchRequest request =
            DuplicateRequestFromOptions(settings, HKEY_CURRENT_USER, key, L"C");
        // The duplicate folder is kept once, as first written plus a trailing backslash, after
        // C:\Photos\; the unticked E: folder is absent.
        CHECK(request.roots == std::vector<std::wstring>{L"C:\\Photos\\", L"d:\\Music\\"});
        // Masks are upper-cased; *.wav is unticked.
        CHECK(request.settings.includeMasks == std::vector<std::wstring>{L"*.MP3"});
        CHECK(request.settings.excludeMasks.empty());  // only with its own choice
        // Both exceptions come through, though this one is stored with 0; the entry with a leading
        // backslash is a folder exception, the plain name a file exception.
        CHECK(request.settings.folderExceptions == std::vector<std::wstring>{L"\\SYSTEM VOLUME INFORMATION"});
        CHECK(request.settings.fileExceptions == std::vector<std::wstring>{L"DESKTOP.INI"});
        CHECK(request.settings.compareContent);
        CHECK_FALSE(request.nameOnly);
    }
    SUBCASE("name only never compares sizes or contents") {
        settings.checked = {{L"RadioButton_DF_Kriterien_NameOnly", true},
                            {L"RadioButton_DF_Kriterien_NameANDSizeANDContent", true}};
        const DuplicateSearchRequest request =
            DuplicateRequestFromOptions(settings, HKEY_CURRENT_USER, key, L"C");
        CHECK(request.nameOnly);
        CHECK_FALSE(request.settings.compareSize);
        CHECK_FALSE(request.settings.compareContent);
    }
    // Removes the test key and everything under it.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// --- the broken shortcut finder page

namespace {

struct LinkPageFixture {
    LinkPageFixture() {
        // A file and a folder as targets; gone.exe is deleted below, after its shortcut is made,
        // so Gone.lnk points at nothing.
        REQUIRE(WriteTestFile(targets.File(L"app.exe"), "MZ"));
        REQUIRE(WriteTestFile(targets.File(L"gone.exe"), "MZ"));
        REQUIRE(CreateDirectoryW(targets.File(L"folder").c_str(), nullptr));
        REQUIRE(CreateDirectoryW(menu.File(L"Programs").c_str(), nullptr));
        REQUIRE(MakeShortcut(menu.File(L"Programs\\App.lnk"), targets.File(L"app.exe")));
        REQUIRE(MakeShortcut(menu.File(L"Gone.lnk"), targets.File(L"gone.exe")));
        REQUIRE(MakeShortcut(desktop.File(L"Folder.lnk"), targets.File(L"folder")));
        // A target on Q:, which is not among the local drives set below.
        REQUIRE(MakeShortcut(desktop.File(L"Setup.lnk"), L"Q:\\setup.exe"));
        // A zero-byte .lnk that is no shortcut at all.
        REQUIRE(WriteTestFile(desktop.File(L"Empty.lnk"), ""));
        REQUIRE(DeleteFileW(targets.File(L"gone.exe").c_str()));
        page = MakePage<TForm_LNKs>(&shell);
        page->HandleNeeded();
        // Records the five location choices; choice 1 scans `menu`, choice 3 scans `desktop`, any
        // other choice nothing.
        page->Locations = [this](const bool chosen[5]) {
            asked.assign(chosen, chosen + 5);
            std::vector<LinkLocation> locations;
            if (chosen[1])
                locations.push_back({menu.Path(), 1});
            if (chosen[3])
                locations.push_back({desktop.Path(), 3});
            return locations;
        };
        page->ShowProperties = [this](const std::wstring& path) {
            properties.push_back(path);
            return true;
        };
        // Only C counts as local, so Setup's Q: target is skipped, not tested.
        page->Engine().Tests.localDrives = L"C";
        page->Engine().Recycle = recycle.Routine();
    }
    // Rows by their shown name, e.g. "Gone" for Gone.lnk.
    std::map<std::wstring, TreeNodeBase*> Rows() const {
        std::map<std::wstring, TreeNodeBase*> rows;
        for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling())
            rows[LNKTree::Data(*node).Name] = node;
        return rows;
    }
    std::set<std::wstring> Visible() const {
        std::set<std::wstring> names;
        for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling())
            if (node->IsVisible())
                names.insert(LNKTree::Data(*node).Name);
        return names;
    }

    // Declared first, so it is set up before the shortcuts and the page and torn down after them.
    ComApartment apartment;
    TempFolder menu, desktop, targets;
    FakeShellServices shell;
    std::unique_ptr<TForm_LNKs> page;
    RecordingRecycle recycle;
    std::vector<bool> asked;
    std::vector<std::wstring> properties;
};

}  // namespace

TEST_CASE("the shortcut page scans the checked locations and counts and filters the rows") {
    LinkPageFixture f;
    TForm_LNKs& page = *f.page;
    CHECK(page.ComboBoxEx_Filter.Count() == 4);
    CHECK(page.VirtualDrawTree_LNKs.Column(0).Text.empty());
    CHECK(page.VirtualDrawTree_LNKs.Column(1).Text == L"Name");

    page.AdvToolBarButton_RefreshClick();
    // The first four locations are checked by default.
    CHECK(f.asked == std::vector<bool>{true, true, true, true, false});  // no quick launch bar
    // App, Gone, Folder, Setup and Empty.
    REQUIRE(f.Rows().size() == 5);
    CHECK(page.Label_Status_Total.Caption() == L"5");
    CHECK(page.Label_Status_Invalid.Caption() == L"2");  // Gone and Empty
    CHECK(page.Label_Status_Selected.Caption() == L"0");
    CHECK(page.AdvGlowButton_MarkInvalid.Enabled());
    CHECK_FALSE(page.AdvGlowButton_Delete.Enabled());
    CHECK(page.ComboBoxEx_Filter.Enabled());
    CHECK_FALSE(page.Label_InfoBar_Progress.Visible());
    const TTreeData_LNK& setup = LNKTree::Data(*f.Rows().at(L"Setup"));
    CHECK(setup.Skipped);
    // Skipped rows count as valid, so only Gone and Empty are invalid.
    CHECK(setup.Valid);

    struct FilterCase {
        int index;
        const wchar_t* text;
        std::set<std::wstring> shown;
    };
    // Filter 0 shows all, 1 the invalid, 2 the valid, 3 the skipped. The text matches names
    // regardless of case, or a target, as with q:\.
    const FilterCase cases[] = {
        {0, L"", {L"App", L"Gone", L"Folder", L"Setup", L"Empty"}},
        {1, L"", {L"Gone", L"Empty"}},
        {2, L"", {L"App", L"Folder", L"Setup"}},
        {3, L"", {L"Setup"}},
        {0, L"gone", {L"Gone"}},
        {0, L"FOLDER", {L"Folder"}},
        {2, L"q:\\", {L"Setup"}},  // the target
    };
    for (const FilterCase& c : cases) {
        CAPTURE(c.index);
        page.ComboBoxEx_Filter.SetItemIndex(c.index);
        page.CurvyEdit_Filter.SetText(c.text);
        page.ComboBoxEx_FilterChange();
        CHECK(f.Visible() == c.shown);
    }

    // Unchecking a location leaves it out of the next scan.
    page.SetMenuChecked(L"MenuItem_LNKs_DesktopTHIS", false);
    page.AdvToolBarButton_RefreshClick();
    CHECK(f.Rows().size() == 2);
    CHECK(page.Label_Status_Invalid.Caption() == L"1");
}

TEST_CASE("the shortcut page's selection status, properties, marking and recycling") {
    LinkPageFixture f;
    TForm_LNKs& page = *f.page;
    page.AdvToolBarButton_RefreshClick();
    REQUIRE(f.Rows().size() == 5);

    page.Rows().SetSelected(f.Rows().at(L"Gone"), true);
    page.VirtualDrawTree_LNKsChange();
    const std::wstring one = page.HTMLabel_Status.HTMLText();
    CHECK(one.find(f.menu.File(L"Gone.lnk")) != std::wstring::npos);
    CHECK(one.find(MESSAGE_LNKS_TYP1) != std::wstring::npos);
    // With one row selected, the status shows its path, its kind and its invalid note.
    CHECK(one.find(MESSAGEHTML_LNKS_SELECTED_ONE_INVALID) != std::wstring::npos);
    CHECK(page.AdvGlowButton_Info.Enabled());
    page.AdvGlowButton_InfoClick();
    CHECK(f.properties == std::vector<std::wstring>{f.menu.File(L"Gone.lnk")});
    page.Rows().SetSelected(f.Rows().at(L"App"), true);
    page.VirtualDrawTree_LNKsChange();
    CHECK(page.HTMLabel_Status.HTMLText() ==
          L"2 Verknüpfungen markiert.<br>1 der markierten Verknüpfungen sind ungültig.");
    // Properties work for a single selected row only.
    CHECK_FALSE(page.AdvGlowButton_Info.Enabled());

    // "Invalid" marks hidden invalid rows too.
    page.ComboBoxEx_Filter.SetItemIndex(2);
    page.ComboBoxEx_FilterChange();
    // Marks both invalid rows, hidden or not.
    page.AdvGlowButton_MarkInvalidClick();
    CHECK(page.Label_Status_Selected.Caption() == L"2");
    CHECK(page.AdvGlowButton_Delete.Enabled());

    SUBCASE("no keeps them") {
        // 7 is the Win32 IDNO answer.
        f.shell.answer = 7;
        page.AdvGlowButton_DeleteClick();
        CHECK(f.recycle.asked.empty());
        CHECK(f.Rows().size() == 5);
        page.AdvGlowButton_SelectNoneClick();
        CHECK(page.Label_Status_Selected.Caption() == L"0");
        CHECK_FALSE(page.AdvGlowButton_Delete.Enabled());
    }
    SUBCASE("yes recycles them") {
        page.AdvGlowButton_DeleteClick();
        REQUIRE(f.shell.questions.size() == 1);
        // The question shows the number in bold.
        CHECK(f.shell.questions[0].find(L"<b>2</b>") != std::wstring::npos);
        CHECK_FALSE(Exists(f.menu.File(L"Gone.lnk")));
        CHECK_FALSE(Exists(f.desktop.File(L"Empty.lnk")));
        CHECK(f.Rows().size() == 3);
        CHECK(f.shell.infos ==
              std::vector<std::wstring>{L"2 Verknüpfungen wurden in den Papierkorb verschoben."});
        CHECK(page.Label_Status_Invalid.Caption() == L"0");
        CHECK_FALSE(page.AdvGlowButton_MarkInvalid.Enabled());
    }
    SUBCASE("a refused shortcut stays listed and is counted") {
        f.recycle.refuse.insert(f.desktop.File(L"Empty.lnk"));
        page.AdvGlowButton_DeleteClick();
        CHECK(f.Rows().size() == 4);
        REQUIRE(f.shell.errors.size() == 1);
        CHECK(f.shell.errors[0].find(L"1 Verknüpfungen wurden") == 0);
        CHECK(f.shell.errors[0].find(L"1 Verknüpfungen konnten") != std::wstring::npos);
        // The refused Empty shortcut stays marked.
        CHECK(page.Label_Status_Selected.Caption() == L"1");
    }
}

TEST_CASE("the status of one shortcut shows paths that hold placeholders as they are") {
    LinkPageFixture f;
    TForm_LNKs& page = *f.page;
    TempFolder odd;
    // Names holding %-numbers; the status must show them as they are and not fill them in.
    const std::wstring folder = odd.File(L"Sale %3 %1");
    REQUIRE(CreateDirectoryW(folder.c_str(), nullptr));
    REQUIRE(MakeShortcut(folder + L"\\Deal %2.lnk", f.targets.File(L"app.exe")));
    // Scans only the folder with the odd names.
    page.Locations = [&](const bool*) { return std::vector<LinkLocation>{{odd.Path(), 0}}; };
    page.AdvToolBarButton_RefreshClick();
    REQUIRE(f.Rows().size() == 1);
    page.Rows().SetSelected(page.Rows().GetFirst(), true);
    page.VirtualDrawTree_LNKsChange();
    const std::wstring status = page.HTMLabel_Status.HTMLText();
    CHECK(status.find(folder + L"\\Deal %2.lnk") != std::wstring::npos);
    CHECK(status.find(f.targets.File(L"app.exe")) != std::wstring::npos);
    CHECK(status.find(MESSAGE_LNKS_TYP0) != std::wstring::npos);
}

TEST_CASE("the duplicate warning: shown without its picture, yes only by its button") {
    TempFolder emptyProgram;
    // The global is saved and put back at the end, so later tests see the real program folder.
    const std::wstring saved = gProgramFolder;
    gProgramFolder = emptyProgram.Path();  // no skins folder: the picture is missing
    {
        auto dialog = CreateForm<TForm_DF_Warning>();
        dialog->SetTexts(7);
        CHECK_FALSE(dialog->OK);
        CHECK(dialog->Image_Background.Picture().Empty());
        // The count passed to SetTexts appears in the lower text.
        CHECK(dialog->HTMLabel_unten.HTMLText().find(L"7") != std::wstring::npos);
        CHECK(dialog->HTMLabel_oben.HTMLText() == MESSAGEHTML_DF_ASKER_SURETODELETE_OBEN);
        dialog->Button_YesClick();
        CHECK(dialog->OK);
        dialog->Button_NoClick();
        // No clears an earlier yes.
        CHECK_FALSE(dialog->OK);
    }
    gProgramFolder = saved;
}

TEST_CASE("a header click sorts whole groups by name or size, then the other way") {
    DFPageFixture f;
    TForm_DF& page = *f.page;
    // Sizes 10, 20 and 30 bytes for a, c and b; each exists in x and y, so three groups of two.
    const std::pair<const wchar_t*, std::size_t> files[] = {{L"b.txt", 30}, {L"a.txt", 10}, {L"c.txt", 20}};
    for (const auto& [name, bytes] : files)
        for (const wchar_t* folder : {L"x\\", L"y\\"})
            REQUIRE(WriteTestFile(f.folder.File(folder + std::wstring(name)), std::string(bytes, 'z')));
    page.AdvToolBarButton_SearchClick();
    auto order = [&] {
        std::wstring names;
        for (TreeNodeBase* node = page.Rows().GetFirst(); node; node = node->NextSibling()) {
            const TTreeData_DF& row = DFResultTree::Data(*node);
            // A head shows as "|" plus its first letter, each file as its first letter: "|aaa" is
            // a head and its two rows.
            names += row.IsGroupHead ? L"|" + row.Name.substr(0, 1) : row.Name.substr(0, 1);
        }
        return names;
    };
    // Column 1 sorts by size: a (10), c (20), b (30).
    page.VirtualDrawTree_DF.OnHeaderClick(page.VirtualDrawTree_DF, 1);
    CHECK(order() == L"|aaa|ccc|bbb");
    // A second click on the same column reverses the order.
    page.VirtualDrawTree_DF.OnHeaderClick(page.VirtualDrawTree_DF, 1);
    CHECK(order() == L"|bbb|ccc|aaa");
    // Column 0 sorts by name.
    page.VirtualDrawTree_DF.OnHeaderClick(page.VirtualDrawTree_DF, 0);
    CHECK(order() == L"|aaa|bbb|ccc");
    // A new search keeps the chosen order.
    page.AdvToolBarButton_SearchClick();
    CHECK(order() == L"|aaa|bbb|ccc");
}

namespace {

// The duplicate page with Stop pressed when the search enters its n-th folder.
class StoppedDFPage : public TForm_DF {
public:
    using TForm_DF::TForm_DF;
    // 0 never matches, because `folders` is incremented before the comparison.
    int stopAtFolder = 1;
    int folders = 0;

protected:
    // Counts each status the search shows and presses Stop at the stopAt-th one.
    void ShowOperationStatus(std::wstring_view text) override {
        TForm_DF::ShowOperationStatus(text);
        if (++folders == stopAtFolder)
            AdvToolBarButton_StopClick();
    }
};

}  // namespace

TEST_CASE("a stopped search shows what it found and leaves the page usable") {
    for (int stopAt : {1, 3, 6}) {
        CAPTURE(stopAt);
        FakeShellServices shell;
        TempFolder folder;
        // Five folders with one.txt and two.txt each: two groups of five copies.
        for (const wchar_t* sub : {L"a", L"b", L"c", L"d", L"e"})
            for (const wchar_t* name : {L"one.txt", L"two.txt"})
                REQUIRE(WriteTestFile(folder.File(sub + std::wstring(L"\\") + name), "copy"));
        auto page = MakePage<StoppedDFPage>(&shell);
        page->HandleNeeded();
        page->stopAtFolder = stopAt;
        page->ReadSearchRequest = [&] {
            DuplicateSearchRequest request;
            request.roots = {folder.Path()};
            return request;
        };
        page->AdvToolBarButton_SearchClick();
        CHECK(page->LastTotals().stopped);
        CHECK(page->AdvToolBarButton_Search.Enabled());
        CHECK_FALSE(page->AdvToolBarButton_Stop.Enabled());
        CHECK_FALSE(shell.locked);
        CHECK(page->AdvEdit_Filter.Enabled() == !page->Rows().Empty());
        CHECK(page->HTMLabel_Status.HTMLText() == (page->Rows().Empty()
                                                       ? MESSAGEHTML_DF_INFOBAR_DONE_FOUNDNOTHING
                                                       : MESSAGEHTML_DF_INFOBAR_DONE_FOUND));
        // Even after a stop, every group listed has at least two copies.
        for (TreeNodeBase* node = page->Rows().GetFirst(); node; node = node->NextSibling())
            if (DFResultTree::Data(*node).IsGroupHead)
                CHECK(DFResultTree::Data(*node).Count >= 2);
        // Searching again without Stop finds both groups of five.
        page->stopAtFolder = 0;
        page->AdvToolBarButton_SearchClick();
        CHECK_FALSE(page->LastTotals().stopped);
        CHECK(page->Label_DC_Result_Found.Caption() == L"10");
    }
}
