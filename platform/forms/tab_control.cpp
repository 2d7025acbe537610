/*
 * Wraps the native tab control and keeps the captions and the selected index in the object, so
 * they exist before the window does and are replayed into it when it is made. Each setter updates
 * tabs_ or index_ first and sends the matching message only when a handle exists. Selection
 * changes made in the window come back through Notify, which updates index_ and raises OnChange.
 */
#include "platform/forms/tab_control.h"

#include <commctrl.h>

#include "platform/graphics/gdi_guards.h"

TabControl::TabControl(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(289, 193);
    SetTabStop(true);
}

WindowSpec TabControl::CreateSpec() {
    return {WC_TABCONTROLW, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
}

void TabControl::InsertTab(int index) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    // The text points into tabs_; the control copies it during the message.
    item.pszText = tabs_[static_cast<std::size_t>(index)].data();
    ::SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TabControl::HandleCreated() {
    // Replays the stored tabs and selection into a newly made window.
    for (int i = 0; i < TabCount(); ++i)
        InsertTab(i);
    if (index_ >= 0)
        ::SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index_), 0);
}

int TabControl::AddTab(std::wstring_view caption) {
    tabs_.emplace_back(caption);
    int index = TabCount() - 1;
    if (Handle())
        InsertTab(index);
    // The first tab added becomes the selection, without OnChange.
    if (index_ < 0)
        SetTabIndex(0);
    return index;
}

void TabControl::SetTabCaption(int index, std::wstring_view caption) {
    if (index < 0 || index >= TabCount())
        return;
    tabs_[static_cast<std::size_t>(index)] = caption;
    if (!Handle())
        return;
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = tabs_[static_cast<std::size_t>(index)].data();
    ::SendMessageW(Handle(), TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TabControl::ClearTabs() {
    tabs_.clear();
    // With no tabs there is no selection.
    index_ = -1;
    if (Handle())
        ::SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0);
}

void TabControl::SetTabIndex(int index) {
    if (index < 0 || index >= TabCount())
        return;
    index_ = index;
    if (Handle())
        ::SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

Rect TabControl::DisplayRect() const {
    Size client = ClientSize();
    RECT rc = {0, 0, client.width, client.height};
    if (Handle())
        ::SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

std::optional<LRESULT> TabControl::Notify(NMHDR* header) {
    if (header->code != TCN_SELCHANGE)
        return std::nullopt;
    // The new selection is read back from the control rather than taken from the notification.
    index_ = static_cast<int>(::SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
    if (OnChange)
        OnChange(*this);
    // Marks the notification as handled; other notification codes go to the default handling.
    return 0;
}

LRESULT TabControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        // The tabs and frame first, then the windowless children on top.
        LRESULT r = WinControl::HandleMessage(msg, wp, lp);
        Size s = ClientSize();
        // The windowless children are drawn through a window DC after the native paint has run.
        WindowDc dc(Handle());
        PaintGraphicChildren(dc.Get(), RECT{0, 0, s.width, s.height});
        return r;
    }
    return WinControl::HandleMessage(msg, wp, lp);
}
