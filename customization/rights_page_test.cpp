// The user-rights page with accounts whose hives the test makes (saved from a scratch key), the
// all-users scope below a scratch key, and two applets; driven through its handlers with a fake shell.
#include "customization/rights_page.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Policy key path relative to a hive root; the scene joins it to the scratch base, and the checks
// join it through target.Key().
constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Alice's hive file is a real hive saved from a scratch subtree, and the Administrator entry
// reuses it. Bob's file is plain text, so mounting it fails.
struct RightsScene {
    ScratchKey scratch;
    TempFolder temp;
    FakeShellServices shell;
    RightsPageSetup setup;
    std::unique_ptr<TForm_RIGHTS> page;

    RightsScene() {
        InitEnvironmentGlobals();
        const std::wstring base = scratch.Sub(L"Hive");
        // These four values are what the first test expects to see on opening: NoRun and
        // DisallowRun checked, game.exe in the list, and applet 0 (desk.cpl) checked.
        REQUIRE(RegWriteInteger(scratch.Root(), base + L"\\" + kExplorer, L"NoRun", 1));
        REQUIRE(RegWriteInteger(scratch.Root(), base + L"\\" + kExplorer, L"DisallowRun", 1));
        REQUIRE(
            RegWriteString(scratch.Root(), base + L"\\" + kExplorer + L"\\DisallowRun", L"1", L"game.exe"));
        REQUIRE(RegWriteString(scratch.Root(), base + L"\\Control Panel\\don't load", L"desk.cpl", L"no"));
        // Writing a placeholder first makes alice's folder exist for the RegSaveKeyW call below.
        REQUIRE(WriteTestFile(temp.File(L"alice\\placeholder"), ""));
        // Not a hive, so loading it fails; the second test expects exactly one error naming
        // Admin2.
        REQUIRE(WriteTestFile(temp.File(L"bob\\NTUSER.DAT"), "in use or damaged"));
        // RegSaveKeyW needs the backup privilege; this call's result is not checked, only the
        // save's.
        SetProcessPrivilege(L"SeBackupPrivilege", true);
        HKEY key = nullptr;
        REQUIRE(RegOpenKeyExW(scratch.Root(), base.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS);
        // The scratch subtree, with its Explorer policy and Control Panel keys, becomes alice's
        // NTUSER.DAT.
        const LONG saved = RegSaveKeyW(key, temp.File(L"alice\\NTUSER.DAT").c_str(), nullptr);
        RegCloseKey(key);
        REQUIRE(saved == ERROR_SUCCESS);

        // Captures this so that temp's paths are read when the page asks for its users.
        setup.users = [this] {
            TRightsUserEntry alice;
            alice.UserName = L"alice";
            alice.FullName = L"Alice Example";
            alice.SidText = L"S-1-5-21-29-29-29-1001";
            alice.HiveFile = temp.File(L"alice\\NTUSER.DAT");
            TRightsUserEntry bob;
            bob.UserName = L"Admin2";
            bob.IsAdmin = true;
            // With this full name the combo box shows UserName plus the admin marker instead
            // (first test).
            bob.FullName = L"A full name of thirty-two letters";
            bob.SidText = L"S-1-5-21-29-29-29-1002";
            bob.HiveFile = temp.File(L"bob\\NTUSER.DAT");
            TRightsUserEntry administrator;
            administrator.UserName = L"Administrator";
            administrator.IsAdmin = true;
            administrator.SidText = L"S-1-5-21-29-29-29-500";
            administrator.HiveFile = temp.File(L"alice\\NTUSER.DAT");
            return std::vector<TRightsUserEntry>{alice, bob, administrator};
        };
        setup.applets = [] {
            // Index 0 is desk.cpl, listed under don't load above; index 1 is appwiz.cpl with
            // stripe icon 130.
            return std::vector<CplApplet>{{L"Anzeige", L"desk.cpl", {}, -1},
                                          {L"Software", L"appwiz.cpl", {}, 130}};
        };
        // Redirects the all-users scope into the scratch key, so the third test's writes land
        // below scratch.Sub(L"HKLM").
        setup.allUsers.root = scratch.Root();
        setup.allUsers.prefix = scratch.Sub(L"HKLM");
        setup.backupFolder = temp.File(L"Backups");
        // A fixed Windows version, instead of the 0 and -1 that mean this Windows.
        setup.major = 5;
        setup.win8 = 0;
    }
    // With AutoStart off, the starter timer is run here by hand; after it the combo box holds four
    // entries and alice's hive is mounted.
    TForm_RIGHTS& Open() {
        page = std::make_unique<TForm_RIGHTS>(&shell, setup);
        page->AutoStart = false;
        page->DoCreate();
        page->FinishCreation();
        page->VeskThreadTimer_StarterTimer();
        return *page;
    }
    // The change handler is called explicitly, as a user's pick would trigger it.
    void Choose(int index) const {
        page->ComboBox_User.SetItemIndex(index);
        page->ComboBox_UserChange();
    }
    // Counts the RIGHTS_*.reg files in the backup folder, which grow by one for each journaled
    // write.
    int BackupCount() const {
        int count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((setup.backupFolder + L"\\RIGHTS_*.reg").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                ++count;
            while (FindNextFileW(find, &found));
            FindClose(find);
        }
        return count;
    }
};

}  // namespace

