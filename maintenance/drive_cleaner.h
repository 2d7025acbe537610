// maintenance/drive_cleaner.h — TDriveCleaner, the drive cleaner's engine: it lists superfluous
// files of the checked categories and, on request, of whole drives by file masks into its findings
// tree, and deletes or recycles the checked findings. It knows no windows: it fills a TreeModel and
// asks the operation's hooks after each step whether to go on (the routines without hooks take the
// core's DefaultOperationHooks: message pump and the Stop flag).
//
// Safety rules the engine keeps whatever the category file says: searching never changes a file;
// walks never descend a junction, directory link or mount point, and a finding is only deleted while
// no folder between it and the folder its walk started from has become one; file-system redirection
// is switched off only for the scope of one System32 path and always switched back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/undelete/undelete_api.h"
#include "core/link_free_paths.h"
#include "core/operation_pump.h"
#include "maintenance/drive_cleaner_categories.h"
#include "maintenance/drive_cleaner_exceptions.h"
#include "maintenance/drive_cleaner_found_paths.h"
#include "maintenance/drive_cleaner_rules.h"
#include "maintenance/operation_steps.h"
#include "platform/tree_list/tree_model.h"

// One finding: a file the search listed. `FullPath` is its identity.
struct TTreeData_DC_File {
    std::wstring FullPath;
    std::wstring FileName;
    std::wstring Folder;     // the path before its last "\"
    std::wstring Extension;  // see ExtensionOfName
    std::int64_t Size = 0;
    int IconIndex = -1;  // set by the page
    int TypeID = 0;      // the category's id; -1 for the whole-drive scan
    int GroupIndex = 0;  // the category's group index, or a whole-drive group
    bool Deleted = false;
};
// The findings' compares read only the two findings: long lists sort gathered.
template <>
struct TreeSortsRecordsApart<TTreeData_DC_File> : std::true_type {};
using DCFindingTree = TreeModel<TTreeData_DC_File>;

// Bytes of the files admitted since the last search started (each file once); the overview reads it.
extern std::int64_t gDCFoundBytes;

// Where the search looks: the macros' values, the program-data folder and the vendors' installer
// folders of the installer-files action. FromSystem reads the running system's; tests point them at
// temporary folders.
struct DriveCleanerPlaces {
    PathMacroValues macros;
    std::wstring programData;  // no trailing "\"
    // The program folders (%ProgramFiles%, %ProgramFiles(x86)%, %ProgramW6432%), no trailing "\". The
    // whole-drive scan never walks them nor the Windows folder (macros.windows).
    std::vector<std::wstring> programFolders;
    int windowsMajor = 6;
    std::vector<std::wstring>
        vendorInstallerFolders;  // each with a trailing "\"; their parents are the vendors' folders
    static DriveCleanerPlaces FromSystem();
};

// Which mask groups a whole-drive scan uses (the options' check boxes) and the user's own masks.
struct ManualScanChoice {
    bool tmp = true;
    bool backup = true;
    bool backup2 = true;
    bool thumbsDb = true;
    bool useless = true;
    std::vector<std::wstring> userFilters;
};

// How a whole-drive scan went.
enum class DriveScanRoute {
    VolumeLibrary,  // through undelete.dll
    Listing,        // through the system's find functions
};
struct DriveScanReport {
    DriveScanRoute route = DriveScanRoute::Listing;
    bool volumeRead = true;                  // false: the library could not open or read the volume
    std::vector<std::wstring> refusedMasks;  // user masks that would take every file (IsTooBroadUserMask)
};

// Why a checked finding was not deleted.
enum class DeletionProblem {
    Vanished,    // the file was gone already (it no longer counts as a finding)
    Failed,      // the system refused (in use, locked, no rights, path too long to recycle)
    BehindLink,  // a folder on its way became a junction or link after the search
    NotAFile,    // a folder now stands at its path
};
struct DeletionFailure {
    std::wstring path;
    DeletionProblem problem = DeletionProblem::Failed;
    unsigned long error = 0;  // the system's error code where there is one
};

class TDriveCleaner {
public:
    explicit TDriveCleaner(DCFindingTree& findings);
    TDriveCleaner(const TDriveCleaner&) = delete;
    TDriveCleaner& operator=(const TDriveCleaner&) = delete;

    // --- settings, set by the page before each run
    bool FLAG_IGNOREWRITEPROTECTED = true;  // read-only files are not listed (else listed, untouched)
    bool FLAG_SEARCHOTHERUSERFOLDERS_DC = false;
    bool FLAG_RECYCLEFILES = false;
    int OPTION_MODUS_CheckInUse = 0;  // 0 every file, 1 categories 5, 9 and 12 only, 2 never
    bool SYSTEMANALYSE_MODE = false;
    std::function<void(TDriveCleaner&, const TTreeData_DC_Type&)> FOnSearchTypeChange;
    // The shell's Vorschlag_IsHidden, asked in SYSTEMANALYSE_MODE with "DC_" + the group index.
    std::function<bool(const std::wstring& suggestionId)> IsSuggestionHidden;
    DriveCleanerPlaces Places;
    std::wstring UndeleteLibrary;  // <program folder>\undelete.dll
    DriveCleanerExceptions Exceptions;

