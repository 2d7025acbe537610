// customization/fa_key_search.cpp — the type-ahead timer thread.
#include "customization/fa_key_search.h"

#include "core/debug_log.h"
#include "platform/forms/application.h"

std::atomic<int> FaKeySearchThread::live_{0};

FaKeySearchThread::~FaKeySearchThread() {
    Terminate();
}

void FaKeySearchThread::Start(unsigned delayMs) {
    if (thread_)
        return;
    delayMs_ = delayMs;
    alive_ = std::make_shared<const int>(0);
    stopEvent_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent_)
        return;
    ++live_;
    thread_.Reset(CreateThread(nullptr, 0, &FaKeySearchThread::ThreadProc, this, 0, nullptr));
    if (!thread_) {
        --live_;
        DebugLog(L"file associator: the type-ahead thread could not start");
    }
}

void FaKeySearchThread::Terminate() {
    if (!thread_)
        return;
    // A call already handed to the GUI thread is dropped, which also releases the waiting thread.
    alive_.reset();
    App().DropOrphanedCalls();
    SetEvent(stopEvent_.Get());
    WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
    stopEvent_.Reset();
}

DWORD WINAPI FaKeySearchThread::ThreadProc(void* self) {
    auto* thread = static_cast<FaKeySearchThread*>(self);
    try {
        // Read once: Terminate drops its own reference before it waits for us.
        std::weak_ptr<const void> target = thread->alive_;
        if (WaitForSingleObject(thread->stopEvent_.Get(), thread->delayMs_) == WAIT_TIMEOUT)
            (void)App().Synchronize(target, [thread] {
                if (thread->expired_)
                    thread->expired_();
            });
    } catch (...) {
        DebugLog(L"file associator: exception in the type-ahead thread");
    }
    --live_;
    return 0;
}
