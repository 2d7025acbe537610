// The font manager page on a Fonts key below a scratch key and font files in a temporary folder,
// driven through its handlers with a fake shell; programs it starts are recorded, never run.
#include "customization/fonts_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "customization/test_fonts.h"
#include "interface_kit/messages.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

using namespace test_fonts;

std::string FontFile(const std::u16string& family, const std::u16string& full) {
    const Bytes bytes = Sfnt({{"OS/2", Os2Table(0x20)},
                              {"name", NameTable({{3, 1, 0x409, 0, Utf16Be(u"(c) 2016 <Acme> & Co")},
                                                  {3, 1, 0x409, 1, Utf16Be(family)},
                                                  {3, 1, 0x409, 2, Utf16Be(u"Bold")},
                                                  {3, 1, 0x409, 3, Utf16Be(u"Acme:" + family)},
                                                  {3, 1, 0x409, 4, Utf16Be(full)},
                                                  {3, 1, 0x409, 5, Utf16Be(u"Version 2.5")}})}});
    return std::string(bytes.begin(), bytes.end());
}

// Each scene has its own scratch key, temporary folder and fake shell, so registrations, files and
// backups do not carry over between tests. The sample sits outside Fonts so that a full-path value
// is exercised.
struct FontsScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    FontsPageSetup setup;
    std::wstring sample = temp.File(L"elsewhere\\sample.ttf");
    std::vector<std::wstring> commands;
    std::unique_ptr<TForm_FONTS> page;

    // The seven registrations cover a TrueType file with a full path, a plain one, a protected
    // family, a .fon file, an unreadable file, a missing file and a path-like value name that must
    // be skipped.
    FontsScene() {
        InitEnvironmentGlobals();
        setup.root = scratch.Root();
        setup.key = scratch.Sub(L"Fonts");
        setup.fontsFolder = temp.File(L"Fonts");
        setup.backupFolder = temp.File(L"Backups");
        REQUIRE(WriteTestFile(sample, FontFile(u"Sample Sans", u"Sample Sans Bold")));
        REQUIRE(WriteTestFile(temp.File(L"Fonts\\verdana.ttf"), FontFile(u"Verdana", u"Verdana")));
        REQUIRE(WriteTestFile(temp.File(L"Fonts\\arialn.ttf"), FontFile(u"Arial Narrow", u"Arial Narrow")));
        REQUIRE(WriteTestFile(temp.File(L"Fonts\\sserife.fon"), "MZ raster font"));
        REQUIRE(WriteTestFile(temp.File(L"Fonts\\broken.ttf"), std::string("\0\1\0\0\0\7", 6)));
        Value(L"Sample Sans Bold (TrueType)", sample);
        Value(L"Verdana (TrueType)", L"verdana.ttf");
        Value(L"Arial Narrow (TrueType)", L"arialn.ttf");
        Value(L"MS Sans Serif 8,10,12,14,18,24", L"sserife.fon");
        Value(L"Broken Italic (TrueType)", L"broken.ttf");
        Value(L"Raster Kursiv", L"raster.fon");  // no file: drawn with a screen font
        Value(L"C:\\Windows\\Fonts\\TAHOMA_1.TTF", L"tahoma_1.ttf");
    }
    void Value(const std::wstring& name, const std::wstring& file) const {
        REQUIRE(RegWriteString(scratch.Root(), setup.key, name, file));
    }
    // AutoStart is cleared so that no timer refresh arrives later. The fixed screen fonts make the
    // fallback faces independent of the machine, and RunCommand only records. The list is then
    // read once explicitly.
    TForm_FONTS& Open() {
        page = std::make_unique<TForm_FONTS>(&shell, setup);
        page->AutoStart = false;
        page->ScreenFonts = {L"Tahoma", L"Raster"};
        page->RunCommand = [this](const std::wstring& command) { commands.push_back(command); };
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Selects the row whose display name matches and calls the change handler so that the buttons
    // and status follow. It returns null when no row has the name.
    TForm_FONTS::Model::Node* Select(std::wstring_view name) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.Name == name) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_FontsChange();
                return node;
            }
        }
        return nullptr;
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node))
            names.push_back(node->Data.Name);
        return names;
    }
};

}  // namespace

