// analysis/disk_space_page.cpp — the disk space explorer page: layout, analysis, the two views, the
// extension filter, open, Explorer and recycle.
#include "analysis/disk_space_page.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "analysis/smart_page.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/recycle_bin.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "platform/graphics/icon_bitmap.h"
#include "platform/graphics/image_decode.h"
#include "shell/live_settings.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 64;
constexpr unsigned kRemovable = 2, kFixed = 3, kRemote = 4, kCdRom = 5, kRamDisk = 6;
constexpr int kNameColumn = 0;

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The first occurrence of `what`, ignoring case.
std::wstring ReplaceFirstNoCase(std::wstring text, const std::wstring& what, const std::wstring& with) {
    const std::size_t at = Upper(text).find(Upper(what));
    if (at != std::wstring::npos)
        text.replace(at, what.size(), with);
    return text;
}

std::vector<std::wstring> StartSwitches() {
    std::vector<std::wstring> result;
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            result.emplace_back(args[i]);
        LocalFree(args);
    }
    return result;
}

std::vector<std::wstring> MachineDrives() {
    std::vector<std::wstring> items;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const std::wstring root{static_cast<wchar_t>(L'A' + i), L':', L'\\'};
        wchar_t label[MAX_PATH + 1] = {};
        std::wstring item = root.substr(0, 2);
        if (GetVolumeInformationW(root.c_str(), label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0) &&
            label[0])
            item += L" [" + std::wstring(label) + L"]";
        items.push_back(item);
    }
    return items;
}

void SetPressedLook(GlowButton& button, bool pressed) {
    GlowAppearance& look = button.Appearance;
    look.Color = pressed ? look.ColorDown : kColorDefault;
    look.ColorTo = pressed ? look.ColorDownTo : kColorDefault;
    look.ColorMirror = pressed ? look.ColorMirrorDown : kColorDefault;
    look.ColorMirrorTo = pressed ? look.ColorMirrorDownTo : kColorDefault;
    button.Invalidate();
}

}  // namespace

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

bool DriveHasRecycleBin(const std::wstring& path,
                        const std::function<unsigned(const std::wstring& root)>& driveType) {
    if (path.size() < 3 || path[1] != L':')
        return false;  // network paths have no bin
    const unsigned type = driveType(std::wstring{path[0], L':', L'\\'});
    return type == kFixed;
}

DspRecycleReport RecycleEachWithShell(const std::vector<std::wstring>& paths, HWND owner) {
    DspRecycleReport report;
    for (const std::wstring& path : paths) {
        if (report.aborted) {
            report.failed.push_back(path);
            continue;
        }
        // Alone, as a whole wide path; the shell warns before it would delete for good.
        auto outcome = RecycleWithShell(
            {path}, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT, owner);
        if (outcome && outcome->aborted)
            report.aborted = true;
        if (outcome && outcome->shellResult == 0 && !outcome->aborted && !PathExists(path))
            report.recycled.push_back(path);
        else
            report.failed.push_back(path);
    }
    return report;
}

TForm_DSP::TForm_DSP(ShellServices* shell) : TForm_DSP(shell, DiskSpacePageSource{}) {}

