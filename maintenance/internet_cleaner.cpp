// maintenance/internet_cleaner.cpp — the engine's profile folders, users, running test, findings
// list operations and the dispatch of searches by browser.
#include "maintenance/internet_cleaner.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/system_routines.h"
#include "core/wow64.h"
#include "maintenance/ic_internal.h"

// Sets up the cleaner engine over one user's profile and holds its shared operations. The
// constructor fills missing environment parts with the system ones, derives the roaming, local and
// LocalLow folders and the first existing folder of one browser's profile, and stores these in
// Cached_ copies. SwitchToUserProfile restores the copies, rewrites the user segment to aim the
// same fields at another user, and relists the profile subfolders. Search_Cache, Search_Cookies
// and Search_History bind the caller's hooks for the call and dispatch by browser. Counting,
// unchecking and pruning work on the shared findings list, and gICFoundBytes is reset by each
// NewSearch.
std::int64_t gICFoundBytes = 0;

namespace {

// An empty path stays empty, so later checks that treat an empty folder as absent still hold.
std::wstring WithSlash(std::wstring path) {
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path;
}

// "a\b\c\" -> "a\b\": the last component goes with its "\".
std::wstring DropLastComponent(const std::wstring& path) {
    // Searching from size-2 skips a trailing backslash: "C:\Users\alice\" finds the slash before
    // "alice" and gives "C:\Users\". A path shorter than two characters, or one with no earlier
    // backslash, gives an empty result.
    if (path.size() < 2)
        return {};
    const auto slash = path.rfind(L'\\', path.size() - 2);
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Returns the first candidate, in list order, that exists as a folder under base. An empty base or
// no match gives an empty path, which the running test reads as no profile present.
std::wstring FirstExisting(const std::wstring& base, std::initializer_list<const wchar_t*> names) {
    if (base.empty())
        return {};
    for (const wchar_t* name : names) {
        if (IcFolderExists(base + name))
            return base + name;
    }
    return {};
}

// Only the first occurrence changes, so a user name that appears twice in a path is rewritten
// once.
void ReplaceFirst(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (const auto at = text.find(from); at != std::wstring::npos)
        text.replace(at, from.size(), to);
}

}  // namespace

std::wstring IcShellFolder(int csidl) {
    if (gIsWow64)
        EnableWow64Redirection();
    std::wstring path = GetSpecialFolderPath(nullptr, csidl);
    // Callers can append names directly because a non-empty result always ends in a backslash.
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path;
}

bool IcFolderExists(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IcFileExists(const std::wstring& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IcSameText(const std::wstring& a, const std::wstring& b) {
    // Comparing lengths first lets CompareStringW see only equal-length texts. The comparison is
    // case-insensitive and locale-invariant, so "ALICE" equals "alice".
    return a.size() == b.size() &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

TInternetCleaner::TInternetCleaner(IcFindings& findings, IcEnvironment environment)
    : findings_(findings), env_(std::move(environment)) {
    // Defaults fill only what the caller left empty, so tests can inject fakes and a test DLL
    // while other callers pass nothing.
    if (!env_.processes)
        env_.processes = MakeSystemProcessProbe();
    if (!env_.urlHistory)
        env_.urlHistory = MakeSystemUrlHistory();
    if (env_.sqliteDll.empty())
        env_.sqliteDll = gProgramFolder + L"\\sqlite3.dll";
    NewSearch();

    // A folder the caller gives gets a trailing backslash if it lacks one; the shell's folders
    // already end in one.
    FUserDataPath_Roaming = env_.roaming.empty() ? IcShellFolder(CSIDL_APPDATA) : WithSlash(env_.roaming);
    FUserDataPath_Local = env_.local.empty() ? IcShellFolder(CSIDL_LOCAL_APPDATA) : WithSlash(env_.local);
    // "...\Local\" -> "...\LocalLow\"
    if (FUserDataPath_Local.size() > 8)
        FUserDataPath_LocalLow = FUserDataPath_Local.substr(0, FUserDataPath_Local.size() - 1) + L"Low\\";
    OperaPath = FirstExisting(
        FUserDataPath_Local, {L"Opera\\Opera75\\profile", L"Opera\\Opera7\\profile", L"Opera\\Opera\\profile",
                              L"Opera\\Opera", L"Opera Software\\Opera Stable"});
    OperaPath_Roaming =
        FirstExisting(FUserDataPath_Roaming, {L"Opera\\Opera", L"Opera Software\\Opera Stable"});
    // The Cached_ copies are the logged-on user's paths. SwitchToUserProfile({}) puts them back
    // and lists that user's profile subfolders.
    Cached_OperaPath = OperaPath;
    Cached_OperaPath_Roaming = OperaPath_Roaming;
    Cached_FUserDataPath_Roaming = FUserDataPath_Roaming;
    Cached_FUserDataPath_Local = FUserDataPath_Local;
    Cached_FUserDataPath_LocalLow = FUserDataPath_LocalLow;
    SwitchToUserProfile({});

    // <profiles root>\<user>\AppData\Local\ (or ...\<user>\Local Settings\Application Data\)
    const std::wstring userFolder = DropLastComponent(DropLastComponent(FUserDataPath_Local));
    const std::wstring root = DropLastComponent(userFolder);
    if (!userFolder.empty() && !root.empty()) {
        FCurrentUser = userFolder.substr(root.size(), userFolder.size() - root.size() - 1);
        std::vector<std::wstring> folders;
        ListSubfolders(root, folders);
        for (const auto& folder : folders) {
            // Other users are the sibling folders other than the current one and "Default User",
            // compared without case.
            if (!IcSameText(folder, FCurrentUser) && !IcSameText(folder, L"Default User"))
                FUserFolders.push_back(folder);
        }
    }
    DebugLog(L"Dir=" + root);
    DebugLog(L"CurrentUser=" + FCurrentUser);
    for (const auto& folder : FUserFolders)
        DebugLog(folder);
}

TInternetCleaner::~TInternetCleaner() = default;

// Resets the walk roots, counters, issues and the global byte total; the findings list itself is
// left as it is.
void TInternetCleaner::NewSearch() {
    gICFoundBytes = 0;
    linkFreePaths_.ClearWalkRoots();
    Status_Search = false;
    Status_Delete = false;
    Stat_DeletedFiles = 0;
    Stat_DeletedBytes = 0;
    Stat_DeletedRegValues = 0;
    Stat_DeletedDBEntries = 0;
    Stat_ScannedFiles = 0;
    Stat_ScannedFolders = 0;
    Stat_ScannedRegValues = 0;
    Stat_ScannedDBEntries = 0;
    Stat_DeletedTreeObjects_forWartungsScan = 0;
    issues_.clear();
}

void TInternetCleaner::SwitchToUserProfile(const std::wstring& profileFolder) {
    // Restoring the cached paths first keeps successive switches from compounding. With
    // FCurrentUser "alice" and profileFolder "bob", the first "\alice\" becomes "\bob\" in each of
    // the five fields. An empty profileFolder leaves the logged-on user's paths.
    OperaPath = Cached_OperaPath;
    OperaPath_Roaming = Cached_OperaPath_Roaming;
    FUserDataPath_Roaming = Cached_FUserDataPath_Roaming;
    FUserDataPath_Local = Cached_FUserDataPath_Local;
    FUserDataPath_LocalLow = Cached_FUserDataPath_LocalLow;
    if (!profileFolder.empty() && !FCurrentUser.empty()) {
        const std::wstring from = L"\\" + FCurrentUser + L"\\";
        const std::wstring to = L"\\" + profileFolder + L"\\";
        for (std::wstring* field : {&OperaPath, &OperaPath_Roaming, &FUserDataPath_Roaming,
                                    &FUserDataPath_Local, &FUserDataPath_LocalLow}) {
            ReplaceFirst(*field, from, to);
        }
    }
    // Rebuilt on each switch so the list always matches the current roaming folder.
    FireFox_ProfileDirs.clear();
    if (!FUserDataPath_Roaming.empty())
        ListSubfolders(FUserDataPath_Roaming + L"Mozilla\\Firefox\\Profiles\\", FireFox_ProfileDirs);
}

std::wstring TInternetCleaner::FirefoxProfilePath(const std::wstring& base,
                                                  const std::wstring& profile) const {
    return base + L"Mozilla\\Firefox\\Profiles\\" + profile;
}

std::wstring TInternetCleaner::ChromeDefaultFolder() const {
    return FUserDataPath_Local + L"Google\\Chrome\\User Data\\Default";
}

bool TInternetCleaner::is_Browser_running(TBrowserType browser) const {
    // Each case asks the process probe only when that browser's data is present for the current
    // profile, so a running browser with no profile here does not count. bt_ie and bt_Any always
    // report not running.
    switch (browser) {
        case bt_FireFox:
            return !FireFox_ProfileDirs.empty() && env_.processes->IsRunning(L"firefox.exe");
        case bt_opera:
            return (!OperaPath.empty() || !OperaPath_Roaming.empty()) &&
                   env_.processes->IsRunning(L"opera.exe");
        case bt_Chrome:
            return !FUserDataPath_Local.empty() && IcFolderExists(ChromeDefaultFolder()) &&
                   env_.processes->IsRunning(L"chrome.exe");
        case bt_Safari:
            return !FUserDataPath_Roaming.empty() &&
                   IcFolderExists(FUserDataPath_Roaming + L"Apple Computer\\Safari") &&
                   env_.processes->IsRunning(L"Safari.exe");
        case bt_ie:
        case bt_Any:
            break;
    }
    return false;
}

void TInternetCleaner::NoteRunning(TBrowserType browser) {
    // Keeps at most one running entry per browser, however often the test fires.
    for (const auto& issue : issues_) {
        if (issue.browser == browser && issue.kind == IcBrowserIssue::kRunning)
            return;
    }
    issues_.push_back({browser, IcBrowserIssue::kRunning, {}, {}});
}

bool TInternetCleaner::IsRunningNoted(TBrowserType browser) {
    if (!is_Browser_running(browser))
        return false;
    NoteRunning(browser);
    return true;
}

bool TInternetCleaner::SkipRunning(TBrowserType browser) {
    // Switches back to the logged-on user before testing, so the test checks that user's folders.
    SwitchToUserProfile({});
    return IsRunningNoted(browser);
}

void TInternetCleaner::NoteDatabaseError(TBrowserType browser,
                                         const std::wstring& file,
                                         const std::wstring& message) {
    DebugLog(L"CX: IC database " + file + L": " + message);
    // Database errors are not merged: each failing file adds its own entry.
    issues_.push_back({browser, IcBrowserIssue::kDatabaseError, file, message});
}

const SqliteApi* TInternetCleaner::Sqlite(TBrowserType browser, const std::wstring& file) {
    auto api = sqlite_.Load(env_.sqliteDll);
    // A failed load becomes an issue for this browser and file, and the caller gets null.
    if (!api) {
        NoteDatabaseError(browser, file, api.error());
        return nullptr;
    }
    return *api;
}

OperationHooks TInternetCleaner::WalkHooks() {
    OperationHooks hooks;
    // Captures this, so the hooks must not outlive the engine.
    hooks.continueAfterStep = [this] { return KeepGoing(); };
    return hooks;
}

std::int32_t TInternetCleaner::Count_Objects_BrowserType(TBrowserType browser) const {
    std::int32_t count = 0;
    // bt_Any counts nothing here, while Count_Objects_Typ treats bt_Any as every browser.
    if (browser != bt_Any)
        findings_.ForEach([&](const IcNode& node) { count += node.Data.BrowserTyp == browser ? 1 : 0; });
    return count;
}

std::int32_t TInternetCleaner::Count_Objects_Typ(TBrowserType browser, std::int32_t typ) const {
    std::int32_t count = 0;
    findings_.ForEach([&](const IcNode& node) {
        count += node.Data.Typ == typ && (browser == bt_Any || node.Data.BrowserTyp == browser) ? 1 : 0;
    });
    return count;
}

// Through the model's check-state setter, so the page hears of every change.
void TInternetCleaner::UnCheck_allItems_of_thisBrowser(TBrowserType browser) {
    // An empty list returns before a bracket is opened.
    if (findings_.Empty())
        return;
    TreeUpdateBracket bracket(findings_);
    findings_.ForEach([&](IcNode& node) {
        if (node.Data.BrowserTyp == browser)
            findings_.SetCheckState(&node, CheckState::Unchecked);
    });
}

void TInternetCleaner::RemoveDeletedObjects() {
    // Keeps only the findings a deletion did not remove; RemoveNONDeletedObjects keeps the
    // opposite set.
    findings_.DeleteIf([](const IcNode& node) { return node.Data.Deleted; });
}

void TInternetCleaner::RemoveNONDeletedObjects() {
    findings_.DeleteIf([](const IcNode& node) { return !node.Data.Deleted; });
}

std::int32_t TInternetCleaner::Search_Cache(TBrowserType browser, const OperationHooks& hooks) {
    // The scope binds the hooks to steps_ for this call, so KeepGoing and WalkHooks ask them
    // during the search.
    const OperationSteps::Scope scope(steps_, hooks);
    switch (browser) {
        case bt_ie:
            return SearchCacheIE();
        case bt_FireFox:
            return SearchCacheFirefox();
        case bt_Chrome:
            return SearchCacheChrome();
        case bt_opera:
            return SearchCacheOpera();
        case bt_Safari:
            return SearchCacheSafari();
        // bt_Any searches nothing and adds no findings.
        case bt_Any:
            break;
    }
    return 0;
}

std::int32_t TInternetCleaner::Search_Cookies(TBrowserType browser, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    // Unlike the cache and history dispatch, the cookie search enables WOW64 redirection before
    // dispatching.
    if (gIsWow64)
        EnableWow64Redirection();
    switch (browser) {
        case bt_ie:
            return SearchCookiesIE();
        case bt_FireFox:
            return SearchCookiesFirefox();
        case bt_Chrome:
            return SearchCookiesChrome();
        case bt_opera:
            return SearchCookiesOpera();
        case bt_Safari:
            return SearchCookiesSafari();
        case bt_Any:
            break;
    }
    return 0;
}

std::int32_t TInternetCleaner::Search_History(TBrowserType browser, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    switch (browser) {
        case bt_ie:
            return SearchHistoryIE();
        case bt_FireFox:
            return SearchHistoryFirefox();
        case bt_Chrome:
            return SearchHistoryChrome();
        case bt_opera:
            return SearchHistoryOpera();
        case bt_Safari:
            return SearchHistorySafari();
        case bt_Any:
            break;
    }
    return 0;
}
