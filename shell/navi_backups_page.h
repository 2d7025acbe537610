// shell/navi_backups_page.h — TForm_MainNavi_Backups, the backups navigation page: the ten newest
// backups, the selected one's details with restore and delete, deleting backups older than 7, 14 or
// 30 days, the way to the backups module page, and once per run the question whether old backups
// should go (asked about two seconds after the page is first shown, never with "never" chosen).
#pragma once

#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_thread_timer.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/backups_store.h"
#include "shell/module_page.h"

// The old-backup question ran in this program run.
extern bool gAutoDeleteAsked;

class TForm_MainNavi_Backups : public ModulePage {
public:
    explicit TForm_MainNavi_Backups(ShellServices* shell,
                                    std::wstring backupFolder = TBackups::DefaultFolder());
    ~TForm_MainNavi_Backups() override;

    void Read_Backups_and_RefreshScreen();
    void VirtualDrawTree_BackupsChange();
    void VeskUnicodeSTButton_RestoreClick();
    void VeskUnicodeSTButton_DeleteClick();
    // One handler for the three age buttons; `sender` tells which.
    void VeskUnicodeSTButton_DeleteOldBackups_7daysClick(Control& sender);
    void VeskUnicodeSTButton_BackupModuleClick();
    void VeskThreadTimer_AutoDeleteOldBackupsTimer();

    // The first command-line argument (the question is never asked when the program got one) and
    // where the options are stored; tests set them.
    std::wstring FirstArgument;
    HKEY OptionsRoot = HKEY_LOCAL_MACHINE;
    std::wstring OptionsKey;
    // Whether the main window shows another page than this one (the question waits for this page).
    std::function<bool()> OtherPageShown;

    Image Image1{this, L"Image1"};
    TVeskLabelGDIP VeskLabelGDIP_BigHeader{this, L"VeskLabelGDIP_BigHeader"};
    TVeskLabelGDIP VeskLabelGDIP_SmallHeader{this, L"VeskLabelGDIP_SmallHeader"};
    TreeListView VirtualDrawTree_Backups{this, L"VirtualDrawTree_Backups"};
    SmoothPanel AdvSmoothPanel1{this, L"AdvSmoothPanel1"};
    TVeskLabelGDIP VeskLabelGDIP_Header1{this, L"VeskLabelGDIP_Header1"};
    TVeskLabelGDIP VeskLabelGDIP_Selected1{this, L"VeskLabelGDIP_Selected1"};
    TVeskLabelGDIP VeskLabelGDIP_Selected2{this, L"VeskLabelGDIP_Selected2"};
    TVeskLabelGDIP VeskLabelGDIP_Selected3{this, L"VeskLabelGDIP_Selected3"};
    TVeskLabelGDIP VeskLabelGDIP_Selected4{this, L"VeskLabelGDIP_Selected4"};
    TVeskLabelGDIP VeskLabelGDIP_Selected5{this, L"VeskLabelGDIP_Selected5"};
    TVeskLabelGDIP VeskLabelGDIP_Selected6{this, L"VeskLabelGDIP_Selected6"};
    TVeskLabelGDIP VeskLabelGDIP_Selected7{this, L"VeskLabelGDIP_Selected7"};
    Image Image_SelectedBackup{this, L"Image_SelectedBackup"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_Restore{this, L"VeskUnicodeSTButton_Restore"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_Delete{this, L"VeskUnicodeSTButton_Delete"};
    SmoothPanel AdvSmoothPanel2{this, L"AdvSmoothPanel2"};
    TVeskLabelGDIP VeskLabelGDIP_Header2{this, L"VeskLabelGDIP_Header2"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_DeleteOldBackups_7days{
        this, L"VeskUnicodeSTButton_DeleteOldBackups_7days"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_DeleteOldBackups_14days{
        this, L"VeskUnicodeSTButton_DeleteOldBackups_14days"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_DeleteOldBackups_30days{
        this, L"VeskUnicodeSTButton_DeleteOldBackups_30days"};
    TVeskUnicodeSTButton VeskUnicodeSTButton_BackupModule{this, L"VeskUnicodeSTButton_BackupModule"};
    Image Image_Box1{this, L"Image_Box1"};
    TVeskThreadTimer VeskThreadTimer_AutoDeleteOldBackups{this, L"VeskThreadTimer_AutoDeleteOldBackups"};

    BackupTree Rows;
    TBackups Backups;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void ApplySkin();
    void DrawRow(TreeCellPaint& paint);
    [[nodiscard]] std::vector<TVeskLabelGDIP*> DetailLabels();

    COLORREF treeFontColour_ = RGB(0, 0, 0);
};
