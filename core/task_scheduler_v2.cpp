// The Task Scheduler 2.0 implementation of core/task_scheduler.h.
#include "core/task_scheduler.h"

#include <windows.h>

#include <taskschd.h>

#include "core/com_ptr.h"
#include "core/debug_log.h"

// The weekly trigger, which the compiler's task scheduler header leaves out: ITrigger's methods,
// then these, in the documented order.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct WeeklyTrigger : public ITrigger {
    // DaysOfWeek uses the same mask as TaskTrigger::daysOfWeek (Sunday 0x01 through Saturday
    // 0x40), so values pass through unchanged in both directions.
    virtual HRESULT STDMETHODCALLTYPE get_DaysOfWeek(short* days) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DaysOfWeek(short days) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WeeksInterval(short* weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WeeksInterval(short weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR delay) = 0;
};
struct MonthlyTrigger : public ITrigger {
    // DaysOfMonth maps day 1 to bit 0, as TaskTrigger::daysOfMonth does.
    virtual HRESULT STDMETHODCALLTYPE get_DaysOfMonth(long* days) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DaysOfMonth(long days) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MonthsOfYear(short* months) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MonthsOfYear(short months) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RunOnLastDayOfMonth(VARIANT_BOOL* last) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RunOnLastDayOfMonth(VARIANT_BOOL last) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR delay) = 0;
};
#pragma GCC diagnostic pop
// Attaches the interface IDs to the two declared types, so that ComPtr::As and __uuidof can query
// for them.
__CRT_UUID_DECL(MonthlyTrigger, 0x97c45ef1, 0x6b02, 0x4a1a, 0x9c, 0x0e, 0x1e, 0xbf, 0xba, 0x15, 0x00, 0xac)
__CRT_UUID_DECL(WeeklyTrigger, 0x5038fc98, 0x82ff, 0x436d, 0x87, 0x28, 0xa5, 0x12, 0xa5, 0x7c, 0x9d, 0xc1)

