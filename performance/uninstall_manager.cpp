/*
 * Reads the programs registered under the Uninstall keys into a tree, one row per entry, and marks
 * entries whose uninstall command names a program file that does not exist. UninstallPlacesBelow
 * and DefaultUninstallPlaces build the ordered passes (root, key path, 32-bit flag) and the
 * Program Files details the broken test needs. TUninstallManager::Read walks those passes in
 * order, switching the registry view and file-system redirection for each, and
 * ReadUninstallEntries turns each subkey into a row. Within one pass an UninstallerMemo shares the
 * broken test and the icon program between commands naming the same program. Sorting always goes
 * through CompareUninstallRows with the manager's SortColumn and SortOrder.
 */
#include "performance/uninstall_manager.h"

#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/command_line_path.h"
#include "core/command_line_rules.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "core/win_handles.h"
#include "core/wow64.h"
#include "performance/autostart_rules.h"
#include "performance/uninstall_rules.h"

namespace {
// Each is appended to a SOFTWARE key path; the second is the Wow6432Node branch that holds the
// 32-bit view's entries.
constexpr wchar_t kUninstall[] = L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kUninstall32[] = L"\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The first *.msi file of an existing folder; empty when there is none.
std::wstring FirstMsiIn(std::wstring folder) {
    // A trailing backslash is added so that the pattern and the result join cleanly: "D:\Source"
    // gives the pattern "D:\Source\*.msi". Only the first match is examined, and a directory match
    // gives an empty result rather than a search for the next.
    if (folder.back() != L'\\')
        folder += L'\\';
    WIN32_FIND_DATAW found{};
    UniqueFind find(FindFirstFileW((folder + L"*.msi").c_str(), &found));
    if (!find || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return folder + found.cFileName;
}

// The file's last-write time, converted to local time, as an OLE date of that calendar day with
// the time of day dropped; 0.0 for an empty name or when any lookup or conversion fails.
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

// Passes run machine native, machine 32-bit, user native, user 32-bit; without windows64 only the
// two native passes exist. The order matters because reading keeps only the first entry seen for
// each name and version.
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

// The user side starts at HKEY_CURRENT_USER\SOFTWARE, and RedirectCurrentUserKey may replace both
// the root and the path. Windows counts as 64-bit when the process runs under WOW64 or is itself
// 64-bit.
UninstallPlaces DefaultUninstallPlaces() {
    HKEY userRoot = HKEY_CURRENT_USER;
    std::wstring userSoftware = L"SOFTWARE";
    RedirectCurrentUserKey(userRoot, userSoftware);
    UninstallPlaces places = UninstallPlacesBelow(HKEY_LOCAL_MACHINE, L"SOFTWARE", userRoot, userSoftware,
                                                  gIsWow64 || sizeof(void*) == 8);
    // The buffer holds 32768 characters, the largest environment value; the returned length then
    // trims it, so an unset variable (return 0) leaves it empty.
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(L"ProgramW6432", value.data(), static_cast<DWORD>(value.size())));
    places.programW6432 = Trim(value).empty() ? std::wstring() : value;
    // Path fixing applies only to a 32-bit process under WOW64 on major version 6 or later, taken
    // from the low byte of GetVersion.
    places.fixProgramFiles = gIsWow64 && LOBYTE(LOWORD(GetVersion())) >= 6;
    return places;
}

namespace {
// Only commands naming an .EXE or .DLL can be broken.
bool NamesProgram(const std::wstring& command) {
    // The search runs over the whole upper-cased command, arguments included: "MsiExec.exe
    // /X{...}" qualifies, while "\"...\remove.bat\"" does not and so is never reported broken.
    if (Trim(command).empty())
        return false;
    const std::wstring upper = UpperAscii(command);
    return upper.find(L".EXE") != std::wstring::npos || upper.find(L".DLL") != std::wstring::npos;
}

// Most entries share their uninstaller (MsiExec above all): its search in the system folders and its
// existence test are made once per reading, keyed by the command's program part, which is all that
// both results depend on.
class UninstallerMemo {
public:
    explicit UninstallerMemo(const UninstallPlaces& places) : places_(places) {}

    // The cache key is the expanded command's target cut at its file extension, so commands
    // differing only in arguments share one answer; the answer itself is computed once from the
    // unexpanded command.
    bool Broken(const std::wstring& command) {
        if (!NamesProgram(command))
            return false;
        std::wstring expanded = command;
        ExpandEnvironmentInPlace(expanded);
        auto [known, added] = broken_.try_emplace(CutAtFileExtension(CutTargetCommandLine(expanded)), false);
        if (added)
            known->second = IsUninstallCommandBroken(command, places_.programW6432, places_.fixProgramFiles);
        return known->second;
    }