TEST_CASE("rights page: the user list") {
    RightsScene s;
    TForm_RIGHTS& page = s.Open();
    // Three accounts plus the all-users entry, which comes last.
    REQUIRE(page.ComboBox_User.Count() == 4);
    CHECK(page.ComboBox_User.Item(0) == L"Alice Example");
    CHECK(page.ComboBox_User.Item(1) ==
          L"Admin2 (" + MESSAGE_PRIV_ADMIN + L")");  // a 32-letter full name is not shown
    CHECK(page.ComboBox_User.Item(2) == L"Administrator");
    CHECK(page.ComboBox_User.Item(3) == MESSAGE_USERS_ALLUSERS);
    CHECK(page.ComboBox_User.ItemIndex() == 0);
}

TEST_CASE("rights page: another user's hive is loaded while selected, changed with a backup, and unloaded") {
    RightsScene s;
    TForm_RIGHTS& page = s.Open();
    // Alice, entry 0, is selected first, so her hive is mounted and the target points at the mount
    // key.
    REQUIRE(page.HiveMounted());
    CHECK(page.CurrentTarget().prefix == kRightsMountKey);
    CHECK(page.PolicyBox(L"CheckBox_NoRun").Checked());
    CHECK(page.PolicyBox(L"CheckBox_DisallowRun").Checked());
    // WriteProtect lives under the machine's SYSTEM key (third test), so it stays off for a single
    // user.
    CHECK_FALSE(page.PolicyBox(L"CheckBox_WriteProtect").Enabled());  // a machine setting
    REQUIRE(page.ListBox_DisallowRun.Count() == 1);
    CHECK(page.ListBox_DisallowRun.Item(0) == L"game.exe");
    CHECK(page.ListBox_DisallowRun.Enabled());
    CHECK(page.ListView_ControlPanel.Checked(0));
    CHECK_FALSE(page.ListView_ControlPanel.Checked(1));
    CHECK(page.AdvGlowButton_Apply.Enabled());

    page.PolicyBox(L"CheckBox_NoRun").SetChecked(false);
    page.PolicyBox(L"CheckBox_NoClose").SetChecked(true);
    page.AddDisallowRun(L"C:\\Tools\\Foo.exe");
    // Compared by file name without case, so the count is 2: game.exe and Foo.exe. Only the file
    // name is stored (value 2 below).
    page.AddDisallowRun(L"C:\\Other\\FOO.EXE");  // the same program: one entry
    CHECK(page.ListBox_DisallowRun.Count() == 2);
    page.ListView_ControlPanel.SetChecked(0, false);
    page.ListView_ControlPanel.SetChecked(1, true);
    // Declining the confirmation writes nothing, so no backup appears.
    s.shell.answer = IDNO;
    page.AdvGlowButton_ApplyClick();
    CHECK(s.BackupCount() == 0);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.errors.empty());
    CHECK(s.BackupCount() == 1);
    const RightsTarget& target = page.CurrentTarget();
    // An unchecked policy removes its value rather than writing 0.
    CHECK_FALSE(RegValueExists(HKEY_USERS, target.Key(kExplorer), L"NoRun"));
    CHECK(RegIntegerEquals(HKEY_USERS, target.Key(kExplorer), L"NoClose", 1));
    CHECK(RegReadString(HKEY_USERS, target.DisallowRunKey(), L"2") == L"Foo.exe");
    // An unchecked applet loses its don't-load value; a checked one gets "no".
    CHECK_FALSE(RegValueExists(HKEY_USERS, target.DontLoadKey(), L"desk.cpl"));
    CHECK(RegReadString(HKEY_USERS, target.DontLoadKey(), L"appwiz.cpl") == L"no");

    // Another user: the first hive is unloaded before anything else happens; this one cannot be
    // loaded, which is said, and nothing can be applied.
    s.Choose(1);
    CHECK_FALSE(page.HiveMounted());
    CHECK_FALSE(HiveKeyLoaded(kRightsMountKey));
    // The single error comes from Admin2's text-only hive file.
    REQUIRE(s.shell.errors.size() == 1);
    CHECK(s.shell.errors[0].find(L"Admin2") != std::wstring::npos);
    CHECK_FALSE(page.AdvGlowButton_Apply.Enabled());
    CHECK_FALSE(page.AdvToolBarButton_SetToDefaults.Enabled());
    CHECK_FALSE(page.PolicyBox(L"CheckBox_NoClose").Enabled());

    // Back to the first: its hive is loaded again. (Under Wine an unloaded hive's changes do not reach
    // its file, so what it shows now is not checked here.)
    s.Choose(0);
    REQUIRE(page.HiveMounted());
    CHECK(page.AdvGlowButton_Apply.Enabled());

    // Removing every restriction; the DisallowRun list key stays as the disabled list box leaves it.
    page.PolicyBox(L"CheckBox_DisallowRun").SetChecked(false);
    // SetChecked does not run the click handler, so it is called here; it disables the list box.
    page.CheckBox_DisallowRunClick();
    page.AdvGlowButton_ApplyClick();
    page.AdvToolBarButton_SetToDefaultsClick();
    // Three journaled writes so far: the first apply, this apply, and set-to-defaults, which is
    // still answered IDYES.
    CHECK(s.BackupCount() == 3);
    CHECK_FALSE(RegValueExists(HKEY_USERS, target.Key(kExplorer), L"NoClose"));
    CHECK(RegReadString(HKEY_USERS, target.DisallowRunKey(), L"1") == L"game.exe");
    CHECK_FALSE(RegValueExists(HKEY_USERS, target.DontLoadKey(), L"appwiz.cpl"));

    // Destroying the page unloads the hive it had mounted.
    s.page.reset();
    CHECK_FALSE(HiveKeyLoaded(kRightsMountKey));
}

