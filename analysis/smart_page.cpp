// analysis/smart_page.cpp — the drive health page: layout, reading, the three views; the rows and the
// report it shows are built in smart_page_rows.cpp.
#include "analysis/smart_page.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "analysis/drive_transport_win.h"
#include "analysis/smart_identify.h"
#include "analysis/smart_run.h"
#include "analysis/smart_vocabulary.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "core/system_routines.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/system_objects/wmi.h"
#include "shell/shell_services.h"

// Set by OverviewDiskSpaceClick just before switching to the TForm_DSP module.
wchar_t gDiskSpaceExplorerDrive = 0;  // 0: no drive asked for

namespace {

// Replaces the first occurrence of `key` (without case) by `value`.
std::wstring ReplaceFirst(std::wstring text, std::wstring_view key, std::wstring_view value) {
    // Both strings are upper-cased only for the search. The found position is then used in the
    // original text, so this relies on UpperCase keeping the length.
    const auto at = UpperCase(text).find(UpperCase(key));
    if (at != std::wstring::npos)
        text.replace(at, key.size(), value);
    return text;
}

// Integer division by 2^20. Up to 10240 MB the text stays in MB; above that it is truncated to GB.
// For example, 15360 MB gives "15 GB", and exactly 10240 MB gives "10240 MB".
std::wstring SizeText(std::int64_t bytes) {
    const std::int64_t mb = bytes / 1048576;
    return mb <= 10240 ? std::to_wstring(mb) + L" MB" : std::to_wstring(mb / 1024) + L" GB";
}

// Asks Windows for the label and file system of "X:\". On failure, both outputs are emptied and
// false is returned.
bool SystemVolumeInformation(wchar_t letter, std::wstring& label, std::wstring& fileSystem) {
    const wchar_t root[] = {letter, L':', L'\\', 0};
    wchar_t name[MAX_PATH + 1] = {}, fs[MAX_PATH + 1] = {};
    // SEM_FAILCRITICALERRORS stops Windows from showing its critical-error dialog when a drive has
    // no medium; the previous mode is restored right after the call.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetVolumeInformationW(root, name, MAX_PATH, nullptr, nullptr, nullptr, fs, MAX_PATH);
    SetErrorMode(old);
    label = ok ? name : L"";
    fileSystem = ok ? fs : L"";
    return ok != FALSE;
}

}  // namespace

// Each hook in the source that is left empty is replaced by a Windows default: volume information,
// drive space, transport and WMI. Tests can therefore inject fakes. All of these must be set
// before the engine is built.
TForm_SMART::TForm_SMART(ShellServices* shell, SmartPageSource source)
    : ModulePage(shell, L"Form_SMART"), source_(std::move(source)) {
    SetCaption(L"S.M.A.R.T.");
    SetClientSize(826, 480);
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    PageHelpKeyword = L"smart";
    if (!source_.volumes.volumeInformation)
        source_.volumes.volumeInformation = SystemVolumeInformation;
    if (!source_.volumes.driveSpace)
        source_.volumes.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            return GetDriveSpace(letter, freeBytes, totalBytes);
        };
    transport_ = source_.transport ? source_.transport() : std::make_unique<Win32DriveTransport>();
    wmi_ = source_.wmi ? source_.wmi() : std::make_unique<ComWmiSource>();
    // The engine gets references to the transport and WMI objects owned by this form.
    engine_ = std::make_unique<SmartEngine>(*transport_, *wmi_, source_.isWin8OrLater);
    engine_->log = [](std::wstring_view text) { DebugLog(text); };
    // The report goes to smartlog.txt in the report folder, or in the program folder when none is
    // given.
    reportPath_ = (source_.reportFolder.empty() ? gProgramFolder : source_.reportFolder) + L"\\smartlog.txt";
    BuildControls();

    VeskLabelGDIP_Overview_Status.SetCaption(MESSAGE_SMART_WORKING_PLEASEWAIT);
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_SMART_STATUS_REFRESHING);
    // The timer's first tick, 150 ms after start, begins drive detection so the page can paint
    // first.
    VeskThreadTimer1.Interval = 150;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer1Timer(); };
    int argc = 0;
    bool exporting = false;
    // A first argument of "-SAVE", in any case, suppresses automatic reading. The argv array comes
    // from CommandLineToArgvW and must be freed with LocalFree; a null result leaves exporting
    // false.
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        exporting = argc > 1 && UpperCase(argv[1]) == L"-SAVE";
        LocalFree(argv);
    }
    VeskThreadTimer1.Enabled = source_.startReading && !exporting;
}

TForm_SMART::~TForm_SMART() = default;

