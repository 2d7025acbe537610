// analysis/disk_space_page_charts.cpp — the disk space explorer page's charts: the sections of the
// listed rows, the chart box's modes and the layout of pie, legend and bars.
#include "analysis/disk_space_page.h"

#include <algorithm>
#include <cmath>

#include "analysis/disk_space_page_internal.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "shell/live_settings.h"

using namespace dsp_page;

// Rows come by value, so sorting them leaves the caller's list alone.
std::vector<ChartSection> DspChartSections(const TDiskSpaceExplorer& engine,
                                           std::vector<DseIndex> rows,
                                           int maxSections,
                                           const std::wstring& restName) {
    static constexpr Argb kColors[16] = {
        0xFFFF8080, 0xFF80FF80, 0xFF8080FF, 0xFFFFFF80, 0xFFFF80FF, 0xFF80FFFF, 0xFFFF8040, 0xFF40FF80,
        0xFF8040FF, 0xFF808080, 0xFF804040, 0xFF408040, 0xFF404080, 0xFF808040, 0xFF804080, 0xFF408080,
    };
    constexpr Argb kRest = 0xFF5C5C5C;
    std::vector<ChartSection> sections;
    if (rows.empty())
        return sections;
    // Largest first. The sort is stable, so rows of equal size keep their listed order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](DseIndex a, DseIndex b) { return engine.Size(a) > engine.Size(b); });
    // maxSections is held to 2..16, the length of kColors, so kColors[i] never runs past the
    // table; a setting of 40 gives 16 and a setting of 1 gives 2.
    const std::size_t limit = static_cast<std::size_t>(std::clamp(maxSections, 2, 16));
    const std::size_t count = std::min(rows.size(), limit);
    const bool rest = rows.size() > limit;
    const double total = static_cast<double>(engine.TotalSize);
    // Shares are of the drive's TotalSize, not of the listed rows, so the sections need not add up
    // to 100. With a TotalSize of 0, every share is 0.
    auto share = [&](std::int64_t bytes) {
        return total > 0 ? static_cast<double>(bytes) * 100.0 / total : 0.0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        // With 25 rows and a limit of 10, sections 0..8 are the nine largest rows and section 9
        // sums rows 9..24 under restName.
        if (rest && i == count - 1) {
            std::int64_t bytes = 0;
            for (std::size_t j = i; j < rows.size(); ++j)
                bytes += engine.Size(rows[j]);
            sections.push_back({share(bytes), restName, kRest, kRest});
            break;
        }
        std::wstring name(engine.Name(rows[i]));
        // A longer name keeps its first 30 characters plus "...", 33 in all.
        if (name.size() > 30)
            name = name.substr(0, 30) + L"...";
        sections.push_back({share(engine.Size(rows[i])), name, kColors[i], kColors[i]});
    }
    return sections;
}

DspChartMode TForm_DSP::ChartMode() const {
    const int index = ComboBox_DSP_Chart.ItemIndex();
    // Box indexes 0..3 map straight onto DspChartMode; no selection (-1) or any other index gives
    // All.
    return index >= 0 && index <= 3 ? static_cast<DspChartMode>(index) : DspChartMode::All;
}

void TForm_DSP::ComboBox_DSP_ChartChange() {
    // Does nothing while settings are being read, before an analysis, or while the right panel is
    // hidden. Loading the saved choice therefore neither writes it back nor lays anything out.
    if (READING_SETTINGS_NOW || !analysed_ || !Panel_Rechts.Visible())
        return;
    // The file view never shows charts, whatever the mode.
    const bool shown = ChartMode() != DspChartMode::None && !fileView_;
    Panel_Chart.SetVisible(shown);
    AdvSplitter2.SetVisible(shown);
    Resized();
    Panel_Rechts.Invalidate();
    // The mode's number is kept as DSP_LastChartComboBox under the source's options key.
    RegWriteInteger(source_.optionsRoot, source_.optionsKey, L"DSP_LastChartComboBox",
                    static_cast<std::int32_t>(ChartMode()));
}

