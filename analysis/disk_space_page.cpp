// analysis/disk_space_page.cpp — the disk space explorer page: its making, layout, skin and status
// line. The drive box and the analysis are in disk_space_page_start.cpp, the two views and the filter
// in disk_space_page_views.cpp, the popup menu in disk_space_page_actions.cpp, the charts in
// disk_space_page_charts.cpp.
#include "analysis/disk_space_page.h"

#include <shellapi.h>

#include <algorithm>

#include "analysis/disk_space_page_internal.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/graphics/image_decode.h"
#include "shell/info_bar.h"
#include "shell/page_drive_box.h"
#include "shell/page_layout.h"
#include "shell/page_popup.h"
#include "shell/shell_services.h"

using namespace dsp_page;

// From 1 MB up to 1 GB the status line shows two decimals, for example 5 MB as "5.00 MB"; below
// and above that range the engine's own text is used, which shows one decimal for MB.
std::wstring DspStatusSizeText(std::int64_t size) {
    constexpr std::int64_t kGb = std::int64_t{1} << 30;
    constexpr std::int64_t kMb = std::int64_t{1} << 20;
    wchar_t text[64] = {};
    if (size >= kGb)
        return DseSizeText(size);
    if (size >= kMb) {
        std::swprintf(text, 64, L"%.2f MB", static_cast<double>(size) / static_cast<double>(kMb));
        return text;
    }
    return DseSizeText(size);
}

// The page with no source given is built from an empty DiskSpacePageSource, so every hook below
// takes its default.
TForm_DSP::TForm_DSP(ShellServices* shell) : TForm_DSP(shell, DiskSpacePageSource{}) {}

TForm_DSP::TForm_DSP(ShellServices* shell, DiskSpacePageSource source)
    : ModulePage(shell, L"Form_DSP"), source_(std::move(source)) {
    // Only the hooks left empty are filled in: a volume root is the letter with ":\" appended, so
    // 'C' gives "C:\".
    UseMachineDrives(source_);
    if (!source_.volumeRoot)
        source_.volumeRoot = [](wchar_t letter) { return std::wstring{letter, L':', L'\\'}; };
    if (!source_.openPath)
        source_.openPath = [this](const std::wstring& path) {
            ShellExecuteW(Handle(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        };
    if (!source_.recycle)
        source_.recycle = &RecycleEachWithShell;
    if (source_.optionsKey.empty())
        source_.optionsKey = std::wstring(kProductKey) + L"\\Options";
    StartArguments = ProgramStartArguments();
    // Build runs before OnCreate is set, so every control exists once OnCreate runs.
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        SetStatus(MESSAGEHTML_DSP_STATUS_WELCOME, 101);
        FillFilterBox();
        // The flag is held true while the stored chart choice is restored and reset after it.
        READING_SETTINGS_NOW = true;
        ComboBox_DSP_Chart.Clear();
        // The second value of each item is its picture in PngImageList_16: 5 is "none", 3 pie, 4
        // bars and 6 all.
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_0_V2, 5);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_1_V2, 3);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_2_V2, 4);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_3_V2, 6);
        int mode = 3;
        if (RegValueExists(source_.optionsRoot, source_.optionsKey, L"DSP_LastChartComboBox"))
            mode = RegReadInteger(source_.optionsRoot, source_.optionsKey, L"DSP_LastChartComboBox");
        // A missing value, or one outside 0 to 3, falls back to 3.
        ComboBox_DSP_Chart.SetItemIndex(mode >= 0 && mode <= 3 ? mode : 3);
        READING_SETTINGS_NOW = false;
    };
}

// The timer is stopped and both views are detached from their models before Destroy, so no timer
// call or view drawing reaches the page's models while it is torn down.
TForm_DSP::~TForm_DSP() {
    VeskThreadTimer_ContextCheck.Enabled = false;
    VirtualDrawTree_DT.SetModel(nullptr);
    JvDirectoryListBox1.SetModel(nullptr);
    Destroy();
}

