/*
 * Starts programs with CreateProcessW. StartProcess builds a STARTUPINFOW carrying the show
 * command, opens a new console, optionally waits without a time limit and reads the exit code; the
 * two int wrappers call it with waiting on or off and turn a start error or any exception into -1.
 */
#include "core/run_process.h"

#include "core/win_handles.h"

std::expected<DWORD, DWORD> StartProcess(const std::wstring& commandLine,
                                         const std::wstring& workingFolder,
                                         int showCommand,
                                         bool wait) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION info = {};
    std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info))
        return std::unexpected(GetLastError());
    // Owning the handles here closes both on every return below, the error return included.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    if (wait)
        WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    // Without waiting, the code read here is 259 while the process still runs.
    if (!GetExitCodeProcess(process.Get(), &exitCode))
        return std::unexpected(GetLastError());
    return exitCode;
}

int RunProcessAndWait(const std::wstring& commandLine, const std::wstring& workingFolder, int showCommand) {
    // Copying the command line can throw; the catch keeps the -1 result instead of letting it
    // escape.
    try {
        auto result = StartProcess(commandLine, workingFolder, showCommand, true);
        return result ? static_cast<int>(*result) : -1;
    } catch (...) {
        return -1;
    }
}

int RunProcess(const std::wstring& commandLine, const std::wstring& workingFolder, int showCommand) {
    try {
        auto result = StartProcess(commandLine, workingFolder, showCommand, false);
        return result ? static_cast<int>(*result) : -1;
    } catch (...) {
        return -1;
    }
}
