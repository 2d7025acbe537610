// file_tools/undeleter_page.h — TForm_UNDELETE, the undeleter's page: a drive is searched for deleted
// files, the list narrowed with a folder filter, checked rows restored to a folder on another drive.
// Started with "-CONTEXTUNDELETERECYCLE" it searches the recycle-bin folders of every listed drive.
// The page owns one TUndeleter for its lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_tools/undeleter.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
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
#include "shell/page_drive_box.h"

// What the page reads of the machine; tests and the gallery give image files as drives and answer
// the folder browser. Empty members take the machine's own.
struct UndeletePageSource : DrivePageSource {  // volumeRoot: the engine's own when empty
    std::function<std::wstring(const std::wstring& title)> askFolder;  // empty: cancelled
    std::function<bool(const std::wstring& root)> supportsEncryption;
    std::function<void(const std::wstring& counter, std::int64_t amount)> statsAddToCounter;
};

class TForm_UNDELETE : public ModulePage {
public:
    explicit TForm_UNDELETE(ShellServices* shell);
    TForm_UNDELETE(ShellServices* shell, UndeletePageSource source);
    ~TForm_UNDELETE() override;

    // --- handlers
    void FormShow();
    void AdvToolBarButton_RefreshClick();
    void AdvToolBarButton_StopClick();
    void AdvToolBarButton_UndeleteClick();
    void ButtonTestClick();
    void VeskThreadTimer_ContextCheckTimer();
    void AdvDirectoryEdit_FilterChange();
    void AdvPopupMenu_UndeletePopup();
    void PopUp_MarkAllClick();
    void PopUp_MarkNoneClick();
    void PopUp_MarkSelectedClick();
    void PopUp_UnmarkSelectedClick();
    void PopUp_SetAsFilterClick();
    // The folder the filter's browser starts in.
    [[nodiscard]] std::wstring FilterDialogInitialPath() const;
    void Update_Labels(std::int32_t Offset_Selected, std::int64_t Offset_SelectedMB);
    void Apply_Filter();

    UndeleteTree& Rows() { return rows_; }
    TUndeleter* Undeleter() { return Undeleter_.get(); }
    // The drive of the drive box ("C"), empty without drives.
    [[nodiscard]] std::wstring SelectedDrive() const;
    // The start switch (from the command line; tests set it).
    std::vector<std::wstring> StartArguments;
    bool ONSHOW_DONE = false;
    bool SPECIAL_RECYCLER_MODE = false;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    ComboBox DriveComboBoxEx1{this, L"DriveComboBoxEx1"};
    ToolBarButton AdvToolBarButton_Undelete{this, L"AdvToolBarButton_Undelete"};
    Label Label_Filter{this, L"Label_Filter"};
    Label Label_FilterHint{this, L"Label_FilterHint"};  // the filter box's text while it is empty
    Edit AdvDirectoryEdit_Filter{this, L"AdvDirectoryEdit_Filter"};
    Button AdvDirectoryEdit_FilterButton{this, L"AdvDirectoryEdit_FilterButton"};
    Button ButtonTest{this, L"ButtonTest"};
    TreeListView VirtualDrawTree_Undeleter{this, L"VirtualDrawTree_Undeleter"};
    Panel Panel_NothingDoneYet{this, L"Panel_NothingDoneYet"};
    Image Image_NothingDoneYet{this, L"Image_NothingDoneYet"};
    HtmlLabel HTMLabel_NothingDoneYet{this, L"HTMLabel_NothingDoneYet"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    AdvProgressBar ProgressBar1{this, L"ProgressBar1"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Image Image_Status_Visible{this, L"Image_Status_Visible"};
    Image Image_Status_Selected{this, L"Image_Status_Selected"};
    Image Image_Status_SelectedMB{this, L"Image_Status_SelectedMB"};
    Label Label_Status_TotalDesc{this, L"Label_Status_TotalDesc"};
    Label Label_Status_VisibleDesc{this, L"Label_Status_VisibleDesc"};
    Label Label_Status_SelectedDesc{this, L"Label_Status_SelectedDesc"};
    Label Label_Status_SelectedMBDesc{this, L"Label_Status_SelectedMBDesc"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Label Label_Status_Visible{this, L"Label_Status_Visible"};
    Label Label_Status_Selected{this, L"Label_Status_Selected"};
    Label Label_Status_SelectedMB{this, L"Label_Status_SelectedMB"};
    PopupMenu AdvPopupMenu_Undelete{this, L"AdvPopupMenu_Undelete"};
    TVeskThreadTimer VeskThreadTimer_ContextCheck{this, L"VeskThreadTimer_ContextCheck"};
    ImageList ImageList_Undelete_StatusPics{15, 12};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;

private:
    void Build();
    void SetStatus(const std::wstring& html, int stripeCell);
    void CopyOptionsToEngine();

    UndeletePageSource source_;
    UndeleteTree rows_;
    std::unique_ptr<TUndeleter> Undeleter_;
    const TStripeSkinner* stripe_ = nullptr;
};

// The checked size as the counter shows it: KB below 1,048,576 bytes (one decimal), MB below
// 1,048,576,000 bytes, else GB (two decimals, thousands grouped).
[[nodiscard]] std::wstring UndeleteCheckedSizeText(std::int64_t bytes);
