// performance/uninstall_manager.h — the installed-programs reader: every program registered in the
// four Uninstall keys (machine and user, native and 32-bit view) as one row, entries whose
// uninstall command names a missing program marked broken. The uninstall page and the system
// information page each bind one to their own tree. Knows no windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "platform/tree_list/tree_model.h"

struct TTreeData_Uninstall {
    std::wstring DisplayName;
    std::wstring DisplayVersion;
    std::wstring Publisher;
    std::wstring KeyPath;  // the Uninstall key path as read, "\" and the entry's subkey
    std::wstring UninstallCommand;
    std::wstring URLInfoAbout;
    bool IsUpdate = false;
    std::wstring IconFile;
    std::int32_t IconIndex = -1;
    std::uint32_t EstimatedSize = 0;  // KB
    double InstallDate = 0.0;         // OLE automation date, 0 when unknown
    bool Defekt = false;
    // Where the entry lives, so that removing it touches exactly this key: its root and whether it
    // was read through the 32-bit branch.
    HKEY Root = HKEY_LOCAL_MACHINE;
    bool View32 = false;
    bool IsWindowsInstaller = false;  // WindowsInstaller = 1: the key name is the product code
};

struct UninstallPass {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring key;
    bool view32 = false;
};

struct UninstallPlaces {
    std::vector<UninstallPass> passes;  // in reading order
    std::wstring programW6432;          // ProgramW6432 as the environment gives it
    bool fixProgramFiles = false;       // a 32-bit program on 64-bit Windows Vista or later
};
// HKLM, HKLM 32-bit (64-bit Windows only), the console user, the console user 32-bit.
[[nodiscard]] UninstallPlaces DefaultUninstallPlaces();
// The same four passes below `machineSoftware` and `userSoftware` (each the path of a SOFTWARE key).
[[nodiscard]] UninstallPlaces UninstallPlacesBelow(HKEY machineRoot,
                                                   const std::wstring& machineSoftware,
                                                   HKEY userRoot,
                                                   const std::wstring& userSoftware,
                                                   bool windows64);

// Column order: 0 name, 1 publisher (upper-cased, a-z), 2 install date, 3 size.
[[nodiscard]] int CompareUninstallRows(const TTreeData_Uninstall& a,
                                       const TTreeData_Uninstall& b,
                                       int column);

class TUninstallManager {
public:
    using Model = TreeModel<TTreeData_Uninstall>;
    using Node = Model::Node;

    explicit TUninstallManager(Model& tree, UninstallPlaces places = DefaultUninstallPlaces());
    TUninstallManager(const TUninstallManager&) = delete;
    TUninstallManager& operator=(const TUninstallManager&) = delete;

    // Clears the tree and reads the four passes; entries without a name, system components and
    // repeats of a name and version already listed are left out. Sorted by the sort column.
    void Read(const OperationHooks& hooks = {});

    void DefaultEvent_HeaderClick(int column);
    void SortTree();

    std::uint32_t Updates = 0;
    std::uint32_t Defekt = 0;
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;

private:
    void ReadUninstallEntries(const UninstallPass& pass, const OperationHooks& hooks);

    Model& tree_;
    UninstallPlaces places_;
};

// Whether a command line's program is missing: only commands naming an .EXE or .DLL can be broken.
[[nodiscard]] bool IsUninstallCommandBroken(const std::wstring& command,
                                            const std::wstring& programW6432,
                                            bool fixProgramFiles);
