// platform/forms/application.h — the GUI thread's loop: run, process messages, terminate, title, help,
// and calls that worker threads hand to the GUI thread.
//
// Calls from other threads ride on a message to a hidden window, so every loop that dispatches messages
// services them: ours, modal forms, message boxes, menus and the system's move/size loops. A call is
// tied to a component's liveness: when the component died before the call's turn, it is dropped (the
// waiting worker is still released).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/win_handles.h"

class Form;
class HintWindow;

struct HelpRequest {
    std::wstring keyword;
    int context = 0;
};

class Application {
public:
    // The first call must come from the GUI thread (it becomes the thread calls are handed to).
    friend Application& App();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Shows the main form and dispatches messages until Terminate() or the main form closes.
    void Run(Form& mainForm);
    // Dispatches every waiting message and call, then returns (for long operations on the GUI thread).
    void ProcessMessages();
    // Waits for and dispatches one message; false once the loop should end.
    bool HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }

    const std::wstring& Title() const { return title_; }
    void SetTitle(std::wstring title) { title_ = std::move(title); }
    Form* MainForm() const { return mainForm_; }

    // Hints: the pause before a hint shows and the time it stays (the defaults are 500 and 2500 ms).
    UINT HintPause() const { return hintPause_; }
    void SetHintPause(UINT ms) { hintPause_ = ms; }
    UINT HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(UINT ms) { hintHidePause_ = ms; }
    // The one hint window of the application.
    HintWindow& Hints();

    // F1 on a control with a help keyword or context (the nearest one up the parent chain).
    std::function<void(const HelpRequest&)> OnHelp;

    bool IsGuiThread() const { return ::GetCurrentThreadId() == guiThread_; }
    // Runs `call` on the GUI thread and waits until it has run or was dropped; true when it ran. On the
    // GUI thread itself the call runs at once. After Shutdown(), or once `target` is gone, nothing runs and
    // false comes back.
    bool Synchronize(std::weak_ptr<const void> target, std::function<void()> call);
    // The same without waiting.
    void Queue(std::weak_ptr<const void> target, std::function<void()> call);
    // GUI thread: runs every call handed over so far (and those added meanwhile).
    void CheckSynchronize();
    // GUI thread: waits for `object` (a thread, say) while running handed-over calls, so a worker that
    // waits for the GUI thread cannot deadlock the wait. True when the object was signalled in time.
    bool WaitServicingCalls(HANDLE object, DWORD timeoutMs = INFINITE);
    // Drops the calls whose target is gone, releasing their waiting workers (a worker's owner going: its
    // worker can then be joined without running other code on the GUI thread).
    void DropOrphanedCalls();
    // Drops every waiting call and refuses new ones (end of the program).
    void Shutdown();

private:
    Application();
    struct Call;
    static LRESULT CALLBACK CallWindowProc(HWND, UINT, WPARAM, LPARAM);
    void Enqueue(Call* call);
    void Dispatch(MSG& msg);

    DWORD guiThread_;
    HWND callWindow_ = nullptr;
    UniqueHandle callEvent_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Call*> calls_;
    bool posted_ = false;
    bool shutDown_ = false;
    bool terminated_ = false;
    std::wstring title_;
    Form* mainForm_ = nullptr;
    UINT hintPause_ = 500;
    UINT hintHidePause_ = 2500;
    std::unique_ptr<HintWindow> hints_;
};

Application& App();