TForm_DSP::TForm_DSP(ShellServices* shell, DiskSpacePageSource source)
    : ModulePage(shell, L"Form_DSP"), source_(std::move(source)) {
    if (source_.libraryPath.empty())
        source_.libraryPath = gProgramFolder + L"\\undelete.dll";
    if (!source_.driveItems)
        source_.driveItems = MachineDrives;
    if (!source_.driveType)
        source_.driveType = [](const std::wstring& root) { return GetDriveTypeW(root.c_str()); };
    if (!source_.driveSpace)
        source_.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            return GetDriveSpace(letter, freeBytes, totalBytes);
        };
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
    StartArguments = StartSwitches();
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        SetStatus(MESSAGEHTML_DSP_STATUS_WELCOME, 101);
        FillFilterBox();
        READING_SETTINGS_NOW = true;
        ComboBox_DSP_Chart.Clear();
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_0_V2, 5);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_1_V2, 3);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_2_V2, 4);
        ComboBox_DSP_Chart.AddItem(MESSAGE_DSP_CHART_3_V2, 6);
        int mode = 3;
        if (RegValueExists(source_.optionsRoot, source_.optionsKey, L"DSP_LastChartComboBox"))
            mode = RegReadInteger(source_.optionsRoot, source_.optionsKey, L"DSP_LastChartComboBox");
        ComboBox_DSP_Chart.SetItemIndex(mode >= 0 && mode <= 3 ? mode : 3);
        READING_SETTINGS_NOW = false;
    };
}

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
    auto place = [&](GlowButton& button, const wchar_t* caption, int image, int left, int width) {
        button.SetParent(&AdvPanel_ControlBar);
        button.Tag = 1;
        button.SetCaption(caption);
        button.Layout = GlowLayout::ImageTop;
        button.Images = &PngImageList_32;
        button.ImageIndex = image;
        button.SetBounds(left, 4, width, kToolBarHeight - 8);
    };
    place(AdvToolBarButton_Analyse, L"Analysieren", 2, 4, 70);
    DriveComboBoxEx1.SetParent(&AdvPanel_ControlBar);
    DriveComboBoxEx1.SetBounds(80, 24, 100, 24);
    place(AdvGlowButton_Files, L"Dateien", 4, 186, 60);
    place(AdvGlowButton_Folders, L"Struktur", 5, 248, 60);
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
    Label_DSP_ChartDESC.SetVisible(false);
    ComboBox_DSP_Chart.SetVisible(false);
    for (Control* control :
         {static_cast<Control*>(&AdvGlowButton_Files), static_cast<Control*>(&AdvGlowButton_Folders),
          static_cast<Control*>(&Label_DSP_FilterDESC), static_cast<Control*>(&ComboBox_DSP_Filter),
          static_cast<Control*>(&Label_DSP_TypedFilterDESC), static_cast<Control*>(&Edit_DSP_Filter)})
        control->SetVisible(false);
    int image = 0;
    for (GlowButton* button : {&AdvGlowButton_Mainmenu, &AdvGlowButton_Options}) {
        button->SetParent(&AdvPanel_ControlBar);
        button->Layout = GlowLayout::ImageTop;
        button->Images = &PngImageList_32;
        button->ImageIndex = image++;
        button->SetAnchors({false, true, true, false});
    }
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
    JvDirectoryListBox1.OnGetText = [this](TreeNodeBase& node, int) -> std::wstring {
        const DseIndex entry = DspList::Data(node).Entry;
        return entry < DiskSpaceExplorer->Count() ? std::wstring(DiskSpaceExplorer->Name(entry))
                                                  : std::wstring();
    };
    JvDirectoryListBox1.OnGetImageIndex = [this](TreeNodeBase&) { return folderIcon_; };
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
    VirtualDrawTree_DT.OnMouseUp = [this](Control& control, const MouseEvent& event) {
        if (event.button != MouseButton::Right)
            return;
        AdvPopupMenu_DSPPopup();
        POINT at{event.x, event.y};
        ClientToScreen(static_cast<WinControl&>(control).Handle(), &at);
        AdvPopupMenu_DSP.Popup(Handle(), at.x, at.y);
    };
    auto item = [](const wchar_t* name, const wchar_t* caption, int picture, std::function<void()> run) {
        MenuItem menuItem;
        menuItem.name = name;
        menuItem.caption = caption;
        menuItem.tag = 1;
        menuItem.imageIndex = picture;
        menuItem.onClick = [run = std::move(run)](MenuItem&) { run(); };
        return menuItem;
    };
    MenuItem separator;
    separator.caption = L"-";
    AdvPopupMenu_DSP.Images = &PngImageList_16;
    AdvPopupMenu_DSP.Items = {
        item(L"PopUp_OpenFile", L"Datei öffnen", 0, [this] { PopUp_OpenFileClick(); }),
        item(L"PopUp_ShowFolder", L"Ordner der Datei im Explorer zeigen", 1,
             [this] { PopUp_ShowFolderClick(); }),
        item(L"PopUp_OpenFolder", L"Ordner im Explorer öffnen", 1, [this] { PopUp_OpenFolderClick(); }),
        separator,
        item(L"PopUp_Delete", L"In den Papierkorb verschieben", 2, [this] { PopUp_DeleteClick(); }),
    };

    // Texts of the recycle boxes.
    const std::pair<Label*, const wchar_t*> texts[] = {
        {&Label_DSP_RecycleNoBin,
         L"Diese Einträge liegen auf einem Laufwerk ohne Papierkorb und würden endgültig gelöscht:"},
        {&Label_DSP_RecycleWildcards,
         L"Diese Einträge enthalten * oder ? im Namen und werden nicht verschoben:"},
        {&Label_DSP_RecycleDone, L"%1 von %2 Einträgen wurden in den Papierkorb verschoben."},
    };
    for (const auto& [label, text] : texts) {
        label->Tag = 1;
        label->SetCaption(text);
        label->SetVisible(false);
    }

    Panel_NothingDoneYet.SetParent(this);
    Panel_NothingDoneYet.SetColor(RGB(255, 255, 255));
    Panel_NothingDoneYet.SetBounds(0, 0, 420, 200);
    Image_NothingDoneYet.SetParent(&Panel_NothingDoneYet);
    Image_NothingDoneYet.SetBounds(0, 0, 420, 128);
    Image_NothingDoneYet.Center = true;
    HTMLabel_NothingDoneYet.SetParent(&Panel_NothingDoneYet);
    HTMLabel_NothingDoneYet.Tag = 1;
    HTMLabel_NothingDoneYet.SetBounds(40, 136, 380, 60);
    HTMLabel_NothingDoneYet.SetHTMLText(
        L"<p align=\"center\">Noch keine Analyse durchgeführt.<br>Bitte wählen Sie ein Laufwerk und klicken "
        L"Sie auf Analysieren.</p>");
    OnResize = [this](Form&) { Resized(); };

    VeskThreadTimer_ContextCheck.Interval = 200;
    VeskThreadTimer_ContextCheck.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_ContextCheckTimer(); };
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
}

