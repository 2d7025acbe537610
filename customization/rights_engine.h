// customization/rights_engine.h — the user-rights manager's engine: the 29 policy settings, the list of
// programs a user may not start and the control-panel applets not loaded for them, read from and written
// to one scope: all users (HKEY_LOCAL_MACHINE) or one account's hive. Every setting names its key per
// scope; a setting without a key in a scope (a machine-wide setting for one user) is not offered there.
// Every write goes through the backup journal and is checked; the first failure stops the saving and
// says what failed.
//
// Another user's hive is mounted under HKEY_USERS\DummyMountedKey_Corvexa by a HiveMount, which always
// unloads it again (on destruction too); a user whose hive is already loaded (logged on) is used where
// the system mounted it, HKEY_USERS\<SID>.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

inline constexpr wchar_t kRightsMountKey[] = L"DummyMountedKey_Corvexa";

enum class RightsScope {
    AllUsers,
    User
};

struct RightsPolicy {
    const wchar_t* checkBox;    // the control's name
    const wchar_t* userKey;     // below the user's hive root; null: not a per-user setting
    const wchar_t* machineKey;  // below HKEY_LOCAL_MACHINE; null: not a machine-wide setting
    const wchar_t* value;
    bool disabledFromVista;  // the setting does nothing from Windows Vista on
    bool disabledFromWin8;   // ... from Windows 8 on
};
// The 29 settings in the page's order.
const std::vector<RightsPolicy>& RightsPolicies();

// Where one scope's settings live.
struct RightsTarget {
    RightsScope scope = RightsScope::AllUsers;
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring prefix;  // the hive's key below root; empty for all users

    // The full key of a relative key in this scope ("" when `relative` is null).
    [[nodiscard]] std::wstring Key(const wchar_t* relative) const;
    // The key of a setting in this scope, empty when the setting has none here.
    [[nodiscard]] std::wstring PolicyKey(const RightsPolicy& policy) const;
    [[nodiscard]] std::wstring DisallowRunKey() const;
    [[nodiscard]] std::wstring DontLoadKey() const;
};
[[nodiscard]] RightsTarget AllUsersTarget();
// A user's hive loaded at HKEY_USERS\<hiveKey> (a SID, or the mount key).
[[nodiscard]] RightsTarget UserTarget(const std::wstring& hiveKey);

// Whether a setting's box can be changed in this scope on this Windows.
[[nodiscard]] bool PolicyAvailable(const RightsPolicy& policy,
                                   const RightsTarget& target,
                                   DWORD major,
                                   bool win8);

struct RightsSettings {
    std::vector<bool> policies;                // one per RightsPolicies() row
    std::vector<std::wstring> disallowRun;     // file names, in list order
    std::vector<std::wstring> blockedApplets;  // applet file names (desk.cpl) whose value reads "no"
};

// What the scope holds now; `applets` are the applet file names the page lists.
[[nodiscard]] RightsSettings ReadRightsSettings(const RightsTarget& target,
                                                const std::vector<std::wstring>& applets);

// Writes `wanted` into the scope through the journal (`regFile`): each available setting (checked:
// DWORD 1, unchecked: value deleted), the DisallowRun list when `writeList` (the list key replaced by
// "1", "2", ...), and a "no" value for each blocked applet of `applets` (the others deleted). Only what
// differs is written. False with `failure` naming the first write that failed; what was written before
// stays recorded in the backup.
bool SaveRightsSettings(const RightsTarget& target,
                        const RightsSettings& wanted,
                        const std::vector<bool>& available,
                        bool writeList,
                        const std::vector<std::wstring>& applets,
                        const std::wstring& regFile,
                        std::wstring& failure);

// One local account as the page lists it.
struct TRightsUserEntry {
    std::wstring UserName;
    std::wstring FullName;
    std::wstring SidText;
    std::wstring HiveFile;
    bool LoggedOn = false;  // its hive is loaded at HKEY_USERS\<SID>
    bool IsAdmin = false;
    bool IsGuest = false;
    bool AllUsers = false;
};

// The profile folder of a SID from ProfileList\<SID>\ProfileImagePath (environment variables
// expanded); empty when the account has no profile.
[[nodiscard]] std::wstring ProfileFolderOfSid(const std::wstring& sid);
// The SID of an account name in text form, empty when unknown.
[[nodiscard]] std::wstring SidOfAccount(const std::wstring& userName);
// The enabled local accounts that have a hive file, in enumeration order.
[[nodiscard]] std::vector<TRightsUserEntry> ReadRightsUsers();

// A hive file loaded under HKEY_USERS\<key> for as long as the object lives.
class HiveMount {
public:
    HiveMount() = default;
    ~HiveMount() { Unload(); }
    HiveMount(const HiveMount&) = delete;
    HiveMount& operator=(const HiveMount&) = delete;

    // Unloads what is mounted, then loads `hiveFile` (the backup and restore privileges are switched on
    // first). 0 or the system's error (ERROR_SHARING_VIOLATION for a hive in use).
    DWORD Load(const std::wstring& hiveFile, const std::wstring& key = kRightsMountKey);
    // Unloads the mount key when it is loaded (also one left behind by an earlier run); true when it is
    // gone afterwards.
    bool Unload();
    [[nodiscard]] bool Loaded() const { return loaded_; }
    [[nodiscard]] const std::wstring& Key() const { return key_; }

private:
    std::wstring key_ = kRightsMountKey;
    bool loaded_ = false;
};

// Whether HKEY_USERS has a key of that name (a loaded hive).
[[nodiscard]] bool HiveKeyLoaded(const std::wstring& key);
