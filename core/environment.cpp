/*
 * Defines the program-wide globals and fills the environment ones in InitEnvironmentGlobals.
 * Folders come from the running executable and the Windows directory calls, and version facts from
 * GetVersionExW and the registry ProductName through ClassifyWindowsVersion. The same call also
 * sets the user's temporary folder, WOW64 and the Internet Explorer major version. Globals not set
 * here keep their initial values until other code assigns them. ProcessPendingMessages forwards to
 * the installed pump and does nothing while none is set.
 */
#include "core/environment.h"

#include <windows.h>

#include <shlobj.h>

#include "core/debug_log.h"
#include "core/environment_rules.h"
#include "core/registry.h"
#include "core/strings_win.h"
#include "core/system_routines.h"
#include "core/wow64.h"

std::wstring gProgramFolder;
std::wstring gWindowsFolder;
std::wstring gSystemFolder;
std::wstring gWindowsTempFolder;
std::wstring gUserTempFolder;
bool gIsWow64 = false;
bool gIsWin7OrLater = false;
bool gIsWin8OrLater = false;
bool gIsWin10 = false;
std::wstring gWindowsName = L"Windows";
int gIEMajorVersion = 6;

std::uint32_t gStartTick = 0;
std::wstring gProductTitle;
std::wstring gLanguageName;
int gLanguageLCID = 0;
std::wstring gSkinFolder;

std::atomic<std::uint8_t> gStopRequested{0};
void (*gProcessPendingMessages)() = nullptr;

void ProcessPendingMessages() {
    if (gProcessPendingMessages)
        gProcessPendingMessages();
}

std::wstring GetRunningExecutablePath() {
    // The buffer starts at MAX_PATH and doubles while GetModuleFileNameW fills it completely,
    // which means the name was cut. For a 300-character path, 260 comes back equal to the size,
    // the buffer grows to 520, and then 300 is returned.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // a long path: the name was cut
    }
}

namespace {
std::wstring SystemPath(UINT (*query)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT n = query(buffer, MAX_PATH + 1);
    // A result above MAX_PATH is the size the buffer would need, so such a path gives the empty
    // text, just like a failure (0).
    return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

UINT WindowsDirectory(LPWSTR buffer, UINT size) {
    return GetWindowsDirectoryW(buffer, size);
}

UINT SystemDirectory(LPWSTR buffer, UINT size) {
    return GetSystemDirectoryW(buffer, size);
}
}  // namespace

void InitEnvironmentGlobals() {
    // An allocation failure ends the filling early and is logged. Globals assigned before it keep
    // their new values, and the rest keep their initial ones.
    try {
        gProgramFolder = FolderOfPath(GetRunningExecutablePath());
        gWindowsFolder = SystemPath(WindowsDirectory);
        gSystemFolder = SystemPath(SystemDirectory);
        gWindowsTempFolder = gWindowsFolder + L"\\TEMP";

        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GetVersionExW(&version);  // the version as the manifest lets the system report it
#pragma GCC diagnostic pop
        const std::wstring product = RegReadString(
            HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
        WindowsVersionFacts facts =
            ClassifyWindowsVersion(version.dwMajorVersion, version.dwMinorVersion, product);
        gIsWin7OrLater = facts.isWin7OrLater;
        gIsWin8OrLater = facts.isWin8OrLater;
        gIsWin10 = facts.isWin10;
        gWindowsName = facts.name;

        gUserTempFolder =
            UserTempFolderFrom(GetSpecialFolderPath(nullptr, CSIDL_LOCAL_APPDATA), version.dwMajorVersion);
        gIsWow64 = IsWow64();

        const wchar_t kIEKey[] = L"SOFTWARE\\Microsoft\\Internet Explorer";
        if (RegValueExists(HKEY_LOCAL_MACHINE, kIEKey, L"Version"))
            gIEMajorVersion = IEMajorVersionFrom(RegReadString(HKEY_LOCAL_MACHINE, kIEKey, L"Version"), 6);
        InitThousandsSeparator();
    } catch (...) {
        DebugLog(L"environment globals: out of memory");
    }
}
