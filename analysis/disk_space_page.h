// analysis/disk_space_page.h — TForm_DSP, the disk space explorer's page: a drive is analysed by
// TDiskSpaceExplorer; the folder view shows the analysed folders on the left and the chosen folder's
// rows with their totals and shares on the right, the file view every file of the drive; an extension
// filter (seven groups, the user's group or one typed extension) narrows both. Rows can be opened,
// shown in Explorer or moved to the Recycle Bin (wide paths, wildcards refused, the user told before
// anything would be deleted for good). Started with "-CONTEXTDL <path>" or with a drive letter left in
// gDiskSpaceExplorerDrive it analyses that drive once shown.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/disk_space_explorer.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/chart/chart.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/splitter.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"
#include "shell/page_drive_box.h"

// A row of the page's lists: the engine's entry it shows.
struct DspRow {
    DseIndex Entry = kNoDseEntry;
};
using DspList = TreeModel<DspRow>;

// What became of a recycle request.
struct DspRecycleReport {
    std::vector<std::wstring> recycled;  // gone from the disk afterwards
    std::vector<std::wstring> failed;    // still there, or refused (wildcards)
    bool aborted = false;
};

// What the page reads of the machine and does with it; tests and the gallery give folders as drives
// and record what would be opened or recycled. Empty members take the machine's own.
struct DiskSpacePageSource : DrivePageSource {               // volumeRoot: what is analysed for a letter
    std::function<void(const std::wstring& path)> openPath;  // the shell's "open"
    std::function<DspRecycleReport(const std::vector<std::wstring>& paths, HWND owner)> recycle;
    HKEY optionsRoot = HKEY_LOCAL_MACHINE;  // where DSP_LastChartComboBox is kept
    std::wstring optionsKey;                // <product key>\Options
};

// The chart modes of the chart box, in its order.
enum class DspChartMode {
    None = 0,
    PieAndLegend = 1,
    LegendAndBars = 2,
    All = 3,
};
// The chart sections of the listed rows: the largest first, at most `maxSections`; when there are more
// rows, the last section is the rest (`restName`, grey) holding every row from that place on. Values
// are shares of the drive in percent (0 for an empty drive); names are cut to 30 characters and "...".
[[nodiscard]] std::vector<ChartSection> DspChartSections(const TDiskSpaceExplorer& engine,
                                                         std::vector<DseIndex> rows,
                                                         int maxSections,
                                                         const std::wstring& restName);

// Sends each path alone to the Recycle Bin with its full wide path; "*" and "?" are refused. The shell
// is asked to warn before it would delete anything for good instead.
[[nodiscard]] DspRecycleReport RecycleEachWithShell(const std::vector<std::wstring>& paths, HWND owner);
// Whether the drive of `path` has a Recycle Bin (fixed local drives only).
[[nodiscard]] bool DriveHasRecycleBin(const std::wstring& path,
                                      const std::function<unsigned(const std::wstring& root)>& driveType);

class TForm_DSP : public ModulePage {
public:
    explicit TForm_DSP(ShellServices* shell);
    TForm_DSP(ShellServices* shell, DiskSpacePageSource source);
    ~TForm_DSP() override;

    // --- handlers
    void FormShow();
    void VeskThreadTimer_ContextCheckTimer();
    void AdvToolBarButton_AnalyseClick();
    void AdvGlowButton_FilesClick();
    void AdvGlowButton_FoldersClick();
    void JvDirectoryListBox1Change();
    void VirtualDrawTree_DTDblClick();
    void ComboBox_DSP_FilterChange();
    void Edit_DSP_FilterKeyPress(wchar_t& key);
    void AdvPopupMenu_DSPPopup();
    void PopUp_OpenFileClick();
    void PopUp_ShowFolderClick();
    void PopUp_OpenFolderClick();
    void PopUp_DeleteClick();
    void ComboBox_DSP_ChartChange();
    void Refresh_DIAGRAM();
    [[nodiscard]] DspChartMode ChartMode() const;
    // Applies an extension list (nothing when it equals the filter in force).
    void Auswertung(const std::vector<std::wstring>& list);

