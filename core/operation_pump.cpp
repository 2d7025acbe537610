// core/operation_pump.cpp — the default yield of long operations.
#include "core/operation_pump.h"

#include <windows.h>

#include "core/environment.h"

namespace {
constexpr DWORD kPumpIntervalMs = 20;
}  // namespace

bool PumpAndTestStop() {
    // One pump per interval and thread: GetTickCount is cheap, a message-queue round trip is not.
    thread_local DWORD lastPump = 0;
    const DWORD now = GetTickCount();
    if (now - lastPump >= kPumpIntervalMs) {
        lastPump = now;
        ProcessPendingMessages();
    }
    return gStopRequested.load(std::memory_order_relaxed) == 0;
}

OperationHooks DefaultOperationHooks() {
    OperationHooks hooks;
    hooks.continueAfterStep = [] { return PumpAndTestStop(); };
    return hooks;
}
