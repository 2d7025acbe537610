// The uninstall manager page on Uninstall keys below a scratch key (machine and user, both views),
// driven through its handlers with a fake shell; the uninstall run is recorded, never started.
#include "performance/uninstall_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// This tail is appended below the scratch machine and user SOFTWARE keys, so the places have the
// same layout as real Uninstall keys.
constexpr wchar_t kTail[] = L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// A braced 38-character code, the shape that UninstallRunCommand turns into msiexec /x.
constexpr wchar_t kProductCode[] = L"{11111111-2222-3333-4444-555555555555}";

// Five entries are made: an exe uninstaller, a Windows Installer product, "Shared" under both
// hives, an uninstaller in a missing folder, and a package-only entry.
struct UninstallScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    UninstallPageSetup setup;
    std::wstring machine = scratch.Sub(L"HKLM\\SOFTWARE") + kTail;
    std::wstring user = scratch.Sub(L"HKU\\SOFTWARE") + kTail;
    // Each recorded run holds the command and the wait flag it was started with.
    std::vector<std::pair<std::wstring, bool>> runs;
    std::unique_ptr<TForm_Uninstall> page;

    UninstallScene() {
        InitEnvironmentGlobals();
        setup.places = UninstallPlacesBelow(scratch.Root(), scratch.Sub(L"HKLM\\SOFTWARE"), scratch.Root(),
                                            scratch.Sub(L"HKU\\SOFTWARE"), true);
        setup.backupFolder = temp.File(L"Backups");
        const std::wstring tool = temp.File(L"uninstall.exe");
        // This uninstaller file exists on disk, unlike the one the "Gone App" entry points at.
        REQUIRE(WriteTestFile(tool, "MZ"));
        Entry(machine, L"Tool", L"Tool 2.0", L"Acme", L"\"" + tool + L"\" /S");
        Entry(machine, kProductCode, L"Installer Product", L"Contoso",
              std::wstring(L"MsiExec.exe /I") + kProductCode);
        // The WindowsInstaller value of 1 flags the product-code entry.
        RegWriteInteger(scratch.Root(), machine + L"\\" + kProductCode, L"WindowsInstaller", 1);
        Entry(machine, L"Shared", L"Machine Copy", L"Acme", L"\"" + tool + L"\"");
        Entry(user, L"Shared", L"Gone App", L"Fabrikam", L"C:\\Missing Folder\\uninst.exe");
        // This entry has no UninstallString, only a LocalPackage .msi, so the uninstall run has
        // nothing to start for it.
        Entry(user, L"Package", L"Package Only", L"Fabrikam", L"");
        RegWriteString(scratch.Root(), user + L"\\Package", L"LocalPackage",
                       L"C:\\Windows\\Installer\\1234.msi");
    }
    // Writes a subkey with name and publisher. The UninstallString is added only when the command
    // is not empty.
    void Entry(const std::wstring& key,
               const std::wstring& name,
               const std::wstring& display,
               const std::wstring& publisher,
               const std::wstring& command) const {
        RegWriteString(scratch.Root(), key + L"\\" + name, L"DisplayName", display);
        RegWriteString(scratch.Root(), key + L"\\" + name, L"Publisher", publisher);
        if (!command.empty())
            RegWriteString(scratch.Root(), key + L"\\" + name, L"UninstallString", command);
    }
    TForm_Uninstall& Open() {
        page = std::make_unique<TForm_Uninstall>(&shell, setup);
        // AutoStart is turned off so the timer cannot start a second read. Runs are recorded
        // instead of started, and the refresh is called directly so rows are present when Open
        // returns.
        page->AutoStart = false;
        page->RunCommand = [this](const std::wstring& command, bool wait) {
            runs.emplace_back(command, wait);
        };
        page->DoCreate();
        page->FinishCreation();
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Selects only the first row with this display name and calls the change handler. Returns
    // nullptr when no row matches, which REQUIRE then catches.
    TUninstallManager::Node* Select(std::wstring_view name) const {
        page->Rows.ClearSelection();
        for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
            if (node->Data.DisplayName == name) {
                page->Rows.SetSelected(node, true);
                page->VirtualDrawTree_UNINSTALLChange();
                return node;
            }
        }
        return nullptr;
    }
};

}  // namespace

