// analysis/hdd_benchmark_page.cpp — the disk read benchmark page.
#include "analysis/hdd_benchmark_page.h"

#include <objbase.h>
#include <shellapi.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "analysis/hdd_benchmark_win.h"
#include "analysis/smart_engine.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/help_links.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/canvas.h"
#include "platform/system_objects/wmi.h"
#include "shell/shell_services.h"

namespace {

// A stored value in the user's locale: its digit groups and decimal separator.
std::wstring Shown(const std::wstring& stored) {
    // Buffers of 8 characters; a failed locale query keeps a fallback, and an empty decimal
    // separator is also replaced, while an empty thousands separator is kept.
    wchar_t thousands[8] = L",", decimal[8] = L".";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8) <= 0)
        wcscpy(thousands, L",");
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8) <= 0 || !decimal[0])
        wcscpy(decimal, L".");
    return BenchmarkValueDisplayText(stored, thousands, decimal);
}

// Two-step conversion to the ANSI code page: the first call measures, the second fills; a failed
// measurement yields an empty string.
std::string ToAnsi(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

// A cell that reads as the literal text NULL is treated like an empty one.
bool Usable(const std::wstring& text) {
    return !text.empty() && text != L"NULL";
}

// A class that cannot be read arrives as null: no drive table gives an empty list, no partition
// table gives rows without letters.
std::vector<TTreeData_HDDBenchmark> ReadSystemDrives() {
    ComWmiSource wmi;
    const std::optional<WmiTable> partitions = wmi.ReadClass(kWmiCimv2, L"Win32_LogicalDiskToPartition");
    const std::optional<WmiTable> drives = wmi.ReadClass(kWmiCimv2, L"Win32_DiskDrive");
    return FillBenchmarkDiskList(drives ? &*drives : nullptr, partitions ? &*partitions : nullptr);
}

}  // namespace

// Backslashes in the device id would be read as registry key separators; replacing them keeps the
// id as one subkey, e.g. A\B\C becomes A#B#C.
std::wstring SmartDataKeyPath(const std::wstring& productKey, const std::wstring& pnpId) {
    std::wstring id = pnpId;
    for (wchar_t& c : id)
        if (c == L'\\')
            c = L'#';
    return productKey + L"\\SMART-Data\\" + id;
}

// Non-finite values print as 0.00. 123.456 has 3 digits, scale 1, giving 123.00; 1234.5 has 4,
// scale 0.1, giving 1230.00; 0.012345 has -1, scale 10,000, giving 0.0123, printed as 0.01.
std::wstring FormatBenchmarkValue(float value, wchar_t decimal) {
    if (!std::isfinite(value))
        value = 0;
    const double v = value;
    // Three significant digits, then two decimals.
    double rounded = v;
    if (v != 0) {
        const int digits = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
        const double scale = std::pow(10.0, 3 - digits);
        rounded = std::round(v * scale) / scale;
    }
    // The buffer allows for the widest finite float printed with two decimals.
    wchar_t text[352] = {};  // the largest float has 39 digits before the point
    std::swprintf(text, std::size(text), L"%.2f", rounded);
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'.')
            c = decimal;
    return out;
}

// Returns anything that is not a plain number unchanged. "1234,56" becomes 1234.56, its whole part
// "1234" is grouped with `thousands`, then `decimal` and "56" follow; exponent forms such as "1e3"
// are first rewritten as "1000.00".
std::wstring BenchmarkValueDisplayText(const std::wstring& stored,
                                       std::wstring_view thousands,
                                       std::wstring_view decimal) {
    std::wstring plain = stored;
    for (wchar_t& c : plain)
        if (c == L',')
            c = L'.';  // stored with the comparison request's separator
    wchar_t* end = nullptr;
    const double value = plain.empty() ? 0 : std::wcstod(plain.c_str(), &end);
    // All three checks are needed: wcstod must consume the whole text, the value must be finite,
    // and only number characters may occur, which rejects forms such as "inf" or hexadecimal.
    if (plain.empty() || end != plain.c_str() + plain.size() || !std::isfinite(value) ||
        plain.find_first_not_of(L"0123456789.+-eE") != std::wstring::npos)
        return stored;
    if (plain.find_first_of(L"eE") != std::wstring::npos) {
        wchar_t text[352] = {};
        std::swprintf(text, std::size(text), L"%.2f", value);
        plain = text;
    }
    const std::size_t point = plain.find(L'.');
    std::wstring whole = plain.substr(0, point);
    // A leading plus is dropped before grouping; a minus stays with the digits.
    if (!whole.empty() && whole[0] == L'+')
        whole.erase(0, 1);
    std::wstring out = GroupThousands(whole, thousands);
    if (point != std::wstring::npos)
        out += std::wstring(decimal) + plain.substr(point + 1);
    return out;
}

