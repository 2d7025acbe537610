// customization/icon_saver_page.h — TForm_IS, the icon saver's page: the save points of
// Backups\IconSaver beside the program, a new one under a typed name, one restored (with the desktop
// clone and the Themes restart for desktops that refuse the first attempt), selected ones deleted.
// No registry change, no backup.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "customization/icon_saver.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

// The report of a restore for the user: empty when every saved icon is back in place.
[[nodiscard]] std::wstring DescribeRestore(const RestoreReport& report);

class TForm_IS : public ModulePage {
public:
    explicit TForm_IS(ShellServices* shell, std::wstring folder = {});
    ~TForm_IS() override;

    void VeskThreadTimer1Timer();
    void AdvToolBarButton_RefreshClick();
    void VirtualDrawTree_ISChange();
    void AdvToolBarButton_NewClick();
    void AdvGlowButton_RestoreClick();
    void AdvToolBarButton_DeleteClick();
    void AdvGlowButton_MainmenuClick();
    void Read();
    [[nodiscard]] const std::wstring& Folder() const { return folder_; }
    void UseFolder(std::wstring folder) { folder_ = std::move(folder); }

    // How many further attempts follow a refused one, and the pause between them (tests shorten both).
    int RetryAttempts = 41;
    unsigned RetryPauseMs = 500;
    bool AutoStart = true;

    TIconSaver::Model Rows;
    std::optional<TIconSaver> IconSaver;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    ToolBarButton AdvToolBarButton_Delete{this, L"AdvToolBarButton_Delete"};
    GlowButton AdvGlowButton_Restore{this, L"AdvGlowButton_Restore"};
    ToolBarButton AdvToolBarButton_New{this, L"AdvToolBarButton_New"};
    Label Label_Edit{this, L"Label_Edit"};
    Label Label_NotMoved{this, L"Label_NotMoved"};
    Edit AdvEdit1{this, L"AdvEdit1"};
    TreeListView VirtualDrawTree_IS{this, L"VirtualDrawTree_IS"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_Total{this, L"Label_Total"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void DrawCell(TreeCellPaint& paint);
    // Runs `attempt` again behind the desktop clone with the Themes service stopped, until it succeeds.
    template <class Attempt>
    void RetryBehindClone(Attempt&& attempt);

    std::wstring folder_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
