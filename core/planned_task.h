// core/planned_task.h — the program's planned task: a weekly Task Scheduler task that starts the
// program with "-OCO". Finds, counts and removes the program's own tasks (those whose first
// action runs this executable, in any folder) and creates the weekly one; the service routines
// the planned-task dialogs use to make sure the scheduler runs. GUI thread only.
#pragma once

#include <windows.h>

#include <expected>
#include <string>
#include <vector>

#include "core/task_scheduler.h"

// --- services ---

// The service's current state (SERVICE_RUNNING = 4 ...); 0 when it cannot be opened or queried.
DWORD GetServiceState(const std::wstring& computer, const std::wstring& service);
bool IsServiceRunning(const std::wstring& computer, const std::wstring& service);
// Starts the service and waits, at most 60 s, until it runs; gives up early when it stops or
// its start makes no progress. True when it runs at the end.
bool StartServiceAndWait(const std::wstring& computer, const std::wstring& service);
// The "Schedule" service is installed and running.
bool IsTaskSchedulerAvailable();

// The current user's name; empty on failure.
std::wstring TaskGetUserName();
// The logon domain of the workstation's interactive user, else the computer name.
std::wstring TaskGetLogonDomain();

// --- on a given scheduler (tests pass a fake) ---

[[nodiscard]] std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> FindOwnTasks(
    TaskScheduler& scheduler,
    const std::wstring& executable);
// Deletes every own task where it lies; the number deleted. A failing deletion does not stop the others; the
// error only when the tasks cannot be listed.
[[nodiscard]] std::expected<int, TaskStatus> RemoveOwnTasks(TaskScheduler& scheduler,
                                                            const std::wstring& executable);
// The program's weekly task under `name` for the running executable and user, starting today.
[[nodiscard]] WeeklyTaskSpec PlannedOCOTaskSpec(const std::wstring& name);

// --- the program's routines: Task Scheduler 2.0 on Windows 8 and later, else 1.0; counting and
// removing also fall back to 1.0 when 2.0 fails ---

// Clears `list` and fills it with the names of the program's 2.0 tasks; false when the scheduler
// cannot be read.
bool v2_ReadCXTasks(std::vector<std::wstring>& list);
// The number of the program's tasks; -1 when the scheduler cannot be read.
int Count_Planned_Tasks_For_This_Application();
// Deletes the program's tasks (only those that run this program); how many, -1 on failure.
int RemovePlannedTasks();
bool CreatePlannedOCOTask(const std::wstring& name);
bool CreatePlannedOCOTaskV1(const std::wstring& name);
// Creates or replaces the task of that name.
bool CreatePlannedOCOTaskV2(const std::wstring& name);