void TForm_DSP::LayOutCharts() {
    if (!Panel_Chart.Visible())
        return;
    const int width = Panel_Chart.Width();
    const int height = Panel_Chart.Height();
    constexpr int kLegendWidth = 260;
    const DspChartMode mode = ChartMode();
    const bool pieShown = mode == DspChartMode::PieAndLegend || mode == DspChartMode::All;
    const bool barsShown = mode == DspChartMode::LegendAndBars || mode == DspChartMode::All;
    NChart1.SetVisible(pieShown);
    NChart3.SetVisible(barsShown);
    // Left to right: pie, legend, bars.
    int pie = 0;
    // In All the pie is 1.24 times the panel height wide, so 200 px tall gives 248. In
    // PieAndLegend it gets what the 260 px legend leaves. In LegendAndBars it stays 0 wide and
    // hidden.
    if (mode == DspChartMode::All)
        pie = static_cast<int>(std::nearbyint(height * 1.24));
    else if (mode == DspChartMode::PieAndLegend)
        pie = std::max(0, width - kLegendWidth);
    const int legendLeft = pieShown ? pie : 0;
    NChart1.SetBounds(0, 0, pie, height);
    NChart2.SetBounds(legendLeft, 0, kLegendWidth, height);
    // The bars take the width after the legend, never below 0. At 900 by 200 in All: pie 0..248,
    // legend 248..508, bars 392 wide.
    NChart3.SetBounds(legendLeft + kLegendWidth, 0, std::max(0, width - legendLeft - kLegendWidth), height);
    Refresh_DIAGRAM();
}

void TForm_DSP::Refresh_DIAGRAM() {
    if (ChartMode() == DspChartMode::None || !Panel_Chart.Visible())
        return;
    std::vector<DseIndex> rows;
    // Every row of the list is charted, not only the selected ones. Their order does not matter,
    // since DspChartSections sorts them.
    list_.ForEach([&](DspList::Node& node) { rows.push_back(node.Data.Entry); });
    const std::vector<ChartSection> sections = DspChartSections(
        *DiskSpaceExplorer, rows, Settings().SpinValue(L"SpinEdit_DSP_Diagram", 10), MESSAGE_DSP_REST);
    const bool ring = Settings().Checked(L"CheckBox_DSP_Donut", false);
    const bool half = Settings().Checked(L"CheckBox_DSP_Pie_Halb", false);
    const ChartKind kinds[] = {ChartKind::Pie, ChartKind::Legend, ChartKind::Bars};
    Chart* charts[] = {&NChart1, &NChart2, &NChart3};
    for (int i = 0; i < 3; ++i) {
        Chart& chart = *charts[i];
        // All three charts get the same options and sections between BeginUpdate and EndUpdate;
        // only Kind differs.
        chart.BeginUpdate();
        ChartOptions options = chart.Options();
        options.Kind = kinds[i];
        options.Ring = ring;
        options.HalfCircle = half;
        options.LabelFormat = L"%P(2)%% %L";
        options.HintFormat = L"%1(3,TRUE,1)%% %L";
        options.LegendFormat = L"%P(2)%% %L";
        chart.SetOptions(options);
        if (kinds[i] == ChartKind::Pie) {
            // Slivers below a thousandth of the pie are left out of its drawing: GDI+ under Wine does not
            // come back from arcs of a few millionths of a degree.
            double sum = 0;
            for (const ChartSection& section : sections)
                sum += section.Value;
            // Only the pie's copy is thinned; legend and bars keep every value. With a sum of 80,
            // a 0.05 share is below 0.08, so it is drawn as 0 in the pie but still listed.
            std::vector<ChartSection> drawn = sections;
            for (ChartSection& section : drawn)
                if (section.Value < sum / 1000)
                    section.Value = 0;
            (void)chart.SetSections(std::move(drawn));
        } else {
            (void)chart.SetSections(sections);
        }
        chart.EndUpdate();
    }
}