void TForm_DSP::ApplyStripeIcons(const TStripeSkinner& stripe) {
    stripe_ = &stripe;
    PngImageList_32.Clear();
    for (int cell : {75, 23, 101, 61, 22, 27})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    PngImageList_16.Clear();
    // Open, folder, delete; then the chart modes: pie, bars, none, all.
    for (int cell : {49, 48, 14, 166, 167, 168, 169})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    Bitmap32 picture;
    if (stripe.CopyToPicture(48, picture, 101, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
    Bitmap32 placeholder = LoadPictureOrBlank(gProgramFolder + L"\\skins\\BIG_PleaseDoSomething.png");
    if (placeholder.Empty() && stripe.CopyToPicture(128, picture, 101, false, 1.0f))
        placeholder = picture;
    Image_NothingDoneYet.SetPicture(placeholder);
}

void TForm_DSP::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    Bitmap32 picture;
    if (stripe_ && stripe_->CopyToPicture(48, picture, stripeCell, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
}

void TForm_DSP::ShowOperationProgress(std::int64_t position, std::int64_t maximum) {
    ProgressBar1.Max = maximum;
    ProgressBar1.SetPosition(position);
    ModulePage::ShowOperationProgress(position, maximum);
}

void TForm_DSP::OptionsChanged() {
    Resized();
}

int TForm_DSP::TypeIcon(DseIndex entry) {
    if (entry >= DiskSpaceExplorer->Count())
        return -1;
    auto shellIcon = [&](const std::wstring& name, DWORD attributes) {
        SHFILEINFOW info{};
        int index = -1;
        if (SHGetFileInfoW(name.c_str(), attributes, &info, sizeof(info),
                           SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON) &&
            info.hIcon) {
            index = ImageList_Types.Add(BitmapFromIcon(info.hIcon, ImageList_Types.Width()));
            DestroyIcon(info.hIcon);
        }
        return index;
    };
    if (DiskSpaceExplorer->IsFolder(entry)) {
        if (folderIcon_ == -1)
            folderIcon_ = std::max(-2, shellIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY));
        return folderIcon_ < 0 ? -1 : folderIcon_;
    }
    const std::wstring extension = DiskSpaceExplorer->Extension(entry);
    for (const auto& [known, index] : typeIcons_)
        if (known == extension)
            return index;
    const int index = shellIcon(L"file." + extension, FILE_ATTRIBUTE_NORMAL);
    typeIcons_.emplace_back(extension, index);
    return index;
}

void TForm_DSP::FillFilterBox() {
    READING_SETTINGS_NOW = true;
    ComboBox_DSP_Filter.Clear();
    for (const std::wstring* text :
         {&MESSAGE_DSP_FILTER_ALL, &MESSAGE_DSP_FILTER_AUDIO, &MESSAGE_DSP_FILTER_VIDEO,
          &MESSAGE_DSP_FILTER_PICS, &MESSAGE_DSP_FILTER_ARCHIVES, &MESSAGE_DSP_FILTER_DOCUMENTS,
          &MESSAGE_DSP_FILTER_APPS})
        ComboBox_DSP_Filter.AddItem(*text);
    LiveSettings& settings = Settings();
    const std::wstring ownName = settings.EditText(L"Edit_DSP_Name_OwnGroup", L"");
    const std::wstring ownFormats = settings.EditText(L"Edit_DSP_Formate_OwnGroup", L"");
    if (settings.Checked(L"CheckBox_DSP_ShowOwnGroup", false) && !ownName.empty() && !ownFormats.empty())
        ComboBox_DSP_Filter.AddItem(ownName);
    ComboBox_DSP_Filter.SetItemIndex(0);
    READING_SETTINGS_NOW = false;
}

void TForm_DSP::Resized() {
    LayOutCharts();
    const int nameColumn[] = {kNameColumn};
    FitColumnsToTreeWidth(&VirtualDrawTree_DT, nameColumn);
    const int folderColumn[] = {0};
    FitColumnsToTreeWidth(&JvDirectoryListBox1, folderColumn);
    const auto client = ClientSize();
    Panel_NothingDoneYet.SetBounds(std::max(0, client.width / 2 - 420 / 2),
                                   std::max(0, client.height / 2 - 200 / 2), 420, 200);
    UpdateStatusText();
}

void TForm_DSP::UpdateStatusText() {
    if (!analysed_ || ProgressBar1.Visible())
        return;
    if (ProgressBar_Auswertung.Visible()) {
        SetStatus(MESSAGEHTML_DSP_STATUS_FILTERING, 15);
        return;
    }
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    const bool all = dse.CURRENT_FILTER.empty();
    const std::int64_t shown = all ? dse.TotalFiles : static_cast<std::int64_t>(list_.TotalCount());
    const std::int64_t size = all ? dse.TotalSize : dse.CURRENT_FILTER_TOTALFILESIZE;
    std::wstring text = MESSAGEHTML_DSP_STATUS_DONE;
    text = ReplaceFirstNoCase(text, L"%1", GroupThousands(std::to_wstring(shown), gThousandsSeparator));
    text =
        ReplaceFirstNoCase(text, L"%2", GroupThousands(std::to_wstring(dse.TotalFiles), gThousandsSeparator));
    text = ReplaceFirstNoCase(text, L"%3", DspStatusSizeText(size));
    SetStatus(text, 101);
}

// --- drives and start

std::wstring TForm_DSP::SelectedDrive() const {
    const int index = DriveComboBoxEx1.ItemIndex();
    if (index < 0 || index >= DriveComboBoxEx1.Count() || DriveComboBoxEx1.Item(index).empty())
        return {};
    return std::wstring(1, static_cast<wchar_t>(std::towupper(DriveComboBoxEx1.Item(index)[0])));
}

bool TForm_DSP::SelectDrive(wchar_t letter) {
    letter = static_cast<wchar_t>(std::towupper(letter));
    for (int i = 0; i < DriveComboBoxEx1.Count(); ++i) {
        if (!DriveComboBoxEx1.Item(i).empty() && std::towupper(DriveComboBoxEx1.Item(i)[0]) == letter) {
            DriveComboBoxEx1.SetItemIndex(i);
            return true;
        }
    }
    return false;
}

void TForm_DSP::FormShow() {
    if (ONSHOW_DONE)
        return;
    ONSHOW_DONE = true;
    // Local drives with a medium: no A:, network, optical or RAM drives.
    DriveComboBoxEx1.Clear();
    for (const std::wstring& item : source_.driveItems()) {
        if (item.empty())
            continue;
        const wchar_t letter = static_cast<wchar_t>(std::towupper(item[0]));
        if (letter == L'A')
            continue;
        const unsigned type = source_.driveType(std::wstring{letter, L':', L'\\'});
        if (type == kRemote || type == kCdRom || type == kRamDisk)
            continue;
        std::int64_t freeBytes = 0, totalBytes = 0;
        if (!source_.driveSpace(letter, freeBytes, totalBytes) || totalBytes <= 0)
            continue;
        DriveComboBoxEx1.AddItem(item);
    }
    if (DriveComboBoxEx1.Count() > 0)
        DriveComboBoxEx1.SetItemIndex(0);
    AdvToolBarButton_Analyse.SetEnabled(DiskSpaceExplorer->LibraryLoaded() && DriveComboBoxEx1.Count() > 0);
    VeskThreadTimer_ContextCheck.Enabled = true;
}

void TForm_DSP::VeskThreadTimer_ContextCheckTimer() {
    VeskThreadTimer_ContextCheck.Enabled = false;
    wchar_t letter = 0;
    if (StartArguments.size() >= 2 && Upper(StartArguments[0]) == L"-CONTEXTDL" && !StartArguments[1].empty())
        letter = static_cast<wchar_t>(std::towupper(StartArguments[1][0]));
    StartArguments.clear();  // once per page life
    if (gDiskSpaceExplorerDrive != 0) {
        letter = static_cast<wchar_t>(std::towupper(gDiskSpaceExplorerDrive));
        gDiskSpaceExplorerDrive = 0;
    }
    if (letter == 0)
        return;
    if (!SelectDrive(letter)) {
        DebugLog(L"Disk space explorer: drive " + std::wstring(1, letter) + L" asked for is not offered");
        return;
    }
    AdvToolBarButton_AnalyseClick();
}

// --- analysis

void TForm_DSP::AdvToolBarButton_AnalyseClick() {
    if (OperationRunning() || !DiskSpaceExplorer->LibraryLoaded())
        return;
    const std::wstring drive = SelectedDrive();
    if (drive.empty())
        return;
    std::int64_t freeBytes = 0, totalBytes = 0;
    if (!source_.driveSpace(drive[0], freeBytes, totalBytes) || totalBytes <= 0) {
        ShowWarning(MESSAGE_DSP_NO_MEDIA_IN_DRIVE);
        return;
    }
    FillFilterBox();
    Panel_NothingDoneYet.SetVisible(false);
    SetStatus(MESSAGEHTML_DSP_STATUS_SCANNING, 15);
    for (Control* control : {static_cast<Control*>(&JvDirectoryListBox1),
                             static_cast<Control*>(&AdvSplitter1), static_cast<Control*>(&Panel_Rechts)})
        control->SetVisible(false);
    analysed_ = false;
    VirtualDrawTree_DT.SetModel(nullptr);
    JvDirectoryListBox1.SetModel(nullptr);
    list_.Clear();
    folders_.Clear();
    ProgressBar1.SetPosition(0);
    ProgressBar1.SetVisible(true);
    DriveComboBoxEx1.SetEnabled(false);
    Edit_DSP_Filter.SetText(L"");
    std::wstring root = Upper(source_.volumeRoot(drive[0]));
    if (root.empty() || root.back() != L'\\')
        root.push_back(L'\\');
    analysedLetter_ = drive[0];
    const OperationOutcome outcome = RunLongOperation([&](const OperationHooks& hooks) {
        TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
        if (!dse.DO_Drive(root, hooks) && hooks.Continue() && !dse.LastError.empty())
            throw OperationFailure(dse.LastError);
    });
    DebugLog(L"Disk space explorer: " + root + L" read, " + std::to_wstring(DiskSpaceExplorer->Count()) +
             L" rows, " + std::to_wstring(DiskSpaceExplorer->MemoryBytes() / 1024) + L" KB");
    ProgressBar1.SetVisible(false);
    DriveComboBoxEx1.SetEnabled(true);
    VirtualDrawTree_DT.SetModel(&list_);
    JvDirectoryListBox1.SetModel(&folders_);
    if (gAppClosing.load() != 0)
        return;
    analysed_ = true;
    (void)outcome;  // a failure was shown; a stopped reading shows what was read
    FillFolderList();
    if (DiskSpaceExplorer->Count() > 0)
        (void)TypeIcon(DiskSpaceExplorer->Root());  // the folder list's icon
    for (Control* control :
         {static_cast<Control*>(&AdvGlowButton_Files), static_cast<Control*>(&AdvGlowButton_Folders),
          static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Panel_Rechts)})
        control->SetVisible(true);
    AdvSplitter1.SetLeft(JvDirectoryListBox1.Left() + JvDirectoryListBox1.Width());
    currentFolder_ = DiskSpaceExplorer->Count() > 0 ? DiskSpaceExplorer->FullPath(0) : std::wstring();
    AdvGlowButton_FoldersClick();
}

void TForm_DSP::FillFolderList() {
    TreeUpdateBracket bracket(folders_);
    folders_.Clear();
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    // Entries come in tree order: the parent of each folder is on the stack of open folders.
    std::vector<std::pair<DseIndex, TreeNodeBase*>> open;
    for (DseIndex i = 0; i < dse.Count(); ++i) {
        if (!dse.IsFolder(i))
            continue;
        const DseIndex parent = dse.Parent(i);
        while (!open.empty() && open.back().first != parent)
            open.pop_back();
        TreeNodeBase* node = folders_.AddChild(open.empty() ? nullptr : open.back().second, DspRow{i});
        open.emplace_back(i, node);
    }
    if (TreeNodeBase* top = folders_.GetFirst()) {
        folders_.SetExpanded(top, true);
        folders_.SetSelected(top, true);
        folders_.SetFocusedNode(top);
    }
}

void TForm_DSP::SetCurrentFolder(const std::wstring& path) {
    currentFolder_ = path;
    const DseIndex entry = DiskSpaceExplorer->FindRootNodeForDir(path);
    if (entry != kNoDseEntry) {
        // Follow in the folder list: its row selected and its parents open.
        for (TreeNodeBase* node = folders_.GetFirst(); node; node = folders_.GetNext(node)) {
            if (DspList::Data(*node).Entry != entry)
                continue;
            for (TreeNodeBase* up = node->Parent(); up; up = up->Parent())
                folders_.SetExpanded(up, true);
            folders_.ClearSelection();
            folders_.SetSelected(node, true);
            folders_.SetFocusedNode(node);
            JvDirectoryListBox1.ScrollIntoView(node, true);
            break;
        }
    }
    JvDirectoryListBox1Change();
}

void TForm_DSP::FillList(const std::vector<DseIndex>& rows) {
    TreeUpdateBracket bracket(list_);
    list_.Clear();
    for (DseIndex entry : rows)
        list_.AddChild(nullptr, DspRow{entry});
}

void TForm_DSP::SortList() {
    const int column = VirtualDrawTree_DT.SortColumn() >= 0 ? VirtualDrawTree_DT.SortColumn() : 4;
    VirtualDrawTree_DT.SortTree(column, VirtualDrawTree_DT.SortColumn() >= 0
                                            ? VirtualDrawTree_DT.CurrentSortDirection()
                                            : SortDirection::Ascending);
}

void TForm_DSP::AdvGlowButton_FoldersClick() {
    if (!analysed_)
        return;
    DiskSpaceExplorer->FLAG_SHOW_FULLPATH = false;
    VirtualDrawTree_DT.Column(1).Visible = true;
    VirtualDrawTree_DT.Column(2).Visible = true;
    VirtualDrawTree_DT.ColumnsChanged();
    SetPressedLook(AdvGlowButton_Folders, true);
    SetPressedLook(AdvGlowButton_Files, false);
    for (Control* control :
         {static_cast<Control*>(&Label_DSP_FilterDESC), static_cast<Control*>(&ComboBox_DSP_Filter),
          static_cast<Control*>(&Label_DSP_TypedFilterDESC), static_cast<Control*>(&Edit_DSP_Filter),
          static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Label_DSP_ChartDESC), static_cast<Control*>(&ComboBox_DSP_Chart)})
        control->SetVisible(true);
    Panel_Chart.SetVisible(ChartMode() != DspChartMode::None);
    AdvSplitter2.SetVisible(ChartMode() != DspChartMode::None);
    fileView_ = false;
    JvDirectoryListBox1Change();
    Resized();
}

