// maintenance/defrag_rows.h — the drive tree's record and the texts of a drive row: display name, size
// and free-space texts, the status text. Pure.
#pragma once

#include <cstdint>
#include <string>

// One drive row; the drive checker page reads DriveLetter, Display, ImageIndex, IsStopping,
// AnalyseStarted and Status.
struct TTreeData_Defrag {
    bool IsStopping = false;  // a stop was accepted; cleared when the status returns to 0
    std::wstring DriveLetter;
    bool ProActive = false;
    std::uint32_t ID = 0;  // partition id
    int ImageIndex = 0;
    bool AnalyseStarted = false;
    bool DefragStarted = false;
    bool DefragDone = false;  // the status went from 5 to 0
    std::wstring Display;
    std::wstring SizeText;
    std::wstring FreeText;
    std::int32_t Fragmentation = 0;
    std::int32_t Progress = 0;
    std::int32_t Status = 0;
    std::int32_t LastStatus = 0;
    std::int32_t Files = 0;
    std::int32_t CounterA = 0;
    std::int32_t CounterB = 0;
    std::int32_t Moved = 0;
    std::int32_t CounterC = 0;
};

// Volume name, " (", root path, ")" with every "\" removed.
std::wstring DefragDisplayText(const std::wstring& volumeName, const std::wstring& rootPath);
// bytes / 2^30 with one decimal (ties to even) and grouped thousands, then " GB".
std::wstring DefragSizeText(std::int64_t totalBytes);
// Empty for free ≤ 0; below 1000 MiB whole MB, else as DefragSizeText; then " (" percent "%)".
std::wstring DefragFreeText(std::int64_t freeBytes, std::int64_t totalBytes);

struct DefragStatusTexts {
    std::wstring status[13];  // MESSAGE_DEFRAG_ULSTATUS0 .. 12
    std::wstring readyProActive, readyRecommended, readyDone, isStopping;
};
// The status column of a row whose slot reports `status` and `progress` (progress capped at 100).
std::wstring DefragStatusText(const TTreeData_Defrag& row,
                              std::int32_t status,
                              std::int32_t progress,
                              int recommendPercent,
                              const DefragStatusTexts& texts);
