// shell/backups_store.h — TBackups, the reading side of the backup journal: the backup folder as rows
// of a window-free tree model (one per backup, damaged ones marked), their texts, sorting, details,
// restoring (saved files back, the .reg imported by the reg.exe of the system's bitness), deleting
// (to the Recycle Bin when asked), old backups and backups of another Windows user. The pages bind
// their tree views to the model. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tree_list/tree_model.h"

// Why a backup cannot be restored (it can still be deleted).
enum class BackupDamage : std::uint8_t {
    None,
    NoDescriptor,      // a .reg without its .ini
    BadDescriptor,     // unreadable, not a descriptor, or the module missing
    NothingSaved,      // neither a .reg nor saved files
    SavedFileMissing,  // a saved copy the descriptor lists is gone or unusable
};

struct TTreeData_Backup {
    std::wstring Modul;
    std::wstring Action;
    std::wstring Display;
    std::wstring FullPath_Inifile;
    std::wstring FullPath_regfile;
    std::int64_t size = 0;  // export + descriptor + saved copies, in bytes
    double DateTime = 0;    // OLE date; 0 unknown
    std::wstring User;
    std::int32_t SavedKeys = 0;
    std::int32_t SavedValues = 0;
    std::int32_t FileCount = 0;
    BackupDamage Damage = BackupDamage::None;
};

using BackupTree = TreeModel<TTreeData_Backup>;

// The descriptor's entries as the store reads them, parsed from the file's text.
struct BackupDescriptor {
    bool valid = false;     // has a [Backup] section with Modul
    bool complete = false;  // also has User, SavedKeys and SavedValues (restore needs them)
    std::wstring modul, action, display, user, dateTime;
    std::int32_t savedKeys = 0, savedValues = 0, fileCount = -1;
    std::vector<std::pair<std::wstring, std::wstring>> files;  // [Files] key = path, FileCount left out
};
[[nodiscard]] BackupDescriptor ParseBackupDescriptor(const std::wstring& text);

// The name backups are recorded under (the journal's rule).
[[nodiscard]] std::wstring BackupsUserName();

class TBackups {
public:
    // `folder` is the backup folder (<program folder>\Backups in the program).
    TBackups(BackupTree& tree, std::wstring folder);
    TBackups(const TBackups&) = delete;
    TBackups& operator=(const TBackups&) = delete;

    [[nodiscard]] static std::wstring DefaultFolder();
    const std::wstring& Folder() const { return folder_; }
    BackupTree& Tree() { return tree_; }

    bool FLAG_USE_RECYCLEBIN = false;
    // The sort the header shows; Read_Backups sorts by it (column -1: listing order).
    int SortColumn = 4;
    SortDirection Direction = SortDirection::Descending;
    // "Now" as an OLE date (tests set a fixed clock).
    std::function<double()> Now;

    void Read_Backups();
    // Whole days since the backup; a date in the future (changed clock) is 0 days old.
    [[nodiscard]] std::uint32_t Get_Days_since_Backup(const TTreeData_Backup& data) const;
    void Get_Details(const TTreeData_Backup& data,
                     std::int32_t& savedKeys,
                     std::int32_t& savedValues,
                     std::int32_t& fileCount) const;
    // The saved copies of one backup (<base>.<key> for every usable [Files] key).
    [[nodiscard]] static std::vector<std::wstring> ExtraFiles_Get_Filenames_in_BackupDir(
        const std::wstring& inifile);

    // Deletes every file of the chosen backups; false when a file stayed (a read-only folder, a file
    // in use). A backup whose files could not all go keeps its descriptor, so it stays listed.
    bool Delete_Selected_Backups();
    // Restores the first selected backup; false (and `error` set) when nothing or not everything was
    // restored. A damaged backup is refused before anything is touched.
    bool Restore_Selected(std::wstring* error = nullptr);
    [[nodiscard]] std::uint32_t Get_OldCount(int dayCount) const;
    std::uint32_t Select_OldBackups(int dayCount);
    [[nodiscard]] bool created_by_different_User() const;

    // Header click: the same column toggles ascending / descending, another starts ascending.
    void HeaderClick(int column);
    void Sort();
    [[nodiscard]] static int Compare(const TTreeData_Backup& a, const TTreeData_Backup& b, int column);

    // What the rows show.
    [[nodiscard]] static std::wstring ModuleCaption(const TTreeData_Backup& data, int& icon);
    [[nodiscard]] static std::wstring Description(const TTreeData_Backup& data);
    [[nodiscard]] static std::wstring SizeText(const TTreeData_Backup& data);
    [[nodiscard]] static std::wstring DateText(const TTreeData_Backup& data);
    [[nodiscard]] static std::wstring CellText(const TTreeData_Backup& data, int column);

    // The first selected row, or null.
    [[nodiscard]] const TTreeData_Backup* FirstSelected() const;

private:
    BackupTree& tree_;
    std::wstring folder_;
};