TEST_CASE("fonts page: the list, its files, faces and styles") {
    FontsScene s;
    TForm_FONTS& page = s.Open();
    // Six rows in case-insensitive name order: the TAHOMA_1 path value is skipped.
    CHECK(s.Names() == std::vector<std::wstring>{L"Arial Narrow", L"Broken Italic",
                                                 L"MS Sans Serif 8,10,12,14,18,24", L"Raster Kursiv",
                                                 L"Sample Sans Bold", L"Verdana"});
    CHECK(page.Label_Status_Total.Caption() == L"6");
    struct Row {
        const wchar_t* name;
        std::wstring file;
        const wchar_t* face;
        TFontStyles style;
    };
    // Broken Italic has no face because its file yields no full name and no screen font begins its
    // name. Raster Kursiv has a missing file, gets "Raster" from the screen fonts and is italic
    // through "Kursiv".
    const Row rows[] = {
        {L"Sample Sans Bold", s.sample, L"Sample Sans Bold", {true, false}},  // a full path stays
        {L"Verdana", s.temp.File(L"Fonts\\verdana.ttf"), L"Verdana", {}},     // a bare name is in Fonts
        {L"Broken Italic", s.temp.File(L"Fonts\\broken.ttf"), L"", {false, true}},
        {L"Raster Kursiv", s.temp.File(L"Fonts\\raster.fon"), L"Raster", {false, true}},
    };
    for (const Row& row : rows) {
        CAPTURE(std::wstring(row.name).size());
        auto* node = s.Select(row.name);
        REQUIRE(node);
        CHECK(node->Data.FileName == row.file);
        CHECK(node->Data.FaceName == row.face);
        CHECK(node->Data.Style == row.style);
    }
    // The first row is selected after reading.
    s.page->AdvToolBarButton_RefreshClick();
    REQUIRE(page.Rows.GetFirstSelected());
    CHECK(TForm_FONTS::Model::Data(*page.Rows.GetFirstSelected()).Name == L"Arial Narrow");
}

TEST_CASE("fonts page: details, protected fonts and the buttons of a selection") {
    FontsScene s;
    TForm_FONTS& page = s.Open();
    struct Case {
        const wchar_t* name;
        bool deletable;
        std::wstring status;  // the start of the information bar's text
    };
    // Protected Arial Narrow can still be viewed but not deleted. An unreadable or non-TrueType
    // font stays deletable and only changes the status text.
    const Case cases[] = {
        {L"Verdana", true,
         L"Copyright:<IND x=\"100\">(c) 2016 &lt;Acme&gt; &amp; Co<br>Name:<IND x=\"100\">Verdana ; Bold ; "
         L"ID=Acme:Verdana<br>Version:<IND x=\"100\">Version 2.5"},
        {L"Arial Narrow", false, L"Copyright:"},
        {L"MS Sans Serif 8,10,12,14,18,24", false, MESSAGEHTML_FONTVIEWER_INFOBAR_NOTTF},
        {L"Broken Italic", true, L"Error reading True-Type-Information..."},
        {L"Raster Kursiv", true, MESSAGEHTML_FONTVIEWER_INFOBAR_NOTTF},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.name).size());
        REQUIRE(s.Select(c.name));
        CHECK(page.AdvGlowButton_Delete.Enabled() == c.deletable);
        CHECK(page.AdvGlowButton_View.Enabled());
        CHECK(page.HTMLabel_Status.HTMLText().starts_with(c.status));
    }
    // Once nothing is selected, both buttons are disabled again.
    page.Rows.ClearSelection();
    page.VirtualDrawTree_FontsChange();
    CHECK_FALSE(page.AdvGlowButton_Delete.Enabled());
    CHECK_FALSE(page.AdvGlowButton_View.Enabled());
}

