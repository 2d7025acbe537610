// Start-up benchmark: time from CreateProcess to the first visible top-level window of the program
// (or its exit, while it opens none), against the bare window program in the same run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"

namespace {
struct Search {
    DWORD pid;
    bool found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == s->pid && IsWindowVisible(hwnd)) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

// Starts the program and waits for its first visible window or its end; then ends it.
bool TimeOneStart(const std::wstring& exe) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    bool ok = false;
    for (int i = 0; i < 30000; ++i) {  // at most about 30 s
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            ok = true;
            break;
        }
        Search s{pi.dwProcessId, false};
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            ok = true;
            break;
        }
        Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ok;
}

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\'));
}
}  // namespace

int main() {
    std::wstring folder = ExeFolder();  // bench programs lie in build\<arch>\bench
    std::wstring program = folder + L"\\..\\dist\\CX2016.exe";
    std::wstring bare = folder + L"\\bare_window.exe";
    TimeOneStart(program);  // warm the caches
    TimeOneStart(bare);
    double ours = MedianSeconds(7, [&] { return TimeOneStart(program); });
    double reference = MedianSeconds(7, [&] { return TimeOneStart(bare); });
    if (ours < 0 || reference < 0) {
        std::printf("startup benchmark: a program did not start\n");
        return 1;
    }
    PrintBench("startup", ours, reference);
    return 0;
}
