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
    virtual HRESULT STDMETHODCALLTYPE get_DaysOfWeek(short* days) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DaysOfWeek(short days) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WeeksInterval(short* weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_WeeksInterval(short weeks) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RandomDelay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RandomDelay(BSTR delay) = 0;
};
#pragma GCC diagnostic pop
__CRT_UUID_DECL(WeeklyTrigger, 0x5038fc98, 0x82ff, 0x436d, 0x87, 0x28, 0xa5, 0x12, 0xa5, 0x7c, 0x9d, 0xc1)

namespace {
// CLSID_TaskScheduler, written here so nothing links against a GUID library.
constexpr CLSID kTaskSchedulerClsid = {0x0f87369f,
                                       0xa4e5,
                                       0x4cfc,
                                       {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};

VARIANT EmptyVariant() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

VARIANT IndexVariant(LONG index) {
    VARIANT v = EmptyVariant();
    v.vt = VT_I4;
    v.lVal = index;
    return v;
}

// The first action of a task: whether it is an exec action, its path and working folder.
void ReadFirstAction(IRegisteredTask* task, ScheduledTaskEntry& entry) {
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
    exec->get_WorkingDirectory(folder.Put());
    entry.firstActionIsExec = true;
    entry.command = path.Text();
    entry.workingFolder = folder.Text();
}

HRESULT CollectTasks(ITaskFolder* folder, std::vector<ScheduledTaskEntry>& list) {
    Bstr folderPath;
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
        if (FAILED(hr))
            break;
        ScheduledTaskEntry entry;
        entry.folder = folderPath.Text();
        entry.name = name.Text();
        ReadFirstAction(task.Get(), entry);
        list.push_back(std::move(entry));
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
        // A subfolder the account may not read hides only its own tasks.
        if (SUCCEEDED(hr) && CollectTasks(sub.Get(), list) == E_ACCESSDENIED)
            DebugLog(L"Taskplaner - a task folder cannot be read");
    }
    return hr;
}

class TaskScheduler2 final : public TaskScheduler {
public:
    explicit TaskScheduler2(ComPtr<ITaskService> service) : service_(std::move(service)) {}

    std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> ListTasks() override {
        ComPtr<ITaskFolder> root;
        HRESULT hr = service_->GetFolder(Bstr(L"\\").Get(), root.Put());
        std::vector<ScheduledTaskEntry> list;
        if (SUCCEEDED(hr))
            hr = CollectTasks(root.Get(), list);
        if (FAILED(hr))
            return std::unexpected(static_cast<TaskStatus>(hr));
        return list;
    }

    TaskStatus DeleteTask(const ScheduledTaskEntry& task) override {
        ComPtr<ITaskFolder> folder;
        HRESULT hr = service_->GetFolder(Bstr(task.folder.empty() ? L"\\" : task.folder).Get(), folder.Put());
        if (SUCCEEDED(hr))
            hr = folder->DeleteTask(Bstr(task.name).Get(), 0);
        return static_cast<TaskStatus>(hr);
    }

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
        VARIANT none = EmptyVariant();
        VARIANT noSecurity = EmptyVariant();
        noSecurity.vt = VT_BSTR;
        Bstr emptySecurity(L"");
        noSecurity.bstrVal = emptySecurity.Get();
        const HRESULT hr =
            root->RegisterTaskDefinition(Bstr(spec.name).Get(), definition.Get(), TASK_CREATE_OR_UPDATE, none,
                                         none, TASK_LOGON_INTERACTIVE_TOKEN, noSecurity, registered.Put());
        return SUCCEEDED(hr) && registered;
    }

private:
    ComPtr<ITaskService> service_;
};
}  // namespace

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
