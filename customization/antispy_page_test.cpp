// The anti-spy page on its settings below a scratch key (machine and user values apart), driven
// through its handlers with a fake shell; every change is undone through the backups page's restore.
#include "customization/antispy_page.h"

#include <doctest/doctest.h>

#include <algorithm>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// One test's world: a scratch registry key, a temp folder for backups, a fake shell that records
// messages and answers questions, and the page under test.
struct AntiSpyScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    AntiSpySetup setup;
    std::unique_ptr<TForm_AS> page;
    // Initialised after scratch, because members start in declaration order. Every machine value
    // of a test lives below this subkey.
    std::wstring machine = scratch.Sub(L"HKLM");

    // 1000 is version 10.0 in the major * 100 + minor form; the XP test passes 501.
    explicit AntiSpyScene(int version = 1000) {
        InitEnvironmentGlobals();
        // Both kinds of rows are kept in the current user's hive: machine rows below the HKLM
        // subkey and user rows below HKCU.
        setup.places = {RowRoot::CurrentUser, machine, RowRoot::CurrentUser, scratch.Sub(L"HKCU")};
        setup.backupFolder = temp.File(L"Backups");
        setup.version = version;
        // A machine as found: manual services, the domain time type, scheduled updates.
        Dword(L"SYSTEM\\CurrentControlSet\\Services\\W32Time", L"Start", 3);
        Dword(L"SYSTEM\\CurrentControlSet\\Services\\WERSVc", L"Start", 3);
        // The time service type is a string value, so it is written directly rather than through
        // Dword.
        REQUIRE(RegWriteString(scratch.Root(),
                               machine + L"\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters",
                               L"Type", L"NT5DS"));
        Dword(L"Software\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto Update", L"AUOptions", 3);
        Dword(L"SYSTEM\\CurrentControlSet\\Services\\wuauserv", L"Start", 2);
    }
    // Writes a value below the machine subkey, cast to the signed 32-bit type RegWriteInteger
    // takes; 2 and 3 fit.
    void Dword(const std::wstring& key, const std::wstring& name, DWORD value) const {
        REQUIRE(
            RegWriteInteger(scratch.Root(), machine + L"\\" + key, name, static_cast<std::int32_t>(value)));
    }
    // Each call builds a fresh page from the current setup, so a changed backupFolder takes
    // effect, and the old page is destroyed when replaced. DoCreate runs OnCreate, which does the
    // first registry read.
    TForm_AS& Open() {
        page = std::make_unique<TForm_AS>(&shell, setup);
        page->DoCreate();
        page->FinishCreation();
        return *page;
    }
    // A copy of the whole scratch subtree, for comparison with DescribeDifferences.
    RegistrySnapshot Snapshot() const { return SnapshotRegistry(scratch.Root(), scratch.Path()); }
    // Counts the backups on disk with a fresh tree, the way the backups page reads them.
    int Backups() const {
        BackupTree tree;
        TBackups backups(tree, setup.backupFolder);
        backups.Read_Backups();
        return static_cast<int>(tree.TotalCount());
    }
    // Restores a backup of the page as the backups page does: 0 the newest, 1 the one before, ...
    void Restore(std::size_t fromNewest) const {
        BackupTree tree;
        TBackups backups(tree, setup.backupFolder);
        backups.Read_Backups();
        std::vector<BackupTree::Node*> nodes;  // the file names carry the time
        // Keeps only this page's backups, recognised by \AS_ in the ini file path.
        tree.ForEach([&](BackupTree::Node& node) {
            if (node.Data.FullPath_Inifile.find(L"\\AS_") != std::wstring::npos)
                nodes.push_back(&node);
        });
        // Sorting the paths in descending order puts the newest first, so 0 is the newest.
        std::sort(nodes.begin(), nodes.end(), [](const BackupTree::Node* a, const BackupTree::Node* b) {
            return a->Data.FullPath_Inifile > b->Data.FullPath_Inifile;
        });
        // Asking for more backups than exist fails the test here instead of indexing past the end.
        REQUIRE(fromNewest < nodes.size());
        tree.SetSelected(nodes[fromNewest], true);
        std::wstring why;
        CHECK(backups.Restore_Selected(&why));
        // A successful restore leaves no reason behind.
        CHECK(why == L"");
    }
};

