// Tests of the registry optimizer page on a scratch registry: a driver searches, counts categories,
// unchecks one and deletes; the deletion's backup restores exactly what was removed (through the
// backups page's store); a deletion cut short by the program closing still leaves a whole backup;
// switched-off categories are not searched.
#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "interface_kit/tree_routines.h"
#include "maintenance/cleaner_stop_timing.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "shell/page_flags.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

const std::wstring kShared = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::wstring kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";

// Settings with some options check boxes cleared.
class TestSettings : public LiveSettings {
public:
    std::vector<std::wstring> off;
    bool Checked(std::wstring_view name, bool builtIn) const override {
        for (const std::wstring& o : off)
            if (o == name)
                return false;
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};

struct Shell : FakeShellServices {
    TestSettings testSettings;
    LiveSettings& Settings() override { return testSettings; }
};

// A scratch machine: HKLM, HKCR and HKCU below a scratch key, files in a temporary folder on C:.
// Three shared-library entries name missing files (category 3), one a present file; two program
// paths name missing programs (category 7).
struct RcPageFixture {
    ScratchKey scratch;
    TempFolder folder;
    std::wstring backups = folder.File(L"Backups");

    RcPageFixture() {
        WriteTestFile(folder.File(L"here.dll"), "x");
        const std::wstring shared = scratch.Sub(L"HKLM\\" + kShared);
        RegWriteInteger(scratch.Root(), shared, folder.File(L"here.dll"), 1);
        for (const wchar_t* gone : {L"gone1.dll", L"gone2.dll", L"gone3.dll"})
            RegWriteInteger(scratch.Root(), shared, folder.File(gone), 1);
        for (const wchar_t* program : {L"old1.exe", L"old2.exe"})
            RegWriteString(scratch.Root(), scratch.Sub(L"HKLM\\" + kAppPaths + L"\\" + program), L"",
                           folder.File(std::wstring(L"Gone\\") + program));
    }

    std::unique_ptr<TForm_RC> MakeDriven(Shell& shell) const {
        auto page = MakePage<TForm_RC>(&shell);
        page->AutoStartSearch = false;  // a driver's first step
        RcSystem system;
        system.localDrives = std::wstring(1, folder.Path()[0]);
        system.fontsFolder = folder.Path() + L"\\Fonts";
        RcRoots roots;
        roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
        roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
        roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
        page->UseMachine(system, roots);
        page->BackupFolder = backups;
        page->ExceptionsFile = folder.File(L"rc_exceptions.txt");
        return page;
    }
};

std::wstring DescriptorOf(const std::wstring& regFile) {
    return regFile.substr(0, regFile.size() - 4) + L".ini";
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Restores the backup through the backups page's store, as the user would.
bool RestoreThroughBackups(const std::wstring& folder, const std::wstring& regFile, std::wstring& error) {
    BackupTree tree;
    TBackups store(tree, folder);
    store.Read_Backups();
    bool listed = false;
    tree.ForEach([&](BackupTree::Node& node) {
        if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), DescriptorOf(regFile).c_str()) == 0) {
            tree.SetSelected(&node, true);
            listed = true;
        }
    });
    return listed && store.Restore_Selected(&error);
}

}  // namespace