    // Keyed by the executable part after expanding variables, which happens only when a '%' is
    // present. The returned reference stays valid for the memo's lifetime, since unordered_map
    // does not move its elements when it grows.
    const std::wstring& Program(const std::wstring& command) {
        std::wstring text = command;
        if (text.find(L'%') != std::wstring::npos)
            ExpandEnvironmentInPlace(text);
        auto [known, added] = programs_.try_emplace(CutExecutableCommandLine(text));
        if (added)
            known->second = ExtractExeFromCommandLine(command);
        return known->second;
    }

private:
    // A reference: the memo must not outlive the UninstallPlaces it was built from, here the
    // manager's own member.
    const UninstallPlaces& places_;
    std::unordered_map<std::wstring, bool> broken_;
    std::unordered_map<std::wstring, std::wstring> programs_;
};
}  // namespace

// Broken only when the command names an .EXE or .DLL and neither its target as written nor its
// target after FixProgramFilesPath exists; the second try lets a 32-bit process find a program
// under the native Program Files folder.
bool IsUninstallCommandBroken(const std::wstring& command,
                              const std::wstring& programW6432,
                              bool fixProgramFiles) {
    if (!NamesProgram(command))
        return false;
    if (FileExists(ExtractTargetFromCommandLine(command)))
        return false;
    return !FileExists(
        ExtractTargetFromCommandLine(FixProgramFilesPath(command, programW6432, fixProgramFiles)));
}

// Column 0 and any unknown column sort by display name; dates and sizes compare numerically,
// giving -1, 0 or 1.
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

// The counters are reset first, so Updates and Defekt count only this reading. hooks.Continue() is
// asked after each row and after each pass; false ends the reading, but the rows read so far are
// still sorted.
void TUninstallManager::Read(const OperationHooks& hooks) {
    TreeUpdateBracket bracket(tree_);
    tree_.Clear();
    Updates = 0;
    Defekt = 0;
    for (const UninstallPass& pass : places_.passes) {
        // A 32-bit program reads the native branch with file-system redirection off (its commands
        // name native files) and the 32-bit branch in its own view.
        const bool use64 = gRegUse64BitView;
        // The redirection guard lives in its own block so it is undone before the view flag is
        // restored and before the next pass starts; the optional is engaged only for native
        // passes.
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

// listed is seeded from the rows already in the tree, so an entry whose name and version appeared
// in an earlier pass or earlier in this one is skipped: "Twice" 1.0 in both machine views gives
// one row, "Twice" 0.9 a second.
void TUninstallManager::ReadUninstallEntries(const UninstallPass& pass, const OperationHooks& hooks) {
    UninstallerMemo uninstallers(places_);
    std::set<std::pair<std::wstring, std::wstring>> listed;
    tree_.ForEach([&](Node& node) { listed.emplace(node.Data.DisplayName, node.Data.DisplayVersion); });
    std::vector<std::wstring> subkeys;
    RegEnumSubKeys(pass.root, pass.key, subkeys);
    for (const std::wstring& subkey : subkeys) {
        const std::wstring path = pass.key + L"\\" + subkey;
        auto entry = OpenKey(pass.root, path, RegAccessRead());
        // Subkeys that cannot be opened for reading are skipped without a row.
        if (!entry)
            continue;
        const auto text = [&](const wchar_t* name) { return QueryValueText(*entry, name); };
        TTreeData_Uninstall row;
        row.DisplayName = text(L"DisplayName");
        if (row.DisplayName.empty() || QueryValueInt32(*entry, L"SystemComponent") == 1)
            continue;
        row.DisplayVersion = text(L"DisplayVersion");
        if (!listed.emplace(row.DisplayName, row.DisplayVersion).second)
            continue;
        // The command falls back from UninstallString to LocalPackage (only when that value
        // exists) to the first .msi file in the InstallSource folder.
        std::wstring command = text(L"UninstallString");
        if (command.empty() && QueryValueInfo(*entry, L"LocalPackage"))
            command = text(L"LocalPackage");
        if (command.empty()) {
            const std::wstring source = text(L"InstallSource");
            if (!source.empty())
                command = FirstMsiIn(source);
        }
        row.KeyPath = path;
        row.Root = pass.root;
        row.View32 = pass.view32;
        row.UninstallCommand = command;
        row.Publisher = text(L"Publisher");
        row.URLInfoAbout = text(L"URLInfoAbout");
        // Any non-empty ParentKeyName marks the entry as an update.
        row.IsUpdate = !text(L"ParentKeyName").empty();
        row.IsWindowsInstaller = QueryValueInt32(*entry, L"WindowsInstaller") == 1;
        if (row.IsUpdate)
            ++Updates;
        row.EstimatedSize = static_cast<std::uint32_t>(QueryValueInt32(*entry, L"EstimatedSize"));
        row.InstallDate = ParseInstallDate(text(L"InstallDate"));
        // DisplayIcon is split into file and index, so "C:\App\a.exe,3" gives index 3; without it
        // the uninstaller's program stands in at index 0.
        const std::wstring icon = text(L"DisplayIcon");
        if (!icon.empty()) {
            int index = 0;
            SplitIconLocation(icon, row.IconFile, index);
            row.IconIndex = index;
        } else {
            row.IconFile = uninstallers.Program(command);
            row.IconIndex = 0;
        }
        // The icon file's last-write date is used only for a row that is not broken and has no
        // InstallDate of its own; a broken row keeps 0.
        row.Defekt = uninstallers.Broken(command);
        if (row.Defekt)
            ++Defekt;
        else if (row.InstallDate == 0.0)
            row.InstallDate = FileDate(row.IconFile);
        // Rows go in at top level in reading order; Read sorts once after all passes.
        tree_.AddChild(nullptr, std::move(row));
        if (!hooks.Continue())
            return;
    }
}

// Clicking the sorted column while it is ascending turns it descending; any other click, a new
// column or the same column while descending, sorts ascending.
void TUninstallManager::DefaultEvent_HeaderClick(int column) {
    SortOrder = column == SortColumn && SortOrder == SortDirection::Ascending ? SortDirection::Descending
                                                                              : SortDirection::Ascending;
    SortColumn = column;
    SortTree();
}

// Sorts the top-level rows (nullptr parent) by CompareUninstallRows on the captured column, in
// SortOrder.
void TUninstallManager::SortTree() {
    const int column = SortColumn;
    tree_.Sort(
        nullptr,
        [column](const TTreeData_Uninstall& a, const TTreeData_Uninstall& b) {
            return CompareUninstallRows(a, b, column);
        },
        SortOrder, false);
}
