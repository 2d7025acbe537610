// The file associator page on a classes key below a scratch key, driven through its handlers with a
// fake shell; the edit dialog is answered by the test.
#include "customization/file_associator_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "customization/fa_key_search.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Each test builds its own scene: a scratch registry key, a temp folder and a fake shell. answer
// is what the replaced edit dialog returns, with an empty optional standing for Cancel, and asked
// counts how often the dialog was shown.
struct FaPageScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    FileAssociatorPageSetup setup;
    std::unique_ptr<TForm_FA> page;
    std::optional<TForm_FA::EditResult> answer;
    int asked = 0;

    // Four extensions give four rows: .txt and .log run an editor that exists, .old runs a program
    // that is never written, and .empty is a bare extension key. The last two are the broken ones.
    FaPageScene() {
        InitEnvironmentGlobals();
        setup.place = {scratch.Root(), scratch.Sub(L"Classes")};
        setup.backupFolder = temp.File(L"Backups");
        const std::wstring editor = temp.File(L"editor.exe");
        // The editor file must exist on disk, or the .txt and .log rows would be marked broken as
        // well.
        REQUIRE(WriteTestFile(editor, "MZ"));
        Type(L".txt", L"txtfile", L"Text Document", L"\"" + editor + L"\" \"%1\"");
        Type(L".log", L"logfile", L"Log File", L"\"" + editor + L"\" \"%1\"");
        // gone.exe is never created, so this row is broken because its program is missing.
        Type(L".old", L"oldfile", L"Old Format", L"\"" + temp.File(L"gone.exe") + L"\" \"%1\"");
        // An extension key with no class, description or command counts as broken because nothing
        // at all is registered.
        REQUIRE(RegCreateKey(setup.place.root, setup.place.Path(L".empty")));
    }
    // Writes the extension's default value (the class), the class's default value (the
    // description) and the class's open command.
    void Type(const std::wstring& ext,
              const std::wstring& type,
              const std::wstring& text,
              const std::wstring& command) {
        REQUIRE(RegWriteString(setup.place.root, setup.place.Path(ext), L"", type));
        REQUIRE(RegWriteString(setup.place.root, setup.place.Path(type), L"", text));
        REQUIRE(RegWriteString(setup.place.root, setup.place.Path(type + L"\\shell\\open\\command"), L"",
                               command));
    }
    // AutoStart is turned off and AskEdit replaced before creation. The refresh is then called by
    // hand, so the rows are read at a point the test controls.
    TForm_FA& Open() {
        page = std::make_unique<TForm_FA>(&shell, setup);
        page->AutoStart = false;
        // Stands in for TForm_FA_Edit: every call is counted and gets the prepared answer back.
        page->AskEdit = [this](const TTreeData_FA&) {
            ++asked;
            return answer;
        };
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Matches on the displayed extension, which has no dot. The page's change handler is then
    // called directly, so the buttons and the explanation follow the new selection. Returns null
    // when no row matches.
    TFileAssociator::Node* Select(std::wstring_view extension) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.Display_Endung == extension) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_FAChange();
                return node;
            }
        }
        return nullptr;
    }
    // Lists the rows the current filter leaves visible, in model order.
    std::vector<std::wstring> Visible() const {
        std::vector<std::wstring> names;
        page->Rows.ForEach([&](const TFileAssociator::Node& node) {
            if (node.IsVisible())
                names.push_back(node.Data.Display_Endung);
        });
        return names;
    }
};

}  // namespace

TEST_CASE("file associator page: reading, counters and the explanation of a row") {
    FaPageScene s;
    TForm_FA& page = s.Open();
    // Four rows and two broken ones: .old because its program is missing, .empty because it
    // registers nothing.
    CHECK(page.Label_FA_Total.Caption() == L"4");
    CHECK(page.Label_FA_Defekt.Caption() == L"2");
    CHECK(page.Label_FA_Changes.Caption() == L"0");
    CHECK(page.AdvToolBarButton_Refresh.Enabled());
    // Apply stays disabled while nothing has changed, and Edit stays disabled until a row is
    // selected.
    CHECK_FALSE(page.AdvGlowButton_Apply.Enabled());
    CHECK_FALSE(page.AdvGlowButton_Edit.Enabled());

    REQUIRE(s.Select(L"txt"));
    CHECK(page.AdvGlowButton_Edit.Enabled());
    CHECK(page.AdvGlowButton_Delete.Enabled());
    // Reverse is enabled only for a row that carries a change.
    CHECK_FALSE(page.AdvGlowButton_Reverse.Enabled());
    // The explanation names the row's program and carries the message for a working type.
    CHECK(page.HTMLabel_Status.HTMLText().find(L"editor.exe") != std::wstring::npos);
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGEHTML_FA_SELECTEDINFO_OK) != std::wstring::npos);

    REQUIRE(s.Select(L"old"));
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGEHTML_FA_SELECTEDINFO_MISSINGEXE) != std::wstring::npos);

    // "Only broken" shows exactly the red rows; a search text narrows them further.
    page.ComboBoxEx_Filter.SetItemIndex(6);
    // The search text is still empty, so only the broken filter applies; the rows stay in
    // extension order.
    page.ComboBox_FilterChange();
    CHECK(s.Visible() == std::vector<std::wstring>{L"empty", L"old"});
    // The search matches the description regardless of case: "OLD F" finds "Old Format" and drops
    // .empty, whose description is empty.
    page.CurvyEdit_Filter.SetText(L"OLD F");
    page.ComboBox_FilterChange();
    CHECK(s.Visible() == std::vector<std::wstring>{L"old"});
}

