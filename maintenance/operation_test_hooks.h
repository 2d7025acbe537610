// maintenance/operation_test_hooks.h — hooks for engine tests: they count the steps, say stop at a
// chosen one and record every progress report.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/operation_hooks.h"

class CountingHooks {
public:
    // Stops at the `stopAt`-th step (and every later one); never when 0.
    explicit CountingHooks(int stopAt = 0) : stopAt_(stopAt) {
        hooks_.continueAfterStep = [this] {
            ++steps_;
            return stopAt_ == 0 || steps_ < stopAt_;
        };
        hooks_.showProgress = [this](std::int64_t position, std::int64_t maximum) {
            progress.emplace_back(position, maximum);
        };
    }
    CountingHooks(const CountingHooks&) = delete;
    CountingHooks& operator=(const CountingHooks&) = delete;

    operator const OperationHooks&() const { return hooks_; }
    // How often the engine asked whether to go on.
    int Asked() const { return steps_; }

    // Positions never fall, never pass their maximum, and the maximum stays the same.
    bool ProgressRises() const {
        for (size_t i = 0; i < progress.size(); ++i) {
            if (progress[i].first < 0 || progress[i].first > progress[i].second)
                return false;
            if (i > 0 &&
                (progress[i].first < progress[i - 1].first || progress[i].second != progress[0].second))
                return false;
        }
        return true;
    }
    // The last report is the maximum itself.
    bool ProgressReachedMaximum() const {
        return !progress.empty() && progress.back().first == progress.back().second;
    }

    std::vector<std::pair<std::int64_t, std::int64_t>> progress;

private:
    int stopAt_;
    int steps_ = 0;
    OperationHooks hooks_;
};