    // --- state of the last runs
    std::vector<std::wstring> ID21_InstallerCache_Detected_Folders;
    std::vector<std::wstring> ManualScan_IgnoreThisFolders;  // folders the search walked
    std::wstring FUsersDir;                                  // upper-cased, with "\"
    std::wstring FCurrentUser;
    std::vector<std::wstring> FUserFolders;
    int MANUALSCAN_StartIndexInComboBox = 0;
    std::vector<std::wstring> MANUALSCAN_Filters_TMP, MANUALSCAN_Filters_BACKUP, MANUALSCAN_Filters_BACKUP2,
        MANUALSCAN_Filters_THUMBSDB, MANUALSCAN_Filters_USELESS, MANUALSCAN_Filters_UserDefinedFilters;
    bool Status_Search = false;
    bool Status_Delete = false;
    std::uint32_t Stat_Scanned_Folders = 0;
    std::uint32_t Stat_Scanned_Files = 0;
    std::uint32_t Stat_DeletedFiles = 0;
    std::uint32_t Stat_DeletedFolders = 0;  // folders removed after the deletion
    std::int64_t Stat_DeletedBytes = 0;
    std::uint32_t Stat_DeletedTreeObjects_forWartungsScan = 0;
    std::vector<DeletionFailure> DeletionFailures;  // of the last deletion

    // --- search
    // Progress: categories done of the checked ones. After a stop the findings so far stay.
    void Search(const DCTypeTree& types, const OperationHooks& hooks = DefaultOperationHooks());
    // The macros, then environment variables; empty when a macro's value is too short.
    std::wstring ExpandPathMacros(const std::wstring& text) const;
    // Lists the files of `folder` (ending in "\") whose long names match `filter`, with `recurse` those
    // of its whole tree.
    void SearchFolder(int typeId,
                      int groupIndex,
                      bool recurse,
                      const std::wstring& filter,
                      const std::wstring& folder,
                      const OperationHooks& hooks = DefaultOperationHooks());
    // The admission rules; size and attributes both 0 are read from the file. True when added.
    bool AddFileToTree(int typeId,
                       int groupIndex,
                       const std::wstring& fileName,
                       const std::wstring& fullPath,
                       std::int64_t size,
                       std::uint32_t attributes);
    DCFindingTree::Node* FindFileNode(const std::wstring& path) const;

    // --- whole-drive scan; `drive` is a root with "\" ("C:\")
    DriveScanReport ScanWholeDrive(const std::wstring& drive,
                                   const ManualScanChoice& choice,
                                   int startIndexInComboBox,
                                   bool dontUseUndeleteDll,
                                   const OperationHooks& hooks = DefaultOperationHooks());

    // --- deletion of the checked (and with `onlyVisible` visible) findings; one step per attempt,
    // progress: attempts made of the findings to delete. After a stop no folder is removed.
    void DeleteFiles(const DCTypeTree& types,
                     bool onlyVisible,
                     const OperationHooks& hooks = DefaultOperationHooks());
    void RemoveEmptyFolders(const DCTypeTree& types);
    // Removes the empty folders below `folder` (with "\"), deepest first; `top` itself stays.
    void RemoveAllowedEmptySubfolders(const std::wstring& folder, const std::wstring& top);
    // The same, then `folder` itself when it is empty; junctions are left alone.
    void RemoveFolderWhenEmptied(const std::wstring& folder);

    // --- the findings tree
    std::size_t RemoveDeletedFilesFromTree();
    std::size_t RemoveNONDeletedFilesFromTree();
    int Count_FilesInThisGroup(int groupIndex) const;
    void UnCheck_allItems_of_ComboBoxIndex(int groupIndex);
    // Unchecks the findings the exception lists now cover.
    void Update_Ausnahmen_in_Tree();

    DCFindingTree& Findings() { return findings_; }

private:
    friend class DriveScanWalker;
    friend struct DriveScanCallback;
    bool NeedsInUseTest(int typeId) const;
    // AddFileToTree's rules once upperName_ and upperPath_ hold the name and path upper-cased.
    bool AdmitFile(int typeId,
                   int groupIndex,
                   std::wstring_view fileName,
                   const std::wstring& fullPath,
                   std::int64_t size,
                   std::uint32_t attributes);
    void SearchCategoryEntry(const TTreeData_DC_Type& type, size_t entry);
    void WalkFolder(int typeId,
                    int groupIndex,
                    bool recurse,
                    const std::wstring& filter,
                    const std::wstring& folder);
    void SearchRoot(int typeId,
                    int groupIndex,
                    bool recurse,
                    const std::wstring& filter,
                    const std::wstring& folder,
                    bool keepForManualScan);
    void RunInstallerFilesAction(const TTreeData_DC_Type& type, size_t entry);
    void FindProfiles();
    bool IsOnManualScanIgnoreList(const std::wstring& upperFolder) const;
    void AddToManualScanIgnoreList(const std::wstring& folder);
    bool DeleteOne(DCFindingTree::Node& node);
    void CheckFileMasks(const std::wstring& name,
                        const std::wstring& fullPath,
                        std::int64_t size,
                        std::uint32_t attributes);
    void ScanFolderMasks(const std::wstring& folder);
    bool ScanVolumeMasks(const std::wstring& drive, TUndelExportTable entry);

    DCFindingTree& findings_;
    FoundPathSet foundUpperPaths_;                  // every finding's path, upper-cased
    std::unordered_set<std::wstring> ignoreUpper_;  // ManualScan_IgnoreThisFolders, upper-cased
    LinkFreePaths linkFreePaths_;  // the walks' roots, and the link check before each deletion
    std::wstring scanRootUpper_;   // the whole-drive scan's root
    std::unordered_set<std::wstring> neverScannedUpper_;  // Windows and program folders, with "\"
    std::wstring upperName_, upperPath_;                  // reused buffers of the walks
    std::wstring linkFreeFolder_;  // the last folder (with "\") whose files passed the link check
    OperationSteps steps_;         // the hooks of the running operation
};

// Adds a deletion's counts to the usage statistics (Files_deleted, Folders_deleted, Deleted_Bytes).
void CountDeletionInStatistics(const TDriveCleaner& cleaner);
