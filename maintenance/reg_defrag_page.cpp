// maintenance/reg_defrag_page.cpp — the registry defragmentation page and its wait window.
#include "maintenance/reg_defrag_page.h"

#include <algorithm>

#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/system_routines.h"
#include "core/wow64.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "maintenance/summary_panel.h"
#include "platform/forms/application.h"
#include "platform/graphics/alpha_draw.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

namespace {

constexpr int kWidth = 830;
constexpr int kHeight = 581;
// The dialog answer treated as yes. AskHidden also returns it when it shows no dialog.
constexpr int kAnswerYes = 6;
// Tool bar icons: back, options, analyse, replace (58 with 15 over it, then with 13), stop.
constexpr int kColumnHive = 0, kColumnSize = 1, kColumnCompact = 2, kColumnSaving = 3;
// A total saving of at least 2.5 percent is reported as worth doing. A smaller positive saving
// needs a confirmation before replacement.
constexpr double kRecommended = 2.5;

// Returns the stripe cell as a size×size picture with the overlay cell drawn at half size in the
// lower right quarter. An unreadable base gives an empty picture; a negative or unreadable overlay
// gives the plain base.
Bitmap32 Overlaid(const TStripeSkinner& stripe, int size, int cell, int overlay) {
    Bitmap32 base;
    if (!stripe.CopyToPicture(size, base, cell, false, 1.0f))
        return base;
    Bitmap32 top;
    if (overlay < 0 || !stripe.CopyToPicture(size, top, overlay, false, 1.0f))
        return base;
    // The overlay in the lower right half, over the base.
    const int half = size / 2;
    // For size 32, half is 16, so pixel (20, 24) takes the overlay's (8, 16) and every second
    // overlay pixel is used. Only overlay pixels with alpha above 127 are copied, so the base
    // shows through the overlay's transparent parts.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (x < half || y < half)
                continue;
            const Argb over = top.At((x - half) * 2, (y - half) * 2);
            if ((over >> 24) > 127)
                base.Set(x, y, over);
        }
    }
    return base;
}

}  // namespace

// --- the wait window

Bitmap32 Save_Screenshot() {
    // Captures the whole virtual screen across all monitors, starting at its top left corner,
    // which can be negative. A zero width or height gives an empty picture.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0)
        return {};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // CAPTUREBLT includes layered windows in the copy. The bitmap is deselected before ReadBitmap
    // and the GDI objects are freed afterwards.
    BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
    SelectObject(memory, old);
    Bitmap32 picture = ReadBitmap(memory, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Opaque, and darkened as it lies at a quarter's opacity on black.
    for (int y = 0; y < picture.Height(); ++y) {
        Argb* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            const Argb p = row[x];
            row[x] =
                0xFF000000u | (((p >> 16) & 0xFF) / 4) << 16 | (((p >> 8) & 0xFF) / 4) << 8 | (p & 0xFF) / 4;
        }
    }
    return picture;
}

