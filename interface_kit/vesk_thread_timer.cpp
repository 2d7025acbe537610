#include "interface_kit/vesk_thread_timer.h"

#include <mmsystem.h>

#include "core/debug_log.h"
#include "platform/forms/application.h"

int TimerSleepMs(int interval, unsigned elapsedMs) {
    int wait = interval - static_cast<int>(elapsedMs);  // 32-bit arithmetic, as the period rule says
    return wait < 10 ? 10 : wait;
}

struct TVeskThreadTimer::Start {
    TVeskThreadTimer* timer;
    std::shared_ptr<Shared> shared;
};

TVeskThreadTimer::TVeskThreadTimer(Component* owner, std::wstring_view name)
    : Component(owner, name), shared_(std::make_shared<Shared>()) {
    App();  // the GUI thread is the one that makes timers
    shared_->stopEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    shared_->ticks = tickToken_;
    auto* start = new Start{this, shared_};
    thread_.Reset(::CreateThread(nullptr, 0, ThreadProc, start, 0, nullptr));
    if (!thread_) {
        delete start;
        DebugLog(L"timer thread not started: " + Name());
    }
}

TVeskThreadTimer::~TVeskThreadTimer() {
    shared_->bStop = true;
    ::SetEvent(shared_->stopEvent.Get());
    // A tick the worker handed over is dropped, so it ends without the GUI thread running anything.
    // Inside our own tick the worker waits for this very call to end: it cannot end first. It reads
    // nothing of ours after the stop flag, so it is left to end by itself.
    tickToken_.reset();
    App().DropOrphanedCalls();
    if (thread_ && !inTick_)
        ::WaitForSingleObject(thread_.Get(), INFINITE);
}

DWORD WINAPI TVeskThreadTimer::ThreadProc(void* param) {
    std::unique_ptr<Start> start(static_cast<Start*>(param));
    try {
        start->timer->Execute(*start->shared);
    } catch (...) {
        DebugLog(L"exception in a timer thread");
    }
    return 0;
}

void TVeskThreadTimer::Execute(Shared& shared) {
    // `this` is read only while the stop flag is clear: the timer waits for us before it goes, except
    // when it dies in its own tick, and then we are inside Synchronize until that tick has ended.
    while (!shared.bStop) {
        DWORD t0 = ::timeGetTime();
        if (Enabled)
            App().Synchronize(shared.ticks, [this] { DoTimer(); });
        if (shared.bStop)
            break;
        DWORD t1 = ::timeGetTime();
        ::WaitForSingleObject(shared.stopEvent.Get(), static_cast<DWORD>(TimerSleepMs(Interval, t1 - t0)));
    }
}

void TVeskThreadTimer::DoTimer() {
    // A tick handed over before the timer was switched off calls nothing: pages switch their timers off
    // first when they go, and their members may already be gone when a queued tick is serviced.
    if (!OnTimer || !Enabled || shared_->bStop)
        return;
    std::shared_ptr<Shared> keep = shared_;  // the handler may destroy this timer
    inTick_ = true;
    try {
        OnTimer(*this);
    } catch (...) {
        DebugLog(L"exception in a timer handler");
    }
    if (!keep->bStop)  // still alive
        inTick_ = false;
}
