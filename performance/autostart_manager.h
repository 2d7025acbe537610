// performance/autostart_manager.h — the autostart engine: every program Windows starts at logon
// through the Run keys (both hives, both registry views), the startup folders and Internet
// Explorer's helper objects, one row each in the startup tuner's tree, with the check box as the
// entry's state. Disabled Run values live in a "not active" subkey of their key, disabled
// shortcuts in Backups\ST\not active1 (common) and not active2 (user). Every change is recorded in
// the backup journal first; knows no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "performance/autostart_rules.h"
#include "platform/tree_list/tree_model.h"

// One row of the startup tuner's tree.
struct TTreeData_Autostart {
    std::int32_t AutostartType = 0;  // kAutostartMachineRun ... kAutostartBrowserHelper
    std::wstring DisplayName;
    std::wstring Command;  // Run value's data, the shortcut's target, or the helper object's server
    HKEY rootkey = HKEY_LOCAL_MACHINE;
    std::wstring key;       // empty for shortcut rows
    std::wstring Value;     // Run value's name, or the helper object's CLSID
    std::wstring Filename;  // full path of the shortcut file; empty for registry rows
    std::wstring FileDesc;
    std::wstring FileCompany;
    std::wstring RealFile_Full;  // the program file behind Command, upper case
    bool RealFile_Exists = false;
    std::wstring RealFile_ExePart;  // filled when the ratings are applied
    float Community_average = 0.0f;
    std::int32_t Community_count = 0;
    bool Untouchable = false;  // the program's own entry: never rated, never "unneeded"
    std::string MD5;           // upper-case hexadecimal, filled when the ratings are applied
    bool is_BHO = false;
    bool is_Exception = false;
};

// The places the engine searches and writes. The program's are DefaultAutostartPlaces(); tests put
// every root below a scratch key and temporary folders.
struct AutostartPlaces {
    HKEY machineRoot = HKEY_LOCAL_MACHINE;
    std::wstring machineSoftware = L"SOFTWARE";  // holds Microsoft\Windows\CurrentVersion\...
    HKEY userRoot = HKEY_CURRENT_USER;           // already redirected to the console user
    std::wstring userSoftware = L"SOFTWARE";
    bool windows64 = false;      // also the Wow6432Node branches
    std::wstring commonStartup;  // no trailing "\"; empty: not searched (nor its disabled folder)
    std::wstring userStartup;
    std::wstring programFolder;  // its Backups\ST holds the disabled shortcuts
    HKEY exceptionsRoot = HKEY_LOCAL_MACHINE;
    std::wstring exceptionsKey;  // Options\ST_Exceptions of the product key
    HKEY classesRoot = HKEY_CLASSES_ROOT;
    std::wstring classesPrefix;  // "" for HKEY_CLASSES_ROOT itself, else a key path ending in "\"
};

// The program's places from the environment globals; the user's keys go to the console user.
[[nodiscard]] AutostartPlaces DefaultAutostartPlaces();

struct RunKeyPlace {
    HKEY root = nullptr;
    std::wstring key;
    std::int32_t type = 0;
    bool active = true;
};
// Every Run key in search order: machine (native, then Wow6432Node), then user (the same), each of
// Run, RunOnce, RunServices, RunServicesOnce followed by its "not active" twin.
[[nodiscard]] std::vector<RunKeyPlace> RunKeyPlaces(const AutostartPlaces& places);
// The Run key a new entry goes to.
[[nodiscard]] RunKeyPlace NewEntryRunKey(const AutostartPlaces& places, bool allUsers);
// <program folder>\Backups\ST\not active1 (common) or not active2 (user), no trailing "\".
[[nodiscard]] std::wstring DisabledShortcutFolder(const AutostartPlaces& places, std::int32_t type);

// Column 0's text: the display name, " (32Bit)" added for the Wow6432Node keys.
[[nodiscard]] std::wstring AutostartDisplayText(const TTreeData_Autostart& row);
// Column order of the tree: 0 name, 1 description (upper-cased, a-z), 2 rating (average, then
// votes). <0, 0, >0.
[[nodiscard]] int CompareAutostartRows(const TTreeData_Autostart& a,
                                       const TTreeData_Autostart& b,
                                       int column);

class TAutoStartManager {
public:
    using Model = TreeModel<TTreeData_Autostart>;
    using Node = Model::Node;

    explicit TAutoStartManager(Model& tree, AutostartPlaces places = DefaultAutostartPlaces());
    TAutoStartManager(const TAutoStartManager&) = delete;
    TAutoStartManager& operator=(const TAutoStartManager&) = delete;

    // Clears the tree, lists every shortcut and Run value (active and disabled), marks the
    // program's own entries and sorts. Stops early when the hooks say so. The number of rows.
    int Search(const OperationHooks& hooks = {});
    // Appends Internet Explorer's helper objects (no clearing, no sorting).
    void Search_BHOs();

    // Opens the page instance's backup on first use (module "ST", action "ST_CHANGED") in
    // `backupFolder`; true when BackupFile names one. Every change below needs it: without a
    // backup nothing is changed.
    bool StartOrContinueBackup(const std::wstring& backupFolder);

    // Makes the entry follow the node's check state (already set by the caller). True when the
    // entry changed; on failure the check box is set back to what the entry really is.
    bool ChangeActiveStatus(Node* node);
    // Deletes the entries of the selected rows (helper objects are left alone) and removes the rows
    // of those that are gone. The number of registry values and files removed.
    int DeleteSelectedEntries();
    // Points the entry at a new command line. True when it was changed.
    bool ChangeCommandLine(Node* node, const std::wstring& command);
    // Writes a new Run value into the machine's or the user's Run key; an existing value of that
    // name is recorded first. True when written.
    bool AddEntry(bool allUsers, const std::wstring& name, const std::wstring& command);

    // The row is active, not the program's own, no exception, and the community finds it useless.
    [[nodiscard]] static bool is_Unneeded(const TreeNodeBase& node, const TTreeData_Autostart& row);

    // A header click: the sort column again while ascending turns to descending, else ascending.
    void DefaultEvent_HeaderClick(int column);
    void SortTree();

    const AutostartPlaces& Places() const noexcept { return places_; }

    std::wstring BackupFile;  // the page instance's backup; empty until the first change
    bool FLAG_RECYCLEFILES = false;
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;

private:
    void AddRunKeyEntries(HKEY root, const std::wstring& key, std::int32_t type, bool active);
    void AddStartupFolderEntries(const std::wstring& folder, std::int32_t type, bool active);
    void FillEntryDetails(TTreeData_Autostart& row) const;
    bool IsBHOListed(const std::wstring& displayName, const std::wstring& server) const;
    // Records a file in the backup (copy beside it); false when that fails.
    bool BackupShortcutFile(const std::wstring& file);
    bool ChangeShortcutState(TTreeData_Autostart& row, bool enable);
    bool ChangeRunValueState(TTreeData_Autostart& row, bool enable);
    bool ChangeHelperState(TTreeData_Autostart& row, bool enable);

    Model& tree_;
    AutostartPlaces places_;
};
