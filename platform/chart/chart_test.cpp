/*
 * Renders a Chart control inside a form and checks pixels of its picture. It covers slice colours
 * by angle, ring and half circle, background and frame, refused values, repainting deferred during
 * updates, hit testing, legend and bars. Probe points come from LayoutPie and PointOnPie, so they
 * follow the layout the control is expected to draw. Colours are compared with a small tolerance
 * for smoothed edges.
 */
#include "platform/chart/chart.h"

#include <doctest/doctest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/forms/form.h"
#include "platform/forms/snapshot.h"

namespace {

constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kUsed = 0xFFFF8080;
constexpr Argb kFree = 0xFF80FF80;

// A white 400 × 300 form holds the chart at its top-left corner, 176 × 102 by default. The
// destructor tears the form down at the end of each test. Picture renders the chart at its own
// size.
struct ChartForm {
    Form form{nullptr, L"Form_Chart"};
    Chart chart{&form, L"NChart_RAM"};
    ChartForm(int width = 176, int height = 102) {
        form.SetClientSize(400, 300);
        form.SetColor(RGB(255, 255, 255));
        chart.SetParent(&form);
        chart.SetBounds(0, 0, width, height);
        form.Show();
    }
    ~ChartForm() { form.Destroy(); }
    Bitmap32 Picture() const { return chart.Render(chart.Width(), chart.Height()); }
};

// Compares red, green and blue, each within `tolerance`; alpha is ignored.
bool Near(Argb a, Argb b, int tolerance = 3) {
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// Rounds to the nearest pixel and REQUIREs it inside the bitmap, so a layout error fails the test
// instead of reading out of range.
Argb At(const Bitmap32& b, const ChartPoint& p) {
    int x = static_cast<int>(std::lround(p.X)), y = static_cast<int>(std::lround(p.Y));
    REQUIRE(x >= 0);
    REQUIRE(y >= 0);
    REQUIRE(x < b.Width());
    REQUIRE(y < b.Height());
    return b.At(x, y);
}

// The colour of the face at `angle` degrees (GDI+ counting), well inside the rim and away from labels.
Argb FaceAt(const ChartForm& f, const Bitmap32& b, double angle, double share = 0.85) {
    const ChartOptions& o = f.chart.Options();
    // The layout is recomputed from the current options, so the probes follow ThreeD and
    // HalfCircle.
    PieFrame frame = LayoutPie(f.chart.Width(), f.chart.Height(), o.ThreeD, o.HalfCircle);
    return At(b, PointOnPie(frame, angle, share));
}

}  // namespace

TEST_CASE("usage chart: used light red from twelve o'clock clockwise, free light green after it") {
    ChartForm f;
    struct Case {
        std::int64_t used, free;
        double angle;
        Argb expected;
    };
    // 75 % used: the used slice runs from -90 (top) through 0 (right) and 90 (bottom) to 180 (left).
    Case cases[] = {
        {75, 25, -60, kUsed}, {75, 25, 0, kUsed},   {75, 25, 90, kUsed},  {75, 25, 170, kUsed},
        {75, 25, 190, kFree}, {75, 25, 225, kFree}, {75, 25, 260, kFree}, {100, 0, 225, kUsed},
        {100, 0, 45, kUsed},  {0, 100, 45, kFree},  {0, 100, 225, kFree}, {-5, 100, 10, kFree},
        {1, 1, 10, kUsed},    {1, 1, 80, kUsed},    {1, 1, 190, kFree},   {1, 1, -100, kFree},
    };
    // With 1 : 1 the used half runs -90..90, so 10 and 80 are used, while 190 and -100 (that is,
    // 260) are free. A used amount of -5 counts as 0, so everything is free.
    for (const Case& c : cases) {
        CAPTURE(c.used);
        CAPTURE(c.free);
        CAPTURE(c.angle);
        UPDATE_CHART(f.chart, c.used, c.free);
        Bitmap32 b = f.Picture();
        CHECK(Near(FaceAt(f, b, c.angle), c.expected));
    }
    // The corners show the background; below the face the 3-D side shows a darker red.
    UPDATE_CHART(f.chart, 75, 25);
    Bitmap32 b = f.Picture();
    // The corner pixel lies outside the pie and stays pure white.
    CHECK(b.At(1, 1) == kWhite);
    PieFrame frame = LayoutPie(176, 102, true, false);
    // Probes the 3-D side halfway down its depth below the face's lowest point. A red well above
    // its green, yet below 240, is darker than the face's 255.
    Argb side =
        b.At(static_cast<int>(frame.CenterX()), static_cast<int>(frame.Y + frame.Height + frame.Depth / 2));
    CHECK(RedOf(side) > GreenOf(side) + 30);
    CHECK(RedOf(side) < 240);
}

TEST_CASE("ring, half circle, background and frame") {
    ChartForm f(200, 200);
    ChartOptions o = f.chart.Options();
    o.ThreeD = false;
    o.Ring = true;
    o.LabelFormat.clear();
    o.Background = RGB(48, 48, 48);
    o.Frame = RGB(128, 128, 128);
    f.chart.SetOptions(o);
    REQUIRE(f.chart.SetSections({{1, L"a", 0xFF0000FF, 0xFF0000FF}, {1, L"b", 0xFFFFFF00, 0xFFFFFF00}}));
    Bitmap32 b = f.Picture();
    // The outermost pixel shows the frame, RGB(128, 128, 128). Two pixels in, the background 48,
    // 48, 48 shows as 0xFF303030.
    CHECK(b.At(0, 0) == 0xFF808080);
    CHECK(b.At(2, 2) == 0xFF303030);
    // The two equal sections start at twelve o'clock, as in the usage test. The first covers
    // -90..90, which contains 0; the second covers 90..270, which contains 180. At 0.2 of the
    // radius the ring's hole shows the background.
    CHECK(Near(FaceAt(f, b, 0, 0.2), 0xFF303030));  // the hole
    CHECK(Near(FaceAt(f, b, 0, 0.75), 0xFF0000FF));
    CHECK(Near(FaceAt(f, b, 180, 0.75), 0xFFFFFF00));

    o.Ring = false;
    o.HalfCircle = true;
    f.chart.SetOptions(o);
    b = f.Picture();
    // A half circle runs from nine o'clock over the top to three o'clock; nothing below its flat edge.
    CHECK(Near(FaceAt(f, b, 200, 0.6), 0xFF0000FF));
    CHECK(Near(FaceAt(f, b, 340, 0.6), 0xFFFFFF00));
    CHECK(Near(FaceAt(f, b, 90, 0.3), 0xFF303030));
}

TEST_CASE("refused values leave the chart as it was") {
    ChartForm f;
    UPDATE_CHART(f.chart, 3, 1);
    // A copy of the sections, so the comparisons after the refused calls see the old state.
    auto before = f.chart.Sections();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CHECK_FALSE(f.chart.AddSection({nan, L"x", 0, 0}));
    CHECK_FALSE(f.chart.AddSection({-1, L"x", 0, 0}));
    CHECK_FALSE(
        f.chart.SetSections({{1, L"a", 0, 0}, {std::numeric_limits<double>::infinity(), L"b", 0, 0}}));
    REQUIRE(f.chart.Sections().size() == before.size());
    CHECK(f.chart.Sections()[0].Value == before[0].Value);
    // 3 : 1 is 75 % used from -90 to 180, so angle 0 must still show the used colour.
    CHECK(Near(FaceAt(f, f.Picture(), 0), kUsed));
}

TEST_CASE("the window keeps its picture while an update runs and draws once at its end") {
    ChartForm f;
    // 100 : 0 makes the whole face the used colour. Probing at 225 changes colour only once the
    // free data is drawn.
    UPDATE_CHART(f.chart, 100, 0);
    PieFrame frame = LayoutPie(176, 102, true, false);
    ChartPoint p = PointOnPie(frame, 225, 0.85);
    auto shown = [&] {
        Bitmap32 b = RenderToBitmap(f.chart);
        return At(b, p);
    };
    CHECK(Near(shown(), kUsed));
    // Updates nest: the inner EndUpdate leaves the outer one open, so Updating stays true and the
    // window keeps the old red. Only the outer EndUpdate repaints, with the face now all free.
    f.chart.BeginUpdate();
    f.chart.Clear();
    f.chart.BeginUpdate();
    f.chart.SetSections(UsageSections(0, 1));
    f.chart.EndUpdate();
    CHECK(f.chart.Updating());
    CHECK(Near(shown(), kUsed));
    f.chart.EndUpdate();
    CHECK_FALSE(f.chart.Updating());
    CHECK(Near(shown(), kFree));
}

TEST_CASE("the slice under the mouse") {
    ChartForm f(200, 200);
    UPDATE_CHART(f.chart, 75, 25);
    PieFrame frame = LayoutPie(200, 200, true, false);
    auto at = [&](double angle, double share) {
        ChartPoint p = PointOnPie(frame, angle, share);
        return f.chart.SectionAt(static_cast<int>(p.X), static_cast<int>(p.Y));
    };
    // With 75 : 25, angle 0 lies in the used section 0 and 225 in the free section 1. A point at
    // 1.3 of the radius, or the control's corner, hits no section and gives -1.
    CHECK(at(0, 0.5) == 0);
    CHECK(at(225, 0.5) == 1);
    CHECK(at(45, 1.3) == -1);
    CHECK(f.chart.SectionAt(0, 0) == -1);
}

TEST_CASE("legend lines and 3-D bars in the sections' colours") {
    ChartForm f(260, 160);
    std::vector<ChartSection> sections = {{60, L"Windows", 0xFFFF8080, 0xFFFF8080},
                                          {30, L"Programme", 0xFF8080FF, 0xFF8080FF},
                                          {10, L"Rest", 0xFF5C5C5C, 0xFF5C5C5C}};
    ChartOptions o = f.chart.Options();
    o.Kind = ChartKind::Legend;
    f.chart.SetOptions(o);
    REQUIRE(f.chart.SetSections(sections));
    Bitmap32 legend = f.Picture();
    // Each line starts with a square of its section's colour, lines one under the other.
    int found = 0;
    int lastY = -1;
    // For each section in turn, searches column 11 downwards from below the last square found.
    // Skipping 6 rows past a hit makes the squares count only when they appear in order, one under
    // the other.
    for (std::size_t i = 0; i < sections.size(); ++i)
        for (int y = lastY + 1; y < legend.Height(); ++y)
            if (legend.At(11, y) == sections[i].Fill) {
                ++found;
                lastY = y + 6;
                break;
            }
    CHECK(found == 3);
    // Text stands right of the squares.
    int dark = 0;
    // Counts pixels whose red is below 100 in a block right of the squares; more than 20 of them
    // means text was drawn.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 120; ++x)
            dark += RedOf(legend.At(x, y)) < 100 ? 1 : 0;
    CHECK(dark > 20);

    o.Kind = ChartKind::Bars;
    f.chart.SetOptions(o);
    Bitmap32 bars = f.Picture();
    // The tallest bar reaches high, the smallest stays low; each front shows its colour near the floor.
    int floor = bars.Height() - 8;
    double slot = (260 - 12) / 3.0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        int x = static_cast<int>(6 + slot * static_cast<double>(i) + 4);
        CAPTURE(i);
        CHECK(bars.At(x, floor) == sections[i].Fill);
    }
    // At y = 40 the 60-value bar is already solid while the 10-value bar's slot is still white.
    CHECK(bars.At(10, 40) == sections[0].Fill);
    CHECK(bars.At(static_cast<int>(6 + slot * 2 + 4), 40) == kWhite);
}
