/*
 * Runs TVeskThreadTimer on the GUI thread and pumps messages with PumpUntil and PumpFor, so that
 * handed-over ticks get serviced. The tests check the sleep arithmetic, the period with fast and
 * slow handlers, and a one-shot handler. They also check destruction: with a tick queued, after
 * switching off, next to another timer, from inside the timer's own handler, and as part of a
 * form. Several cases repeat five rounds because the worker's timing varies.
 */
#include "interface_kit/vesk_thread_timer.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <mmsystem.h>

#include <memory>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/test_pump.h"

namespace {

// Stamps each tick with timeGetTime and can sleep handlerMs to act like a slow handler. It pumps
// until count ticks arrive or limitMs passes, then disables the timer, so it may return fewer than
// count on timeout.
std::vector<DWORD> CollectTicks(TVeskThreadTimer& timer, int count, DWORD limitMs, DWORD handlerMs = 0) {
    std::vector<DWORD> ticks;
    timer.OnTimer = [&](TVeskThreadTimer&) {
        ticks.push_back(::timeGetTime());
        if (handlerMs)
            ::Sleep(handlerMs);
    };
    timer.Enabled = true;
    PumpUntil([&] { return static_cast<int>(ticks.size()) >= count; }, limitMs);
    timer.Enabled = false;
    return ticks;
}

// Mean gap over the n-1 intervals between the first and last stamp; stamps 0, 100, 210 give 105.
// Fewer than two ticks give 0, which fails the lower bounds below.
double MeanGap(const std::vector<DWORD>& t) {
    return t.size() < 2 ? 0 : static_cast<double>(t.back() - t.front()) / static_cast<double>(t.size() - 1);
}

}  // namespace

TEST_CASE("the worker's sleep: interval minus the cycle, never below 10 ms") {
    struct Case {
        int interval;
        unsigned elapsed;
        int sleep;
    };
    // {100, 91} leaves 9, which is raised to 10; {100, 89} leaves 11, which stays; {1000, 1500}
    // goes negative and becomes 10.
    const Case cases[] = {{1000, 300, 700}, {1000, 1500, 10}, {0, 0, 10},
                          {5, 0, 10},       {100, 91, 10},    {100, 89, 11}};
    for (const Case& c : cases)
        CHECK(TimerSleepMs(c.interval, c.elapsed) == c.sleep);
}

TEST_CASE("ticks reach the GUI thread at the interval, or after a slow handler plus 10 ms") {
    TVeskThreadTimer timer(nullptr, L"Timer");
    DWORD gui = ::GetCurrentThreadId(), seen = 0;
    timer.Interval = 100;
    timer.OnTimer = [&](TVeskThreadTimer& t) {
        seen = ::GetCurrentThreadId();
        CHECK(&t == &timer);
    };
    timer.Enabled = true;
    // Waits for the first tick so its thread id can be compared with the GUI thread's.
    PumpUntil([&] { return seen != 0; });
    timer.Enabled = false;
    CHECK(seen == gui);

    timer.Interval = 100;
    double normal = MeanGap(CollectTicks(timer, 6, 3000));
    // The 90 to 140 range allows for timer jitter around the 100 ms interval.
    CHECK(normal >= 90);
    CHECK(normal <= 140);

    timer.Interval = 100;
    double slow = MeanGap(CollectTicks(timer, 4, 5000, 200));  // handler longer than the interval
    // With a 200 ms handler the period is the handler plus the 10 ms minimum sleep, about 210.
    CHECK(slow >= 200);
    CHECK(slow <= 280);  // a tick a whole interval late would be 300
}

TEST_CASE("a handler that switches its timer off runs once per enabling") {
    TVeskThreadTimer timer(nullptr, L"OneShot");
    timer.Interval = 20;
    int runs = 0;
    timer.OnTimer = [&](TVeskThreadTimer& t) {
        // Disabling inside the handler stops any further ticks. The worker still wakes every 20
        // ms, so enabling again gives exactly one more run.
        t.Enabled = false;
        ++runs;
    };
    timer.Enabled = true;
    PumpFor(300);
    CHECK(runs == 1);
    timer.Enabled = true;
    PumpFor(300);
    CHECK(runs == 2);
}

