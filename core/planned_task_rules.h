// core/planned_task_rules.h — which planned tasks are the program's own, the weekly trigger's
// start text, and the bounded wait for a starting service. Pure: the Task Scheduler and the
// service manager are reached elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// One task as a scheduler reports it.
struct ScheduledTaskEntry {
    std::wstring folder;  // "\" for the root (Task Scheduler 2.0); empty for 1.0 tasks
    std::wstring name;
    bool firstActionIsExec = false;
    std::wstring command;  // the first exec action's path; the 1.0 application name
    std::wstring workingFolder;
};

// A task is ours when its first action is an exec action that runs `executable` (quotes around
// the stored path ignored, case ignored). The working folder decides nothing: other programs may
// run in our folder.
[[nodiscard]] bool IsOwnPlannedTask(const ScheduledTaskEntry& task, std::wstring_view executable);

// "yyyy-mm-ddT16:00:00".
[[nodiscard]] std::wstring WeeklyStartBoundary(int year, int month, int day);

// The service states of the service manager (SERVICE_STOPPED = 1 ... SERVICE_PAUSED = 7).
struct ServiceProgress {
    std::uint32_t state = 0;
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHintMs = 0;
};
inline constexpr std::uint32_t kServiceRunning = 4;

// Waits for a started service: polls `query` (nullopt: the query failed) with `sleep` between
// polls, a tenth of the wait hint clamped to 100 ms .. 10 s. Ends when the service runs, when the
// query fails, when the service is neither start- nor continue-pending (it stopped), when the
// check point does not advance for longer than the wait hint, or after `limitMs` in all.
// True when the last known state is running.
bool WaitUntilServiceRuns(const std::function<std::optional<ServiceProgress>()>& query,
                          const std::function<void(std::uint32_t)>& sleep,
                          ServiceProgress start,
                          std::uint32_t limitMs);
