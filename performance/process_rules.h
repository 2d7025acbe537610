// performance/process_rules.h — the process list's rules that need no system: the performance
// data's process object read from its bytes, the categories of system processes, the CPU shares of
// one pass, device paths turned into drive paths, and the order of rows. Pure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One process as a pass reads it.
struct ProcessSample {
    std::uint32_t pid = 0;
    std::int64_t cpuTime = 0;  // 100-ns units used so far
    std::uint32_t memory = 0;  // bytes
};

// Counter title indexes of the performance data's process object (230).
inline constexpr std::uint32_t kPerfProcessObject = 230;
inline constexpr std::uint32_t kPerfIdProcess = 784;
inline constexpr std::uint32_t kPerfProcessorTime = 6;
inline constexpr std::uint32_t kPerfWorkingSetPrivate = 1478;  // Vista and later
inline constexpr std::uint32_t kPerfWorkingSet = 180;

// The instances of object 230 in a PERF_DATA_BLOCK; nullopt when the block is malformed or has no
// such object. Every offset is checked against the buffer.
[[nodiscard]] std::optional<std::vector<ProcessSample>> ParseProcessPerfData(
    std::span<const std::uint8_t> block,
    std::uint32_t memoryCounter);

enum class ProcessCategory {
    User,
    System,
    Critical,
};
// The category by the tables of Windows' own programs (paths compared upper-cased; the folders
// upper-cased, without a trailing "\").
[[nodiscard]] ProcessCategory CategoryOfPath(std::wstring_view upperPath,
                                             std::wstring_view upperSystemFolder,
                                             std::wstring_view upperWindowsFolder,
                                             bool vistaOrLater,
                                             bool win8OrLater);

// "\Device\HarddiskVolume2\x\y.exe" as "C:\x\y.exe" when `targetOf("C:")` gives
// "\Device\HarddiskVolume2" (case ignored), letters A to Z in order; empty when no letter fits.
[[nodiscard]] std::wstring DevicePathToDosPath(std::wstring_view path,
                                               const std::function<std::wstring(wchar_t letter)>& targetOf);
// "\??\" removed, "\SystemRoot\" (any case) replaced by `windowsFolder` + "\".
[[nodiscard]] std::wstring CleanImagePath(std::wstring_view path, std::wstring_view windowsFolder);

// Shares of one pass: each delta's part of `sum` in percent, rounded half to even; 0 when sum is
// 0; deltas of 0 or below stay as they are. Returns the percent total of the non-idle rows.
struct CpuDelta {
    std::uint32_t pid = 0;
    std::int64_t value = 0;  // the delta in, the share out
};
std::int64_t ApplyCpuShares(std::vector<CpuDelta*>& rows, std::int64_t sum);