// Cells are addressed from row 1. DEVICEID, PNPDEVICEID and INDEX must exist or the list is empty;
// a missing SIZE or MODEL column is tolerated.
std::vector<TTreeData_HDDBenchmark> FillBenchmarkDiskList(const WmiTable* drives,
                                                          const WmiTable* partitions) {
    std::vector<TTreeData_HDDBenchmark> rows;
    if (!drives)
        return rows;
    const int device = drives->FindColumnNoCase(L"DEVICEID");
    const int pnp = drives->FindColumnNoCase(L"PNPDEVICEID");
    const int index = drives->FindColumnNoCase(L"INDEX");
    const int model = drives->FindColumnNoCase(L"MODEL");
    const int size = drives->FindColumnNoCase(L"SIZE");
    if (device < 0 || pnp < 0 || index < 0)
        return rows;
    for (int i = 1; i <= drives->InstanceCount(); ++i) {
        // With a SIZE column, a drive without a usable size (for example a reader without media)
        // is left out entirely.
        if (size >= 0 && !Usable(Trim(drives->Cell(i, size))))
            continue;
        TTreeData_HDDBenchmark row;
        row.PNPDeviceID = drives->Cell(i, pnp);
        // The PnP-derived name stands only when the table has no MODEL column.
        row.Model = ModelFromPnpId(row.PNPDeviceID);
        if (model >= 0)
            row.Model = drives->Cell(i, model);
        const std::wstring indexText = Trim(drives->Cell(i, index));
        const std::wstring sizeText = size >= 0 ? Trim(drives->Cell(i, size)) : std::wstring();
        if (Usable(indexText) && Usable(sizeText)) {
            try {
                row.DriveIndex = std::stoi(indexText);
                // Bytes to MB of 1,000,000, rounded: 500,107,862,016 gives 500,108.
                row.SizeMB = static_cast<std::int64_t>(std::nearbyint(std::stod(sizeText) / 1000000.0));
            } catch (...) {
                // Non-numeric text makes stoi or stod throw; both fields then become -1, and the
                // drive gets no letters below.
                row.DriveIndex = -1;
                row.SizeMB = -1;
            }
        }
        if (partitions && partitions->InstanceCount() > 0 && row.DriveIndex >= 0)
            row.Partitionen = DriveLettersOfDisk(*partitions, row.DriveIndex);
        rows.push_back(std::move(row));
    }
    return rows;
}

