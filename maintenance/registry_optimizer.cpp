// maintenance/registry_optimizer.cpp — the engine's set-up, findings, duplicate index, per-category
// operations and exceptions.
#include "maintenance/registry_optimizer.h"

#include <shlobj.h>

#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/trim.h"
#include "maintenance/rc_rules.h"

namespace {

int WindowsMajorVersion() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    // If the version query fails, the major version is taken to be 6.
    if (!GetVersionExW(&info))
        return 6;
    return static_cast<int>(info.dwMajorVersion);
}

// The prefix and the relative path are joined with a backslash. An empty prefix yields the
// relative path alone, and an empty relative path yields the prefix; for example, "Software" and
// "Classes" give "Software\Classes". Redirection may then change both the root and the key.
RcPlace PlaceIn(const RcRegLocation& location, const std::wstring& relative) {
    RcPlace place{location.root, location.prefix.empty() ? relative
                                 : relative.empty()      ? location.prefix
                                                         : location.prefix + L"\\" + relative};
    if (location.redirectCurrentUser)
        RedirectCurrentUserKey(place.root, place.key);
    return place;
}

// The index key combines group, root handle value and upper-cased key with "|". Lookups therefore
// ignore letter case but keep groups and roots apart.
std::wstring IndexKey(int group, HKEY root, const std::wstring& key) {
    return std::to_wstring(group) + L"|" + std::to_wstring(reinterpret_cast<std::uintptr_t>(root)) + L"|" +
           RcUpper(key);
}

// The value name is upper-cased too. For key findings the value is empty, so the entry ends with
// "|".
std::wstring IndexKeyValue(int group, HKEY root, const std::wstring& key, const std::wstring& value) {
    return IndexKey(group, root, key) + L"|" + RcUpper(value);
}

}  // namespace

RcSystem RcSystem::FromMachine() {
    RcSystem system;
    system.localDrives = GetLocalDriveLetters();
    std::wstring programW6432;
    // The 64-bit folder variables are taken, trimmed, only when they exist. Otherwise the fields
    // keep their defaults.
    if (GetEnvironmentValue(L"ProgramW6432", programW6432, false))
        system.programW6432 = Trim(programW6432);
    std::wstring commonProgramW6432;
    if (GetEnvironmentValue(L"CommonProgramW6432", commonProgramW6432, false))
        system.commonProgramW6432 = Trim(commonProgramW6432);
    system.systemFolder = gSystemFolder;
    // The Sysnative folder is set only under WOW64 with a known Windows folder.
    if (gIsWow64 && !gWindowsFolder.empty())
        system.nativeSystemFolder = gWindowsFolder + L"\\Sysnative";
    system.use64BitView = gRegUse64BitView;
    system.isWow64 = gIsWow64;
    system.windowsMajor = WindowsMajorVersion();
    system.fontsFolder = GetSpecialFolderPath(nullptr, CSIDL_FONTS);
    system.startMenuFolders = {
        GetSpecialFolderPath(nullptr, CSIDL_PROGRAMS),
        GetSpecialFolderPath(nullptr, CSIDL_COMMON_PROGRAMS),
        GetSpecialFolderPath(nullptr, CSIDL_STARTMENU),
        GetSpecialFolderPath(nullptr, CSIDL_COMMON_STARTMENU),
    };
    return system;
}

// SetErrorMode(0) returns the current mode, which is then set again with SEM_FAILCRITICALERRORS
// added. Critical-error message boxes are suppressed while the scope lives, and the destructor
// restores the saved mode.
RcErrorModeScope::RcErrorModeScope() noexcept : previous_(SetErrorMode(0)) {
    SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);
}

RcErrorModeScope::~RcErrorModeScope() {
    SetErrorMode(previous_);
}

TRegistryCleaner::TRegistryCleaner(Model& tree, RcSystem system, RcRoots roots)
    : FTree(tree), system_(std::move(system)), roots_(std::move(roots)) {
    HDDS = system_.localDrives;
    ProgramDir_W6432 = system_.programW6432;
}

RcPlace TRegistryCleaner::Machine(const std::wstring& relative) const {
    return PlaceIn(roots_.machine, relative);
}

RcPlace TRegistryCleaner::Classes(const std::wstring& relative) const {
    return PlaceIn(roots_.classes, relative);
}

