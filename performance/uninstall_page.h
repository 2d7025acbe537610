// performance/uninstall_page.h — TForm_Uninstall, the uninstall manager's page: every installed
// program with its publisher, install date and size, the selected program's details, its uninstall run
// (Windows Installer products through msiexec /x and their product code) and the removal of an entry
// whose uninstaller is gone, backed up first and touching exactly the row's own key.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "interface_kit/vesk_thread_timer.h"
#include "performance/uninstall_manager.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

struct UninstallPageSetup {
    UninstallPlaces places = DefaultUninstallPlaces();
    std::wstring backupFolder;  // empty: <program folder>\Backups
};

// What the uninstall run starts for a row: "msiexec.exe /x {product code}" for a Windows Installer
// product, nothing for a package file (opening it would install or repair), else the uninstall command.
[[nodiscard]] std::wstring UninstallRunCommand(const TTreeData_Uninstall& row);

class TForm_Uninstall : public ModulePage {
public:
    explicit TForm_Uninstall(ShellServices* shell, UninstallPageSetup setup = {});
    ~TForm_Uninstall() override;

    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void VirtualDrawTree_UNINSTALLChange();
    void AdvToolBarButton_UninstallClick();
    void AdvToolBarButton_DeleteEntryClick();
    void Apply_Filter();
    void AdvGlowButton_MainmenuClick();
    // Points the page at other Uninstall keys (the gallery's scene); the next refresh reads them.
    void UseSetup(UninstallPageSetup setup);

    // Starts a command: waits for it when `wait`. Tests record the command instead.
    std::function<void(const std::wstring& command, bool wait)> RunCommand;
    bool AutoStart = true;

    TUninstallManager::Model Rows;
    std::optional<TUninstallManager> UNINSTALL;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    ToolBarButton AdvToolBarButton_Uninstall{this, L"AdvToolBarButton_Uninstall"};
    ToolBarButton AdvToolBarButton_DeleteEntry{this, L"AdvToolBarButton_DeleteEntry"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_UNINSTALL{this, L"VirtualDrawTree_UNINSTALL"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_TotalDESC{this, L"Label_TotalDESC"};
    Label Label_DefektDESC{this, L"Label_DefektDESC"};
    Label Label_UNINSTALL_Total{this, L"Label_UNINSTALL_Total"};
    Label Label_UNINSTALL_Defekt{this, L"Label_UNINSTALL_Defekt"};
    Image Image_Status_Total{this, L"Image_Status_Total"};
    Image Image_Status_Apps{this, L"Image_Status_Apps"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};
    ImageList ImageList_Icons{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void DrawCell(TreeCellPaint& paint);
    int IconOf(const TTreeData_Uninstall& row);
    TUninstallManager::Node* Selected() const;

    UninstallPageSetup setup_;
    std::map<std::pair<std::wstring, int>, int> icons_;  // each icon extracted once, not at every paint
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
};
