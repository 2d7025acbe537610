// core/operation_hooks.h — how a long operation of an engine yields to the page that runs it: after
// each step it asks whether to go on (the page serves its message queue and tests Stop there), and it
// reports progress and a status line. Every engine takes one of these; knows no windows.
//
// An empty hook does nothing: Continue() is then always true, Progress and Status are ignored. The
// core's DefaultOperationHooks() (core/operation_pump.h) serves the message queue and tests
// gStopRequested, which is what the fixed routines of the engines use when no page passes its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct OperationHooks {
    // After each step: false once the user asked to stop (or the program is closing).
    std::function<bool()> continueAfterStep;
    // Position and maximum of the whole operation (64-bit; the page scales them to its bar).
    std::function<void(std::int64_t position, std::int64_t maximum)> showProgress;
    // A line for the information bar ("Searching C:\Windows\Temp ...").
    std::function<void(std::wstring_view text)> showStatus;

    [[nodiscard]] bool Continue() const { return !continueAfterStep || continueAfterStep(); }
    void Progress(std::int64_t position, std::int64_t maximum) const {
        if (showProgress)
            showProgress(position, maximum);
    }
    void Status(std::wstring_view text) const {
        if (showStatus)
            showStatus(text);
    }
};
