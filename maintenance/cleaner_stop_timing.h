// maintenance/cleaner_stop_timing.h — for the cleaner pages' tests: how soon a page is usable again
// after Stop is pressed during its search.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "maintenance/cleaner_page.h"

// Milliseconds from Stop, pressed by a timer `delayMs` into a search of `page`, to the end of the
// search (the page usable again), and whether Stop came while the search still ran. The best of up
// to five searches: a stall of a loaded machine is not the page's, a slow page is slow every time.
struct StopTiming {
    DWORD milliseconds = 0;
    bool pressedDuringSearch = false;
};

inline StopTiming TimeStopDuringSearch(CleanerPage& page, UINT delayMs) {
    static std::atomic<DWORD> stopAt{0};
    page.HandleNeeded();
    StopTiming best{~DWORD{0}, false};
    for (int attempt = 0; attempt < 5 && best.milliseconds >= 100; ++attempt) {
        stopAt = 0;
        SetTimer(page.Handle(), 91, delayMs, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
            KillTimer(hwnd, id);
            stopAt = GetTickCount();
            CleanerPage::StopClick();
        });
        page.SearchClick();
        const DWORD endedAt = GetTickCount();
        KillTimer(page.Handle(), 91);
        if (stopAt == 0)
            return {0, false};  // the search ended before Stop came
        best = {std::min(best.milliseconds, endedAt - stopAt), true};
    }
    return best;
}
