// platform/chart/chart.h — our chart control: a plain window drawn with GDI+ that shows sections (value,
// name, fill and line colour) as a pie (flat or 3-D, whole, ring or half circle, with labels), as a
// legend, or as 3-D bars, on its own background with an optional frame.
//
// Filling a chart: set its options once, then hand it the sections between BeginUpdate and EndUpdate
// (or in one SetSections call), so it paints once when the update ends:
//
//     chart.BeginUpdate();
//     ChartOptions o = chart.Options();
//     o.Kind = ChartKind::Pie;  o.Ring = true;  o.LabelFormat = L"%P(2)%% %L";
//     chart.SetOptions(o);
//     chart.Clear();
//     for (...) chart.AddSection({value, name, fill, line});   // false: refused, chart unchanged
//     chart.EndUpdate();
//
// Updating is the same: Clear and add again (or SetSections), inside an update bracket. A two-value usage
// chart (used light red, free light green, each labelled with its percentage) is one call:
// UPDATE_CHART(chart, used, free); the caller sizes the control afterwards as it likes.
// Negative, NaN and infinite values are refused: AddSection and SetSections return false and leave the
// sections as they were. Label formats are those of FormatSectionLabel (chart_sections.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/chart/chart_sections.h"
#include "platform/forms/win_control.h"
#include "platform/graphics/bitmap32.h"

enum class ChartKind {
    Pie,     // the sections as slices, labelled with LabelFormat
    Legend,  // one line per section: its colour and LegendFormat
    Bars,    // one 3-D bar per section, heights relative to the largest value
};

struct ChartOptions {
    ChartKind Kind = ChartKind::Pie;
    bool ThreeD = true;                         // pie with a tilted face and a side
    bool Ring = false;                          // pie drawn as a ring, inner radius half the outer one
    bool HalfCircle = false;                    // pie or ring over the upper 180 degrees
    std::wstring LabelFormat = L"%P(0)%%";      // pie labels; empty: none
    std::wstring HintFormat;                    // hint for the slice under the mouse; empty: none
    std::wstring LegendFormat = L"%P(2)%% %L";  // legend lines
    std::wstring FontFace = L"Tahoma";
    float FontPixels = 11;
    wchar_t DecimalPoint = L'.';
    COLORREF Background = kColorDefault;  // default: the parent's colour
    COLORREF Frame = kColorDefault;       // default: no frame
    COLORREF TextColor = RGB(0, 0, 0);
    friend bool operator==(const ChartOptions&, const ChartOptions&) = default;
};

class Chart : public WinControl {
public:
    Chart(Component* owner, std::wstring_view name);

    // Between BeginUpdate and the matching EndUpdate (they nest) the control keeps showing what it showed
    // before; the last EndUpdate draws once.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    const ChartOptions& Options() const { return options_; }
    void SetOptions(const ChartOptions& options);

    const std::vector<ChartSection>& Sections() const { return sections_; }
    void Clear();
    // False (and nothing changes) when a value is negative, NaN or infinite.
    bool AddSection(ChartSection section);
    bool SetSections(std::vector<ChartSection> sections);

    // The section whose slice is under (x, y) in client coordinates (pie only, top face), or -1.
    int SectionAt(int x, int y) const;
    // The whole drawing at width × height pixels, opaque.
    [[nodiscard]] Bitmap32 Render(int width, int height) const;

    std::wstring_view Kind() const override { return L"TNChart"; }

protected:
    void PaintWindow(Canvas& canvas) override;
    void MouseMove(const MouseEvent& e) override;

private:
    void Changed();
    Argb BackgroundArgb() const;

    ChartOptions options_;
    std::vector<ChartSection> sections_;
    int updating_ = 0;
    bool dirty_ = true;
    Bitmap32 shown_;  // what the window shows, kept while an update runs
};

// Draws a usage chart of two values into `chart`: `used` first in light red, `free` second in light green,
// each labelled with its share in percent. Negative amounts count as 0.
void UPDATE_CHART(Chart& chart, std::int64_t used, std::int64_t free);
