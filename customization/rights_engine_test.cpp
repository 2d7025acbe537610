// The user-rights engine on a hive file the test makes: a scratch key saved with RegSaveKey, loaded
// under the mount key, read, changed through the journal, restored and unloaded.
#include "customization/rights_engine.h"

#include <doctest/doctest.h>

#include <algorithm>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// The test spells out the Explorer policy path itself, so the expected keys do not depend on the
// engine's own constant.
constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// FAIL ends the test case for an unknown name; the return after it only keeps the compiler
// satisfied.
std::size_t IndexOf(const wchar_t* checkBox) {
    const auto& policies = RightsPolicies();
    for (std::size_t i = 0; i < policies.size(); ++i)
        if (std::wstring_view(policies[i].checkBox) == checkBox)
            return i;
    FAIL("no such policy");
    return 0;
}

// A user's hive in miniature, saved from a scratch key into `file`.
void MakeHiveFile(const ScratchKey& scratch, const std::wstring& file) {
    // The values mirror a real user's hive. NoRun and DisallowRun are set to 1 and the list holds
    // game.exe. desk.cpl is set to "No" in mixed case, to check the case-insensitive read. The
    // unrelated Wallpaper value must survive every change.
    const std::wstring base = scratch.Sub(L"Hive");
    REQUIRE(RegWriteInteger(scratch.Root(), base + L"\\" + kExplorer, L"NoRun", 1));
    REQUIRE(RegWriteInteger(scratch.Root(), base + L"\\" + kExplorer, L"DisallowRun", 1));
    REQUIRE(RegWriteString(scratch.Root(), base + L"\\" + kExplorer + L"\\DisallowRun", L"1", L"game.exe"));
    REQUIRE(RegWriteString(scratch.Root(), base + L"\\Control Panel\\don't load", L"desk.cpl", L"No"));
    REQUIRE(RegWriteString(scratch.Root(), base + L"\\Control Panel\\Desktop", L"Wallpaper", L"x.bmp"));
    // RegSaveKeyW needs the backup privilege to write the key out as a hive file.
    SetProcessPrivilege(L"SeBackupPrivilege", true);
    HKEY key = nullptr;
    REQUIRE(RegOpenKeyExW(scratch.Root(), base.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS);
    const LONG saved = RegSaveKeyW(key, file.c_str(), nullptr);
    RegCloseKey(key);
    REQUIRE(saved == ERROR_SUCCESS);
}

// True when every difference line is a key that was added.
bool OnlyKeysAdded(const std::wstring& differences) {
    // Splits on '\n'; a last line without a newline is still checked, and empty lines are ignored.
    // For example, "key [A] added\nkey [B] added" gives true, while a line starting "value ["
    // gives false.
    std::size_t start = 0;
    while (start < differences.size()) {
        std::size_t end = differences.find(L'\n', start);
        if (end == std::wstring::npos)
            end = differences.size();
        const std::wstring line = differences.substr(start, end - start);
        if (!line.empty() && (!line.starts_with(L"key [") || !line.ends_with(L"] added")))
            return false;
        start = end + 1;
    }
    return true;
}

// The blank third entry checks that whitespace-only applet names are skipped both when reading and
// when saving.
const std::vector<std::wstring> kApplets = {L"desk.cpl", L"appwiz.cpl", L"  "};

}  // namespace

