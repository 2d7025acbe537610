// platform/forms/mouse_router.h — the mouse of one of our own windows, shared between the window and its
// windowless children: enter and leave as the pointer crosses them (disabled ones included), presses
// captured by the control pressed, and a click when the release lands on that same control.
#pragma once

#include <windows.h>

#include "platform/forms/control.h"

class WinControl;

MouseButton MouseButtonOf(UINT msg);

class MouseRouter {
public:
    // One mouse message of `owner` (our own window class); true when it was handled here.
    bool Route(WinControl& owner, UINT msg, WPARAM wp, LPARAM lp);
    // The control is leaving its parent: no further events for it.
    void Forget(const Control* control);

private:
    Control* hovered_ = nullptr;
    Control* captured_ = nullptr;
    bool tracking_ = false;
    bool downOnSelf_ = false;
};