    // The drive box's letter ("C"), empty without drives; selecting by letter.
    [[nodiscard]] std::wstring SelectedDrive() const;
    bool SelectDrive(wchar_t letter);
    // The folder the folder view shows (a path of the analysed tree).
    [[nodiscard]] const std::wstring& CurrentFolder() const { return currentFolder_; }
    void SetCurrentFolder(const std::wstring& path);
    [[nodiscard]] bool FolderViewShown() const { return analysed_ && !fileView_; }
    [[nodiscard]] std::wstring StatusText() const { return HTMLabel_Status.HTMLText(); }

    TDiskSpaceExplorer& Engine() { return *DiskSpaceExplorer; }
    DspList& List() { return list_; }
    DspList& Folders() { return folders_; }

    std::vector<std::wstring> StartArguments;
    bool READING_SETTINGS_NOW = false;
    bool ONSHOW_DONE = false;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Analyse{this, L"AdvToolBarButton_Analyse"};
    ComboBox DriveComboBoxEx1{this, L"DriveComboBoxEx1"};
    GlowButton AdvGlowButton_Files{this, L"AdvGlowButton_Files"};
    GlowButton AdvGlowButton_Folders{this, L"AdvGlowButton_Folders"};
    Label Label_DSP_FilterDESC{this, L"Label_DSP_FilterDESC"};
    ComboBox ComboBox_DSP_Filter{this, L"ComboBox_DSP_Filter"};
    Label Label_DSP_TypedFilterDESC{this, L"Label_DSP_TypedFilterDESC"};
    Edit Edit_DSP_Filter{this, L"Edit_DSP_Filter"};
    AdvProgressBar ProgressBar_Auswertung{this, L"ProgressBar_Auswertung"};
    TreeListView JvDirectoryListBox1{this, L"JvDirectoryListBox1"};
    Splitter AdvSplitter1{this, L"AdvSplitter1"};
    Panel Panel_Rechts{this, L"Panel_Rechts"};
    TreeListView VirtualDrawTree_DT{this, L"VirtualDrawTree_DT"};
    Panel Panel_NothingDoneYet{this, L"Panel_NothingDoneYet"};
    Image Image_NothingDoneYet{this, L"Image_NothingDoneYet"};
    HtmlLabel HTMLabel_NothingDoneYet{this, L"HTMLabel_NothingDoneYet"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    AdvProgressBar ProgressBar1{this, L"ProgressBar1"};
    Splitter AdvSplitter2{this, L"AdvSplitter2"};
    Panel Panel_Chart{this, L"Panel_Chart"};
    Chart NChart1{this, L"NChart1"};
    Chart NChart2{this, L"NChart2"};
    Chart NChart3{this, L"NChart3"};
    Label Label_DSP_ChartDESC{this, L"Label_DSP_ChartDESC"};
    ComboBox ComboBox_DSP_Chart{this, L"ComboBox_DSP_Chart"};
    PopupMenu AdvPopupMenu_DSP{this, L"AdvPopupMenu_DSP"};
    TVeskThreadTimer VeskThreadTimer_ContextCheck{this, L"VeskThreadTimer_ContextCheck"};
    // Texts of the recycle boxes, translated with the page.
    Label Label_DSP_RecycleNoBin{this, L"Label_DSP_RecycleNoBin"};
    Label Label_DSP_RecycleWildcards{this, L"Label_DSP_RecycleWildcards"};
    Label Label_DSP_RecycleDone{this, L"Label_DSP_RecycleDone"};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};
    ImageList ImageList_Types{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;
    void OptionsChanged() override;

private:
    void Build();
    void SetStatus(const std::wstring& html, int stripeCell);
    void FillFilterBox();
    void FillFolderList();
    void FillList(const std::vector<DseIndex>& rows);
    void SortList();
    void Resized();
    void LayOutCharts();
    void UpdateStatusText();
    int TypeIcon(DseIndex entry);
    std::vector<DseIndex> SelectedEntries() const;
    DseIndex FirstSelected() const;

    DiskSpacePageSource source_;
    std::unique_ptr<TDiskSpaceExplorer> DiskSpaceExplorer;
    DspList list_;
    DspList folders_;
    std::wstring currentFolder_;
    std::vector<std::pair<std::wstring, int>> typeIcons_;
    int folderIcon_ = -1;
    bool analysed_ = false;
    bool fileView_ = false;
    wchar_t analysedLetter_ = 0;
    const TStripeSkinner* stripe_ = nullptr;
};

// The size in the status line: "1,234.00 GB", "12.34 MB", "3.0 KB" or "512 Byte".
[[nodiscard]] std::wstring DspStatusSizeText(std::int64_t size);
