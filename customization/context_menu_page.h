// customization/context_menu_page.h — TForm_CM, the context-menu manager's page: every Explorer
// context-menu handler and namespace extension as a check-box row, filtered by manufacturer and a
// search text, the properties of a handler's file, and the changed check boxes applied after every
// key and value they touch was backed up.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "customization/context_menu_manager.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

struct ContextMenuPageSetup {
    ContextMenuPlaces places = DefaultContextMenuPlaces();
    std::wstring backupFolder;  // empty: <program folder>\Backups
};

// The file the properties button shows for a server file text: unquoted, expanded, a RUNDLL32 line's
// library, a bare name found in the Windows or System folder.
[[nodiscard]] std::wstring HandlerPropertiesPath(const std::wstring& serverFile);

class TForm_CM : public ModulePage {
public:
    explicit TForm_CM(ShellServices* shell, ContextMenuPageSetup setup = {});
    ~TForm_CM() override;

    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void Update_Displays();
    void AdvGlowButton_ApplyClick();
    void AdvToolBarButton_ActivateClick();
    void AdvGlowButton_DeactivateClick();
    void AdvGlowButton_InfoClick();
    void VirtualDrawTree_CM2Change();
    void VirtualDrawTree_CM2Checked();
    void ComboBoxEx_FilterChange();
    void AdvGlowButton_MainmenuClick();
    // Points the page at other places (the gallery's scene); the next refresh reads them.
    void UseSetup(ContextMenuPageSetup setup);

    // Shows a file's properties (tests record the path instead).
    std::function<void(const std::wstring& path)> ShowProperties;
    bool AutoStart = true;

    TContextMenuManager::Model Rows;
    std::optional<TContextMenuManager> CM;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Apply{this, L"AdvGlowButton_Apply"};
    ToolBarButton AdvToolBarButton_Activate{this, L"AdvToolBarButton_Activate"};
    GlowButton AdvGlowButton_Deactivate{this, L"AdvGlowButton_Deactivate"};
    GlowButton AdvGlowButton_Info{this, L"AdvGlowButton_Info"};
    ComboBox ComboBoxEx_Filter{this, L"ComboBoxEx_Filter"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_CM2{this, L"VirtualDrawTree_CM2"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Image Image_Status_Visible{this, L"Image_Status_Visible"};
    Label Label_DESC2{this, L"Label_DESC2"};
    Label Label_Status_Visible{this, L"Label_Status_Visible"};
    Image Image_Status_Changes{this, L"Image_Status_Changes"};
    Label Label_DESC3{this, L"Label_DESC3"};
    Label Label_Status_Changes{this, L"Label_Status_Changes"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void DrawCell(TreeCellPaint& paint);
    TContextMenuManager::Node* Selected() const;

    ContextMenuPageSetup setup_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
