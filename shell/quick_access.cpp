// shell/quick_access.cpp — the quick-access rules.
#include "shell/quick_access.h"

#include <algorithm>
#include <array>

namespace {

// These names give the resizeable argument of Button a readable meaning.
constexpr bool kFixed = false, kResizeable = true;

// This builds a rule with every flag false. The wrappers below each take a copy and set one flag,
// so FirstStart(Cleaner(Button(...))) sets both of them.
ModuleButtonRule Button(std::wstring_view button,
                        std::wstring_view key,
                        std::wstring_view page,
                        bool resizeable,
                        int icon) {
    ModuleButtonRule rule;
    rule.buttonKey = button;
    rule.moduleKey = key;
    rule.className = page;
    rule.resizeable = resizeable;
    rule.iconIndex = icon;
    return rule;
}
ModuleButtonRule Cleaner(ModuleButtonRule rule) {
    rule.freshCleaner = true;
    return rule;
}
ModuleButtonRule Redirected(ModuleButtonRule rule) {
    rule.redirectionOn = true;
    return rule;
}
ModuleButtonRule BackButton(ModuleButtonRule rule) {
    rule.restoreBackButton = true;
    return rule;
}
ModuleButtonRule FirstStart(ModuleButtonRule rule) {
    rule.firstStartQuestion = true;
    return rule;
}

// The array has static storage, so the pointers FindModuleButton returns stay valid. Order
// matters, since the first rule whose key matches wins. Button and module keys can differ, as with
// "DSP"/"DS" and "UNDELETE"/"UNDELETER"; either one finds the same rule.
const std::array kButtons = {
    FirstStart(Cleaner(Button(L"OCO", L"OCO", L"TForm_OCO", kFixed, 1))),
    Cleaner(Button(L"DC", L"DC", L"TForm_DC", kResizeable, 2)),
    Cleaner(Button(L"RC", L"RC", L"TForm_RC", kResizeable, 3)),
    Cleaner(Button(L"IC", L"IC", L"TForm_IC", kResizeable, 4)),
    Button(L"DEFRAG", L"DEFRAG", L"TForm_DEFRAG", kResizeable, 5),
    Button(L"REGDEFRAG", L"REGDEFRAG", L"TForm_RegDefrag", kFixed, 28),
    BackButton(Button(L"SM", L"SM", L"TForm_SM", kResizeable, 6)),
    BackButton(Button(L"ST", L"ST", L"TForm_ST", kResizeable, 7)),
    Button(L"IT", L"IT", L"TForm_IT", kFixed, 8),
    Redirected(Button(L"PM", L"PM", L"TForm_PM", kResizeable, 9)),
    Button(L"UNINSTALL", L"UNINSTALL", L"TForm_Uninstall", kResizeable, 10),
    Button(L"TW", L"TW", L"TForm_TW", kFixed, 11),
    Button(L"AS", L"AS", L"TForm_AS", kFixed, 12),
    Button(L"FA", L"FA", L"TForm_FA", kResizeable, 13),
    Button(L"IS", L"IS", L"TForm_IS", kResizeable, 15),
    Button(L"RIGHTS", L"RIGHTS", L"TForm_RIGHTS", kFixed, 34),
    Button(L"CM", L"CM", L"TForm_CM", kResizeable, 14),
    Redirected(Button(L"SI", L"SI", L"TForm_SI", kFixed, 16)),
    Redirected(Button(L"DSP", L"DS", L"TForm_DSP", kResizeable, 17)),
    Button(L"SB", L"SB", L"TForm_SB", kFixed, 18),
    Button(L"HDDBENCHMARK", L"HDDBENCHMARK", L"TForm_HDDBenchmark", kResizeable, 35),
    Button(L"SMART", L"SMART", L"TForm_SMART", kFixed, 29),
    Button(L"FONTS", L"FONTS", L"TForm_FONTS", kResizeable, 30),
    Button(L"FW", L"FW", L"TForm_FW", kResizeable, 20),
    Button(L"UNDELETE", L"UNDELETER", L"TForm_UNDELETE", kResizeable, 21),
    Redirected(Button(L"FM", L"FM", L"TForm_FM", kFixed, 36)),
    Button(L"DD", L"DD", L"TForm_DiskDoctor", kFixed, 19),
    Button(L"LNKs", L"LNKS", L"TForm_LNKs", kResizeable, 32),
    Button(L"DF", L"DF", L"TForm_DF", kResizeable, 33),
    Button(L"Backups", L"", L"TForm_Backups", kResizeable, 24),
    Button(L"RP", L"RP", L"TForm_RestorePoints", kResizeable, 31),
    Button(L"HOME", L"", L"", kFixed, 0),
};

constexpr std::array kHeaderMenuCells = {26, 23, 24, 57, 2, 3, 55, 37, 76};
constexpr std::array kModuleCells = {75, 84, 85,  86,  87,  88,  89,  90,  92,  91,  100, 96, 93,
                                     99, 98, 97,  102, 101, 103, 104, 94,  105, 95,  106, 29, 23,
                                     2,  40, 196, 197, 203, 204, 205, 206, 52,  218, 219};

}  // namespace

