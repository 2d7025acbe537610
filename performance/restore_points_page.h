// performance/restore_points_page.h — TForm_RestorePoints, the restore points page: the machine's valid
// System Restore points (newest first), a new checkpoint with a description asked by TForm_RPNew,
// removal of the selected points and the roll-back to one point. System Restore is reached through a
// RestorePointAccess, so tests and the gallery can use the in-memory one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "interface_kit/vesk_thread_timer.h"
#include "performance/restore_points.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

// The description of a new restore point; stays open while it is blank.
class TForm_RPNew : public Form {
public:
    TForm_RPNew();
    ~TForm_RPNew() override;
    std::wstring_view Kind() const override { return L"TForm_RPNew"; }
    void Button_OkClick();

    bool OK = false;
    std::function<void(const std::wstring& text)> ShowWarning;

    Image Image_Background{this, L"Image_Background"};
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_NewSystemRestorePointDESC{this, L"HTMLabel_NewSystemRestorePointDESC"};
    Edit Edit_Decription{this, L"Edit_Decription"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Abort{this, L"Button_Abort"};
};

using RestorePointTree = TreeModel<TRestorePoint>;

class TForm_RestorePoints : public ModulePage {
public:
    explicit TForm_RestorePoints(
        ShellServices* shell,
        std::unique_ptr<RestorePointAccess> access = std::make_unique<WmiRestorePoints>());
    ~TForm_RestorePoints() override;

    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void VirtualDrawTree_RPChange();
    void AdvGlowButton_NewClick();
    void AdvGlowButton_DeleteClick();
    void AdvGlowButton_RestoreClick();
    void AdvGlowButton_MainmenuClick();
    // Another System Restore (the gallery's in-memory one); the next refresh reads it.
    void UseAccess(std::unique_ptr<RestorePointAccess> access) { access_ = std::move(access); }

    // The new point's description, or nothing when cancelled. Tests answer instead of the dialog.
    std::function<std::optional<std::wstring>()> AskDescription;
    RestoreFrequencySetting FrequencySetting;
    bool AutoStart = true;

    RestorePointTree Rows;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_New{this, L"AdvGlowButton_New"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    GlowButton AdvGlowButton_Restore{this, L"AdvGlowButton_Restore"};
    TreeListView VirtualDrawTree_RP{this, L"VirtualDrawTree_RP"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    std::unique_ptr<RestorePointAccess> access_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
