// performance/process_probe.cpp — a process for the process list's tests: "busy" keeps one
// processor busy, "idle" sleeps; either ends by itself after 60 seconds.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const bool busy = argc > 1 && std::wcscmp(argv[1], L"busy") == 0;
    const ULONGLONG end = GetTickCount64() + 60000;
    volatile unsigned long long spin = 0;
    while (GetTickCount64() < end) {
        if (busy) {
            for (int i = 0; i < 1000000; ++i)
                spin = spin + 1;
        } else {
            Sleep(100);
        }
    }
    return 0;
}
