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

// The first trigger of a task, as the planned-task dialogs edit it.
enum class TriggerKind : std::uint8_t {
    Once = 0,
    Daily = 1,
    Weekly = 2,
    MonthlyByDate = 3,
    MonthlyByWeekday = 4,  // listed, never written
    Other = 255,           // no trigger, or one the dialogs do not know
};
struct TaskTrigger {
    TriggerKind kind = TriggerKind::Other;
    // Local start: the date of a one-time trigger, else the day it begins; the time of day it runs.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::uint16_t daysOfWeek = 0;   // weekly: Sunday 0x01 ... Saturday 0x40
    std::uint32_t daysOfMonth = 0;  // monthly by date: day 1 = bit 0
};

// One task with what the dialogs show of it. Times are OLE dates (days since 1899-12-30), 0 for none.
struct TaskDetails {
    ScheduledTaskEntry entry;  // folder, name, first exec action
    std::wstring arguments;
    TaskTrigger trigger;  // the first trigger; kind Other when there is none
    double nextRun = 0;
    double lastRun = 0;
};

// A task as the dialogs write it: `command` with `arguments` in `workingFolder`, started by one
// trigger, for `userName` (2.0) or `account` (1.0: domain\user, without password) while logged on.
struct TaskDefinition {
    std::wstring folder;  // 2.0: where the task lies ("\" or empty for the root); 1.0: ignored
    std::wstring name;
    std::wstring command;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring userName;
    std::wstring account;
    TaskTrigger trigger;  // Once, Daily, Weekly or MonthlyByDate
};

// The status a save answers when the scheduler refuses the account: nothing was written.
inline constexpr TaskStatus kTaskAccessDenied = static_cast<TaskStatus>(0x80070005);
// A new task's name is taken, or the task to replace is gone.
inline constexpr TaskStatus kTaskExists = static_cast<TaskStatus>(0x800700B7);
inline constexpr TaskStatus kTaskNotFound = static_cast<TaskStatus>(0x80070002);

class TaskScheduler {
public:
    virtual ~TaskScheduler() = default;
    [[nodiscard]] virtual std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() = 0;
    // Deletes the task in its own folder.
    [[nodiscard]] virtual TaskStatus DeleteTask(const ScheduledTaskEntry& task) = 0;
    // True when created (or, 1.0, when a task of that exact name exists already: left as it is).
    [[nodiscard]] virtual bool CreateWeeklyTask(const WeeklyTaskSpec& spec) = 0;
    // Every task (all folders, hidden ones too) with arguments, first trigger and run times. A task
    // that cannot be read in part is listed with what could be read.
    [[nodiscard]] virtual std::expected<std::vector<TaskDetails>, TaskStatus> ListTaskDetails() = 0;
    // Writes the task: a new one (`replace` false: kTaskExists when the name is taken, nothing is
    // changed) or the existing one of that folder and name (kTaskNotFound when it is gone). An
    // account the scheduler refuses gives kTaskAccessDenied and writes nothing.
    [[nodiscard]] virtual TaskStatus SaveTask(const TaskDefinition& definition, bool replace) = 0;
};

// Connected schedulers; the error when the scheduler cannot be reached. COM must be initialized
// on the calling thread for the object's whole life.
[[nodiscard]] std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler2();
[[nodiscard]] std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler1();
// The scheduler the planned-task dialogs work on: 2.0 from Windows 8 on (`win8OrLater`), else 1.0;
// also 1.0 when 2.0 cannot be connected or cannot list its tasks (Wine's 2.0 service). `version`
// tells which one it is.
[[nodiscard]] std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectDialogTaskScheduler(
    bool win8OrLater,
    int& version);
