// performance/test_service.cpp — a Win32 service for the service manager's tests:
//   test_service.exe <mode> <log file> <name>
// mode "normal" runs until stopped, "refuse" does not accept a stop, "hang" answers a stop with
// "stop pending" and never stops, "quit" stops again at once with an error. Every start and stop
// is appended to the log file as "start <name>" or "stop <name>".
#include <windows.h>

#include <string>

namespace {
std::wstring gMode;
std::wstring gLog;
std::wstring gName;
SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
HANDLE gStopEvent = nullptr;
SERVICE_STATUS gStatus{};

void AppendLog(const std::wstring& line) {
    HANDLE file = CreateFileW(gLog.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text(line.begin(), line.end());
    DWORD written = 0;
    WriteFile(file, (text + "\n").c_str(), static_cast<DWORD>(text.size() + 1), &written, nullptr);
    CloseHandle(file);
}

void Report(DWORD state, DWORD exitCode = NO_ERROR) {
    gStatus.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    gStatus.dwCurrentState = state;
    gStatus.dwControlsAccepted = (state == SERVICE_RUNNING && gMode != L"refuse") ? SERVICE_ACCEPT_STOP : 0;
    gStatus.dwWin32ExitCode = exitCode ? ERROR_SERVICE_SPECIFIC_ERROR : NO_ERROR;
    gStatus.dwServiceSpecificExitCode = exitCode;
    gStatus.dwWaitHint = state == SERVICE_STOP_PENDING ? 60000 : 0;
    SetServiceStatus(gStatusHandle, &gStatus);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
    if (control != SERVICE_CONTROL_STOP)
        return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
    if (gMode == L"hang") {
        Report(SERVICE_STOP_PENDING);
        return NO_ERROR;
    }
    SetEvent(gStopEvent);
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    gStatusHandle = RegisterServiceCtrlHandlerExW(gName.c_str(), Handler, nullptr);
    if (!gStatusHandle)
        return;
    if (gMode == L"quit") {
        Report(SERVICE_STOPPED, 42);
        return;
    }
    gStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    AppendLog(L"start " + gName);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(gStopEvent, INFINITE);
    AppendLog(L"stop " + gName);
    Report(SERVICE_STOPPED);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    gMode = argv[1];
    gLog = argv[2];
    gName = argv[3];
    SERVICE_TABLE_ENTRYW table[] = {{gName.data(), ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
