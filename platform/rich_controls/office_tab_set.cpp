// platform/rich_controls/office_tab_set.cpp — measuring, painting and choosing tabs.
#include "platform/rich_controls/office_tab_set.h"

#include <algorithm>

#include "platform/forms/canvas.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/paint_util.h"

// Draws a row of tabs, keeps track of which one is active, and lets a left click choose one. Only
// the tabs in AdvOfficeTabs marked Visible take part. Paint lays the tabs out from the left,
// measuring each from its caption and optional image, and stores each tab's rectangle in
// tabRects_. TabAt and MouseDown read those stored rectangles, so a tab can only be hit after a
// paint. TabsChanged and SetActiveTabIndex keep active_ on a visible tab or at -1, and both
// repaint.
OfficeTabSet::OfficeTabSet(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(400, 26);
}

void OfficeTabSet::TabsChanged() {
    // The stored rectangles no longer match the list, so TabAt finds nothing until the next paint
    // measures the tabs again.
    tabRects_.clear();
    const int count = static_cast<int>(AdvOfficeTabs.size());
    // An index past the end, or one on a hidden tab, is dropped; the first visible tab then takes
    // over, and with no visible tab the index stays -1. OnChange is not raised here.
    if (active_ >= count || (active_ >= 0 && !AdvOfficeTabs[static_cast<std::size_t>(active_)].Visible))
        active_ = -1;
    if (active_ < 0) {
        for (int i = 0; i < count; ++i) {
            if (AdvOfficeTabs[static_cast<std::size_t>(i)].Visible) {
                active_ = i;
                break;
            }
        }
    }
    Invalidate();
}

void OfficeTabSet::SetActiveTabIndex(int index) {
    // The call does nothing for the current tab, for an index out of range, or for a hidden tab,
    // so OnChange only fires on a real change.
    if (index == active_ || index < 0 || index >= static_cast<int>(AdvOfficeTabs.size()) ||
        !AdvOfficeTabs[static_cast<std::size_t>(index)].Visible)
        return;
    active_ = index;
    Invalidate();
    if (OnChange)
        OnChange(*this);
}

int OfficeTabSet::TabAt(int x, int y) const {
    for (std::size_t i = 0; i < tabRects_.size(); ++i) {
        const Rect& r = tabRects_[i];
        // A hidden tab keeps an empty rect of width 0 and so is never hit. Tabs do not overlap, so
        // the first match is the only one.
        if (r.width > 0 && x >= r.left && x < r.Right() && y >= r.top && y < r.Bottom())
            return static_cast<int>(i);
    }
    return -1;
}

void OfficeTabSet::Paint(Canvas& canvas) {
    HDC dc = canvas.Dc();
    canvas.SetFont(GetFont());
    tabRects_.assign(AdvOfficeTabs.size(), Rect{});
    int x = 4;
    const int height = Height() - 1;
    for (std::size_t i = 0; i < AdvOfficeTabs.size(); ++i) {
        const OfficeTab& tab = AdvOfficeTabs[i];
        if (!tab.Visible)
            continue;
        const bool image = Images && tab.ImageIndex >= 0 && tab.ImageIndex < Images->Count();
        // Example: a caption 50 pixels wide with a 16-pixel image gives 16 + 50 + 20 = 86; if the
        // tab starts at x = 4, the next tab starts at 4 + 86 + 2 = 92.
        const int width = 16 + canvas.TextWidth(tab.Caption) + (image ? Images->Width() + 4 : 0);
        const bool active = static_cast<int>(i) == active_;
        // The active tab is 2 pixels taller at the top and reaches down to row `height`. An
        // inactive tab starts at row 2.
        const Rect r{x, active ? 0 : 2, width, active ? height + 1 : height - 2};
        tabRects_[i] = r;
        if (active)
            canvas.FillRect(r, ActiveColor);
        else
            FillGradient(dc, r, TabColor, TabColorTo);
        // An inactive frame is made one row taller, so every frame's bottom edge lies on row
        // `height`, the baseline the page joins.
        canvas.FrameRect({r.left, r.top, r.width, r.height + (active ? 0 : 1)}, BorderColor);
        if (active)  // joined to the page: no line under the active tab
            canvas.FillRect({r.left + 1, height, r.width - 2, 1}, ActiveColor);
        int content = r.left + 8;
        if (image) {
            Images->Draw(dc, content, r.top + (r.height - Images->Height()) / 2, tab.ImageIndex, Enabled());
            content += Images->Width() + 4;
        }
        canvas.DrawText({content, r.top, r.Right() - content, r.height}, tab.Caption,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        x += width + 2;
    }
    // The baseline is drawn in parts: the 4-pixel margin, the stretch from the last tab's right
    // edge to the control's end, and each inactive tab plus its 2-pixel gap. The active tab's span
    // stays open.
    canvas.FillRect({0, height, 4, 1}, BorderColor);
    canvas.FillRect({x - 2, height, std::max(0, Width() - x + 2), 1}, BorderColor);
    for (std::size_t i = 0; i < tabRects_.size(); ++i) {
        if (static_cast<int>(i) != active_ && tabRects_[i].width > 0)
            canvas.FillRect({tabRects_[i].left, height, tabRects_[i].width + 2, 1}, BorderColor);
    }
}

void OfficeTabSet::MouseDown(const MouseEvent& e) {
    if (e.button == MouseButton::Left) {
        const int tab = TabAt(e.x, e.y);
        if (tab >= 0)
            SetActiveTabIndex(tab);
    }
    GraphicControl::MouseDown(e);
}
