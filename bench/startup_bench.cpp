// Start-up benchmark: time from CreateProcess to the program's main window shown and painted (its
// first visible top-level window that is neither owned, nor topmost, nor a tool window, once neither
// it nor a visible child of it has anything left to paint), against the bare window program in the
// same run, measured the same way. Also reported: the time to the first visible window of each (for
// the program its splash screen), and the bare window program carrying the application manifest
// (common controls 6, as every themed program does) when it lies beside this one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"

namespace {

struct Search {
    DWORD pid = 0;
    HWND first = nullptr;
    HWND main = nullptr;
};

BOOL CALLBACK FindWindows(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != s->pid || !IsWindowVisible(hwnd))
        return TRUE;
    if (!s->first)
        s->first = hwnd;
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!s->main && !GetWindow(hwnd, GW_OWNER) && (ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW)) == 0)
        s->main = hwnd;
    return TRUE;
}

BOOL CALLBACK FindUnpaintedChild(HWND child, LPARAM lp) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(lp) = false;
        return FALSE;
    }
    return TRUE;
}

// Neither the window nor a visible child of it waits for painting.
bool Painted(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE))
        return false;
    bool painted = true;
    EnumChildWindows(window, FindUnpaintedChild, reinterpret_cast<LPARAM>(&painted));
    return painted;
}

struct StartTimes {
    double firstWindow = -1;  // seconds to the first visible window
    double mainPainted = -1;  // seconds to the main window shown and painted
};

// Starts the program, waits for its main window shown and painted (or its end), then ends it.
bool TimeOneStart(const std::wstring& exe, StartTimes& times) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"" + exe + L"\"";
    const double start = NowSeconds();
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    times = {};
    bool ok = false;
    for (int i = 0; i < 30000; ++i) {  // at most about 30 s
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            const double ended = NowSeconds() - start;
            if (times.firstWindow < 0)
                times.firstWindow = ended;
            times.mainPainted = ended;
            ok = true;
            break;
        }
        Search s;
        s.pid = pi.dwProcessId;
        EnumWindows(FindWindows, reinterpret_cast<LPARAM>(&s));
        if (s.first && times.firstWindow < 0)
            times.firstWindow = NowSeconds() - start;
        if (s.main && Painted(s.main)) {
            times.mainPainted = NowSeconds() - start;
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

struct Series {
    std::vector<double> first, main;
    [[nodiscard]] static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? -1 : v[v.size() / 2];
    }
    [[nodiscard]] static double Spread(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    }
};

}  // namespace

int main() {
    std::wstring folder = ExeFolder();  // bench programs lie in build\<arch>\bench
    const std::wstring program = folder + L"\\..\\dist\\CX2016.exe";
    const std::wstring bare = folder + L"\\bare_window.exe";
    const std::wstring themed = folder + L"\\bare_window_themed.exe";
    const bool withThemed = GetFileAttributesW(themed.c_str()) != INVALID_FILE_ATTRIBUTES;
    StartTimes t;
    TimeOneStart(program, t);  // warm the caches
    TimeOneStart(bare, t);
    if (withThemed)
        TimeOneStart(themed, t);
    Series ours, reference, themedReference;
    // Taken in turn, so that a busy moment of the machine hits each of them.
    for (int i = 0; i < 7; ++i) {
        for (auto [exe, series] : {std::pair{&program, &ours}, std::pair{&bare, &reference},
                                   std::pair{&themed, &themedReference}}) {
            if (series == &themedReference && !withThemed)
                continue;
            if (!TimeOneStart(*exe, t)) {
                std::printf("startup benchmark: a program did not start\n");
                return 1;
            }
            series->first.push_back(t.firstWindow);
            series->main.push_back(t.mainPainted);
        }
    }
    const double oursMain = Series::Median(ours.main);
    const double referenceMain = Series::Median(reference.main);
    char details[512];
    int used = std::snprintf(details, sizeof details,
                             "spread_ours=%.4fs spread_reference=%.4fs first_window_ours=%.4fs "
                             "first_window_reference=%.4fs",
                             Series::Spread(ours.main), Series::Spread(reference.main),
                             Series::Median(ours.first), Series::Median(reference.first));
    if (withThemed && used > 0 && used < static_cast<int>(sizeof details)) {
        const double themedMain = Series::Median(themedReference.main);
        std::snprintf(details + used, sizeof details - static_cast<std::size_t>(used),
                      " themed_reference=%.4fs ratio_themed=%.3f", themedMain,
                      themedMain > 0 ? oursMain / themedMain : 0.0);
    }
    PrintBench("startup", oursMain, referenceMain, details);
    return 0;
}