void BenchmarkDiagram::Paint(Canvas& canvas) {
    const int w = Width(), h = Height();
    canvas.FillRect({0, 0, w, h}, RGB(250, 250, 252));
    canvas.FrameRect({0, 0, w, h}, RGB(160, 170, 185));
    // Background and frame are always drawn; the plot is skipped without a benchmark or below 40
    // by 40 pixels.
    if (!Bench || w < 40 || h < 40)
        return;
    // Plot area: 70 pixels left for the scale text, 10 at the top, 30 at the bottom.
    const Rect plot{70, 10, w - 80, h - 30};
    for (int i = 0; i <= 4; ++i) {
        const int y = plot.top + plot.height * i / 4;
        canvas.FillRect({plot.left, y, plot.width, 1}, RGB(220, 224, 232));
    }
    // The scale is the larger of the kept maximum and the current samples, defaulting to 100 MB/s
    // and 20 ms when nothing is measured.
    float top = Bench->MAX_MB_SEC;
    for (float v : Bench->read)
        top = std::max(top, v);
    if (top <= 0)
        top = 100;
    float topMs = Bench->MAX_msec;
    for (float v : Bench->accesstime)
        topMs = std::max(topMs, v);
    if (topMs <= 0)
        topMs = 20;
    canvas.TextOut(4, plot.top - 6, std::to_wstring(static_cast<long long>(std::lround(top))) + L" MB/s",
                   RGB(60, 60, 60));
    canvas.TextOut(4, plot.top + plot.height - 8, L"0", RGB(60, 60, 60));
    // Access points: position on the drive against time.
    for (int i = 0; i < THDDBenchmark::kAccesses; ++i) {
        const float ms = Bench->accesstime[static_cast<std::size_t>(i)];
        if (ms <= 0)
            continue;
        // Each of the 800 accesses gets its own column, in the order they were made; the min
        // clamps a point to the plot top.
        const int x = plot.left + plot.width * i / THDDBenchmark::kAccesses;
        const int y = plot.top + plot.height - static_cast<int>(plot.height * std::min(ms / topMs, 1.0f));
        canvas.FillRect({x, y, 2, 2}, RGB(230, 140, 40));
    }
    HDC dc = canvas.Dc();
    // The pen is deselected before it is deleted, since GDI objects must not be deleted while
    // selected.
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(40, 100, 200));
    HGDIOBJ old = SelectObject(dc, pen);
    bool started = false;
    for (int i = 0; i < THDDBenchmark::kSamples; ++i) {
        const float v = Bench->read[static_cast<std::size_t>(i)];
        // The line stops at the first sample of 0, so a run ended early draws only its measured
        // prefix.
        if (v <= 0)
            break;
        const int x = plot.left + plot.width * i / (THDDBenchmark::kSamples - 1);
        const int y = plot.top + plot.height - static_cast<int>(plot.height * (v / top));
        if (!started)
            MoveToEx(dc, x, y, nullptr);
        else
            LineTo(dc, x, y);
        started = true;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

TForm_HDDBenchmark::TForm_HDDBenchmark(ShellServices* shell)
    : ModulePage(shell, L"Form_HDDBenchmark"), StoreKey(kProductKey) {
    Build();
    ReadDrives = &ReadSystemDrives;
    // The opener is made per row, so the device index used is the selected row's.
    OpenDevice = [](const TTreeData_HDDBenchmark& row) { return PhysicalDriveOpener(row.DriveIndex); };
    UseSystemRoutines(HDDBenchmark);
    OpenAddress = [this](const std::wstring& address) {
        ShellExecuteW(Shell() ? Shell()->MainWindowHandle() : nullptr, L"open", address.c_str(), nullptr,
                      nullptr, SW_SHOWNORMAL);
    };
    // Passing through FormShow means the drive list is read once, when the page is first created.
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        FormShow();
    };
}

TForm_HDDBenchmark::~TForm_HDDBenchmark() {
    Destroy();
}

