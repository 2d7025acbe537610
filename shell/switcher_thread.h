// shell/switcher_thread.h — the module switcher thread: wakes every 50 ms and, when a switch was
// requested, has the module host perform it on the GUI thread (a synchronised call). Several requests
// within one period collapse into the last one; a start-page request is served first. It is stopped
// cooperatively and joined at shutdown.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "core/win_handles.h"

class ModuleHost;

class TMainMenuSwitcherThread {
public:
    explicit TMainMenuSwitcherThread(ModuleHost& host);
    ~TMainMenuSwitcherThread();
    TMainMenuSwitcherThread(const TMainMenuSwitcherThread&) = delete;
    TMainMenuSwitcherThread& operator=(const TMainMenuSwitcherThread&) = delete;

    void Start();
    // GUI thread: asks the thread to end and waits for it, serving its pending call meanwhile.
    void Stop();
    bool Running() const { return thread_.Get() != nullptr; }

    // Written by the GUI thread, read by the thread; the host clears them inside the call.
    std::atomic<bool> flag_ShowMainMenuNow{false};
    std::atomic<bool> flag_ChangeModuleNow{false};

    // A watch run on the thread every period (set before Start): when it answers true, `watchAction`
    // runs synchronised on the GUI thread. The quick-access flyout's cursor watch uses it.
    std::function<bool()> watch;
    std::function<void()> watchAction;

    static constexpr DWORD kPeriodMs = 50;

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Execute();

    ModuleHost& host_;
    UniqueHandle stop_;
    UniqueHandle thread_;
};
