// shell/retried_start.cpp — one tick of a service start that is retried on the page's timer.
#include "shell/retried_start.h"

#include "core/debug_log.h"

RetriedStartOutcome RetriedStartTick(int& failedStarts,
                                     int& emptyReads,
                                     RetriedStartLimits limits,
                                     const std::function<bool(std::wstring& error)>& start,
                                     const std::function<bool()>& readDrives,
                                     const std::function<void(const std::wstring& error)>& warn) {
    std::wstring error;
    // Counters are raised before the compare. With attempts 3, the first two failures are only
    // logged, and the third calls warn and gives up.
    if (!start(error)) {
        ++failedStarts;
        if (failedStarts < limits.attempts) {
            DebugLog(error);
            return RetriedStartOutcome::TryAgain;
        }
        warn(error);
        return RetriedStartOutcome::GaveUp;
    }
    // This is reached on every successful start, including retries after an empty list. When the
    // empty-read limit is reached, Started is returned even with no drives.
    if (readDrives()) {
        ++emptyReads;
        if (emptyReads < limits.emptyReads) {
            DebugLog(L"*Error: No drives found? Retry...");
            return RetriedStartOutcome::TryAgain;
        }
    }
    return RetriedStartOutcome::Started;
}
