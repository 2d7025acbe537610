#include "interface_kit/vesk_thread_timer.h"

#include <mmsystem.h>

#include "core/debug_log.h"
#include "platform/forms/application.h"

int TimerSleepMs(int interval, unsigned elapsedMs) {
    int wait = interval - static_cast<int>(elapsedMs);  // 32-bit arithmetic, as the period rule says
    return wait < 10 ? 10 : wait;
}

TVeskThreadTimer::TVeskThreadTimer(Component* owner, std::wstring_view name)
    : Component(owner, name), stopEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    App();  // the GUI thread is the one that makes timers
    thread_.Reset(::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
    if (!thread_)
        DebugLog(L"timer thread not started: " + Name());
}

TVeskThreadTimer::~TVeskThreadTimer() {
    bStop = true;
    ::SetEvent(stopEvent_.Get());
    if (thread_)
        App().WaitServicingCalls(thread_.Get());
}

DWORD WINAPI TVeskThreadTimer::ThreadProc(void* self) {
    try {
        static_cast<TVeskThreadTimer*>(self)->Execute();
    } catch (...) {
        DebugLog(L"exception in a timer thread");
    }
    return 0;
}

void TVeskThreadTimer::Execute() {
    while (!bStop) {
        DWORD t0 = ::timeGetTime();
        if (Enabled)
            App().Synchronize(Liveness(), [this] { DoTimer(); });
        if (bStop)
            break;
        DWORD t1 = ::timeGetTime();
        ::WaitForSingleObject(stopEvent_.Get(), static_cast<DWORD>(TimerSleepMs(Interval, t1 - t0)));
    }
}

void TVeskThreadTimer::DoTimer() {
    if (OnTimer && !bStop)
        OnTimer(*this);
}
