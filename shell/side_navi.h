// shell/side_navi.h — the navigation column of the tabbed setting pages (anti-spy, user rights): at
// the page's left a column of buttons on the skin's navigation picture, each choosing a group of tab
// sheets, and right of it the tab set over the sheets, showing the chosen group's sheets as tabs.
//
//     SideNavi navi_{Panel_Navi, Image_Navi_Back, AdvOfficeTabSet1, PageControl1};
//     navi_.Place({{&DorranMouseImage3State1, {0, 7, 1}, &MESSAGE_X_NAVI1, 69}, ...}, TabImages, 800, 480);
//     navi_.Skin(stripe);               // in ApplyStripeIcons
//     navi_.Choose(DorranMouseImage3State1);
#pragma once

#include <functional>
#include <string>
#include <vector>

class Image;
class ImageList;
class OfficeTabSet;
class PageControl;
class Panel;
class TDorranMouseImage3State;
class TStripeSkinner;

struct NaviGroup {
    TDorranMouseImage3State* button;
    std::vector<int> sheets;      // page indexes of the sheets; the first is shown when chosen
    const std::wstring* caption;  // the button's caption, read when the skin paints it
    int stripeCell;               // the button's 32-pixel stripe icon
    // Where the group's sheets depend on the machine the page settles late (the Windows version):
    // asked at each choice instead of `sheets`.
    std::function<std::vector<int>()> sheetsNow = {};
};

class SideNavi {
public:
    static constexpr int kWidth = 181;

    SideNavi(Panel& column, Image& background, OfficeTabSet& tabs, PageControl& sheets)
        : column_(column), background_(background), tabs_(tabs), sheets_(sheets) {}

    // Docks the column at the left of a `pageWidth` x `pageHeight` page with the background filling it
    // and the groups' buttons from its top down (a click chooses the button's group); the tab set (with
    // `tabImages`) and the sheets below it fill the rest from 64 pixels down. A tab shows the sheet whose
    // page index is its image index.
    void Place(std::vector<NaviGroup> groups, ImageList& tabImages, int pageWidth, int pageHeight);
    // The same for a tab set without pictures, `tabsTop` pixels down (a higher tool bar above it).
    void Place(std::vector<NaviGroup> groups, int pageWidth, int pageHeight, int tabsTop);
    // Paints the background (the skin's navi.bmp; a plain dark one when it has none or one too small for
    // the buttons)
    // and each button on it with its caption and icon; the chosen button shows pressed.
    void Skin(const TStripeSkinner& stripe);
    // The group of `button` is chosen: its button shows pressed and is disabled, the others show normal
    // and are enabled, and the tab set holds the group's sheets with the first one active.
    void Choose(TDorranMouseImage3State& button);

private:
    void PlaceAll(std::vector<NaviGroup> groups,
                  ImageList* tabImages,
                  int pageWidth,
                  int pageHeight,
                  int tabsTop);

    Panel& column_;
    Image& background_;
    OfficeTabSet& tabs_;
    PageControl& sheets_;
    std::vector<NaviGroup> groups_;
    int pageHeight_ = 0;
};
