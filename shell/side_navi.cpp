// shell/side_navi.cpp — the navigation column and tab set of the tabbed setting pages.
#include "shell/side_navi.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"

namespace {

// Button i (counting from 0) is placed 8 + 40 * i pixels down, so three buttons end at 128.
constexpr int kButtonsTop = 8;
constexpr int kButtonHeight = 40;
constexpr int kTabsTop = 64;
constexpr int kTabsHeight = 26;
// A skin picture must be at least this tall, or as tall as the buttons reach if that is more. With
// three buttons 168 rules; with five, 8 + 200 = 208 does.
constexpr int kMinimumBackgroundHeight = 168;

}  // namespace

void SideNavi::Place(std::vector<NaviGroup> groups, ImageList& tabImages, int pageWidth, int pageHeight) {
    PlaceAll(std::move(groups), &tabImages, pageWidth, pageHeight, kTabsTop);
}

void SideNavi::Place(std::vector<NaviGroup> groups, int pageWidth, int pageHeight, int tabsTop) {
    PlaceAll(std::move(groups), nullptr, pageWidth, pageHeight, tabsTop);
}

void SideNavi::PlaceAll(std::vector<NaviGroup> groups,
                        ImageList* tabImages,
                        int pageWidth,
                        int pageHeight,
                        int tabsTop) {
    groups_ = std::move(groups);
    pageHeight_ = pageHeight;
    column_.SetAlign(Align::Left);
    column_.SetWidth(kWidth);
    background_.SetParent(&column_);
    background_.SetAlign(Align::Client);
    int top = kButtonsTop;
    for (const NaviGroup& group : groups_) {
        TDorranMouseImage3State* button = group.button;
        button->SetParent(&column_);
        button->SetBounds(0, top, kWidth, kButtonHeight);
        button->SetCursor(IDC_HAND);
        // The handler keeps `this` and the button, so the SideNavi must stay at its address for as
        // long as the buttons can be clicked.
        button->OnClick = [this, button](Control&) { Choose(*button); };
        top += kButtonHeight;
    }

    tabs_.SetBounds(kWidth, tabsTop, pageWidth - kWidth, kTabsHeight);
    tabs_.SetAnchors({true, true, true, false});
    tabs_.Images = tabImages;
    // A tab's image index holds the page index of its sheet. An active index outside the tab list,
    // such as -1 when there is no tab, changes nothing.
    tabs_.OnChange = [this](OfficeTabSet& tabs) {
        const int active = tabs.ActiveTabIndex();
        if (active >= 0 && active < static_cast<int>(tabs.AdvOfficeTabs.size()))
            sheets_.SetActivePageIndex(tabs.AdvOfficeTabs[static_cast<std::size_t>(active)].ImageIndex);
    };
    // The sheets start right below the tabs, at 64 + 26 = 90 by default.
    const int sheetsTop = tabsTop + kTabsHeight;
    sheets_.SetBounds(kWidth, sheetsTop, pageWidth - kWidth, pageHeight - sheetsTop);
    sheets_.SetAnchors({true, true, true, true});
}

void SideNavi::Skin(const TStripeSkinner& stripe) {
    Bitmap32 background;
    if (gSkin.HasPicture(L"navi.bmp"))
        background = gSkin.Picture(L"navi.bmp");
    const int buttonsBottom = kButtonsTop + kButtonHeight * static_cast<int>(groups_.size());
    // pageHeight_ comes from Place, so Skin must follow it; otherwise the fallback bitmap has no
    // height.
    if (background.Width() < kWidth ||
        background.Height() < std::max(kMinimumBackgroundHeight, buttonsBottom)) {
        background = Bitmap32(kWidth, pageHeight_);
        background.Fill(0xFF2A3542);
    }
    background_.SetPicture(background);
    for (const NaviGroup& group : groups_)
        SkinNaviButton(background, *group.button, *group.caption, group.stripeCell, stripe);
    // After all buttons are painted, the disabled one, which is the chosen one, gets its pressed
    // picture back, so re-skinning keeps the choice visible.
    for (const NaviGroup& group : groups_)
        if (!group.button->Enabled())
            group.button->SetPicture(group.button->Picture_Pressed());
}

void SideNavi::Choose(TDorranMouseImage3State& button) {
    for (const NaviGroup& group : groups_) {
        const bool chosen = group.button == &button;
        group.button->SetEnabled(!chosen);
        group.button->SetPicture(chosen ? group.button->Picture_Pressed() : group.button->Picture_Normal());
        if (!chosen)
            continue;
        // An empty list leaves the tab set and the sheets as they were; only the buttons' states
        // change.
        const std::vector<int> sheets = group.sheetsNow ? group.sheetsNow() : group.sheets;
        if (!sheets.empty()) {
            FillTabSetFromPages(tabs_, sheets_, sheets);
            tabs_.SetActiveTabIndex(0);
            sheets_.SetActivePageIndex(sheets[0]);
        }
    }
}
