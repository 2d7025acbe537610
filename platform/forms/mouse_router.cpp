/*
 * Dispatches one window's mouse messages to that window or to the windowless child under the
 * pointer, with coordinates shifted to the receiver's origin. It keeps the hovered control for
 * enter and leave, and asks the system for a leave notice. A left press on a child captures that
 * child, so the following moves and the release go to it. Click fires only when the release lands
 * inside the pressed control. Forget must run before a child goes, or the router keeps a stale
 * pointer.
 */
#include "platform/forms/mouse_router.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "platform/forms/win_control.h"

MouseButton MouseButtonOf(UINT msg) {
    switch (msg) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return MouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return MouseButton::Middle;
        default:
            return MouseButton::Left;
    }
}

bool MouseRouter::Route(WinControl& owner, UINT msg, WPARAM wp, LPARAM lp) {
    MouseEvent e{MouseButtonOf(msg), GET_X_LPARAM(lp), GET_Y_LPARAM(lp), static_cast<UINT>(wp)};
    auto local = [&](Control* c) {
        MouseEvent l = e;
        // Children's bounds are in the owner's client coordinates, so their events are shifted to
        // their own origin; the owner keeps the raw ones.
        if (c != &owner)
            l.x -= c->Left(), l.y -= c->Top();
        return l;
    };
    if (msg == WM_CAPTURECHANGED) {
        // When capture passes to another window, the pending press is dropped, so a later release
        // makes no click.
        if (reinterpret_cast<HWND>(lp) != owner.Handle())
            captured_ = nullptr, downOnSelf_ = false;
        return false;
    }
    if (msg == WM_MOUSELEAVE) {
        tracking_ = false;
        if (Control* h = std::exchange(hovered_, nullptr))
            h->MouseLeave();
        return true;
    }
    Control* under = owner.ControlAt(e.x, e.y);
    if (msg == WM_MOUSEMOVE) {
        if (!tracking_) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, owner.Handle(), 0};
            // Tracking is asked for once per stay; WM_MOUSELEAVE clears the flag, so the next move
            // asks again.
            tracking_ = ::TrackMouseEvent(&tme) != FALSE;
        }
        Control* over = under ? under : &owner;
        if (over != hovered_) {
            Control* old = std::exchange(hovered_, over);
            if (old)
                old->MouseLeave();
            // Enter is sent only if the old control's MouseLeave handler left hovered_ as it was
            // set.
            if (hovered_ == over)
                over->MouseEnter();
        }
        // While a left press holds a child, moves go to it even outside it. A child that does not
        // receive the mouse is hovered but passes its moves to the owner.
        Control* target = captured_ ? captured_ : (under && under->ReceivesMouse() ? under : &owner);
        if (target->ReceivesMouse())
            target->MouseMove(local(target));
        return true;
    }
    Control* target = under && under->ReceivesMouse() ? under : &owner;
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!target->ReceivesMouse())
                return true;
            if (target == &owner) {
                // Only a left press on the owner can later become the owner's click. Right and
                // middle presses never capture a child, so their release goes to whatever is under
                // the pointer.
                downOnSelf_ = msg == WM_LBUTTONDOWN;
            } else if (msg == WM_LBUTTONDOWN) {
                captured_ = target;
            }
            ::SetCapture(owner.Handle());
            target->MouseDown(local(target));
            return true;
        case WM_LBUTTONDBLCLK:
            if (target->ReceivesMouse())
                target->DblClick();
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            Control* c = msg == WM_LBUTTONUP && captured_ ? captured_ : target;
            bool clickSelf = msg == WM_LBUTTONUP && downOnSelf_ && c == &owner;
            captured_ = nullptr;
            downOnSelf_ = false;
            if (::GetCapture() == owner.Handle())
                ::ReleaseCapture();
            if (!c->ReceivesMouse())
                return true;
            c->MouseUp(local(c));
            const std::vector<Control*>& kids = owner.Controls();
            // The click goes to the control pressed, when released over it. `c` may have gone in
            // MouseUp's handler: look it up again among the children.
            if (msg == WM_LBUTTONUP && c != &owner && std::find(kids.begin(), kids.end(), c) != kids.end()) {
                const Rect& b = c->Bounds();
                if (e.x >= b.left && e.x < b.Right() && e.y >= b.top && e.y < b.Bottom() &&
                    c->ReceivesMouse())
                    c->Click();
            } else if (clickSelf) {
                owner.Click();
            }
            return true;
        }
        default:
            return false;
    }
}

void MouseRouter::Forget(const Control* control) {
    if (hovered_ == control)
        hovered_ = nullptr;
    if (captured_ == control)
        captured_ = nullptr;
}