void TForm_DSP::AdvGlowButton_FilesClick() {
    if (!analysed_)
        return;
    DiskSpaceExplorer->FLAG_SHOW_FULLPATH = true;
    VirtualDrawTree_DT.Column(1).Visible = false;
    VirtualDrawTree_DT.Column(2).Visible = false;
    VirtualDrawTree_DT.ColumnsChanged();
    SetPressedLook(AdvGlowButton_Files, true);
    SetPressedLook(AdvGlowButton_Folders, false);
    for (Control* control :
         {static_cast<Control*>(&JvDirectoryListBox1), static_cast<Control*>(&AdvSplitter1),
          static_cast<Control*>(&Label_DSP_ChartDESC), static_cast<Control*>(&ComboBox_DSP_Chart),
          static_cast<Control*>(&Panel_Chart), static_cast<Control*>(&AdvSplitter2)})
        control->SetVisible(false);
    fileView_ = true;
    // Every file of the drive; with a filter in force only those that pass.
    std::vector<DseIndex> files = DiskSpaceExplorer->Copy_All_Files();
    if (!DiskSpaceExplorer->CURRENT_FILTER.empty())
        std::erase_if(files, [this](DseIndex i) { return !DiskSpaceExplorer->IsVisible(i); });
    FillList(files);
    SortList();
    Resized();
}

