// bench/pm_refresh_bench.cpp — one refresh of the process manager's rows (the pass the page runs each
// second, rows kept from the pass before) with 300 processes running, against a bare snapshot that
// opens each process and reads its image path, in the same run. The 300 processes are this program
// started again with "--child", each waiting until the benchmark ends.
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "performance/process_manager.h"

namespace {

constexpr int kChildren = 300;
constexpr int kPasses = 10;
constexpr wchar_t kEndEvent[] = L"cx_pm_refresh_bench_end";

bool BareSnapshot(std::size_t& processes) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    std::size_t count = 0, chars = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        ++count;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, path, &size))
            chars += size;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    processes = count;
    return chars > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wcscmp(argv[1], L"--child") == 0) {
        HANDLE end = OpenEventW(SYNCHRONIZE, FALSE, kEndEvent);
        if (end)
            WaitForSingleObject(end, 600000);
        return 0;
    }
    HANDLE end = CreateEventW(nullptr, TRUE, FALSE, kEndEvent);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<HANDLE> children;
    for (int i = 0; i < kChildren; ++i) {
        std::wstring command = L"\"" + std::wstring(self) + L"\" --child";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info))
            break;
        CloseHandle(info.hThread);
        children.push_back(info.hProcess);
    }
    Sleep(500);  // let the last children finish starting

    TProcessManager::Model tree;
    TProcessManager engine(tree, MakeProcessSource(true));
    engine.Update();  // the first pass makes the rows; the page then refreshes them each second
    std::size_t processes = 0;
    const PairedTimes times = InterleavedMedians(
        5,
        [&] {
            for (int pass = 0; pass < kPasses; ++pass)
                if (!engine.Update())
                    return false;
            return true;
        },
        [&] {
            for (int pass = 0; pass < kPasses; ++pass)
                if (!BareSnapshot(processes))
                    return false;
            return true;
        });
    const double ours = times.ours, reference = times.reference;
    const std::size_t rows = tree.TotalCount();
    SetEvent(end);
    WaitForMultipleObjects(static_cast<DWORD>(std::min<std::size_t>(children.size(), MAXIMUM_WAIT_OBJECTS)),
                           children.data(), TRUE, 10000);
    for (HANDLE child : children)
        CloseHandle(child);
    CloseHandle(end);
    if (ours < 0 || reference < 0 || children.size() < kChildren) {
        std::fprintf(stderr, "pm_refresh: %zu children started, reading failed: %d\n", children.size(),
                     ours < 0 || reference < 0);
        return 1;
    }
    char details[96];
    std::snprintf(details, sizeof details, "processes=%zu rows=%zu source=%ls", processes, rows,
                  engine.Source().Name());
    PrintBench("pm_refresh", ours, reference, details);
    return 0;
}
