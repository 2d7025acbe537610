#include "performance/uninstall_manager.h"

#include <optional>
#include <set>
#include <utility>

#include "core/command_line_path.h"
#include "core/command_line_rules.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "performance/autostart_rules.h"
#include "performance/uninstall_rules.h"

namespace {
constexpr wchar_t kUninstall[] = L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kUninstall32[] = L"\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The first *.msi file of an existing folder; empty when there is none.
std::wstring FirstMsiIn(std::wstring folder) {
    if (folder.back() != L'\\')
        folder += L'\\';
    WIN32_FIND_DATAW found{};
    UniqueFind find(FindFirstFileW((folder + L"*.msi").c_str(), &found));
    if (!find || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return folder + found.cFileName;
}

double FileDate(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FILETIME local{};
    SYSTEMTIME time{};
    if (file.empty() || !GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time))
        return 0.0;
    return OleDateOf(time.wYear, time.wMonth, time.wDay);
}
}  // namespace

UninstallPlaces UninstallPlacesBelow(HKEY machineRoot,
                                     const std::wstring& machineSoftware,
                                     HKEY userRoot,
                                     const std::wstring& userSoftware,
                                     bool windows64) {
    UninstallPlaces places;
    places.passes.push_back({machineRoot, machineSoftware + kUninstall, false});
    if (windows64)
        places.passes.push_back({machineRoot, machineSoftware + kUninstall32, true});
    places.passes.push_back({userRoot, userSoftware + kUninstall, false});
    if (windows64)
        places.passes.push_back({userRoot, userSoftware + kUninstall32, true});
    return places;
}

UninstallPlaces DefaultUninstallPlaces() {
    HKEY userRoot = HKEY_CURRENT_USER;
    std::wstring userSoftware = L"SOFTWARE";
    RedirectCurrentUserKey(userRoot, userSoftware);
    UninstallPlaces places = UninstallPlacesBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE", userRoot, userSoftware,
                                                  gIsWow64 || sizeof(void*) == 8);
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(L"ProgramW6432", value.data(), static_cast<DWORD>(value.size())));
    places.programW6432 = Trim(value).empty() ? std::wstring() : value;
    places.fixProgramFiles = gIsWow64 && LOBYTE(LOWORD(GetVersion())) >= 6;
    return places;
}

bool IsUninstallCommandBroken(const std::wstring& command,
                              const std::wstring& programW6432,
                              bool fixProgramFiles) {
    if (Trim(command).empty())
        return false;
    const std::wstring upper = UpperAscii(command);
    if (upper.find(L".EXE") == std::wstring::npos && upper.find(L".DLL") == std::wstring::npos)
        return false;
    if (FileExists(ExtractTargetFromCommandLine(command)))
        return false;
    return !FileExists(
        ExtractTargetFromCommandLine(FixProgramFilesPath(command, programW6432, fixProgramFiles)));
}

int CompareUninstallRows(const TTreeData_Uninstall& a, const TTreeData_Uninstall& b, int column) {
    switch (column) {
        case 1:
            return CompareUpperAscii(a.Publisher, b.Publisher);
        case 2:
            return a.InstallDate < b.InstallDate ? -1 : (a.InstallDate > b.InstallDate ? 1 : 0);
        case 3:
            return a.EstimatedSize < b.EstimatedSize ? -1 : (a.EstimatedSize > b.EstimatedSize ? 1 : 0);
        default:
            return CompareUpperAscii(a.DisplayName, b.DisplayName);
    }
}

TUninstallManager::TUninstallManager(Model& tree, UninstallPlaces places)
    : tree_(tree), places_(std::move(places)) {}