// The window covers the primary screen without a border and stays on top. The virtual-screen
// picture is stretched over it, behind a 120-pixel band at the vertical middle.
TForm_RegDefragWait::TForm_RegDefragWait(Bitmap32 desktop) : Form(nullptr, L"Form_RegDefragWait") {
    Border = BorderStyle::None;
    StayOnTop = true;
    SetColor(RGB(0, 0, 0));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    SetBounds(0, 0, width, height);
    W7Image1.SetAlign(Align::Client);
    W7Image1.Stretch = true;
    W7Image1.SetPicture(std::move(desktop));
    rkVistaPanel1.SetBounds(0, (height - 120) / 2, width, 120);
    rkVistaPanel1.Fill.Color = RGB(24, 28, 36);
    rkVistaPanel1.Fill.ColorTo = RGB(8, 10, 14);
    W7Image2.SetParent(&rkVistaPanel1);
    VeskLabelGDIP1.SetParent(&rkVistaPanel1);
    VeskLabelGDIP2.SetParent(&rkVistaPanel1);
    for (TVeskLabelGDIP* label : {&VeskLabelGDIP1, &VeskLabelGDIP2}) {
        Font font = label->GetFont();
        font.bold = true;
        font.color = RGB(255, 255, 255);
        font.height = label == &VeskLabelGDIP1 ? -27 : -16;
        label->SetFont(font);
        label->SetShadow(true);
    }
    VeskLabelGDIP1.SetCaption(MESSAGE_REGDEFRAG_WAITER1);
    VeskLabelGDIP2.SetCaption(MESSAGE_REGDEFRAG_WAITER2);
    // The icon and the texts centred as one block.
    const int textWidth = 620;
    // The 64-pixel icon, a 6-pixel gap and the 620-pixel texts form one block 690 wide; on a
    // 1920-pixel screen the icon starts at 615 and the title at 685.
    W7Image2.SetBounds((width - (70 + textWidth)) / 2, 28, 64, 64);
    VeskLabelGDIP1.SetBounds(W7Image2.Left() + 70, 26, textWidth, 36);
    VeskLabelGDIP2.SetBounds(VeskLabelGDIP1.Left() + 4, 66, textWidth, 24);
    VeskLabelGDIP1.SetAutoWidth(false);
    VeskLabelGDIP2.SetAutoWidth(false);
    VeskThreadTimer_Animation.Interval = 75;
    VeskThreadTimer_Animation.OnTimer = [this](TVeskThreadTimer&) { AnimationTick(); };
    // The first tick sets the icon before the timer runs; the page enables the timer after Show.
    AnimationTick();
}

TForm_RegDefragWait::~TForm_RegDefragWait() {
    // The animation timer is switched off before Destroy, so it does not tick during teardown.
    VeskThreadTimer_Animation.Enabled = false;
    Destroy();
}

void TForm_RegDefragWait::AnimationTick() {
    // One direction for every wait window: up to just below 255 and down to just above 0.
    static bool rising = true;
    // Opacity moves in steps of 16. A step that would reach 255 or fall to 0 is not taken: the
    // direction flips and the opacity stays for that tick. From 240, the next value 256 flips to
    // falling and keeps 240; the following tick gives 224.
    int next = opacity_ + (rising ? 16 : -16);
    if (rising && next >= 255) {
        rising = false;
        next = opacity_;
    } else if (!rising && next <= 0) {
        rising = true;
        next = opacity_;
    }
    opacity_ = next;
    Bitmap32 icon;
    // Stripe cell 58 is drawn at the current opacity. Without gStripeSkinner the icon stays as it
    // was.
    if (gStripeSkinner &&
        gStripeSkinner->CopyToPicture(64, icon, 58, false, static_cast<float>(opacity_) / 255.0f))
        W7Image2.SetPicture(std::move(icon));
}

// --- the page

