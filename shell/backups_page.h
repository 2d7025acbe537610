// shell/backups_page.h — TForm_Backups, the module page of all backups: a sortable multi-selection
// list, restore, refresh, delete, delete old backups (age from the drop-down menu) and an
// information bar with the selected backup's details.
#pragma once

#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/backups_store.h"
#include "shell/module_page.h"

// The module page for backups. Rows holds the tree rows, Backups reads, sorts and acts on them,
// and the controls show the list and the selected backup.
class TForm_Backups : public ModulePage {
public:
    // The folder defaults to the program's Backups folder; tests pass a temporary folder.
    explicit TForm_Backups(ShellServices* shell, std::wstring backupFolder = TBackups::DefaultFolder());
    ~TForm_Backups() override;

    // The event handlers can be called directly, as the tests do. Questions, warnings and
    // information go through ShellServices.
    void AdvToolBarButton_RefreshClick();
    void AdvToolBarButton_RestoreClick();
    void AdvGlowButton_DeleteClick();
    void AdvGlowButton_DeleteOldClick();
    void AdvGlowButton_MainmenuClick();
    void VirtualDrawTree_BackupsChange();
    // The age limit the drop-down menu chose (7, 14 or 30).
    [[nodiscard]] int DeleteOldDays() const;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    ToolBarButton AdvToolBarButton_Restore{this, L"AdvToolBarButton_Restore"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Delete{this, L"AdvGlowButton_Delete"};
    GlowButton AdvGlowButton_DeleteOld{this, L"AdvGlowButton_DeleteOld"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    PopupMenu AdvPopupMenu_BackupsDropDown{this, L"AdvPopupMenu_BackupsDropDown"};
    TreeListView VirtualDrawTree_Backups{this, L"VirtualDrawTree_Backups"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_Status_Total{this, L"Label_Status_Total"};
    Label Label_Status_Selected{this, L"Label_Status_Selected"};

    Image Image_Status_Total{this, L"Image_Status_Total"};
    Image Image_Status_Selected{this, L"Image_Status_Selected"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    ImageList ImageList_Toolbar{32, 32};

    // TBackups takes a BackupTree reference in its constructor. Rows is declared before Backups,
    // so it is constructed first.
    BackupTree Rows;
    TBackups Backups;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
};
