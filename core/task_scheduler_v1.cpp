// The Task Scheduler 1.0 implementation of core/task_scheduler.h (Windows XP and the systems
// before Windows 8). 1.0 knows no folders; a task has one application.
#include "core/task_scheduler.h"

#include <windows.h>

#include <initguid.h>

#include <mstask.h>

#include "core/com_ptr.h"

namespace {
// Owner of a text the scheduler allocated with CoTaskMemAlloc.
struct CoTaskText {
    // Filled directly through a scheduler call's out-parameter; it must start null so that a
    // failed call leaves nothing to free.
    LPWSTR text = nullptr;
    ~CoTaskText() { CoTaskMemFree(text); }
    // A null text, from a failed call or one never made, reads as an empty string.
    std::wstring Get() const { return text ? std::wstring(text) : std::wstring(); }
};

// The enumeration names the task files ("name.job"); the other calls take the task's name.
std::wstring WithoutJobExtension(std::wstring name) {
    // The suffix is matched without regard to case and is removed only when something precedes it:
    // "Backup.JOB" becomes "Backup", while ".job" alone (size 4) and names without the suffix come
    // back unchanged.
    if (name.size() > 4 && lstrcmpiW(name.c_str() + name.size() - 4, L".job") == 0)
        name.resize(name.size() - 4);
    return name;
}

// An OLE date from a scheduler time; 0 when there is none (S_OK only: the 1.0 calls answer other
// success codes for "never run" and "no valid trigger").
double OleDate(HRESULT hr, const SYSTEMTIME& time) {
    DATE date = 0;
    // A next-run call answering S_OK with a valid SYSTEMTIME gives its OLE date; any other code,
    // or a time the conversion rejects, gives 0, the dialogs' "none".
    if (hr != S_OK || !SystemTimeToVariantTime(const_cast<SYSTEMTIME*>(&time), &date))
        return 0;
    return date;
}

// Only the date-based types carry a begin date and time. Of those, only weekly and monthly-by-date
// copy their day masks; monthly-by-weekday keeps no day data, so the dialogs can only list it.
TaskTrigger TriggerOf(const TASK_TRIGGER& record) {
    TaskTrigger trigger;
    switch (record.TriggerType) {
        case TASK_TIME_TRIGGER_ONCE:
            trigger.kind = TriggerKind::Once;
            break;
        case TASK_TIME_TRIGGER_DAILY:
            trigger.kind = TriggerKind::Daily;
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            trigger.kind = TriggerKind::Weekly;
            trigger.daysOfWeek = record.Type.Weekly.rgfDaysOfTheWeek;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            trigger.kind = TriggerKind::MonthlyByDate;
            trigger.daysOfMonth = record.Type.MonthlyDate.rgfDays;
            break;
        case TASK_TIME_TRIGGER_MONTHLYDOW:
            trigger.kind = TriggerKind::MonthlyByWeekday;
            break;
        default:
            return trigger;  // at logon, at idle ...: no date the dialogs could show
    }
    // Reached only for the five known kinds; the default path returns kind Other with every field
    // still zero.
    trigger.year = record.wBeginYear;
    trigger.month = record.wBeginMonth;
    trigger.day = record.wBeginDay;
    trigger.hour = record.wStartHour;
    trigger.minute = record.wStartMinute;
    return trigger;
}

// The dialogs' trigger into a 1.0 record (begin date and start time from the trigger).
bool FillRecord(const TaskTrigger& trigger, TASK_TRIGGER& record) {
    // Date and time go in for every kind, before the kind is checked; when false comes back, the
    // caller does not store the record.
    record.wBeginYear = static_cast<WORD>(trigger.year);
    record.wBeginMonth = static_cast<WORD>(trigger.month);
    record.wBeginDay = static_cast<WORD>(trigger.day);
    record.wStartHour = static_cast<WORD>(trigger.hour);
    record.wStartMinute = static_cast<WORD>(trigger.minute);
    // No flags: the trigger is not disabled and has no end date or duration limit.
    record.rgFlags = 0;
    switch (trigger.kind) {
        case TriggerKind::Once:
            record.TriggerType = TASK_TIME_TRIGGER_ONCE;
            return true;
        case TriggerKind::Daily:
            record.TriggerType = TASK_TIME_TRIGGER_DAILY;
            // Every day, since the dialogs offer no interval.
            record.Type.Daily.DaysInterval = 1;
            return true;
        case TriggerKind::Weekly:
            record.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
            // Every week, on the days of the mask; for example 0x20 alone means Friday.
            record.Type.Weekly.WeeksInterval = 1;
            record.Type.Weekly.rgfDaysOfTheWeek = trigger.daysOfWeek;
            return true;
        case TriggerKind::MonthlyByDate:
            record.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
            record.Type.MonthlyDate.rgfDays = trigger.daysOfMonth;
            record.Type.MonthlyDate.rgfMonths = 0xFFF;  // every month
            return true;
        // MonthlyByWeekday and Other cannot be written; false makes SaveTask answer E_INVALIDARG.
        default:
            return false;
    }
}

// Wraps one ITaskScheduler. 1.0 has a single flat task store, so the entry's folder is never set
// here and a name alone identifies a task.
class TaskScheduler1 final : public TaskScheduler {
public:
    explicit TaskScheduler1(ComPtr<ITaskScheduler> scheduler) : scheduler_(std::move(scheduler)) {}