TForm_RegDefrag::TForm_RegDefrag(ShellServices* shell, std::unique_ptr<HiveAccess> access)
    : ModulePage(shell, L"Form_RegDefrag"),
      CopyFolder(gProgramFolder + L"\\RegDefrag"),
      SettingsKey(std::wstring(kProductKey) + L"\\Options"),
      access_(std::move(access)) {
    SetClientSize(kWidth, kHeight);
    PageHelpKeyword = L"REGDEFRAG";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    // AdvToolBarButton_ReplaceClick calls Reboot only when it is set and the user agrees to
    // restart.
    Reboot = [] { RebootWindows(); };

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(60);
    ToolBarRow toolBar(AdvPanel_ControlBar, ImageList_Toolbar);
    // The last argument is the index into ImageList_Toolbar as ApplyStripeIcons fills it: 0 back,
    // 2 analyse, 3 replace, 4 stop. Index 1, the options icon, goes to no button here.
    toolBar.Add(AdvGlowButton_Mainmenu, MESSAGE_BACKTOMAINMENU_CX9, 120, 0);
    AdvGlowButton_Mainmenu.Tag = 0;
    toolBar.Add(AdvToolBarButton_Analyse, L"Analysieren", 100, 2);
    toolBar.Add(AdvToolBarButton_Replace, L"Defragmentieren", 110, 3);
    toolBar.Add(AdvToolBarButton_Stop, L"Stopp", 80, 4);
    AdvGlowButton_Options.SetParent(&AdvPanel_ControlBar);
    AdvGlowButton_Options.SetVisible(false);
    AdvToolBarButton_Replace.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Stop.SetVisible(false);
    // The Stop button is the one control listed to stay usable while an operation runs.
    KeepEnabledDuringOperation = {&AdvToolBarButton_Stop};
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Analyse.OnClick = [this](Control&) { AdvToolBarButton_AnalyseClick(); };
    AdvToolBarButton_Replace.OnClick = [this](Control&) { AdvToolBarButton_ReplaceClick(); };
    AdvToolBarButton_Stop.OnClick = [this](Control&) {
        // Stop only requests; a running hive save is never cut off, and the engine checks the
        // hooks between rows. The button is disabled at once, and ProcessMessages repaints it.
        RequestStop();
        AdvToolBarButton_Stop.SetEnabled(false);
        App().ProcessMessages();
    };

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(62);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 7, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(66, 4, kWidth - 76, 54);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    HTMLabel_Status.VAlignCenter = true;

    Panel_Capacity.SetAlign(Align::Bottom);
    Panel_Capacity.SetHeight(64);
    Panel_Capacity.SetColor(RGB(255, 255, 255));
    AdvSmoothCapacityBar1.SetParent(&Panel_Capacity);
    AdvSmoothCapacityBar1.SetBounds(12, 8, kWidth - 24, 50);
    AdvSmoothCapacityBar1.SetAnchors({true, true, true, false});
    AdvSmoothCapacityBar1.BarHeight = 20;
    AdvSmoothCapacityBar1.SetVisible(false);

    Label_RegDefrag_BootStoreNote.Tag = 1;
    // The note is kept on a hidden label; WelcomeText appends its caption when the boot store key
    // exists.
    Label_RegDefrag_BootStoreNote.SetCaption(
        L"Der Boot-Konfigurationsspeicher (BCD) wird nicht verkleinert: seine Datei ist nicht erreichbar, "
        L"und "
        L"die Vorlage BCD-TEMPLATE darf ihn nicht ersetzen.");
    Label_RegDefrag_BootStoreNote.SetVisible(false);

    VirtualDrawTree_RegDefrag.SetAlign(Align::Client);
    VirtualDrawTree_RegDefrag.Tag = 1;
    VirtualDrawTree_RegDefrag.AddColumn(L"Hive", 410);
    VirtualDrawTree_RegDefrag.AddColumn(L"Bisherige Grösse", 120, TextAlignment::Right);
    VirtualDrawTree_RegDefrag.AddColumn(L"Optimierte Grösse", 120, TextAlignment::Right);
    VirtualDrawTree_RegDefrag.AddColumn(L"Ersparnis", 120, TextAlignment::Right);
    VirtualDrawTree_RegDefrag.SetModel(&rows_);
    VirtualDrawTree_RegDefrag.OnGetText = [](TreeNodeBase& node, int column) -> std::wstring {
        const HiveRow& row = HiveTree::Data(node);
        switch (column) {
            case kColumnHive:
                return row.DisplayName;
            case kColumnSize:
                return std::to_wstring(row.CurrentSize);
            case kColumnCompact:
                if (row.Working)
                    return MESSAGE_REGDEFRAG_TREE_WORKING;
                if (!row.Analysed)
                    return MESSAGE_REGDEFRAG_TREE_NOTANALYSED;
                return std::to_wstring(std::min(row.CurrentSize, row.CompactSize));
            case kColumnSaving:
                if (row.Working)
                    return MESSAGE_REGDEFRAG_TREE_WORKING;
                if (!row.Analysed)
                    return MESSAGE_REGDEFRAG_TREE_NOTANALYSED;
                if (!RowHasSaving(row))
                    return MESSAGE_REGDEFRAG_TREE_NOSAVING;
                // A row of 1,000,000 bytes with a 750,000-byte copy shows "25%". RowHasSaving
                // above guarantees CurrentSize is not zero here.
                return FormatSaving(100.0 - static_cast<double>(row.CompactSize * 100) /
                                                static_cast<double>(row.CurrentSize)) +
                       L"%";
            default:
                return {};
        }
    };
    // Checking or unchecking a row recomputes the totals at once. Show_Analyse_Result does nothing
    // before an analysis has finished.
    rows_.OnChecked = [this](TreeNodeBase&) {
        Show_Analyse_Result();
        App().ProcessMessages();
    };

    VeskThreadTimer1.Interval = 150;
    // The timer fires once: 150 ms after creation it disables itself and processes pending
    // messages.
    VeskThreadTimer1.OnTimer = [](TVeskThreadTimer& timer) {
        timer.Enabled = false;
        App().ProcessMessages();
    };
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        Fill_Hive_List();
        SetStatus(WelcomeText());
        VeskThreadTimer1.Enabled = true;
    };
}

