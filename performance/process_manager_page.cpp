// performance/process_manager_page.cpp — the process manager's page and its live charts.
#include "performance/process_manager_page.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "core/environment.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "core/wow64.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/ratings_page.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/icon_bitmap.h"
#include "shell/list_filter_row.h"
#include "shell/page_popup.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// These indices follow the order of the AddColumn calls in Build; DrawCell and FitColumnsOnResize
// rely on that order, so a new or moved column must change both places.
constexpr int kColumnName = 0;
constexpr int kColumnDescription = 1;
constexpr int kColumnCpu = 2;
constexpr int kColumnMemory = 3;
constexpr int kColumnPriority = 4;
// kChartHeight of 100 gives one pixel row per percent, so a value maps to a row directly (see
// ChartRow).
constexpr int kChartWidth = 380;
constexpr int kChartHeight = 100;
// Pixels the chart scrolls per tick; with the 20-pixel grid, a vertical grid line comes every
// fifth tick.
constexpr int kChartStep = 4;
// With charts: the charts sit at y 72 and are 100 high, so the panel is 172 plus a 4-pixel margin;
// without them only the icon and status text row remain.
constexpr int kInfoBarWithCharts = 176;
constexpr int kInfoBarWithoutCharts = 76;

// Levels 1..6 run from low to realtime; BuildMenu and AdvPopupMenu_PMPopup count 5 down to 1 over
// the same scale, and anything else shows the unknown text.
const std::wstring& PriorityText(std::uint8_t priority) {
    switch (priority) {
        case 1:
            return MESSAGE_PM_PRIORITY_LOW;
        case 2:
            return MESSAGE_PM_PRIORITY_LOWER;
        case 3:
            return MESSAGE_PM_PRIORITY_NORMAL;
        case 4:
            return MESSAGE_PM_PRIORITY_HIGHER;
        case 5:
            return MESSAGE_PM_PRIORITY_HIGH;
        case 6:
            return MESSAGE_PM_PRIORITY_REALTIME;
        default:
            return MESSAGE_PM_PRIORITY_UNKNOWN;
    }
}

// Dots are inserted from the right so that earlier insert positions stay valid: 1234567 has size
// 7, so a dot goes in at 4 ("1234.567") and then at 1 ("1.234.567"); for 123 the loop never runs.
std::wstring Thousands(std::uint64_t value) {
    std::wstring digits = std::to_wstring(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), 1, L'.');
    return digits;
}

// Draws one horizontal line every 20 rows, starting at row 0, from fromX to the right edge;
// AddLiveChartValue passes the start of the newly scrolled strip so only that strip is redrawn.
void HorizontalGrid(Bitmap32& image, int fromX, Argb color) {
    for (int y = 0; y < image.Height(); y += 20)
        for (int x = std::max(0, fromX); x < image.Width(); ++x)
            image.Set(x, y, color);
}

// The pixel row of a chart value (0 bottom .. 100 top), inside the bitmap.
int ChartRow(const Bitmap32& image, std::int64_t value) {
    // A value of 100 gives row 0; a value of 0 gives row 100, which clamps to 99 in a 100-high
    // chart; negative or over-large values also end up on the edge rows.
    return std::clamp(static_cast<int>(kChartHeight - value), 0, image.Height() - 1);
}

}  // namespace

// --- live charts

void InitLiveChart(Bitmap32& image, int width, int height, bool dark) {
    // The bitmap is replaced whole, then vertical lines go every 20 columns: a width of 380 gives
    // 19 lines at x 0..360.
    image = Bitmap32(width, height);
    const Argb grid = dark ? kChartGridDark : kChartGridLight;
    HorizontalGrid(image, 0, grid);
    for (int i = 0; i < width / 20; ++i)
        for (int y = 0; y < height; ++y)
            image.Set(i * 20, y, grid);
}

// y is clamped to 0..100 and scaled to 0..2. At y 25, position 0.5 gives a red channel of
// lround(127.5) = 128 with full green. At y 75, position 1.5 keeps red at 255 and gives green 128.
Argb LiveChartColor(int y) {
    const double position = std::clamp(y, 0, 100) * 0.02;  // 0 green, 1 yellow, 2 red
    if (position <= 1.0)
        return MakeArgb(255, static_cast<std::uint8_t>(std::lround(255 * position)), 255, 0);
    return MakeArgb(255, 255, static_cast<std::uint8_t>(std::lround(255 * (2.0 - position))), 0);
}