void TForm_HDDBenchmark::Build() {
    SetClientSize(800, 480);
    SetCaption(L"HDD Benchmark");
    PageHelpKeyword = L"HDDBENCHMARK";
    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(60);
    ControlBar = &AdvPanel_ControlBar;
    int left = 4;
    // Buttons are laid out left to right with 4 pixels between them; `left` carries the running
    // position.
    auto place = [&](GlowButton& button, std::wstring_view caption, int width, int image) {
        button.SetParent(&AdvPanel_ControlBar);
        button.SetBounds(left, 4, width, 52);
        button.SetCaption(caption);
        button.Layout = GlowLayout::ImageTop;
        button.Images = &PngImageList_32;
        button.ImageIndex = image;
        button.Tag = 1;
        left += width + 4;
    };
    place(AdvGlowButton_Mainmenu, L"Zurück", 120, 0);
    // Set after `place`, which gives every button Tag 1.
    AdvGlowButton_Mainmenu.Tag = 0;
    place(AdvToolBarButton_Start, L"Benchmark starten", 130, 2);
    place(AdvToolBarButton_Stop, L"Anhalten", 90, 3);
    place(AdvToolBarButton_Online, L"Online vergleichen", 130, 5);
    place(AdvGlowButton_RefreshHDDs, L"Aktualisieren", 110, 4);
    AdvToolBarButton_Start.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Online.SetEnabled(false);
    // Stop remains clickable while a run disables the other actions.
    KeepEnabledDuringOperation.push_back(&AdvToolBarButton_Stop);

    VirtualDrawTree_HDDS.SetBounds(8, 68, 784, 130);
    VirtualDrawTree_HDDS.SetAnchors({true, true, true, false});
    VirtualDrawTree_HDDS.AddColumn(L"Modell", 230);
    VirtualDrawTree_HDDS.AddColumn(L"Partitionen", 80);
    VirtualDrawTree_HDDS.AddColumn(L"Größe", 80);
    VirtualDrawTree_HDDS.AddColumn(L"Lesegeschwindigkeit", 110);
    VirtualDrawTree_HDDS.AddColumn(L"Minimum", 95);
    VirtualDrawTree_HDDS.AddColumn(L"Maximum", 95);
    VirtualDrawTree_HDDS.AddColumn(L"Zugriffszeit", 80);
    VirtualDrawTree_HDDS.SetModel(&drives_);
    VirtualDrawTree_HDDS.Tag = 1;
    VirtualDrawTree_HDDS.OnDrawCell = [this](TreeCellPaint& paint) { DrawRow(paint); };
    VirtualDrawTree_HDDS.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_HDDSChange(); };
    VirtualDrawTree_HDDS.OnDblClick = [this](Control&) { AdvToolBarButton_StartClick(); };
    PaintBox32_Benchmark.SetBounds(8, 206, 784, 266);
    PaintBox32_Benchmark.SetAnchors({true, true, true, true});
    PaintBox32_Benchmark.Bench = &HDDBenchmark;

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Start.OnClick = [this](Control&) { AdvToolBarButton_StartClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) { AdvToolBarButton_StopClick(); };
    AdvToolBarButton_Online.OnClick = [this](Control&) { AdvToolBarButton_OnlineClick(); };
    AdvGlowButton_RefreshHDDs.OnClick = [this](Control&) { Read_HDDs(); };
}

void TForm_HDDBenchmark::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    // The order fixes the image indices the buttons use: 0 main menu, 2 start, 3 stop, 4 refresh,
    // 5 online.
    for (int cell : {75, 23, 15, 7, 47, 31})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Invalidate();
}

void TForm_HDDBenchmark::FormShow() {
    if (OnShow_Done)
        return;
    OnShow_Done = true;
    Read_HDDs();
}

void TForm_HDDBenchmark::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

void TForm_HDDBenchmark::Read_HDDs() {
    // The list is not rebuilt while a run is in progress.
    if (OperationRunning())
        return;
    AdvToolBarButton_Start.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Online.SetEnabled(false);
    drives_.Clear();
    std::vector<TTreeData_HDDBenchmark> rows;
    // Any exception while reading the system leaves an empty list instead of leaving the page.
    try {
        if (ReadDrives)
            rows = ReadDrives();
    } catch (...) {
        rows.clear();
    }
    for (TTreeData_HDDBenchmark& row : rows) {
        if (!row.PNPDeviceID.empty()) {
            const std::wstring key = SmartDataKeyPath(StoreKey, row.PNPDeviceID);
            // Stored results are loaded only when the average exists; the other three values are
            // then read, each trimmed and cut to 16 characters.
            if (RegValueExists(StoreRoot, key, L"Last_Benchmarked_avg")) {
                // Stored texts are shown as they are, but never more than a short number.
                auto read = [&](const wchar_t* name) {
                    return Trim(RegReadString(StoreRoot, key, name)).substr(0, 16);
                };
                row.read_min_Text = read(L"Last_Benchmarked_min");
                row.read_max_Text = read(L"Last_Benchmarked_max");
                row.read_average_Text = read(L"Last_Benchmarked_avg");
                row.accesstime_average_Text = read(L"Last_Benchmarked_seek");
            }
        }
        drives_.SetHeight(drives_.AddChild(nullptr, std::move(row)), 20);
    }
    // Brings the buttons and the diagram in line with the rebuilt list.
    VirtualDrawTree_HDDSChange();
}

