// analysis/disk_space_explorer.h — TDiskSpaceExplorer, the disk space explorer's engine: reads a
// drive's (or folder's) whole structure through the volume reading engine undelete.dll into a compact
// hidden tree, adds up per folder how many folders and files lie below it and how many bytes they
// take, finds a folder by path, filters by extension and hands out the rows a list shows. Knows no
// windows: error boxes go through ShowError, yielding and progress through OperationHooks.
//
// The hidden tree holds one 40-byte entry per row plus its name in one shared pool, so a drive of
// 1,000,000 entries costs some 70 MB; texts of a row (full path, extension) are made when asked.
// Entries are stored in tree order (a folder, then its items, depth first), so a parent's index is
// always below its children's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/undelete/undelete_api.h"
#include "core/operation_hooks.h"
#include "core/win_handles.h"

// One row as a list shows it (copied out of the hidden tree on request).
struct TTreeData_DSP {
    std::wstring FullPath;   // folder: without trailing "\" (the drive root keeps it); file: the whole path
    std::wstring FileName;   // file: the trimmed name; folder: empty
    std::wstring Folder;     // folder: its own name (the root: the root path); file: the parent path with "\"
    std::wstring Extension;  // file: upper-case text after the last "."; folder: empty
    std::int64_t Size = 0;   // file: its main stream; folder: all files below it
    std::int64_t FolderCount = 0;
    std::int64_t FileCount = 0;
    bool IsFolder = false;
};

using DseIndex = std::uint32_t;
inline constexpr DseIndex kNoDseEntry = 0xFFFFFFFFu;

class TDiskSpaceExplorer {
public:
    // Loads `libraryPath` (undelete.dll); failures are told through `showError` and leave an engine
    // whose DO_Drive reads nothing.
    TDiskSpaceExplorer(const std::wstring& libraryPath, std::function<void(const std::wstring&)> showError);
    TDiskSpaceExplorer(const TDiskSpaceExplorer&) = delete;
    TDiskSpaceExplorer& operator=(const TDiskSpaceExplorer&) = delete;

    [[nodiscard]] bool LibraryLoaded() const { return Undeleter != nullptr; }

    // Analyses one drive root ("C:\") or folder (with its trailing "\"); replaces the whole tree and
    // all totals. False when the volume could not be read (the tree is then empty) or the user
    // stopped (the tree holds what was read, with matching totals).
    bool DO_Drive(const std::wstring& root, const OperationHooks& hooks);
    // The reading step on its own: the rows of a snapshot's root record (tests hand made records).
    // Returns false when stopped.
    bool ReadRecords(const TFILE_RECORD* rootRecord, const std::wstring& root, const OperationHooks& hooks);
    void Clear();

    // --- the tree
    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    [[nodiscard]] DseIndex Root() const { return entries_.empty() ? kNoDseEntry : 0; }
    [[nodiscard]] DseIndex Parent(DseIndex i) const { return entries_[i].parent; }
    [[nodiscard]] DseIndex FirstChild(DseIndex i) const { return entries_[i].firstChild; }
    [[nodiscard]] DseIndex NextSibling(DseIndex i) const { return entries_[i].nextSibling; }
    [[nodiscard]] bool IsFolder(DseIndex i) const { return (entries_[i].flags & kFolder) != 0; }
    [[nodiscard]] bool IsVisible(DseIndex i) const { return (entries_[i].flags & kHidden) == 0; }
    [[nodiscard]] std::int64_t Size(DseIndex i) const { return entries_[i].size; }
    [[nodiscard]] std::int64_t FolderCount(DseIndex i) const { return entries_[i].folderCount; }
    [[nodiscard]] std::int64_t FileCount(DseIndex i) const { return entries_[i].fileCount; }
    [[nodiscard]] std::wstring_view Name(DseIndex i) const;  // file or folder name; the root: the root path
    [[nodiscard]] std::wstring FullPath(DseIndex i) const;
    [[nodiscard]] std::wstring FolderText(DseIndex i) const;  // the row's `Folder`
    [[nodiscard]] std::wstring Extension(DseIndex i) const;
    [[nodiscard]] TTreeData_DSP Row(DseIndex i) const;