// Each call shifts the image and paints one 4-column strip at the right edge. `last` carries the
// previous value between calls, so every chart needs its own `last` variable.
void AddLiveChartValue(Bitmap32& image, std::int64_t value, std::int64_t& last, int gridPhase) {
    const int w = image.Width();
    const int h = image.Height();
    // A width below the step would put the fill start before the row's beginning, so such bitmaps
    // are left alone.
    if (w < kChartStep || h == 0)
        return;
    // Each row moves left by kChartStep; std::move is fine for this overlapping range because the
    // destination starts before the source. The freed right strip is then cleared to the
    // background.
    for (int y = 0; y < h; ++y) {
        Argb* row = image.Row(y);
        std::move(row + kChartStep, row + w, row);
        std::fill(row + w - kChartStep, row + w, kChartBackground);
    }
    // The new strip always gets the dark grid colour, even when InitLiveChart drew it light.
    HorizontalGrid(image, w - kChartStep, kChartGridDark);
    // The caller cycles gridPhase through 0, 4, 8, 12, 16, so this line appears every fifth tick,
    // 20 pixels apart like the initial grid.
    if (gridPhase == 0)
        for (int y = 0; y < h; ++y)
            image.Set(w - 1, y, kChartGridDark);
    // An out-of-range value repeats the previous one, giving a flat segment instead of a jump to
    // an edge.
    const std::int64_t v = value < 0 || value > 100 ? last : value;
    // The segment from (w - 4, last) to (w - 1, v), each column filled from the previous column's row
    // so that steep segments stay joined.
    const int x0 = w - kChartStep;
    // t runs 0, 1/3, 2/3, 1 over the four columns. For last 20 and v 80 the columns get values 20,
    // 40, 60, 80, which are rows 80, 60, 40, 20.
    const int x1 = w - 1;
    // Starting from last's row means the first column draws a single pixel; every later column
    // fills the rows between its neighbour's row and its own.
    int previousRow = ChartRow(image, last);
    for (int x = x0; x <= x1; ++x) {
        const double t = static_cast<double>(x - x0) / (x1 - x0);
        const int row = ChartRow(image, std::llround(static_cast<double>(last) + (v - last) * t));
        const int from = std::min(previousRow, row);
        const int to = std::max(previousRow, row);
        for (int y = from; y <= to; ++y)
            image.Set(x, y, LiveChartColor(kChartHeight - y));
        previousRow = row;
    }
    // Storing the clamped-or-repeated value keeps the next segment joined to what is actually on
    // screen.
    last = v;
}

// Text is drawn by GDI into a separate black mask, then only the lit mask pixels are copied into
// the image as kChartText. The chart's own pixels never go through GDI. On any failure to create
// the DC, bitmap or font the image stays unchanged.
void DrawLiveChartCaption(Bitmap32& image, const std::wstring& text) {
    const int w = image.Width();
    const int h = image.Height();
    if (w == 0 || h == 0 || text.empty())
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so mask row y lines up with image row y in the
    // copy loop.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP mask = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The negative height asks for an 11-pixel character height. Non-antialiased output keeps the
    // mask close to pure white or black for the threshold below.
    HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
    if (mask && font) {
        HGDIOBJ oldBitmap = SelectObject(dc, mask);
        HGDIOBJ oldFont = SelectObject(dc, font);
        // The mask must start fully black so that only the text passes the threshold test.
        std::fill_n(static_cast<Argb*>(bits), static_cast<std::size_t>(w) * h, 0u);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // The text is right-aligned: its measured width plus 8 is taken from the image width; a
        // text wider than the image starts at a negative x and is clipped by GDI.
        TextOutW(dc, w - extent.cx - 8, 4, text.c_str(), static_cast<int>(text.size()));
        // The DIB bits are read directly, so pending GDI drawing has to be finished first.
        GdiFlush();
        const Argb* pixels = static_cast<const Argb*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GreenOf(pixels[y * w + x]) >= 128)
                    image.Set(x, y, kChartText);
        // The original objects are selected back before the font and bitmap are deleted, because
        // GDI objects still selected into a DC should not be deleted.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (font)
        DeleteObject(font);
    if (mask)
        DeleteObject(mask);
    DeleteDC(dc);
}

// The work is done in whole kilobytes. A total under 1024 bytes gives 0 KB and nullopt. Example: a
// total of 8388608 KB with 2097152 KB free gives a share of 25, so the result is 75. Free memory
// above the total gives a negative result, which AddLiveChartValue then ignores.
std::optional<std::int64_t> MemoryUsePercent(std::uint64_t total, std::uint64_t available) {
    const std::uint64_t totalKb = total / 1024;
    if (totalKb == 0)
        return std::nullopt;
    const double share = static_cast<double>(available / 1024) * 100.0 / static_cast<double>(totalKb);
    return 100 - static_cast<std::int64_t>(std::nearbyint(share));
}

std::wstring MemoryCaption(std::uint64_t total, std::uint64_t available) {
    const double mb = 1024.0 * 1024.0;
    // Used memory is floored at 0 if available exceeds total. 8589934592 bytes total shows as 8192
    // MB.
    const std::uint64_t used = total >= available ? total - available : 0;
    return L"RAM " + std::to_wstring(static_cast<std::int64_t>(std::nearbyint(used / mb))) + L" MB / " +
           std::to_wstring(static_cast<std::int64_t>(std::nearbyint(total / mb))) + L" MB";
}