TTreeData_HDDBenchmark* TForm_HDDBenchmark::Selected() {
    TreeNodeBase* node = drives_.GetFirstSelected();
    return node ? &DriveModel::Cast(node)->Data : nullptr;
}

// Walks `index` nodes from the first; an index past the end clears the selection and returns
// false.
bool TForm_HDDBenchmark::SelectDrive(int index) {
    TreeNodeBase* node = drives_.GetFirst();
    for (int i = 0; node && i < index; ++i)
        node = drives_.GetNext(node);
    drives_.ClearSelection();
    if (node) {
        drives_.SetSelected(node, true);
        drives_.SetFocusedNode(node);
    }
    VirtualDrawTree_HDDSChange();
    return node != nullptr;
}

void TForm_HDDBenchmark::VirtualDrawTree_HDDSChange() {
    const TTreeData_HDDBenchmark* row = Selected();
    // During a run the buttons are left to SetActionsEnabled.
    if (!OperationRunning()) {
        AdvToolBarButton_Start.SetEnabled(row != nullptr);
        AdvToolBarButton_Online.SetEnabled(row && row->Benchmark_completly_done);
    }
    if (row) {
        // The diagram paints from HDDBenchmark, so the selected row's stored arrays are copied
        // into it, or zeros when nothing is selected.
        HDDBenchmark.read = row->read;
        HDDBenchmark.accesstime = row->accesstime;
        HDDBenchmark.accesstime_Distance = row->accesstime_Distance;
    } else {
        HDDBenchmark.read.fill(0);
        HDDBenchmark.accesstime.fill(0);
        HDDBenchmark.accesstime_Distance.fill(0);
    }
    PaintBox32_Benchmark.Invalidate();
}

void TForm_HDDBenchmark::DrawRow(TreeCellPaint& paint) {
    const TTreeData_HDDBenchmark& r = DriveModel::Cast(&paint.node)->Data;
    std::wstring text;
    // An empty stored value shows a blank cell rather than a bare unit.
    auto unit = [](const std::wstring& value, const wchar_t* suffix) {
        return value.empty() ? std::wstring() : Shown(value) + suffix;
    };
    switch (paint.column) {
        case 0:
            text = r.Model;
            break;
        case 1:
            text = r.Partitionen;
            break;
        case 2:
            // Sizes are kept in MB of 1,000,000, so they are turned back into bytes for
            // formatting.
            text = r.SizeMB > 0 ? FormatDiskSize(r.SizeMB * 1000000) : std::wstring();
            break;
        case 3:
            text = unit(r.read_average_Text, L" MB/sec");
            break;
        case 4:
            text = unit(r.read_min_Text, L" MB/sec");
            break;
        case 5:
            text = unit(r.read_max_Text, L" MB/sec");
            break;
        case 6:
            text = unit(r.accesstime_average_Text, L" ms");
            break;
        default:
            break;
    }
    Font font = paint.canvas.CurrentFont();
    // White text only for a row that is both selected and focused.
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    paint.canvas.SetFont(font);
    const Rect box{paint.contentRect.left, paint.contentRect.top + 1, paint.contentRect.width,
                   paint.contentRect.height - 1};
    paint.canvas.DrawText(box, text, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
}

void TForm_HDDBenchmark::SetActionsEnabled(bool enabled) {
    ModulePage::SetActionsEnabled(enabled);
    // Stop is enabled exactly when the other actions are disabled.
    AdvToolBarButton_Stop.SetEnabled(!enabled);
    if (enabled) {
        const TTreeData_HDDBenchmark* row = Selected();
        AdvToolBarButton_Start.SetEnabled(row != nullptr);
        AdvToolBarButton_Online.SetEnabled(row && row->Benchmark_completly_done);
    }
}

void TForm_HDDBenchmark::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    ModulePage::ShowOperationProgress(position, maximum);
    // The diagram is repainted here, between reads and at most every few samples, never in a timed read.
    if (position % 20 == 0)
        PaintBox32_Benchmark.Invalidate();
}

