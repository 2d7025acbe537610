#include "platform/chart/chart_sections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

std::expected<void, ChartRefusal> CheckSections(std::span<const ChartSection> sections) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        double v = sections[i].Value;
        if (!std::isfinite(v))
            return std::unexpected(ChartRefusal{ChartFault::NotFinite, i});
        if (v < 0)
            return std::unexpected(ChartRefusal{ChartFault::Negative, i});
    }
    return {};
}

std::expected<std::vector<SectionArc>, ChartRefusal>
ComputeSectionArcs(std::span<const ChartSection> sections, double startAngle, double fullSweep) {
    if (auto checked = CheckSections(sections); !checked)
        return std::unexpected(checked.error());
    double largest = 0;
    for (const ChartSection& s : sections)
        largest = std::max(largest, s.Value);
    // Relative to the largest value the sum stays below the number of sections, so it cannot overflow.
    double sum = 0;
    if (largest > 0)
        for (const ChartSection& s : sections)
            sum += s.Value / largest;
    std::vector<SectionArc> arcs;
    arcs.reserve(sections.size());
    double before = 0;  // the share of the sections already laid
    for (const ChartSection& s : sections) {
        double share = sum > 0 ? (s.Value / largest) / sum : 0;
        SectionArc arc;
        arc.Start = startAngle + before * fullSweep;
        arc.Sweep = share * fullSweep;
        arc.Percent = share * 100;
        before += share;
        arcs.push_back(arc);
    }
    // The last arc ends exactly at the end of the circle, whatever the rounding of the shares.
    if (sum > 0) {
        for (auto it = arcs.rbegin(); it != arcs.rend(); ++it) {
            if (it->Sweep > 0) {
                it->Sweep = startAngle + fullSweep - it->Start;
                break;
            }
        }
    }
    return arcs;
}

namespace {

std::wstring FixedDecimals(double value, int decimals, wchar_t decimalPoint) {
    char buffer[400];
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer))
        return L"?";
    std::wstring text(buffer, buffer + n);
    std::replace(text.begin(), text.end(), L'.', decimalPoint);
    return text;
}

// Reads "(n" followed by anything up to ")" at `pos` (just after the code letter); the decimals, and
// `pos` moved after the ")". False when the text is not of that form.
bool ReadDecimals(std::wstring_view format, std::size_t& pos, int& decimals) {
    if (pos >= format.size() || format[pos] != L'(')
        return false;
    std::size_t close = format.find(L')', pos);
    if (close == std::wstring_view::npos)
        return false;
    std::size_t digits = pos + 1;
    int n = 0;
    std::size_t i = digits;
    while (i < close && format[i] >= L'0' && format[i] <= L'9' && i - digits < 2)
        n = n * 10 + (format[i++] - L'0');
    if (i == digits || (i < close && format[i] != L','))
        return false;
    decimals = std::min(n, 6);
    pos = close + 1;
    return true;
}

}  // namespace

std::wstring FormatSectionLabel(std::wstring_view format,
                                const ChartSection& section,
                                double percent,
                                wchar_t decimalPoint) {
    std::wstring out;
    std::size_t pos = 0;
    while (pos < format.size()) {
        wchar_t c = format[pos];
        if (c != L'%' || pos + 1 >= format.size()) {
            out += c;
            ++pos;
            continue;
        }
        wchar_t code = format[pos + 1];
        if (code == L'%') {
            out += L'%';
            pos += 2;
            continue;
        }
        if (code == L'L') {
            out += section.Name;
            pos += 2;
            continue;
        }
        if (code == L'P' || code == L'1') {
            std::size_t after = pos + 2;
            int decimals = 0;
            if (ReadDecimals(format, after, decimals)) {
                out += FixedDecimals(code == L'P' ? percent : section.Value, decimals, decimalPoint);
                pos = after;
                continue;
            }
        }
        out += c;
        ++pos;
    }
    return out;
}

std::vector<ChartSection> UsageSections(std::int64_t used, std::int64_t free) {
    ChartSection usedPart{
        static_cast<double>(std::max<std::int64_t>(used, 0)), {}, kChartUsedColor, kChartUsedColor};
    ChartSection freePart{
        static_cast<double>(std::max<std::int64_t>(free, 0)), {}, kChartFreeColor, kChartFreeColor};
    return {usedPart, freePart};
}

namespace {
constexpr double kMargin = 4;
constexpr double kTilt = 0.6;        // height of a 3-D pie's top face relative to its width
constexpr double kDepthShare = 0.2;  // side depth relative to the top face's height
}  // namespace

PieFrame LayoutPie(int width, int height, bool threeD, bool halfCircle) {
    double w = std::max(0.0, width - 2 * kMargin);
    double h = std::max(0.0, height - 2 * kMargin);
    double aspect = threeD ? kTilt : 1.0;
    double depthShare = threeD ? kDepthShare : 0.0;
    // Visible height for an ellipse of width 1: the face (or its upper half) and the side below it.
    double perWidth = aspect * ((halfCircle ? 0.5 : 1.0) + depthShare);
    double ellipseWidth = std::min(w, h / perWidth);
    PieFrame frame;
    frame.Width = ellipseWidth;
    frame.Height = ellipseWidth * aspect;
    frame.Depth = frame.Height * depthShare;
    frame.X = kMargin + (w - ellipseWidth) / 2;
    frame.Y = kMargin + (h - ellipseWidth * perWidth) / 2;
    return frame;
}

ChartPoint PointOnPie(const PieFrame& frame, double angle, double radiusShare) {
    // GDI+ counts an ellipse's angles geometrically: the ray from the centre at that angle.
    double radians = angle * std::numbers::pi / 180;
    double c = std::cos(radians), s = std::sin(radians);
    double a = frame.Width / 2, b = frame.Height / 2;
    if (a <= 0 || b <= 0)
        return {frame.CenterX(), frame.CenterY()};
    double rim = 1 / std::sqrt(c * c / (a * a) + s * s / (b * b));
    return {frame.CenterX() + c * rim * radiusShare, frame.CenterY() + s * rim * radiusShare};
}