void TForm_SMART::BuildControls() {
    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(70);
    int left = 4;
    int image = 0;
    // The seven buttons are placed 88 px apart with a wider 160 px step after Report, so the x
    // positions are 4, 92, 180, 268, 428, 516 and 604. ImageIndex follows the list order, which
    // ties each button to the order of images in PngImageList_32.
    for (GlowButton* button :
         {&AdvGlowButton_Mainmenu, &AdvGlowButton_ReadDrives, &AdvGlowButton_Refresh, &AdvGlowButton_Report,
          &AdvGlowButton_Info, &AdvGlowButton_SMART, &AdvGlowButton_Overview}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->SetBounds(left, 3, 84, 64);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
        button->Tag = 1;
        left += button == &AdvGlowButton_Report ? 160 : 88;
    }
    AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
    AdvGlowButton_ReadDrives.SetCaption(L"Laufwerke suchen");
    AdvGlowButton_Refresh.SetCaption(L"Aktualisieren");
    AdvGlowButton_Report.SetCaption(L"Bericht");
    AdvGlowButton_Info.SetCaption(L"Informationen");
    AdvGlowButton_SMART.SetCaption(L"S.M.A.R.T.");
    AdvGlowButton_Overview.SetCaption(L"\u00DCbersicht");
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        // Shell() may be null, and then the click does nothing.
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_ReadDrives.OnClick = [this](Control&) { AdvToolBarButton_RefreshDrivesClick(); };
    AdvGlowButton_Refresh.OnClick = [this](Control&) { AdvGlowButton_RefreshClick(); };
    AdvGlowButton_Report.OnClick = [this](Control&) { AdvGlowButton_ReportClick(); };
    AdvGlowButton_Info.OnClick = [this](Control&) { AdvGlowButton_InfoClick(); };
    AdvGlowButton_SMART.OnClick = [this](Control&) { AdvGlowButton_SMARTClick(); };
    AdvGlowButton_Overview.OnClick = [this](Control&) { AdvGlowButton_OverviewClick(); };

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(56);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 6, 740, 44);

    // The drive list at the left, the views at the right.
    VirtualDrawTree_HDDS.SetAlign(Align::Left);
    VirtualDrawTree_HDDS.SetWidth(300);
    VirtualDrawTree_HDDS.AddColumn(L"Laufwerke", 296);
    VirtualDrawTree_HDDS.ShowHeader = false;
    // The tree draws the nodes of drives_; FirstSelected and SelectDrive work on that model.
    VirtualDrawTree_HDDS.SetModel(&drives_);
    VirtualDrawTree_HDDS.Tag = 1;
    VirtualDrawTree_HDDS.OnDrawCell = [this](TreeCellPaint& paint) { DrawDriveRow(paint); };
    VirtualDrawTree_HDDS.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_HDDSChange(); };

    VirtualDrawTree_SMART_RAW.SetAlign(Align::Client);
    VirtualDrawTree_SMART_RAW.AddColumn(L"#", 34);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Attribut", 168);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Wert", 44, TextAlignment::Right);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Schlechtester", 80, TextAlignment::Right);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Grenzwert", 64, TextAlignment::Right);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Rohdaten", 90, TextAlignment::Right);
    VirtualDrawTree_SMART_RAW.AddColumn(L"Status", 40);
    VirtualDrawTree_SMART_RAW.Images = &PngImageList_16;
    VirtualDrawTree_SMART_RAW.SetModel(&attributes_);
    VirtualDrawTree_SMART_RAW.Tag = 1;
    // Columns 0 to 5 come from the row data. Column 6 (Status) has no text because the draw
    // handler paints an icon there.
    VirtualDrawTree_SMART_RAW.OnGetText = [](TreeNodeBase& node, int column) -> std::wstring {
        const TTreeData_SMART_RAW& row = TreeModel<TTreeData_SMART_RAW>::Cast(&node)->Data;
        switch (column) {
            case 0:
                return std::to_wstring(row.ID);
            case 1:
                return row.Name;
            case 2:
                return std::to_wstring(row.Value);
            case 3:
                return std::to_wstring(row.Worst);
            case 4:
                return std::to_wstring(row.Threshold);
            case 5:
                return row.RawText;
            default:
                return {};
        }
    };
    VirtualDrawTree_SMART_RAW.OnDrawCell = [this](TreeCellPaint& paint) {
        const TTreeData_SMART_RAW& row = TreeModel<TTreeData_SMART_RAW>::Cast(&paint.node)->Data;
        // The cell text is taken from OnGetText so drawing and text stay in step.
        std::wstring text = VirtualDrawTree_SMART_RAW.OnGetText(paint.node, paint.column);
        if (paint.column == 6) {
            // A failed attribute gets image 1 and a passing one gets image 0; any other state gets
            // no icon.
            const int icon = row.State == kAttrFailed ? 1 : row.State == kAttrOk ? 0 : -1;
            if (icon >= 0)
                PngImageList_16.Draw(paint.canvas.Dc(), paint.cellRect.left + 4, paint.cellRect.top + 1,
                                     icon);
            return;
        }
        // Column 1 (the name) is left-aligned; the number columns from 2 on are right-aligned. The
        // rect is inset 2 px on the left and 4 px on the right.
        const UINT align = paint.column >= 2 ? DT_RIGHT : DT_LEFT;
        Rect r = paint.contentRect;
        r.left += 2;
        r.width -= 6;
        paint.canvas.DrawText(r, text, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };

    VirtualDrawTree_Identify.SetAlign(Align::Client);
    VirtualDrawTree_Identify.AddColumn(L"Eigenschaft", 250);
    VirtualDrawTree_Identify.AddColumn(L"Wert", 250);
    VirtualDrawTree_Identify.SetModel(&identify_);
    VirtualDrawTree_Identify.Tag = 1;
    // In column 0, headers are bold and draw their image when they have one. Non-header rows are
    // always indented 20 px, so they line up under headers with icons, while headers without an
    // image start at the edge. Column 1 uses a normal font and draws an icon only for non-header
    // rows.
    VirtualDrawTree_Identify.OnDrawCell = [this](TreeCellPaint& paint) {
        const TTreeData_IdentifyRow& row = TreeModel<TTreeData_IdentifyRow>::Cast(&paint.node)->Data;
        Rect r = paint.cellRect;
        r.top += 1;
        Font font = paint.canvas.CurrentFont();
        if (paint.column == 0) {
            font.bold = row.IsHeader;
            if (row.IsHeader && row.ImageIndex >= 0)
                PngImageList16_Identify.Draw(paint.canvas.Dc(), r.left, r.top, row.ImageIndex);
            if (!row.IsHeader || row.ImageIndex >= 0)
                r.left += 20, r.width -= 20;
            paint.canvas.SetFont(font);
            paint.canvas.DrawText(r, row.Caption,
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            return;
        }
        font.bold = false;
        paint.canvas.SetFont(font);
        if (!row.IsHeader && row.ImageIndex >= 0) {
            PngImageList16_Identify.Draw(paint.canvas.Dc(), r.left, r.top, row.ImageIndex);
            r.left += 20, r.width -= 20;
        }
        paint.canvas.DrawText(r, row.Value,
                              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    // Both trees start hidden, so the overview panel is the first view shown.
    VirtualDrawTree_SMART_RAW.Hide();
    VirtualDrawTree_Identify.Hide();

    // The overview: status, label pairs, volumes.
    Panel_Overview.SetAlign(Align::Client);
    Image_Overview_Status.SetParent(&Panel_Overview);
    Image_Overview_Status.SetBounds(16, 12, 32, 32);
    Font big;
    big.height = -16;
    big.bold = true;
    VeskLabelGDIP_Overview_Status.SetParent(&Panel_Overview);
    VeskLabelGDIP_Overview_Status.SetFont(big);
    VeskLabelGDIP_Overview_Status.SetBounds(56, 18, 440, 24);
    // The captions array must keep the same count (eight) and order as these pairs. The rows start
    // at y = 58 and step 20 px, which leaves top at 218 after the loop.
    const std::pair<SmoothLabel*, Label*> pairs[] = {
        {&VeskLabelGDIP_DESC_Model, &VeskLabelGDIP_Overview_Model},
        {&VeskLabelGDIP_DESC_SN, &VeskLabelGDIP_Overview_SN},
        {&VeskLabelGDIP_DESC_Firmware, &VeskLabelGDIP_Overview_Firmware},
        {&VeskLabelGDIP_DESC_Size, &VeskLabelGDIP_Overview_Size},
        {&VeskLabelGDIP_DESC_Cache, &VeskLabelGDIP_Overview_Cache},
        {&VeskLabelGDIP_DESC_SMART, &VeskLabelGDIP_Overview_SMART},
        {&VeskLabelGDIP_DESC_Temperature, &VeskLabelGDIP_Overview_Temperature},
        {&VeskLabelGDIP_DESC_Reallocated, &VeskLabelGDIP_Overview_Reallocated},
    };
    const wchar_t* captions[] = {L"Modell:", L"Seriennummer:", L"Firmware:",   L"Gr\u00F6\u00DFe:",
                                 L"Cache:",  L"S.M.A.R.T.:",   L"Temperatur:", L"Sektoren:"};
    int top = 58;
    int i = 0;
    Font bold;
    bold.bold = true;
    for (const auto& [desc, value] : pairs) {
        desc->SetParent(&Panel_Overview);
        desc->SetFont(bold);
        desc->SetBounds(16, top, 110, 16);
        desc->SetCaption(captions[i++]);
        desc->Tag = 1;
        value->SetParent(&Panel_Overview);
        value->SetBounds(130, top, 380, 16);
        top += 20;
    }
    HTMLabel_Overview_DESC_PartitionList.SetParent(&Panel_Overview);
    HTMLabel_Overview_DESC_PartitionList.SetFont(bold);
    HTMLabel_Overview_DESC_PartitionList.SetBounds(16, top + 10, 200, 16);
    HTMLabel_Overview_DESC_PartitionList.SetCaption(L"Partitionen:");
    HTMLabel_Overview_DESC_PartitionList.Tag = 1;
    HtmlLabel* labels[] = {&HTMLabel_Overview_Partition1, &HTMLabel_Overview_Partition2,
                           &HTMLabel_Overview_Partition3};
    GlowButton* buttons[] = {&VeskUnicodeSTButton_Overview_DSP1, &VeskUnicodeSTButton_Overview_DSP2,
                             &VeskUnicodeSTButton_Overview_DSP3};
    AdvProgressBar* bars[] = {&AdvSmoothProgressBar_Partition1, &AdvSmoothProgressBar_Partition2,
                              &AdvSmoothProgressBar_Partition3};
    // The three volume rows sit 26 px apart from top + 32. Each row has columns for the name,
    // total, usage bar, free space and an "Analysieren" button. Bars and buttons stay hidden until
    // ShowVolumes finds sizes.
    for (int k = 0; k < 3; ++k) {
        const int y = top + 32 + 26 * k;
        labels[k]->SetParent(&Panel_Overview);
        labels[k]->SetBounds(16, y, 180, 20);
        labels[k]->WordWrap = false;
        totalLabel_[k].SetParent(&Panel_Overview);
        totalLabel_[k].SetBounds(190, y, 56, 16);
        bars[k]->SetParent(&Panel_Overview);
        bars[k]->SetBounds(250, y, 110, 16);
        bars[k]->Hide();
        freeLabel_[k].SetParent(&Panel_Overview);
        freeLabel_[k].SetBounds(366, y, 56, 16);
        buttons[k]->SetParent(&Panel_Overview);
        buttons[k]->SetBounds(426, y - 3, 86, 22);
        buttons[k]->SetCaption(L"Analysieren");
        buttons[k]->Tag = 1;
        buttons[k]->Images = &PngImageList_16;
        buttons[k]->Hide();
        // k is captured by value, so each button passes its own row index.
        buttons[k]->OnClick = [this, k](Control&) { OverviewDiskSpaceClick(k); };
    }
    // These two buttons sit below the three volume rows, at top + 118.
    VeskUnicodeSTButton_SMART.SetParent(&Panel_Overview);
    VeskUnicodeSTButton_SMART.SetBounds(16, top + 118, 150, 24);
    VeskUnicodeSTButton_SMART.SetCaption(L"S.M.A.R.T.-Werte");
    VeskUnicodeSTButton_SMART.Tag = 1;
    VeskUnicodeSTButton_SMART.OnClick = [this](Control&) { AdvGlowButton_SMARTClick(); };
    VeskUnicodeSTButton_Info.SetParent(&Panel_Overview);
    VeskUnicodeSTButton_Info.SetBounds(176, top + 118, 150, 24);
    VeskUnicodeSTButton_Info.SetCaption(L"Informationen");
    VeskUnicodeSTButton_Info.Tag = 1;
    VeskUnicodeSTButton_Info.OnClick = [this](Control&) { AdvGlowButton_InfoClick(); };
}

// The order of the cells added fixes the image indexes used elsewhere: PngImageList_16 index 0 is
// cell 0, index 3 is cell 155, and so on. The indexes used by DrawDriveRow and the attribute
// status column depend on this order.
void TForm_SMART::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_16.Clear();
    for (int cell : {0, 4, 202, 155, 101})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    PngImageList_32.Clear();
    stripe.AddOneToImageList(PngImageList_32, 75, false, 1.0f);
    stripe.AddOneToImageList(PngImageList_32, 23, false, 1.0f);
    // The third image of PngImageList_32 (index 2) is built with CombineToImageList instead of
    // being taken from a single cell.
    stripe.CombineToImageList(PngImageList_32, 47, 10, false, 1.0f, 0, 0);
    for (int cell : {13, 3, 197, 66, 81, 15, 15, 197, 3, 0, 4, 202, 10})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList16_Identify.Clear();
    stripe.AddOneToImageList(PngImageList16_Identify, 0, false, 0.5f);
    stripe.AddOneToImageList(PngImageList16_Identify, 16, false, 0.5f);
    for (int cell : {3, 186, 25, 29})
        stripe.AddOneToImageList(PngImageList16_Identify, cell, false, 1.0f);
    VeskUnicodeSTButton_Info.Images = &PngImageList_16;
}

// Returns a pointer into the node's data, or null when nothing is selected. It becomes invalid
// once drives_ is cleared or refilled.
TTreeData_SMART* TForm_SMART::FirstSelected() {
    TreeNodeBase* node = drives_.GetFirstSelected();
    return node ? &DriveModel::Cast(node)->Data : nullptr;
}

// Walks forward index nodes. When index is past the end, the selection is left empty, and the
// change handler then returns early.
void TForm_SMART::SelectDrive(int index) {
    TreeNodeBase* node = drives_.GetFirst();
    for (int i = 0; i < index && node; ++i)
        node = drives_.GetNext(node);
    drives_.ClearSelection();
    if (node) {
        drives_.SetSelected(node, true);
        drives_.SetFocusedNode(node);
    }
    VirtualDrawTree_HDDSChange();
}

// Disables the toolbar and hides the value labels during long synchronous work; ProcessMessages
// repaints them right away. Busy(false) does not show the volume bars and buttons again;
// ShowVolumes does that, through VirtualDrawTree_HDDSChange.
void TForm_SMART::Busy(bool on) {
    for (GlowButton* button :
         {&AdvGlowButton_Mainmenu, &AdvGlowButton_ReadDrives, &AdvGlowButton_Refresh, &AdvGlowButton_Report,
          &AdvGlowButton_Info, &AdvGlowButton_SMART, &AdvGlowButton_Overview})
        button->SetEnabled(!on);
    for (Control* control : std::initializer_list<Control*>{
             &VeskLabelGDIP_Overview_Model, &VeskLabelGDIP_Overview_SN, &VeskLabelGDIP_Overview_Firmware,
             &VeskLabelGDIP_Overview_Size, &VeskLabelGDIP_Overview_Cache, &VeskLabelGDIP_Overview_SMART,
             &VeskLabelGDIP_Overview_Temperature, &VeskLabelGDIP_Overview_Reallocated,
             &HTMLabel_Overview_Partition1, &HTMLabel_Overview_Partition2, &HTMLabel_Overview_Partition3,
             &VeskUnicodeSTButton_SMART, &VeskUnicodeSTButton_Info})
        control->SetVisible(!on);
    if (on) {
        VeskUnicodeSTButton_Overview_DSP1.Hide();
        VeskUnicodeSTButton_Overview_DSP2.Hide();
        VeskUnicodeSTButton_Overview_DSP3.Hide();
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_SMART_STATUS_REFRESHING);
        VeskLabelGDIP_Overview_Status.SetCaption(MESSAGE_SMART_WORKING_PLEASEWAIT);
        VeskLabelGDIP_Overview_Status.Show();
        ShowStatusImage(10);
        AdvSmoothProgressBar_Partition1.Hide();
        AdvSmoothProgressBar_Partition2.Hide();
        AdvSmoothProgressBar_Partition3.Hide();
    } else {
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_SMART_STATUS_DONE);
    }
    App().ProcessMessages();
}