TEST_CASE("destroying a timer whose tick is queued calls nothing, and no worker outlives it") {
    for (int round = 0; round < 5; ++round) {
        bool called = false;
        auto timer = std::make_unique<TVeskThreadTimer>(nullptr, L"Doomed");
        // Interval 0 makes the worker sleep the 10 ms minimum and hand a tick over almost at once.
        timer->Interval = 0;
        timer->OnTimer = [&](TVeskThreadTimer&) { called = true; };
        timer->Enabled = true;
        ::Sleep(50);  // the worker has handed a tick over and waits for the GUI thread
        ULONGLONG start = ::GetTickCount64();
        // Destruction drops the queued tick instead of waiting for the GUI thread to service it,
        // so it returns well within the 1 s check.
        timer.reset();
        CHECK(::GetTickCount64() - start < 1000);  // no long block
        // Pumping here would run the tick if it were still queued.
        PumpFor(30);
        CHECK_FALSE(called);
    }
}

TEST_CASE("a tick handed over before the timer is switched off calls nothing") {
    for (int round = 0; round < 5; ++round) {
        bool called = false;
        TVeskThreadTimer timer(nullptr, L"SwitchedOff");
        timer.Interval = 0;
        timer.OnTimer = [&](TVeskThreadTimer&) { called = true; };
        timer.Enabled = true;
        ::Sleep(50);  // the worker has handed a tick over and waits for the GUI thread
        // Switched off before any pumping: DoTimer checks Enabled when the tick is finally
        // serviced.
        timer.Enabled = false;
        PumpFor(50);
        CHECK_FALSE(called);
    }
}

TEST_CASE("destroying one timer runs no tick of another") {
    // A page's timers go one after the other with its members; a tick of the next one must not run
    // into the half-destroyed page while the first is being joined.
    for (int round = 0; round < 5; ++round) {
        bool destroying = false;
        bool tickedDuringDestruction = false;
        TVeskThreadTimer other(nullptr, L"Other");
        other.Interval = 0;
        other.OnTimer = [&](TVeskThreadTimer&) { tickedDuringDestruction |= destroying; };
        auto doomed = std::make_unique<TVeskThreadTimer>(nullptr, L"Doomed");
        doomed->Interval = 0;
        doomed->OnTimer = [](TVeskThreadTimer&) {};
        doomed->Enabled = true;
        other.Enabled = true;
        ::Sleep(50);  // both workers have handed a tick over
        destroying = true;
        // destroying marks the span in which the other timer's queued tick must not run. No
        // pumping happens here other than what the destructor itself does.
        doomed.reset();
        destroying = false;
        other.Enabled = false;
        CHECK_FALSE(tickedDuringDestruction);
    }
}

TEST_CASE("a timer destroyed by its own handler ends without a deadlock") {
    auto timer = std::make_unique<TVeskThreadTimer>(nullptr, L"SelfDestroying");
    int runs = 0;
    timer->Interval = 10;
    timer->OnTimer = [&](TVeskThreadTimer&) {
        ++runs;
        // Resetting the pointer destroys the timer inside its own tick; the worker then ends on
        // its own.
        timer.reset();
    };
    timer->Enabled = true;
    // The timer becomes null only once the handler has run.
    CHECK(PumpUntil([&] { return timer == nullptr; }));
    PumpFor(100);
    CHECK(runs == 1);
}

TEST_CASE("a form that owns an enabled timer can be destroyed at any time") {
    int ticks = 0;
    {
        Form form(nullptr, L"Form_Timer");
        // The form owns the timer through Adopt, so leaving the scope destroys the enabled timer
        // together with the form.
        auto& timer = form.Adopt(std::make_unique<TVeskThreadTimer>(&form, L"VeskThreadTimer_Refresh"));
        timer.Interval = 10;
        timer.OnTimer = [&](TVeskThreadTimer&) { ++ticks; };
        timer.Enabled = true;
        PumpUntil([&] { return ticks >= 2; });
        CHECK(form.FindComponent(L"VeskThreadTimer_Refresh") == &timer);
    }
    int after = ticks;
    // Pumping after the form is gone must deliver no further ticks.
    PumpFor(100);
    CHECK(ticks == after);
}