// Every line of a difference list that is not a key made for a value.
std::wstring ValueChanges(const std::wstring& differences) {
    // Keeps the non-empty lines that do not start with "key [", each ended by a newline. With the
    // input "key [A] added\nvalue [A] X added", only "value [A] X added\n" is left.
    std::wstring out;
    std::size_t start = 0;
    while (start < differences.size()) {
        std::size_t end = differences.find(L'\n', start);
        if (end == std::wstring::npos)
            end = differences.size();
        const std::wstring line = differences.substr(start, end - start);
        if (!line.empty() && !line.starts_with(L"key ["))
            out += line + L"\n";
        // Steps over the newline. After a last line without one, start passes the size and the
        // loop ends.
        start = end + 1;
    }
    return out;
}

}  // namespace

TEST_CASE("anti-spy page: the settings as read, and Apply without a change writes nothing") {
    AntiSpyScene s;
    TForm_AS& page = s.Open();
    CHECK_FALSE(page.Box(L"CheckBox_Dienst_W32Time").Checked());
    CHECK(page.Box(L"CheckBox_NTP").Checked());
    CHECK(page.RadioButton_AUOptions_4.Checked());
    CHECK(page.Box(L"CheckBox_Dienst_wuauserv").Checked());
    CHECK(page.RadioButton_Report1.Checked());
    CHECK_FALSE(page.Box(L"CheckBox_Dienst_IPSpam").Enabled());  // Windows 10
    CHECK(page.Box(L"CheckBox_EnableSecureCredentialPrompting").Enabled());
    CHECK(page.AdvGlowButton_Apply.Enabled());

    const RegistrySnapshot before = s.Snapshot();
    // Two applies with no change: no value differs, no backup exists, and each apply gives an
    // info, the second being the nothing-saved message.
    page.AdvGlowButton_ApplyClick();
    page.AdvGlowButton_ApplyClick();
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
    CHECK(s.Backups() == 0);
    REQUIRE(s.shell.infos.size() == 2);
    CHECK(s.shell.infos[1] == MESSAGEHTML_BACKUP_NIX);
}

TEST_CASE("anti-spy page: Apply writes exactly what the user changed, and the backup undoes it") {
    AntiSpyScene s;
    TForm_AS& page = s.Open();
    const RegistrySnapshot before = s.Snapshot();
    // One check box and one radio group are changed, so only their values may appear below.
    page.Box(L"CheckBox_Dienst_W32Time").SetChecked(true);
    page.RadioButton_Report3.SetChecked(true);
    page.RadioButton_Report1.SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.errors.empty());
    // Key lines are dropped because applying creates keys that did not exist; the three value
    // lines are the whole change.
    CHECK(ValueChanges(DescribeDifferences(before, s.Snapshot())) ==
          L"value [HKLM\\SYSTEM\\CURRENTCONTROLSET\\SERVICES\\W32TIME] START changed\n"
          L"value [HKLM\\SOFTWARE\\MICROSOFT\\PCHEALTH\\ERRORREPORTING] DOREPORT added\n"
          L"value [HKLM\\SOFTWARE\\MICROSOFT\\PCHEALTH\\ERRORREPORTING] SHOWUI added\n");
    // The checked time-service box is written as Start 4.
    CHECK(RegIntegerEquals(s.scratch.Root(), s.machine + L"\\SYSTEM\\CurrentControlSet\\Services\\W32Time",
                           L"Start", 4));
    CHECK(page.RadioButton_Report3.Checked());  // read again after writing
    // Restoring the newest backup must give back exactly the snapshot taken before.
    s.Restore(0);
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
}

