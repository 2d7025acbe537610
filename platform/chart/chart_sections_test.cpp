/*
 * Tests the chart's window-free computations: section arcs and their percentages, refusal of
 * negative or non-finite values, label formats, usage sections, pie layout and points on the pie.
 * Each test runs a table of cases through one routine and checks it with doctest. CAPTURE records
 * the case name or index, so a failure points at its row.
 */
#include "platform/chart/chart_sections.h"

#include <doctest/doctest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Every section gets the same name and black colours, so cases differ only in their values.
std::vector<ChartSection> Values(std::initializer_list<double> values) {
    std::vector<ChartSection> out;
    for (double v : values)
        out.push_back({v, L"s", 0xFF000000, 0xFF000000});
    return out;
}

}  // namespace

TEST_CASE("section arcs: shares of the circle, laid one after the other") {
    struct Case {
        const char* what;
        std::vector<ChartSection> sections;
        double start, full;
        std::vector<double> percents;
    };
    // Two DBL_MAX values would overflow to infinity if summed plainly, so this case checks that
    // the sum stays finite and each share still comes out at 50 %.
    const double big = DBL_MAX;
    std::vector<Case> cases = {
        {"0 % used", Values({0, 10}), -90, 360, {0, 100}},
        {"100 % used", Values({10, 0}), -90, 360, {100, 0}},
        {"one section", Values({5}), -90, 360, {100}},
        {"three quarters", Values({75, 25}), -90, 360, {75, 25}},
        {"half circle", Values({1, 3}), 180, 180, {25, 75}},
        {"every value 0", Values({0, 0, 0}), -90, 360, {0, 0, 0}},
        {"values at the top of the double range", Values({big, big}), -90, 360, {50, 50}},
        {"a tiny share beside a huge one", Values({1e-300, 1e300}), -90, 360, {0, 100}},
        {"no sections", {}, -90, 360, {}},
    };
    // Fifty sections of 7 each take 100 / 50 = 2 % apiece, which is a sweep of 7.2 degrees each on
    // a full circle.
    cases.push_back({"fifty sections", std::vector<ChartSection>(50, ChartSection{7, L"s", 0, 0}), -90, 360,
                     std::vector<double>(50, 2.0)});

    for (const Case& c : cases) {
        CAPTURE(c.what);
        auto arcs = ComputeSectionArcs(c.sections, c.start, c.full);
        REQUIRE(arcs.has_value());
        REQUIRE(arcs->size() == c.percents.size());
        // Arcs must chain, each starting where the last one ended. For the half-circle case {1, 3}
        // from 180: the first arc runs 180..225 (25 % of 180 = 45) and the second runs 225..360.
        double expectStart = c.start, percentSum = 0;
        for (std::size_t i = 0; i < arcs->size(); ++i) {
            CAPTURE(i);
            const SectionArc& a = (*arcs)[i];
            CHECK(a.Percent == doctest::Approx(c.percents[i]));
            CHECK(a.Start == doctest::Approx(expectStart));
            CHECK(a.Sweep >= 0);
            CHECK(a.Sweep == doctest::Approx(c.percents[i] / 100 * c.full));
            expectStart = a.Start + a.Sweep;
            percentSum += a.Percent;
        }
        // When every value is 0, or there are no sections, the percents sum to 0 and there is no
        // closed arc to check.
        if (percentSum > 0) {
            CHECK(percentSum == doctest::Approx(100));
            // Exact equality, not Approx: the chained Start + Sweep sums must land precisely on
            // the end angle.
            CHECK(expectStart == c.start + c.full);  // exactly closed, no hairline gap
        }
    }
}

TEST_CASE("negative and non-finite values are refused with the first bad index") {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<ChartSection> sections;
        ChartFault fault;
        std::size_t index;
    };
    // NaN stands before -1 at index 0, so the first bad section is reported as NotFinite. -inf is
    // also reported as NotFinite rather than Negative.
    Case cases[] = {
        {Values({1, -1}), ChartFault::Negative, 1},    {Values({-0.001}), ChartFault::Negative, 0},
        {Values({nan, -1}), ChartFault::NotFinite, 0}, {Values({1, 2, inf}), ChartFault::NotFinite, 2},
        {Values({-inf}), ChartFault::NotFinite, 0},
    };
    for (const Case& c : cases) {
        auto arcs = ComputeSectionArcs(c.sections, -90, 360);
        REQUIRE_FALSE(arcs.has_value());
        CHECK(arcs.error().Fault == c.fault);
        CHECK(arcs.error().Index == c.index);
        // CheckSections refuses the same sets that ComputeSectionArcs refuses.
        CHECK_FALSE(CheckSections(c.sections).has_value());
    }
    // Zero, fractions and values near the double maximum are all accepted.
    CHECK(CheckSections(Values({0, 0.5, 1e308})).has_value());
}