TEST_CASE(
    "a driver searches the registry optimizer page, counts categories, deletes, and the backup undoes it") {
    struct Case {
        const char* name;
        bool ocoMode;
        std::size_t listedAfterDelete;  // three deleted, two unchecked
    };
    const Case cases[] = {
        {"page of the overview scan: the unchecked findings stay listed", false, 2},
        {"page of the one-click optimizer: the list keeps what was deleted", true, 3},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        RcPageFixture fixture;
        Shell shell;
        auto page = fixture.MakeDriven(shell);
        page->OCO_MODE = c.ocoMode;

        page->SearchClick();
        CHECK(page->SEARCH_COMPLETE);
        CHECK(WaitForSearchComplete(*page));
        CHECK(page->FindingCount() == 5);
        CHECK(page->CountGroup(3) == 3);
        CHECK(page->CountGroup(7) == 2);
        CHECK(page->CountGroup(12) == 0);
        CHECK(page->ANY_SEARCH_DONE);
        CHECK_FALSE(shell.locked);
        CHECK(shell.errors.empty());
        CHECK(page->AdvToolBarButton_Delete.Enabled());
        CHECK(page->HTMLabel_Status.HTMLText().find(L"5") != std::wstring::npos);
        CHECK(page->ComboBox_RC_Filter.Item(3).ends_with(L"(3)"));
        if (!c.ocoMode) {
            // A selected value finding: the sentence names the value where it says value, the key
            // where it says key ("the value %2 in the key %1").
            page->Findings().ClearSelection();
            for (TreeNodeBase* node = page->Findings().GetFirst(); node;
                 node = page->Findings().GetNext(node)) {
                if (TRegistryCleaner::Model::Data(*node).DeleteValue) {
                    page->Findings().SetSelected(node, true);
                    break;
                }
            }
            page->VirtualDrawTree_RCChange();
            const std::wstring status = page->HTMLabel_Status.HTMLText();
            const std::size_t value = status.find(L"gone");
            const std::size_t key = status.find(L"HKEY_");
            CHECK(value != std::wstring::npos);
            CHECK(key != std::wstring::npos);
            CHECK((MESSAGEHTML_RC_STATUS_ACTION_SELECTED_DELETE_VALUE.find(L"%2") <
                   MESSAGEHTML_RC_STATUS_ACTION_SELECTED_DELETE_VALUE.find(L"%1")) == (value < key));
            page->Findings().ClearSelection();
        }

        const RegistrySnapshot before = SnapshotRegistry(fixture.scratch.Root(), fixture.scratch.Path());
        page->UncheckGroup(7);  // a hidden suggestion
        page->DeleteClick();
        CHECK_FALSE(shell.locked);
        CHECK(page->FindingCount() == c.listedAfterDelete);
        CHECK(page->CountGroup(3) == (c.ocoMode ? 3 : 0));
        CHECK(page->CountGroup(7) == (c.ocoMode ? 0 : 2));
        CHECK(page->HTMLabel_Status.HTMLText() ==
              FillPlaceholder(MESSAGEHTML_RC_STATUS_DELETED, L"%1", L"3"));
        const std::wstring shared = fixture.scratch.Sub(L"HKLM\\" + kShared);
        CHECK_FALSE(RegValueExists(fixture.scratch.Root(), shared, fixture.folder.File(L"gone1.dll")));
        CHECK(RegValueExists(fixture.scratch.Root(), shared, fixture.folder.File(L"here.dll")));
        CHECK(
            RegKeyExists(fixture.scratch.Root(), fixture.scratch.Sub(L"HKLM\\" + kAppPaths + L"\\old1.exe")));

        // The backup is whole (the .reg and its descriptor) and restores the registry exactly.
        const std::wstring reg = page->LastBackupFile();
        REQUIRE_FALSE(reg.empty());
        CHECK(Exists(reg));
        CHECK(Exists(DescriptorOf(reg)));
        CHECK_FALSE(
            DescribeDifferences(before, SnapshotRegistry(fixture.scratch.Root(), fixture.scratch.Path()))
                .empty());
        std::wstring error;
        CHECK(RestoreThroughBackups(fixture.backups, reg, error));
        CAPTURE(std::string(error.begin(), error.end()));
        const std::wstring left =
            DescribeDifferences(before, SnapshotRegistry(fixture.scratch.Root(), fixture.scratch.Path()));
        CAPTURE(std::string(left.begin(), left.end()));
        CHECK(left.empty());
    }
}