    // The folder whose full path equals `folder` without regard to case (a trailing "\" ignored);
    // files are never found.
    [[nodiscard]] DseIndex FindRootNodeForDir(const std::wstring& folder) const;
    // Every file row in tree order (the file view).
    [[nodiscard]] std::vector<DseIndex> Copy_All_Files() const;
    // The visible direct children of `folder` and, with `recursive`, the visible rows at every level
    // below it (depth first).
    [[nodiscard]] std::vector<DseIndex> Copy_Visible_Children(DseIndex folder, bool recursive) const;

    // --- the extension filter
    // Hides every folder row and every file whose extension is not in `extensions` (upper case);
    // an empty list shows everything. Returns the bytes of the files that pass. Sets CURRENT_FILTER.
    std::int64_t ApplyFilter(const std::vector<std::wstring>& extensions, const OperationHooks& hooks);
    void ShowAllNodes();

    // --- the list's handlers
    // Compare of two rows for `column` (0 path, 1 folders, 2 files, 3 and 4 size): the number
    // columns answer 1 when a is smaller, so ascending order lists the largest first.
    [[nodiscard]] int CompareNodes(DseIndex a, DseIndex b, int column) const;
    // The text of a cell as the list draws it (column 0 without the icon).
    [[nodiscard]] std::wstring CellText(DseIndex i, int column) const;

    // Bytes the hidden tree holds (entries and names), for the memory budget.
    [[nodiscard]] std::size_t MemoryBytes() const;

    bool FLAG_SHOW_FULLPATH = false;
    std::wstring CURRENT_FILTER;  // one upper-case extension per line, each ended by CR LF
    std::int64_t CURRENT_FILTER_TOTALFILESIZE = 0;
    std::int64_t TotalSize = 0;
    std::int64_t TotalFiles = 0;
    std::int64_t TotalFolders = 0;
    std::wstring Analysed_Drive;
    // Problems the reading met (a folder it could not list is simply missing from the snapshot).
    std::wstring LastError;

private:
    static constexpr std::uint8_t kFolder = 1;
    static constexpr std::uint8_t kHidden = 2;
    struct Entry {
        DseIndex parent = kNoDseEntry;
        DseIndex firstChild = kNoDseEntry;
        DseIndex nextSibling = kNoDseEntry;
        std::uint32_t nameOffset = 0;
        std::uint16_t nameLength = 0;
        std::uint8_t flags = 0;
        std::int64_t size = 0;
        std::uint32_t folderCount = 0;
        std::uint32_t fileCount = 0;
    };

    static BOOL WINAPI SnapshotProgressCallback(int cmd,
                                                const wchar_t* message,
                                                int progress,
                                                void* userdata);
    DseIndex AddEntry(DseIndex parent,
                      DseIndex& previous,
                      std::wstring_view name,
                      bool folder,
                      std::int64_t size);
    void CountTotals();
    [[nodiscard]] int ComparePaths(DseIndex a, DseIndex b) const;
    void Fail(const std::wstring& text);

    std::function<void(const std::wstring&)> showError_;
    UniqueModule DLLHandle;
    TUndelExportTable Undeleter = nullptr;
    const OperationHooks* hooks_ = nullptr;  // during DO_Drive
    std::vector<Entry> entries_;
    std::vector<wchar_t> names_;
};

// The size column's text: "1,234.00 GB", "12.5 MB", "3.0 KB" or "512 Byte" (thousands separator ",").
[[nodiscard]] std::wstring DseSizeText(std::int64_t size);
// The share column's text: size * 100 / total with three decimals, "0" when total is not above 0.
[[nodiscard]] std::wstring DseShareText(std::int64_t size, std::int64_t total);
// An extension list as the options write it: "zip ; rar ;; ace" gives ZIP, RAR, ACE.
[[nodiscard]] std::vector<std::wstring> Read_Filter_From_Edit(const std::wstring& text);
