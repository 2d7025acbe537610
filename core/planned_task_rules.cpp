/*
 * Decides which scheduler entries belong to the program, formats the weekly trigger's start time,
 * and runs the bounded polling loop for a starting service. Sleeping and querying are passed in as
 * functions, so tests can drive the wait without a real service or clock.
 */
#include "core/planned_task_rules.h"

#include <algorithm>

#include "core/strings.h"

namespace {
// The service manager's start-pending and continue-pending states: the only states in which
// waiting can still lead to running.
constexpr std::uint32_t kStartPending = 2;
constexpr std::uint32_t kContinuePending = 5;

// Strips the quotes only when they enclose the text; a lone quote, or a quote at one end only, is
// kept.
std::wstring_view Unquoted(std::wstring_view text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return text.substr(1, text.size() - 2);
    return text;
}
}  // namespace

bool IsOwnPlannedTask(const ScheduledTaskEntry& task, std::wstring_view executable) {
    // The whole path must match, so "CX2016.exe.bak" is not ours, and an empty executable matches
    // nothing.
    return task.firstActionIsExec && !executable.empty() &&
           EqualsNoCaseAscii(Unquoted(task.command), executable);
}

std::wstring WeeklyStartBoundary(int year, int month, int day) {
    return IntToZeroPadded(year, 4) + L"-" + IntToZeroPadded(month, 2) + L"-" + IntToZeroPadded(day, 2) +
           L"T16:00:00";
}

bool WaitUntilServiceRuns(const std::function<std::optional<ServiceProgress>()>& query,
                          const std::function<void(std::uint32_t)>& sleep,
                          ServiceProgress start,
                          std::uint32_t limitMs) {
    ServiceProgress last = start;
    std::uint32_t total = 0;
    std::uint32_t sinceProgress = 0;
    while (last.state != kServiceRunning) {
        if (last.state != kStartPending && last.state != kContinuePending)
            return false;  // stopped, stopping or paused: it will not run by waiting
        // With a 2000 ms hint, a check point that does not advance for more than 2000 ms ends the
        // wait. A hint below 1000 is raised to 1000 here.
        if (total >= limitMs || sinceProgress > std::max<std::uint32_t>(last.waitHintMs, 1000))
            return false;
        // For example, a 2000 ms hint gives 200 ms pauses. A hint of 0 still pauses 100 ms, and a
        // very large hint pauses at most 10 s.
        const std::uint32_t pause = std::clamp<std::uint32_t>(last.waitHintMs / 10, 100, 10000);
        sleep(pause);
        total += pause;
        const std::optional<ServiceProgress> now = query();
        if (!now)
            return false;
        // Any advance of the check point resets the hang timer; the overall limit in `total` keeps
        // counting regardless.
        sinceProgress = now->checkPoint > last.checkPoint ? 0 : sinceProgress + pause;
        last = *now;
    }
    return true;
}
