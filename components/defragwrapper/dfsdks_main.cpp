// components/defragwrapper/dfsdks_main.cpp — the service program DfsdkS.exe (DfsdkS64.exe for 64-bit
// Windows): "-install" registers the service DfSdkS (own process, started on demand) for this file,
// "-uninstall" removes it; started by the service manager it hosts the engine on the local drives and
// answers defragwrapper.dll on its pipe until the stop control. Exit code 0 on success.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "components/defragwrapper/defrag_api.h"
#include "components/defragwrapper/defrag_pipe.h"
#include "components/defragwrapper/simulated_volume.h"
#include "components/defragwrapper/windows_volume.h"
#include "core/debug_log.h"
#include "core/win_handles.h"

namespace {

// A variable of the process environment (not the C runtime's copy); empty when unset.
std::string EnvironmentText(const char* name) {
    // A value longer than 1023 characters makes GetEnvironmentVariableA report the size it needs,
    // which fails the check, so the value reads as unset.
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Both are set by ServiceMain. Report uses the status handle; Control sets the stop event that
// ServiceMain waits on.
SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
HANDLE gStopEvent = nullptr;

// Only a running service accepts stop and shutdown. Pending states ask the service manager to wait
// up to 5000 ms; running and stopped need no wait hint.
void Report(DWORD state, DWORD exitCode = NO_ERROR) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = exitCode;
    status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 5000;
    SetServiceStatus(gStatusHandle, &status);
}

// Runs on the dispatcher's thread. A stop or shutdown reports stop-pending and sets the event that
// releases ServiceMain. Interrogate is acknowledged, and every other control is refused.
DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(gStopEvent);
        return NO_ERROR;
    }
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

// The local drives, or the simulated volumes a test asked for in the service's environment.
std::vector<std::unique_ptr<Volume>> Volumes() {
    // A malformed simulate value falls back to the local drives here, whereas defrag_init fails on
    // one.
    if (const std::string simulate = EnvironmentText(kDefragSimulateVariable); !simulate.empty())
        if (auto specs = ParseSimulatedVolumes(simulate)) {
            std::vector<std::unique_ptr<Volume>> volumes;
            for (const auto& spec : *specs)
                volumes.push_back(std::make_unique<SimulatedVolume>(spec));
            return volumes;
        }
    return LocalWindowsVolumes(false);
}

// Order matters: register the handler, report start-pending, create the stop event and the engine,
// start the pipe server, then report running and block until Control sets the event. The server,
// which holds a reference to the engine, is stopped before the engine is destroyed.
void WINAPI ServiceMain(DWORD, wchar_t**) {
    try {
        gStatusHandle = RegisterServiceCtrlHandlerExW(kDefragServiceName, Control, nullptr);
        if (!gStatusHandle)
            return;
        Report(SERVICE_START_PENDING);
        UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        gStopEvent = stop.Get();
        auto engine = std::make_unique<DefragEngine>(Volumes());
        DefragPipeServer server(*engine, kDefragPipeName);
        // If the event or the server cannot be made, the service reports stopped with a
        // service-specific error instead of running.
        if (!stop || !server.Start()) {
            Report(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
            return;
        }
        Report(SERVICE_RUNNING);
        WaitForSingleObject(gStopEvent, INFINITE);
        server.Stop();
        engine.reset();  // running moves end after their current file
        Report(SERVICE_STOPPED);
    } catch (...) {
        DebugLog(L"DfSdkS: exception in the service");
        Report(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
    }
}

// Exit codes: 1 when this program's own path does not fit, 2 when the service manager cannot be
// opened, 3 when creation fails. A service that already exists counts as success. The path is
// quoted so that a path with spaces is read whole.
int Install() {
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    if (length == 0 || length >= MAX_PATH * 2)
        return 1;
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (!manager)
        return 2;
    const std::wstring image = L"\"" + std::wstring(path) + L"\"";
    UniqueScHandle service(CreateServiceW(manager.Get(), kDefragServiceName, kDefragServiceDisplayName,
                                          SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                          SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr,
                                          nullptr, nullptr));
    if (!service)
        return GetLastError() == ERROR_SERVICE_EXISTS ? 0 : 3;
    return 0;
}

// Asks a running service to stop and ignores the result, then deletes it. A service that does not
// exist counts as success; 4 means deletion failed.
int Uninstall() {
    UniqueScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return 2;
    UniqueScHandle service(OpenServiceW(manager.Get(), kDefragServiceName, DELETE | SERVICE_STOP));
    if (!service)
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? 0 : 3;
    SERVICE_STATUS status{};
    ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
    return DeleteService(service.Get()) ? 0 : 4;
}

}  // namespace

// Exit codes: 5 for an unknown option, 6 when the dispatcher cannot start, as happens when the
// program is run from a console without an option, and 7 for an exception.
int wmain(int argc, wchar_t** argv) {
    try {
        if (argc >= 2) {
            const std::wstring option = argv[1];
            if (_wcsicmp(option.c_str(), L"-install") == 0)
                return Install();
            if (_wcsicmp(option.c_str(), L"-uninstall") == 0)
                return Uninstall();
            return 5;
        }
        // The name is a writable array because SERVICE_TABLE_ENTRYW takes a non-const pointer. The
        // dispatcher call blocks until the service stops.
        wchar_t name[] = L"DfSdkS";
        SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
        return StartServiceCtrlDispatcherW(table) ? 0 : 6;
    } catch (...) {
        DebugLog(L"DfSdkS: exception");
        return 7;
    }
}