void TForm_HDDBenchmark::AdvToolBarButton_StopClick() {
    RequestStop();
    // Disabled at once so the stop cannot be requested twice.
    AdvToolBarButton_Stop.SetEnabled(false);
}

std::wstring TForm_HDDBenchmark::ResultsText(const TTreeData_HDDBenchmark& row) const {
    std::wstring text = MESSAGEHTML_SMART_CURRENT_BENCHMARKS_FOUND_V3;
    // The search resumes at the replacement, which no longer matches, so each occurrence is
    // replaced once.
    for (std::size_t at = text.find(L"x=\"80\""); at != std::wstring::npos; at = text.find(L"x=\"80\"", at))
        text.replace(at, 6, L"x=\"120\"");
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"%1", Shown(row.read_min_Text) + L" MB/sec"},
        {L"%2", Shown(row.read_max_Text) + L" MB/sec"},
        {L"%3", Shown(row.read_average_Text) + L" MB/sec"},
        {L"%4", Shown(row.accesstime_average_Text) + L" ms"},
    };
    for (const auto& [mark, value] : values) {
        // Only the first occurrence of each mark is filled.
        const std::size_t at = text.find(mark);
        if (at != std::wstring::npos)
            text.replace(at, 2, value);
    }
    return text;
}

void TForm_HDDBenchmark::AdvToolBarButton_StartClick() {
    if (OperationRunning())
        return;
    TTreeData_HDDBenchmark* row = Selected();
    if (!row)
        return;
    // Checked here so the user gets a message; the engine would silently do nothing with such a
    // clock.
    if (!Clock.now || Clock.ticksPerSecond <= 0) {
        ShowError(L"Error in QueryPerformanceFrequency! (Frequency=0?) Cant perform benchmark...");
        return;
    }
    HDDBenchmark.Model = row->Model;
    HDDBenchmark.PNPDeviceID = row->PNPDeviceID;
    HDDBenchmark.Partitionen = row->Partitionen;
    HDDBenchmark.DriveIndex = row->DriveIndex;
    HDDBenchmark.SizeMB = row->SizeMB;
    // The opener lives in this frame for the whole run; the operation captures it by reference.
    const HddDeviceOpener opener = OpenDevice ? OpenDevice(*row) : HddDeviceOpener();
    VirtualDrawTree_HDDS.SetEnabled(false);
    const OperationOutcome outcome = RunLongOperation(
        [this, &opener](const OperationHooks& hooks) { HDDBenchmark.Start_Benchmark(opener, Clock, hooks); });
    VirtualDrawTree_HDDS.SetEnabled(true);
    // The selection is looked up again after the run instead of reusing the earlier pointer.
    row = Selected();
    if (!row)
        return;
    // The arrays are copied back even after a stop or an error, so the diagram keeps the partial
    // run.
    row->read = HDDBenchmark.read;
    row->accesstime = HDDBenchmark.accesstime;
    row->accesstime_Distance = HDDBenchmark.accesstime_Distance;
    // Complete only when the operation finished normally and the engine ran both phases to the
    // end.
    const bool complete = outcome == OperationOutcome::Completed && HDDBenchmark.Benchmark_completly_done;
    row->Benchmark_completly_done = complete;
    // A copy carries the formatted texts for the message; the row and the registry receive them
    // only for a complete run.
    TTreeData_HDDBenchmark shown = *row;
    shown.read_min_Text = FormatBenchmarkValue(HDDBenchmark.read_min);
    shown.read_max_Text = FormatBenchmarkValue(HDDBenchmark.read_max);
    shown.read_average_Text = FormatBenchmarkValue(HDDBenchmark.read_average);
    shown.accesstime_average_Text = FormatBenchmarkValue(HDDBenchmark.accesstime_average);
    if (complete) {
        const std::wstring key = SmartDataKeyPath(StoreKey, row->PNPDeviceID);
        RegWriteString(StoreRoot, key, L"Last_Benchmarked_min", shown.read_min_Text);
        RegWriteString(StoreRoot, key, L"Last_Benchmarked_max", shown.read_max_Text);
        RegWriteString(StoreRoot, key, L"Last_Benchmarked_avg", shown.read_average_Text);
        RegWriteString(StoreRoot, key, L"Last_Benchmarked_seek", shown.accesstime_average_Text);
        row->read_min = HDDBenchmark.read_min;
        row->read_max = HDDBenchmark.read_max;
        row->read_average = HDDBenchmark.read_average;
        row->accesstime_average = HDDBenchmark.accesstime_average;
        row->read_min_Text = shown.read_min_Text;
        row->read_max_Text = shown.read_max_Text;
        row->read_average_Text = shown.read_average_Text;
        row->accesstime_average_Text = shown.accesstime_average_Text;
        drives_.ContentChanged();
        ShowInfo(MESSAGEHTML_HDDBENCHMARK_DONE + ResultsText(shown));
    } else if (!HDDBenchmark.ErrorText.empty()) {
        // A run that could not read the drive says why instead of showing empty statistics.
        ShowError(HDDBenchmark.ErrorText);
    } else {
        ShowWarning(MESSAGEHTML_HDDBENCHMARK_ABORTED + ResultsText(shown));
    }
    SetActionsEnabled(true);
    PaintBox32_Benchmark.Invalidate();
}

