// The category search: path macros, other profiles, the installer-files action and the folder walk.
#include "maintenance/drive_cleaner.h"

#include <windows.h>

#include <shlobj.h>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/strings_win.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "maintenance/drive_cleaner_internal.h"
#include "maintenance/drive_cleaner_text.h"

namespace {
// Returns an empty text when the shell call fails. The buffer starts zeroed, so the returned text
// is always terminated.
std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

// A folder a walk may start from: it exists, is a real folder and is given as an absolute path.
bool IsWalkableRoot(const std::wstring& folder) {
    // Absolute means either a drive form such as "C:\" or a UNC form starting with two
    // backslashes. Reparse points are refused so that a walk never starts through a link.
    const bool absolute = (folder.size() >= 3 && folder[1] == L':' && folder[2] == L'\\') ||
                          (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
    if (!absolute)
        return false;
    const DWORD attributes = OwnAttributes(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
}  // namespace

// A variable that cannot be expanded keeps its "%" signs and is dropped. The three program-files
// variables can expand to the same folder, and duplicates are kept. If GetVersionExW fails,
// windowsMajor keeps its initial value.
DriveCleanerPlaces DriveCleanerPlaces::FromSystem() {
    DriveCleanerPlaces places;
    places.macros.localAppData = SpecialFolder(CSIDL_LOCAL_APPDATA);
    places.macros.appData = SpecialFolder(CSIDL_APPDATA);
    places.macros.windows = gWindowsFolder;
    places.macros.system = gSystemFolder;
    places.macros.windowsTemp = gWindowsTempFolder;
    places.macros.userTemp = gUserTempFolder;
    const std::wstring programData = ExpandEnvVars(L"%ProgramData%");
    if (programData.find(L'%') == std::wstring::npos)
        places.programData = programData;
    for (const wchar_t* variable : {L"%ProgramFiles%", L"%ProgramFiles(x86)%", L"%ProgramW6432%"}) {
        const std::wstring folder = ExpandEnvVars(variable);
        if (!folder.empty() && folder.find(L'%') == std::wstring::npos)
            places.programFolders.push_back(folder);
    }
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version))
        places.windowsMajor = static_cast<int>(version.dwMajorVersion);
    places.vendorInstallerFolders = {L"C:\\NVIDIA\\DisplayDriver\\", L"C:\\ATI\\Support\\",
                                     L"C:\\AMD\\Support\\"};
    return places;
}

// The engine's own macros go first: three of them (%WINDIR%, %APPDATA%, %LOCALAPPDATA%) are also
// environment variables with the same values in the running program, and replacing them from Places
// lets a search be pointed elsewhere as a whole.
std::wstring TDriveCleaner::ExpandPathMacros(const std::wstring& text) const {
    // An empty result from the macro step stays empty instead of being expanded, so the entry is
    // skipped.
    const std::wstring replaced = ReplacePathMacros(text, Places.macros);
    return replaced.empty() ? replaced : ExpandEnvVars(replaced);
}

// Rebuilds the list of other profiles from the current user's local application-data folder.
void TDriveCleaner::FindProfiles() {
    FUserFolders.clear();
    std::wstring localAppData = Places.macros.localAppData;
    // The trailing backslash is added before splitting, which is the form the split expects.
    if (!localAppData.empty() && localAppData.back() != L'\\')
        localAppData.push_back(L'\\');
    const ProfileParts parts = SplitLocalAppDataFolder(localAppData);
    // If no user name can be derived, FCurrentUser keeps the value it had before.
    if (!parts.currentUser.empty())
        FCurrentUser = parts.currentUser;
    if (!parts.profilesFolder.empty()) {
        WIN32_FIND_DATAW data;
        if (UniqueFind find = FindFirstEntry(parts.profilesFolder + L"\\*", data)) {
            do {
                // Links among the profiles ("All Users", "Default User" on later systems) are not profiles.
                if (IsWalkedFolder(data))
                    FUserFolders.emplace_back(data.cFileName);
            } while (FindNextFileW(find.Get(), &data));
        }
    }
    DebugLog(L"Dir=" + parts.profilesFolder);
    // This upper-cased prefix ends in a backslash and is what SearchCategoryEntry compares folders
    // against. If no profiles folder was found, it is just "\".
    FUsersDir = UpperCased(parts.profilesFolder + L"\\");
    DebugLog(L"CurrentUser=" + FCurrentUser);
    // Each of these names is removed at most once, compared without regard to case.
    for (const wchar_t* skip : {FCurrentUser.c_str(), L"Default User"}) {
        const int index = DriveCleanerExceptions::IndexOfIgnoreCase(skip, FUserFolders);
        if (index >= 0)
            FUserFolders.erase(FUserFolders.begin() + index);
    }
    for (const std::wstring& name : FUserFolders)
        DebugLog(name);
}

// The scope ties steps_ to the hooks for the whole search. Earlier findings and walk roots are
// cleared first. With an empty tree the call returns before the profiles are read and before any
// status flag changes.
void TDriveCleaner::Search(const DCTypeTree& types, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    findings_.Clear();
    foundUpperPaths_.clear();
    linkFreePaths_.ClearWalkRoots();
    Exceptions.Rebuild_UpperCased_Ausnahmen();
    if (types.Empty())
        return;
    FindProfiles();
    Status_Search = true;
    Status_Delete = false;
    Stat_Scanned_Folders = 0;
    Stat_Scanned_Files = 0;
    gDCFoundBytes = 0;
    std::int64_t checked = 0, done = 0;
    // Checked nodes are counted first to give the total for progress reporting.
    types.ForEach([&](const DCTypeTree::Node& node) { checked += node.IsChecked() ? 1 : 0; });
    steps_.Progress(0, checked);
    {
        TreeUpdateBracket bracket(findings_);
        types.ForEach([&](DCTypeTree::Node& node) {
            if (!node.IsChecked() || !steps_.Continue())
                return;
            const TTreeData_DC_Type& type = node.Data;
            // In analysis mode a hidden suggestion skips the node. Its key is "DC_" followed by
            // the group index, so group 4 gives "DC_4".
            if (SYSTEMANALYSE_MODE && IsSuggestionHidden &&
                IsSuggestionHidden(L"DC_" + std::to_wstring(type.Group_Index_ComboBox)))
                return;
            if (FOnSearchTypeChange)
                FOnSearchTypeChange(*this, type);
            for (size_t entry = 0; entry < type.EntryCount() && steps_.Continue(); ++entry)
                SearchCategoryEntry(type, entry);
            steps_.Progress(++done, checked);
        });
    }
    Status_Search = false;
    Status_Delete = false;
}

// Searches one directory-and-filter pair of a category, then the same folder in the other
// profiles.
void TDriveCleaner::SearchCategoryEntry(const TTreeData_DC_Type& type, size_t entry) {
    const std::wstring& dir = type.Dirs[entry];
    const std::wstring& filter = type.Filters[entry];
    if (dir.empty() || filter.empty())
        return;
    std::wstring folder = ExpandPathMacros(dir);
    const std::wstring upperFilter = UpperCased(filter);
    // Only the CHKDSK fragments may be looked for in a drive's root.
    if (folder.size() <= 3 && upperFilter != L"FILE*.CHK")
        return;
    if (folder.empty())
        return;
    if (folder.back() != L'\\')
        folder.push_back(L'\\');
    // This guard is held for the rest of the entry, including the searches in the other profiles.
    const RedirectionOffForSystemPath redirection(folder);
    // The installer-files action also needs a folder that passed the checks above, even though it
    // does not use that folder.
    if (upperFilter == kInstallerFilesAction) {
        RunInstallerFilesAction(type, entry);
        return;
    }
    const bool keep = !type.DontAddTo_ManualScan_IgnoreThisFolders[entry];
    SearchRoot(type.ID, type.Group_Index_ComboBox, type.Rekursiv[entry], upperFilter, folder, keep);
    // The same folder in the other profiles.
    if (FLAG_SEARCHOTHERUSERFOLDERS_DC && !FUserFolders.empty() && !FCurrentUser.empty()) {
        const std::wstring upperFolder = UpperCased(folder);
        // Only folders strictly inside the profiles folder are mirrored. For example,
        // "C:\USERS\USER1\X\" under "C:\USERS\" becomes "C:\Users\User2\X\" for User2.
        if (upperFolder.size() > FUsersDir.size() &&
            upperFolder.compare(0, FUsersDir.size(), FUsersDir) == 0) {
            for (const std::wstring& user : FUserFolders) {
                if (steps_.Stopped())
                    break;
                const std::wstring other = ReplaceProfileName(folder, FCurrentUser, user);
                // The profile name is replaced only with its exact case. If the folder spells the
                // name differently, nothing changes and that profile is skipped.
                if (other != folder)
                    SearchRoot(type.ID, type.Group_Index_ComboBox, type.Rekursiv[entry], upperFilter, other,
                               keep);
            }
        }
    }
}

void TDriveCleaner::SearchRoot(int typeId,
                               int groupIndex,
                               bool recurse,
                               const std::wstring& filter,
                               const std::wstring& folder,
                               bool keepForManualScan) {
    // Roots that are not absolute, missing, not folders or reparse points are skipped without
    // being counted.
    if (!IsWalkableRoot(folder))
        return;
    ++Stat_Scanned_Folders;
    // The root is registered before the walk, and it is added to the manual-scan ignore list only
    // after the walk has run.
    linkFreePaths_.AddWalkRoot(folder);
    WalkFolder(typeId, groupIndex, recurse, filter, folder);
    if (keepForManualScan)
        AddToManualScanIgnoreList(folder);
}

// The list of detected folders is cleared on every run. Brace-named folders under the program-data
// folder are searched only on Windows major version 6 or later, while the vendor folders are tried
// on any version. Each walkable candidate is recorded and searched recursively with "*.*", which
// takes every file.
void TDriveCleaner::RunInstallerFilesAction(const TTreeData_DC_Type& type, size_t entry) {
    ID21_InstallerCache_Detected_Folders.clear();
    std::vector<std::wstring> candidates;
    if (Places.windowsMajor >= 6 && !Places.programData.empty()) {
        std::wstring programData = Places.programData;
        if (programData.back() != L'\\')
            programData.push_back(L'\\');
        WIN32_FIND_DATAW data;
        if (UniqueFind find = FindFirstEntry(programData + L"*", data)) {
            do {
                if (IsWalkedFolder(data) && IsBracedFolderName(data.cFileName))
                    candidates.push_back(programData + data.cFileName + L"\\");
            } while (FindNextFileW(find.Get(), &data));
        }
    }
    candidates.insert(candidates.end(), Places.vendorInstallerFolders.begin(),
                      Places.vendorInstallerFolders.end());
    for (const std::wstring& candidate : candidates) {
        if (steps_.Stopped())
            break;
        if (!IsWalkableRoot(candidate))
            continue;
        ID21_InstallerCache_Detected_Folders.push_back(candidate);
        SearchRoot(type.ID, type.Group_Index_ComboBox, true, L"*.*", candidate,
                   !type.DontAddTo_ManualScan_IgnoreThisFolders[entry]);
    }
}

// Walks a single folder under its own hooks, with none of the root checks, counting or ignore-list
// handling that SearchRoot adds.
void TDriveCleaner::SearchFolder(int typeId,
                                 int groupIndex,
                                 bool recurse,
                                 const std::wstring& filter,
                                 const std::wstring& folder,
                                 const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    WalkFolder(typeId, groupIndex, recurse, filter, folder);
}

// Expects a folder that ends in a backslash, because names are appended to it directly. The folder
// exception is checked at every level, so an excepted folder cuts off its whole subtree.
void TDriveCleaner::WalkFolder(int typeId,
                               int groupIndex,
                               bool recurse,
                               const std::wstring& filter,
                               const std::wstring& folder) {
    const std::wstring upperFolder = UpperCased(folder);
    if (!Exceptions.IsFolderAllowedUpper(upperFolder))
        return;
    const std::wstring upperFilter = UpperCased(filter);
    // One listing serves files and subfolders; names are matched here, on the long name only.
    std::vector<std::wstring> subfolders;
    std::wstring path;
    auto onFile = [&](const WIN32_FIND_DATAW& data) {
        const std::wstring_view name(data.cFileName);
        // Most names are turned away by their ending before they are upper-cased.
        if (name.empty() || !MayMatchCategoryMask(name, upperFilter))
            return;
        // upperName_ and upperPath_ are member buffers reused for every file. AdmitFile is called
        // only after both have been filled for the current file.
        upperName_.assign(name);
        UpperCaseInPlace(upperName_);
        // A stop request is checked only after the name has matched, so files that do not match
        // cost no extra check.
        if (!MatchesCategoryMask(upperName_, upperFilter) || steps_.Stopped())
            return;
        ++Stat_Scanned_Files;
        path.assign(folder).append(name);
        // Upper case goes character by character: the folder's, once, and the name's make the path's.
        upperPath_.assign(upperFolder).append(upperName_);
        AdmitFile(typeId, groupIndex, name, path, EntrySize(data), EntryAttributes(data));
    };
    // If the listing fails or the walk stops, the walk returns at once and none of the collected
    // subfolders are visited.
    if (!ListFolderOnce(folder, recurse, subfolders, onFile, [this] { return steps_.Continue(); }))
        return;
    for (const std::wstring& name : subfolders) {
        if (steps_.Stopped())
            return;
        // Recursion runs depth-first, once for each subfolder, with the same filter and a trailing
        // backslash added.
        WalkFolder(typeId, groupIndex, recurse, filter, folder + name + L"\\");
    }
}