    // Enumerates the task files one at a time and opens each one to read its program and working
    // folder. A task that cannot be opened is still listed, by name only.
    std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() override {
        ComPtr<IEnumWorkItems> items;
        HRESULT hr = scheduler_->Enum(items.Put());
        if (FAILED(hr))
            return std::unexpected(static_cast<TaskStatus>(hr));
        std::vector<ScheduledTaskEntry> list;
        for (;;) {
            LPWSTR* names = nullptr;
            ULONG fetched = 0;
            hr = items->Next(1, &names, &fetched);
            // S_FALSE or zero items fetched marks the end; a failure code also ends the loop and
            // is reported below.
            if (hr != S_OK || fetched == 0)
                break;
            // Next hands back a CoTaskMem array that holds one CoTaskMem string: the string goes
            // to CoTaskText, and the array itself is freed here.
            CoTaskText name{names[0]};
            CoTaskMemFree(names);
            ScheduledTaskEntry entry;
            entry.name = WithoutJobExtension(name.Get());
            ComPtr<ITask> task;
            // Activate takes the name without ".job", hence the stripping above.
            if (SUCCEEDED(scheduler_->Activate(entry.name.c_str(), IID_ITask,
                                               reinterpret_cast<IUnknown**>(task.Put())))) {
                CoTaskText application, folder;
                if (SUCCEEDED(task->GetApplicationName(&application.text))) {
                    entry.firstActionIsExec = true;  // a 1.0 task always runs one program
                    entry.command = application.Get();
                }
                if (SUCCEEDED(task->GetWorkingDirectory(&folder.text)))
                    entry.workingFolder = folder.Get();
            }
            list.push_back(std::move(entry));
        }
        // Only a failing code from Next turns the whole listing into an error; the S_FALSE that
        // ends the enumeration passes.
        if (FAILED(hr))
            return std::unexpected(static_cast<TaskStatus>(hr));
        return list;
    }

    // 1.0 ignores the entry's folder. The name alone selects the task, and the private Delete
    // retries while the service holds the file.
    TaskStatus DeleteTask(const ScheduledTaskEntry& task) override { return Delete(task.name); }