TForm_RegDefrag::~TForm_RegDefrag() {
    VeskThreadTimer1.Enabled = false;
    // The tree is detached from rows_ before Destroy, so it no longer reads the rows during
    // teardown.
    VirtualDrawTree_RegDefrag.SetModel(nullptr);
    Destroy();
}

void TForm_RegDefrag::ApplyStripeIcons(const TStripeSkinner& stripe) {
    ImageList_Toolbar.Clear();
    stripe.AddOneToImageList(ImageList_Toolbar, 75, false, 1.0f);
    stripe.AddOneToImageList(ImageList_Toolbar, 23, false, 1.0f);
    // The order of these adds sets the indices the tool bar buttons use: two copies of cell 58,
    // one with cell 15 and one with cell 13 overlaid, take indices 2 and 3.
    ImageList_Toolbar.Add(Overlaid(stripe, 32, 58, 15));
    ImageList_Toolbar.Add(Overlaid(stripe, 32, 58, 13));
    stripe.AddOneToImageList(ImageList_Toolbar, 7, false, 1.0f);
    SetInfoIcon(3);
}

void TForm_RegDefrag::SetStatus(const std::wstring& html) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
}

void TForm_RegDefrag::SetInfoIcon(int cell, int overlay) {
    if (gStripeSkinner)
        Image_InfoBar.SetPicture(Overlaid(*gStripeSkinner, 48, cell, overlay));
    Image_InfoBar.HelpContext = cell;
}

std::wstring TForm_RegDefrag::WelcomeText() const {
    std::wstring text = MESSAGEHTML_REGDEFRAG_STATUS_WELCOME;
    if (bootStore_)
        text += L"<br>" + Label_RegDefrag_BootStoreNote.Caption();
    return text;
}

void TForm_RegDefrag::Fill_Hive_List() {
    // File system redirection is off while the list is read, so a 32-bit process reads the sizes
    // in the native system32\config folder.
    Wow64RedirectionOff redirection;
    const HiveListInputs inputs = ReadHiveListInputs();
    bootStore_ = inputs.bootStorePresent;
    UseRows(
        MakeHiveRows(inputs, CopyFolder, [](const std::wstring& file) { return GetFileSizeByName(file); }));
}

void TForm_RegDefrag::UseRows(std::vector<HiveRow> rows) {
    // Every new row starts checked, and the analysis state and Replace button are reset, so an
    // older result never applies to new rows.
    rows_.Clear();
    TreeUpdateBracket bracket(rows_);
    for (HiveRow& row : rows) {
        HiveTree::Node* node = rows_.AddChild(nullptr, std::move(row));
        rows_.SetCheckType(node, CheckType::CheckBox);
        rows_.WriteCheckState(node, CheckState::Checked);
    }
    Analyse_done = false;
    LastAnalyse_percent_saved = 0;
    AdvToolBarButton_Replace.SetEnabled(false);
    AdvSmoothCapacityBar1.SetVisible(false);
}

void TForm_RegDefrag::UseAccess(std::unique_ptr<HiveAccess> access) {
    access_ = std::move(access);
}

// The pointers point into rows_'s nodes and stay valid only until the list is refilled.
std::vector<HiveRow*> TForm_RegDefrag::CheckedRows() {
    std::vector<HiveRow*> checked;
    rows_.ForEach([&](HiveTree::Node& node) {
        if (node.IsChecked())
            checked.push_back(&node.Data);
    });
    return checked;
}

