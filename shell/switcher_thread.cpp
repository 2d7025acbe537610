// shell/switcher_thread.cpp — the switcher thread's loop.
#include "shell/switcher_thread.h"

#include "core/debug_log.h"
#include "platform/forms/application.h"
#include "shell/module_host.h"

// The stop event is manual-reset and starts unsignalled. If it cannot be made, Start does nothing.
TMainMenuSwitcherThread::TMainMenuSwitcherThread(ModuleHost& host)
    : host_(host), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TMainMenuSwitcherThread::~TMainMenuSwitcherThread() {
    Stop();
}

void TMainMenuSwitcherThread::Start() {
    if (thread_.Get() || !stop_.Get())
        return;
    // A manual-reset event stays signalled after Stop, so it is reset here; otherwise a restarted
    // thread would exit at once.
    ResetEvent(stop_.Get());
    thread_.Reset(CreateThread(nullptr, 0, &TMainMenuSwitcherThread::ThreadMain, this, 0, nullptr));
    if (!thread_.Get())
        DebugLog(L"module switcher thread not started");
}

void TMainMenuSwitcherThread::Stop() {
    if (!thread_.Get())
        return;
    SetEvent(stop_.Get());
    // Waits while serving calls, because the thread may be blocked in Synchronize waiting for this
    // GUI thread.
    App().WaitServicingCalls(thread_.Get());
    thread_.Reset();
}

DWORD WINAPI TMainMenuSwitcherThread::ThreadMain(void* self) {
    try {
        static_cast<TMainMenuSwitcherThread*>(self)->Execute();
    } catch (...) {  // never unwind out of a thread procedure
        DebugLog(L"exception in the module switcher thread");
    }
    return 0;
}

void TMainMenuSwitcherThread::Execute() {
    // Each wait times out after kPeriodMs. The loop ends when the stop event is signalled or the
    // wait fails. The main-menu request is checked before a module change.
    while (WaitForSingleObject(stop_.Get(), kPeriodMs) == WAIT_TIMEOUT) {
        if (flag_ShowMainMenuNow)
            App().Synchronize(host_.Liveness(), [this] { host_.DoSwitchToMainMenu(); });
        if (flag_ChangeModuleNow)
            App().Synchronize(host_.Liveness(), [this] { host_.DoSwitchModule(); });
        if (watch && watchAction && watch())
            App().Synchronize(host_.Liveness(), [this] { watchAction(); });
    }
}