void TForm_DSP::Build() {
    SetClientSize(kWidth, kHeight);
    SetCaption(L"Disk Space Explorer");
    PageHelpKeyword = L"DISKSPACEEXPLORER";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;
    DiskSpaceExplorer =
        std::make_unique<TDiskSpaceExplorer>(source_.libraryPath, [this](const std::wstring& text) {
            if (!OperationRunning())
                ShowError(text);
        });

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    // Each button is given its caption, width and image index in PngImageList_32.
    toolBar.Add(AdvToolBarButton_Analyse, L"Analysieren", 70, 2);
    // The drive box between Analyse and the views.
    DriveComboBoxEx1.SetParent(&AdvPanel_ControlBar);
    // The drive box is placed 4 pixels after the last button, and Skip then reserves its 100
    // pixels plus a gap so the next buttons follow it.
    DriveComboBoxEx1.SetBounds(toolBar.Next() + 4, 24, 100, 24);
    toolBar.Skip(110);
    toolBar.Add(AdvGlowButton_Files, L"Dateien", 60, 4);
    toolBar.Add(AdvGlowButton_Folders, L"Struktur", 60, 5);
    // A caption goes on the upper row and its box on the lower, at the same left edge and width.
    auto labelled = [&](Label& label, const wchar_t* caption, WinControl& box, int left, int width) {
        label.SetParent(&AdvPanel_ControlBar);
        label.Tag = 1;
        label.SetCaption(caption);
        label.SetBounds(left, 6, width, 16);
        box.SetParent(&AdvPanel_ControlBar);
        box.SetBounds(left, 24, width, 24);
    };
    labelled(Label_DSP_FilterDESC, L"Dateitypen:", ComboBox_DSP_Filter, 316, 120);
    labelled(Label_DSP_TypedFilterDESC, L"Endung:", Edit_DSP_Filter, 442, 60);
    Edit_DSP_Filter.SetHeight(22);
    labelled(Label_DSP_ChartDESC, L"Diagramm:", ComboBox_DSP_Chart, 510, 120);
    ProgressBar_Auswertung.SetParent(&AdvPanel_ControlBar);
    ProgressBar_Auswertung.SetBounds(316, 54, 186, 10);
    ProgressBar_Auswertung.SetVisible(false);
    ComboBox_DSP_Chart.SetImages(&PngImageList_16);
    ComboBox_DSP_Chart.OnChange = [this](ComboBox&) { ComboBox_DSP_ChartChange(); };
    // The chart box, the view buttons and the filter controls start hidden.
    Label_DSP_ChartDESC.SetVisible(false);
    ComboBox_DSP_Chart.SetVisible(false);
    for (Control* control :
         {static_cast<Control*>(&AdvGlowButton_Files), static_cast<Control*>(&AdvGlowButton_Folders),
          static_cast<Control*>(&Label_DSP_FilterDESC), static_cast<Control*>(&ComboBox_DSP_Filter),
          static_cast<Control*>(&Label_DSP_TypedFilterDESC), static_cast<Control*>(&Edit_DSP_Filter)})
        control->SetVisible(false);
    int image = 0;
    // The main menu button takes image 0 and the options button image 1.
    for (GlowButton* button : {&AdvGlowButton_Mainmenu, &AdvGlowButton_Options}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
        button->SetAnchors({false, true, true, false});
    }
    // Both buttons sit at the right edge: the main menu 84 pixels in and the options button 82
    // pixels to its left.
    AdvGlowButton_Mainmenu.SetBounds(kWidth - 84, 4, 80, kToolBarHeight - 8);
    AdvGlowButton_Options.SetBounds(kWidth - 166, 4, 80, kToolBarHeight - 8);

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvGlowButton_Options.OnClick = [this](Control&) {
        if (Shell())
            Shell()->OpenOptions();
    };
    AdvToolBarButton_Analyse.OnClick = [this](Control&) { AdvToolBarButton_AnalyseClick(); };
    AdvGlowButton_Files.OnClick = [this](Control&) { AdvGlowButton_FilesClick(); };
    AdvGlowButton_Folders.OnClick = [this](Control&) { AdvGlowButton_FoldersClick(); };
    ComboBox_DSP_Filter.OnChange = [this](ComboBox&) { ComboBox_DSP_FilterChange(); };
    Edit_DSP_Filter.OnKeyPress = [this](Control&, wchar_t& key) { Edit_DSP_FilterKeyPress(key); };

    // Information bar: picture, status and the reading's progress.
    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 8, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 8, kWidth - 80, 32);
    HTMLabel_Status.SetAnchors({true, true, true, false});
    ProgressBar1.SetParent(&AdvSmoothPanel_InfoBar);
    ProgressBar1.SetBounds(64, kInfoBarHeight - 20, 440, 12);
    ProgressBar1.SetAnchors({true, false, true, true});
    ProgressBar1.SetVisible(false);

    // The folders of the analysed drive on the left, the rows on the right.
    JvDirectoryListBox1.SetAlign(Align::Left);
    JvDirectoryListBox1.SetWidth(220);
    JvDirectoryListBox1.ShowRoot = true;
    JvDirectoryListBox1.ShowHeader = false;
    JvDirectoryListBox1.AddColumn(L"", 216);
    JvDirectoryListBox1.SetModel(&folders_);
    JvDirectoryListBox1.Images = &ImageList_Types;
    // An entry at or past the engine's Count gives an empty text instead of a read past its rows.
    JvDirectoryListBox1.OnGetText = [this](TreeNodeBase& node, int) -> std::wstring {
        const DseIndex entry = DspList::Data(node).Entry;
        return entry < DiskSpaceExplorer->Count() ? std::wstring(DiskSpaceExplorer->Name(entry))
                                                  : std::wstring();
    };
    JvDirectoryListBox1.OnGetImageIndex = [this](TreeNodeBase&) { return folderIcon_; };
    // Nothing happens before an analysis, or when the selected folder's path equals the one
    // already shown, so selecting the same folder again does not refill the list.
    JvDirectoryListBox1.OnSelectionChange = [this](TreeListView&) {
        TreeNodeBase* node = folders_.GetFirstSelected();
        if (!node || !analysed_)
            return;
        const std::wstring path = DiskSpaceExplorer->FullPath(DspList::Data(*node).Entry);
        if (path == currentFolder_)
            return;
        currentFolder_ = path;
        JvDirectoryListBox1Change();
    };
    JvDirectoryListBox1.SetVisible(false);
    AdvSplitter1.SetAlign(Align::Left);
    AdvSplitter1.SetVisible(false);
    AdvSplitter1.OnMoved = [this](Splitter&) { Resized(); };

    Panel_Rechts.SetAlign(Align::Client);
    Panel_Rechts.SetVisible(false);
    // The charts below the list.
    Panel_Chart.SetParent(&Panel_Rechts);
    Panel_Chart.SetAlign(Align::Bottom);
    Panel_Chart.SetHeight(180);
    Panel_Chart.SetColor(RGB(48, 48, 48));
    AdvSplitter2.SetParent(&Panel_Rechts);
    AdvSplitter2.SetAlign(Align::Bottom);
    AdvSplitter2.SetHeight(3);
    AdvSplitter2.OnMoved = [this](Splitter&) { Resized(); };
    // All three charts get the same dark background, grey frame and white Tahoma text.
    for (Chart* chart : {&NChart1, &NChart2, &NChart3}) {
        chart->SetParent(&Panel_Chart);
        ChartOptions options = chart->Options();
        options.Background = RGB(48, 48, 48);
        options.Frame = RGB(128, 128, 128);
        options.TextColor = RGB(255, 255, 255);
        options.FontFace = L"Tahoma";
        chart->SetOptions(options);
    }
    VirtualDrawTree_DT.SetParent(&Panel_Rechts);
    VirtualDrawTree_DT.SetAlign(Align::Client);
    VirtualDrawTree_DT.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_DT.Tag = 1;
    VirtualDrawTree_DT.AddColumn(L"Name", 300);
    VirtualDrawTree_DT.AddColumn(L"Ordner", 60, TextAlignment::Right);
    VirtualDrawTree_DT.AddColumn(L"Dateien", 60, TextAlignment::Right);
    VirtualDrawTree_DT.AddColumn(L"Grösse", 90, TextAlignment::Right);
    VirtualDrawTree_DT.AddColumn(L"Grösse % ", 70, TextAlignment::Right);
    VirtualDrawTree_DT.SetModel(&list_);
    VirtualDrawTree_DT.Images = &ImageList_Types;
    // Sorting uses the engine's comparison on the two rows' entries and the clicked column.
    VirtualDrawTree_DT.SetCompare(list_, [this](const DspRow& a, const DspRow& b, int column) {
        return DiskSpaceExplorer->CompareNodes(a.Entry, b.Entry, column);
    });
    VirtualDrawTree_DT.OnGetText = [this](TreeNodeBase& node, int column) -> std::wstring {
        const DseIndex entry = DspList::Data(node).Entry;
        return entry < DiskSpaceExplorer->Count() ? DiskSpaceExplorer->CellText(entry, column)
                                                  : std::wstring();
    };
    VirtualDrawTree_DT.OnGetImageIndex = [this](TreeNodeBase& node) {
        return TypeIcon(DspList::Data(node).Entry);
    };
    VirtualDrawTree_DT.OnDblClick = [this](Control&) { VirtualDrawTree_DTDblClick(); };
    PopUpOnRightClick(VirtualDrawTree_DT, *this, AdvPopupMenu_DSP, [this] { AdvPopupMenu_DSPPopup(); });
    AdvPopupMenu_DSP.Images = &PngImageList_16;
    // The menu's image indexes point into PngImageList_16, whose first cells are open, folder and
    // delete.
    AdvPopupMenu_DSP.Items = {
        DesignedMenuItem(L"PopUp_OpenFile", L"Datei öffnen", 0, [this](MenuItem&) { PopUp_OpenFileClick(); }),
        DesignedMenuItem(L"PopUp_ShowFolder", L"Ordner der Datei im Explorer zeigen", 1,
                         [this](MenuItem&) { PopUp_ShowFolderClick(); }),
        DesignedMenuItem(L"PopUp_OpenFolder", L"Ordner im Explorer öffnen", 1,
                         [this](MenuItem&) { PopUp_OpenFolderClick(); }),
        MenuSeparator(),
        DesignedMenuItem(L"PopUp_Delete", L"In den Papierkorb verschieben", 2,
                         [this](MenuItem&) { PopUp_DeleteClick(); }),
    };

    // Texts of the recycle boxes.
    const std::pair<Label*, const wchar_t*> texts[] = {
        {&Label_DSP_RecycleNoBin,
         L"Diese Einträge liegen auf einem Laufwerk ohne Papierkorb und würden endgültig gelöscht:"},
        {&Label_DSP_RecycleWildcards,
         L"Diese Einträge enthalten * oder ? im Namen und werden nicht verschoben:"},
        {&Label_DSP_RecycleDone, L"%1 von %2 Einträgen wurden in den Papierkorb verschoben."},
    };
    // The recycle labels start hidden; %1 and %2 in the last one are placeholders.
    for (const auto& [label, text] : texts) {
        label->Tag = 1;
        label->SetCaption(text);
        label->SetVisible(false);
    }

    PlaceFirstReadingHint(
        *this, Panel_NothingDoneYet, Image_NothingDoneYet, HTMLabel_NothingDoneYet,
        L"<p align=\"center\">Noch keine Analyse durchgeführt.<br>Bitte wählen Sie ein Laufwerk und klicken "
        L"Sie auf Analysieren.</p>");
    OnResize = [this](Form&) { Resized(); };

    VeskThreadTimer_ContextCheck.Interval = 200;
    VeskThreadTimer_ContextCheck.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_ContextCheckTimer(); };
    // Any OnShow already set runs first, then FormShow.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
}

