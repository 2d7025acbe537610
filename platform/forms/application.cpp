/*
 * Runs the GUI thread's message loop and carries calls from worker threads onto that thread.
 * Synchronize and Queue wrap a call and its target's liveness in a Call and add it to calls_ under
 * mutex_. They then signal callEvent_ and post at most one kRunCalls message to a hidden
 * message-only window. That window's procedure, ProcessMessages and WaitServicingCalls all drain
 * the queue through CheckSynchronize. Waited calls live on the worker's stack and are released by
 * setting done and notifying done_; unwaited calls are heap-allocated and deleted by whoever
 * removes them.
 */
#include "platform/forms/application.h"

#include <windowsx.h>

#include <chrono>

#include "core/debug_log.h"
#include "platform/forms/form.h"
#include "platform/forms/hint_window.h"

namespace {
constexpr UINT kRunCalls = WM_APP + 1;
constexpr wchar_t kCallWindowClass[] = L"CxCallWindow";
}  // namespace

// An expired target means the call is dropped unrun. `ran` tells a waiting worker whether fn
// actually executed.
struct Application::Call {
    std::weak_ptr<const void> target;
    std::function<void()> fn;
    bool waited = false;  // a worker waits for `done`; otherwise the GUI thread deletes the call
    bool done = false;
    bool ran = false;
};

// A function-local static, built on the first call; its constructor records the calling thread as
// the GUI thread.
Application& App() {
    static Application app;
    return app;
}

Application::Application()
    : guiThread_(::GetCurrentThreadId()), callEvent_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CallWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kCallWindowClass;
    ::RegisterClassW(&wc);
    callWindow_ =
        ::CreateWindowExW(0, kCallWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

Application::~Application() {
    // Shutdown releases waiting workers and frees queued calls before the call window goes away.
    Shutdown();
    hints_.reset();
    if (callWindow_)
        ::DestroyWindow(callWindow_);
}

LRESULT CALLBACK Application::CallWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRunCalls) {
        try {
            App().CheckSynchronize();
        } catch (...) {  // never unwind into user32
            DebugLog(L"exception while running calls handed to the GUI thread");
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// The caller holds mutex_. posted_ keeps at most one kRunCalls message pending; CheckSynchronize
// clears it under the lock, so a call added after that posts again. The event is set for every
// call, so WaitServicingCalls wakes even where no message is dispatched.
void Application::Enqueue(Call* call) {
    calls_.push_back(call);
    ::SetEvent(callEvent_.Get());
    if (!posted_ && callWindow_) {
        posted_ = true;
        ::PostMessageW(callWindow_, kRunCalls, 0, 0);
    }
}

bool Application::Synchronize(std::weak_ptr<const void> target, std::function<void()> call) {
    // On the GUI thread the call runs at once: waiting would block the only thread that drains the
    // queue.
    if (IsGuiThread()) {
        if (target.expired())
            return false;
        call();
        return true;
    }
    // `c` lives on this stack while its pointer sits in the queue. Every path that removes it sets
    // done under mutex_, and this thread does not return before that, so the pointer never
    // dangles.
    Call c{std::move(target), std::move(call), true};
    std::unique_lock lock(mutex_);
    if (shutDown_ || c.target.expired())
        return false;
    Enqueue(&c);
    done_.wait(lock, [&] { return c.done; });
    return c.ran;
}

void Application::Queue(std::weak_ptr<const void> target, std::function<void()> call) {
    // Allocated before taking the lock; deleted right away if shutdown has begun.
    auto* c = new Call{std::move(target), std::move(call), false};
    std::lock_guard lock(mutex_);
    if (shutDown_) {
        delete c;
        return;
    }
    Enqueue(c);
}

void Application::CheckSynchronize() {
    if (!IsGuiThread())
        return;
    // Each round takes one call under the lock and runs it outside the lock. A running call may
    // therefore enqueue further calls, and workers may add more meanwhile; the loop picks them up
    // until the queue is empty.
    for (;;) {
        Call* c;
        {
            std::lock_guard lock(mutex_);
            posted_ = false;
            if (calls_.empty())
                return;
            c = calls_.front();
            calls_.pop_front();
        }
        bool ran = false;
        if (!c->target.expired()) {
            // Exceptions are caught per call, so one failing call does not stop the ones after it.
            try {
                c->fn();
                ran = true;
            } catch (...) {
                DebugLog(L"exception in a call handed to the GUI thread");
            }
        }
        // The lock is retaken to publish `ran` and `done` to the waiting worker, or to delete an
        // unwaited call.
        std::lock_guard lock(mutex_);
        if (c->waited) {
            c->ran = ran;
            c->done = true;
            done_.notify_all();
        } else {
            delete c;
        }
    }
}

bool Application::WaitServicingCalls(HANDLE object, DWORD timeoutMs) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        auto elapsed = static_cast<DWORD>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        // The remaining time is recomputed each round. For example, a timeout of 5000 with 1200 ms
        // elapsed waits 3800 more. INFINITE is passed through unchanged.
        DWORD left = timeoutMs == INFINITE ? INFINITE : (elapsed >= timeoutMs ? 0 : timeoutMs - elapsed);
        HANDLE handles[] = {object, callEvent_.Get()};
        DWORD r = ::WaitForMultipleObjects(2, handles, FALSE, left);
        if (r == WAIT_OBJECT_0)
            return true;
        // The call event woke the wait: run the handed-over calls, then wait again for the object.
        // Any other result, such as a timeout or failure, returns false.
        if (r == WAIT_OBJECT_0 + 1) {
            CheckSynchronize();
            continue;
        }
        return false;
    }
}

