// platform/forms/test_pump.h — for GUI tests: dispatch messages for a while, or until a condition holds.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/forms/application.h"

// Dispatches messages (and handed-over calls) until `done` holds or `ms` passed; true when done held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000) {
    ULONGLONG start = ::GetTickCount64();
    while (!done()) {
        if (::GetTickCount64() - start > ms)
            return false;
        App().ProcessMessages();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}
