/*
 * Reaches the service manager and the Task Scheduler for the program's weekly "-OCO" task. The
 * service routines open the manager, then the service, and hand status polling to
 * WaitUntilServiceRuns. The task routines run FindOwnTasks or RemoveOwnTasks on a connected
 * TaskScheduler. Counting and removing use OnPlannedTaskScheduler, which tries 2.0 on Windows 8
 * and later and then falls back to 1.0. Creating picks one version by gIsWin8OrLater and has no
 * fallback. Each public task routine opens its own ComApartment and runs inside Guarded with a
 * fixed fallback value.
 */
#include "core/planned_task.h"

#include <lm.h>

#include "core/com_ptr.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/guarded.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "core/win_handles.h"

namespace {
// Overall bound on the wait for a starting service: 60 s.
constexpr DWORD kServiceWaitLimitMs = 60000;

// nullopt when the status query fails; otherwise the state, check point and wait hint that the
// wait loop compares.
std::optional<ServiceProgress> QueryProgress(SC_HANDLE service) {
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status))
        return std::nullopt;
    return ServiceProgress{status.dwCurrentState, status.dwCheckPoint, status.dwWaitHint};
}

// An empty name gives nullptr, which OpenSCManagerW takes as the local machine.
const wchar_t* MachineName(const std::wstring& computer) {
    return computer.empty() ? nullptr : computer.c_str();
}

// Runs `operation` on the scheduler of this Windows version (2.0 from Windows 8 on) and, when
// that cannot be connected or fails, on the 1.0 scheduler, which later systems still offer. Only
// for finding and removing: a 1.0 task cannot run with the highest rights the program needs.
template <class Operation>
auto OnPlannedTaskScheduler(Operation&& operation) -> decltype(operation(std::declval<TaskScheduler&>())) {
    using Result = decltype(operation(std::declval<TaskScheduler&>()));
    // Starts as an E_FAIL error, so a scheduler that cannot be connected still yields a failure.
    // If 1.0 does not connect either, the 2.0 error stays the result.
    ComApartment com;
    Result result = std::unexpected(static_cast<TaskStatus>(E_FAIL));
    if (gIsWin8OrLater) {
        if (auto scheduler = ConnectTaskScheduler2())
            result = operation(**scheduler);
        if (result)
            return result;
        DebugLog(L"Taskplaner - 2.0 failed, trying 1.0");
    }
    if (auto scheduler = ConnectTaskScheduler1())
        result = operation(**scheduler);
    return result;
}
}  // namespace

