// platform/rich_controls/progress_bars.h — the painted progress bar `AdvProgressBar` (a gradient that
// fills from the left, optionally with its percentage; the native one is `ProgressBar`) and the capacity
// bar (coloured parts of a whole, such as a drive's used and free space, with a legend line below).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/control.h"

class AdvProgressBar : public GraphicControl {
public:
    AdvProgressBar(Component* owner, std::wstring_view name);
    std::int64_t Min = 0;
    std::int64_t Max = 100;
    void SetPosition(std::int64_t position);
    std::int64_t Position() const { return position_; }
    void StepIt(std::int64_t step = 1) { SetPosition(position_ + step); }
    COLORREF BarColor = RGB(96, 176, 255), BarColorTo = RGB(32, 112, 224);
    COLORREF BackColor = RGB(235, 238, 242), BorderColor = RGB(180, 188, 198);
    bool ShowPercentage = false;
    // The filled width for the current position in `width` pixels (0 when Max <= Min).
    int FilledWidth(int width) const;
    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TAdvProgressBar"; }

private:
    std::int64_t position_ = 0;
};

struct CapacityItem {
    std::wstring Caption;
    double Value = 0;
    COLORREF Color = RGB(64, 128, 224);
};

class CapacityBar : public GraphicControl {
public:
    CapacityBar(Component* owner, std::wstring_view name);
    std::vector<CapacityItem> Items;  // call Invalidate after changing them
    double TotalCapacity = 0;         // the rest after the items shows as free space
    COLORREF FreeColor = RGB(225, 230, 236);
    std::wstring Legend;  // drawn under the bar when not empty
    int BarHeight = 18;
    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TAdvSmoothCapacityBar"; }
};