TEST_CASE("uninstall page: what the uninstall run starts") {
    struct Case {
        const char* name;
        std::wstring key;
        bool installer;
        std::wstring command;
        std::wstring expected;
    };
    // In the quoted package case the trailing quote is stripped, so the .MSI suffix is found. In
    // the installer-flag case the key name is not a product code, so the row's own command is
    // kept.
    const Case cases[] = {
        {"an uninstaller", L"X\\Tool", false, L"\"C:\\Tool\\unins000.exe\" /S",
         L"\"C:\\Tool\\unins000.exe\" /S"},
        {"a Windows Installer product", std::wstring(L"X\\") + kProductCode, true,
         std::wstring(L"MsiExec.exe /I") + kProductCode, std::wstring(L"msiexec.exe /x ") + kProductCode},
        {"a package file: opening it would install", L"X\\Pkg", false, L"C:\\Windows\\Installer\\1234.msi",
         L""},
        {"a quoted package file", L"X\\Pkg", false, L"\"D:\\Setup\\product.MSI\"", L""},
        {"installer flag without a product code", L"X\\Name", true, L"C:\\a\\un.exe", L"C:\\a\\un.exe"},
        {"no command", L"X\\None", false, L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TTreeData_Uninstall row;
        row.KeyPath = c.key;
        row.IsWindowsInstaller = c.installer;
        row.UninstallCommand = c.command;
        CHECK(UninstallRunCommand(row) == c.expected);
    }
}

TEST_CASE("uninstall page: rows, counters, details, filter and the uninstall run") {
    UninstallScene s;
    TForm_Uninstall& page = s.Open();
    // The five rows come from both hives. Only "Gone App" counts as defective.
    CHECK(page.Rows.TotalCount() == 5);
    CHECK(page.Label_UNINSTALL_Total.Caption() == L"5");
    CHECK(page.Label_UNINSTALL_Defekt.Caption() == L"1");
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_UNINSTALL_PLEASESELECT);

    REQUIRE(s.Select(L"Gone App"));
    CHECK(page.HTMLabel_Status.HTMLText().find(MESSAGEHTML_UNINSTALL_DETAILS_DEFEKT) == 0);
    REQUIRE(s.Select(L"Package Only"));
    CHECK(page.AdvToolBarButton_DeleteEntry.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_Uninstall.Enabled());
    // With nothing to start, the click returns before asking, so no run is recorded.
    page.AdvToolBarButton_UninstallClick();
    CHECK(s.runs.empty());

    // Windows Installer products are removed through their product code; "No" starts nothing.
    REQUIRE(s.Select(L"Installer Product"));
    CHECK(page.AdvToolBarButton_Uninstall.Enabled());
    // The fake shell's answer is what AskYesOrNo returns.
    s.shell.answer = IDNO;
    page.AdvToolBarButton_UninstallClick();
    CHECK(s.runs.empty());
    s.shell.answer = IDYES;
    page.AdvToolBarButton_UninstallClick();
    REQUIRE(s.runs.size() == 1);
    CHECK(s.runs[0].first == std::wstring(L"msiexec.exe /x ") + kProductCode);
    // "msiexec.exe" contains .EXE, so this run waits.
    CHECK(s.runs[0].second);

    // A publisher's name shows only its programs; the hidden selection is dropped.
    REQUIRE(s.Select(L"Tool 2.0"));
    // The lowercase search still matches the publisher "Fabrikam".
    page.CurvyEdit_Filter.SetText(L"fabrikam");
    page.Apply_Filter();
    std::vector<std::wstring> shown;
    page.Rows.ForEach([&](TUninstallManager::Node& node) {
        if (node.IsVisible())
            shown.push_back(node.Data.DisplayName);
    });
    CHECK(shown == std::vector<std::wstring>{L"Gone App", L"Package Only"});
    // The filter hid "Tool 2.0", so its selection was dropped and the info bar asks for a new
    // selection.
    CHECK(page.Rows.SelectedCount() == 0);
    CHECK(page.HTMLabel_Status.HTMLText() == MESSAGEHTML_UNINSTALL_PLEASESELECT);
}

TEST_CASE("uninstall page: removing an entry deletes exactly its own key, and its backup brings it back") {
    UninstallScene s;
    TForm_Uninstall& page = s.Open();
    s.shell.answer = IDNO;
    REQUIRE(s.Select(L"Gone App"));
    page.AdvToolBarButton_DeleteEntryClick();
    // Answering No leaves all five rows in place.
    CHECK(page.Rows.TotalCount() == 5);

    // The page makes its own backup; the harness's file stays empty and is checked for the restore.
    s.shell.answer = IDYES;
    // This snapshot is taken before the confirmed deletion and is compared after the restore.
    const RegistrySnapshot before = SnapshotRegistry(s.scratch.Root(), s.scratch.Path());
    REQUIRE(s.Select(L"Gone App"));
    page.AdvToolBarButton_DeleteEntryClick();
    CHECK_FALSE(RegKeyExists(s.scratch.Root(), s.user + L"\\Shared"));
    CHECK(RegKeyExists(s.scratch.Root(), s.machine + L"\\Shared"));  // the same path in the other hive stays
    // The reread after the deletion shows the four remaining rows.
    CHECK(page.Rows.TotalCount() == 4);
    CHECK(s.shell.errors.empty());

    // The backups page restores it: the registry is as it was before.
    BackupTree tree;
    // Reads the backup folder the page wrote to; the deletion left exactly one backup there.
    TBackups backups(tree, s.setup.backupFolder);
    backups.Read_Backups();
    REQUIRE(tree.TotalCount() == 1);
    tree.SetSelected(tree.GetFirst(), true);
    std::wstring why;
    // "why" receives the reason for a failure and stays empty on success.
    CHECK(backups.Restore_Selected(&why));
    CHECK(why == L"");
    CHECK(DescribeDifferences(before, SnapshotRegistry(s.scratch.Root(), s.scratch.Path())) == L"");
}