void Application::DropOrphanedCalls() {
    std::lock_guard lock(mutex_);
    // Waited calls are marked done and leave the queue with ran still false; unwaited ones are
    // deleted.
    std::erase_if(calls_, [](Call* c) {
        if (!c->target.expired())
            return false;
        if (c->waited)
            c->done = true;
        else
            delete c;
        return true;
    });
    done_.notify_all();
}

void Application::Shutdown() {
    // Once shutDown_ is set, Synchronize and Queue refuse every new call. Queued calls are
    // released the same way DropOrphanedCalls releases them, but regardless of their targets.
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    for (Call* c : calls_) {
        if (c->waited)
            c->done = true;
        else
            delete c;
    }
    calls_.clear();
    done_.notify_all();
}

HintWindow& Application::Hints() {
    // The hint window is created lazily on first use.
    if (!hints_)
        hints_ = std::make_unique<HintWindow>();
    return *hints_;
}

void Application::Dispatch(MSG& msg) {
    try {
        // Mouse moves and leaves go to the hint window, while clicks, wheel and key presses cancel
        // any hint. This happens before key routing, so a routed key still cancels a hint.
        switch (msg.message) {
            case WM_MOUSEMOVE:
                Hints().MouseMoved(msg.hwnd, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
                break;
            case WM_MOUSELEAVE:
                Hints().MouseLeft(msg.hwnd);
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_MOUSEWHEEL:
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_NCLBUTTONDOWN:
                Hints().Cancel();
                break;
            default:
                break;
        }
        if (RouteKeyMessage(msg))
            return;
    } catch (...) {  // a handler's failure must not end the loop
        DebugLog(L"exception in a key or hint handler");
        return;
    }
    // Enter, Escape and arrows in our forms, as in dialogs.
    HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW gives forms dialog keys; messages it handles are not dispatched a second
    // time.
    if (root && Form::IsFormWindow(root) && ::IsDialogMessageW(root, &msg))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

bool Application::HandleMessage() {
    if (terminated_)
        return false;
    MSG msg;
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop for good.
    if (got <= 0) {
        terminated_ = true;
        return false;
    }
    Dispatch(msg);
    return !terminated_;
}

void Application::ProcessMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // On WM_QUIT this stops, leaving the rest of the queue undispatched; handed-over calls are
        // still run just after.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            break;
        }
        Dispatch(msg);
    }
    CheckSynchronize();
}

void Application::Terminate() {
    // PostQuitMessage is called only while the loop is still running.
    if (!terminated_)
        ::PostQuitMessage(0);
}

// Returns when HandleMessage reports the end, such as WM_QUIT after Terminate.
void Application::Run(Form& mainForm) {
    mainForm_ = &mainForm;
    mainForm.Show();
    while (HandleMessage()) {
    }
    mainForm_ = nullptr;
}