void TForm_DSP::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // The stripe is kept for SetStatus; before this call SetStatus changes only the text, not the
    // picture.
    stripe_ = &stripe;
    PngImageList_32.Clear();
    // These six cells fill PngImageList_32 in order: 0 and 1 for the main menu and options
    // buttons, 2 for Analyse, 4 for Files and 5 for Folders.
    for (int cell : {75, 23, 101, 61, 22, 27})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    // Open, folder, delete; then the chart modes: pie, bars, none, all.
    for (int cell : {49, 48, 14, 166, 167, 168, 169})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    ShowStripeCells(stripe, 48, {{&Image_InfoBar, 101}});
    ShowFirstReadingPicture(Image_NothingDoneYet, stripe, 101);
}

void TForm_DSP::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    if (stripe_)
        ShowStripeCells(*stripe_, 48, {{&Image_InfoBar, stripeCell}});
}

void TForm_DSP::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    // Max is set before the position, so the new position is taken within the new range.
    ProgressBar1.Max = maximum;
    ProgressBar1.SetPosition(position);
    ModulePage::ShowOperationProgress(position, maximum);
}

void TForm_DSP::OptionsChanged() {
    Resized();
}

void TForm_DSP::Resized() {
    // Charts are laid out and the column widths fitted before the hint is centred and the status
    // line rewritten.
    LayOutCharts();
    const int nameColumn[] = {kNameColumn};
    FitColumnsToTreeWidth(&VirtualDrawTree_DT, nameColumn);
    const int folderColumn[] = {0};
    FitColumnsToTreeWidth(&JvDirectoryListBox1, folderColumn);
    CentreFirstReadingHint(*this, Panel_NothingDoneYet);
    UpdateStatusText();
}