// A random identifier made once per installation and kept in the product key: the comparison never
// sends an identifier of the machine or of Windows.
std::wstring TForm_HDDBenchmark::ComparisonId() {
    // Created on first use and stored; if no GUID can be made the stored value stays empty, and
    // the next call tries again.
    std::wstring id = Trim(RegReadString(StoreRoot, StoreKey, L"Benchmark_ComparisonId"));
    if (id.empty()) {
        GUID guid{};
        wchar_t text[64] = {};
        if (SUCCEEDED(CoCreateGuid(&guid)))
            StringFromGUID2(guid, text, 64);
        id = text;
        RegWriteString(StoreRoot, StoreKey, L"Benchmark_ComparisonId", id);
    }
    return id;
}

ComparisonFields TForm_HDDBenchmark::ComparisonFieldList() {
    const TTreeData_HDDBenchmark* row = Selected();
    if (!row)
        return {};
    // MB to GB, rounded: 500,108 gives 500; a size of zero or below is sent unchanged.
    const std::int64_t size =
        row->SizeMB > 0 ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(row->SizeMB) / 1000.0))
                        : row->SizeMB;
    // The comparison expects a comma as decimal separator, whatever the user's locale.
    auto comma = [](float value) { return FormatBenchmarkValue(value, L','); };
    std::uint32_t partner = 0;
    if (RegValueExists(StoreRoot, StoreKey, L"PartnerID"))
        partner = static_cast<std::uint32_t>(RegReadInteger(StoreRoot, StoreKey, L"PartnerID"));
    return {
        {L"uniqueid", ComparisonId()},
        {L"Model", row->Model},
        {L"Size", std::to_wstring(size)},
        {L"Read_average", comma(row->read_average)},
        {L"Read_min", comma(row->read_min)},
        {L"Read_max", comma(row->read_max)},
        {L"Accesstime", comma(row->accesstime_average)},
        {L"Version", kProductVersion},
        {L"Language", GetLanguageLocaleCode()},
        {L"PartnerID", std::to_wstring(partner)},
    };
}

void TForm_HDDBenchmark::AdvToolBarButton_OnlineClick() {
    const TTreeData_HDDBenchmark* row = Selected();
    if (!row || OperationRunning())
        return;
    if (row->Model.empty()) {
        ShowWarning(L"Model for currently selected HDD is unavailable!");
        return;
    }
    if (!row->Benchmark_completly_done) {
        ShowInfo(MESSAGE_BENCHMARK_NOT_DONE_100PERCENT);
        return;
    }
    // 6 is IDYES, the answer that continues.
    if (AskYesOrNo(MESSAGE_SB_DATENSCHUTZ_CX16, 6) != 6)
        return;
    const std::wstring text = ComparisonText(ComparisonFieldList());
    if (OpenAddress)
        OpenAddress(ComparisonAddress(kComparisonServer, kDiskComparisonPath, ToAnsi(text)));
}
