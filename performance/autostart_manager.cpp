/*
 * Collects Windows autostart entries into a tree model of checkable rows and changes them. The
 * sources are the Run-family registry values (each key with a not-active twin subkey), shortcuts
 * in the common and user startup folders (each with a disabled copy folder under the program
 * folder) and Internet Explorer helper objects. AutostartPlaces holds every root, key path and
 * folder, and RunKeyPlaces expands it into the list of keys that Search walks. Search clears the
 * tree and refills it, while Search_BHOs only appends. Every changing method refuses to act until
 * StartOrContinueBackup has set BackupFile, and it records the prior state in that backup before
 * it writes.
 */
#include "performance/autostart_manager.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>

#include "core/backup_journal.h"
#include "core/backup_names.h"
#include "core/command_line_path.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/product.h"
#include "core/recycle_bin.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/trim.h"
#include "performance/shell_link.h"

namespace {
// Each of these four names yields two places per base key in AddRunKeysBelow, an active key and
// its not-active twin, so one base gives 8 places.
constexpr const wchar_t* kRunKeyNames[] = {L"Run", L"RunOnce", L"RunServices", L"RunServicesOnce"};
constexpr wchar_t kCurrentVersion[] = L"\\Microsoft\\Windows\\CurrentVersion\\";
constexpr wchar_t kWowCurrentVersion[] = L"\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\";

// Example: base "SOFTWARE\Microsoft\Windows\CurrentVersion\" yields "...\Run" marked active and
// "...\Run\" + kNotActiveKey marked inactive, then the same pair for RunOnce and the other names.
void AddRunKeysBelow(std::vector<RunKeyPlace>& out, HKEY root, const std::wstring& base, std::int32_t type) {
    for (const wchar_t* name : kRunKeyNames) {
        out.push_back({root, base + name, type, true});
        out.push_back({root, base + name + L"\\" + kNotActiveKey, type, false});
    }
}

// Yields nullopt both when the key cannot be opened and when the value is missing, so callers
// cannot tell these two cases apart.
std::optional<RegValueData> ReadValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    auto opened = OpenKey(root, key, RegAccessRead());
    if (!opened)
        return std::nullopt;
    auto value = QueryValue(*opened, name);
    return value ? std::optional<RegValueData>(std::move(*value)) : std::nullopt;
}

// Creates the key if it is missing. The result is true only when SetValue returns ERROR_SUCCESS.
bool WriteValue(HKEY root, const std::wstring& key, const std::wstring& name, const RegValueData& data) {
    auto opened = OpenOrCreateKey(root, key);
    return opened && SetValue(*opened, name, data.type, data.bytes.data(),
                              static_cast<DWORD>(data.bytes.size())) == ERROR_SUCCESS;
}

// The bytes include the terminating null, as registry string data needs. For example, "ab" gives
// (2 + 1) * 2 = 6 bytes on Windows.
std::vector<std::uint8_t> StringBytes(const std::wstring& text) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.c_str());
    return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

// Records the state of root\key\name before it is written: a key that does not exist yet is
// recorded as missing, so that restoring the backup removes it again instead of leaving it empty.
bool RecordBeforeWrite(HKEY root,
                       const std::wstring& key,
                       const std::wstring& name,
                       const std::wstring& file) {
    if (!RegKeyExists(root, key))
        return BackupRegistryKey(root, key, file);
    return BackupRegistryValue(root, key, name, file);
}

