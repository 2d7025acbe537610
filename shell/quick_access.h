// shell/quick_access.h — the rules of the quick-access flyout and the module buttons, without windows:
// which page each button opens and what it does first, where the flyout and its groups go, when the
// cursor has left it, and the blurred background it shows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A module button of the flyout (also fired by the module catalogue).
struct ModuleButtonRule {
    std::wstring_view buttonKey;  // the button's name after "VeskUnicodeSTButton_": "DSP"
    std::wstring_view moduleKey;  // the module key of the page: "DS"; empty for HOME and Backups
    std::wstring_view className;  // the page it requests; empty for HOME (the start page)
    bool resizeable = false;
    bool freshCleaner = false;        // marks the overview stale and frees the cached cleaner pages
    bool firstStartQuestion = false;  // the one-click optimizer's first-start question
    bool redirectionOn = false;       // file-system redirection back on first (64-bit systems)
    bool restoreBackButton = false;   // the kept page's main-menu button gets its own handler back
    int iconIndex = -1;               // cell of the 16-pixel module icon list
};

[[nodiscard]] std::span<const ModuleButtonRule> ModuleButtons();
// By button key, else by module key (exact comparison); null when neither matches.
[[nodiscard]] const ModuleButtonRule* FindModuleButton(std::wstring_view key);

// Stripe cells of the two 16-pixel icon lists, in list order.
[[nodiscard]] std::span<const int> HeaderMenuIconCells();
[[nodiscard]] std::span<const int> ModuleIconCells();

// Where the flyout opens.
struct FlyoutLayout {
    int left = 0, top = 0, width = 0, height = 0;
    int groupX = 8;        // x of groups 4 to 6
    int groupTop[3] = {};  // y of the headers of groups 4, 5, 6
};
inline constexpr int kFlyoutHeader1Top = 12, kFlyoutHeader2Top = 164, kFlyoutHeader3Top = 318;
// clientWidth/Height: the main window's client area; naviTop: the navigation bar's top; imageTop and
// imageHeight: the quick-access image inside the bar.
[[nodiscard]] FlyoutLayout ComputeFlyoutLayout(int clientWidth,
                                               int clientHeight,
                                               int naviTop,
                                               int imageTop,
                                               int imageHeight);

// The flyout watch: true when the cursor (screen x, y) has left the flyout. windowLeft/Top: the main
// window's screen position; imageLeft/imageWidth: the quick-access image in client coordinates (above
// the flyout the cursor may move anywhere over the image's span).
struct FlyoutWatchState {
    int windowLeft = 0, windowTop = 0;
    int flyoutLeft = 0, flyoutTop = 0, flyoutWidth = 0, flyoutHeight = 0;
    int imageLeft = 0, imageWidth = 0;
};
[[nodiscard]] bool CursorLeftFlyout(const FlyoutWatchState& state, int x, int y);

// The flyout's background: every pixel from column 2 on gets the average of the pixels within `radius`
// around it (clipped at the edges) with alpha 32; columns 0 and 1 get colour 1 and colour 2 (COLORREF:
// red in the low byte), alpha 255. Pixels are 0xAARRGGBB, rows top-down.
void BlurScreenShot(std::vector<std::uint32_t>& pixels,
                    int width,
                    int height,
                    int radius,
                    std::uint32_t colour1,
                    std::uint32_t colour2);
