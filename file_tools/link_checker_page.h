// file_tools/link_checker_page.h — TForm_LNKs, the broken shortcut finder's page: on first show it
// scans the start menus and desktops (the locations of the scan button's menu), shows every shortcut
// as valid, invalid or skipped, filters the list by state and text, moves the checked shortcuts to the
// Recycle Bin and opens the shell's properties of one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "file_tools/link_checker.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

class TForm_LNKs : public ModulePage {
public:
    explicit TForm_LNKs(ShellServices* shell);
    ~TForm_LNKs() override;

    // --- handlers
    void AdvToolBarButton_RefreshClick();
    void AdvGlowButton_DeleteClick();
    void AdvGlowButton_MarkInvalidClick();
    void AdvGlowButton_SelectNoneClick();
    void AdvGlowButton_InfoClick();
    void ComboBoxEx_FilterChange();
    void VeskThreadTimer_AutoStartSearchTimer();
    void VirtualDrawTree_LNKsChange();
    void Update_Counters();

    // Whether the scan button's menu item (MenuItem_LNKs_...) is checked; tests and the page set them.
    bool MenuChecked(std::wstring_view name) const;
    void SetMenuChecked(std::wstring_view name, bool checked);
    // The folders of the checked locations. Default: the system's start menus and desktops.
    std::function<std::vector<LinkLocation>(const bool chosen[5])> Locations;
    // The shell's properties dialog of a shortcut; true when it opened.
    std::function<bool(const std::wstring& linkPath)> ShowProperties;

    TLinkChecker& Engine() { return checker_; }
    LNKTree& Rows() { return rows_; }
    const LinkScanTotals& LastScan() const { return scan_; }
    // The text of a location (0 .. 4) for the list and the status.
    static std::wstring LocationText(std::int32_t location);

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Info{this, L"AdvGlowButton_Info"};
    GlowButton AdvGlowButton_MarkInvalid{this, L"AdvGlowButton_MarkInvalid"};
    GlowButton AdvGlowButton_SelectNone{this, L"AdvGlowButton_SelectNone"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    ComboBox ComboBoxEx_Filter{this, L"ComboBoxEx_Filter"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_LNKs{this, L"VirtualDrawTree_LNKs"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_InfoBar_Progress{this, L"Label_InfoBar_Progress"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Image Image_Status_Invalid{this, L"Image_Status_Invalid"};
    Label Label_Status_Invalid{this, L"Label_Status_Invalid"};
    Image Image_Status_Selected{this, L"Image_Status_Selected"};
    Label Label_Status_Selected{this, L"Label_Status_Selected"};
    PopupMenu AdvPopupMenu_LNKs_Search{this, L"AdvPopupMenu_LNKs_Search"};
    TVeskThreadTimer VeskThreadTimer_AutoStartSearch{this, L"VeskThreadTimer_AutoStartSearch"};
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList_32{32, 32};

    bool AutoStartSearch_Done = false;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationStatus(std::wstring_view text) override;

private:
    void Build();
    void SetStatus(const std::wstring& html, int stripeCell);
    void DrawCell(TreeCellPaint& paint);
    void SetListControlsEnabled(bool enabled);

    LNKTree rows_;
    TLinkChecker checker_;
    LinkScanTotals scan_;
    bool readingSettingsNow_ = false;
};
