// platform/rich_controls/office_tab_set.h — the Office-style tab set over a page: a row of tabs with
// an optional image each, the active one joined to the page below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

class ImageList;

struct OfficeTab {
    std::wstring Caption;
    bool Visible = true;
    int Tag = 0;
    int ImageIndex = -1;
};

class OfficeTabSet : public GraphicControl {
public:
    OfficeTabSet(Component* owner, std::wstring_view name);

    std::vector<OfficeTab> AdvOfficeTabs;  // call TabsChanged after changing them
    void TabsChanged();
    int ActiveTabIndex() const { return active_; }
    // Makes a visible tab active; OnChange follows a change.
    void SetActiveTabIndex(int index);
    ImageList* Images = nullptr;  // not owned
    COLORREF TabColor = RGB(228, 234, 242), TabColorTo = RGB(210, 220, 232);
    COLORREF ActiveColor = RGB(255, 255, 255), BorderColor = RGB(160, 172, 188);
    std::function<void(OfficeTabSet&)> OnChange;

    // The tab under (x, y), or -1; tabs are measured by the last paint.
    int TabAt(int x, int y) const;
    void Paint(Canvas& canvas) override;
    void MouseDown(const MouseEvent& e) override;
    std::wstring_view Kind() const override { return L"TAdvOfficeTabSet"; }

private:
    std::vector<Rect> tabRects_;  // per tab; empty rects for hidden ones
    int active_ = -1;
};