bool MoveFileReplacing(const std::wstring& from, const std::wstring& to) {
    // Clearing the attributes of the destination lets a read-only or hidden file already there be
    // replaced. MOVEFILE_COPY_ALLOWED lets the move cross volumes.
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

std::wstring FileNamePart(const std::wstring& path) {
    // A path without a backslash comes back whole, and a path ending in a backslash gives an empty
    // name.
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
}  // namespace

AutostartPlaces DefaultAutostartPlaces() {
    AutostartPlaces places;
    HKEY userRoot = HKEY_CURRENT_USER;
    std::wstring userSoftware = L"SOFTWARE";
    // The stored root and software path are the ones left after RedirectCurrentUserKey, which
    // receives both.
    RedirectCurrentUserKey(userRoot, userSoftware);
    places.userRoot = userRoot;
    places.userSoftware = userSoftware;
    // True when running under WOW64 or as a 64-bit build. It adds the Wow6432Node places in
    // RunKeyPlaces and the 32-bit CLSID fallback in Search_BHOs.
    places.windows64 = gIsWow64 || sizeof(void*) == 8;
    // Search skips a startup folder whose path is empty.
    places.commonStartup = GetSpecialFolderPath(nullptr, CSIDL_COMMON_STARTUP);
    places.userStartup = GetSpecialFolderPath(nullptr, CSIDL_STARTUP);
    places.programFolder = gProgramFolder;
    places.exceptionsKey = std::wstring(kProductKey) + L"\\Options\\ST_Exceptions";
    return places;
}

std::vector<RunKeyPlace> RunKeyPlaces(const AutostartPlaces& places) {
    std::vector<RunKeyPlace> out;
    // Order: machine native, machine Wow6432Node, user native, user Wow6432Node. That gives 32
    // places on 64-bit Windows and 16 otherwise.
    AddRunKeysBelow(out, places.machineRoot, places.machineSoftware + kCurrentVersion, kAutostartMachineRun);
    if (places.windows64)
        AddRunKeysBelow(out, places.machineRoot, places.machineSoftware + kWowCurrentVersion,
                        kAutostartMachineRun);
    AddRunKeysBelow(out, places.userRoot, places.userSoftware + kCurrentVersion, kAutostartUserRun);
    if (places.windows64)
        AddRunKeysBelow(out, places.userRoot, places.userSoftware + kWowCurrentVersion, kAutostartUserRun);
    return out;
}

// A new entry always goes into the native Run key, never the Wow6432Node one, and is active.
RunKeyPlace NewEntryRunKey(const AutostartPlaces& places, bool allUsers) {
    if (allUsers)
        return {places.machineRoot, places.machineSoftware + kCurrentVersion + L"Run", kAutostartMachineRun,
                true};
    return {places.userRoot, places.userSoftware + kCurrentVersion + L"Run", kAutostartUserRun, true};
}

// Any type other than kAutostartCommonFolder maps to the user folder name.
std::wstring DisabledShortcutFolder(const AutostartPlaces& places, std::int32_t type) {
    return places.programFolder + L"\\Backups\\ST\\" +
           (type == kAutostartCommonFolder ? kNotActiveCommonFolder : kNotActiveUserFolder);
}

std::wstring AutostartDisplayText(const TTreeData_Autostart& row) {
    // The 32-bit marker is found by an ASCII upper-cased search anywhere in the key path.
    if (UpperAscii(row.key).find(L"WOW6432NODE") != std::wstring::npos)
        return row.DisplayName + L" (32Bit)";
    return row.DisplayName;
}

// Column 1 compares descriptions, column 2 compares the rating and then the count, and any other
// column compares display names, all as -1, 0 or 1.
int CompareAutostartRows(const TTreeData_Autostart& a, const TTreeData_Autostart& b, int column) {
    switch (column) {
        case 1:
            return CompareUpperAscii(a.FileDesc, b.FileDesc);
        case 2:
            // Example: averages 3 and 4 give -1. With equal averages, counts 10 and 10 give 0.
            if (a.Community_average != b.Community_average)
                return a.Community_average < b.Community_average ? -1 : 1;
            return a.Community_count < b.Community_count ? -1
                                                         : (a.Community_count == b.Community_count ? 0 : 1);
        default:
            return CompareUpperAscii(a.DisplayName, b.DisplayName);
    }
}

TAutoStartManager::TAutoStartManager(Model& tree, AutostartPlaces places)
    : tree_(tree), places_(std::move(places)) {}

int TAutoStartManager::Search(const OperationHooks& hooks) {
    // The bracket lives until Search returns, so it also covers the early return after a cancel.
    TreeUpdateBracket bracket(tree_);
    tree_.Clear();
    const struct {
        const std::wstring& folder;
        std::int32_t type;
    } folders[] = {{places_.commonStartup, kAutostartCommonFolder},
                   {places_.userStartup, kAutostartUserFolder}};
    for (const auto& place : folders) {
        if (place.folder.empty())
            continue;
        AddStartupFolderEntries(place.folder + L"\\", place.type, true);
        AddStartupFolderEntries(DisabledShortcutFolder(places_, place.type) + L"\\", place.type, false);
        // A cancel here returns before any Run key is read, and skips the Untouchable marking and
        // the sort.
        if (!hooks.Continue())
            return static_cast<int>(tree_.RootNodeCount());
    }
    const auto keys = RunKeyPlaces(places_);
    std::int64_t done = 0;
    for (const RunKeyPlace& place : keys) {
        AddRunKeyEntries(place.root, place.key, place.type, place.active);
        // Progress counts only the Run places, for example 1 of 32 up to 32 of 32. The startup
        // folders are not counted.
        hooks.Progress(++done, static_cast<std::int64_t>(keys.size()));
        // A cancel during the Run keys still marks and sorts the rows found so far.
        if (!hooks.Continue())
            break;
    }
    tree_.ForEach([&](Node& node) {
        // Rows whose command IsOwnAutostartCommand recognises for the program folder become
        // Untouchable for IsUnneededRating.
        node.Data.Untouchable = IsOwnAutostartCommand(node.Data.Command, places_.programFolder);
    });
    SortTree();
    return static_cast<int>(tree_.RootNodeCount());
}

void TAutoStartManager::AddRunKeyEntries(HKEY root, const std::wstring& key, std::int32_t type, bool active) {
    std::vector<std::wstring> names;
    // A missing key or a failed enumeration adds no rows.
    if (!RegEnumValueNames(root, key, names))
        return;
    for (const std::wstring& name : names) {
        TTreeData_Autostart row;
        row.DisplayName = name;
        row.AutostartType = type;
        // Registry rows keep Filename empty and key set. ChangeActiveStatus, DeleteSelectedEntries
        // and ChangeCommandLine choose the handling from these two fields.
        row.Command = RegReadString(root, key, name);
        row.rootkey = root;
        row.key = key;
        row.Value = name;
        FillEntryDetails(row);
        Node* node = tree_.AddChild(nullptr, std::move(row));
        tree_.SetCheckType(node, CheckType::CheckBox);
        tree_.WriteCheckState(node, active ? CheckState::Checked : CheckState::Unchecked);
    }
}

void TAutoStartManager::AddStartupFolderEntries(const std::wstring& folder, std::int32_t type, bool active) {
    WIN32_FIND_DATAW found{};
    // Only *.lnk files are listed, and `folder` must end with a backslash. A missing folder or no
    // match adds nothing.
    UniqueFind find(FindFirstFileW((folder + L"*.lnk").c_str(), &found));
    if (!find)
        return;
    do {
        // A directory whose name matches *.lnk is skipped.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        TTreeData_Autostart row;
        row.Filename = folder + found.cFileName;
        row.DisplayName = row.Filename;
        row.AutostartType = type;
        // A broken shortcut still gets its row (with an empty command), so it can be deleted.
        ReadShortcutTarget(row.Filename, row.Command);
        // Shortcut rows leave key empty, so Filename alone routes them to the shortcut handling.
        row.rootkey = HKEY_LOCAL_MACHINE;
        FillEntryDetails(row);
        Node* node = tree_.AddChild(nullptr, std::move(row));
        tree_.SetCheckType(node, CheckType::CheckBox);
        tree_.WriteCheckState(node, active ? CheckState::Checked : CheckState::Unchecked);
    } while (FindNextFileW(find.Get(), &found));
}

void TAutoStartManager::FillEntryDetails(TTreeData_Autostart& row) const {
    // Shortcut rows show ShortcutDisplayName of their path instead of the full path.
    if (!row.Filename.empty())
        row.DisplayName = ShortcutDisplayName(row.DisplayName);
    row.FileDesc.clear();
    row.FileCompany.clear();
    row.RealFile_Full.clear();
    row.RealFile_Exists = true;

    // The file is opened by its path as the command spells it: the upper-cased path is only for
    // showing and comparing (on a case-sensitive file system underneath, as under Wine, opening an
    // upper-cased path searches every folder on its way).
    std::wstring command = Trim(row.Command);
    // Environment variables are expanded before the command is parsed, so "%windir%\x.exe"
    // resolves to a real path.
    ExpandEnvironmentInPlace(command);
    const std::wstring upper = UpperAscii(command);
    std::wstring file;
    // For rundll32 the file of interest is the library named in the arguments. A name without a
    // drive (no ":\") is looked up in the search folders.
    if (upper.find(L"RUNDLL32.EXE") != std::wstring::npos) {
        file = RundllLibraryFromCommand(upper);
        if (!file.empty() && file.find(L":\\") == std::wstring::npos)
            file = LocateInSearchFolders(file);
    } else {
        file = Trim(ExtractExeFromCommandLine(command));
    }
    // Stored upper-cased for showing and comparing.
    row.RealFile_Full = UpperAscii(file);
    if (!file.empty()) {
        std::vector<std::wstring> texts = GetFileVersionTexts(file, {L"FileDescription", L"CompanyName"});
        // Texts are indexed in the order requested. An empty text or one starting with '?' leaves
        // the field empty.
        if (!texts[0].empty() && texts[0].front() != L'?')
            row.FileDesc = std::move(texts[0]);
        if (!texts[1].empty() && texts[1].front() != L'?')
            row.FileCompany = std::move(texts[1]);
    }
    row.RealFile_Exists = FileExists(file);
    // An entry is an exception when a value named by its upper-cased display name exists under the
    // exceptions key. An empty exceptionsKey means no row is an exception.
    row.is_Exception =
        !places_.exceptionsKey.empty() &&
        RegValueExists(places_.exceptionsRoot, places_.exceptionsKey, UpperAscii(row.DisplayName));
}

// Only CLSIDs under Ext\Stats that have an iexplore subkey become rows.
void TAutoStartManager::Search_BHOs() {
    const std::wstring ext = places_.userSoftware + L"\\Microsoft\\Windows\\CurrentVersion\\Ext";
    std::vector<std::wstring> clsids;
    RegEnumSubKeys(places_.userRoot, ext + L"\\Stats", clsids);
    for (const std::wstring& clsid : clsids) {
        if (!RegKeyExists(places_.userRoot, ext + L"\\Stats\\" + clsid + L"\\iexplore"))
            continue;
        const std::wstring classKey = places_.classesPrefix + L"CLSID\\" + clsid;
        std::wstring name = RegReadString(places_.classesRoot, classKey, L"");
        std::wstring server = RegReadString(places_.classesRoot, classKey + L"\\InprocServer32", L"");
        // On 64-bit Windows, a CLSID without a native InprocServer32 is read from the Wow6432Node
        // view, and its name is taken from there as well.
        if (server.empty() && places_.windows64) {
            const std::wstring wowKey = places_.classesPrefix + L"Wow6432Node\\CLSID\\" + clsid;
            name = RegReadString(places_.classesRoot, wowKey, L"");
            server = RegReadString(places_.classesRoot, wowKey + L"\\InprocServer32", L"");
        }
        const std::wstring display = L"IE-PlugIn: " + name;
        // Entries without a server are skipped. So are entries already in the tree, so calling
        // Search_BHOs again adds no duplicates.
        if (server.empty() || IsBHOListed(display, server))
            continue;
        TTreeData_Autostart row;
        row.DisplayName = display;
        row.AutostartType = kAutostartBrowserHelper;
        row.Command = server;
        row.rootkey = places_.userRoot;
        row.key = ext;
        row.Value = clsid;
        row.is_BHO = true;
        FillEntryDetails(row);
        // Flags == 1 under Settings\<clsid> is the disabled state that ChangeHelperState writes,
        // so such a row starts unchecked.
        const bool disabled = RegIntegerEquals(places_.userRoot, ext + L"\\Settings\\" + clsid, L"Flags", 1);
        Node* node = tree_.AddChild(nullptr, std::move(row));
        tree_.SetCheckType(node, CheckType::CheckBox);
        tree_.WriteCheckState(node, disabled ? CheckState::Unchecked : CheckState::Checked);
    }
}

// Visits every node without stopping early. Name and server are compared as ASCII upper case.
bool TAutoStartManager::IsBHOListed(const std::wstring& displayName, const std::wstring& server) const {
    bool listed = false;
    tree_.ForEach([&](Node& node) {
        listed = listed || (node.Data.is_BHO && CompareUpperAscii(node.Data.DisplayName, displayName) == 0 &&
                            CompareUpperAscii(node.Data.Command, server) == 0);
    });
    return listed;
}

bool TAutoStartManager::StartOrContinueBackup(const std::wstring& backupFolder) {
    // One backup file serves the whole session, and later calls keep it.
    if (!BackupFile.empty())
        return true;
    std::wstring file = MakeBackupFileName(backupFolder, L"ST");
    // If no name can be made, BackupFile stays empty and every change is refused.
    if (file.empty())
        return false;
    BackupWriteInfo(file, L"ST", L"ST_CHANGED", true, L"");
    BackupFile = std::move(file);
    return true;
}

bool TAutoStartManager::BackupShortcutFile(const std::wstring& file) {
    if (BackupFile.empty())
        return false;
    const std::wstring descriptor = BackupSiblingName(BackupFile, L"ini");
    // The next file gets the number after the descriptor's FileCount. Example: FileCount 2 gives
    // "ST3", and a missing or negative count is clamped to 0 and gives "ST1".
    const std::int32_t count = std::max(0, IniReadInteger(descriptor, L"Files", L"FileCount"));
    return BackupAddFile(BackupFile, file, L"ST" + std::to_wstring(count + 1));
}

bool TAutoStartManager::ChangeActiveStatus(Node* node) {
    if (!node)
        return false;
    TTreeData_Autostart& row = node->Data;
    // The box already shows the wanted state when this runs, so checked means enable.
    const bool enable = node->IsChecked();
    bool changed = false;
    if (BackupFile.empty())
        changed = false;
    else if (row.is_BHO)
        changed = ChangeHelperState(row, enable);
    else if (!row.Filename.empty())
        changed = ChangeShortcutState(row, enable);
    else if (!row.key.empty())
        changed = ChangeRunValueState(row, enable);
    if (!changed) {
        // The box shows what the entry is: a refused change puts it back.
        tree_.WriteCheckState(node, enable ? CheckState::Unchecked : CheckState::Checked);
        DebugLog(L"Autostart: could not change " + row.DisplayName);
    }
    // Runs on both outcomes, so the view shows either the change or the restored box.
    tree_.ContentChanged();
    return changed;
}

bool TAutoStartManager::ChangeShortcutState(TTreeData_Autostart& row, bool enable) {
    std::wstring targetFolder;
    if (!enable) {
        // Disabling moves the shortcut into its disabled folder, which is created first if needed.
        targetFolder = DisabledShortcutFolder(places_, row.AutostartType);
        SHCreateDirectoryExW(nullptr, targetFolder.c_str(), nullptr);
    } else {
        // Only a shortcut whose parent folder's name exactly equals a not-active folder name can
        // be enabled. Example: "...\Backups\ST\" + kNotActiveUserFolder + "\x.lnk" goes back to
        // userStartup\x.lnk. Any other parent fails.
        const std::wstring folderName = FileNamePart(ExtractParentPath(row.Filename));
        if (folderName == kNotActiveCommonFolder)
            targetFolder = places_.commonStartup;
        else if (folderName == kNotActiveUserFolder)
            targetFolder = places_.userStartup;
        if (targetFolder.empty())
            return false;
    }
    const std::wstring target = targetFolder + L"\\" + FileNamePart(row.Filename);
    // The file leaving the startup folder, or one it replaces there, goes into the backup first.
    if (!enable && !BackupShortcutFile(row.Filename))
        return false;
    if (enable && FileExists(target) && !BackupShortcutFile(target))
        return false;
    if (!MoveFileReplacing(row.Filename, target))
        return false;
    // Filename follows the file, so the next toggle or delete uses its new place.
    row.Filename = target;
    return true;
}

bool TAutoStartManager::ChangeRunValueState(TTreeData_Autostart& row, bool enable) {
    // The twin is recognised by its last key component, compared case-insensitively with
    // kNotActiveKey.
    const bool isTwin = CompareUpperAscii(LastKeyComponent(row.key), kNotActiveKey) == 0;
    std::wstring from = row.key;
    std::wstring to;
    // Enabling works only from the twin and disabling only from the active key; a mismatch fails.
    // Example: "...\Run\" + kNotActiveKey moves to "...\Run", and back the other way.
    if (enable) {
        if (!isTwin)
            return false;
        to = ParentKeyPath(row.key);
    } else {
        if (isTwin)
            return false;
        to = row.key + L"\\" + kNotActiveKey;
    }
    auto data = ReadValue(row.rootkey, from, row.Value);
    if (!data)
        return false;
    // Both the target's prior state and the source value go into the backup before anything is
    // written. If either record fails, nothing changes.
    if (!RecordBeforeWrite(row.rootkey, to, row.Value, BackupFile) ||
        !BackupRegistryValue(row.rootkey, from, row.Value, BackupFile))
        return false;
    // The value moves with its type and bytes: a REG_EXPAND_SZ command keeps its %variables%.
    if (!WriteValue(row.rootkey, to, row.Value, *data))
        return false;
    if (!RegDeleteValue(row.rootkey, from, row.Value))
        return false;
    // row.key is updated only after the write and the delete both succeeded.
    row.key = to;
    return true;
}

bool TAutoStartManager::ChangeHelperState(TTreeData_Autostart& row, bool enable) {
    const std::wstring settings = row.key + L"\\Settings\\" + row.Value;
    // The whole per-CLSID Settings key is backed up before either branch writes to it.
    if (!BackupRegistryKey(row.rootkey, settings, BackupFile))
        return false;
    // Enabling counts as done when Flags was deleted or was not there at all.
    if (enable)
        return RegDeleteValue(row.rootkey, settings, L"Flags") ||
               !RegValueExists(row.rootkey, settings, L"Flags");
    // Disabling needs both writes to succeed.
    return RegWriteInteger(row.rootkey, settings, L"Flags", 1) &&
           RegWriteString(row.rootkey, settings, L"Version", L"*");
}

int TAutoStartManager::DeleteSelectedEntries() {
    // Returns 0, and leaves the tree untouched, when nothing is selected or no backup file was
    // started.
    if (tree_.SelectedCount() == 0 || BackupFile.empty())
        return 0;
    int removed = 0;
    std::vector<TreeNodeBase*> gone;
    for (TreeNodeBase* node = tree_.GetFirstSelected(); node; node = tree_.GetNextSelected(node)) {
        TTreeData_Autostart& row = Model::Data(*node);
        // Helper-object rows are never deleted here and stay in the tree.
        if (row.is_BHO)
            continue;
        if (!row.key.empty()) {
            // A value that is already gone removes its row but is not counted.
            if (!RegValueExists(row.rootkey, row.key, row.Value)) {
                gone.push_back(node);
            } else if (BackupDeleteValue(BackupFile, row.rootkey, row.key, row.Value)) {
                ++removed;
                gone.push_back(node);
            }
        } else if (!row.Filename.empty()) {
            if (!FileExists(row.Filename)) {
                gone.push_back(node);
                continue;
            }
            // A shortcut that cannot be backed up is left in place, and so is its row.
            if (!BackupShortcutFile(row.Filename))
                continue;
            // Success is judged afterwards by the file being gone. A declined recycle
            // confirmation, or a failed delete, therefore keeps the row.
            if (FLAG_RECYCLEFILES) {
                RecycleFileConfirm(row.Filename);
            } else {
                SetFileAttributesW(row.Filename.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(row.Filename.c_str());
            }
            if (!FileExists(row.Filename)) {
                ++removed;
                gone.push_back(node);
            }
        }
    }
    // Only rows whose entry is gone leave the tree; a refused deletion keeps its row.
    TreeUpdateBracket bracket(tree_);
    // The nodes are deleted only after the selection walk, so GetNextSelected never has to follow
    // a node that was already removed.
    for (TreeNodeBase* node : gone)
        tree_.DeleteNode(node);
    return removed;
}

bool TAutoStartManager::ChangeCommandLine(Node* node, const std::wstring& command) {
    // Helper-object rows have no editable command, and nothing changes without a backup file.
    if (!node || node->Data.is_BHO || BackupFile.empty())
        return false;
    TTreeData_Autostart& row = node->Data;
    bool changed = false;
    if (!row.Filename.empty()) {
        // The shortcut is backed up before its target is rewritten, and both steps must succeed.
        changed = BackupShortcutFile(row.Filename) && SetShortcutTarget(row.Filename, command);
    } else if (!row.key.empty()) {
        // A REG_EXPAND_SZ command stays one, so its %variables% are still expanded at logon.
        auto old = ReadValue(row.rootkey, row.key, row.Value);
        // A missing old value is written as REG_SZ.
        const DWORD type = old && old->type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ;
        changed = BackupRegistryValue(row.rootkey, row.key, row.Value, BackupFile) &&
                  WriteValue(row.rootkey, row.key, row.Value, RegValueData{type, StringBytes(command)});
    }
    if (!changed)
        return false;
    row.Command = command;
    // Description, company and file state are recomputed from the new command.
    FillEntryDetails(row);
    tree_.ContentChanged();
    return true;
}

bool TAutoStartManager::AddEntry(bool allUsers, const std::wstring& name, const std::wstring& command) {
    if (name.empty() || BackupFile.empty())
        return false;
    // When the Run key does not exist yet, the whole key is recorded as missing. This adds no row
    // to the tree.
    const RunKeyPlace place = NewEntryRunKey(places_, allUsers);
    return RecordBeforeWrite(place.root, place.key, name, BackupFile) &&
           WriteValue(place.root, place.key, name, RegValueData{REG_SZ, StringBytes(command)});
}

bool TAutoStartManager::is_Unneeded(const TreeNodeBase& node, const TTreeData_Autostart& row) {
    // Delegates to IsUnneededRating with the row's check state, Untouchable and exception flags
    // and its community rating.
    return IsUnneededRating(node.IsChecked(), row.Untouchable, row.is_Exception, row.Community_count,
                            row.Community_average);
}

void TAutoStartManager::DefaultEvent_HeaderClick(int column) {
    // Clicking the same column while it is ascending makes it descending; every other click sorts
    // ascending. Example: column 1 twice gives ascending then descending, and column 2 next gives
    // ascending.
    SortOrder = column == SortColumn && SortOrder == SortDirection::Ascending ? SortDirection::Descending
                                                                              : SortDirection::Ascending;
    SortColumn = column;
    SortTree();
}

void TAutoStartManager::SortTree() {
    // The column is captured by value, so the comparator uses the column in effect when the sort
    // started.
    const int column = SortColumn;
    tree_.Sort(
        nullptr,
        [column](const TTreeData_Autostart& a, const TTreeData_Autostart& b) {
            return CompareAutostartRows(a, b, column);
        },
        SortOrder, false);
}