namespace {
// CLSID_TaskScheduler, written here so nothing links against a GUID library.
constexpr CLSID kTaskSchedulerClsid = {0x0f87369f,
                                       0xa4e5,
                                       0x4cfc,
                                       {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};

// VariantInit gives VT_EMPTY, which the 2.0 calls take as "not given": the local machine, the
// current user, no password.
VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// The 2.0 collections are indexed from 1, passed as a VT_I4 VARIANT.
VARIANT IndexVariant(LONG index) {
    VARIANT v = EmptyVariant();
    v.vt = VT_I4;
    v.lVal = index;
    return v;
}

// The first action of a task: whether it is an exec action, its path and working folder.
void ReadFirstAction(IRegisteredTask* task, ScheduledTaskEntry& entry) {
    // Only the action at index 1 is read. If it is not an exec action, or any read fails, the
    // entry is left untouched.
    ComPtr<ITaskDefinition> definition;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> first;
    LONG count = 0;
    TASK_ACTION_TYPE type = TASK_ACTION_EXEC;
    if (FAILED(task->get_Definition(definition.Put())) || FAILED(definition->get_Actions(actions.Put())) ||
        FAILED(actions->get_Count(&count)) || count < 1 || FAILED(actions->get_Item(1, first.Put())) ||
        FAILED(first->get_Type(&type)) || type != TASK_ACTION_EXEC)
        return;
    ComPtr<IExecAction> exec = first.As<IExecAction>();
    Bstr path, folder;
    if (!exec || FAILED(exec->get_Path(path.Put())))
        return;
    // The working folder's HRESULT is not checked, so a failure there still lists the command.
    exec->get_WorkingDirectory(folder.Put());
    entry.firstActionIsExec = true;
    entry.command = path.Text();
    entry.workingFolder = folder.Text();
}

// A trigger's start boundary ("yyyy-mm-ddThh:mm:ss", a zone may follow) into the trigger's date
// and time; false when it is no such text.
bool ParseStartBoundary(const std::wstring& text, TaskTrigger& trigger) {
    // swscanf's result counts the fields it converted. A trailing zone is left unread and does not
    // matter, while a boundary without seconds converts only five fields and fails.
    int second = 0;
    return swscanf(text.c_str(), L"%4d-%2d-%2dT%2d:%2d:%2d", &trigger.year, &trigger.month, &trigger.day,
                   &trigger.hour, &trigger.minute, &second) == 6;
}

// The whole trigger is dropped (kind Other, all zero) when the first trigger cannot be read, has
// no parseable start, or is of a type the dialogs do not know, so a half-read trigger is never
// shown.
TaskTrigger ReadFirstTrigger(ITaskDefinition* definition) {
    TaskTrigger trigger;
    ComPtr<ITriggerCollection> triggers;
    ComPtr<ITrigger> first;
    LONG count = 0;
    TASK_TRIGGER_TYPE2 type = TASK_TRIGGER_EVENT;
    Bstr start;
    if (FAILED(definition->get_Triggers(triggers.Put())) || FAILED(triggers->get_Count(&count)) ||
        count < 1 || FAILED(triggers->get_Item(1, first.Put())) || FAILED(first->get_Type(&type)) ||
        FAILED(first->get_StartBoundary(start.Put())) || !ParseStartBoundary(start.Text(), trigger))
        return TaskTrigger{};
    switch (type) {
        case TASK_TRIGGER_TIME:
            trigger.kind = TriggerKind::Once;
            break;
        case TASK_TRIGGER_DAILY:
            trigger.kind = TriggerKind::Daily;
            break;
        case TASK_TRIGGER_WEEKLY: {
            short days = 0;
            // The day masks need the hand-declared interfaces above; a failed query drops the
            // trigger like any other unreadable one.
            ComPtr<WeeklyTrigger> weekly = first.As<WeeklyTrigger>();
            if (!weekly || FAILED(weekly->get_DaysOfWeek(&days)))
                return TaskTrigger{};
            trigger.kind = TriggerKind::Weekly;
            trigger.daysOfWeek = static_cast<std::uint16_t>(days);
            break;
        }
        case TASK_TRIGGER_MONTHLY: {
            long days = 0;
            ComPtr<MonthlyTrigger> monthly = first.As<MonthlyTrigger>();
            if (!monthly || FAILED(monthly->get_DaysOfMonth(&days)))
                return TaskTrigger{};
            trigger.kind = TriggerKind::MonthlyByDate;
            trigger.daysOfMonth = static_cast<std::uint32_t>(days);
            break;
        }
        // Listed with its start, but no day data is read, since neither FillRecord nor AddTrigger
        // writes this kind.
        case TASK_TRIGGER_MONTHLYDOW:
            trigger.kind = TriggerKind::MonthlyByWeekday;
            break;
        default:
            return TaskTrigger{};
    }
    return trigger;
}

// Fills in what can be read: the first action, then the arguments (only when that action is exec),
// the first trigger and both run times. A definition that cannot be read ends the reading with the
// entry as far as it got.
void ReadDetails(IRegisteredTask* task, TaskDetails& details) {
    ReadFirstAction(task, details.entry);
    ComPtr<ITaskDefinition> definition;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> first;
    if (FAILED(task->get_Definition(definition.Put())))
        return;
    if (details.entry.firstActionIsExec && SUCCEEDED(definition->get_Actions(actions.Put())) &&
        SUCCEEDED(actions->get_Item(1, first.Put()))) {
        Bstr arguments;
        if (ComPtr<IExecAction> exec = first.As<IExecAction>();
            exec && SUCCEEDED(exec->get_Arguments(arguments.Put())))
            details.arguments = arguments.Text();
    }
    details.trigger = ReadFirstTrigger(definition.Get());
    // Both calls answer OLE dates directly; a field whose call fails keeps 0, the dialogs' "none".
    DATE date = 0;
    if (SUCCEEDED(task->get_NextRunTime(&date)))
        details.nextRun = date;
    date = 0;
    if (SUCCEEDED(task->get_LastRunTime(&date)))
        details.lastRun = date;
}

// Walks depth first: this folder's tasks, hidden ones included, then each subfolder in turn. A
// failure in this folder's own listing is returned. A subfolder's result is only logged when it is
// access denied and is otherwise ignored, so one unreadable folder does not end the listing.
HRESULT CollectDetails(ITaskFolder* folder, std::vector<TaskDetails>& list) {
    Bstr folderPath;
    // The folder's path is stored in every entry, so that DeleteTask and SaveTask can find the
    // task's folder again.
    HRESULT hr = folder->get_Path(folderPath.Put());
    ComPtr<IRegisteredTaskCollection> tasks;
    if (SUCCEEDED(hr))
        hr = folder->GetTasks(TASK_ENUM_HIDDEN, tasks.Put());
    LONG count = 0;
    if (SUCCEEDED(hr))
        hr = tasks->get_Count(&count);
    for (LONG i = 1; SUCCEEDED(hr) && i <= count; ++i) {
        ComPtr<IRegisteredTask> task;
        Bstr name;
        hr = tasks->get_Item(IndexVariant(i), task.Put());
        if (SUCCEEDED(hr))
            hr = task->get_Name(name.Put());
        // A task whose item or name cannot be read ends this folder's listing with that error,
        // which also skips its subfolders; tasks already collected stay in the list.
        if (FAILED(hr))
            break;
        TaskDetails details;
        details.entry.folder = folderPath.Text();
        details.entry.name = name.Text();
        ReadDetails(task.Get(), details);
        list.push_back(std::move(details));
    }
    ComPtr<ITaskFolderCollection> subfolders;
    if (SUCCEEDED(hr))
        hr = folder->GetFolders(0, subfolders.Put());
    count = 0;
    if (SUCCEEDED(hr))
        hr = subfolders->get_Count(&count);
    for (LONG i = 1; SUCCEEDED(hr) && i <= count; ++i) {
        ComPtr<ITaskFolder> sub;
        hr = subfolders->get_Item(IndexVariant(i), sub.Put());
        // The subfolder's result never reaches hr, and the entries it collected before failing
        // stay in the list.
        if (SUCCEEDED(hr) && CollectDetails(sub.Get(), list) == E_ACCESSDENIED)
            DebugLog(L"Taskplaner - a task folder cannot be read");
    }
    return hr;
}

// The dialogs' trigger into a new trigger of the collection.
HRESULT AddTrigger(ITriggerCollection* triggers, const TaskTrigger& wanted) {
    // Only the four writable kinds create a trigger; any other kind keeps E_INVALIDARG, and
    // nothing is set.
    ComPtr<ITrigger> trigger;
    HRESULT hr = E_INVALIDARG;
    switch (wanted.kind) {
        case TriggerKind::Once:
            hr = triggers->Create(TASK_TRIGGER_TIME, trigger.Put());
            break;
        case TriggerKind::Daily:
            hr = triggers->Create(TASK_TRIGGER_DAILY, trigger.Put());
            if (SUCCEEDED(hr)) {
                ComPtr<IDailyTrigger> daily = trigger.As<IDailyTrigger>();
                hr = daily ? daily->put_DaysInterval(1) : E_NOINTERFACE;
            }
            break;
        case TriggerKind::Weekly:
            hr = triggers->Create(TASK_TRIGGER_WEEKLY, trigger.Put());
            if (SUCCEEDED(hr)) {
                ComPtr<WeeklyTrigger> weekly = trigger.As<WeeklyTrigger>();
                hr = weekly ? weekly->put_DaysOfWeek(static_cast<short>(wanted.daysOfWeek)) : E_NOINTERFACE;
            }
            break;
        case TriggerKind::MonthlyByDate:
            hr = triggers->Create(TASK_TRIGGER_MONTHLY, trigger.Put());
            if (SUCCEEDED(hr)) {
                ComPtr<MonthlyTrigger> monthly = trigger.As<MonthlyTrigger>();
                hr =
                    monthly ? monthly->put_DaysOfMonth(static_cast<long>(wanted.daysOfMonth)) : E_NOINTERFACE;
            }
            break;
        default:
            break;
    }
    // Every field is zero-padded and seconds are always 00; for example hour 9, minute 5 gives
    // "T09:05:00", the form that ParseStartBoundary reads back.
    wchar_t start[32];
    swprintf(start, 32, L"%04d-%02d-%02dT%02d:%02d:00", wanted.year, wanted.month, wanted.day, wanted.hour,
             wanted.minute);
    if (SUCCEEDED(hr))
        hr = trigger->put_StartBoundary(Bstr(start).Get());
    if (SUCCEEDED(hr))
        hr = trigger->put_Enabled(VARIANT_TRUE);
    return hr;
}

// Wraps a connected ITaskService. Tasks are addressed by folder path and name, and every listing
// walks the folder tree from the root.
class TaskScheduler2 final : public TaskScheduler {
public:
    explicit TaskScheduler2(ComPtr<ITaskService> service) : service_(std::move(service)) {}

    // Derived from ListTaskDetails, so it reads every task's details and fails whenever that call
    // does.
    std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() override {
        auto details = ListTaskDetails();
        if (!details)
            return std::unexpected(details.error());
        std::vector<ScheduledTaskEntry> list;
        list.reserve(details->size());
        for (TaskDetails& task : *details)
            list.push_back(std::move(task.entry));
        return list;
    }

    TaskStatus DeleteTask(const ScheduledTaskEntry& task) override {
        ComPtr<ITaskFolder> folder;
        // An empty folder means the root, "\"; the flags argument of DeleteTask is reserved and
        // passed as 0.
        HRESULT hr = service_->GetFolder(Bstr(task.folder.empty() ? L"\\" : task.folder).Get(), folder.Put());
        if (SUCCEEDED(hr))
            hr = folder->DeleteTask(Bstr(task.name).Get(), 0);
        return static_cast<TaskStatus>(hr);
    }

    // Builds a fresh definition and registers it in the root with TASK_CREATE_OR_UPDATE, so,
    // unlike 1.0, an existing task of that name is overwritten.
    bool CreateWeeklyTask(const WeeklyTaskSpec& spec) override {
        ComPtr<ITaskDefinition> definition;
        ComPtr<IActionCollection> actions;
        ComPtr<IAction> action;
        ComPtr<IPrincipal> principal;
        ComPtr<ITriggerCollection> triggers;
        ComPtr<ITrigger> trigger;
        if (FAILED(service_->NewTask(0, definition.Put())) ||
            FAILED(definition->get_Actions(actions.Put())) ||
            FAILED(actions->Create(TASK_ACTION_EXEC, action.Put())))
            return false;
        ComPtr<IExecAction> exec = action.As<IExecAction>();
        if (!exec || FAILED(exec->put_Path(Bstr(spec.command).Get())) ||
            FAILED(exec->put_WorkingDirectory(Bstr(spec.workingFolder).Get())) ||
            FAILED(exec->put_Arguments(Bstr(spec.arguments).Get())))
            return false;
        // Runs as the given user with that user's interactive token, at the highest run level the
        // user holds, so no password is stored.
        if (FAILED(definition->get_Principal(principal.Put())) ||
            FAILED(principal->put_UserId(Bstr(spec.userName).Get())) ||
            FAILED(principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN)) ||
            FAILED(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST)))
            return false;
        if (FAILED(definition->get_Triggers(triggers.Put())) || FAILED(triggers->Clear()) ||
            FAILED(triggers->Create(TASK_TRIGGER_WEEKLY, trigger.Put())))
            return false;
        ComPtr<WeeklyTrigger> weekly = trigger.As<WeeklyTrigger>();
        if (!weekly || FAILED(weekly->put_DaysOfWeek(0x20)) ||  // Friday
            FAILED(weekly->put_StartBoundary(Bstr(spec.startBoundary).Get())) ||
            FAILED(weekly->put_Enabled(VARIANT_TRUE)))
            return false;
        ComPtr<ITaskFolder> root;
        ComPtr<IRegisteredTask> registered;
        if (FAILED(service_->GetFolder(Bstr(L"\\").Get(), root.Put())))
            return false;
        // User and password are left as "not given"; the security descriptor is passed as an empty
        // BSTR rather than VT_EMPTY.
        VARIANT none = EmptyVariant();
        VARIANT noSecurity = EmptyVariant();
        noSecurity.vt = VT_BSTR;
        Bstr emptySecurity(L"");
        noSecurity.bstrVal = emptySecurity.Get();
        const HRESULT hr =
            root->RegisterTaskDefinition(Bstr(spec.name).Get(), definition.Get(), TASK_CREATE_OR_UPDATE, none,
                                         none, TASK_LOGON_INTERACTIVE_TOKEN, noSecurity, registered.Put());
        // Success needs both a success code and a registered task handed back.
        return SUCCEEDED(hr) && registered;
    }

