// file_tools/file_wiper_page.h — TForm_FW, the file wiper's page: a list of files, folders, the
// recycle bins and drives' free space (added through the buttons, the menus or dropped from
// Explorer), destroyed with the method of the options dialog, with progress, elapsed and remaining
// time, and a result box. The engine and its list live as long as the page.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "file_tools/file_wiper.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

using FwTree = TreeModel<TTreeData_FW>;

class TForm_FW : public ModulePage {
public:
    // `core` and `emptyRecycleBins` replace the real drives and bins in tests.
    explicit TForm_FW(ShellServices* shell);
    TForm_FW(ShellServices* shell, CoreFileRoutines core, std::function<void()> emptyRecycleBins);
    ~TForm_FW() override;

    // --- handlers
    void AdvToolBarButton_FW_AddFolder3Click();
    void AdvToolBarButton_FW_AddFiles3Click();
    void AdvToolBarButton_FW_AddRecycleBinClick();
    void AdvGlowButton_FreeSpaceClick();
    // The drive items of the free-space menu as it opens now (B: to Z:, removable or fixed drives).
    void AdvPopupMenu_FreeSpacePopup();
    void AddFreeSpaceOf(wchar_t drive);
    void AdvToolBarButton_FW_DeleteListClick();
    void AdvToolBarButton_FW_DeleteSelectedFromListClick();
    void AdvToolBarButton_FW_StartClick();
    void AdvToolBarButton_FW_StopClick();
    void VeskThreadTimer_ContextCheckTimer();
    void VeskThreadTimer_CountTimeTimer();
    // Files and folders dropped from Explorer (or handed over otherwise); ignored during a run.
    void DropPaths(const std::vector<std::wstring>& paths);
    // After every change of the list: the tree, the counts, the buttons and the placeholder.
    void RefreshList();

    TFileWiper& Engine() { return FW; }
    FwTree& Rows() { return rows_; }
    // The method of the last run (0 .. 3, as the engine numbers them).
    int LastMethod() const { return FW.USE_WIPE_METHOD; }
    int LastErrors = 0, LastFilesWiped = 0;
    // The start switch and its argument (from the command line; tests set them).
    std::vector<std::wstring> StartArguments;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_FW_Start{this, L"AdvToolBarButton_FW_Start"};
    ToolBarButton AdvToolBarButton_FW_Stop{this, L"AdvToolBarButton_FW_Stop"};
    ToolBarButton AdvToolBarButton_FW_DeleteList{this, L"AdvToolBarButton_FW_DeleteList"};
    ToolBarButton AdvToolBarButton_FW_DeleteSelectedFromList{this,
                                                             L"AdvToolBarButton_FW_DeleteSelectedFromList"};
    ToolBarButton AdvToolBarButton_FW_AddFolder3{this, L"AdvToolBarButton_FW_AddFolder3"};
    ToolBarButton AdvToolBarButton_FW_AddFiles3{this, L"AdvToolBarButton_FW_AddFiles3"};
    ToolBarButton AdvToolBarButton_FW_AddRecycleBin{this, L"AdvToolBarButton_FW_AddRecycleBin"};
    GlowButton AdvGlowButton_FreeSpace{this, L"AdvGlowButton_FreeSpace"};
    TreeListView VirtualDrawTree_FW{this, L"VirtualDrawTree_FW"};
    Panel Panel_NothingDoneYet{this, L"Panel_NothingDoneYet"};
    Image Image_NothingDoneYet{this, L"Image_NothingDoneYet"};
    HtmlLabel HTMLabel_NothingDoneYet{this, L"HTMLabel_NothingDoneYet"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_FW{this, L"Image_FW"};
    HtmlLabel HTMLabel_FW_Status{this, L"HTMLabel_FW_Status"};
    Image Image_FW_Status_Files{this, L"Image_FW_Status_Files"};
    Image Image_FW_Status_Folders{this, L"Image_FW_Status_Folders"};
    Image Image_FW_Status_Progress{this, L"Image_FW_Status_Progress"};
    Label Label_FW_FilesDesc{this, L"Label_FW_FilesDesc"};
    Label Label_FW_FoldersDesc{this, L"Label_FW_FoldersDesc"};
    Label Label_FW_ProgressDesc{this, L"Label_FW_ProgressDesc"};
    Label Label_FW_Files{this, L"Label_FW_Files"};
    Label Label_FW_Folders{this, L"Label_FW_Folders"};
    Label Label_FW_Progress{this, L"Label_FW_Progress"};
    AdvProgressBar ProgressBar_FW{this, L"ProgressBar_FW"};
    Label Label_TimeDesc1{this, L"Label_TimeDesc1"};
    Label Label_Time1{this, L"Label_Time1"};
    Label Label_TimeDesc2{this, L"Label_TimeDesc2"};
    Label Label_Time2{this, L"Label_Time2"};
    PopupMenu AdvPopupMenu_FW{this, L"AdvPopupMenu_FW"};
    PopupMenu AdvPopupMenu_FreeSpace{this, L"AdvPopupMenu_FreeSpace"};
    TVeskThreadTimer VeskThreadTimer_CountTime{this, L"VeskThreadTimer_CountTime"};
    TVeskThreadTimer VeskThreadTimer_ContextCheck{this, L"VeskThreadTimer_ContextCheck"};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Build();
    void SetStatus(const std::wstring& html);
    void SetListButtonsEnabled(bool enabled);
    bool Running() const { return OperationRunning(); }

    TFileWiper FW;
    FwTree rows_;
    bool shownOnce_ = false;
    std::chrono::steady_clock::time_point starttime_;
    std::int64_t position_ = 0, maximum_ = 0;
};

// "hh:mm:ss" of a duration in whole seconds (hours at least two digits).
std::wstring FormatWipeTime(std::int64_t seconds);
