// maintenance/rc_scan_software.cpp — scans of application paths and compatibility entries, the
// XP start-menu order, the installed-programs cache, installer folders, install sources and empty
// software and uninstall keys.
#include "core/environment.h"
#include "core/registry.h"
#include "core/trim.h"
#include "maintenance/rc_reg.h"
#include "maintenance/rc_rules.h"
#include "maintenance/registry_optimizer.h"

namespace {
// The paths are relative; Machine() and User() place them under the engine's machine or user root,
// which the tests point at scratch trees.
const std::wstring kAppPaths = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The 32-bit view of the uninstall list; the scans that read it also look up findings already made
// for the same subkey name under kUninstall, so the native list must be scanned first.
const std::wstring kUninstall32 = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The registry refuses deeper keys anyway (512 levels); the walk stops well before.
constexpr int kMaxMenuDepth = 128;

// A key counts as empty only when Counts() succeeds and reports zero values and zero subkeys; a
// key whose counts cannot be read is treated as not empty. Callers also test Text() on top of
// this.
bool IsEmptyKey(const RcKey& key) {
    const auto counts = key.Counts();
    return counts && counts->values == 0 && counts->subKeys == 0;
}
}  // namespace

// Visits each App Paths subkey whose name ends in ".EXE" in any letter case, passing its name, the
// opened subkey and its full place, so findings can target that subkey. Every subkey is counted as
// scanned, including skipped ones such as "notanexe.dll". Nothing is visited when the scan is
// stopped or the base key cannot be written.
template <class Visit>
void TRegistryCleaner::ForEachAppPath(Visit&& visit) {
    if (steps_.Stopped())
        return;
    const RcPlace place = Machine(kAppPaths);
    if (!RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> names = base.SubKeyNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_KeysScanned;
        if (RcEndsWith(RcUpper(name), L".EXE"))
            visit(name, base.Sub(name), RcPlace{place.root, place.key + L"\\" + name});
    });
}

// Reports an App Paths entry whose default value names a missing file. Raw text holding
// "%PROGRAMFILES%" or "(X86)\" is left alone, and "(X86)\" is tested again after CleanFilePath
// because the cleaned path can differ from the raw text. For example, a quoted command with
// arguments is cleaned to the quoted file, so it is not reported while that file exists.
void TRegistryCleaner::SEARCH_APPPATHS(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    ForEachAppPath([&](const std::wstring& name, const RcKey& app, const RcPlace& place) {
        const std::wstring text = app.Text();
        const std::wstring upper = RcUpper(text);
        if (RcContains(upper, L"%PROGRAMFILES%") || RcContains(upper, L"(X86)\\"))
            return;
        // An empty default value is not passed to CleanFilePath; the tests show that such an
        // entry, like "pathonly.exe", yields no finding.
        const std::wstring path = text.empty() ? text : CleanFilePath(text);
        if (!RcContains(RcUpper(path), L"(X86)\\") && IsMissingFile(path))
            AddKeyFinding(path, name, GroupIndex, ComboBoxIndex, place);
    });
}

// Reports .EXE subkeys with no values, no subkeys and empty default text. The finding's path is
// the upper-cased subkey name, so "empty.exe" shows as "EMPTY.EXE".
void TRegistryCleaner::SEARCH_APPPATHS_EMPTY(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    ForEachAppPath([&](const std::wstring& name, const RcKey& app, const RcPlace& place) {
        if (IsEmptyKey(app) && app.Text().empty())
            AddKeyFinding(RcUpper(name), name, GroupIndex, ComboBoxIndex, place);
    });
}

// In these keys the value names are program paths. A value is reported when its upper-cased name
// has a drive-path form, ends in ".EXE" and FileIsPresent fails. The name then serves as path,
// display name and the value to delete. The key is skipped when the scan is stopped or the key
// cannot be written.
void TRegistryCleaner::SearchCompatLayerKey(int GroupIndex, int ComboBoxIndex, const RcPlace& place) {
    if (steps_.Stopped() || !RegKeyWritable(place.root, place.key))
        return;
    RcErrorModeScope errorMode;
    const std::vector<std::wstring> names = RcKey(place.root, place.key).ValueNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_ValuesScanned;
        const std::wstring upper = RcUpper(name);
        if (HasDrivePathForm(upper) && RcEndsWith(upper, L".EXE") && !FileIsPresent(upper))
            AddValueFinding(name, name, GroupIndex, ComboBoxIndex, place, name);
    });
}

