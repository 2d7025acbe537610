// core/operation_pump.h — the hooks a long operation gets when nobody passes its own: serve the window
// messages (through gProcessPendingMessages, at most every 20 ms so that tight loops stay fast) and go on
// while gStopRequested is 0. Stop is answered within one pump interval plus one step.
#pragma once

#include "core/operation_hooks.h"

// Serves the message queue when 20 ms passed since the last time; true while gStopRequested is 0.
[[nodiscard]] bool PumpAndTestStop();
// continueAfterStep = PumpAndTestStop; no progress, no status.
[[nodiscard]] OperationHooks DefaultOperationHooks();
