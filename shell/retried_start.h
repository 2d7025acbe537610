// shell/retried_start.h — the start of a service that may not answer at once (the defragmentation
// service the defrag and disk doctor pages read drives through): each tick of the page's timer tries
// it once; a failure is logged and tried again on the next tick until too many failed, then the user is
// told; once it answers, the drives are read, and an empty list is read again on the next ticks (a
// service just started may not list them yet) before the page goes on with what it has.
//
//     switch (RetriedStartTick(DEFRAG_INIT_COUNT, DEFRAG_INIT_COUNT_NODRIVES, kDefragStartLimits, ...)) {
#pragma once

#include <functional>
#include <string>

struct RetriedStartLimits {
    int attempts;    // failed starts before the user is told
    int emptyReads;  // reads of an empty drive list before the page goes on without drives
};

enum class RetriedStartOutcome {
    TryAgain,  // the page runs its timer again
    GaveUp,    // the start failed too often; the user was told
    Started,   // the service answered and the drives were read: the page hooks the engine's events
};

// One tick: `start` tries the service (false with its `error`), `readDrives` reads the drives and says
// whether it found none, `warn` tells the user why the start failed for good. `failedStarts` and
// `emptyReads` count across ticks.
RetriedStartOutcome RetriedStartTick(int& failedStarts,
                                     int& emptyReads,
                                     RetriedStartLimits limits,
                                     const std::function<bool(std::wstring& error)>& start,
                                     const std::function<bool()>& readDrives,
                                     const std::function<void(const std::wstring& error)>& warn);