TEST_CASE("file associator page: editing, taking back, cancelling and applying") {
    FaPageScene s;
    TForm_FA& page = s.Open();
    auto* txt = s.Select(L"txt");
    REQUIRE(txt);

    // The same texts again count as cancelled.
    s.answer = TForm_FA::EditResult{txt->Data.Command, txt->Data.IconFile_FullString};
    // The dialog is shown, since asked is 1, but unchanged texts add nothing to the change count.
    page.AdvGlowButton_EditClick();
    CHECK(s.asked == 1);
    CHECK(page.FA->Changed == 0);

    // The icon text "view.exe,1" is split, so the row's icon index becomes 1.
    s.answer = TForm_FA::EditResult{L"\"C:\\Viewer\\view.exe\" \"%1\"", L"C:\\Viewer\\view.exe,1"};
    page.AdvGlowButton_EditClick();
    CHECK(page.FA->Changed == 1);
    CHECK(page.Label_FA_Changes.Caption() == L"1");
    CHECK(page.AdvGlowButton_Apply.Enabled());
    CHECK(page.AdvGlowButton_Reverse.Enabled());
    CHECK(txt->Data.IconFile_Index == 1);

    // Reverse takes back the selected row's edit, bringing the count back to zero.
    page.AdvGlowButton_ReverseClick();
    CHECK(page.FA->Changed == 0);
    CHECK_FALSE(TFileAssociator::is_Changed(txt->Data));

    // Edit one row, mark another for removal, apply: both written after their backup.
    page.AdvGlowButton_EditClick();
    // The answer still holds the view.exe texts, so the edit just above changed txt again. The
    // .log row is then marked for removal, giving two changes.
    REQUIRE(s.Select(L"log"));
    page.AdvGlowButton_DeleteClick();
    CHECK(page.FA->Changed == 2);
    CHECK_FALSE(page.AdvGlowButton_Edit.Enabled());
    // A row marked for removal can still be edited by a double click.
    page.AdvGlowButton_EditClick();
    // asked reaches 4, so the handler showed the dialog even though Edit was disabled for the row
    // marked for removal.
    CHECK(s.asked == 4);
    // Applying shows one question, the confirmation, and no warning. The .log key is removed and
    // the new txt command is written.
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.questions.size() == 1);
    CHECK(s.shell.warnings.empty());
    CHECK_FALSE(RegKeyExists(s.setup.place.root, s.setup.place.Path(L".log")));
    CHECK(RegReadString(s.setup.place.root, s.setup.place.Path(L"txtfile\\shell\\open\\command"), L"") ==
          L"\"C:\\Viewer\\view.exe\" \"%1\"");
    // Read anew after applying.
    CHECK(page.Label_FA_Total.Caption() == L"3");
    // The rows are read anew after applying: three remain and no change is pending.
    CHECK(page.FA->Changed == 0);
    // Applying must have left at least one FA_*.reg backup file in the configured backup folder.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((s.setup.backupFolder + L"\\FA_*.reg").c_str(), &data);
    CHECK(find != INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

TEST_CASE("file associator page: the icon picker opens the named file") {
    TempFolder temp;
    const std::wstring icons = temp.File(L"icons.dll");
    REQUIRE(WriteTestFile(icons, "MZ"));
    const std::wstring program = temp.File(L"app.exe");
    struct Case {
        std::wstring iconText;
        std::wstring command;
        std::wstring file;
        int index;
    };
    // The cases cover these starts: "file,5" keeps index 5; a quoted file with -3 starts at 0; a
    // file alone starts at 0. A missing icon file with no command falls back to shell32.dll. An
    // empty icon text takes the command's program, although app.exe is never written. With neither
    // text, shell32.dll is used.
    const Case cases[] = {
        {icons + L",5", L"", icons, 5},
        {L"\"" + icons + L"\",-3", L"", icons, 0},
        {icons, L"", icons, 0},
        {temp.File(L"gone.dll") + L",2", L"", L"shell32.dll", 0},
        {L"", L"\"" + program + L"\" \"%1\"", program, 0},
        {L"", L"", L"shell32.dll", 0},
    };
    for (const Case& c : cases) {
        // CAPTURE names the icon text of a failing case.
        CAPTURE(c.iconText);
        const IconPickerStart start = IconPickerStartFor(c.iconText, c.command);
        CHECK(start.file == c.file);
        CHECK(start.index == c.index);
    }
}

TEST_CASE("file associator page: closing the page ends the type-ahead thread") {
    (void)App();
    FaPageScene s;
    TForm_FA& page = s.Open();
    wchar_t ch = L't';
    // The key press is consumed (ch becomes 0) and selects the first row starting with "t". It
    // also leaves exactly one type-ahead thread running.
    page.VirtualDrawTree_FA.DoKeyPress(ch);
    CHECK(ch == 0);
    REQUIRE(page.Rows.GetFirstSelected());
    CHECK(TFileAssociator::Model::Data(*page.Rows.GetFirstSelected()).Display_Endung == L"txt");
    CHECK(FaKeySearchThread::LiveThreads() == 1);
    // Destroying the page must end that thread; no live thread may remain.
    s.page.reset();
    CHECK(FaKeySearchThread::LiveThreads() == 0);
}
