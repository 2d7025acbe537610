// Tests of the counter rows that a page measures its own way, on a small form with a bar of two rows.
#include "shell/page_layout.h"

#include <doctest/doctest.h>

#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"

// Each case places two rows and checks the second, so exactly one step is applied to its position
// and two to the returned next top.
TEST_CASE("counter rows by the page's measures: icon, caption and value side by side, one row a step") {
    struct Case {
        InfoCounterColumns columns;
        int valueLeft;  // of the second row's value
        bool autoSizedValue;
        int nextTop;
    };
    // First case: value at 506+104=610, auto-sized, next top 8+2*22=52; second: value at
    // 564+130=694, fixed 96 wide and right-aligned, texts 1 lower, next top 6+2*19=44.
    const Case cases[] = {
        {{.left = 506, .captionWidth = 80, .valueLeft = 104, .valueWidth = 60, .top = 8, .step = 22},
         610,
         true,
         52},
        {{.left = 564,
          .captionWidth = 110,
          .valueLeft = 130,
          .valueWidth = 96,
          .top = 6,
          .step = 19,
          .textDrop = 1,
          .rightAlignedValues = true},
         694,
         false,
         44},
    };
    for (const Case& c : cases) {
        CAPTURE(c.columns.left);
        // Each case builds its own form and controls and destroys the form at the end of the loop
        // body, so no case sees another's placement.
        Form form{nullptr, L"Form_Counters"};
        Panel bar{&form, L"Panel_InfoBar"};
        Image icon1{&form, L"Image_1"}, icon2{&form, L"Image_2"};
        Label caption1{&form, L"Label_1Desc"}, caption2{&form, L"Label_2Desc"};
        Label value1{&form, L"Label_1"}, value2{&form, L"Label_2"};
        bar.SetParent(&form);
        bar.SetBounds(0, 0, 800, 80);
        const int next = PlaceInfoCounters(
            bar, c.columns, {{icon1, caption1, value1, L"Dateien:"}, {icon2, caption2, value2, L"Ordner:"}});
        CHECK(next == c.nextTop);
        CHECK(icon2.Parent() == &bar);
        CHECK(icon2.Left() == c.columns.left);
        CHECK(icon2.Top() == c.columns.top + c.columns.step);
        CHECK(caption2.Tag == 1);
        CHECK(caption2.Caption() == L"Ordner:");
        CHECK(caption2.Left() == c.columns.left + 20);
        CHECK(caption2.Top() == icon2.Top() + c.columns.textDrop);
        CHECK(value2.Left() == c.valueLeft);
        CHECK(value2.Top() == caption2.Top());
        CHECK(value2.AutoSize == c.autoSizedValue);
        CHECK((value2.Alignment == TextAlignment::Right) == c.columns.rightAlignedValues);
        // An auto-sized label's width follows its text, so the width is checked only in the
        // fixed-size case.
        if (!c.autoSizedValue)
            CHECK(value2.Width() == c.columns.valueWidth);
        form.Destroy();
    }
}