    // A failure in the root's own listing fails the whole call; failures in subfolders do not, as
    // CollectDetails shows.
    std::expected<std::vector<TaskDetails>, TaskStatus> ListTaskDetails() override {
        ComPtr<ITaskFolder> root;
        HRESULT hr = service_->GetFolder(Bstr(L"\\").Get(), root.Put());
        std::vector<TaskDetails> list;
        if (SUCCEEDED(hr))
            hr = CollectDetails(root.Get(), list);
        if (FAILED(hr))
            return std::unexpected(static_cast<TaskStatus>(hr));
        return list;
    }

    // Checks for the task first, then builds a complete new definition that replaces every field
    // of the old task rather than editing it; nothing is stored until RegisterTaskDefinition.
    TaskStatus SaveTask(const TaskDefinition& wanted, bool replace) override {
        ComPtr<ITaskFolder> folder;
        HRESULT hr =
            service_->GetFolder(Bstr(wanted.folder.empty() ? L"\\" : wanted.folder).Get(), folder.Put());
        if (FAILED(hr))
            return static_cast<TaskStatus>(hr);
        {
            ComPtr<IRegisteredTask> existing;
            // Any GetTask failure, not only "not found", counts as the task being absent.
            const bool exists = SUCCEEDED(folder->GetTask(Bstr(wanted.name).Get(), existing.Put()));
            if (replace && !exists)
                return kTaskNotFound;
            if (!replace && exists)
                return kTaskExists;
        }
        ComPtr<ITaskDefinition> definition;
        ComPtr<IActionCollection> actions;
        ComPtr<IAction> action;
        ComPtr<IPrincipal> principal;
        ComPtr<ITriggerCollection> triggers;
        hr = service_->NewTask(0, definition.Put());
        if (SUCCEEDED(hr))
            hr = definition->get_Actions(actions.Put());
        if (SUCCEEDED(hr))
            hr = actions->Create(TASK_ACTION_EXEC, action.Put());
        // The query runs even after an earlier failure; hr keeps the first failure, and the null
        // check only counts when every step so far succeeded.
        ComPtr<IExecAction> exec = action.As<IExecAction>();
        if (SUCCEEDED(hr) && !exec)
            hr = E_NOINTERFACE;
        if (SUCCEEDED(hr))
            hr = exec->put_Path(Bstr(wanted.command).Get());
        if (SUCCEEDED(hr))
            hr = exec->put_WorkingDirectory(Bstr(wanted.workingFolder).Get());
        if (SUCCEEDED(hr))
            hr = exec->put_Arguments(Bstr(wanted.arguments).Get());
        if (SUCCEEDED(hr))
            hr = definition->get_Principal(principal.Put());
        if (SUCCEEDED(hr))
            hr = principal->put_UserId(Bstr(wanted.userName).Get());
        if (SUCCEEDED(hr))
            hr = principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN);
        if (SUCCEEDED(hr))
            hr = principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST);
        if (SUCCEEDED(hr))
            hr = definition->get_Triggers(triggers.Put());
        if (SUCCEEDED(hr))
            hr = triggers->Clear();
        if (SUCCEEDED(hr))
            hr = AddTrigger(triggers.Get(), wanted.trigger);
        if (FAILED(hr))
            return static_cast<TaskStatus>(hr);
        VARIANT none = EmptyVariant();
        ComPtr<IRegisteredTask> registered;
        // TASK_CREATE makes registration fail if the name has appeared since the check above,
        // while a replacement uses TASK_CREATE_OR_UPDATE. Unlike CreateWeeklyTask, the security
        // descriptor is left as VT_EMPTY.
        hr = folder->RegisterTaskDefinition(Bstr(wanted.name).Get(), definition.Get(),
                                            replace ? TASK_CREATE_OR_UPDATE : TASK_CREATE, none, none,
                                            TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Put());
        if (SUCCEEDED(hr) && !registered)
            hr = E_FAIL;
        return static_cast<TaskStatus>(hr);
    }