void TForm_DSP::JvDirectoryListBox1Change() {
    if (!analysed_ || fileView_)
        return;
    const DseIndex node = DiskSpaceExplorer->FindRootNodeForDir(currentFolder_);
    if (node == kNoDseEntry)
        return;  // not in the analysed tree: the list stays as it is
    FillList(DiskSpaceExplorer->Copy_Visible_Children(node, !DiskSpaceExplorer->CURRENT_FILTER.empty()));
    SortList();
    Resized();
}

void TForm_DSP::VirtualDrawTree_DTDblClick() {
    const DseIndex entry = FirstSelected();
    if (entry == kNoDseEntry || fileView_ || !DiskSpaceExplorer->IsFolder(entry))
        return;
    SetCurrentFolder(DiskSpaceExplorer->FullPath(entry));
}

// --- the filter

void TForm_DSP::ComboBox_DSP_FilterChange() {
    if (READING_SETTINGS_NOW || !analysed_)
        return;
    const int index = ComboBox_DSP_Filter.ItemIndex();
    if (index < 0)
        return;
    if (index == 0) {
        DiskSpaceExplorer->ShowAllNodes();
        if (fileView_)
            AdvGlowButton_FilesClick();
        else
            JvDirectoryListBox1Change();
        return;
    }
    static const wchar_t* const kGroups[] = {L"Edit_DSP_Audio",           L"Edit_DSP_Video", L"Edit_DSP_Bild",
                                             L"Edit_DSP_Archive",         L"Edit_DSP_Docs",  L"Edit_DSP_Apps",
                                             L"Edit_DSP_Formate_OwnGroup"};
    static const wchar_t* const kDefaults[] = {L"MP3 ; OGG ; WAV ; MID ; WMA",
                                               L"AVI ; MPG ; MPEG ; RM ; WMV ; MOV ; VOB",
                                               L"BMP ; JPG ; JPEG ; PNG ; GIF ; PSD ; TGA ; TIF",
                                               L"ZIP ; RAR ; CAB ; 7Z ; ACE ; GZIP ; TAR",
                                               L"DOC ; XLS ; XLM ; PPT ; RTF ; HTM ; HTML",
                                               L"EXE ; COM ; BAT ; DLL ; OCX",
                                               L""};
    const std::size_t group = static_cast<std::size_t>(index - 1);
    if (group >= std::size(kGroups))
        return;
    Auswertung(Read_Filter_From_Edit(Settings().EditText(kGroups[group], kDefaults[group])));
}