void TForm_SMART::VeskThreadTimer1Timer() {
    // The timer disables itself first, so detection runs only once.
    VeskThreadTimer1.Enabled = false;
    App().ProcessMessages();
    AdvToolBarButton_RefreshDrivesClick();
}

void TForm_SMART::AdvToolBarButton_RefreshDrivesClick() {
    // COM is started on this thread for the WMI source. It is uninitialized only when the start
    // succeeded, and S_FALSE counts as success, so every call is balanced.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Busy(true);
    // Both models are cleared before detection, which invalidates any pointer from FirstSelected.
    drives_.Clear();
    attributes_.Clear();
    SmartDriveTree tree;
    try {
        engine_->DetectHarddisks(tree);
    } catch (...) {
        DebugLog(L"drive health page: detection failed: " + DescribeException(std::current_exception()));
        // Any exception drops a partly built tree, so the list ends up empty instead of
        // incomplete.
        tree.clear();
    }
    for (TTreeData_SMART& record : tree)
        drives_.SetHeight(drives_.AddChild(nullptr, std::move(record)), 50);
    // Reads attributes for the freshly detected drives before the first one is selected.
    AdvGlowButton_RefreshClick();
    Busy(false);
    if (!drives_.Empty())
        SelectDrive(0);
    if (SUCCEEDED(com))
        CoUninitialize();
}