private:
    ComPtr<ITaskService> service_;
};
}  // namespace

std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectDialogTaskScheduler(bool win8OrLater,
                                                                                     int& version) {
    // Set to 1 up front, so it is right on every fallback path.
    version = 1;
    if (win8OrLater) {
        if (auto scheduler = ConnectTaskScheduler2()) {
            // 2.0 is kept only when a complete first listing succeeds; that listing itself is
            // discarded.
            if (auto listed = (*scheduler)->ListTaskDetails()) {
                version = 2;
                return scheduler;
            }
            // A failed 2.0 connection falls through without a log entry; both cases end in 1.0 and
            // its error, if any.
            DebugLog(L"Taskplaner - 2.0 cannot list its tasks, using 1.0");
        }
    }
    return ConnectTaskScheduler1();
}

// Creation and Connect with empty values (local machine, current user) must both succeed; the
// first failure is returned as it is.
std::expected<std::unique_ptr<TaskScheduler>, TaskStatus> ConnectTaskScheduler2() {
    ComPtr<ITaskService> service;
    HRESULT hr = CoCreateInstance(kTaskSchedulerClsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                                  reinterpret_cast<void**>(service.Put()));
    if (SUCCEEDED(hr)) {
        VARIANT none = EmptyVariant();
        hr = service->Connect(none, none, none, none);
    }
    if (FAILED(hr))
        return std::unexpected(static_cast<TaskStatus>(hr));
    return std::make_unique<TaskScheduler2>(std::move(service));
}
