// file_tools/page_hooks.h — the hooks a file-tool page hands its engine: the page's own (serve the
// message queue and test Stop, move the progress bar) at most every few milliseconds. An engine step
// of 512 KiB takes well under a millisecond on a fast disk, and a window update per step would cost
// more than the work; Stop is still served within a few dozen milliseconds. Stop itself (the flag the
// Stop button sets) is tested on every call, which costs one atomic load.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/environment.h"
#include "file_tools/file_tool_hooks.h"

inline FileToolHooks ThrottledPageHooks(const OperationHooks& page) {
    using Clock = std::chrono::steady_clock;
    struct State {
        Clock::time_point lastPump{}, lastProgress{};
        bool going = true;
    };
    auto state = std::make_shared<State>();
    FileToolHooks hooks;
    hooks.showStatus = page.showStatus;
    if (page.continueAfterStep) {
        // Stop is tested before the throttle (a Stop served by another pump in between is seen at
        // once) and again after the page's pump (a Stop pressed while this pump served the queue).
        // Once stopped, it stays stopped.
        hooks.continueAfterStep = [state, pump = page.continueAfterStep] {
            if (!state->going || gStopRequested.load(std::memory_order_relaxed) != 0)
                return state->going = false;
            const Clock::time_point now = Clock::now();
            if (now - state->lastPump < std::chrono::milliseconds(20))
                return true;
            state->lastPump = now;
            state->going = pump() && gStopRequested.load(std::memory_order_relaxed) == 0;
            return state->going;
        };
    }
    if (page.showProgress) {
        hooks.showProgress = [state, show = page.showProgress](std::int64_t position, std::int64_t maximum) {
            const Clock::time_point now = Clock::now();
            if (position != 0 && position < maximum &&
                now - state->lastProgress < std::chrono::milliseconds(50))
                return;
            state->lastProgress = now;
            show(position, maximum);
        };
    }
    return hooks;
}