// On failure it returns zeros, which MemoryUsePercent turns into nullopt and MemoryCaption into
// "RAM 0 MB / 0 MB".
MemoryStatus ReadMemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return {};
    return {status.ullTotalPhys, status.ullAvailPhys};
}

// Filter 3 (user) means neither critical, system nor service. Filter 4 (services) leaves out PIDs
// up to 8. Filter 0 and any index outside 1..4 count every row.
bool ProcessFilterCounts(const TTreeData_PM& row, int filter) {
    switch (filter) {
        case 1:
            return row.IsCritical;
        case 2:
            return row.IsSystem;
        case 3:
            return !row.IsCritical && !row.IsSystem && !row.IsService;
        case 4:
            return row.IsService && row.PID > 8;
        default:
            return true;
    }
}

// --- the page

TForm_PM::TForm_PM(ShellServices* shell, SourceFactory makeSource)
    : ModulePage(shell, L"Form_PM"), makeSource_(std::move(makeSource)) {
    // The default source is chosen by the Windows major version from GetVersion's low byte; a
    // major version above 5 passes true.
    if (!makeSource_)
        makeSource_ = [] { return MakeProcessSource(LOBYTE(LOWORD(GetVersion())) > 5); };
    Build();
    ShowDetails = [](TForm_PM_Details& dialog) { dialog.ShowModal(); };
    // READING_SETTINGS_NOW is held true while the combo is filled, so SetItemIndex cannot run
    // ComboBox_Filter_PMChange before any rows exist. Update_PM_ComboBoxen then replaces the plain
    // names with counted captions. The sort defaults set on PM match the tree's initial name
    // column.
    OnCreate = [this](Form&) {
        READING_SETTINGS_NOW = false;
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        ChartGridPhase = 0;
        ChartLastCpu = 0;
        ChartLastMemory = 0;
        InitLiveChart(Image32_Diagram_Core1, kChartWidth, kChartHeight, true);
        InitLiveChart(Image32_Diagram_RAM, kChartWidth, kChartHeight, true);
        Image32_Diagram_Core1_Target.SetPicture(Image32_Diagram_Core1);
        Image32_Diagram_RAM_Target.SetPicture(Image32_Diagram_RAM);
        // PM fills the shared Rows model that the tree displays; every handler checks PM because
        // it exists only after OnCreate.
        PM = std::make_unique<TProcessManager>(Rows, makeSource_());
        PM->STRING_DISPLAYNAME_IDLEPROC = MESSAGE_PM_IDLE_PROC_NAME;
        PM->SortColumn = kColumnName;
        PM->SortOrder = SortDirection::Ascending;
        READING_SETTINGS_NOW = true;
        ComboBox_Filter_PM.Clear();
        int image = 0;
        for (const wchar_t* text : {L"All", L"Critical System", L"System", L"User", L"Services"})
            ComboBox_Filter_PM.AddItem(text, image++);
        ComboBox_Filter_PM.SetItemIndex(0);
        READING_SETTINGS_NOW = false;
        Update_PM_ComboBoxen();
        SetInfoBar(10, MESSAGEHTML_PM_PLEASEWAIT);
        // With AutoStart false no timer runs, and the handlers must be called directly.
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// Timers are stopped and the tree is detached from Rows before Destroy, so neither timer callbacks
// nor tree painting should reach the page while it is torn down.
TForm_PM::~TForm_PM() {
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_PM.Enabled = false;
    VeskThreadTimer_PMLive.Enabled = false;
    VirtualDrawTree_PM.SetModel(nullptr);
    Destroy();
}

void TForm_PM::Build() {
    SetClientSize(800, 520);
    PageHelpKeyword = L"PM";
    ControlBar = &AdvPanel_ControlBar;
    // Buttons are laid out left to right. Their image indices 2..5 refer to positions in
    // PngImageList_32, which ApplyStripeIcons fills in a fixed order.
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    toolBar.Skip(-74);  // the hidden button leaves no gap
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 76, 2);
    toolBar.Add(AdvGlowButton_Details, L"Details", 70, 3);
    toolBar.Add(AdvToolBarButton_PM_TerminateProcess, L"Beenden", 70, 4);
    toolBar.Add(AdvToolBarButton_PM_ChangePri, L"Priorität", 70, 5);
    // The x position after the last button; the filter label, combo and chart check box are placed
    // relative to it.
    const int left = toolBar.Next();
    // These buttons stay disabled until VirtualDrawTree_PMChange sees a selected row.
    for (Control* button : std::initializer_list<Control*>{
             &AdvGlowButton_Details, &AdvToolBarButton_PM_TerminateProcess, &AdvToolBarButton_PM_ChangePri})
        button->SetEnabled(false);

    Label_PMFilterDESC1.SetParent(&AdvPanel_ControlBar);
    Label_PMFilterDESC1.SetBounds(left + 12, 10, 60, 16);
    Label_PMFilterDESC1.SetCaption(L"Anzeigen:");
    Label_PMFilterDESC1.Tag = 1;
    ComboBox_Filter_PM.SetParent(&AdvPanel_ControlBar);
    ComboBox_Filter_PM.SetBounds(left + 80, 6, 200, 22);
    ComboBox_Filter_PM.SetImages(&PngImageList_16);
    ComboBox_Filter_PM.OnChange = [this](ComboBox&) { ComboBox_Filter_PMChange(); };
    HTMLCheckBox_ShowCharts.SetParent(&AdvPanel_ControlBar);
    HTMLCheckBox_ShowCharts.SetBounds(left + 12, 34, 268, 18);
    HTMLCheckBox_ShowCharts.SetCaption(L"Diagramme anzeigen");
    HTMLCheckBox_ShowCharts.Tag = 1;
    // Checked by default, matching the kInfoBarWithCharts height given to the information bar
    // below.
    HTMLCheckBox_ShowCharts.SetChecked(true);
    HTMLCheckBox_ShowCharts.OnClick = [this](Control&) { HTMLCheckBox_ShowChartsClick(); };

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarWithCharts);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(10, 10, 48, 48);
    Image_InfoBar.Center = true;
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    // The width is the 800-pixel client width minus the label's left of 68 and an 8-pixel margin;
    // right anchoring lets it stretch with the page.
    HTMLabel_Status.SetBounds(68, 4, 800 - 76, 66);
    HTMLabel_Status.SetAnchors({true, true, true, false});
    Image32_Diagram_Core1_Target.SetParent(&AdvSmoothPanel_InfoBar);
    Image32_Diagram_Core1_Target.SetBounds(10, 72, kChartWidth, kChartHeight);
    Image32_Diagram_RAM_Target.SetParent(&AdvSmoothPanel_InfoBar);
    // The RAM chart sits 10 pixels from the right edge (x 410 at width 800) and follows that edge
    // through its anchors.
    Image32_Diagram_RAM_Target.SetBounds(800 - 10 - kChartWidth, 72, kChartWidth, kChartHeight);
    Image32_Diagram_RAM_Target.SetAnchors({false, true, true, false});

    VirtualDrawTree_PM.SetAlign(Align::Client);
    VirtualDrawTree_PM.SelectionMode = TreeSelectionMode::Single;
    VirtualDrawTree_PM.Tag = 1;
    VirtualDrawTree_PM.AddColumn(L"Name", 200);
    VirtualDrawTree_PM.AddColumn(L"Beschreibung", 300);
    VirtualDrawTree_PM.AddColumn(L"CPU", 60, TextAlignment::Right);
    VirtualDrawTree_PM.AddColumn(L"Speicher", 88, TextAlignment::Right);
    VirtualDrawTree_PM.AddColumn(L"Priorität", 112);
    VirtualDrawTree_PM.SetModel(&Rows);
    VirtualDrawTree_PM.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    VirtualDrawTree_PM.SetCompare(Rows, &CompareProcessRows);
    // PM's sort fields are kept in step with the header, so the PM->SortTree call in a refresh
    // keeps the order the user chose.
    VirtualDrawTree_PM.OnHeaderClick = [this](TreeListView& tree, int column) {
        tree.SortByHeaderClick(column);
        if (PM) {
            PM->SortColumn = tree.SortColumn();
            PM->SortOrder = tree.CurrentSortDirection();
        }
    };
    VirtualDrawTree_PM.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_PMChange(); };
    VirtualDrawTree_PM.OnDblClick = [this](Control&) { AdvGlowButton_DetailsClick(); };
    // A right click selects the row first, then AdvPopupMenu_PMPopup sets which priority items are
    // enabled for it.
    PopUpOnRightClick(
        VirtualDrawTree_PM, *this, AdvPopupMenu_PM, [this] { AdvPopupMenu_PMPopup(); },
        RightClickRow::SelectRow);
    // Only the name and description columns absorb width changes.
    FitColumnsOnResize(*this, VirtualDrawTree_PM, {kColumnName, kColumnDescription});

    BuildMenu();
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Details.OnClick = [this](Control&) { AdvGlowButton_DetailsClick(); };
    AdvToolBarButton_PM_TerminateProcess.OnClick = [this](Control&) {
        AdvToolBarButton_PM_TerminateProcessClick();
    };
    AdvToolBarButton_PM_ChangePri.OnClick = [this](Control&) { AdvToolBarButton_PM_ChangePriDropDown(); };
    // The starter timer fires once (its handler disables it) and then hands over to the 1-second
    // list timer and the 500-ms chart timer.
    VeskThreadTimer_Starter.Interval = 200;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
    VeskThreadTimer_PM.Interval = 1000;
    VeskThreadTimer_PM.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_PMTimer(); };
    VeskThreadTimer_PMLive.Interval = 500;
    VeskThreadTimer_PMLive.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_PMLiveTimer(); };
}

