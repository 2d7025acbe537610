// shell/frame_rules.cpp — resize zones of the frame.
#include "shell/frame_rules.h"

// Each edge has a two-pixel band, and later assignments win, so the corners override the edges.
// With left 100 and width 200, x = 299 or 300 is the right edge; with top 50 and height 100, y =
// 149 or 150 is the bottom. A maximized or fixed frame returns `framework` unchanged.
int FrameHitTest(const FrameState& f, int x, int y, int framework) {
    if (f.maximized || !f.resizeable)
        return framework;
    const bool atLeft = x == f.left || x == f.left + 1;
    const bool atRight = x == f.left + f.width - 1 || x == f.left + f.width;
    const bool atTop = y == f.top || y == f.top + 1;
    const bool atBottom = y == f.top + f.height || y == f.top + f.height - 1;
    int result = framework;
    if (atLeft)
        result = kHitLeft;
    if (atRight)
        result = kHitRight;
    if (atTop)
        result = kHitTop;
    if (atBottom)
        result = kHitBottom;
    if (atLeft && atTop)
        result = kHitTopLeft;
    if (atLeft && atBottom)
        result = kHitBottomLeft;
    if (atRight && atTop)
        result = kHitTopRight;
    if (atRight && atBottom)
        result = kHitBottomRight;
    return result;
}

// The smaller of the two heights, less one: a work area of 1040 and a desktop of 1080 give 1039.
int MaximizedHeightLimit(int workAreaHeight, int desktopHeight) {
    return workAreaHeight - 1 < desktopHeight - 1 ? workAreaHeight - 1 : desktopHeight - 1;
}
