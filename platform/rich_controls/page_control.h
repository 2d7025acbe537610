// platform/rich_controls/page_control.h — the borderless page control without tabs: a stack of pages
// filling the control, one shown at a time (a tab set or buttons elsewhere choose it).
#pragma once

#include <functional>
#include <vector>

#include "platform/forms/win_control.h"

class TabSheet : public WinControl {
public:
    TabSheet(Component* owner, std::wstring_view name);
    std::wstring_view Kind() const override { return L"TTabSheet"; }
};

class PageControl : public WinControl {
public:
    PageControl(Component* owner, std::wstring_view name);
    // Puts the page into this control (filling it); the page's caption is its tab text.
    void AddPage(TabSheet& page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet& Page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
    int ActivePageIndex() const { return active_; }
    // Shows that page alone; an index out of range is ignored.
    void SetActivePageIndex(int index);
    std::function<void(PageControl&)> OnChange;
    // The windows of a page and its controls are made when the page is first shown, not with this
    // control's window (a control of many pages opens faster); the controls exist and keep their
    // state meanwhile.
    bool MakePagesWhenShown = false;
    std::wstring_view Kind() const override { return L"TPageControl"; }

protected:
    bool MakesWindowNow(const WinControl& child) const override;

private:
    std::vector<TabSheet*> pages_;
    int active_ = -1;
};