void TForm_PM::BuildMenu() {
    // The order here matters: items get priorities 5 down to 1 in sequence, and
    // AdvPopupMenu_PMPopup walks the items with the same countdown.
    const std::pair<const wchar_t*, const wchar_t*> items[] = {
        {L"MenuItem_PM_Pri_High", L"Hoch"},     {L"MenuItem_PM_Pri_Higher", L"Höher als normal"},
        {L"MenuItem_PM_Pri_Normal", L"Normal"}, {L"MenuItem_PM_Pri_Lower", L"Niedriger als normal"},
        {L"MenuItem_PM_Pri_Low", L"Niedrig"},
    };
    AdvPopupMenu_PM.Items.clear();
    std::uint8_t priority = 5;
    for (const auto& [name, caption] : items) {
        MenuItem item;
        item.name = name;
        item.caption = caption;
        item.tag = 1;
        // The priority is captured by value, so each item keeps its own level after the loop
        // decrements the counter.
        item.onClick = [this, priority](MenuItem&) { ChangePriority(priority); };
        AdvPopupMenu_PM.Items.push_back(std::move(item));
        --priority;
    }
}

void TForm_PM::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    // List positions, not cell numbers, decide which image a control shows: the toolbar uses
    // indices 2..5 of the 32-pixel list and the filter combo uses indices 0..4 of the 16-pixel
    // list.
    for (int cell : {75, 23, 10, 3, 7, 19})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    for (int cell : {59, 72, 72, 164, 69})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    Image_WindowsFahne = stripe.GetOnePngImage(16, 72, false, 1.0f);
    // The default information icon is only set while the picture is empty, so a process icon
    // already shown is not overwritten.
    if (Image_InfoBar.Picture().Width() == 0)
        Image_InfoBar.SetPicture(stripe.GetOnePngImage(48, 10, false, 1.0f));
    Invalidate();
}