TEST_CASE("anti-spy page: the presets write only what they change, each undone by its backup") {
    AntiSpyScene s;
    TForm_AS& page = s.Open();
    const RegistrySnapshot before = s.Snapshot();

    // Windows defaults: the manual services, the domain time type and AUOptions 3 stay as they are.
    s.shell.answer = IDYES;
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
    // With nothing changed, SET_INFOS makes no backup and says so, since the defaults pass
    // tellNothing as true.
    CHECK(s.Backups() == 0);
    CHECK(s.shell.infos.back() == MESSAGEHTML_BACKUP_NIX);

    // The secure preset: counted, written, undone.
    page.AdvToolBarButton_SetToSecureSettingsClick();
    REQUIRE_FALSE(s.shell.infos.empty());
    // Sixteen rows are set by the preset, and a single backup holds them all.
    CHECK(s.shell.infos.back() == L"16 Einstellungen wurden auf sichere Werte gesetzt.");
    CHECK(s.Backups() == 1);
    CHECK(RegIntegerEquals(s.scratch.Root(), s.machine + L"\\SYSTEM\\CurrentControlSet\\Services\\WERSVc",
                           L"Start", 4));
    // The preset leaves AUOptions and the W32Time start type as they were.
    CHECK(RegIntegerEquals(
        s.scratch.Root(),
        s.machine + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto Update",
        L"AUOptions", 3));
    CHECK(RegIntegerEquals(s.scratch.Root(), s.machine + L"\\SYSTEM\\CurrentControlSet\\Services\\W32Time",
                           L"Start", 3));
    const RegistrySnapshot secure = s.Snapshot();

    // Already secure: nothing to do, no backup.
    page.AdvToolBarButton_SetToSecureSettingsClick();
    CHECK(s.shell.infos.back() == MESSAGE_AS_ASSISTENT_DONE_NIX);
    // The count stays at one: an unchanged secure state writes nothing.
    CHECK(s.Backups() == 1);

    // Windows defaults from the secure state, then both undone newest first.
    page.AdvToolBarButton_SetToDefaultsClick();
    // A second backup, and the last info is the reboot hint as the fake shell records it.
    CHECK(s.Backups() == 2);
    CHECK(s.shell.infos.back() == L"reboot");
    s.Restore(0);
    CHECK(DescribeDifferences(secure, s.Snapshot()) == L"");
    // Restore(1) is now the preset's backup and brings back the state as first found.
    s.Restore(1);
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
}

TEST_CASE("anti-spy page: a question answered No changes nothing; without a backup nothing is written") {
    AntiSpyScene s;
    // Every question is answered No, so neither preset gets past its confirmation.
    s.shell.answer = IDNO;
    TForm_AS& page = s.Open();
    const RegistrySnapshot before = s.Snapshot();
    page.AdvToolBarButton_SetToSecureSettingsClick();
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");

    // A file sits where a folder is needed, so no backup folder can be made below it.
    REQUIRE(WriteTestFile(s.temp.File(L"blocker"), "x"));
    s.setup.backupFolder = s.temp.File(L"blocker\\Backups");
    TForm_AS& blocked = s.Open();
    blocked.Box(L"CheckBox_Dienst_W32Time").SetChecked(true);
    blocked.AdvGlowButton_ApplyClick();
    // The failed backup is reported once, and nothing is written without it.
    CHECK(s.shell.errors.size() == 1);
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
}

TEST_CASE("anti-spy page: on Windows XP the related-links button comes back with its values, and goes") {
    // 501 is Windows XP in the version form, where the related-links box is enabled.
    AntiSpyScene s(501);
    TForm_AS& page = s.Open();
    const std::wstring key =
        s.machine +
        L"\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{c95fe080-8f5d-11d2-a20b-00aa003c157a}";
    REQUIRE(page.Box(L"CheckBox_Alexa").Enabled());
    CHECK_FALSE(page.Box(L"CheckBox_Alexa").Checked());  // the key is missing
    const RegistrySnapshot before = s.Snapshot();
    page.Box(L"CheckBox_Alexa").SetChecked(true);
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.errors.empty());
    CHECK(RegReadString(s.scratch.Root(), key, L"ButtonText") == L"@shdoclc.dll,-866");
    CHECK(RegReadString(s.scratch.Root(), key, L"clsid") == L"{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
    DWORD size = 0, type = 0;
    REQUIRE(RegGetValueInfo(s.scratch.Root(), key, L"Script", size, type));
    CHECK(type == REG_BINARY);
    CHECK(size == 29);
    CHECK(page.Box(L"CheckBox_Alexa").Checked());

    // Applying again writes nothing; unchecking removes the key.
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.infos.back() == MESSAGEHTML_BACKUP_NIX);
    page.Box(L"CheckBox_Alexa").SetChecked(false);
    page.AdvGlowButton_ApplyClick();
    // Unchecking removes the whole key, not just its values.
    CHECK_FALSE(RegKeyExists(s.scratch.Root(), key));
    s.Restore(0);
    // Undoing the removal also brings back values not checked before, such as MenuText.
    CHECK(RegReadString(s.scratch.Root(), key, L"MenuText") == L"@shdoclc.dll,-864");
    // Undoing the creation removes the key again.
    s.Restore(1);
    CHECK(DescribeDifferences(before, s.Snapshot()) == L"");
}