void TRegistryCleaner::SEARCH_APPPATHS_VALUES(int GroupIndex,
                                              int ComboBoxIndex,
                                              const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    const std::wstring layers = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
    const std::wstring persisted =
        L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility "
        L"Assistant\\Persisted";
    // Four keys are scanned in turn: Layers, then Persisted, each first under the machine root and
    // then under the user root. Findings appear in that order.
    SearchCompatLayerKey(GroupIndex, ComboBoxIndex, Machine(layers));
    SearchCompatLayerKey(GroupIndex, ComboBoxIndex, User(layers));
    SearchCompatLayerKey(GroupIndex, ComboBoxIndex, Machine(persisted));
    SearchCompatLayerKey(GroupIndex, ComboBoxIndex, User(persisted));
}

// Runs only when the Windows major version is below 6. With version 6 or later the scan adds
// nothing, as the tests check. Each child of the Programs menu-order key starts a walk at depth 1.
void TRegistryCleaner::SEARCH_MISSING_STARTMENU(int GroupIndex,
                                                int ComboBoxIndex,
                                                const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped() || system_.windowsMajor >= 6)
        return;
    const RcPlace base =
        User(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu2\\Programs");
    for (const std::wstring& name : RcKey(base.root, base.key).SubKeyNames()) {
        // After a stop the loop still runs through the remaining names, but it does no work for
        // them.
        if (steps_.Stopped())
            continue;
        SearchMenuOrderKey(GroupIndex, ComboBoxIndex, base, {base.root, base.key + L"\\" + name}, 1);
    }
}

// The walk is post-order: a key's children are examined before the key itself, so "Gone\Sub" is
// reported before "Gone". A key at depth 128 or more does not enumerate its children, but the key
// itself is still tested. A key is kept when its path below Programs exists as a directory under
// any start-menu folder.
void TRegistryCleaner::SearchMenuOrderKey(int GroupIndex,
                                          int ComboBoxIndex,
                                          const RcPlace& base,
                                          const RcPlace& place,
                                          int depth) {
    if (depth < kMaxMenuDepth) {
        const std::vector<std::wstring> names = RcKey(place.root, place.key).SubKeyNames();
        Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
        for (const std::wstring& name : names) {
            // When NextEntry() returns false, that child is not descended into, but the parent is
            // still tested.
            if (!NextEntry())
                continue;
            SearchMenuOrderKey(GroupIndex, ComboBoxIndex, base, {place.root, place.key + L"\\" + name},
                               depth + 1);
        }
    }
    // The menu folder's path below Programs.
    const std::wstring relative = place.key.substr(base.key.size() + 1);
    for (const std::wstring& folder : system_.startMenuFolders) {
        // Reaching an empty folder entry ends this key's check without a finding, just as finding
        // the directory does.
        if (folder.empty())
            return;
        const DWORD attributes = GetFileAttributesW((folder + L"\\" + relative).c_str());
        // Only a directory keeps the key; a plain file with that name does not.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return;
    }
    if (!RegKeyWritable(place.root, place.key))
        return;
    // The finding has no file path; the folder path below Programs serves as both its display name
    // and its additional info.
    if (Node* node = AddKeyFinding({}, relative, GroupIndex, ComboBoxIndex, place))
        node->Data.AdditionalInfo = relative;
}

// Reads each cache entry's SlowInfoCache value. Only REG_BINARY data of at most 8192 bytes is
// parsed. Only a parsed path ending in ".EXE" is cleaned and tested, and a missing file reports
// the whole entry subkey under the entry's name.
void TRegistryCleaner::SEARCH_INSTALLERARP(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Machine(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Management\\ARPCache");
    RcErrorModeScope errorMode;
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> names = base.SubKeyNames();
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        ++Stat_KeysScanned;
        const auto data = base.Sub(name).Data(L"SlowInfoCache");
        if (!data || data->type != REG_BINARY || data->bytes.size() > 8192)
            return;
        std::wstring path = ParseSlowInfoCachePath(data->bytes);
        if (!RcEndsWith(RcUpper(path), L".EXE"))
            return;
        path = CleanFilePath(path);
        if (IsMissingFile(path))
            AddKeyFinding(path, name, GroupIndex, ComboBoxIndex, {place.root, place.key + L"\\" + name});
    });
}

