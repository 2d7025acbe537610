// file_tools/undeleter_rows.h — the undeleter's rows and the rules on them that need no windows:
// which deleted entries become rows, how rows compare and show their size, and where a row is
// restored to (always below the chosen folder).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TFILE_RECORD;

// One row: a deleted file of a searched drive.
struct TTreeData_Undelete {
    std::wstring FullPath;       // drive root plus the names from the snapshot: C:\Users\a\report.docx
    std::wstring Extension;      // lower-case text after the last point of the name; empty without one
    std::uint64_t Size = 0;      // sum of the sizes of the entry's streams
    std::int32_t Condition = 0;  // FILECONDITION 0..4
    const TFILE_RECORD* FileRecord = nullptr;  // into the drive's snapshot, valid while it lives
    bool Removed = false;                      // restored in the running restore
};

// The listing filters of the undeleter (the page sets them).
struct UndeleterFilters {
    bool DontShowZeroBytes = true;
    bool DontShowLost = true;
    bool RecyclerFilesOnly = false;
};

// Whether a deleted, non-folder entry named `trimmedName` below `path` (ending in "\") is a row.
[[nodiscard]] bool IsListedDeletedFile(const std::wstring& path,
                                       const std::wstring& trimmedName,
                                       std::uint64_t size,
                                       std::int32_t condition,
                                       const UndeleterFilters& filters);

// The row's extension: lower-case text after the last point of the name.
[[nodiscard]] std::wstring RowExtension(std::wstring_view name);

// Row order by column 0 path, 1 extension (both upper-cased, ordinal), 2 size, 3 condition;
// equal keys compare equal (0), so that the stable sort keeps their order.
[[nodiscard]] int CompareUndeleteRows(const TTreeData_Undelete& a, const TTreeData_Undelete& b, int column);

// Column 2: bytes below 10,240, KB below 10,485,760, else MB (halves to even).
[[nodiscard]] std::wstring UndeleteSizeText(std::uint64_t size);

// Where a row is restored: the file's path and the folder to create, both below `targetFolder`.
struct RestoreTarget {
    std::wstring file;
    std::wstring folder;
};
// Nothing when the result would not lie below the target folder (a name that climbs out, a
// second drive, a stream separator): the row then fails instead of writing elsewhere.
[[nodiscard]] std::optional<RestoreTarget> RestoreTargetFor(const std::wstring& fullPath,
                                                            const std::wstring& targetFolder,
                                                            bool ignoreFolderStructure);

// True when `path` names something strictly below `folder` (ending in "\"), with no "." or ".."
// component, no ":" after the drive, and no empty component.
[[nodiscard]] bool LiesBelowFolder(const std::wstring& path, const std::wstring& folder);
