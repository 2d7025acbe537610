// shell/page_flags.cpp — the program-wide flags of the page protocol.
#include "shell/page_flags.h"

std::atomic<BYTE> gAppClosing{0};
bool gMaintenanceRunning = false;
BYTE gOverviewResultsStale = 0;
