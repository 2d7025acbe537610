// customization/rights_engine.cpp — the user-rights manager's settings, accounts and hive mounts.
#include "customization/rights_engine.h"

#include <sddl.h>

#include <algorithm>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/trim.h"
#include "core/user_accounts.h"

namespace {

// Policy keys relative to a scope's root. For one user, RightsTarget::Key puts the hive's key
// under HKEY_USERS in front of them; for all users the prefix is empty, so they sit directly below
// HKEY_LOCAL_MACHINE.
constexpr wchar_t kSystem[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Uninstall";
constexpr wchar_t kNetwork[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Network";
constexpr wchar_t kMmc[] = L"Software\\Policies\\Microsoft\\MMC";
constexpr wchar_t kStorage[] = L"SYSTEM\\CurrentControlSet\\Control\\StorageDevicePolicies";
// The forbidden-program list sits below the Explorer policy key. Its values are named "1", "2",
// ... in list order, as SaveRightsSettings writes them, and each value's data is a file name.
constexpr wchar_t kDisallowRun[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\DisallowRun";
// A user's applets not to load live in the user's Control Panel key; the machine-wide list in the
// machine's Control Panel key of the Windows settings.
constexpr wchar_t kDontLoadUser[] = L"Control Panel\\don't load";
constexpr wchar_t kDontLoadMachine[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\don't load";

// A null `relative` yields an empty string, which callers read as "no key in this scope". An empty
// prefix yields `relative` unchanged. For example, prefix "S-1-5-21-1" with kExplorer gives
// "S-1-5-21-1\Software\...\Policies\Explorer".
std::wstring Join(const std::wstring& prefix, const wchar_t* relative) {
    if (!relative)
        return {};
    return prefix.empty() ? std::wstring(relative) : prefix + L"\\" + relative;
}

// Both sides are trimmed and compared case-insensitively in ASCII only, so " DESK.cpl" matches
// "desk.cpl".
bool ContainsNoCase(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::wstring& entry) { return EqualsNoCaseAscii(Trim(entry), Trim(item)); });
}

}  // namespace

// Built once on first call and then shared. The row order is the index used by
// RightsSettings::policies, by the `available` vectors and by the page's PolicyBoxes, so all of
// them must change together. The last two columns are disabledFromVista and disabledFromWin8.
const std::vector<RightsPolicy>& RightsPolicies() {
    static const std::vector<RightsPolicy> policies = {
        {L"CheckBox_NoDispCPL", kSystem, kSystem, L"NoDispCPL", false, false},
        {L"CheckBox_NoDispScrSavPage", kSystem, kSystem, L"NoDispScrSavPage", false, false},
        {L"CheckBox_NoDispBackgroundPage", kSystem, kSystem, L"NoDispBackgroundPage", false, false},
        {L"CheckBox_NoDispAppearancePage", kSystem, kSystem, L"NoDispAppearancePage", false, false},
        {L"CheckBox_NoDispSettingsPage_CX10", kSystem, kSystem, L"NoDispSettingsPage", false, false},
        {L"CheckBox_NoAddPrinter", kExplorer, kExplorer, L"NoAddPrinter", false, false},
        {L"CheckBox_NoDeletePrinter", kExplorer, kExplorer, L"NoDeletePrinter", false, false},
        {L"CheckBox_NoWindowsSetupPage", kUninstall, kUninstall, L"NoWindowsSetupPage", true, false},
        {L"CheckBox_NoRemovePage", kUninstall, kUninstall, L"NoRemovePage", true, false},
        // Write protection of USB drives is a machine setting: it exists only for all users.
        {L"CheckBox_WriteProtect", nullptr, kStorage, L"WriteProtect", true, false},
        {L"CheckBox_NoCDBurning", kExplorer, kExplorer, L"NoCDBurning", false, false},
        {L"CheckBox_NoHardwareTab", kExplorer, kExplorer, L"NoHardwareTab", false, false},
        {L"CheckBox_NoControlPanel", kExplorer, kExplorer, L"NoControlPanel", false, false},
        {L"CheckBox_RestrictToPermittedSnapins", kMmc, kMmc, L"RestrictToPermittedSnapins", false, false},
        {L"CheckBox_DisallowRun", kExplorer, kExplorer, L"DisallowRun", false, false},
        {L"CheckBox_NoRecentDocsMenu", kExplorer, kExplorer, L"NoRecentDocsMenu", true, true},
        {L"CheckBox_NoFavoritesMenu", kExplorer, kExplorer, L"NoFavoritesMenu", false, true},
        {L"CheckBox_NoFind", kExplorer, kExplorer, L"NoFind", false, true},
        {L"CheckBox_NoSMHelp", kExplorer, kExplorer, L"NoSMHelp", true, false},
        {L"CheckBox_NoRun", kExplorer, kExplorer, L"NoRun", false, true},
        {L"CheckBox_StartMenuLogoff", kExplorer, kExplorer, L"StartMenuLogoff", false, true},
        {L"CheckBox_NoClose", kExplorer, kExplorer, L"NoClose", false, true},
        {L"CheckBox_NoEntireNetwork", kNetwork, kNetwork, L"NoEntireNetwork", true, false},
        {L"CheckBox_NoWorkgroupContents", kNetwork, kNetwork, L"NoWorkgroupContents", false, false},
        {L"CheckBox_NoFileAssociate", kExplorer, kExplorer, L"NoFileAssociate", true, false},
        {L"CheckBox_NoFileMenu", kExplorer, kExplorer, L"NoFileMenu", false, false},
        {L"CheckBox_NoViewContextMenu", kExplorer, kExplorer, L"NoViewContextMenu", false, false},
        {L"CheckBox_NoTrayContextMenu", kExplorer, kExplorer, L"NoTrayContextMenu", false, false},
        {L"CheckBox_DisableTaskMgr", kSystem, kSystem, L"DisableTaskMgr", false, false},
    };
    return policies;
}

std::wstring RightsTarget::Key(const wchar_t* relative) const {
    return Join(prefix, relative);
}

// All users take the row's machineKey and a user takes its userKey. WriteProtect has a null
// userKey, so for a user this returns "", and both reading and PolicyAvailable treat the setting
// as absent.
std::wstring RightsTarget::PolicyKey(const RightsPolicy& policy) const {
    return Key(scope == RightsScope::AllUsers ? policy.machineKey : policy.userKey);
}

std::wstring RightsTarget::DisallowRunKey() const {
    return Key(kDisallowRun);
}

// Unlike the policy keys, the two scopes use different relative paths here. For all users this is
// the Control Panel key under Windows\CurrentVersion; for a user it is the hive's own top-level
// Control Panel key.
std::wstring RightsTarget::DontLoadKey() const {
    return Key(scope == RightsScope::AllUsers ? kDontLoadMachine : kDontLoadUser);
}

// The empty prefix makes every key relative to HKEY_LOCAL_MACHINE itself.
RightsTarget AllUsersTarget() {
    return {RightsScope::AllUsers, HKEY_LOCAL_MACHINE, L""};
}

// `hiveKey` must already be loaded under HKEY_USERS: either the SID key of a logged-on user or the
// key a HiveMount loaded.
RightsTarget UserTarget(const std::wstring& hiveKey) {
    return {RightsScope::User, HKEY_USERS, hiveKey};
}

// There are three reasons to refuse, checked in order: no key in this scope, a setting marked dead
// from major version 6, and a setting marked dead on Windows 8 and later. For example, NoClose
// with major 6 and win8 true is refused by the third check only.
bool PolicyAvailable(const RightsPolicy& policy, const RightsTarget& target, DWORD major, bool win8) {
    if (target.PolicyKey(policy).empty())
        return false;
    if (policy.disabledFromVista && major >= 6)
        return false;
    return !(policy.disabledFromWin8 && win8);
}

// Returns one bool per table row, even where the scope has no key (then false). The order and
// contents of the other two lists follow what the registry holds and what `applets` asks for.
RightsSettings ReadRightsSettings(const RightsTarget& target, const std::vector<std::wstring>& applets) {
    RightsSettings settings;
    for (const RightsPolicy& policy : RightsPolicies()) {
        const std::wstring key = target.PolicyKey(policy);
        // A box counts as checked only when the value equals the integer 1. A missing value, or
        // any other number, reads as unchecked.
        settings.policies.push_back(!key.empty() && RegIntegerEquals(target.root, key, policy.value, 1));
    }
    std::vector<std::wstring> names;
    const std::wstring listKey = target.DisallowRunKey();
    // Names come in the registry's enumeration order. Values whose string data is empty are
    // dropped, so they never show in the list.
    if (RegEnumValueNames(target.root, listKey, names))
        for (const std::wstring& name : names)
            if (std::wstring program = RegReadString(target.root, listKey, name); !program.empty())
                settings.disallowRun.push_back(std::move(program));
    const std::wstring dontLoad = target.DontLoadKey();
    // An applet is blocked when its trimmed value under the applet's trimmed file name reads "no"
    // in any letter case ("No", " NO "). Blank applet names are skipped. The untrimmed name is
    // what gets stored.
    for (const std::wstring& applet : applets)
        if (!Trim(applet).empty() &&
            UpperAscii(Trim(RegReadString(target.root, dontLoad, Trim(applet)))) == L"NO")
            settings.blockedApplets.push_back(applet);
    return settings;
}

bool SaveRightsSettings(const RightsTarget& target,
                        const RightsSettings& wanted,
                        const std::vector<bool>& available,
                        bool writeList,
                        const std::vector<std::wstring>& applets,
                        const std::wstring& regFile,
                        std::wstring& failure) {
    // `failure` stays empty on success. On failure it holds "<root name>\<key>", followed by " :
    // <value name>" when a value was involved.
    failure.clear();
    auto fail = [&](const std::wstring& key, const std::wstring& name) {
        failure = RegRootKeyName(target.root) + L"\\" + key + (name.empty() ? L"" : L" : " + name);
        DebugLog(L"USERMANAGER : write failed " + failure);
        return false;
    };
    const std::vector<RightsPolicy>& policies = RightsPolicies();
    // The settings are saved in three stages: the policy values, the DisallowRun list, then the
    // applet values. The first failed write returns at once. Writes made before it stay in the
    // registry and in `regFile`.
    for (std::size_t i = 0; i < policies.size(); ++i) {
        // Rows that are unavailable, or that fall beyond either vector, are left untouched. A
        // short `available` therefore protects the rows past its end.
        if (i >= available.size() || !available[i] || i >= wanted.policies.size())
            continue;
        const std::wstring key = target.PolicyKey(policies[i]);
        // A checked box always goes through BackupSetDWord. An unchecked box deletes its value
        // only when the value exists, so a box that is already clear records nothing in the
        // journal.
        const bool ok = wanted.policies[i]
                            ? BackupSetDWord(regFile, target.root, key, 1, policies[i].value)
                            : !RegValueExists(target.root, key, policies[i].value) ||
                                  BackupDeleteValue(regFile, target.root, key, policies[i].value);
        if (!ok)
            return fail(key, policies[i].value);
    }
    // The registry list is flattened to "name=data" strings in enumeration order and compared with
    // "1=first", "2=second", ... built from `wanted`.
    if (writeList) {
        const std::wstring listKey = target.DisallowRunKey();
        std::vector<std::wstring> names;
        RegEnumValueNames(target.root, listKey, names);
        std::vector<std::wstring> current;
        for (const std::wstring& name : names)
            current.push_back(name + L"=" + RegReadString(target.root, listKey, name));
        std::vector<std::wstring> asked;
        for (std::size_t i = 0; i < wanted.disallowRun.size(); ++i)
            asked.push_back(std::to_wstring(i + 1) + L"=" + wanted.disallowRun[i]);
        // The list is rewritten when the two differ, or when an empty wanted list meets a key that
        // still exists. For example, registry {"1=game.exe"} against wanted {chat.exe, poker.exe}
        // differs, so the key is deleted and "1"=chat.exe, "2"=poker.exe are written.
        if (current != asked || (asked.empty() && RegKeyExists(target.root, listKey))) {
            // The whole key is deleted before rewriting so that leftover numbered values (say a
            // "3" when the new list has two entries) do not survive.
            if (RegKeyExists(target.root, listKey) && !BackupDeleteKey(regFile, target.root, listKey))
                return fail(listKey, L"");
            for (std::size_t i = 0; i < wanted.disallowRun.size(); ++i)
                if (!BackupSetString(regFile, target.root, listKey, wanted.disallowRun[i],
                                     std::to_wstring(i + 1)))
                    return fail(listKey, std::to_wstring(i + 1));
        }
    }
    const std::wstring dontLoad = target.DontLoadKey();
    // Each applet of `applets` ends up in exactly one state. Blocked applets get a "no" value,
    // unless one in any spelling is already there. The others have their value deleted, if it
    // exists. Applets missing from `applets` are never touched.
    for (const std::wstring& applet : applets) {
        const std::wstring name = Trim(applet);
        if (name.empty())
            continue;
        bool ok = true;
        if (ContainsNoCase(wanted.blockedApplets, name)) {
            // "No" in any spelling already blocks it.
            if (UpperAscii(Trim(RegReadString(target.root, dontLoad, name))) != L"NO")
                ok = BackupSetString(regFile, target.root, dontLoad, L"no", name);
        } else if (RegValueExists(target.root, dontLoad, name))
            ok = BackupDeleteValue(regFile, target.root, dontLoad, name);
        if (!ok)
            return fail(dontLoad, name);
    }
    return true;
}

// An empty SID returns "" without reading the registry, so accounts whose SID lookup failed come
// out as having no profile.
std::wstring ProfileFolderOfSid(const std::wstring& sid) {
    if (sid.empty())
        return {};
    const std::wstring raw = RegReadString(
        HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid,
        L"ProfileImagePath");
    if (raw.empty())
        return {};
    // ExpandEnvironmentStringsW returns the size it needs, including the terminator. A result of
    // 0, or one larger than the buffer, means no usable expansion, so the unexpanded path is
    // returned instead.
    wchar_t expanded[MAX_PATH * 2] = {};
    const DWORD n = ExpandEnvironmentStringsW(raw.c_str(), expanded, MAX_PATH * 2);
    return n > 0 && n <= MAX_PATH * 2 ? std::wstring(expanded) : raw;
}

// Looks the name up on the local machine (null system name) into fixed-size buffers. Any failure
// gives "".
std::wstring SidOfAccount(const std::wstring& userName) {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD sidSize = sizeof(sid);
    wchar_t domain[256] = {};
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!LookupAccountNameW(nullptr, userName.c_str(), sid, &sidSize, domain, &domainSize, &use))
        return {};
    LPWSTR text = nullptr;
    // ConvertSidToStringSidW allocates the text, so it is copied into `result` and then released
    // with LocalFree.
    if (!ConvertSidToStringSidW(sid, &text))
        return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

// Each callback returns true, so enumeration continues past every skipped account. An account is
// listed only when it is enabled, has a SID with a ProfileList entry, and has an existing
// NTUSER.DAT in that folder.
std::vector<TRightsUserEntry> ReadRightsUsers() {
    std::vector<TRightsUserEntry> users;
    NTUserEnum(L"", 2, [&](const std::wstring& name, DWORD) {
        DebugLog(L"USERMANAGER : User = " + name);
        if (name.empty())
            return true;
        if (NTUserIsDisabled(L"", name)) {
            DebugLog(L"***USERMANAGER : User " + name + L" -> IsAccountDisabled!");
            return true;
        }
        TRightsUserEntry entry;
        entry.UserName = name;
        TNTUserInfo info;
        // When the info call fails, the account is still listed, with an empty full name and
        // neither the guest nor the admin flag.
        if (NTUserGetInfo(L"", name, info) == 0) {
            entry.FullName = info.fullName;
            entry.IsGuest = info.privilege == 0;
            entry.IsAdmin = info.privilege == 2;
        } else {
            DebugLog(L"USERMANAGER : " + name + L" -> GetUserInfo failed!");
        }
        entry.SidText = SidOfAccount(name);
        const std::wstring profile = ProfileFolderOfSid(entry.SidText);
        // An empty SID ends up here as well, because ProfileFolderOfSid returns "" for it.
        if (profile.empty()) {
            DebugLog(L"USERMANAGER : " + name + L" -> no profile (User never logged in?)");
            return true;
        }
        entry.HiveFile = profile + L"\\NTUSER.DAT";
        if (GetFileAttributesW(entry.HiveFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
            DebugLog(L"USERMANAGER : " + entry.HiveFile + L" -> filename doesnt exist!");
            return true;
        }
        // The system loads a logged-on user's hive under HKEY_USERS\<SID>, so the key's existence
        // stands for "logged on".
        entry.LoggedOn = HiveKeyLoaded(entry.SidText);
        users.push_back(std::move(entry));
        return true;
    });
    return users;
}

// The empty check keeps an empty key from testing HKEY_USERS itself, which would always exist.
bool HiveKeyLoaded(const std::wstring& key) {
    return !key.empty() && RegKeyExists(HKEY_USERS, key);
}

DWORD HiveMount::Load(const std::wstring& hiveFile, const std::wstring& key) {
    // The first Unload releases whatever this object mounted under its previous key. The second
    // one, under the new key, clears a hive still mounted there by an earlier run.
    Unload();
    key_ = key;
    Unload();  // one left behind under this key by an earlier run
    // RegLoadKeyW needs both privileges; their results are not checked here, so a missing
    // privilege shows up as the load's own error.
    SetProcessPrivilege(L"SeRestorePrivilege", true);
    SetProcessPrivilege(L"SeBackupPrivilege", true);
    // The returned status is the raw LONG from RegLoadKeyW, cast to DWORD; ERROR_SUCCESS is 0.
    const LONG status = RegLoadKeyW(HKEY_USERS, key_.c_str(), hiveFile.c_str());
    loaded_ = status == ERROR_SUCCESS;
    DebugLog(loaded_ ? L"USERMANAGER : LoadKey ok" : L"USERMANAGER : LoadKey failed!");
    if (!loaded_)
        Unload();  // a failed load may still leave the key behind
    return static_cast<DWORD>(status);
}

// If nothing is mounted under key_, this counts as success and resets loaded_.
bool HiveMount::Unload() {
    if (!HiveKeyLoaded(key_)) {
        loaded_ = false;
        return true;
    }
    // RegUnLoadKeyW fails while something still holds the hive open. The failure is only logged;
    // the recheck below decides the result.
    const LONG status = RegUnLoadKeyW(HKEY_USERS, key_.c_str());
    if (status != ERROR_SUCCESS)
        DebugLog(L"USERMANAGER : UnLoadKey failed " + std::to_wstring(status));
    // loaded_ follows what HKEY_USERS actually shows afterwards, so a failed unload keeps it true
    // and returns false.
    loaded_ = HiveKeyLoaded(key_);
    return !loaded_;
}
