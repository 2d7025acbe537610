// The context-menu manager page on scratch keys, driven through its handlers with a fake shell.
#include "customization/context_menu_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "core/strings.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Two made-up class ids used only under the scratch key.
constexpr wchar_t kId1[] = L"{11111111-0000-0000-0000-00000000000A}";
constexpr wchar_t kId2[] = L"{22222222-0000-0000-0000-00000000000B}";
const std::wstring kHandlers = L"*\\shellex\\ContextMenuHandlers";

struct CmPageScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    ContextMenuPageSetup setup;
    std::unique_ptr<TForm_CM> page;
    std::vector<std::wstring> shown;

    // Every place the manager reads points into the scratch key, and backups go to the temp
    // folder.
    CmPageScene() {
        InitEnvironmentGlobals();
        setup.places.classes = {scratch.Root(), scratch.Sub(L"Classes")};
        setup.places.blockedRoot = scratch.Root();
        setup.places.blockedKey = scratch.Sub(L"Blocked");
        setup.places.wow64 = false;
        setup.backupFolder = temp.File(L"Backups");
        // The server file is written so it exists on disk, giving Packer a real file for the
        // properties button.
        const std::wstring server = temp.File(L"packer.dll");
        REQUIRE(WriteTestFile(server, "MZ"));
        Str(std::wstring(L"CLSID\\") + kId1, L"Packer");
        Str(std::wstring(L"CLSID\\") + kId1 + L"\\InProcServer32", server);
        Str(std::wstring(L"CLSID\\") + kId2 + L"\\InProcServer32", L"shell32.dll");
        // kId1 becomes a handler through its key name; "Sharing" becomes one through its value
        // kId2, whose server is shell32.dll, so two rows are read.
        REQUIRE(RegCreateKey(setup.places.classes.root, setup.places.classes.Path(kHandlers + L"\\" + kId1)));
        Str(kHandlers + L"\\Sharing", kId2);
    }
    void Str(const std::wstring& key, const std::wstring& text) const {
        REQUIRE(RegWriteString(setup.places.classes.root, setup.places.classes.Path(key), L"", text));
    }
    TForm_CM& Open() {
        page = std::make_unique<TForm_CM>(&shell, setup);
        // Disabled before DoCreate, so the starter timer stays off and the refresh below runs at a
        // known point.
        page->AutoStart = false;
        page->ShowProperties = [this](const std::wstring& path) { shown.push_back(path); };
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Clears the selection, selects the first row with that display name and updates the buttons;
    // null when no row matches.
    TContextMenuManager::Node* Select(std::wstring_view name) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.Display_Name == name) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_CM2Change();
                return node;
            }
        }
        return nullptr;
    }
};

}  // namespace

// Traces one row from read through deactivate, filtering, a declined and an accepted apply.
TEST_CASE("context-menu page: counters, search, switching and applying") {
    CmPageScene s;
    TForm_CM& page = s.Open();
    CHECK(page.Label_Status_Total.Caption() == L"2");
    CHECK(page.Label_Status_Visible.Caption() == L"2");
    CHECK(page.Label_Status_Changes.Caption() == L"0");
    CHECK_FALSE(page.AdvGlowButton_Apply.Enabled());

    page.CurvyEdit_Filter.SetText(L"SHELL32");
    page.ComboBoxEx_FilterChange();
    CHECK(page.Label_Status_Visible.Caption() == L"1");
    page.CurvyEdit_Filter.SetText(L"");
    page.ComboBoxEx_FilterChange();

    REQUIRE(s.Select(L"Packer"));
    CHECK(page.AdvGlowButton_Deactivate.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_Activate.Enabled());
    page.AdvGlowButton_InfoClick();
    // The path is expected upper case because HandlerPropertiesPath upper-cases the server text.
    CHECK(s.shown == std::vector<std::wstring>{UpperAscii(s.temp.File(L"packer.dll"))});

    page.AdvGlowButton_DeactivateClick();
    CHECK(page.Label_Status_Changes.Caption() == L"1");
    CHECK(page.AdvGlowButton_Apply.Enabled());
    CHECK(page.AdvToolBarButton_Activate.Enabled());

    // A hidden selection disables the row buttons.
    page.ComboBoxEx_Filter.SetItemIndex(1);
    page.ComboBoxEx_FilterChange();
    CHECK_FALSE(page.AdvGlowButton_Info.Enabled());
    page.ComboBoxEx_Filter.SetItemIndex(0);
    page.ComboBoxEx_FilterChange();

    // Answering no changes nothing.
    s.shell.answer = 7;
    page.AdvGlowButton_ApplyClick();
    CHECK(page.CM->Count_Current_Changes() == 1);
    CHECK(RegKeyExists(s.setup.places.classes.root, s.setup.places.classes.Path(kHandlers + L"\\" + kId1)));

    s.shell.answer = 6;
    page.AdvGlowButton_ApplyClick();
    // After a yes, the handler is expected under its name with a leading "?", and the re-read row
    // is unchecked with no pending changes.
    CHECK(RegKeyExists(s.setup.places.classes.root,
                       s.setup.places.classes.Path(kHandlers + L"\\?" + std::wstring(kId1))));
    CHECK(page.CM->Count_Current_Changes() == 0);
    auto* packer = s.Select(L"Packer");
    REQUIRE(packer);
    CHECK(packer->GetCheckState() == CheckState::Unchecked);
}

TEST_CASE("context-menu page: the file whose properties are shown") {
    InitEnvironmentGlobals();
    struct Case {
        std::wstring server;
        std::wstring path;
    };
    // Cases: a quoted full path loses its quotes, a bare name is found in the System folder, a
    // RUNDLL line resolves to its library plus ".DLL", and "x" is too short to resolve.
    const Case cases[] = {
        {L"\"C:\\Program Files\\Tool\\ext.dll\"", L"C:\\PROGRAM FILES\\TOOL\\EXT.DLL"},
        {L"shell32.dll", gSystemFolder + L"\\SHELL32.DLL"},
        {L"rundll32.exe shell32,Control_RunDLL", gSystemFolder + L"\\SHELL32.DLL"},
        {L"x", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.server);
        // Both sides are upper-cased, so only the path matters, not its case.
        CHECK(UpperAscii(HandlerPropertiesPath(c.server)) == UpperAscii(c.path));
    }
}
