/*
 * Tests handing calls from worker threads to the GUI thread: a call run through our own pump, a
 * call serviced inside a system message box, calls dropped for components that died first, a wait
 * on a worker that avoids deadlock, and exceptions kept on the GUI side. Each test calls App() on
 * the test thread first, so that thread is the GUI thread.
 */
#include "platform/forms/application.h"

#include <doctest/doctest.h>

#include <atomic>
#include <thread>

#include "platform/forms/form.h"
#include "platform/forms/test_pump.h"

TEST_CASE("a worker's synchronised call runs on the GUI thread, in our loop") {
    App();  // the GUI thread is this one
    DWORD ranOn = 0;
    std::atomic<bool> returned = false;
    Component target(nullptr, L"Target");
    bool ran = false;
    std::thread worker([&] {
        // The call records which thread ran it, so the test can prove it ran on the GUI thread.
        ran = App().Synchronize(target.Liveness(), [&] { ranOn = ::GetCurrentThreadId(); });
        returned = true;
    });
    CHECK(PumpUntil([&] { return returned.load(); }));
    worker.join();
    CHECK(ran);
    CHECK(ranOn == ::GetCurrentThreadId());
}

TEST_CASE("synchronised calls are serviced inside a system modal loop") {
    App();
    std::atomic<bool> ran = false;
    Component target(nullptr, L"Target");
    std::thread worker([&] {
        ::Sleep(200);  // the message box is up by then
        App().Synchronize(target.Liveness(), [&] {
            ran = true;
            // End the box from within its own loop.
            if (HWND box = ::FindWindowW(nullptr, L"modal loop test"))
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    });
    // A timer ends the box even when the call never comes, so a failure cannot hang the test.
    UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND box = ::FindWindowW(nullptr, L"modal loop test"))
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ::MessageBoxW(nullptr, L"waiting for a worker", L"modal loop test", MB_OK);
    ::KillTimer(nullptr, guard);
    worker.join();
    CHECK(ran);
}

TEST_CASE("a call for a component that died before its turn is dropped, the worker released") {
    App();
    auto target = std::make_unique<Component>(nullptr, L"Doomed");
    std::atomic<int> queued = 0;
    std::atomic<bool> returned = false;
    // `ran` starts true, so the later check proves Synchronize itself returned false.
    bool ran = true;
    bool touched = false;
    std::weak_ptr<const void> life = target->Liveness();
    std::thread worker([&] {
        queued = 1;
        ran = App().Synchronize(life, [&] { touched = true; });
        returned = true;
    });
    while (queued == 0)
        ::Sleep(1);
    ::Sleep(100);  // the call is queued now; the GUI thread has not looked yet
    // Destroying the component expires the queued call's target. When the GUI thread reaches the
    // call it drops it unrun and releases the worker.
    target.reset();
    CHECK(PumpUntil([&] { return returned.load(); }));
    worker.join();
    CHECK_FALSE(ran);
    CHECK_FALSE(touched);

    // The same for a call that does not wait.
    auto second = std::make_unique<Component>(nullptr, L"Doomed2");
    // Queue enqueues even on the GUI thread. The call stays queued until CheckSynchronize, which
    // finds its target gone.
    App().Queue(second->Liveness(), [&] { touched = true; });
    second.reset();
    App().CheckSynchronize();
    CHECK_FALSE(touched);
}

TEST_CASE("waiting for a thread that waits for the GUI thread does not deadlock") {
    App();
    Component target(nullptr, L"Target");
    int calls = 0;
    std::pair<Component*, int*> args{&target, &calls};
    // CreateThread returns a waitable handle for WaitServicingCalls.
    HANDLE thread = ::CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* a = static_cast<std::pair<Component*, int*>*>(p);
            for (int i = 0; i < 3; ++i)
                App().Synchronize(a->first->Liveness(), [a] { ++*a->second; });
            return 0;
        },
        &args, 0, nullptr);
    REQUIRE(thread);
    // The worker blocks in Synchronize three times. WaitServicingCalls runs each call on this
    // thread between waits; a plain wait would deadlock here.
    CHECK(App().WaitServicingCalls(thread, 5000));
    ::CloseHandle(thread);
    CHECK(calls == 3);
}

TEST_CASE("an exception in a handed-over call stays on the GUI thread's side") {
    App();
    Component target(nullptr, L"Target");
    bool after = false;
    // The thrown 42 is caught and logged on the GUI side, and the next queued call still runs.
    App().Queue(target.Liveness(), [] { throw 42; });
    App().Queue(target.Liveness(), [&] { after = true; });
    App().CheckSynchronize();
    CHECK(after);
}
