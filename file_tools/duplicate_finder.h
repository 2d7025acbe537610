// file_tools/duplicate_finder.h — TDuplicateFinder, the duplicate finder's engine: it walks the chosen
// folders, files every taking-part file under its name (and size) in a hash map, compares contents
// only within such a group, and fills the result tree with groups as flat rows, each a head row
// followed by the check-box rows of its files. It also recycles the checked files. No windows.
//
// Paths are kept whole in UTF-16 (folders longer than MAX_PATH are reached through "\\?\"), so a
// row's path always names the file that was found. Folders that are junctions, directory links or
// mount points are never entered, nor are folders whose names begin with ".".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/operation_hooks.h"
#include "file_tools/duplicate_rules.h"
#include "platform/tree_list/tree_model.h"

// One row of the result list (flat: every row is a root node).
struct TTreeData_DF {
    bool IsGroupHead = false;
    std::uint32_t Count = 0;            // head: files in the group, its own included
    std::uint64_t GroupBytes = 0;       // head: the sizes of the group's files summed
    TreeNodeBase* GroupHead = nullptr;  // file row: the head of its group
    std::uint64_t Size = 0;             // the file's size (a head: that of the group's first file)
    std::wstring Folder;                // ends in "\"
    std::wstring Name;
    std::uint64_t LastWriteTime = 0;  // FILETIME as found, to notice a file changed since the search
    std::uint32_t GroupIndex = 0;     // the order in which the groups were found, from 0

    std::wstring Path() const { return Folder + Name; }
};
using DFResultTree = TreeModel<TTreeData_DF>;

// How a search went.
struct DuplicateSearchTotals {
    std::uint64_t folders = 0;            // folders listed
    std::uint64_t files = 0;              // files that took part
    std::uint64_t skipped = 0;            // files the rules left out (attributes, masks, exceptions, links)
    std::uint64_t unreadableFolders = 0;  // folders that could not be listed
    std::uint64_t unreadableFiles = 0;    // files that could not be read for the content comparison
    std::uint64_t groups = 0;             // groups of two or more in the result
    std::uint64_t duplicates = 0;         // files in those groups
    bool stopped = false;                 // the hooks asked to stop; the groups found so far are shown
};

// How recycling the checked files went; every checked file is counted in exactly one way.
struct DuplicateRecycleTotals {
    std::uint64_t recycled = 0;
    std::uint64_t failed = 0;               // the recycle routine refused (in use, locked, no rights)
    std::uint64_t changed = 0;              // gone, or its size or time differ from the search: left alone
    std::uint64_t wholeGroups = 0;          // left alone: every file of its group was checked, not confirmed
    std::vector<std::wstring> notRecycled;  // paths of the failed and changed files
};

enum class ContentComparison : std::uint8_t {
    Same,
    Different,
    FirstUnreadable,
    SecondUnreadable,
    Stopped,
};

class TDuplicateFinder {
public:
    static constexpr std::size_t kCompareBlock = 2 * 1024 * 1024;

    explicit TDuplicateFinder(DFResultTree& results);
    TDuplicateFinder(const TDuplicateFinder&) = delete;
    TDuplicateFinder& operator=(const TDuplicateFinder&) = delete;
    ~TDuplicateFinder();

    // Clears the result tree, walks every root (folders; a missing final "\" is added; each once),
    // and fills the tree. Contents are compared after the walk, a size group at a time, each file
    // opened once per 2 MiB block (see Walk). Stops at the next entry or block once hooks.Continue()
    // says so, then shows the groups found so far (when comparing contents: the groups whose
    // comparison ended; none after a stop during the walk). hooks.Status gets each folder as it is
    // entered.
    DuplicateSearchTotals Search(const std::vector<std::wstring>& roots,
                                 const DuplicateSearchSettings& settings,
                                 const OperationHooks& hooks);
    // Files in groups of two or more so far; the page shows it while searching.
    std::uint32_t DuplicatesFoundCount() const { return duplicatesFound_; }

    // Compares two files of `size` bytes in blocks of 2 MiB, stopping at the first block that
    // differs; hooks.Continue() is asked after each block.
    ContentComparison FilesHaveSameContent(const std::wstring& first,
                                           const std::wstring& second,
                                           std::uint64_t size,
                                           const OperationHooks& hooks);

    // Recycles the checked file rows in list order. A file gone or changed since the search is left
    // alone and reported. Unless `wholeGroupsConfirmed`, the files of a group whose every file is
    // checked are left alone too. Recycled rows leave the list, their heads count down, and groups
    // left with fewer than two files leave the list whole.
    DuplicateRecycleTotals RecycleChecked(bool wholeGroupsConfirmed, const OperationHooks& hooks);
    // True when every file row of the group that `row` (a head or file row) belongs to is checked.
    bool GroupFullyChecked(const TreeNodeBase* row) const;
    // Removes every group whose head counts fewer than two files (head and rows).
    void RemoveSingleGroups();

    // Moves one file to the Recycle Bin. Default: the shell's file operation without confirmation
    // that warns the user before a file would be deleted for good (no bin on that drive, too large).
    std::function<bool(const std::wstring& path)> Recycle;

private:
    struct Walk;
    DFResultTree& results_;
    std::uint32_t duplicatesFound_ = 0;
    std::unique_ptr<char[]> block1_;  // the two comparison buffers (a block and one byte), made on
    std::unique_ptr<char[]> block2_;  // first use, kept
};

// Sorts the groups by the list's column 0 (the upper-cased name) or 1 (the files' size); any other
// column restores the order of finding. Every group stays together, its head first and its files in
// their order; groups that compare equal keep their order.
void SortDuplicateRows(DFResultTree& results, int column, SortDirection direction);
