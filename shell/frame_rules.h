// shell/frame_rules.h — the geometry rules of the main window's own frame, without windows: the resize
// zones of its two-pixel edge and the height limit used when it is maximized.
#pragma once

// Hit-test codes as the system defines them.
inline constexpr int kHitLeft = 10;
inline constexpr int kHitRight = 11;
inline constexpr int kHitTop = 12;
inline constexpr int kHitTopLeft = 13;
inline constexpr int kHitTopRight = 14;
inline constexpr int kHitBottom = 15;
inline constexpr int kHitBottomLeft = 16;
inline constexpr int kHitBottomRight = 17;

struct FrameState {
    int left = 0, top = 0;      // window position on the screen
    int width = 0, height = 0;  // client size
    bool maximized = false;
    bool resizeable = false;  // the current page lets the window be resized
};

// The hit-test result for the cursor at screen (x, y): `framework` (what the default processing
// answered) unless the window is restored with a resizeable page and the cursor is on an edge.
[[nodiscard]] int FrameHitTest(const FrameState& frame, int x, int y, int framework);

// The maximum height while maximized: the smaller of work-area height - 1 and desktop height - 1.
[[nodiscard]] int MaximizedHeightLimit(int workAreaHeight, int desktopHeight);
