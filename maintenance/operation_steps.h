// maintenance/operation_steps.h — an engine's hold on the hooks of the operation it runs. The public
// routine opens a Scope with the hooks it was given; the loops below ask Continue() after each step
// and report progress and status through it. Once the hooks said stop, the operation stays stopped:
// the hooks are not asked again until the next outermost operation begins.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/operation_hooks.h"

class OperationSteps {
public:
    // Puts `hooks` in place for one public routine. A routine called by another keeps the outer
    // stop state and hands it back; the outermost one starts afresh.
    class Scope {
    public:
        Scope(OperationSteps& steps, const OperationHooks& hooks) noexcept
            : steps_(steps), previous_(steps.hooks_) {
            if (!previous_)
                steps.stopped_ = false;
            steps.hooks_ = &hooks;
        }
        ~Scope() { steps_.hooks_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OperationSteps& steps_;
        const OperationHooks* previous_;
    };

    // After a step: false once the hooks asked to stop (then without asking them again).
    [[nodiscard]] bool Continue() {
        if (!stopped_ && hooks_ && !hooks_->Continue())
            stopped_ = true;
        return !stopped_;
    }
    // Whether the running (or last) operation was stopped; asks nobody.
    [[nodiscard]] bool Stopped() const noexcept { return stopped_; }
    void Progress(std::int64_t position, std::int64_t maximum) const {
        if (hooks_)
            hooks_->Progress(position, maximum);
    }
    void Status(std::wstring_view text) const {
        if (hooks_)
            hooks_->Status(text);
    }

private:
    const OperationHooks* hooks_ = nullptr;
    bool stopped_ = false;
};