    // Builds on ListTasks, then opens each task a second time for its parameters, its first
    // trigger and its run times. A task that cannot be opened keeps its entry, with empty details.
    std::expected<std::vector<TaskDetails>, TaskStatus> ListTaskDetails() override {
        auto tasks = ListTasks();
        if (!tasks)
            return std::unexpected(tasks.error());
        std::vector<TaskDetails> list;
        for (ScheduledTaskEntry& entry : *tasks) {
            TaskDetails details;
            details.entry = std::move(entry);
            ComPtr<ITask> task;
            if (SUCCEEDED(scheduler_->Activate(details.entry.name.c_str(), IID_ITask,
                                               reinterpret_cast<IUnknown**>(task.Put())))) {
                CoTaskText parameters;
                if (SUCCEEDED(task->GetParameters(&parameters.text)))
                    details.arguments = parameters.Get();
                WORD triggers = 0;
                ComPtr<ITaskTrigger> first;
                TASK_TRIGGER record = {};
                // cbTriggerSize must hold the record's size before GetTrigger fills the record.
                record.cbTriggerSize = sizeof record;
                // Only the trigger at index 0 is read; a task without triggers keeps kind Other.
                if (SUCCEEDED(task->GetTriggerCount(&triggers)) && triggers > 0 &&
                    SUCCEEDED(task->GetTrigger(0, first.Put())) && SUCCEEDED(first->GetTrigger(&record)))
                    details.trigger = TriggerOf(record);
                SYSTEMTIME time = {};
                // Each call's HRESULT goes through OleDate, so the "never" success codes give 0.
                // The time is cleared between the two calls so the second cannot see the first
                // one's value.
                details.nextRun = OleDate(task->GetNextRunTime(&time), time);
                time = {};
                details.lastRun = OleDate(task->GetMostRecentRunTime(&time), time);
            }
            list.push_back(std::move(details));
        }
        return list;
    }

    // Loads the existing task or creates a new one in memory, sets every field, and writes it with
    // a single IPersistFile::Save at the end.
    TaskStatus SaveTask(const TaskDefinition& definition, bool replace) override {
        ComPtr<ITask> task;
        HRESULT hr = scheduler_->Activate(definition.name.c_str(), IID_ITask,
                                          reinterpret_cast<IUnknown**>(task.Put()));
        // When replacing, any failure to load counts as the task being gone. For a new task, a
        // successful load means the name is taken and nothing is written.
        if (replace && FAILED(hr))
            return kTaskNotFound;
        if (!replace) {
            if (SUCCEEDED(hr))
                return kTaskExists;
            hr = scheduler_->NewWorkItem(definition.name.c_str(), CLSID_CTask, IID_ITask,
                                         reinterpret_cast<IUnknown**>(task.Put()));
            if (FAILED(hr))
                return static_cast<TaskStatus>(hr);
        }
        // Everything is set on the loaded task first and saved once at the end: a refusal on the
        // way leaves the stored task as it was.
        WORD count = 0;
        hr = task->SetApplicationName(definition.command.c_str());
        if (SUCCEEDED(hr))
            hr = task->SetWorkingDirectory(definition.workingFolder.c_str());
        if (SUCCEEDED(hr))
            hr = task->SetParameters(definition.arguments.c_str());
        if (SUCCEEDED(hr))
            hr = task->GetTriggerCount(&count);
        // Existing triggers are deleted from the highest index down, so no remaining index shifts,
        // until none is left for the single new trigger.
        while (SUCCEEDED(hr) && count > 0) {
            hr = task->DeleteTrigger(--count);
        }
        WORD index = 0;
        ComPtr<ITaskTrigger> trigger;
        TASK_TRIGGER record = {};
        record.cbTriggerSize = sizeof record;
        // The new trigger's current record is read first, so FillRecord overwrites only its own
        // fields and the rest stays as the scheduler created it.
        if (SUCCEEDED(hr))
            hr = task->CreateTrigger(&index, trigger.Put());
        if (SUCCEEDED(hr))
            hr = trigger->GetTrigger(&record);
        if (SUCCEEDED(hr) && !FillRecord(definition.trigger, record))
            hr = E_INVALIDARG;
        if (SUCCEEDED(hr))
            hr = trigger->SetTrigger(&record);
        // The task runs interactively and only while its user is logged on, which matches the
        // account being given without a password below.
        if (SUCCEEDED(hr))
            hr = task->SetFlags(TASK_FLAG_INTERACTIVE | TASK_FLAG_RUN_ONLY_IF_LOGGED_ON);
        if (FAILED(hr))
            return static_cast<TaskStatus>(hr);
        // An empty account, or one the scheduler rejects, returns kTaskAccessDenied before Save,
        // so the stored task is left untouched.
        if (definition.account.empty() ||
            FAILED(task->SetAccountInformation(definition.account.c_str(), nullptr)))
            return kTaskAccessDenied;
        ComPtr<IPersistFile> file = task.As<IPersistFile>();
        // Save(nullptr, TRUE) writes the task to its own file; a task object without IPersistFile
        // counts as E_NOINTERFACE.
        hr = file ? file->Save(nullptr, TRUE) : E_NOINTERFACE;
        return static_cast<TaskStatus>(hr);
    }