namespace {
// A page whose program starts closing as soon as the deletion reports its first step.
class ClosingPage : public TForm_RC {
public:
    using TForm_RC::TForm_RC;

protected:
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override {
        if (Deleting() && position > 0)
            gAppClosing = 1;
        TForm_RC::ShowOperationProgress(position, maximum);
    }
};
}  // namespace

TEST_CASE("a deletion cut short by the program closing leaves a whole backup, never a .reg alone") {
    RcPageFixture fixture;
    Shell shell;
    auto page = MakePage<ClosingPage>(&shell);
    page->AutoStartSearch = false;
    auto driven = fixture.MakeDriven(shell);  // the scratch machine's settings, copied below
    page->UseMachine(driven->Engine().System(), driven->Engine().Roots());
    page->BackupFolder = fixture.backups;
    page->ExceptionsFile = driven->ExceptionsFile;
    page->SearchClick();
    REQUIRE(page->FindingCount() == 5);

    page->DeleteClick();
    const bool closing = gAppClosing.load() != 0;
    gAppClosing = 0;
    CHECK(closing);
    const std::wstring reg = page->LastBackupFile();
    REQUIRE(Exists(reg));
    CHECK(Exists(DescriptorOf(reg)));  // the backups page lists it and can restore it
    std::wstring error;
    CHECK(RestoreThroughBackups(fixture.backups, reg, error));
}

TEST_CASE(
    "registry optimizer page: switched-off categories are not searched; nothing checked deletes nothing") {
    RcPageFixture fixture;
    Shell shell;
    shell.testSettings.off = {L"CheckBox_RC_Shared_CX8"};
    auto page = fixture.MakeDriven(shell);
    page->SearchClick();
    CHECK(page->SEARCH_COMPLETE);
    CHECK(page->FindingCount() == 2);
    CHECK(page->CountGroup(3) == 0);

    UncheckAllNodes(page->Findings(), false);
    page->DeleteClick();
    CHECK(page->LastBackupFile().empty());  // no backup made for nothing
    CHECK(page->FindingCount() == 2);

    // Every category off: the search still completes, with the nothing-found texts.
    for (const wchar_t* box :
         {L"CheckBox_RC_FileFormate_CX8", L"CheckBox_RC_COMOLEActiveX_CX8", L"CheckBox_RC_Fonts_CX8",
          L"CheckBox_RC_Media_CX8", L"CheckBox_RC_Help_CX8", L"CheckBox_RC_AppPaths_CX8",
          L"CheckBox_RC_Startmenu_CX8", L"CheckBox_RC_Installer_CX8", L"CheckBox_RC_WindowsHistory_CX8",
          L"CheckBox_RC_WindowsFirewall_CX10", L"CheckBox_RC_Other_CX10"})
        shell.testSettings.off.push_back(box);
    page->SearchClick();
    CHECK(page->SEARCH_COMPLETE);
    CHECK(page->FindingCount() == 0);
    CHECK(page->HTMLabel_Status.HTMLText() == MESSAGEHTML_RC_STATUS_NOTHINGFOUND);
}

TEST_CASE("Stop is answered within 100 ms while the registry optimizer page searches") {
    RcPageFixture fixture;
    // Enough shared-library entries naming missing files that the scan runs well past the Stop.
    const std::wstring shared = fixture.scratch.Sub(L"HKLM\\" + kShared);
    for (int i = 0; i < 20000; ++i)
        REQUIRE(RegWriteInteger(fixture.scratch.Root(), shared,
                                fixture.folder.File(L"gone\\lib" + std::to_wstring(i) + L".dll"), 1));
    Shell shell;
    auto page = fixture.MakeDriven(shell);
    const StopTiming stop = TimeStopDuringSearch(*page, 100);
    REQUIRE(stop.pressedDuringSearch);  // the scan was still running when Stop came
    CHECK(stop.milliseconds < 100);
    CHECK(page->SEARCH_COMPLETE);
    CHECK(page->FindingCount() < 20003);  // cut short
    CHECK_FALSE(shell.locked);
}
