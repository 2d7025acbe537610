// core/user_accounts.h — the local user accounts through the network-management functions, for
// the system information page and the user-rights manager.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// One account as the level-3 user information gives it; fields the system leaves out stay empty.
struct TNTUserInfo {
    std::wstring name;
    std::wstring fullName;
    std::wstring comment;
    std::wstring homeFolder;
    std::wstring scriptPath;
    std::uint32_t passwordAge = 0;    // seconds since the last change
    std::uint32_t privilege = 0;      // 0 guest, 1 user, 2 administrator
    std::uint32_t flags = 0;          // UF_ACCOUNTDISABLE = 0x2, UF_LOCKOUT = 0x10, ...
    std::uint32_t lastLogon = 0;      // seconds since 1970-01-01 UTC
    std::uint32_t accountExpiry = 0;  // the same; 0xFFFFFFFF for never
    std::uint32_t maximumStorage = 0;
    std::uint32_t badPasswordCount = 0;
    std::uint32_t logonCount = 0;
    std::uint32_t userId = 0;  // relative id
    std::uint32_t passwordExpired = 0;
};

// The system's status (0 = success). An empty user name gives 0 without any call and leaves the
// record untouched; on failure the record is untouched too. `server` empty: this computer.
DWORD NTUserGetInfo(const std::wstring& server, const std::wstring& userName, TNTUserInfo& info);

// Called per account name in order with the number of entries read; answer false to stop.
using TNTUserEnumCallback = std::function<bool(const std::wstring& name, DWORD entriesRead)>;
// Enumerates the account names matching `filter` (FILTER_NORMAL_ACCOUNT = 2 for the callers);
// the status, 0 = success. An error calls nothing; no entries or no callback give 0.
DWORD NTUserEnum(const std::wstring& server, DWORD filter, const TNTUserEnumCallback& callback);

// True when the account is disabled, and also when the name is empty or the query fails.
bool NTUserIsDisabled(const std::wstring& server, const std::wstring& userName);