DWORD GetServiceState(const std::wstring& computer, const std::wstring& service) {
    // Any failure to open the manager, open the service or query it gives 0, which is no valid
    // service state.
    UniqueScHandle manager(OpenSCManagerW(MachineName(computer), nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return 0;
    UniqueScHandle handle(OpenServiceW(manager.Get(), service.c_str(), SERVICE_QUERY_STATUS));
    if (!handle)
        return 0;
    auto progress = QueryProgress(handle.Get());
    return progress ? progress->state : 0;
}

bool IsServiceRunning(const std::wstring& computer, const std::wstring& service) {
    return GetServiceState(computer, service) == SERVICE_RUNNING;
}

bool StartServiceAndWait(const std::wstring& computer, const std::wstring& service) {
    UniqueScHandle manager(OpenSCManagerW(MachineName(computer), nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    UniqueScHandle handle(OpenServiceW(manager.Get(), service.c_str(), SERVICE_START | SERVICE_QUERY_STATUS));
    if (!handle)
        return false;
    // A service that is already running counts as started. Its first query then reports running,
    // and the wait returns true without sleeping.
    if (!StartServiceW(handle.Get(), 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
        return false;
    auto start = QueryProgress(handle.Get());
    if (!start)
        return false;
    // The first status becomes the wait's starting point, so a stopped service fails at once
    // without polling.
    return WaitUntilServiceRuns([&] { return QueryProgress(handle.Get()); },
                                [](std::uint32_t ms) { Sleep(ms); }, *start, kServiceWaitLimitMs);
}

bool IsTaskSchedulerAvailable() {
    // Both the service's registry key and its running state are required, so a missing service
    // gives false.
    return RegKeyExists(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\Schedule") &&
           IsServiceRunning(L"", L"Schedule");
}

std::wstring TaskGetUserName() {
    return GetWindowsUserName();
}

std::wstring TaskGetLogonDomain() {
    std::wstring domain;
    LPBYTE buffer = nullptr;
    // The buffer is freed whenever the call set one, even when no domain was read from it.
    if (NetWkstaUserGetInfo(nullptr, 1, &buffer) == NERR_Success && buffer) {
        const auto* info = reinterpret_cast<const WKSTA_USER_INFO_1*>(buffer);
        if (info->wkui1_logon_domain)
            domain = info->wkui1_logon_domain;
    }
    if (buffer)
        NetApiBufferFree(buffer);
    if (domain.empty()) {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (GetComputerNameW(name, &size))
            domain.assign(name, size);
    }
    return domain;
}

std::expected<std::vector<ScheduledTaskEntry>, TaskStatus> FindOwnTasks(TaskScheduler& scheduler,
                                                                        const std::wstring& executable) {
    auto all = scheduler.ListTasks();
    if (!all)
        return std::unexpected(all.error());
    std::vector<ScheduledTaskEntry> own;
    for (ScheduledTaskEntry& task : *all) {
        // Tasks without a name are skipped, so they are never counted or deleted.
        if (!task.name.empty() && IsOwnPlannedTask(task, executable))
            own.push_back(std::move(task));
    }
    return own;
}

std::expected<int, TaskStatus> RemoveOwnTasks(TaskScheduler& scheduler, const std::wstring& executable) {
    auto own = FindOwnTasks(scheduler, executable);
    if (!own)
        return std::unexpected(own.error());
    int removed = 0;
    for (const ScheduledTaskEntry& task : *own) {
        // A failed deletion is only logged, so the result counts just the tasks that were really
        // deleted.
        if (scheduler.DeleteTask(task) >= 0)
            ++removed;
        else
            DebugLog(L"Taskplaner - delete failed: " + task.folder + L" " + task.name);
    }
    return removed;
}

WeeklyTaskSpec PlannedOCOTaskSpec(const std::wstring& name) {
    SYSTEMTIME today = {};
    GetLocalTime(&today);
    const std::wstring user = TaskGetUserName();
    const std::wstring domain = TaskGetLogonDomain();
    return WeeklyTaskSpec{
        name,
        GetRunningExecutablePath(),
        L"-OCO",
        gProgramFolder,
        user,
        user.empty() || domain.empty() ? std::wstring() : domain + L"\\" + user,
        WeeklyStartBoundary(today.wYear, today.wMonth, today.wDay),
    };
}

bool v2_ReadCXTasks(std::vector<std::wstring>& list) {
    list.clear();
    // Clearing before the guarded work leaves the list empty on any failure. Only 2.0 is read
    // here, with no fallback to 1.0.
    return Guarded(false, [&] {
        ComApartment com;
        auto scheduler = ConnectTaskScheduler2();
        if (!scheduler)
            return false;
        auto own = FindOwnTasks(**scheduler, GetRunningExecutablePath());
        if (!own)
            return false;
        for (const ScheduledTaskEntry& task : *own)
            list.push_back(task.name);
        return true;
    });
}

int Count_Planned_Tasks_For_This_Application() {
    DebugLog(gIsWin8OrLater ? L"Count_Planned_Tasks_For_This_Application -> Win8 or higher"
                            : L"Count_Planned_Tasks_For_This_Application -> Win7 or lower");
    return Guarded(-1, [&] {
        // The error is kept, so OnPlannedTaskScheduler sees a failure and moves on to 1.0.
        auto count = OnPlannedTaskScheduler([](TaskScheduler& scheduler) -> std::expected<int, TaskStatus> {
            auto own = FindOwnTasks(scheduler, GetRunningExecutablePath());
            if (!own)
                return std::unexpected(own.error());
            return static_cast<int>(own->size());
        });
        // -1 covers both an unreadable scheduler and a scheduler that does not connect.
        return count ? *count : -1;
    });
}

int RemovePlannedTasks() {
    return Guarded(-1, [&] {
        auto removed = OnPlannedTaskScheduler(
            [](TaskScheduler& scheduler) { return RemoveOwnTasks(scheduler, GetRunningExecutablePath()); });
        DebugLog(L"done");
        // A partial removal still returns its count; -1 only when listing or connecting failed.
        return removed ? *removed : -1;
    });
}

bool CreatePlannedOCOTask(const std::wstring& name) {
    // No fallback: on Windows 8 and later a failing 2.0 creation returns false without trying 1.0.
    return gIsWin8OrLater ? CreatePlannedOCOTaskV2(name) : CreatePlannedOCOTaskV1(name);
}

bool CreatePlannedOCOTaskV1(const std::wstring& name) {
    return Guarded(false, [&] {
        ComApartment com;
        auto scheduler = ConnectTaskScheduler1();
        return scheduler && (*scheduler)->CreateWeeklyTask(PlannedOCOTaskSpec(name));
    });
}

bool CreatePlannedOCOTaskV2(const std::wstring& name) {
    return Guarded(false, [&] {
        ComApartment com;
        auto scheduler = ConnectTaskScheduler2();
        return scheduler && (*scheduler)->CreateWeeklyTask(PlannedOCOTaskSpec(name));
    });
}
