// platform/forms/hint_window.h — the application's one hint window. The message loop reports the mouse
// here; after the hint pause over a control with a hint, its text shows beside the cursor until the
// hide pause ends, a button or key is pressed, or the mouse moves to another control or leaves.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "core/unique_resource.h"

class Control;

struct WindowHandleTraits {
    using Handle = HWND;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::DestroyWindow(h); }
};
using UniqueWindow = UniqueResource<WindowHandleTraits>;

class HintWindow {
public:
    HintWindow() = default;
    ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;

    // The message loop's reports: the mouse moved in `hwnd` (client coordinates), left `hwnd`, or a
    // button or key was pressed (the hint goes and stays away until the mouse reaches another control).
    void MouseMoved(HWND hwnd, POINT client);
    void MouseLeft(HWND hwnd);
    void Cancel();

    bool Showing() const { return showing_; }
    // The text shown (or last shown) and the control it belongs to (null when none).
    const std::wstring& Text() const { return text_; }
    Control* Current() const { return current_ && !alive_.expired() ? current_ : nullptr; }
    // The tooltip window (null until the first hint shows).
    HWND Handle() const { return tip_.Get(); }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    void Show();
    void Hide();
    void StopTimers();

    UniqueWindow tip_;
    Control* current_ = nullptr;
    std::weak_ptr<const void> alive_;
    HWND currentWindow_ = nullptr;
    std::wstring text_;
    bool showing_ = false;
    UINT_PTR showTimer_ = 0;
    UINT_PTR hideTimer_ = 0;
};