void TUninstallManager::Read(const OperationHooks& hooks) {
    TreeUpdateBracket bracket(tree_);
    tree_.Clear();
    Updates = 0;
    Defekt = 0;
    for (const UninstallPass& pass : places_.passes) {
        // A 32-bit program reads the native branch with file-system redirection off (its commands
        // name native files) and the 32-bit branch in its own view.
        const bool use64 = gRegUse64BitView;
        gRegUse64BitView = use64 && !pass.view32;
        {
            std::optional<Wow64RedirectionOff> native;
            if (!pass.view32)
                native.emplace();
            ReadUninstallEntries(pass, hooks);
        }
        gRegUse64BitView = use64;
        if (!hooks.Continue())
            break;
    }
    SortTree();
}

void TUninstallManager::ReadUninstallEntries(const UninstallPass& pass, const OperationHooks& hooks) {
    std::set<std::pair<std::wstring, std::wstring>> listed;
    tree_.ForEach([&](Node& node) { listed.emplace(node.Data.DisplayName, node.Data.DisplayVersion); });
    std::vector<std::wstring> subkeys;
    RegEnumSubKeys(pass.root, pass.key, subkeys);
    for (const std::wstring& subkey : subkeys) {
        const std::wstring path = pass.key + L"\\" + subkey;
        TTreeData_Uninstall row;
        row.DisplayName = RegReadString(pass.root, path, L"DisplayName");
        if (row.DisplayName.empty() || RegReadInteger(pass.root, path, L"SystemComponent") == 1)
            continue;
        row.DisplayVersion = RegReadString(pass.root, path, L"DisplayVersion");
        if (!listed.emplace(row.DisplayName, row.DisplayVersion).second)
            continue;
        std::wstring command = RegReadString(pass.root, path, L"UninstallString");
        if (command.empty() && RegValueExists(pass.root, path, L"LocalPackage"))
            command = RegReadString(pass.root, path, L"LocalPackage");
        if (command.empty()) {
            const std::wstring source = RegReadString(pass.root, path, L"InstallSource");
            if (!source.empty())
                command = FirstMsiIn(source);
        }
        row.KeyPath = path;
        row.Root = pass.root;
        row.View32 = pass.view32;
        row.UninstallCommand = command;
        row.Publisher = RegReadString(pass.root, path, L"Publisher");
        row.URLInfoAbout = RegReadString(pass.root, path, L"URLInfoAbout");
        row.IsUpdate = !RegReadString(pass.root, path, L"ParentKeyName").empty();
        row.IsWindowsInstaller = RegReadInteger(pass.root, path, L"WindowsInstaller") == 1;
        if (row.IsUpdate)
            ++Updates;
        row.EstimatedSize = static_cast<std::uint32_t>(RegReadInteger(pass.root, path, L"EstimatedSize"));
        row.InstallDate = ParseInstallDate(RegReadString(pass.root, path, L"InstallDate"));
        const std::wstring icon = RegReadString(pass.root, path, L"DisplayIcon");
        if (!icon.empty()) {
            int index = 0;
            SplitIconLocation(icon, row.IconFile, index);
            row.IconIndex = index;
        } else {
            row.IconFile = ExtractExeFromCommandLine(command);
            row.IconIndex = 0;
        }
        row.Defekt = IsUninstallCommandBroken(command, places_.programW6432, places_.fixProgramFiles);
        if (row.Defekt)
            ++Defekt;
        else if (row.InstallDate == 0.0)
            row.InstallDate = FileDate(row.IconFile);
        tree_.AddChild(nullptr, std::move(row));
        if (!hooks.Continue())
            return;
    }
}

void TUninstallManager::DefaultEvent_HeaderClick(int column) {
    SortOrder = column == SortColumn && SortOrder == SortDirection::Ascending ? SortDirection::Descending
                                                                              : SortDirection::Ascending;
    SortColumn = column;
    SortTree();
}

void TUninstallManager::SortTree() {
    const int column = SortColumn;
    tree_.Sort(
        nullptr,
        [column](const TTreeData_Uninstall& a, const TTreeData_Uninstall& b) {
            return CompareUninstallRows(a, b, column);
        },
        SortOrder, false);
}
