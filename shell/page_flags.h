// shell/page_flags.h — program-wide flags of the page protocol, set by the shell and read by the pages
// and their drivers.
#pragma once

#include <windows.h>

#include <atomic>

extern std::atomic<BYTE> gAppClosing;  // 1 once the main window's close request was accepted
extern bool gMaintenanceRunning;       // an overview scan or the one-click optimizer runs
extern BYTE gOverviewResultsStale;     // a cleaner was opened by hand