void TForm_PM::SetInfoBar(int cell, const std::wstring& html) {
    // A negative cell, or no global skinner, keeps the current picture and changes only the text.
    if (cell >= 0 && gStripeSkinner)
        Image_InfoBar.SetPicture(gStripeSkinner->GetOnePngImage(48, cell, false, 1.0f));
    HTMLabel_Status.SetHTMLText(html);
}

TProcessManager::Node* TForm_PM::Selected() const {
    // Returns null when no row is selected; every action handler checks this first.
    return TProcessManager::Model::Cast(Rows.GetFirstSelected());
}

void TForm_PM::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// --- refresh

void TForm_PM::VeskThreadTimer_StarterTimer() {
    // Disabling first makes this a one-shot. The full load runs once before the periodic timers
    // start, so PMTimer never updates an empty list.
    VeskThreadTimer_Starter.Enabled = false;
    AdvToolBarButton_RefreshClick();
    VeskThreadTimer_PM.Enabled = true;
    VeskThreadTimer_PMLive.Enabled = true;
}

void TForm_PM::VeskThreadTimer_PMTimer() {
    if (!PM)
        return;
    // Update refreshes the rows in place, unlike a refresh, which clears them first.
    PM->Update();
    VirtualDrawTree_PM.Invalidate();
    VirtualDrawTree_PMChange();
    // The combo is rebuilt (cleared and refilled) on every tick, so this is skipped while it has
    // focus, where a rebuild would disturb the user's choice.
    if (!ComboBox_Filter_PM.Focused())
        Update_PM_ComboBoxen();
}

void TForm_PM::AdvToolBarButton_RefreshClick() {
    if (!PM)
        return;
    // Clearing first makes the info bar show the wait text. ProcessPendingMessages lets that text
    // paint before the blocking Update.
    Rows.Clear();
    VirtualDrawTree_PMChange();
    SetInfoBar(10, MESSAGEHTML_PM_PLEASEWAIT);
    ProcessPendingMessages();
    PM->Update();
    PM->SortTree();
    Update_PM_ComboBoxen();
    VirtualDrawTree_PMChange();
}

// --- filters