// In this key the value names are folder paths. Only names that end in a backslash and have a
// drive-path form are tested, so "...\NoSlash" is ignored. Every value name is counted as scanned
// before filtering.
void TRegistryCleaner::SEARCH_INSTALLERPATH(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    RcErrorModeScope errorMode;
    const RcPlace place = Machine(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders");
    if (!RegKeyWritable(place.root, place.key))
        return;
    const std::vector<std::wstring> names = RcKey(place.root, place.key).ValueNames();
    Stat_ValuesScanned += static_cast<std::uint32_t>(names.size());
    ForEachEntry(names, names.size(), [&](const std::wstring& name) {
        if (!RcEndsWith(name, L"\\") || !HasDrivePathForm(name))
            return;
        // Folders on every kind of drive are tested; only "not there" counts as missing.
        if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        // GetLastError is read straight after the failed GetFileAttributesW call. Errors other
        // than "file not found" or "path not found", for example denied access, are not reported.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            AddValueFinding(name, name, GroupIndex, ComboBoxIndex, place, name);
    });
}

// Reports an uninstall entry whose trimmed InstallSource is non-empty and names no present folder,
// targeting that value. In the 32-bit pass, an entry whose native twin already has an
// InstallSource finding in this group is skipped, so the native pass must run first. The display
// name falls back to the subkey name when DisplayName is empty.
void TRegistryCleaner::SEARCH_UNINSTALLKEYS_INSTALLPATH(int GroupIndex,
                                                        int ComboBoxIndex,
                                                        bool USE_WOW6432Node_Now,
                                                        const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Machine(USE_WOW6432Node_Now ? kUninstall32 : kUninstall);
    const RcPlace native = Machine(kUninstall);
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> names = base.SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    for (const std::wstring& name : names) {
        const RcKey program = base.Sub(name);
        const std::wstring source = Trim(program.Text(L"InstallSource"));
        if (source.empty() || FolderIsPresent(source))
            continue;
        if (USE_WOW6432Node_Now &&
            FindFindingByKeyValue(GroupIndex, native.root, native.key + L"\\" + name, L"InstallSource"))
            continue;
        std::wstring display = program.Text(L"DisplayName");
        if (display.empty())
            display = name;
        AddValueFinding(source, display, GroupIndex, ComboBoxIndex, {place.root, place.key + L"\\" + name},
                        L"InstallSource");
    }
}

// Checks only the direct children of Software, without recursing. A vendor key holding a subkey or
// any value is not empty. A key named Wow6432Node in any letter case is skipped. Only
// HKEY_CURRENT_USER selects the user root; any other Scanroot means the machine root.
void TRegistryCleaner::SEARCH_EMPTY_SOFTWAREKEYS(int GroupIndex,
                                                 int ComboBoxIndex,
                                                 HKEY Scanroot,
                                                 bool USE_WOW6432Node_Now,
                                                 const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const std::wstring relative = USE_WOW6432Node_Now ? L"SOFTWARE\\Wow6432Node" : L"Software";
    const RcPlace place = Scanroot == HKEY_CURRENT_USER ? User(relative) : Machine(relative);
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> names = base.SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    for (const std::wstring& name : names) {
        if (RcUpper(name) == L"WOW6432NODE")
            continue;
        const RcKey sub = base.Sub(name);
        if (!IsEmptyKey(sub) || !sub.Text().empty())
            continue;
        const RcPlace vendor{place.root, place.key + L"\\" + name};
        if (RegKeyWritable(vendor.root, vendor.key))
            AddKeyFinding({}, name, GroupIndex, ComboBoxIndex, vendor);
    }
}

// Reports uninstall entries that are empty and writable. In the 32-bit pass, a name already
// reported under the native list is skipped, and the tests show the match ignores letter case
// ("Both" and "BOTH"). Names found in the 32-bit list get " (32Bit)" appended for display.
void TRegistryCleaner::SEARCH_EMPTY_UNINSTALLKEYS(int GroupIndex,
                                                  int ComboBoxIndex,
                                                  bool USE_WOW6432Node_Now,
                                                  const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (steps_.Stopped())
        return;
    const RcPlace place = Machine(USE_WOW6432Node_Now ? kUninstall32 : kUninstall);
    const RcPlace native = Machine(kUninstall);
    const RcKey base(place.root, place.key);
    const std::vector<std::wstring> names = base.SubKeyNames();
    Stat_KeysScanned += static_cast<std::uint32_t>(names.size());
    for (const std::wstring& name : names) {
        const RcKey sub = base.Sub(name);
        if (!IsEmptyKey(sub) || !sub.Text().empty())
            continue;
        if (USE_WOW6432Node_Now && FindFindingByKey(GroupIndex, native.root, native.key + L"\\" + name))
            continue;
        const RcPlace program{place.root, place.key + L"\\" + name};
        if (RegKeyWritable(program.root, program.key))
            AddKeyFinding({}, USE_WOW6432Node_Now ? name + L" (32Bit)" : name, GroupIndex, ComboBoxIndex,
                          program);
    }
}