void TForm_DSP::UpdateStatusText() {
    // The status line stays as it is before an analysis and while a reading's progress bar shows.
    if (!analysed_ || ProgressBar1.Visible())
        return;
    // While filtering is running only the filtering message is shown.
    if (ProgressBar_Auswertung.Visible()) {
        SetStatus(MESSAGEHTML_DSP_STATUS_FILTERING, 15);
        return;
    }
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    const bool all = dse.CURRENT_FILTER.empty();
    // With no filter every file counts as shown; with a filter the count of rows in the list is
    // used instead.
    const std::int64_t shown = all ? dse.TotalFiles : static_cast<std::int64_t>(list_.TotalCount());
    const std::int64_t size = all ? dse.TotalSize : dse.CURRENT_FILTER_TOTALFILESIZE;
    std::wstring text = MESSAGEHTML_DSP_STATUS_DONE;
    // %1 is the shown count and %2 the total, both grouped with the thousands separator, and %3 is
    // the size in the status line's format.
    text = ReplaceFirstNoCase(text, L"%1", GroupThousands(std::to_wstring(shown), gThousandsSeparator));
    text =
        ReplaceFirstNoCase(text, L"%2", GroupThousands(std::to_wstring(dse.TotalFiles), gThousandsSeparator));
    text = ReplaceFirstNoCase(text, L"%3", DspStatusSizeText(size));
    SetStatus(text, 101);
}