TEST_CASE("label formats") {
    ChartSection windows{1.5, L"Windows", 0, 0};
    struct Case {
        const wchar_t* format;
        double percent;
        wchar_t point;
        const wchar_t* expected;
    };
    // %1(3,TRUE,1) reads only the 3 and prints the section value 1.5 as 1.500, ignoring the
    // percent 99. %P(99) is capped at six decimals. %X, a lone %, an unfinished %P( and a
    // non-numeric %P(x) are all copied as text.
    Case cases[] = {
        {L"%P(2)%% %L", 12.3456, L'.', L"12.35% Windows"},
        {L"%1(3,TRUE,1)%% %L", 99, L'.', L"1.500% Windows"},
        {L"%P(0)%%", 74.6, L'.', L"75%"},
        {L"%P(1)%%", 50.25, L',', L"50,2%"},
        {L"%P(2)", 100, L',', L"100,00"},
        {L"plain", 0, L'.', L"plain"},
        {L"%X %", 0, L'.', L"%X %"},
        {L"%P(", 0, L'.', L"%P("},
        {L"%P(x)", 0, L'.', L"%P(x)"},
        {L"%P(99)", 1, L'.', L"1.000000"},  // decimals capped at six
        {L"%L%L", 0, L'.', L"WindowsWindows"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CAPTURE(i);
        CHECK(FormatSectionLabel(c.format, windows, c.percent, c.point) == c.expected);
    }
    // The name is never read as a format.
    ChartSection hostile{1, L"%P(2)%%", 0, 0};
    // A name holding format codes is inserted verbatim, not expanded.
    CHECK(FormatSectionLabel(L"%L", hostile, 50) == L"%P(2)%%");
}

TEST_CASE("usage sections: used light red first, free light green second") {
    auto s = UsageSections(300, 100);
    REQUIRE(s.size() == 2);
    CHECK(s[0].Value == 300);
    // MakeArgb takes alpha first, so this is opaque (255, 128, 128).
    CHECK(s[0].Fill == MakeArgb(255, 255, 128, 128));
    CHECK(s[1].Value == 100);
    CHECK(s[1].Fill == MakeArgb(255, 128, 255, 128));
    // A negative used amount counts as 0, and INT64_MAX still gives a positive value.
    auto clamped = UsageSections(-5, INT64_MAX);
    CHECK(clamped[0].Value == 0);
    CHECK(clamped[1].Value > 0);
}

TEST_CASE("the pie lies inside the control at every size") {
    struct Case {
        int w, h;
        bool threeD, half;
    };
    Case cases[] = {{176, 102, true, false}, {196, 124, true, false}, {300, 100, false, false},
                    {100, 300, true, true},  {120, 60, false, true},  {10, 10, true, false},
                    {0, 0, true, false},     {-5, 20, false, false}};
    for (const Case& c : cases) {
        CAPTURE(c.w);
        CAPTURE(c.h);
        PieFrame f = LayoutPie(c.w, c.h, c.threeD, c.half);
        CHECK(f.Width >= 0);
        CHECK(f.Height >= 0);
        // Zero or negative control sizes may give an empty frame; the position checks are skipped
        // for it.
        if (f.Width <= 0)
            continue;
        CHECK(f.X >= 0);
        CHECK(f.Y >= 0);
        CHECK(f.X + f.Width <= c.w + 1e-9);
        // A half circle shows only the upper half of its ellipse, so its lowest point is the
        // centre line plus the depth. A full circle reaches the ellipse bottom plus the depth. The
        // 1e-9 allows for rounding.
        double bottom = (c.half ? f.CenterY() : f.Y + f.Height) + f.Depth;
        CHECK(bottom <= c.h + 1e-9);
        CHECK((f.Depth > 0) == c.threeD);
    }
    // A point on the rim lies on the ellipse, at the geometric angle.
    PieFrame f{10, 20, 200, 100, 0};
    ChartPoint right = PointOnPie(f, 0, 1), down = PointOnPie(f, 90, 1), diagonal = PointOnPie(f, 45, 1);
    CHECK(right.X == doctest::Approx(210));
    CHECK(right.Y == doctest::Approx(70));
    CHECK(down.X == doctest::Approx(110));
    CHECK(down.Y == doctest::Approx(120));
    // Equal offsets mean the point lies on the geometric 45-degree ray. A parametric angle would
    // give offsets of about 70.7 and 35.4. The next check confirms the point lies on the ellipse.
    CHECK(diagonal.X - 110 == doctest::Approx(diagonal.Y - 70));
    double ex = (diagonal.X - 110) / 100, ey = (diagonal.Y - 70) / 50;
    CHECK(ex * ex + ey * ey == doctest::Approx(1));
}
