// components/live_service/live_service.cpp — a stand-in of the live-tuning service for the tests:
//   live_service.exe [<service name> <queue name> <log file> <mode>]
// (defaults: CX_LiveService2, IPC_CX_Tempora2_Service, no log, normal). It serves the message pipe
// \\.\pipe\<queue name>, one client at a time, and answers each command word as the real service
// does, in size:
//   101  five action records of 532 bytes: kinds 1, 3, 4, 5 and 2, ticks 1000 to 5000, the paths
//        C:\Programs\app1.exe to app5.exe; the words the program does not read hold 0xA5 bytes
//   245  100 bytes: word 0 the game booster (1 on), word 1 live tuning running (1), word 7 no
//        switch-over (0); the other words 0x5A5A5A5A
//   246, 247  the game booster on, off; no answer
//   561  4 bytes of 0
// Mode "silent" takes the commands but never answers; "short" answers one byte short, "long" one
// byte long; "refuse" answers but does not accept a stop. Every start, stop and request is appended
// to the log file ("start", "stop", "request <hex bytes>").
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "performance/live_tuning_rules.h"

namespace {
std::wstring gName = L"CX_LiveService2";
std::wstring gQueue = kLiveQueueName;
std::wstring gLog;
std::wstring gMode = L"normal";
SERVICE_STATUS_HANDLE gStatusHandle = nullptr;
HANDLE gStopEvent = nullptr;
bool gBoosterOn = false;

void AppendLog(const std::string& line) {
    if (gLog.empty())
        return;
    HANDLE file = CreateFileW(gLog.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::vector<std::uint8_t> StatusAnswer() {
    std::vector<std::uint8_t> answer(kLiveStatusSize, 0);
    const std::uint32_t kinds[kLiveActionCount] = {1, 3, 4, 5, 2};
    for (std::size_t i = 0; i < kLiveActionCount; ++i) {
        const std::size_t record = i * kLiveActionRecordSize;
        PutWord(answer, record, 0xA5A5A5A5);
        PutWord(answer, record + 4, kinds[i]);
        PutWord(answer, record + 8, 0xA5A5A5A5);
        PutWord(answer, record + 12, static_cast<std::uint32_t>(1000 * (i + 1)));
        PutWord(answer, record + 16, 0xA5A5A5A5);
        const std::wstring path = L"C:\\Programs\\app" + std::to_wstring(i + 1) + L".exe";
        for (std::size_t c = 0; c < path.size(); ++c) {
            answer[record + 20 + 2 * c] = static_cast<std::uint8_t>(path[c]);
            answer[record + 21 + 2 * c] = static_cast<std::uint8_t>(path[c] >> 8);
        }
    }
    return answer;
}

std::vector<std::uint8_t> BoosterAnswer() {
    std::vector<std::uint8_t> answer(kLiveBoosterStateSize, 0);
    for (std::size_t word = 2; word < kLiveBoosterStateSize / 4; ++word)
        PutWord(answer, word * 4, word == 7 ? 0 : 0x5A5A5A5A);
    PutWord(answer, 0, gBoosterOn ? 1 : 0);
    PutWord(answer, 4, 1);
    return answer;
}

// The answer to one request; false for the commands without one.
bool AnswerTo(std::uint32_t command, std::vector<std::uint8_t>& answer) {
    switch (command) {
        case kLiveCommandStatus:
            answer = StatusAnswer();
            return true;
        case kLiveCommandBoosterState:
            answer = BoosterAnswer();
            return true;
        case kLiveCommandBoosterOn:
            gBoosterOn = true;
            return false;
        case kLiveCommandBoosterOff:
            gBoosterOn = false;
            return false;
        case kLiveCommandStopping:
            answer.assign(kLiveStoppingAnswerSize, 0);
            return true;
        default:
            return false;
    }
}

void ServeClient(HANDLE pipe) {
    for (;;) {
        std::uint8_t request[64];
        DWORD read = 0;
        if (!ReadFile(pipe, request, sizeof(request), &read, nullptr) && GetLastError() != ERROR_MORE_DATA)
            return;
        std::string hex;
        for (DWORD i = 0; i < read && i < sizeof(request); ++i) {
            char two[3];
            std::snprintf(two, sizeof(two), "%02x", request[i]);
            hex += two;
        }
        AppendLog("request " + hex);
        if (read != 4)
            continue;
        std::vector<std::uint8_t> answer;
        if (!AnswerTo(LiveWord(request, 0), answer) || gMode == L"silent")
            continue;
        if (gMode == L"short")
            answer.pop_back();
        if (gMode == L"long")
            answer.push_back(0);
        DWORD written = 0;
        if (!WriteFile(pipe, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr))
            return;
    }
}

// One instance, served again after each client: a client that comes between two finds it busy
// and waits, never a missing queue.
HANDLE CreateQueue() {
    const std::wstring path = L"\\\\.\\pipe\\" + gQueue;
    return CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 8192, 8192, 0, nullptr);
}

DWORD WINAPI ServeQueue(void* queue) {
    HANDLE pipe = static_cast<HANDLE>(queue);
    for (;;) {
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED)
            ServeClient(pipe);
        DisconnectNamedPipe(pipe);
    }
}

void Report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_SHARE_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING && gMode != L"refuse" ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(gStatusHandle, &status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        SetEvent(gStopEvent);
        return NO_ERROR;
    }
    return control == SERVICE_CONTROL_INTERROGATE ? NO_ERROR : ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    gStatusHandle = RegisterServiceCtrlHandlerExW(gName.c_str(), Handler, nullptr);
    if (!gStatusHandle)
        return;
    gStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The queue exists before the service reports that it runs.
    HANDLE queue = CreateQueue();
    if (queue == INVALID_HANDLE_VALUE)
        AppendLog("pipe failed");
    HANDLE server =
        queue == INVALID_HANDLE_VALUE ? nullptr : CreateThread(nullptr, 0, ServeQueue, queue, 0, nullptr);
    AppendLog("start");
    Report(SERVICE_RUNNING);
    WaitForSingleObject(gStopEvent, INFINITE);
    AppendLog("stop");
    if (server)
        CloseHandle(server);
    Report(SERVICE_STOPPED);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 5) {
        gName = argv[1];
        gQueue = argv[2];
        gLog = argv[3];
        gMode = argv[4];
    }
    SERVICE_TABLE_ENTRYW table[] = {{gName.data(), ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