void TForm_PM::ComboBox_Filter_PMChange() {
    // Programmatic changes made by Update_PM_ComboBoxen and OnCreate set this flag and must not
    // refilter.
    if (READING_SETTINGS_NOW)
        return;
    const int filter = ComboBox_Filter_PM.ItemIndex();
    // BeginUpdate/EndUpdate bracket the visibility changes so the tree handles them as one batch.
    Rows.BeginUpdate();
    Rows.ForEach([&](TProcessManager::Node& node) {
        Rows.SetVisible(
            &node, filter <= 0 || filter >= kProcessFilterCount || ProcessFilterCounts(node.Data, filter));
    });
    Rows.EndUpdate();
    Update_PM_ComboBoxen();
}

void TForm_PM::Update_PM_ComboBoxen() {
    // The flag makes the Clear, AddItem and SetItemIndex calls below invisible to
    // ComboBox_Filter_PMChange. The selected index is read before Clear so it can be restored.
    READING_SETTINGS_NOW = true;
    const int selected = ComboBox_Filter_PM.ItemIndex();
    std::size_t counts[kProcessFilterCount] = {};
    // Counts cover every row in the model, hidden or not, so each caption shows how many rows that
    // filter would show.
    Rows.ForEach([&](TProcessManager::Node& node) {
        for (int i = 0; i < kProcessFilterCount; ++i)
            counts[i] += ProcessFilterCounts(node.Data, i);
    });
    const std::wstring* texts[] = {&MESSAGE_PM_FILTER0, &MESSAGE_PM_FILTER1, &MESSAGE_PM_FILTER2,
                                   &MESSAGE_PM_FILTER3, &MESSAGE_PM_FILTER4};
    ComboBox_Filter_PM.Clear();
    for (int i = 0; i < kProcessFilterCount; ++i)
        ComboBox_Filter_PM.AddItem(*texts[i] + L" (" + std::to_wstring(counts[i]) + L")", i);
    // With no item selected (-1), the first item, "all", is selected.
    ComboBox_Filter_PM.SetItemIndex(selected < 0 ? 0 : selected);
    READING_SETTINGS_NOW = false;
    const bool enabled = ComboBox_Filter_PM.Enabled();
    ComboBox_Filter_PM.SetEnabled(false);
    ComboBox_Filter_PM.SetEnabled(enabled);
}

// --- selection and information bar

void TForm_PM::VirtualDrawTree_PMChange() {
    // Without a selection all three buttons are off. With one, the checks below also turn off
    // ending a process and changing priority for critical rows.
    TProcessManager::Node* node = Selected();
    for (Control* button : std::initializer_list<Control*>{
             &AdvGlowButton_Details, &AdvToolBarButton_PM_TerminateProcess, &AdvToolBarButton_PM_ChangePri})
        button->SetEnabled(node != nullptr);
    if (Rows.Empty()) {
        SetInfoBar(4, MESSAGEHTML_STATUS_NONEFOUND_V2);
        return;
    }
    if (!node) {
        SetInfoBar(2, MESSAGEHTML_PM_STATUS_NONESELECTED_V2);
        return;
    }
    const TTreeData_PM& row = node->Data;
    AdvToolBarButton_PM_TerminateProcess.SetEnabled(!row.IsCritical);
    AdvToolBarButton_PM_ChangePri.SetEnabled(!row.IsCritical);
    // PIDs below 9 get only the system-process text and icon, with no description placeholders.
    if (row.PID < 9) {
        SetInfoBar(72, MESSAGEHTML_PM_STATUS_SYSTEMPROC);
        return;
    }
    // The company and version fragments are appended only when those fields are non-empty, so %4
    // and %5 appear in the text only then.
    std::wstring text = MESSAGEHTML_PM_STATUS_DESCRIPTION;
    if (!row.Company.empty())
        text += MESSAGEHTML_PM_STATUS_DESCRIPTION_ADDER_COMPANY;
    if (!row.Version.empty())
        text += MESSAGEHTML_PM_STATUS_DESCRIPTION_ADDER_VERSION;
    text = ReplaceAllNoCase(text, L"%1", row.Folder);
    text = ReplaceAllNoCase(text, L"%2", PriorityText(row.Priority));
    text = ReplaceAllNoCase(text, L"%3", std::to_wstring(row.PID));
    text = ReplaceAllNoCase(text, L"%4", row.Company);
    text = ReplaceAllNoCase(text, L"%5", row.Version);
    HTMLabel_Status.SetHTMLText(text);
    if (row.FullPath.empty())
        return;
    SHFILEINFOW info{};
    {
        // Redirection is off only inside this scope, so the path is read as given and redirection
        // returns when the guard ends.
        Wow64RedirectionOff redirection;
        SHGetFileInfoW(row.FullPath.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_LARGEICON);
    }
    if (info.hIcon) {
        Image_InfoBar.SetPicture(BitmapFromIcon(info.hIcon, 32));
        // With SHGFI_ICON the caller owns the icon, so it is destroyed after being copied into a
        // bitmap.
        DestroyIcon(info.hIcon);
    }
}

// --- ending a process, priority