void TForm_DSP::Edit_DSP_FilterKeyPress(wchar_t& key) {
    if (key != L'\r' || !analysed_)
        return;
    key = 0;
    // One typed extension: "*.zip" and "zip" alike; the text is not split at ";".
    std::wstring text = Upper(Edit_DSP_Filter.Text());
    if (text.rfind(L"*.", 0) == 0)
        text.erase(0, 2);
    if (text.empty())
        return;
    READING_SETTINGS_NOW = true;
    ComboBox_DSP_Filter.SetItemIndex(-1);
    READING_SETTINGS_NOW = false;
    Auswertung({text});
}

void TForm_DSP::Auswertung(const std::vector<std::wstring>& list) {
    std::wstring text;
    for (const std::wstring& extension : list)
        text += extension + L"\r\n";
    TDiskSpaceExplorer& dse = *DiskSpaceExplorer;
    if (text == dse.CURRENT_FILTER)
        return;
    VirtualDrawTree_DT.SetModel(nullptr);
    list_.Clear();
    ProgressBar_Auswertung.Max = static_cast<std::int64_t>(dse.Count());
    ProgressBar_Auswertung.SetPosition(0);
    ProgressBar_Auswertung.SetVisible(true);
    SetStatus(MESSAGEHTML_DSP_STATUS_FILTERING, 15);
    OperationHooks hooks;
    hooks.showProgress = [this](std::int64_t position, std::int64_t) {
        ProgressBar_Auswertung.SetPosition(position);
        App().ProcessMessages();
    };
    dse.ApplyFilter(list, hooks);
    ProgressBar_Auswertung.SetVisible(false);
    VirtualDrawTree_DT.SetModel(&list_);
    if (fileView_)
        AdvGlowButton_FilesClick();
    else
        JvDirectoryListBox1Change();
}

