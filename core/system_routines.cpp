/*
 * Wraps Windows calls for privileges, error texts, the user name, the console user's SID,
 * administrator checks, special folders and shutting down. Routines returning std::expected give
 * the Win32 error code, and their bool wrappers turn any failure into false. GetConsoleUserSid
 * binds the functions it needs at run time and gives the empty text when one cannot be bound.
 * Handles and modules are held in owning wrappers, so early returns release them.
 */
#include "core/system_routines.h"

#include <shlobj.h>
#include <wtsapi32.h>

#include <vector>

#include "core/proc_binding.h"
#include "core/strings.h"
#include "core/win_handles.h"

std::expected<void, DWORD> SetProcessPrivilegeStatus(const std::wstring& privilege, bool enable) {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()))
        return std::unexpected(GetLastError());
    TOKEN_PRIVILEGES wanted = {};
    wanted.PrivilegeCount = 1;
    // The privilege name becomes the LUID the token uses; an unknown name fails here.
    if (!LookupPrivilegeValueW(nullptr, privilege.c_str(), &wanted.Privileges[0].Luid))
        return std::unexpected(GetLastError());
    wanted.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    TOKEN_PRIVILEGES previous = {};
    DWORD previousSize = sizeof previous;
    // FALSE leaves the token's other privileges as they are; only the one privilege in wanted
    // changes.
    if (!AdjustTokenPrivileges(token.Get(), FALSE, &wanted, sizeof previous, &previous, &previousSize))
        return std::unexpected(GetLastError());
    // Success with ERROR_NOT_ALL_ASSIGNED: the account does not hold the privilege.
    if (DWORD error = GetLastError(); error != ERROR_SUCCESS)
        return std::unexpected(error);
    return {};
}

bool SetProcessPrivilege(const std::wstring& privilege, bool enable) {
    // Any exception is reported as false, the same as a failed call.
    try {
        return SetProcessPrivilegeStatus(privilege, enable).has_value();
    } catch (...) {
        return false;
    }
}

std::wstring GetErrorText(DWORD error) {
    wchar_t buffer[512] = {};
    // A code with no system message gives n of 0 and so the empty text.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             buffer, 512, nullptr);
    // System messages end in a line break, sometimes after a space; these are cut off.
    while (n > 0 && (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L' '))
        --n;
    return std::wstring(buffer, n);
}

std::wstring GetErrorTextOrCode(DWORD error) {
    std::wstring text = GetErrorText(error);
    // Without a system text the code alone is shown, for example "Error 1234".
    return text.empty() ? L"Error " + std::to_wstring(error) : text;
}

std::wstring GetLastErrorText() {
    return GetErrorText(GetLastError());
}

std::wstring GetWindowsUserName() {
    wchar_t buffer[1024] = {};
    DWORD size = 1024;
    // size counts the buffer in characters; any failure, a too-long name included, gives the empty
    // text.
    if (!GetUserNameW(buffer, &size))
        return {};
    return buffer;
}

std::wstring GetConsoleUserSid() {
    try {
        UniqueModule wtsapi(LoadLibraryW(L"wtsapi32.dll"));
        using EnumerateFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, PWTS_PROCESS_INFOW*, DWORD*);
        using FreeFn = void(WINAPI*)(PVOID);
        auto enumerate = BindProc<EnumerateFn>(wtsapi.Get(), "WTSEnumerateProcessesW");
        auto freeMemory = BindProc<FreeFn>(wtsapi.Get(), "WTSFreeMemory");
        using SessionFn = DWORD(WINAPI*)();
        auto consoleSession = BindProc<SessionFn>(L"kernel32.dll", "WTSGetActiveConsoleSessionId");
        UniqueModule advapi(LoadLibraryW(L"advapi32.dll"));
        using ConvertFn = BOOL(WINAPI*)(PSID, LPWSTR*);
        auto convert = BindProc<ConvertFn>(advapi.Get(), "ConvertSidToStringSidW");
        if (!enumerate || !freeMemory || !consoleSession || !convert)
            return {};
        // Only processes in the active console session are considered.
        const DWORD session = consoleSession();
        PWTS_PROCESS_INFOW processes = nullptr;
        DWORD count = 0;
        // The array this returns must go back through freeMemory, which happens below on every
        // path that gets here.
        if (!enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count))
            return {};
        std::wstring sid;
        // Stops at the first explorer.exe in the console session whose SID converts; other
        // processes are skipped.
        for (DWORD i = 0; i < count && sid.empty(); ++i) {
            const WTS_PROCESS_INFOW& p = processes[i];
            if (p.ProcessId == 0 || p.SessionId != session || !p.pProcessName || !p.pUserSid ||
                !EqualsNoCaseAscii(p.pProcessName, L"explorer.exe"))
                continue;
            LPWSTR text = nullptr;
            // The converted string is copied, then released with LocalFree.
            if (convert(p.pUserSid, &text) && text) {
                sid = text;
                LocalFree(text);
            }
        }
        freeMemory(processes);
        return sid;
    } catch (...) {
        return {};
    }
}

std::expected<bool, DWORD> IsAdminToken(HANDLE impersonationToken) {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // The SID of the built-in Administrators group: two sub-authorities, the built-in domain and
    // the admins alias.
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return std::unexpected(GetLastError());
    BOOL member = FALSE;
    // Counts only enabled groups: a deny-only Administrators group (UAC's filtered token, a
    // restricted token) is no administrator.
    const BOOL ok = CheckTokenMembership(impersonationToken, administrators, &member);
    // Saved before FreeSid, which could otherwise overwrite the error of a failed check.
    const DWORD error = GetLastError();
    FreeSid(administrators);
    if (!ok)
        return std::unexpected(error);
    return member != FALSE;
}

bool IsUserAdmin() {
    // A null token checks the calling thread's token, or the process token when the thread is not
    // impersonating; an error counts as not an administrator.
    return IsAdminToken(nullptr).value_or(false);
}

std::wstring GetSpecialFolderPath(HWND owner, int csidl) {
    wchar_t path[MAX_PATH] = {};
    // The folder's current path, not its default; failure gives the empty text.
    if (FAILED(SHGetFolderPathW(owner, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

bool ExitWindowsWithPrivilege(UINT flags) {
    // ExitWindowsEx needs the shutdown privilege, so it is enabled first; when that fails, no
    // shutdown is attempted.
    if (!SetProcessPrivilege(L"SeShutdownPrivilege", true))
        return false;
    return ExitWindowsEx(flags, 0) != FALSE;
}

bool ShutdownWindows() {
    return ExitWindowsWithPrivilege(EWX_SHUTDOWN);
}

bool RebootWindows() {
    return ExitWindowsWithPrivilege(EWX_REBOOT);
}