TEST_CASE("fonts page: sample size sets the row height; the viewer gets a quoted path") {
    FontsScene s;
    TForm_FONTS& page = s.Open();
    // Each pair is a preview size and the row height it must give.
    const std::pair<int, int> sizes[] = {{8, 18}, {9, 19}, {12, 22}, {40, 50}};
    for (const auto& [size, height] : sizes) {
        CAPTURE(size);
        page.AdvSpinEdit_FontSize.SetValue(size);
        page.AdvSpinEdit_FontSizeChange();
        for (auto* node = page.Rows.GetFirst(); node; node = page.Rows.GetNext(node))
            CHECK(node->Height() == height);
    }
    REQUIRE(s.Select(L"Sample Sans Bold"));
    page.AdvGlowButton_ViewClick();
    page.AdvGlowButton_SysControlClick();
    REQUIRE(s.commands.size() == 2);
    // Both paths arrive quoted, with fontview.exe taken from the system folder.
    CHECK(s.commands[0] == L"\"" + gSystemFolder + L"\\fontview.exe\" \"" + s.sample + L"\"");
    CHECK(s.commands[1] == L"Rundll32 Shell32.dll,SHHelpShortcuts_RunDLL FontsFolder");
}

TEST_CASE("fonts page: deletion recycles the file and its backup restores the registration") {
    FontsScene s;
    TForm_FONTS& page = s.Open();
    const std::wstring verdana = s.temp.File(L"Fonts\\verdana.ttf");
    // Taken before any deletion so that the restore can be compared with it.
    const RegistrySnapshot before = SnapshotRegistry(s.scratch.Root(), s.scratch.Path());

    // A protected font asks nothing and stays; "No" keeps the font.
    REQUIRE(s.Select(L"Arial Narrow"));
    // A protected font returns before the question, so the fake shell records none.
    page.AdvGlowButton_DeleteClick();
    CHECK(s.shell.questions.empty());
    // A "No" answer leaves the file, the value and all six rows in place.
    s.shell.answer = IDNO;
    REQUIRE(s.Select(L"Verdana"));
    page.AdvGlowButton_DeleteClick();
    REQUIRE(s.shell.questions.size() == 1);
    CHECK(s.shell.questions[0].find(L"<b>Verdana</b>") != std::wstring::npos);
    CHECK(GetFileAttributesW(verdana.c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(page.Rows.TotalCount() == 6);

    // After a "Yes" the file is gone from the fonts folder, its value is removed and the reread
    // list has five rows.
    s.shell.answer = IDYES;
    REQUIRE(s.Select(L"Verdana"));
    page.AdvGlowButton_DeleteClick();
    CHECK(s.shell.errors.empty());
    REQUIRE(s.shell.infos.size() == 1);
    CHECK(s.shell.infos[0] == MESSAGEHTML_FONVIEWER_DELETE_DONE);
    CHECK(GetFileAttributesW(verdana.c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK_FALSE(RegValueExists(s.scratch.Root(), s.setup.key, L"Verdana (TrueType)"));
    CHECK(page.Rows.TotalCount() == 5);

    // The backups page brings the registration back as it was.
    BackupTree tree;
    TBackups backups(tree, s.setup.backupFolder);
    backups.Read_Backups();
    REQUIRE(tree.TotalCount() == 1);
    tree.SetSelected(tree.GetFirst(), true);
    std::wstring why;
    CHECK(backups.Restore_Selected(&why));
    CHECK(why == L"");
    CHECK(DescribeDifferences(before, SnapshotRegistry(s.scratch.Root(), s.scratch.Path())) == L"");
}

// A plain file stands where the backup folder's parent would be, so no backup file can be made.
// The single error leaves both the font file and its value in place.
TEST_CASE("fonts page: without a backup nothing is deleted") {
    FontsScene s;
    REQUIRE(WriteTestFile(s.temp.File(L"blocker"), "a file where the backup folder would be"));
    s.setup.backupFolder = s.temp.File(L"blocker\\Backups");
    TForm_FONTS& page = s.Open();
    s.shell.answer = IDYES;
    REQUIRE(s.Select(L"Verdana"));
    page.AdvGlowButton_DeleteClick();
    CHECK(s.shell.errors.size() == 1);
    CHECK(GetFileAttributesW(s.temp.File(L"Fonts\\verdana.ttf").c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(RegValueExists(s.scratch.Root(), s.setup.key, L"Verdana (TrueType)"));
}