int TForm_RegDefrag::AskHidden(const wchar_t* value,
                               const std::wstring& text,
                               const std::wstring& box,
                               int icon) {
    // A stored 1 answers yes without a dialog, and so does a page without a shell. A ticked box
    // stores 1 whichever answer was given, so the question is not asked again.
    if (RegReadInteger(SettingsRoot, SettingsKey, value) == 1)
        return kAnswerYes;
    if (!Shell())
        return kAnswerYes;
    bool ticked = false;
    const int answer = Shell()->AskYesOrNo_Custom(text, box, icon, kAnswerYes, true, ticked);
    if (ticked)
        RegWriteInteger(SettingsRoot, SettingsKey, value, 1);
    return answer;
}

void TForm_RegDefrag::AdvToolBarButton_AnalyseClick() {
    if (OperationRunning())
        return;
    if (AskHidden(L"RegDefrag_HideAnalyseHint", MESSAGEHTML_REGDEFRAG_ASKER_ANALYSENOW,
                  MESSAGE_REBOOT_NEEDED_CHECKBOX, 3) != kAnswerYes)
        return;
    AdvToolBarButton_Replace.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(true);
    LastAnalyse_percent_saved = 0;
    AdvSmoothCapacityBar1.SetVisible(false);
    SetInfoIcon(71);
    SetStatus(MESSAGEHTML_REGDEFRAG_STATUS_ANALYSING);

    // The screenshot is taken before the wait window appears and the page hides, so it shows the
    // desktop with the page on it.
    std::unique_ptr<TForm_RegDefragWait> wait;
    if (ShowWaitWindow) {
        Bitmap32 desktop = Save_Screenshot();
        wait = CreateForm<TForm_RegDefragWait>(std::move(desktop));
        wait->Show();
        wait->VeskThreadTimer_Animation.Enabled = true;
        Hide();
    }
    bool folderMade = true;
    const OperationOutcome outcome = RunLongOperation([&](const OperationHooks& hooks) {
        SetProcessPrivilege(L"SeBackupPrivilege", true);
        Wow64RedirectionOff redirection;
        std::int64_t sum = 0;
        // Every row, checked or not, is reset and summed. The bar's total is in KiB, so 52,428,800
        // bytes gives 51200.
        rows_.ForEach([&](HiveTree::Node& node) {
            sum += node.Data.CurrentSize;
            node.Data.Analysed = false;
            node.Data.Working = false;
            node.Data.CompactSize = 0;
        });
        AdvSmoothCapacityBar1.TotalCapacity = static_cast<double>(sum / 1024);
        RegDefragEngine engine(*access_, CopyFolder);
        folderMade = engine.Analyse(CheckedRows(), hooks, [this] { VirtualDrawTree_RegDefrag.Invalidate(); });
    });
    // When the application is closing, the page is left as it is; returning destroys the wait
    // window along with `wait`.
    if (gAppClosing.load() != 0)
        return;
    wait.reset();
    Show();
    AdvToolBarButton_Stop.SetEnabled(false);
    // A copy folder that could not be created aborts with an error naming the folder, and Replace
    // stays disabled.
    if (!folderMade) {
        SetInfoIcon(2);
        SetStatus(MESSAGEHTML_REGDEFRAG_STATUS_ABORTED);
        ShowError(GetErrorTextOrCode(ERROR_CANNOT_MAKE) + L"\r\n" + CopyFolder);
        return;
    }
    // A stopped or failed run clears the stop request, so the next operation does not stop at
    // once, and keeps Replace disabled.
    if (outcome != OperationOutcome::Completed) {
        gStopRequested = 0;
        AdvToolBarButton_Replace.SetEnabled(false);
        SetInfoIcon(2);
        SetStatus(MESSAGEHTML_REGDEFRAG_STATUS_ABORTED);
        VirtualDrawTree_RegDefrag.Invalidate();
        return;
    }
    Analyse_done = true;
    Show_Analyse_Result();
}

