// customization/rights_page.h — TForm_RIGHTS, the user-rights manager: policy restrictions, programs a
// user may not start and control-panel applets not loaded for them, for one local account or for all
// users. Another account's hive is mounted while that account is selected and always unloaded again
// (another selection, the page's end). Apply and Remove-all write through the backup journal (module
// RIGHTS); a hive that cannot be loaded is reported and leaves Apply disabled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customization/rights_engine.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"
#include "shell/side_navi.h"

// One control-panel applet of the list.
struct CplApplet {
    std::wstring caption;
    std::wstring file;  // without folder (desk.cpl)
    Bitmap32 icon;      // 16 pixels; empty: none
    int stripeIcon = -1;
};

// Caption and stripe icon of the applets whose library gives no name; false for other files.
bool GetCPLDisplayName(const std::wstring& file, std::wstring& caption, int& stripeIcon);
// The applets of every *.cpl directly in `folder`, sorted by caption.
std::vector<CplApplet> ReadControlPanelApplets(const std::wstring& folder, HWND owner);

struct RightsPageSetup {
    std::function<std::vector<TRightsUserEntry>()> users;  // empty: the local accounts
    std::function<std::vector<CplApplet>()> applets;       // empty: the System folder's applets
    RightsTarget allUsers = AllUsersTarget();
    std::wstring backupFolder;  // empty: <program folder>\Backups
    DWORD major = 0;            // 0: this Windows
    int win8 = -1;              // -1: this Windows
};

class TForm_RIGHTS : public ModulePage {
public:
    explicit TForm_RIGHTS(ShellServices* shell, RightsPageSetup setup = {});
    ~TForm_RIGHTS() override;

    void VeskThreadTimer_StarterTimer();
    void Fill_UserList();
    void ComboBox_UserChange();
    void READ_FOR_THIS_USER(bool setToDefaults);
    // False when nothing could be saved or a write failed (the user was told).
    bool SAVE_FOR_THIS_USER(const std::wstring& action);
    void AdvGlowButton_ApplyClick();
    void AdvToolBarButton_SetToDefaultsClick();
    void AddDisallowRun(const std::wstring& path);
    void Button_DisallowRun_AddClick();
    void Button_DisallowRun_DeleteClick();
    void Button_DisallowRun_DeleteAllClick();
    void CheckBox_DisallowRunClick();
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvGlowButton_MainmenuClick();

    const std::vector<TRightsUserEntry>& Users() const { return users_; }
    const RightsTarget& CurrentTarget() const { return target_; }
    bool HiveMounted() const { return mount_.Loaded(); }
    bool AutoStart = true;
    // The open dialog's answer in tests (empty: the dialog is shown).
    std::function<std::wstring()> ChooseProgram;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_SetToDefaults{this, L"AdvToolBarButton_SetToDefaults"};
    GlowButton AdvGlowButton_Apply{this, L"AdvGlowButton_Apply"};
    Label Label_UserDesc{this, L"Label_UserDesc"};
    ComboBox ComboBox_User{this, L"ComboBox_User"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    TDorranMouseImage3State DorranMouseImage3State3{this, L"DorranMouseImage3State3"};
    OfficeTabSet AdvOfficeTabSet1{this, L"AdvOfficeTabSet1"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet_CPL1{this, L"TabSheet_CPL1"};
    TabSheet TabSheet_CPL2{this, L"TabSheet_CPL2"};
    TabSheet TabSheet_Hardware{this, L"TabSheet_Hardware"};
    TabSheet TabSheet_Apps{this, L"TabSheet_Apps"};
    TabSheet TabSheet_Explorer{this, L"TabSheet_Explorer"};
    TabSheet TabSheet_Startmenu{this, L"TabSheet_Startmenu"};
    Image Image_Tab_CPL1{this, L"Image_Tab_CPL1"};
    Image Image_Tab_CPL2{this, L"Image_Tab_CPL2"};
    Image Image_Tab_System{this, L"Image_Tab_System"};
    Image Image_Tabs_Apps{this, L"Image_Tabs_Apps"};
    Image Image_Tab_Explorer{this, L"Image_Tab_Explorer"};
    Image Image_Tab_Startmenu{this, L"Image_Tab_Startmenu"};
    ListView ListView_ControlPanel{this, L"ListView_ControlPanel"};
    ListBox ListBox_DisallowRun{this, L"ListBox_DisallowRun"};
    Button Button_DisallowRun_Add{this, L"Button_DisallowRun_Add"};
    Button Button_DisallowRun_Delete{this, L"Button_DisallowRun_Delete"};
    Button Button_DisallowRun_DeleteAll{this, L"Button_DisallowRun_DeleteAll"};
    // One per RightsPolicies() row, named as the row says.
    std::vector<std::unique_ptr<CheckBox>> PolicyBoxes;
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_CPL{16, 16};
    ImageList TabImages{16, 16};

    CheckBox& PolicyBox(const wchar_t* name) const;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void BuildPolicyBoxes();
    void SetListEnabled(bool enabled);
    std::vector<std::wstring> AppletFiles() const;
    int SelectedEntry() const;

    RightsPageSetup setup_;
    std::vector<TRightsUserEntry> users_;  // the combo box's items, all-users entry last
    std::vector<CplApplet> applets_;
    RightsTarget target_;
    bool targetReady_ = false;
    HiveMount mount_;
    bool READING_SETTINGS_NOW = false;
    DWORD major_ = 0;
    bool win8_ = false;
    SideNavi navi_{Panel_Navi, Image_Navi_Back, AdvOfficeTabSet1, PageControl1};
};
