// core/system_routines.h — system routines several modules share: privileges, error texts, the
// current and the console user, the administrator test, special folders, shutdown and reboot.
// Every routine reports failure by its result and never throws; the *Status forms keep the Win32
// error for callers that must say why.
#pragma once

#include <windows.h>

#include <expected>
#include <string>

// Enables or disables one privilege of the process token. False when the token cannot be
// adjusted or the account does not hold the privilege (ERROR_NOT_ALL_ASSIGNED).
bool SetProcessPrivilege(const std::wstring& privilege, bool enable);
[[nodiscard]] std::expected<void, DWORD> SetProcessPrivilegeStatus(const std::wstring& privilege,
                                                                   bool enable);

// The system's message text for GetLastError (or for `error`).
std::wstring GetLastErrorText();
std::wstring GetErrorText(DWORD error);
// As GetErrorText, but "Error <number>" when the system has no text for it (never empty).
std::wstring GetErrorTextOrCode(DWORD error);

std::wstring GetWindowsUserName();
// String SID of the user of the console session's Explorer; empty when none is found.
std::wstring GetConsoleUserSid();

// True when BUILTIN\Administrators is an enabled group of the calling thread's token (a group
// present only for deny does not count).
bool IsUserAdmin();
// The same test on a given impersonation token.
[[nodiscard]] std::expected<bool, DWORD> IsAdminToken(HANDLE impersonationToken);

// The folder of a CSIDL number; empty on failure.
std::wstring GetSpecialFolderPath(HWND owner, int csidl);

// ExitWindowsEx(flags, 0) with the shutdown privilege enabled first; its success.
bool ExitWindowsWithPrivilege(UINT flags);
bool ShutdownWindows();
bool RebootWindows();