void TForm_PM::AdvToolBarButton_PM_TerminateProcessClick() {
    TProcessManager::Node* node = Selected();
    if (!node || node->Data.IsCritical || !PM)
        return;
    const std::wstring question = ReplaceAllNoCase(MESSAGE_PM_SURETOTERMINATE, L"%1", node->Data.Name);
    if (AskYesOrNo(question, 2) != IDYES)
        return;
    // After the call, whatever its outcome, the filter is reapplied and the counts rebuilt, so a
    // process that is gone leaves the lists.
    const ProcessActionResult result = PM->TerminateProcess(node);
    if (result.outcome == ProcessActionOutcome::Failed)
        ShowError(MESSAGE_PM_TERMINATE_FAILED_CX16 + L"\r\n" + GetErrorTextOrCode(result.error));
    else if (result.outcome == ProcessActionOutcome::Refused)
        ShowWarning(MESSAGEHTML_PM_STATUS_SYSTEMPROC);
    ComboBox_Filter_PMChange();
    Update_PM_ComboBoxen();
    VirtualDrawTree_PM.Invalidate();
    VirtualDrawTree_PMChange();
}

void TForm_PM::AdvToolBarButton_PM_ChangePriDropDown() {
    // Item states are updated for the current selection before the menu is shown.
    AdvPopupMenu_PMPopup();
    // The menu opens 8 pixels in from the button's left, just under it; the point is in control
    // bar client coordinates and is converted to screen coordinates.
    POINT at{AdvToolBarButton_PM_ChangePri.Left() + 8,
             AdvToolBarButton_PM_ChangePri.Top() + AdvToolBarButton_PM_ChangePri.Height()};
    ClientToScreen(AdvPanel_ControlBar.Handle(), &at);
    AdvPopupMenu_PM.Popup(Handle(), at.x, at.y);
}

void TForm_PM::AdvPopupMenu_PMPopup() {
    TProcessManager::Node* node = Selected();
    if (!node)
        return;
    // Items are enabled only for PIDs of 8 and up that are not critical, and the item for the
    // current priority is disabled.
    std::uint8_t priority = 5;
    for (MenuItem& item : AdvPopupMenu_PM.Items) {
        item.enabled = node->Data.PID >= 8 && !node->Data.IsCritical && node->Data.Priority != priority;
        --priority;
    }
}

void TForm_PM::ChangePriority(std::uint8_t priority) {
    TProcessManager::Node* node = Selected();
    if (!node || !PM)
        return;
    // The tree is repainted and the info bar rebuilt after any outcome, so the priority column and
    // text show the new level.
    const ProcessActionResult result = PM->ChangePriority(node, priority);
    if (result.outcome == ProcessActionOutcome::Failed)
        ShowError(MESSAGE_PM_PRIORITY_FAILED_CX16 + L"\r\n" + GetErrorTextOrCode(result.error));
    else if (result.outcome == ProcessActionOutcome::Refused)
        ShowWarning(MESSAGEHTML_PM_STATUS_SYSTEMPROC);
    VirtualDrawTree_PM.Invalidate();
    VirtualDrawTree_PMChange();
}

// --- details

void TForm_PM::READ_DETAILS_FOR_SELECTED_PROCESS(TForm_PM_Details& dialog) {
    // With no selection the dialog is left unfilled.
    if (TProcessManager::Node* node = Selected())
        dialog.ReadDetails(node->Data);
}

void TForm_PM::AdvGlowButton_DetailsClick() {
    if (!Selected())
        return;
    // The dialog gets icons 0 and 1 from the skinner and opens on TabSheet2. ShowDetails shows it
    // modally by default, and tests may replace it.
    auto dialog = CreateForm<TForm_PM_Details>();
    if (gStripeSkinner) {
        gStripeSkinner->AddOneToImageList(dialog->PngImageList_16, 0, false, 1.0f);
        gStripeSkinner->AddOneToImageList(dialog->PngImageList_16, 1, false, 1.0f);
    }
    READ_DETAILS_FOR_SELECTED_PROCESS(*dialog);
    dialog->ShowPage(dialog->TabSheet2);
    if (ShowDetails)
        ShowDetails(*dialog);
}

// --- charts

void TForm_PM::HTMLCheckBox_ShowChartsClick() {
    const bool shown = HTMLCheckBox_ShowCharts.Checked();
    Image32_Diagram_Core1_Target.SetVisible(shown);
    Image32_Diagram_RAM_Target.SetVisible(shown);
    // Only the height changes; the panel is bottom-aligned, so the tree above gains or loses the
    // space.
    AdvSmoothPanel_InfoBar.SetHeight(shown ? kInfoBarWithCharts : kInfoBarWithoutCharts);
}