    // Creates the task only when no task of that name exists. It is saved twice: once with its
    // trigger and flags, and again after the account is set.
    bool CreateWeeklyTask(const WeeklyTaskSpec& spec) override {
        ComPtr<ITask> existing;
        if (SUCCEEDED(scheduler_->Activate(spec.name.c_str(), IID_ITask,
                                           reinterpret_cast<IUnknown**>(existing.Put()))))
            return true;  // a task of this name is kept as it is
        ComPtr<ITask> task;
        if (FAILED(scheduler_->NewWorkItem(spec.name.c_str(), CLSID_CTask, IID_ITask,
                                           reinterpret_cast<IUnknown**>(task.Put()))) ||
            FAILED(task->SetApplicationName(spec.command.c_str())) ||
            FAILED(task->SetWorkingDirectory(spec.workingFolder.c_str())) ||
            FAILED(task->SetParameters(spec.arguments.c_str())))
            return false;
        WORD index = 0;
        ComPtr<ITaskTrigger> trigger;
        TASK_TRIGGER record = {};
        record.cbTriggerSize = sizeof record;
        // The record is read back from the new trigger and only its type, days, start time and
        // flags are changed, so the begin date stays as the new trigger held it.
        if (FAILED(task->CreateTrigger(&index, trigger.Put())) || FAILED(trigger->GetTrigger(&record)))
            return false;
        record.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
        record.Type.Weekly.WeeksInterval = 1;
        // TASK_FRIDAY in the 1.0 day mask, starting at 16:00.
        record.Type.Weekly.rgfDaysOfTheWeek = TASK_FRIDAY;
        record.wStartHour = 16;
        record.wStartMinute = 0;
        record.rgFlags = 0;
        ComPtr<IPersistFile> file = task.As<IPersistFile>();
        if (FAILED(trigger->SetTrigger(&record)) ||
            FAILED(task->SetFlags(TASK_FLAG_INTERACTIVE | TASK_FLAG_RUN_ONLY_IF_LOGGED_ON)) || !file ||
            FAILED(file->Save(nullptr, TRUE)))
            return false;
        // Without an account the task would never run: a half-made task is removed again.
        const bool accountSet = !spec.account.empty() &&
                                SUCCEEDED(task->SetAccountInformation(spec.account.c_str(), nullptr)) &&
                                SUCCEEDED(file->Save(nullptr, TRUE));
        // The result is false whenever the account step fails, however the removal turns out.
        if (!accountSet)
            Delete(spec.name);
        return accountSet;
    }

private:
    // The scheduler service reads a task file it has just seen; deleting it meanwhile fails, so a
    // failed deletion is tried again a few times, 200 ms apart.
    TaskStatus Delete(const std::wstring& name) {
        // Up to five attempts with 200 ms between them, stopping early on success or once the file
        // is gone; the last HRESULT is returned. For example, a task that is locked twice is
        // deleted on the third attempt, after 400 ms.
        HRESULT hr = scheduler_->Delete(name.c_str());
        for (int attempt = 1; attempt < 5 && FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
             ++attempt) {
            Sleep(200);
            hr = scheduler_->Delete(name.c_str());
        }
        return static_cast<TaskStatus>(hr);
    }

    // Kept for the object's whole life; every call on it needs COM initialized on the calling
    // thread.
    ComPtr<ITaskScheduler> scheduler_;
};
}  // namespace

// Only creates the in-process 1.0 object, with no separate connection step, so a creation failure
// is the only error reported here.
std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler1() {
    ComPtr<ITaskScheduler> scheduler;
    const HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_ITaskScheduler, reinterpret_cast<void**>(scheduler.Put()));
    if (FAILED(hr))
        return std::unexpected(static_cast<TaskStatus>(hr));
    return std::make_unique<TaskScheduler1>(std::move(scheduler));
}
