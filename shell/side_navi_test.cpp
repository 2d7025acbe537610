// Tests of the tabbed setting pages' navigation column, on a small form with three buttons and four
// tab sheets.
#include "shell/side_navi.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/test_pump.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"

namespace {

// A group keeps only a pointer to its caption, so the caption lives for the whole run.
const std::wstring kCaption = L"Gruppe";

// Members are built in declaration order, so the controls exist before the SideNavi that holds
// references to them.
struct NaviForm {
    Form form{nullptr, L"Form_Navi"};
    Panel column{&form, L"Panel_Navi"};
    Image background{&form, L"Image_Navi_Back"};
    TDorranMouseImage3State top{&form, L"DorranMouseImage3State3"};
    TDorranMouseImage3State middle{&form, L"DorranMouseImage3State2"};
    TDorranMouseImage3State bottom{&form, L"DorranMouseImage3State1"};
    OfficeTabSet tabs{&form, L"AdvOfficeTabSet1"};
    PageControl sheets{&form, L"PageControl1"};
    TabSheet sheet0{&form, L"TabSheet_A"};
    TabSheet sheet1{&form, L"TabSheet_B"};
    TabSheet sheet2{&form, L"TabSheet_C"};
    TabSheet sheet3{&form, L"TabSheet_D"};
    ImageList tabImages{16, 16};
    SideNavi navi{column, background, tabs, sheets};

    NaviForm() {
        form.SetClientSize(600, 400);
        // The groups are top {3, 0}, middle {1} and bottom {2, 1, 0}. With sheets A to D at
        // indexes 0 to 3, top shows the tabs "DA".
        navi.Place(
            {{&top, {3, 0}, &kCaption, 1}, {&middle, {1}, &kCaption, 2}, {&bottom, {2, 1, 0}, &kCaption, 3}},
            tabImages, 600, 400);
        const wchar_t* captions[] = {L"A", L"B", L"C", L"D"};
        TabSheet* pages[] = {&sheet0, &sheet1, &sheet2, &sheet3};
        for (int i = 0; i < 4; ++i) {
            sheets.AddPage(*pages[i]);
            pages[i]->SetCaption(captions[i]);
        }
        form.Show();
        PumpFor(30);
    }
    ~NaviForm() { form.Destroy(); }
    // Joins the tab captions, such as "CBA" for the bottom group.
    std::wstring Tabs() const {
        std::wstring shown;
        for (const OfficeTab& tab : tabs.AdvOfficeTabs)
            shown += tab.Caption;
        return shown;
    }
};

}  // namespace

TEST_CASE("side navigation: a button's group fills the tab set, the button alone is disabled") {
    struct Case {
        TDorranMouseImage3State NaviForm::*button;
        const wchar_t* tabs;
        int firstSheet;
        bool topEnabled, middleEnabled, bottomEnabled;
    };
    // The cases run in turn on one form, so each click follows the previous choice; firstSheet is
    // the group's first index.
    const Case cases[] = {
        {&NaviForm::top, L"DA", 3, false, true, true},
        {&NaviForm::bottom, L"CBA", 2, true, true, false},
        {&NaviForm::middle, L"B", 1, true, false, true},
    };
    NaviForm page;
    CHECK(page.top.Bounds().top < page.middle.Bounds().top);  // the groups from the top down
    CHECK(page.middle.Bounds().top < page.bottom.Bounds().top);
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.tabs));
        (page.*c.button).OnClick(page.*c.button);
        CHECK(page.Tabs() == c.tabs);
        CHECK(page.tabs.ActiveTabIndex() == 0);
        CHECK(page.sheets.ActivePageIndex() == c.firstSheet);
        CHECK(page.top.Enabled() == c.topEnabled);
        CHECK(page.middle.Enabled() == c.middleEnabled);
        CHECK(page.bottom.Enabled() == c.bottomEnabled);
    }
}

TEST_CASE("side navigation: a tab shows the sheet it stands for") {
    NaviForm page;
    // Tab 2 is A at page index 0 and tab 1 is B at index 1, so the index used is the sheet's, not
    // the tab's.
    page.navi.Choose(page.bottom);  // sheets C, B, A
    page.tabs.SetActiveTabIndex(2);
    CHECK(page.sheets.ActivePageIndex() == 0);
    page.tabs.SetActiveTabIndex(1);
    CHECK(page.sheets.ActivePageIndex() == 1);
}

TEST_CASE(
    "side navigation: a group asks for its sheets at each choice; the tab set stands where the page says") {
    struct Case {
        bool late;  // the machine settled after the column was placed
        const wchar_t* tabs;
        int firstSheet;
    };
    const Case cases[] = {{false, L"DA", 3}, {true, L"BC", 1}};
    for (const Case& c : cases) {
        CAPTURE(c.late);
        NaviForm page;
        // The second Place replaces the constructor's groups and takes no images, so the tabs
        // stand at 70 and the sheets at 70 + 26 = 96, 304 high. The flag changes only after
        // placing, so a late case gives "BC" from the function, not from the placed list.
        bool late = false;
        page.navi.Place({{&page.top,
                          {3, 0},
                          &kCaption,
                          1,
                          [&late] {
                              return late ? std::vector<int>{1, 2} : std::vector<int>{3, 0};
                          }},
                         {&page.middle, {1}, &kCaption, 2}},
                        600, 400, 70);
        CHECK(page.tabs.Bounds().top == 70);
        CHECK(page.tabs.Images == nullptr);
        CHECK(page.sheets.Bounds().top == 96);
        CHECK(page.sheets.Bounds().height == 400 - 96);
        late = c.late;
        page.navi.Choose(page.top);
        CHECK(page.Tabs() == c.tabs);
        CHECK(page.sheets.ActivePageIndex() == c.firstSheet);
    }
}