// --- the popup menu

DseIndex TForm_DSP::FirstSelected() const {
    TreeNodeBase* node = list_.GetFirstSelected();
    return node ? DspList::Data(*node).Entry : kNoDseEntry;
}

std::vector<DseIndex> TForm_DSP::SelectedEntries() const {
    std::vector<DseIndex> entries;
    for (TreeNodeBase* node = list_.GetFirstSelected(); node; node = list_.GetNextSelected(node))
        entries.push_back(DspList::Data(*node).Entry);
    return entries;
}

void TForm_DSP::AdvPopupMenu_DSPPopup() {
    const std::size_t selected = list_.SelectedCount();
    const DseIndex first = FirstSelected();
    const bool folder = first != kNoDseEntry && DiskSpaceExplorer->IsFolder(first);
    for (MenuItem& item : AdvPopupMenu_DSP.Items) {
        if (item.name == L"PopUp_OpenFile" || item.name == L"PopUp_ShowFolder")
            item.enabled = selected == 1 && !folder;
        else if (item.name == L"PopUp_OpenFolder")
            item.enabled = selected == 1 && folder;
        else if (item.name == L"PopUp_Delete")
            item.enabled = selected >= 1;
    }
}

void TForm_DSP::PopUp_OpenFileClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && !DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FullPath(entry));
}

void TForm_DSP::PopUp_ShowFolderClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && !DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FolderText(entry));
}

void TForm_DSP::PopUp_OpenFolderClick() {
    const DseIndex entry = FirstSelected();
    if (entry != kNoDseEntry && DiskSpaceExplorer->IsFolder(entry))
        source_.openPath(DiskSpaceExplorer->FullPath(entry));
}

