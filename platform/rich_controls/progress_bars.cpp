// platform/rich_controls/progress_bars.cpp — painting the two bars.
#include "platform/rich_controls/progress_bars.h"

#include <algorithm>

#include "platform/forms/canvas.h"
#include "platform/rich_controls/paint_util.h"

// Paints a linear progress bar and a stacked capacity bar. AdvProgressBar holds a position clamped
// to [Min, Max]. FilledWidth turns that position into pixels, and Paint uses it for the gradient
// fill, with an optional whole-number percentage. CapacityBar paints its items side by side as
// parts of the larger of TotalCapacity and their sum, and draws the legend below the bar when
// there is room.
AdvProgressBar::AdvProgressBar(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(200, 18);
}

void AdvProgressBar::SetPosition(std::int64_t position) {
    // When Max is below Min, the upper bound becomes Min, so the position is pinned to Min. An
    // unchanged position causes no repaint.
    position = std::clamp(position, Min, std::max(Min, Max));
    if (position == position_)
        return;
    position_ = position;
    Invalidate();
}

int AdvProgressBar::FilledWidth(int width) const {
    if (Max <= Min || width <= 0)
        return 0;
    const double part =
        static_cast<double>(std::clamp(position_, Min, Max) - Min) / static_cast<double>(Max - Min);
    // Example: Min 0, Max 4, position 2, width 200 gives 0.5 · 200 + 0.5 = 100.5, which becomes
    // 100.
    return static_cast<int>(part * width + 0.5);
}

void AdvProgressBar::Paint(Canvas& canvas) {
    const Rect all{0, 0, Width(), Height()};
    canvas.FillRect(all, BackColor);
    const Rect inner{1, 1, Width() - 2, Height() - 2};
    // The fill starts inside the 1-pixel border. Its width comes from the inner width, so a full
    // bar ends just before the right border.
    FillGradient(canvas.Dc(), {1, 1, FilledWidth(inner.width), inner.height}, BarColor, BarColorTo);
    canvas.FrameRect(all, BorderColor);
    if (ShowPercentage && Max > Min) {
        // Integer division rounds down: position 62 of 0..100 shows "62 %", and 2 of 0..3 shows
        // "66 %".
        const auto percent = (std::clamp(position_, Min, Max) - Min) * 100 / (Max - Min);
        canvas.DrawText(all, std::to_wstring(percent) + L" %", DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

CapacityBar::CapacityBar(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(300, 40);
}

void CapacityBar::Paint(Canvas& canvas) {
    const int barHeight = std::min(BarHeight, Height());
    const Rect bar{0, 0, Width(), barHeight};
    canvas.FillRect(bar, FreeColor);
    double total = TotalCapacity;
    double used = 0;
    for (const CapacityItem& item : Items)
        used += std::max(0.0, item.Value);
    // Negative items count as 0, and the total is never below their sum, so the parts always fit
    // inside the bar.
    total = std::max(total, used);
    if (total > 0) {
        double start = 0;
        for (const CapacityItem& item : Items) {
            const double value = std::max(0.0, item.Value);
            // Each edge is rounded from the running total, so neighbouring parts share an edge
            // with no gap. Example: inner width 298, total 500, items 120 and 180 give spans 0–72
            // and 72–179.
            const int x0 = static_cast<int>(start / total * (bar.width - 2) + 0.5);
            const int x1 = static_cast<int>((start + value) / total * (bar.width - 2) + 0.5);
            FillGradient(canvas.Dc(), {1 + x0, 1, x1 - x0, barHeight - 2},
                         MixColor(item.Color, RGB(255, 255, 255), 80), item.Color);
            start += value;
        }
    }
    canvas.FrameRect(bar, RGB(160, 168, 178));
    if (!Legend.empty() && Height() > barHeight)
        canvas.DrawText({0, barHeight + 2, Width(), Height() - barHeight - 2}, Legend,
                        DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
