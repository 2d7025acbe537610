// platform/chart/chart_sections.h — what a chart draws, without drawing it: the sections (value, name,
// fill and line colour), their arcs on a full or half circle, the label texts, and where the pie lies in
// the control. Knows no windows; the chart control (chart.h) renders what these routines compute.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/bitmap32.h"

struct ChartSection {
    double Value = 0;  // finite and not negative; what share of the chart the section takes
    std::wstring Name;
    Argb Fill = 0xFF808080;
    Argb Line = 0xFF808080;
};

// Why a set of sections was refused (the index of the first bad section comes with it).
enum class ChartFault {
    Negative,
    NotFinite,  // NaN or infinite
};

struct ChartRefusal {
    ChartFault Fault = ChartFault::Negative;
    std::size_t Index = 0;
};

// Every value finite and not negative; otherwise the first bad section.
[[nodiscard]] std::expected<void, ChartRefusal> CheckSections(std::span<const ChartSection> sections);

// One section's place on the circle, in degrees as GDI+ counts them (0 at three o'clock, clockwise).
struct SectionArc {
    double Start = 0;
    double Sweep = 0;    // 0 for a section of value 0
    double Percent = 0;  // its share of the sum, 0..100
};

// The sections laid one after the other from `startAngle` over `fullSweep` degrees (360 for a whole
// circle, 180 for a half). When every value is 0 each arc has sweep and percent 0. Values as large as the
// double range allows still add up (the sum is taken relative to the largest value). Refused sections
// (CheckSections) give the refusal and no arcs.
[[nodiscard]] std::expected<std::vector<SectionArc>, ChartRefusal>
ComputeSectionArcs(std::span<const ChartSection> sections, double startAngle, double fullSweep);

// A section's label from a format:
//   %P(n)   the section's percentage of the chart with n decimals (n 0..6)
//   %1(n…)  the section's own value with n decimals; anything after n up to ")" is ignored
//   %L      the section's name
//   %%      a percent sign
// Any other text stands as it is; an unknown or unfinished code is copied as text. `decimalPoint` is the
// character between the integer part and the decimals.
[[nodiscard]] std::wstring FormatSectionLabel(std::wstring_view format,
                                              const ChartSection& section,
                                              double percent,
                                              wchar_t decimalPoint = L'.');

// The two sections of a usage chart: used first in light red, free second in light green (a negative
// amount counts as 0).
[[nodiscard]] std::vector<ChartSection> UsageSections(std::int64_t used, std::int64_t free);
inline constexpr Argb kChartUsedColor = 0xFFFF8080;  // (255, 128, 128)
inline constexpr Argb kChartFreeColor = 0xFF80FF80;  // (128, 255, 128)

// Where a pie lies in a control of width × height pixels: the ellipse of its top face and the depth of
// its side (0 when flat). A half circle uses the upper half of a taller ellipse, so its flat edge sits at
// the bottom of the drawing.
struct PieFrame {
    double X = 0, Y = 0, Width = 0, Height = 0;
    double Depth = 0;
    double CenterX() const { return X + Width / 2; }
    double CenterY() const { return Y + Height / 2; }
};
[[nodiscard]] PieFrame LayoutPie(int width, int height, bool threeD, bool halfCircle);

// The point on the ray at `angle` degrees (GDI+ counting) from the centre of the pie's top face, at
// `radiusShare` of the way to its rim (0 centre .. 1 rim).
struct ChartPoint {
    double X = 0, Y = 0;
};
[[nodiscard]] ChartPoint PointOnPie(const PieFrame& frame, double angle, double radiusShare);
