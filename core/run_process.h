// core/run_process.h — starting programs (reg.exe, regsvr32, sc.exe, installers) hidden or shown,
// with or without waiting for their exit code.
#pragma once

#include <windows.h>

#include <expected>
#include <string>

// Show commands callers pass.
inline constexpr int kShowHidden = SW_HIDE;
inline constexpr int kShowNormal = SW_SHOWNORMAL;
inline constexpr int kShowShown = SW_SHOW;

// Starts `commandLine` in `workingFolder` (empty: the current folder) in a new console with the
// given show command. Waits for the end when `wait` is set; the exit code (259, STILL_ACTIVE, for
// a process still running), or the Win32 error of the start. No length limit of our own.
[[nodiscard]] std::expected<DWORD, DWORD> StartProcess(const std::wstring& commandLine,
                                                       const std::wstring& workingFolder,
                                                       int showCommand,
                                                       bool wait);

// Exit code after the process ended; -1 when it cannot be started.
int RunProcessAndWait(const std::wstring& commandLine, const std::wstring& workingFolder, int showCommand);
// The exit code read right after the start (259 while it runs); -1 when it cannot be started.
int RunProcess(const std::wstring& commandLine, const std::wstring& workingFolder, int showCommand);