// Copies every node's record into a local tree, lets the engine read and evaluate that copy, and
// then writes the results back by position. This expects the engine to keep the order. Extra
// entries are ignored, and nodes beyond the tree's size keep their old data.
void TForm_SMART::AdvGlowButton_RefreshClick() {
    Busy(true);
    SmartDriveTree tree;
    drives_.ForEachNode([&](TreeNodeBase& node) { tree.push_back(DriveModel::Cast(&node)->Data); });
    // Health settings are read again from HKLM\<product key>\Options on every refresh.
    const HealthSettings settings =
        ReadHealthSettings(HKEY_LOCAL_MACHINE, std::wstring(kProductKey) + L"\\Options");
    try {
        // Points the engine at this local tree, which ends with this method.
        engine_->SetDriveTree(&tree);
        engine_->ReadAndEvaluate(tree, settings);
    } catch (...) {
        DebugLog(L"drive health page: reading failed: " + DescribeException(std::current_exception()));
    }
    drives_.BeginUpdate();
    std::size_t i = 0;
    drives_.ForEachNode([&](TreeNodeBase& node) {
        if (i < tree.size())
            DriveModel::Cast(&node)->Data = tree[i++];
    });
    drives_.EndUpdate();
    drives_.ContentChanged();
    Busy(false);
    // Redraws the overview and attribute rows of the selected drive from the updated data.
    VirtualDrawTree_HDDSChange();
}