void TForm_DSP::PopUp_DeleteClick() {
    const std::vector<DseIndex> entries = SelectedEntries();
    if (entries.empty())
        return;
    std::vector<std::wstring> paths, noBin, wildcards;
    const bool bin = DriveHasRecycleBin(std::wstring{analysedLetter_, L':', L'\\'}, source_.driveType);
    for (DseIndex entry : entries) {
        const std::wstring path = DiskSpaceExplorer->FullPath(entry);
        if (path.find_first_of(L"*?") != std::wstring::npos)
            wildcards.push_back(path);
        else if (!bin)
            noBin.push_back(path);
        else
            paths.push_back(path);
    }
    auto listed = [](const std::wstring& head, const std::vector<std::wstring>& items) {
        std::wstring text = head;
        for (std::size_t i = 0; i < items.size() && i < 10; ++i)
            text += L"\r\n" + items[i];
        if (items.size() > 10)
            text += L"\r\n...";
        return text;
    };
    if (!wildcards.empty())
        ShowWarning(listed(Label_DSP_RecycleWildcards.Caption(), wildcards));
    if (!noBin.empty())
        ShowWarning(listed(Label_DSP_RecycleNoBin.Caption(), noBin));  // never deleted for good from here
    if (paths.empty())
        return;
    if (AskYesOrNo(MESSAGE_DSP_DELETE_ASK_SURE, 7, 6) != 6)
        return;
    const DspRecycleReport report = source_.recycle(paths, Handle());
    std::wstring done = Label_DSP_RecycleDone.Caption();
    done = ReplaceFirstNoCase(done, L"%1", std::to_wstring(report.recycled.size()));
    done = ReplaceFirstNoCase(done, L"%2", std::to_wstring(paths.size() + noBin.size() + wildcards.size()));
    ShowInfo(report.failed.empty() ? done : listed(done, report.failed));
}

// --- the charts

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
    std::stable_sort(rows.begin(), rows.end(),
                     [&](DseIndex a, DseIndex b) { return engine.Size(a) > engine.Size(b); });
    const std::size_t limit = static_cast<std::size_t>(std::clamp(maxSections, 2, 16));
    const std::size_t count = std::min(rows.size(), limit);
    const bool rest = rows.size() > limit;
    const double total = static_cast<double>(engine.TotalSize);
    auto share = [&](std::int64_t bytes) {
        return total > 0 ? static_cast<double>(bytes) * 100.0 / total : 0.0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (rest && i == count - 1) {
            std::int64_t bytes = 0;
            for (std::size_t j = i; j < rows.size(); ++j)
                bytes += engine.Size(rows[j]);
            sections.push_back({share(bytes), restName, kRest, kRest});
            break;
        }
        std::wstring name(engine.Name(rows[i]));
        if (name.size() > 30)
            name = name.substr(0, 30) + L"...";
        sections.push_back({share(engine.Size(rows[i])), name, kColors[i], kColors[i]});
    }
    return sections;
}

DspChartMode TForm_DSP::ChartMode() const {
    const int index = ComboBox_DSP_Chart.ItemIndex();
    return index >= 0 && index <= 3 ? static_cast<DspChartMode>(index) : DspChartMode::All;
}

void TForm_DSP::ComboBox_DSP_ChartChange() {
    if (READING_SETTINGS_NOW || !analysed_ || !Panel_Rechts.Visible())
        return;
    const bool shown = ChartMode() != DspChartMode::None && !fileView_;
    Panel_Chart.SetVisible(shown);
    AdvSplitter2.SetVisible(shown);
    Resized();
    Panel_Rechts.Invalidate();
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
    if (mode == DspChartMode::All)
        pie = static_cast<int>(std::nearbyint(height * 1.24));
    else if (mode == DspChartMode::PieAndLegend)
        pie = std::max(0, width - kLegendWidth);
    const int legendLeft = pieShown ? pie : 0;
    NChart1.SetBounds(0, 0, pie, height);
    NChart2.SetBounds(legendLeft, 0, kLegendWidth, height);
    NChart3.SetBounds(legendLeft + kLegendWidth, 0, std::max(0, width - legendLeft - kLegendWidth), height);
    Refresh_DIAGRAM();
}

void TForm_DSP::Refresh_DIAGRAM() {
    if (ChartMode() == DspChartMode::None || !Panel_Chart.Visible())
        return;
    std::vector<DseIndex> rows;
    list_.ForEach([&](DspList::Node& node) { rows.push_back(node.Data.Entry); });
    const std::vector<ChartSection> sections = DspChartSections(
        *DiskSpaceExplorer, rows, Settings().SpinValue(L"SpinEdit_DSP_Diagram", 10), MESSAGE_DSP_REST);
    const bool ring = Settings().Checked(L"CheckBox_DSP_Donut", false);
    const bool half = Settings().Checked(L"CheckBox_DSP_Pie_Halb", false);
    const ChartKind kinds[] = {ChartKind::Pie, ChartKind::Legend, ChartKind::Bars};
    Chart* charts[] = {&NChart1, &NChart2, &NChart3};
    for (int i = 0; i < 3; ++i) {
        Chart& chart = *charts[i];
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
