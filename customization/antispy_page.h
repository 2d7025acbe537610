// customization/antispy_page.h — TForm_AS, the anti-spy page: 33 privacy and security settings of
// Windows on eight pages in four categories, the Windows defaults and a secure preset. The settings are
// the rows of customization/antispy_rows.h; Apply and the presets write only the rows the user or the
// preset changed, all through one backup (module AS).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "customization/antispy_rows.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "platform/forms/button.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"
#include "shell/side_navi.h"

struct AntiSpySetup {
    AntiSpyPlaces places;
    std::wstring backupFolder;  // empty: <program folder>\Backups
    int version = 0;            // major * 100 + minor; 0: this Windows
};

class TForm_AS : public ModulePage {
public:
    explicit TForm_AS(ShellServices* shell, AntiSpySetup setup = {});
    ~TForm_AS() override;

    // Shows the Windows defaults, or (false) what the registry holds.
    void GET_INFOS(bool setToDefaults);
    void AdvToolBarButton_RefreshClick();
    void AdvGlowButton_ApplyClick();
    void AdvToolBarButton_SetToDefaultsClick();
    void AdvToolBarButton_SetToSecureSettingsClick();
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvGlowButton_MainmenuClick();

    SettingRows& Rows() { return *rows_; }
    // The check box of a row id.
    CheckBox& Box(const std::wstring& id) const;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Apply{this, L"AdvGlowButton_Apply"};
    ToolBarButton AdvToolBarButton_SetToSecureSettings{this, L"AdvToolBarButton_SetToSecureSettings"};
    ToolBarButton AdvToolBarButton_SetToDefaults{this, L"AdvToolBarButton_SetToDefaults"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    TDorranMouseImage3State DorranMouseImage3State3{this, L"DorranMouseImage3State3"};
    TDorranMouseImage3State DorranMouseImage3State4{this, L"DorranMouseImage3State4"};
    OfficeTabSet AdvOfficeTabSet1{this, L"AdvOfficeTabSet1"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet_ErrorReporting{this, L"TabSheet_ErrorReporting"};
    TabSheet TabSheet_OtherServices{this, L"TabSheet_OtherServices"};
    TabSheet TabSheet_RemoteDesktop{this, L"TabSheet_RemoteDesktop"};
    TabSheet TabSheet_Shares{this, L"TabSheet_Shares"};
    TabSheet TabSheet_IE{this, L"TabSheet_IE"};
    TabSheet TabSheet_mediaPlayer{this, L"TabSheet_mediaPlayer"};
    TabSheet TabSheet_System{this, L"TabSheet_System"};
    TabSheet TabSheet_AutoUpdate{this, L"TabSheet_AutoUpdate"};
    RadioButton RadioButton_Report1{this, L"RadioButton_Report1"};
    RadioButton RadioButton_Report2{this, L"RadioButton_Report2"};
    RadioButton RadioButton_Report3{this, L"RadioButton_Report3"};
    RadioButton RadioButton_AUOptions_4{this, L"RadioButton_AUOptions_4"};
    RadioButton RadioButton_AUOptions_2{this, L"RadioButton_AUOptions_2"};
    RadioButton RadioButton_AUOptions_1{this, L"RadioButton_AUOptions_1"};
    ImageList PngImageList_32{32, 32};
    ImageList TabImages{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    TabSheet& Sheet(int index);
    // Controls to rows and rows to controls.
    void CollectRows();
    void ShowRows();
    // Writes the changed rows with one backup; what happened is told to the user. False when nothing
    // was written.
    bool SET_INFOS(const std::wstring& action, bool tellNothing);
    void EnableActions(bool enabled);

    AntiSpySetup setup_;
    std::unique_ptr<SettingRows> rows_;
    std::map<std::wstring, std::unique_ptr<CheckBox>> boxes_;
    std::vector<std::unique_ptr<Image>> tabPictures_;
    SideNavi navi_{Panel_Navi, Image_Navi_Back, AdvOfficeTabSet1, PageControl1};
};
