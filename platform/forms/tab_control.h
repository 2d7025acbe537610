// platform/forms/tab_control.h — the native tab control with visible tabs: one row of captions, the
// selected index and OnChange when the user picks another tab. Children placed inside DisplayRect()
// sit on the control (windowless ones are painted after the control's own drawing).
#pragma once

#include <string>
#include <vector>

#include "platform/forms/win_control.h"

class TabControl : public WinControl {
public:
    TabControl(Component* owner, std::wstring_view name);
    int AddTab(std::wstring_view caption);
    void SetTabCaption(int index, std::wstring_view caption);
    void ClearTabs();
    int TabCount() const { return static_cast<int>(tabs_.size()); }
    const std::wstring& Tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    // -1 when there are no tabs.
    int TabIndex() const { return index_; }
    // Selects a tab without OnChange (as the designer's property does); out of range is ignored.
    void SetTabIndex(int index);
    // The area below the tabs, client coordinates.
    Rect DisplayRect() const;
    std::function<void(TabControl&)> OnChange;
    std::wstring_view Kind() const override { return L"TTabControl"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    std::optional<LRESULT> Notify(NMHDR* header) override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void InsertTab(int index);
    std::vector<std::wstring> tabs_;
    int index_ = -1;
};