TEST_CASE("rights page: all users write below the machine's keys") {
    RightsScene s;
    TForm_RIGHTS& page = s.Open();
    s.Choose(3);
    CHECK_FALSE(page.HiveMounted());
    // Choosing all users mounts nothing and shows one hint.
    CHECK(s.shell.infos.size() == 1);  // the hint about all users
    CHECK(page.PolicyBox(L"CheckBox_WriteProtect").Enabled());
    page.PolicyBox(L"CheckBox_WriteProtect").SetChecked(true);
    page.ListView_ControlPanel.SetChecked(0, true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(s.shell.errors.empty());
    const std::wstring machine = s.scratch.Sub(L"HKLM");
    // The machine setting goes to SYSTEM\CurrentControlSet below the all-users prefix.
    CHECK(RegIntegerEquals(s.scratch.Root(),
                           machine + L"\\SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies",
                           L"WriteProtect", 1));
    // For all users, the don't-load list sits under Software\...\CurrentVersion\Control Panel, and
    // the per-user Control Panel key is not created (next check).
    CHECK(
        RegReadString(s.scratch.Root(),
                      machine + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\don't load",
                      L"desk.cpl") == L"no");
    CHECK_FALSE(RegKeyExists(s.scratch.Root(), machine + L"\\Control Panel"));
}