RcPlace TRegistryCleaner::User(const std::wstring& relative) const {
    return PlaceIn(roots_.user, relative);
}

void TRegistryCleaner::ReportProgress(std::size_t position, std::size_t maximum) const {
    steps_.Progress(static_cast<std::int64_t>(position), static_cast<std::int64_t>(maximum));
}

bool TRegistryCleaner::HasDrivePathForm(const std::wstring& path) {
    return ::HasDrivePathForm(path);
}

TRegistryCleaner::Node* TRegistryCleaner::AddFinding(const std::wstring& FullPath,
                                                     const std::wstring& DisplayName,
                                                     int GroupIndex,
                                                     int ComboBoxIndex,
                                                     HKEY RootKey,
                                                     const std::wstring& Key,
                                                     const std::wstring& Value,
                                                     const Target& target) {
    // Excluded paths add nothing and return null, so every caller must handle a null node.
    if (IsExcludedFindingPath(FullPath))
        return nullptr;
    // The index is brought up to date before the new node goes in. The revision recorded after the
    // insert then matches an index that includes this node.
    RebuildIndexIfStale();
    TTreeData_RegCleaner record;
    record.DisplayName = DisplayName;
    record.FullPath = FullPath;
    record.RootKey = RootKey;
    record.Key = Key;
    record.Value = Value;
    record.GroupIndex = GroupIndex;
    record.ComboBoxIndex = ComboBoxIndex;
    // The path is split at its last backslash: "C:\A\b.dll" gives Filename "b.dll" and Folder
    // "C:\A". A path without a backslash leaves both empty.
    if (FullPath.find(L'\\') != std::wstring::npos) {
        record.Filename = ExtractAfterLastChar(FullPath, L'\\');
        if (FullPath.size() > record.Filename.size())
            record.Folder = FullPath.substr(0, FullPath.size() - record.Filename.size() - 1);
    }
    // `target.key` chooses between deleting a key and deleting a value. A key target stores an
    // empty Delete_Value.
    record.DeleteKey = target.key;
    record.DeleteValue = !target.key;
    record.Delete_Root = target.root;
    record.Delete_Key = target.path;
    record.Delete_Value = target.key ? std::wstring() : target.value;

    Node* node = FTree.AddChild(nullptr, std::move(record));
    FTree.SetCheckType(node, CheckType::TriStateCheckBox);
    FTree.WriteCheckState(node, CheckState::Checked);
    const TTreeData_RegCleaner& data = node->Data;
    // try_emplace keeps the first node for a given index key, so later duplicates never replace it
    // and lookups return the earliest finding.
    byKey_.try_emplace(IndexKey(GroupIndex, data.Delete_Root, data.Delete_Key), node);
    byKeyValue_.try_emplace(IndexKeyValue(GroupIndex, data.Delete_Root, data.Delete_Key, data.Delete_Value),
                            node);
    indexRevision_ = FTree.LayoutRevision();
    return node;
}

TRegistryCleaner::Node* TRegistryCleaner::AddKeyFinding(const std::wstring& fullPath,
                                                        const std::wstring& displayName,
                                                        int GroupIndex,
                                                        int ComboBoxIndex,
                                                        const RcPlace& place) {
    // A key finding has no value name, and its target deletes the whole key.
    return AddFinding(fullPath, displayName, GroupIndex, ComboBoxIndex, place.root, place.key, {},
                      {true, place.root, place.key, {}});
}

TRegistryCleaner::Node* TRegistryCleaner::AddValueFinding(const std::wstring& fullPath,
                                                          const std::wstring& displayName,
                                                          int GroupIndex,
                                                          int ComboBoxIndex,
                                                          const RcPlace& place,
                                                          const std::wstring& value) {
    return AddFinding(fullPath, displayName, GroupIndex, ComboBoxIndex, place.root, place.key, value,
                      {false, place.root, place.key, value});
}