TEST_CASE("rights: one table of targets per setting and scope") {
    const RightsTarget all = AllUsersTarget();
    // A SID-named user target and the mount-key target share the same key layout and differ only
    // in the prefix.
    const RightsTarget user = UserTarget(L"S-1-5-21-1");
    const RightsTarget mounted = UserTarget(kRightsMountKey);
    CHECK(RightsPolicies().size() == 29);
    struct Case {
        const wchar_t* checkBox;
        std::wstring allUsersKey;
        std::wstring userKey;
    };
    // The cases cover a per-user Explorer key, the MMC key that lies outside the Windows policy
    // tree, and a machine-only row whose user key must come out empty.
    const Case cases[] = {
        {L"CheckBox_NoRun", kExplorer, std::wstring(L"S-1-5-21-1\\") + kExplorer},
        {L"CheckBox_RestrictToPermittedSnapins", L"Software\\Policies\\Microsoft\\MMC",
         L"S-1-5-21-1\\Software\\Policies\\Microsoft\\MMC"},
        // Machine-wide only: never written into a user's hive, where it does nothing.
        {L"CheckBox_WriteProtect", L"SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.checkBox).size());
        const RightsPolicy& policy = RightsPolicies()[IndexOf(c.checkBox)];
        CHECK(all.PolicyKey(policy) == c.allUsersKey);
        CHECK(user.PolicyKey(policy) == c.userKey);
    }
    CHECK(all.root == HKEY_LOCAL_MACHINE);
    CHECK(user.root == HKEY_USERS);
    // The applets not to load: the machine's Control Panel key, never the root of HKEY_LOCAL_MACHINE.
    CHECK(all.DontLoadKey() == L"Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\don't load");
    CHECK(mounted.DontLoadKey() == std::wstring(kRightsMountKey) + L"\\Control Panel\\don't load");
    CHECK(user.DisallowRunKey() == std::wstring(L"S-1-5-21-1\\") + kExplorer + L"\\DisallowRun");

    struct Availability {
        const wchar_t* checkBox;
        DWORD major;
        bool win8;
        bool allUsers, user;
    };
    // Each row gives the expected availability for all users and for one user. WriteProtect is
    // available for all users on major 5 only, and never for a user. NoRemovePage is dead from
    // major 6. NoClose only goes away once win8 is set. NoRecentDocsMenu is dead from major 6, and
    // DisableTaskMgr stays available everywhere.
    const Availability availability[] = {
        {L"CheckBox_WriteProtect", 5, false, true, false},
        {L"CheckBox_WriteProtect", 6, false, false, false},
        {L"CheckBox_NoRemovePage", 5, false, true, true},
        {L"CheckBox_NoRemovePage", 6, false, false, false},
        {L"CheckBox_NoClose", 6, false, true, true},
        {L"CheckBox_NoClose", 6, true, false, false},
        {L"CheckBox_NoRecentDocsMenu", 6, false, false, false},
        {L"CheckBox_DisableTaskMgr", 10, true, true, true},
    };
    for (const Availability& a : availability) {
        CAPTURE(std::wstring(a.checkBox).size());
        CAPTURE(a.major);
        const RightsPolicy& policy = RightsPolicies()[IndexOf(a.checkBox)];
        CHECK(PolicyAvailable(policy, all, a.major, a.win8) == a.allUsers);
        CHECK(PolicyAvailable(policy, user, a.major, a.win8) == a.user);
    }
}

TEST_CASE("rights: a user's hive is loaded, read, changed with its backup restored, and unloaded") {
    ScratchKey scratch;
    TempFolder temp;
    const std::wstring hiveFile = temp.File(L"Profile\\NTUSER.DAT");
    // Writing a placeholder file creates the Profile folder, since RegSaveKeyW does not create
    // directories.
    REQUIRE(WriteTestFile(temp.File(L"Profile\\placeholder"), ""));
    MakeHiveFile(scratch, hiveFile);

    {
        HiveMount mount;
        REQUIRE(mount.Load(hiveFile) == ERROR_SUCCESS);
        CHECK(HiveKeyLoaded(kRightsMountKey));
        const RightsTarget target = UserTarget(kRightsMountKey);

        // desk.cpl comes back as blocked from the mixed-case "No". appwiz.cpl and the blank entry
        // do not.
        RightsSettings read = ReadRightsSettings(target, kApplets);
        CHECK(read.policies[IndexOf(L"CheckBox_NoRun")]);
        CHECK(read.policies[IndexOf(L"CheckBox_DisallowRun")]);
        CHECK_FALSE(read.policies[IndexOf(L"CheckBox_NoClose")]);
        CHECK(read.disallowRun == std::vector<std::wstring>{L"game.exe"});
        CHECK(read.blockedApplets == std::vector<std::wstring>{L"desk.cpl"});

        // This changes one policy each way and replaces the list and the blocked applets. The
        // WriteProtect request must be skipped, because that row is unavailable in a user scope.
        RightsSettings wanted = read;
        wanted.policies[IndexOf(L"CheckBox_NoRun")] = false;
        wanted.policies[IndexOf(L"CheckBox_NoClose")] = true;
        wanted.policies[IndexOf(L"CheckBox_WriteProtect")] = true;  // not a user's setting: ignored
        wanted.disallowRun = {L"chat.exe", L"poker.exe"};
        wanted.blockedApplets = {L"appwiz.cpl"};
        // With major 5 and no Windows 8, only rows without a key in this scope are refused here.
        std::vector<bool> available;
        for (const RightsPolicy& policy : RightsPolicies())
            available.push_back(PolicyAvailable(policy, target, 5, false));

        std::wstring failure;
        // The round trip runs the save with a fresh journal file, compares the hive before and
        // after, restores the journal, and compares again. An empty difference after restore means
        // every change was undone.
        const RestoreRun run = RunRestoreRoundTrip(
            HKEY_USERS, kRightsMountKey, temp.File(L"Backups"), L"RIGHTS", [&](const std::wstring& regFile) {
                const bool ok =
                    SaveRightsSettings(target, wanted, available, true, kApplets, regFile, failure);
                // The change as asked, in the mounted hive.
                const RightsSettings after = ReadRightsSettings(target, kApplets);
                CHECK_FALSE(after.policies[IndexOf(L"CheckBox_NoRun")]);
                CHECK(after.policies[IndexOf(L"CheckBox_NoClose")]);
                CHECK(after.disallowRun == wanted.disallowRun);
                CHECK(after.blockedApplets == wanted.blockedApplets);
                CHECK(RegReadString(HKEY_USERS, target.DisallowRunKey(), L"2") == L"poker.exe");
                // desk.cpl is no longer blocked, so its value must be gone, not set to something
                // else.
                CHECK_FALSE(RegValueExists(HKEY_USERS, target.DontLoadKey(), L"desk.cpl"));
                CHECK(RegStringEquals(HKEY_USERS, std::wstring(kRightsMountKey) + L"\\Control Panel\\Desktop",
                                      L"Wallpaper", L"x.bmp"));
                return ok;
            });
        CHECK(failure == L"");
        CHECK(run.changed);
        CHECK(run.differenceAfterChange != L"");
        CHECK(run.restored);
        CHECK(run.restoreError == L"");
        CHECK(run.differenceAfterRestore == L"");
        // The backup names the mounted hive's keys it recorded, the list key among them.
        std::string recorded;
        // Zero bytes are dropped so the ASCII parts of a UTF-16 journal can be searched as a
        // narrow string.
        for (char c : ReadTestFile(run.regFile))
            if (c != 0)
                recorded += c;
        // The journal has to record the list key under the mount key's path, together with its old
        // game.exe entry, so that restoring brings the old list back.
        CHECK(recorded.find(
                  "[HKEY_USERS\\DummyMountedKey_Corvexa\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                  "Policies\\Explorer\\DisallowRun]") != std::string::npos);
        CHECK(recorded.find("\"game.exe\"") != std::string::npos);

        // Writing the same again changes and records nothing.
        const std::wstring again = MakeBackupFileName(temp.File(L"Backups2"), L"RIGHTS");
        REQUIRE_FALSE(again.empty());
        // Saving exactly what was read must record no keys and no values in the journal.
        CHECK(SaveRightsSettings(target, ReadRightsSettings(target, kApplets), available, true, kApplets,
                                 again, failure));
        CHECK(gBackupSavedKeys + gBackupSavedValues == 0);

        // The hive is unloaded and then loaded again, so the end of the block can check that the
        // destructor unloads it.
        CHECK(mount.Unload());
        CHECK_FALSE(HiveKeyLoaded(kRightsMountKey));
        CHECK(mount.Load(hiveFile) == ERROR_SUCCESS);
    }
    // The mount's end unloads it.
    CHECK_FALSE(HiveKeyLoaded(kRightsMountKey));
}

TEST_CASE("rights: a hive that cannot be loaded leaves nothing mounted") {
    TempFolder temp;
    REQUIRE(WriteTestFile(temp.File(L"NTUSER.DAT"), "not a hive at all"));
    // One file is missing and the other is not a hive. Both loads must fail without leaving the
    // mount key behind.
    const std::wstring files[] = {temp.File(L"missing\\NTUSER.DAT"), temp.File(L"NTUSER.DAT")};
    for (const std::wstring& file : files) {
        HiveMount mount;
        CHECK(mount.Load(file) != ERROR_SUCCESS);
        CHECK_FALSE(mount.Loaded());
        CHECK_FALSE(HiveKeyLoaded(kRightsMountKey));
    }
}

TEST_CASE("rights: the all-users scope writes below HKEY_LOCAL_MACHINE's keys of the table") {
    ScratchKey scratch;
    TempFolder temp;
    // The scope's keys below a scratch prefix stand in for HKEY_LOCAL_MACHINE.
    RightsTarget target = AllUsersTarget();
    target.root = scratch.Root();
    target.prefix = scratch.Sub(L"HKLM");
    RightsSettings wanted = ReadRightsSettings(target, kApplets);
    // WriteProtect is available for all users at major 5, so this row is written here, unlike in
    // the user test.
    wanted.policies[IndexOf(L"CheckBox_WriteProtect")] = true;
    wanted.blockedApplets = {L"desk.cpl"};
    std::vector<bool> available;
    for (const RightsPolicy& policy : RightsPolicies())
        available.push_back(PolicyAvailable(policy, target, 5, false));
    std::wstring failure;
    const RestoreRun run = RunRestoreRoundTrip(
        scratch.Root(), scratch.Path(), temp.File(L"Backups"), L"RIGHTS", [&](const std::wstring& regFile) {
            // writeList is false, so the DisallowRun list is neither compared nor written.
            return SaveRightsSettings(target, wanted, available, false, kApplets, regFile, failure);
        });
    CHECK(run.changed);
    // Every value is back; the journal records values, so the policy keys the change made stay, empty.
    CHECK(OnlyKeysAdded(run.differenceAfterRestore));
    // The difference text shows key names in upper case, so the checks search for upper-case
    // paths.
    CHECK(run.differenceAfterChange.find(L"STORAGEDEVICEPOLICIES") != std::wstring::npos);
    CHECK(run.differenceAfterChange.find(L"CONTROL PANEL\\DON'T LOAD") != std::wstring::npos);
}
