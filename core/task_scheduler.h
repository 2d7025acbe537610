// core/task_scheduler.h — the Task Scheduler as the planned-task routines need it: list every
// task (all folders, hidden ones too), delete one where it lies, create the weekly task. Two
// implementations: the 2.0 COM interfaces (Windows Vista on; the program uses them from Windows 8)
// and the 1.0 interfaces (before); tests use a fake.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "core/planned_task_rules.h"

// The task the program plans: `command` with `arguments` in `workingFolder`, weekly on Friday
// at 16:00, for `userName` (1.0: `account`, domain\user, without password) while logged on.
struct WeeklyTaskSpec {
    std::wstring name;
    std::wstring command;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring userName;
    std::wstring account;
    std::wstring startBoundary;  // 2.0: "yyyy-mm-ddT16:00:00"
};

// HRESULT-style status (0 = success) of the failing call.
using TaskStatus = std::int32_t;

class TaskScheduler {
public:
    virtual ~TaskScheduler() = default;
    [[nodiscard]] virtual std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() = 0;
    // Deletes the task in its own folder.
    [[nodiscard]] virtual TaskStatus DeleteTask(const ScheduledTaskEntry& task) = 0;
    // True when created (or, 1.0, when a task of that exact name exists already: left as it is).
    [[nodiscard]] virtual bool CreateWeeklyTask(const WeeklyTaskSpec& spec) = 0;
};

// Connected schedulers; the error when the scheduler cannot be reached. COM must be initialized
// on the calling thread for the object's whole life.
[[nodiscard]] std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler2();
[[nodiscard]] std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler1();
