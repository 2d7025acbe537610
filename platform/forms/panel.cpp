#include "platform/forms/panel.h"

#include "platform/forms/canvas.h"

Panel::Panel(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(185, 41);
}

void Panel::PaintWindow(Canvas& canvas) {
    if (Border) {
        Size s = ClientSize();
        canvas.FrameRect({0, 0, s.width, s.height}, ::GetSysColor(COLOR_BTNSHADOW));
    }
}

GroupBox::GroupBox(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(185, 105);
}

WindowSpec GroupBox::CreateSpec() {
    return {L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
}

LRESULT GroupBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The group box hit-tests as transparent, which would hide its children from the mouse.
    if (msg == WM_NCHITTEST)
        return HTCLIENT;
    return WinControl::HandleMessage(msg, wp, lp);
}
