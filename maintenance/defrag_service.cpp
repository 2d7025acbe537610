// maintenance/defrag_service.cpp — the service set-up sequence and the service manager's side of it.
#include "maintenance/defrag_service.h"

#include "components/defragwrapper/defrag_api.h"
#include "core/environment.h"
#include "core/planned_task.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/service_start.h"
#include "core/win_handles.h"

namespace {

// Registry path of the service under the services key; IsInstalled looks for ImagePath there.
std::wstring ServiceKey() {
    return std::wstring(kServicesKey) + L"\\" + kDefragServiceName;
}

}  // namespace

SystemDefragService::SystemDefragService(std::wstring programFolder, bool wow64)
    : programFolder_(std::move(programFolder)), wow64_(wow64) {}

bool SystemDefragService::IsInstalled() {
    // Installed means the ImagePath value is present under the service's key on the local machine.
    return RegValueExists(HKEY_LOCAL_MACHINE, ServiceKey(), L"ImagePath");
}

std::wstring SystemDefragService::InstallerCommandLine() const {
    // The path is quoted so a program folder with spaces stays one argument. wow64_ picks the
    // 64-bit installer.
    return L"\"" + programFolder_ + L"\\" + (wow64_ ? kDefragInstaller64 : kDefragInstaller32) +
           L"\" -install";
}

int SystemDefragService::RunInstaller() {
    // Runs the installer hidden and waits for it to end; its result goes to the caller unchanged.
    return RunProcessAndWait(InstallerCommandLine(), programFolder_, kShowHidden);
}

bool SystemDefragService::IsRunning() {
    return IsServiceRunning(L"", kDefragServiceName);
}

bool SystemDefragService::TryStart() {
    // Both handles are closed by their wrappers on every return path.
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    UniqueScHandle service(OpenServiceW(manager.Get(), kDefragServiceName, SERVICE_ALL_ACCESS));
    if (!service)
        return false;
    // A start refused because the service is already running still counts as started.
    return StartServiceW(service.Get(), 0, nullptr) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
}

bool SystemDefragService::SendStop() {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    UniqueScHandle service(OpenServiceW(manager.Get(), kDefragServiceName, SERVICE_ALL_ACCESS));
    if (!service)
        return false;
    SERVICE_STATUS status{};
    // True only when the service manager accepted the stop control. The status it fills in is not
    // read.
    return ControlService(service.Get(), SERVICE_CONTROL_STOP, &status) != FALSE;
}

bool SystemDefragService::SetStartType(DWORD startType) {
    // Only automatic and on-demand start are accepted; any other type is refused before the
    // service manager is opened.
    if (startType != SERVICE_AUTO_START && startType != SERVICE_DEMAND_START)
        return false;
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    // The service is opened with only the config right. A missing service fails here, so
    // ChangeServiceConfigW, which changes only the start type, is never reached.
    UniqueScHandle service(OpenServiceW(manager.Get(), kDefragServiceName, SERVICE_CHANGE_CONFIG));
    if (!service)
        return false;  // not installed: nothing is created
    return ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

void SystemDefragService::Sleep(DWORD ms) {
    ::Sleep(ms);
}

void SystemDefragService::PumpMessages() {
    // gProcessPendingMessages may be unset, and then nothing is pumped.
    if (gProcessPendingMessages)
        gProcessPendingMessages();
}

std::wstring DefragServiceStartError(const std::wstring& reason) {
    return std::wstring(L"Unable to start \"") + kDefragServiceDisplayName +
           L"\" - please start the service manually!\r\n" + reason;
}

std::expected<void, std::wstring> StartDefragService(DefragServiceControl& control) {
    // A missing service is installed first, and half a second passes before it is probed.
    if (!control.IsInstalled()) {
        control.RunInstaller();  // its exit code tells nothing the next steps do not
        control.Sleep(500);
    }
    if (!control.IsRunning()) {
        bool started = false;
        // Makes up to five start requests, each after pumping messages, with 100 ms after each
        // refused one. For example, acceptance on the third try costs 200 ms of sleep.
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            control.PumpMessages();
            started = control.TryStart();
            if (!started)
                control.Sleep(100);
        }
        if (!started)
            return std::unexpected(DefragServiceStartError(kDefragReasonStart));
    }
    // Even after an accepted start the service may need time, so it is tested up to 20 times, 100
    // ms apart (about two seconds).
    for (int test = 0; test < 20; ++test) {
        if (control.IsRunning())
            return {};
        control.Sleep(100);
    }
    return std::unexpected(DefragServiceStartError(kDefragReasonRunning));
}

bool StopDefragService(DefragServiceControl& control) {
    // An accepted stop returns at once without waiting. Only a refused one polls whether the
    // service has ended, up to 20 × 250 ms.
    if (control.SendStop())
        return true;
    for (int test = 0; test < 20; ++test) {
        if (!control.IsRunning())
            return true;
        control.Sleep(250);
    }
    return false;
}