// The span views the static array, so it never dangles.
std::span<const ModuleButtonRule> ModuleButtons() {
    return kButtons;
}

const ModuleButtonRule* FindModuleButton(std::wstring_view key) {
    // Without this guard an empty key would match the first empty module key, which belongs to
    // "Backups".
    if (key.empty())
        return nullptr;
    // Button keys are searched through the whole table before any module key. A button key
    // therefore wins even over an earlier rule whose module key happens to be equal.
    for (const ModuleButtonRule& rule : kButtons)
        if (rule.buttonKey == key)
            return &rule;
    for (const ModuleButtonRule& rule : kButtons)
        if (rule.moduleKey == key)
            return &rule;
    return nullptr;
}

std::span<const int> HeaderMenuIconCells() {
    return kHeaderMenuCells;
}

std::span<const int> ModuleIconCells() {
    return kModuleCells;
}

FlyoutLayout ComputeFlyoutLayout(int clientWidth,
                                 int clientHeight,
                                 int naviTop,
                                 int imageTop,
                                 int imageHeight) {
    FlyoutLayout layout;
    // Example: naviTop 100, imageTop 10, imageHeight 40 and clientHeight 700 give top 150 and
    // height 700-150-2 = 548. A height below 0 is held at 0.
    layout.top = naviTop + imageTop + imageHeight;
    layout.height = std::max(0, clientHeight - layout.top - 2);
    // Below 861 pixels the wide two-column layout is used, with its group headers at the constants
    // shared through the header.
    if (clientHeight < 861) {
        // Two columns: groups 4 to 6 beside groups 1 to 3.
        layout.width = 340;
        layout.groupX = 164;
        layout.groupTop[0] = kFlyoutHeader1Top;
        layout.groupTop[1] = kFlyoutHeader2Top;
        layout.groupTop[2] = kFlyoutHeader3Top;
    } else {
        layout.width = 184;
        layout.groupX = 8;
        layout.groupTop[0] = 482;
        layout.groupTop[1] = 614;
        layout.groupTop[2] = 746;
    }
    // The flyout is kept 2 pixels from the right edge. With clientWidth 1000 and the narrow width
    // 184, left is 1000-184-2 = 814.
    layout.left = clientWidth - layout.width - 2;
    return layout;
}

bool CursorLeftFlyout(const FlyoutWatchState& s, int x, int y) {
    const int left = s.windowLeft + s.flyoutLeft;
    const int top = s.windowTop + s.flyoutTop;
    // The left and right edges count as inside, but anything below the bottom edge counts as
    // outside.
    if (x < left || x > left + s.flyoutWidth || y > top + s.flyoutHeight)
        return true;
    // Above the flyout there is no upper limit. Any height counts as inside while x stays within
    // the image's span, edges included.
    if (y < top) {
        const int imageLeft = s.windowLeft + s.imageLeft;
        return x < imageLeft || x > imageLeft + s.imageWidth;
    }
    return false;
}

void BlurScreenShot(std::vector<std::uint32_t>& pixels,
                    int width,
                    int height,
                    int radius,
                    std::uint32_t colour1,
                    std::uint32_t colour2) {
    // If the sizes are bad or the buffer is short, nothing changes. Pixels past width*height are
    // never touched.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height)
        return;
    radius = std::max(0, radius);
    // The blur reads from this unchanged copy, so each average uses original pixels and not ones
    // already blurred.
    const std::vector<std::uint32_t> source(pixels.begin(), pixels.begin() + std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // The window around column 2 still reads columns 0 and 1 from the source, before they are
        // overwritten below. For example, radius 1 at x 2, y 0 averages rows 0 to 1 and columns 1
        // to 3, so n is 6.
        for (int x = 2; x < width; ++x) {
            std::uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy) {
                for (int xx = std::max(0, x - radius); xx <= std::min(width - 1, x + radius); ++xx) {
                    const std::uint32_t p = source[std::size_t(yy) * width + xx];
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            }
            // n is at least 1 because the window always holds the pixel itself. The source alpha
            // is ignored, and every blurred pixel gets alpha 32.
            pixels[std::size_t(y) * width + x] = (32u << 24) | ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
    // COLORREF 0x00BBGGRR to 0xFFRRGGBB.
    auto argb = [](std::uint32_t c) {
        // For example, COLORREF 0x000000FF (red) becomes 0xFFFF0000.
        return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    for (int y = 0; y < height; ++y) {
        pixels[std::size_t(y) * width] = argb(colour1);
        // With width 1 only column 0 exists, so colour 2 is skipped.
        if (width > 1)
            pixels[std::size_t(y) * width + 1] = argb(colour2);
    }
}