void TForm_RegDefrag::Show_Analyse_Result() {
    if (!Analyse_done)
        return;
    // Unchecked rows are passed too, so they count in the total at their full size.
    std::vector<std::pair<const HiveRow*, bool>> rows;
    rows_.ForEach([&](HiveTree::Node& node) { rows.emplace_back(&node.Data, node.IsChecked()); });
    const RegDefragResult result = ComputeRegDefragResult(rows);
    AdvSmoothCapacityBar1.TotalCapacity = static_cast<double>(result.sum / 1024);
    AdvSmoothCapacityBar1.Items = {CapacityItem{
        MESSAGE_REGDEFRAG_DIAGRAMM_LEGEND2, static_cast<double>(result.newSize / 1024), RGB(64, 128, 224)}};
    AdvSmoothCapacityBar1.Legend =
        MESSAGE_REGDEFRAG_DIAGRAMM_LEGEND2 + L"  /  " + MESSAGE_REGDEFRAG_DIAGRAMM_LEGEND1;
    AdvSmoothCapacityBar1.SetVisible(true);
    AdvSmoothCapacityBar1.Invalidate();
    if (result.percent >= kRecommended) {
        SetInfoIcon(58, 0);
        std::wstring text = FillPlaceholder(MESSAGEHTML_REGDEFRAG_STATUS_OPTIMIZEPOSSIBLE, L"%1",
                                            FormatSaving(result.percent));
        // The saved bytes are rounded to whole megabytes: 3,670,016 bytes is 3.5 MB and is shown
        // as 4.
        const double megabytes = static_cast<double>(result.sum - result.newSize) / 1048576.0;
        SetStatus(FillPlaceholder(text, L"%2", std::to_wstring(static_cast<long long>(megabytes + 0.5))));
    } else {
        SetInfoIcon(58, 3);
        SetStatus(FillPlaceholder(MESSAGEHTML_REGDEFRAG_STATUS_OPTIMIZE_NOTRECOMMENDED, L"%1",
                                  FormatSaving(kRecommended)));
    }
    // Once a replacement has happened (lastReplaced_ not 0), both buttons stay disabled. Otherwise
    // Replace needs any positive saving, even one below the recommended 2.5 percent.
    AdvToolBarButton_Analyse.SetEnabled(!OperationRunning() && lastReplaced_ == 0);
    AdvToolBarButton_Replace.SetEnabled(result.percent > 0 && !OperationRunning() && lastReplaced_ == 0);
    LastAnalyse_percent_saved = result.percent;
    VirtualDrawTree_RegDefrag.Invalidate();
}

void TForm_RegDefrag::AdvToolBarButton_ReplaceClick() {
    if (OperationRunning() || !Analyse_done)
        return;
    // Only a positive saving below 2.5 percent asks for confirmation; a larger one goes straight
    // on.
    if (LastAnalyse_percent_saved > 0 && LastAnalyse_percent_saved < kRecommended &&
        AskHidden(L"RegDefrag_HideNotRecommended", MESSAGEHTML_REGDEFRAG_ASKER_NOTRECOMMENDED,
                  MESSAGE_REGDEFRAG_ASKER_NOTRECOMMENDED_CHECKBOX, 4) != kAnswerYes)
        return;
    int replaced = 0;
    // The outcome is not checked: hives replaced before a stop still count in `replaced`.
    RunLongOperation([&](const OperationHooks& hooks) {
        SetProcessPrivilege(L"SeBackupPrivilege", true);
        SetProcessPrivilege(L"SeRestorePrivilege", true);
        Wow64RedirectionOff redirection;
        RegDefragEngine engine(*access_, CopyFolder);
        replaced = engine.Replace(CheckedRows(), hooks);
    });
    if (gAppClosing.load() != 0)
        return;
    // Whatever the count, analysis, replacement and the tree are disabled afterwards. Only when at
    // least one hive was replaced is a restart offered.
    lastReplaced_ = replaced;
    AdvToolBarButton_Analyse.SetEnabled(false);
    AdvToolBarButton_Replace.SetEnabled(false);
    VirtualDrawTree_RegDefrag.SetEnabled(false);
    VirtualDrawTree_RegDefrag.Invalidate();
    SetInfoIcon(4);
    if (replaced == 0)
        return;
    // A yes waits half a second and then calls Reboot, if one is set.
    if (AskYesOrNo(FillPlaceholder(MESSAGEHTML_REGDEFRAG_REBOOTNOW, L"%1", std::to_wstring(replaced)), 7,
                   7) == kAnswerYes) {
        Sleep(500);
        if (Reboot)
            Reboot();
    }
}
