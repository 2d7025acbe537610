/*
 * Runs the single application hint as a tracking tooltip fed by the message loop's mouse reports.
 * MouseMoved picks the control under the cursor, or a windowless child of that window, that has
 * ShowHint set and hint text, and starts a show timer. OnTimer, a window-less thread timer,
 * reaches this object through App().Hints() and either shows or hides the hint. Show creates the
 * tooltip on first use, places it below the cursor and starts a hide timer. current_ is read only
 * through Current(), which returns null once the control's liveness token has expired.
 */
#include "platform/forms/hint_window.h"

#include <commctrl.h>

#include "core/debug_log.h"
#include "platform/forms/application.h"
#include "platform/forms/win_control.h"

namespace {

// The only tool registered on the tooltip; every TOOLINFOW built here names it.
constexpr UINT_PTR kToolId = 1;
constexpr int kCursorGap = 20;  // the hint sits below the cursor's hot spot

// Tracking with absolute position puts the tip exactly where TTM_TRACKPOSITION says instead of
// beside a tool rectangle; the tooltip window doubles as the tool's window.
TOOLINFOW ToolInfo(HWND tip, LPWSTR text) {
    TOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = tip;
    ti.uId = kToolId;
    ti.lpszText = text;
    return ti;
}

}  // namespace

// No timer can call OnTimer after this object is gone; the tooltip window is released by
// UniqueWindow.
HintWindow::~HintWindow() {
    StopTimers();
}

// Timers made with no window get ids the system picks, so the callback matches the id against the
// two stored ones. SetTimer timers repeat, so each branch stops them first; Show then starts a
// fresh hide timer. An id matching neither is stale and is killed.
void CALLBACK HintWindow::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    try {
        HintWindow& self = App().Hints();
        if (id == self.showTimer_) {
            self.StopTimers();
            self.Show();
        } else if (id == self.hideTimer_) {
            self.StopTimers();
            self.Hide();
        } else {
            ::KillTimer(nullptr, id);
        }
    } catch (...) {  // never unwind into user32
        DebugLog(L"exception in the hint timer");
    }
}

void HintWindow::StopTimers() {
    if (showTimer_)
        ::KillTimer(nullptr, showTimer_);
    if (hideTimer_)
        ::KillTimer(nullptr, hideTimer_);
    // Zero means no timer, so a stale id can no longer match in OnTimer.
    showTimer_ = hideTimer_ = 0;
}

void HintWindow::MouseMoved(HWND hwnd, POINT client) {
    WinControl* window = WinControl::FromHandle(hwnd);
    Control* over = window;
    if (window)
        if (Control* inner = window->ControlAt(client.x, client.y))
            over = inner;
    // A control with ShowHint off or with empty text counts as nothing. For example, the empty
    // part of a panel beside a hinted label gives null, which hides the label's hint.
    if (over && (!over->ShowHint || over->Hint.empty()))
        over = nullptr;
    // Current() is null for a dead control, so moving over a destroyed control starts over. After
    // Cancel, current_ is kept, so moving on over the same control returns here and the hint stays
    // away.
    if (over == Current() && over)
        return;  // the pause (or the hint) runs on
    Hide();
    StopTimers();
    current_ = over;
    alive_ = over ? over->Liveness() : std::weak_ptr<const void>();
    currentWindow_ = over ? hwnd : nullptr;
    if (!over)
        return;
    // Leaving the window ends the hint even when no other window of ours gets the mouse.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, hwnd, 0};
    ::TrackMouseEvent(&tme);
    showTimer_ = ::SetTimer(nullptr, 0, App().HintPause(), OnTimer);
}

// A leave from any window other than the one the hint came from is ignored.
void HintWindow::MouseLeft(HWND hwnd) {
    if (hwnd != currentWindow_)
        return;
    StopTimers();
    Hide();
    current_ = nullptr;
    alive_.reset();
    currentWindow_ = nullptr;
}

// Unlike MouseLeft, current_ is kept; see the early return in MouseMoved.
void HintWindow::Cancel() {
    StopTimers();
    Hide();
}

// Called from the show timer; the control may have died during the pause, in which case Current()
// is null.
void HintWindow::Show() {
    Control* control = Current();
    if (!control)
        return;
    if (!tip_) {
        tip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr));
        if (!tip_)
            return;
        TOOLINFOW ti = ToolInfo(tip_.Get(), const_cast<LPWSTR>(L""));
        ::SendMessageW(tip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        ::SendMessageW(tip_.Get(), TTM_SETMAXTIPWIDTH, 0, 400);  // long hints wrap; "\n" breaks lines
    }
    // text_ keeps the shown text for Text() and supplies the buffer the update message points at.
    text_ = control->Hint;
    TOOLINFOW ti = ToolInfo(tip_.Get(), text_.data());
    ::SendMessageW(tip_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    POINT pt;
    ::GetCursorPos(&pt);
    ::SendMessageW(tip_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y + kCursorGap));
    ::SendMessageW(tip_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    showing_ = true;
    hideTimer_ = ::SetTimer(nullptr, 0, App().HintHidePause(), OnTimer);
}

// The tooltip window is kept for the next hint; only tracking is switched off.
void HintWindow::Hide() {
    if (!showing_)
        return;
    showing_ = false;
    if (tip_) {
        TOOLINFOW ti = ToolInfo(tip_.Get(), nullptr);
        ::SendMessageW(tip_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    }
}
