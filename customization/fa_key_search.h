// customization/fa_key_search.h — the file associator's type-ahead timer thread: it sleeps for the
// given time and then hands one call (forgetting the typed text) to the GUI thread, unless it was told
// to end first. Terminate waits for it, so after that the call never runs.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "core/win_handles.h"

class FaKeySearchThread {
public:
    explicit FaKeySearchThread(std::function<void()> expired) : expired_(std::move(expired)) {}
    ~FaKeySearchThread();  // Terminate()
    FaKeySearchThread(const FaKeySearchThread&) = delete;
    FaKeySearchThread& operator=(const FaKeySearchThread&) = delete;

    void Start(unsigned delayMs);
    // Tells the thread to end and waits for it; the call does not run afterwards. Safe to call twice.
    void Terminate();
    [[nodiscard]] bool Running() const { return static_cast<bool>(thread_); }
    // Threads of this kind that exist now (tests check that closing the page leaves none).
    [[nodiscard]] static int LiveThreads() { return live_.load(); }

private:
    static DWORD WINAPI ThreadProc(void* self);

    std::function<void()> expired_;
    unsigned delayMs_ = 1000;
    std::shared_ptr<const int> alive_;  // the call's target: dropped before the thread is joined
    UniqueHandle stopEvent_;
    UniqueHandle thread_;
    static std::atomic<int> live_;
};