void TRegistryCleaner::ScanValues(const RcPlace& place,
                                  int GroupIndex,
                                  int ComboBoxIndex,
                                  const ValueScan& scan) {
    // The scan does nothing once stopped, or when the key cannot be opened for writing.
    if (steps_.Stopped() || !RegKeyWritable(place.root, place.key))
        return;
    // The error mode covers the whole scan, so checking paths on missing drives raises no system
    // dialogs.
    RcErrorModeScope errorMode;
    const RcKey key(place.root, place.key);
    const std::vector<std::wstring> names = key.ValueNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_ValuesScanned;  // counted as looked at, so a stopped scan counts what it did
        const std::wstring path = scan.pathOf(key, name);
        // A scan's own isFinding test is used when given. Otherwise a value is a finding only when
        // its path names a missing file.
        if (scan.isFinding ? !scan.isFinding(path) : !IsMissingFile(path))
            return;
        Node* node = AddValueFinding(path, name, GroupIndex, ComboBoxIndex, place, name);
        // The node can be null when the path was excluded. Only a real node gets the bare filename
        // as its name.
        if (node && scan.displayFilename)
            node->Data.DisplayName = node->Data.Filename;
    });
}

// The maps hold node pointers, so they are rebuilt whenever the tree's layout revision has moved,
// for example after deletions.
void TRegistryCleaner::RebuildIndexIfStale() {
    if (indexRevision_ == FTree.LayoutRevision())
        return;
    byKey_.clear();
    byKeyValue_.clear();
    FTree.ForEach([&](Node& node) {
        const TTreeData_RegCleaner& data = node.Data;
        byKey_.try_emplace(IndexKey(data.GroupIndex, data.Delete_Root, data.Delete_Key), &node);
        byKeyValue_.try_emplace(
            IndexKeyValue(data.GroupIndex, data.Delete_Root, data.Delete_Key, data.Delete_Value), &node);
    });
    indexRevision_ = FTree.LayoutRevision();
}

TRegistryCleaner::Node* TRegistryCleaner::FindFindingByKey(int GroupIndex,
                                                           HKEY root,
                                                           const std::wstring& key) {
    RebuildIndexIfStale();
    auto found = byKey_.find(IndexKey(GroupIndex, root, key));
    return found == byKey_.end() ? nullptr : found->second;
}

TRegistryCleaner::Node* TRegistryCleaner::FindFindingByKeyValue(int GroupIndex,
                                                                HKEY root,
                                                                const std::wstring& key,
                                                                const std::wstring& value) {
    RebuildIndexIfStale();
    auto found = byKeyValue_.find(IndexKeyValue(GroupIndex, root, key, value));
    return found == byKeyValue_.end() ? nullptr : found->second;
}

// This walks every node and counts those in the given combo-box category.
int TRegistryCleaner::Count_ItemsWithThisComboBoxIndex(int ComboBoxIndex) const {
    int count = 0;
    FTree.ForEach([&](const Node& node) {
        if (node.Data.ComboBoxIndex == ComboBoxIndex)
            ++count;
    });
    return count;
}

// An empty tree returns at once; otherwise the bracket groups all the unchecks into one update.
void TRegistryCleaner::UnCheck_allItems_of_ComboBoxIndex(int ComboBoxIndex) {
    if (FTree.Empty())
        return;
    TreeUpdateBracket bracket(FTree);
    for (Node* node = FTree.GetFirst(); node; node = FTree.GetNext(node)) {
        if (node->Data.ComboBoxIndex == ComboBoxIndex)
            FTree.SetCheckState(node, CheckState::Unchecked);
    }
}

void TRegistryCleaner::RemoveDeletedFilesFromTree() {
    FTree.DeleteIf([](const Node& node) { return node.Data.RemoveFromTree; });
}

void TRegistryCleaner::RemoveNONDeletedFilesFromTree() {
    FTree.DeleteIf([](const Node& node) { return !node.Data.RemoveFromTree; });
}

// An empty exception list returns 0 without walking the tree. Otherwise, matching nodes are
// deleted and their count is returned. The first argument is true only for findings that delete a
// whole key.
std::uint32_t TRegistryCleaner::Apply_Exceptions(const RcExceptionList& exceptions) {
    if (exceptions.empty())
        return 0;
    return static_cast<std::uint32_t>(FTree.DeleteIf([&](const Node& node) {
        const TTreeData_RegCleaner& data = node.Data;
        return MatchesRCException(data.DeleteKey && !data.DeleteValue, RegRootKeyName(data.Delete_Root),
                                  data.Delete_Key, exceptions, data.Delete_Value);
    }));
}