void TForm_SMART::DrawDriveRow(TreeCellPaint& paint) {
    const TTreeData_SMART& r = DriveModel::Cast(&paint.node)->Data;
    const Rect cell = paint.cellRect;
    // Text is white only when the row is both selected and focused.
    const COLORREF color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    auto line = [&](int y, const std::wstring& text, bool bold) {
        Font font = paint.canvas.CurrentFont();
        font.bold = bold;
        font.color = color;
        paint.canvas.SetFont(font);
        const Rect box{cell.left + 20, cell.top + y, cell.width - 40, 16};
        paint.canvas.DrawText(box, text, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    line(1, ShortModelName(r.Model), true);
    std::wstring letters;
    // Builds the letters as a comma list, for example "C,D".
    for (wchar_t c : r.Partitions)
        letters += (letters.empty() ? L"" : L",") + std::wstring(1, c);
    std::wstring second = MESSAGE_SMART_TREE_PARTITIONS_CX9 + L": " +
                          (letters.empty() ? MESSAGE_NONE : letters) + L" ; " + MESSAGE_SMART_TREE_SIZE +
                          L": ";
    // GB is shown when known. Otherwise MB is shown, unless both sizes are -1; in that case
    // nothing follows the size label.
    if (r.SizeGB > 0)
        second += std::to_wstring(r.SizeGB) + L" GB";
    else if (!(r.SizeGB == -1 && r.SizeMB == -1))
        second += std::to_wstring(r.SizeMB) + L" MB";
    line(17, second, false);
    line(33,
         MESSAGE_SMART_TREE_TEMPERATUR +
             (r.Temperature <= 0 ? std::wstring(L": (n/a - SSD/no sensor)")
                                 : L": " + std::to_wstring(r.Temperature) + L" \u00B0C (" +
                                       std::to_wstring(FahrenheitOf(r.Temperature)) + L" \u00B0F)"),
         false);
    // Draws image 3 at the right when one of the partition letters matches the first letter of the
    // Windows folder, compared in upper case.
    if (!gWindowsFolder.empty() &&
        UpperCase(r.Partitions).find(towupper(gWindowsFolder[0])) != std::wstring::npos)
        PngImageList_16.Draw(paint.canvas.Dc(), cell.Right() - 20, cell.top + 16, 3);
    // Failed attributes take precedence and give image 1; a temperature of 55 °C or more gives
    // image 2; otherwise image 0. The same order and thresholds decide the overview status in
    // VirtualDrawTree_HDDSChange.
    const int icon = r.AttributesFailed > 0 ? 1 : (r.Temperature != -1 && r.Temperature >= 55) ? 2 : 0;
    PngImageList_16.Draw(paint.canvas.Dc(), cell.left + 2, cell.top + 1, icon);
}

void TForm_SMART::ShowStatusImage(int cell) {
    // Does nothing while no stripe skinner exists.
    if (gStripeSkinner)
        Image_Overview_Status.SetPicture(gStripeSkinner->GetOnePngImage(32, cell, false, 1.0f));
}

void TForm_SMART::VirtualDrawTree_HDDSChange() {
    TTreeData_SMART* r = FirstSelected();
    attributes_.Clear();
    if (!r)
        return;
    if (r->AttributesFailed >= 1) {
        VeskLabelGDIP_Overview_Status.SetCaption(MESSAGE_SMART_TREE_STATUS_SMARTFAILED);
        ShowStatusImage(4);
    } else if (r->Temperature != -1 && r->Temperature >= 55) {
        VeskLabelGDIP_Overview_Status.SetCaption(MESSAGE_SMART_TREE_STATUS_TEMPERATUR);
        ShowStatusImage(202);
    } else {
        VeskLabelGDIP_Overview_Status.SetCaption(MESSAGE_SMART_TREE_STATUS_OK);
        ShowStatusImage(0);
    }
    VeskLabelGDIP_Overview_Model.SetCaption(r->Model);
    VeskLabelGDIP_Overview_SN.SetCaption(r->SerialNumber);
    VeskLabelGDIP_Overview_Firmware.SetCaption(r->Firmware);
    VeskLabelGDIP_Overview_Cache.SetCaption(r->CacheSize);
    // Uses the same 10240 MB cutoff as SizeText, but takes the record's own MB and GB values.
    VeskLabelGDIP_Overview_Size.SetCaption(r->SizeMB <= 10240 ? std::to_wstring(r->SizeMB) + L" MB"
                                                              : std::to_wstring(r->SizeGB) + L" GB");
    // %1 is replaced by the number of attributes and %2 by the number of failed ones.
    VeskLabelGDIP_Overview_SMART.SetCaption(ReplaceFirst(
        ReplaceFirst(MESSAGE_SMART_OVERVIEW_ATTRIBUTES, L"%1", std::to_wstring(r->AttributeCount)), L"%2",
        std::to_wstring(r->AttributesFailed)));
    VeskLabelGDIP_Overview_Temperature.SetCaption(TemperatureOverviewText(r->Temperature));
    VeskLabelGDIP_Overview_Reallocated.SetCaption(
        r->ReallocatedSectors != 0 ? ReplaceFirst(MESSAGE_SMART_OVERVIEW_RELOCS_NONZERO, L"%1",
                                                  std::to_wstring(r->ReallocatedSectors))
                                   : MESSAGE_SMART_OVERVIEW_RELOCS_ZERO);
    ShowVolumes(*r);

    attributes_.BeginUpdate();
    for (TTreeData_SMART_RAW& row : AttributeRows(*r))
        attributes_.AddChild(nullptr, std::move(row));
    attributes_.EndUpdate();

    // Info needs a known IDENTIFY interface, and SMART needs at least one attribute; the overview
    // buttons copy both states.
    AdvGlowButton_Info.SetEnabled(r->Interface_IDENTIFY != kSmartKindNone);
    AdvGlowButton_SMART.SetEnabled(r->AttributeCount > 0);
    VeskUnicodeSTButton_Info.SetEnabled(AdvGlowButton_Info.Enabled());
    VeskUnicodeSTButton_SMART.SetEnabled(AdvGlowButton_SMART.Enabled());
    // When the current view is no longer available for this drive, the page falls back to the
    // overview. A still-valid Identify view is filled again for the new drive. The attribute view
    // needs nothing more, because attributes_ was refilled above.
    if ((view_ == View::Identify && !AdvGlowButton_Info.Enabled()) ||
        (view_ == View::Attributes && !AdvGlowButton_SMART.Enabled()))
        AdvGlowButton_OverviewClick();
    else if (view_ == View::Identify)
        AdvGlowButton_InfoClick();
}

// All three rows are reset first, so a drive with fewer partitions leaves no stale rows. At most
// the first three letters are shown.
void TForm_SMART::ShowVolumes(const TTreeData_SMART& r) {
    HtmlLabel* labels[] = {&HTMLabel_Overview_Partition1, &HTMLabel_Overview_Partition2,
                           &HTMLabel_Overview_Partition3};
    GlowButton* buttons[] = {&VeskUnicodeSTButton_Overview_DSP1, &VeskUnicodeSTButton_Overview_DSP2,
                             &VeskUnicodeSTButton_Overview_DSP3};
    AdvProgressBar* bars[] = {&AdvSmoothProgressBar_Partition1, &AdvSmoothProgressBar_Partition2,
                              &AdvSmoothProgressBar_Partition3};
    for (int i = 0; i < 3; ++i) {
        labels[i]->SetHTMLText(L"");
        totalLabel_[i].SetCaption(L"");
        freeLabel_[i].SetCaption(L"");
        bars[i]->Hide();
        buttons[i]->Hide();
        partitionHtml_[i].clear();
        partitionColor_[i] = 0;
    }
    for (int i = 0; i < 3 && i < static_cast<int>(r.Partitions.size()); ++i) {
        const wchar_t letter = r.Partitions[i];
        std::wstring label, fileSystem;
        // The return value is ignored. On failure, the file system stays empty, so only the name
        // is shown and no sizes are read.
        source_.volumes.volumeInformation(letter, label, fileSystem);
        std::wstring name = VolumeDisplayName(letter, label), total, free;
        if (!fileSystem.empty()) {
            name += L" ; " + fileSystem;
            std::int64_t freeBytes = 0, totalBytes = 0;
            // Sizes are used only when totalBytes is above 0, which also keeps the percentage free
            // of a division by zero.
            if (source_.volumes.driveSpace(letter, freeBytes, totalBytes) && totalBytes > 0) {
                total = SizeText(totalBytes);
                free = SizeText(freeBytes);
                // Integer percentage of free space. For example, 30 GB free of 100 GB gives 30,
                // which is neither at most 20 nor at least 75, so the middle color 0x008080 is
                // chosen.
                const std::int64_t percent = freeBytes * 100 / totalBytes;
                // Blue-green-red values: red when little is free, green when much is.
                partitionColor_[i] = percent <= 20 ? 0x000080 : percent >= 75 ? 0x008000 : 0x008080;
                bars[i]->Max = totalBytes;
                // The bar's filled part is the used space: total minus free.
                bars[i]->SetPosition(totalBytes - freeBytes);
                bars[i]->BarColor = bars[i]->BarColorTo = partitionColor_[i];
                bars[i]->BackColor = 0x606060;
                bars[i]->BorderColor = 0x606060;
                bars[i]->Show();
            }
        }
        // Keeps the row's name, total and free text. OverviewDiskSpaceClick later takes the drive
        // letter from this string.
        partitionHtml_[i] = name + L"<ind x=\"180\">" + total + L"<ind x=\"250\">" + free;
        labels[i]->SetHTMLText(name);
        totalLabel_[i].SetCaption(total);
        freeLabel_[i].SetCaption(free);
        // The Analysieren button appears only when a total size text was produced.
        buttons[i]->SetVisible(total.size() > 1);
    }
}

void TForm_SMART::ShowView(View view) {
    view_ = view;
    VirtualDrawTree_SMART_RAW.SetVisible(view == View::Attributes);
    VirtualDrawTree_Identify.SetVisible(view == View::Identify);
    Panel_Overview.SetVisible(view == View::Overview);
    // ProcessMessages repaints the switched view at once.
    App().ProcessMessages();
}

void TForm_SMART::AdvGlowButton_OverviewClick() {
    ShowView(View::Overview);
}

void TForm_SMART::AdvGlowButton_SMARTClick() {
    if (AdvGlowButton_SMART.Enabled())
        ShowView(View::Attributes);
}

void TForm_SMART::AdvGlowButton_InfoClick() {
    if (!AdvGlowButton_Info.Enabled())
        return;
    ShowView(View::Identify);
    TTreeData_SMART* r = FirstSelected();
    // The view is filled only for a drive with a physical index, a known size and an IDENTIFY
    // interface.
    if (r && r->PhysicalDriveIndex >= 0 && r->SizeMB > 0 && r->Interface_IDENTIFY != kSmartKindNone)
        FillIdentifyView(*r);
}

void TForm_SMART::FillIdentifyView(TTreeData_SMART& record) {
    // The rows are cleared first, so a failed decode leaves the view empty.
    identify_.Clear();
    bool ok = false;
    try {
        ok = engine_->DecodeIdentify(record);
    } catch (...) {
        DebugLog(L"drive health page: IDENTIFY failed: " + DescribeException(std::current_exception()));
    }
    if (!ok) {
        // The engine's own error text is preferred; otherwise the text for its error code is
        // shown.
        ShowError(engine_->gSmartLastErrorText.empty() ? GetErrorText(engine_->gSmartLastError)
                                                       : engine_->gSmartLastErrorText);
        return;
    }
    identify_.BeginUpdate();
    for (TTreeData_IdentifyRow& row : IdentifyRows(record, source_.volumes))
        identify_.AddChild(nullptr, std::move(row));
    identify_.EndUpdate();
}

void TForm_SMART::OverviewDiskSpaceClick(int index) {
    // Takes the character just before the first colon as the drive letter, upper-cased. Nothing
    // happens when there is no colon or it comes first, as in an empty row.
    const std::wstring text = UpperCase(partitionHtml_[index]);
    const auto colon = text.find(L':');
    if (colon == std::wstring::npos || colon == 0)
        return;
    gDiskSpaceExplorerDrive = text[colon - 1];
    if (Shell())
        Shell()->ChangeModule(L"TForm_DSP", true);
}

// Builds the report from a snapshot of all drive records and writes it as ANSI text with CRLF line
// ends. Any older file is deleted first. The stream is opened in binary mode so the line ends stay
// as written.
void TForm_SMART::AdvGlowButton_ReportClick() {
    std::vector<std::wstring> lines;
    SmartDriveTree tree;
    drives_.ForEachNode([&](TreeNodeBase& node) { tree.push_back(DriveModel::Cast(&node)->Data); });
    WriteDriveReport(lines, tree);
    DeleteFileW(reportPath_.c_str());
    std::string bytes;
    for (const std::wstring& line : lines)
        bytes += WideToAnsi(line) + "\r\n";
    std::ofstream out(reportPath_.c_str(), std::ios::binary);  // NOLINT: the wide-name overload of MinGW
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream state is checked only after close, so a write or close failure shows an error
    // with the report's path and the last Windows error text.
    if (!out) {
        ShowError(L"\"" + reportPath_ + L"\": " + GetErrorText(GetLastError()));
        return;
    }
    // A report hook, when given, receives the path instead of Notepad, which is otherwise started
    // with the report's folder as its working directory.
    if (source_.openReport) {
        source_.openReport(reportPath_);
        return;
    }
    const std::wstring folder = reportPath_.substr(0, reportPath_.rfind(L'\\'));
    ShellExecuteW(nullptr, L"open", L"notepad.exe", reportPath_.c_str(), folder.c_str(), SW_SHOWNORMAL);
}
