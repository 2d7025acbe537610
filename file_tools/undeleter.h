// file_tools/undeleter.h — TUndeleter: lists the deleted files of one or more drives through the
// volume reading engine undelete.dll into a window-free tree model, and restores checked rows stream
// by stream into a folder (on another drive). Knows no windows: messages and the overwrite question
// go through UndeleterPrompts, yielding and progress through OperationHooks.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "components/undelete/undelete_api.h"
#include "core/operation_hooks.h"
#include "core/win_handles.h"
#include "file_tools/undeleter_rows.h"
#include "platform/tree_list/tree_model.h"

using UndeleteTree = TreeModel<TTreeData_Undelete>;

struct UndeleterPrompts {
    std::function<void(const std::wstring& text)> showError;       // error icon, product title
    std::function<void(const std::wstring& text)> showWarning;     // the drive message
    std::function<bool(const std::wstring& target)> askOverwrite;  // true: replace the existing file
};

class TUndeleter {
public:
    TUndeleter(UndeleteTree& rows, const std::wstring& libraryPath, UndeleterPrompts prompts);
    ~TUndeleter();
    TUndeleter(const TUndeleter&) = delete;
    TUndeleter& operator=(const TUndeleter&) = delete;

    [[nodiscard]] bool LibraryLoaded() const { return Undeleter != nullptr; }
    void FreeAllVolumes();
    // Lists the deleted files of every drive letter in the text ("d:\" means D only; "CE" C then E).
    bool SearchDriveLetters(const std::wstring& SearchOnThisDrives, const OperationHooks& hooks);
    void GetCurrent_Checked_Values(std::int64_t& checkedItems, std::int64_t& checkedBytes) const;
    // Restores every checked row below TargetFolder; rows restored whole are removed afterwards.
    void UndeleteFiles(const std::wstring& TargetFolder,
                       bool Target_supports_Encryption,
                       const OperationHooks& hooks);
    [[nodiscard]] std::wstring GetDrivesUndeleterWillUndeleteFrom() const;
    void Delete_ItemsFromTree_RemovedFlagSet();
    void SortBy(int column, SortDirection direction);

    // The volume a drive letter is read from: "X:\" by default; tests give image files.
    std::function<std::wstring(wchar_t letter)> VolumeRootOf;

    UndeleterFilters Filters;
    bool FLAG_DontShowIcon = false;
    bool FLAG_IgnoreFolderStructures = false;
    std::int32_t Result_Files_Failed = 0;
    std::int32_t Result_Files_Restored = 0;
    std::int32_t Result_Files_Aborted = 0;  // rows cut short by Stop (partial files removed)

private:
    static BOOL WINAPI UpdateSnapshotProgress(int cmd, const wchar_t* message, int progress, void* userdata);
    void AddDeletedEntries(const TFILE_RECORD* record, const std::wstring& path, int depth);
    enum class StreamResult {
        Done,
        Failed,
        Stopped,
    };
    StreamResult RestoreStream(void* volume,
                               TDATA_STREAM* stream,
                               const std::wstring& file,
                               const std::wstring& fullPath,
                               std::uint32_t clusterSize,
                               const OperationHooks& hooks);
    bool RestoreRow(TTreeData_Undelete& row,
                    const std::wstring& TargetFolder,
                    bool supportsEncryption,
                    const OperationHooks& hooks,
                    bool& stopped);
    void Fail(const std::wstring& text);

    UndeleteTree& rows_;
    UndeleterPrompts prompts_;
    UniqueModule DLLHandle;
    TUndelExportTable Undeleter = nullptr;
    std::array<void*, 26> VOLUMES{};
    std::array<void*, 26> SNAPSHOTS{};
    const OperationHooks* hooks_ = nullptr;  // during a search
    std::int64_t Progress_CurrentStartPosition = 0;
    std::int64_t progressMaximum_ = 0;
};
