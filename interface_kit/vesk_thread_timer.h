// interface_kit/vesk_thread_timer.h — the timer the forms place: a worker thread measures the period
// with the multimedia clock and hands every tick to the GUI thread, so OnTimer runs there.
//
// Period: from the start of one tick to the start of the next, the larger of Interval and the handler's
// duration + 10 ms. A disabled timer's worker still wakes once per Interval (at least every 10 ms), so
// enabling delivers the first tick at its next wake-up; a tick handed over before the timer was switched
// off calls nothing. Destruction stops the worker (waking it from its sleep), drops the tick it may have
// handed over and waits for it, running nothing else meanwhile: a form's other timers cannot tick into
// a half-destroyed form. A timer may even be destroyed by its own handler: the worker then ends on its
// own, reading only what it shares with the timer.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "core/win_handles.h"
#include "platform/forms/component.h"

class TVeskThreadTimer : public Component {
public:
    explicit TVeskThreadTimer(Component* owner, std::wstring_view name = L"");
    ~TVeskThreadTimer() override;

    std::atomic<bool> Enabled = false;
    std::atomic<int> Interval = 0;                // milliseconds
    int ThreadPriority = THREAD_PRIORITY_NORMAL;  // stored only: the worker keeps normal priority
    std::function<void(TVeskThreadTimer&)> OnTimer;

    std::wstring_view Kind() const override { return L"TVeskThreadTimer"; }

private:
    // What the worker may still read after the timer is gone.
    struct Shared {
        std::atomic<bool> bStop = false;
        UniqueHandle stopEvent;
        std::weak_ptr<const void> ticks;  // the worker's handed-over ticks; gone when the timer goes
    };
    struct Start;
    static DWORD WINAPI ThreadProc(void* start);
    void Execute(Shared& shared);
    void DoTimer();

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<const char> tickToken_ = std::make_shared<const char>();
    UniqueHandle thread_;
    bool inTick_ = false;
};

// The sleep of one worker cycle: Interval minus the time the cycle took, at least 10 ms.
int TimerSleepMs(int interval, unsigned elapsedMs);
