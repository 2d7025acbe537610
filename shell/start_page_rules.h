// shell/start_page_rules.h — the start page's window-free rules: the byte figures of the overview
// boxes, the lines of the system and drive sections, the state the overview paints, suggestion keys,
// the connection value of prefs.js and the cleaning of planned-task names. Pure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// --- byte figures of the boxes

enum class ByteUnit {
    Byte,   // exactly 0
    Bytes,  // below 10 KB
    KB,
    MB,
};
struct ByteCountParts {
    std::wstring number;
    ByteUnit unit = ByteUnit::Byte;
};
// 0 → "0" Byte; below 10240 → the value in Bytes; below 10 MB → KB; else MB (rounded, ties to even).
[[nodiscard]] ByteCountParts SplitByteCount(std::int64_t value);
// a / b rounded to the nearest integer, ties to even (b > 0).
[[nodiscard]] std::int64_t RoundedDivide(std::int64_t a, std::int64_t b) noexcept;

// --- the system section

// "Vendor(R) Chip(TM) X5 CPU @ 3.30GHz" → "Vendor Chip X5 CPU".
[[nodiscard]] std::wstring CleanProcessorName(std::wstring_view registryText);
// Installed memory in bytes → "8192 MB RAM" (one off a multiple of 256 MB snaps onto it).
[[nodiscard]] std::wstring MemoryLine(std::uint64_t totalPhysicalBytes);
// The system summary as label markup: memory, processor (left out when empty), graphics, mainboard.
[[nodiscard]] std::wstring SystemSummary(std::uint64_t totalPhysicalBytes,
                                         std::wstring_view processorRegistryText,
                                         std::wstring_view videoCard,
                                         std::wstring_view mainboard);

// --- the drive section

struct DriveFacts {
    std::wstring model;
    std::wstring partitions;  // one letter per partition
    std::int32_t sizeGB = -1;
    std::int64_t sizeMB = -1;
    std::int32_t temperature = -1;
    std::int32_t attributesFailed = 0;
};
enum DriveStatus : int {
    kDriveGreen = 0,
    kDriveYellow = 1,
    kDriveRed = 2,
};
// The model trimmed, then one " ATA Device", " SATA Device" or " IDE Device" ending cut.
[[nodiscard]] std::wstring DriveDisplayName(std::wstring_view model);
[[nodiscard]] std::wstring DriveTemperatureText(std::int32_t celsius);
[[nodiscard]] DriveStatus DriveHealthStatus(std::int32_t attributesFailed, std::int32_t celsius);
[[nodiscard]] std::wstring DriveSizeText(std::int32_t sizeGB, std::int64_t sizeMB);

struct DriveSectionTexts {
    std::wstring noDrives = L"(no drives found)";
    std::wstring size = L"Größe";
    std::wstring partitions = L"Partitionen";
    std::wstring none = L"Keine";
};
struct DriveSection {
    std::wstring html;
    std::vector<DriveStatus> icons;  // one per drive, at most six
    int iconStep = 26;               // pixels between icon rows
};
// `fitName` shortens a name to the section's width (identity in tests).
[[nodiscard]] DriveSection BuildDriveSection(const std::vector<DriveFacts>& drives,
                                             const DriveSectionTexts& texts,
                                             const std::function<std::wstring(const std::wstring&)>& fitName);

// --- the overview's state

struct OverviewFlags {
    bool scanStarted = false, scanRunning = false, scanDone = false;
    bool optimizeStarted = false, optimizeRunning = false, optimizeDone = false;
    bool optimizeLeftovers = false;
};
enum class OverviewState {
    OptimizedIncomplete,
    Optimized,
    Optimizing,
    NotSearched,
    Searching,
    ResultsNothing,
    ResultsFound,
    Other,  // a combination no painter row matches (the painting stays as it is)
};
// The first row of the painter's table that matches; `total` counts what is left to fix.
[[nodiscard]] OverviewState PickOverviewState(const OverviewFlags& flags, std::int64_t total);

// --- suggestions

// "SM"/"ST" + name → "SM_WSEARCH"; every other id upper-cased (letters a to z only).
[[nodiscard]] std::wstring SuggestionKey(std::wstring_view id, std::wstring_view name);
// True for the ids of cleaner findings ("IC_", "DC_", "RC_" anywhere, any case).
[[nodiscard]] bool IsCleanerSuggestionId(std::wstring_view id);

// --- prefs.js

inline constexpr wchar_t kFirefoxConnectionsKey[] = L"network.http.max-persistent-connections-per-server";
inline constexpr int kFirefoxConnectionsWanted = 10;
// The one rule of the check and the fix: the line's value needs the fix when it is missing, no
// number, or below 10.
[[nodiscard]] bool FirefoxConnectionsNeedFix(bool lineFound, std::wstring_view value);
// The line written for the fix.
[[nodiscard]] std::wstring FirefoxConnectionsLine();

// --- planned tasks

// Removes \ / $ " & % ? and . from a task name (nothing else; not trimmed).
[[nodiscard]] std::wstring CleanTaskName(std::wstring_view name);