void TForm_PM::VeskThreadTimer_PMLiveTimer() {
    // While charts are hidden, nothing is added and both charts freeze.
    if (!HTMLCheckBox_ShowCharts.Checked() || !PM)
        return;
    const std::int64_t cpu = PM->LAST_CPU_PERCENTUSED;
    // The CPU value is capped at 100 for the chart, while the caption shows the uncapped figure.
    AddLiveChartValue(Image32_Diagram_Core1, std::min<std::int64_t>(cpu, 100), ChartLastCpu, ChartGridPhase);
    // The caption is drawn on a copy, so the hidden bitmap stays free of text and scrolling never
    // smears old captions.
    Bitmap32 cpuShown = Image32_Diagram_Core1;
    DrawLiveChartCaption(cpuShown, L"CPU " + std::to_wstring(cpu) + L"%");
    Image32_Diagram_Core1_Target.SetPicture(std::move(cpuShown));

    const MemoryStatus memory = MemoryStatusReader ? MemoryStatusReader() : MemoryStatus{};
    // This copy is taken before the new memory value is added, so the RAM chart on screen lags its
    // bitmap by one tick, unlike the CPU chart.
    Bitmap32 ramShown = Image32_Diagram_RAM;
    DrawLiveChartCaption(ramShown, MemoryCaption(memory.total, memory.available));
    Image32_Diagram_RAM_Target.SetPicture(std::move(ramShown));
    // Without a memory total the chart keeps its last value.
    const std::int64_t used = MemoryUsePercent(memory.total, memory.available).value_or(ChartLastMemory);
    AddLiveChartValue(Image32_Diagram_RAM, used, ChartLastMemory, ChartGridPhase);

    // The phase goes 0, 4, 8, 12, 16, and 20 wraps to 0. Both charts share it, so their vertical
    // grid lines stay aligned.
    ChartGridPhase += kChartStep;
    if (ChartGridPhase > 19)
        ChartGridPhase = 0;
}

// --- drawing

int TForm_PM::IconIndexOf(const TTreeData_PM& row) {
    // An empty path gives -1 without caching.
    if (row.FullPath.empty())
        return -1;
    const auto known = icons_.find(row.FullPath);
    // Every looked-up path is cached, including -1 failures, so SHGetFileInfoW runs at most once
    // per path.
    if (known != icons_.end())
        return known->second;
    int index = -1;
    SHFILEINFOW info{};
    {
        Wow64RedirectionOff redirection;
        SHGetFileInfoW(row.FullPath.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON);
    }
    if (info.hIcon) {
        index = ImageList_PM.Add(BitmapFromIcon(info.hIcon, 16));
        DestroyIcon(info.hIcon);
    }
    icons_.emplace(row.FullPath, index);
    return index;
}

void TForm_PM::DrawCell(TreeCellPaint& paint) {
    const TTreeData_PM& row = TProcessManager::Model::Cast(&paint.node)->Data;
    Font font = VirtualDrawTree_PM.GetFont();
    // Text is white on a focused selection; otherwise critical rows are dark red and others black.
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255)
                                                 : (row.IsCritical ? RGB(128, 0, 0) : RGB(0, 0, 0));
    paint.canvas.SetFont(font);
    const Rect r = paint.contentRect;
    auto text = [&](const std::wstring& value, int offset, UINT align) {
        // The text rect starts `offset` pixels in and keeps 4 pixels of right padding; the width
        // is clamped at 0 for narrow columns.
        paint.canvas.DrawText({r.left + offset, r.top + 1, std::max(0, r.width - offset - 4), r.height - 1},
                              value, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
    };
    switch (paint.column) {
        case kColumnName: {
            const int icon = IconIndexOf(row);
            // The 16-pixel icon is centred vertically; the name starts at 22 to leave room for it.
            const int y = r.top + (r.height - 16) / 2;
            if (icon >= 0)
                paint.canvas.Draw(r.left + 2, y, ImageList_PM.Image(icon));
            else if (Image_WindowsFahne.Width() > 0 && (row.PID < 9 || row.IsCritical))
                paint.canvas.Draw(r.left + 2, y, Image_WindowsFahne);
            // PID 0 shows the idle-process display name set in OnCreate instead of its own name.
            text(row.PID == 0 && PM ? PM->STRING_DISPLAYNAME_IDLEPROC : row.Name, 22, DT_LEFT);
            break;
        }
        case kColumnDescription:
            text(row.Description, 3, DT_LEFT);
            break;
        case kColumnCpu:
            text(std::to_wstring(row.CPU) + L" %", 0, DT_RIGHT);
            break;
        case kColumnMemory:
            // Bytes are shown as kilobytes with dot separators: 52428800 bytes gives "51.200 K".
            text(Thousands(row.Memory / 1024) + L" K", 0, DT_RIGHT);
            break;
        case kColumnPriority:
            text(PriorityText(row.Priority), 3, DT_LEFT);
            break;
        default:
            break;
    }
}
