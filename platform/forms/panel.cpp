#include "platform/forms/panel.h"

#include "platform/forms/canvas.h"
#include "platform/graphics/gdi_guards.h"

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
    if (msg == WM_ERASEBKGND) {
        // The system's group box paints only its frame and caption; the inside is ours.
        RECT rc;
        ::GetClientRect(Handle(), &rc);
        Canvas canvas(reinterpret_cast<HDC>(wp));
        canvas.FillRect({0, 0, rc.right, rc.bottom}, EffectiveColor());
        return 1;
    }
    if (msg == WM_PAINT) {
        // Frame and caption first, then the windowless children on top.
        LRESULT r = WinControl::HandleMessage(msg, wp, lp);
        Size s = ClientSize();
        WindowDc dc(Handle());
        PaintGraphicChildren(dc.Get(), RECT{0, 0, s.width, s.height});
        return r;
    }
    return WinControl::HandleMessage(msg, wp, lp);
}
