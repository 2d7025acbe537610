// platform/rich_controls/page_control.cpp — one visible page at a time.
#include "platform/rich_controls/page_control.h"

// Stacks TabSheet pages in one control and shows only the page at active_. AddPage takes the page
// into the control and sizes it to fill the client area; the first page added is shown and becomes
// active.
TabSheet::TabSheet(Component* owner, std::wstring_view name) : WinControl(owner, name) {}

PageControl::PageControl(Component* owner, std::wstring_view name) : WinControl(owner, name) {}

void PageControl::AddPage(TabSheet& page) {
    page.SetParent(this);
    page.SetAlign(Align::Client);
    pages_.push_back(&page);
    // The first page is shown when nothing is active yet; pages added after it start hidden.
    page.SetVisible(static_cast<int>(pages_.size()) - 1 == active_ || active_ < 0);
    if (active_ < 0)
        active_ = 0;
}

bool PageControl::MakesWindowNow(const WinControl& child) const {
    // With MakePagesWhenShown set, a hidden child page gets no window until it becomes visible.
    return !MakePagesWhenShown || child.Visible();
}

void PageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == active_)
        return;
    active_ = index;
    // Every page is updated, so exactly the chosen page stays visible.
    for (int i = 0; i < PageCount(); ++i)
        pages_[static_cast<std::size_t>(i)]->SetVisible(i == index);
    if (OnChange)
        OnChange(*this);
}
