// performance/internet_tuning_page.h — TForm_IT, the internet tuning page: the automatic view sets
// every TCP/IP parameter from the profile of a connection type, the manual view shows them on six
// tabs (MTU, MTU measuring, receive window, TTL, QoS, other); a third command sets them back to the
// Windows defaults. Every change goes through the backup journal. The MTU measuring tab runs the
// probe of performance/mtu_probe.h and only logs its result.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/product.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "performance/internet_tuning.h"
#include "performance/mtu_probe.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/memo.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"

struct InternetTuningSetup {
    InternetTuningKeys keys;
    // The product's Options key: the automatic view's last choice.
    HKEY optionsRoot = HKEY_LOCAL_MACHINE;
    std::wstring optionsKey = std::wstring(kProductKey) + L"\\Options";
    std::wstring backupFolder;  // empty: the program folder's Backups
    // The probe's path (empty: the system's ICMP functions).
    std::function<std::unique_ptr<EchoPath>()> makeEchoPath;
    int probePauseMs = kMtuProbePauseMs;
};

class TForm_IT : public ModulePage {
public:
    explicit TForm_IT(ShellServices* shell, InternetTuningSetup setup = {});
    ~TForm_IT() override;

    // --- operations and handlers
    void READ_ADAPTERS();
    void GET_ADAPTER_SETTINGS();
    void GET_SYSTEM();
    // The number of values that could not be recorded or changed.
    int SET_ADAPTER_SETTINGS(const std::wstring& backupFile);
    int SET_SYSTEM(const std::wstring& backupFile);
    void AdvToolBarButton_RefreshClick();
    void ComboBox_AdapterChange();
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvOfficeTabSet_Manuell_CX8Change();
    void AdvGlowButton_Apply_ManuellClick();
    void AdvGlowButton_StartAutoClick();
    void AdvToolBarButton_SetToWindowsDefaultsClick();
    void Button_AutoMTUClick();
    void Button_AutoMTU_StopClick();

    // The controls as settings, and back.
    [[nodiscard]] AdapterSettings AdapterFromControls() const;
    [[nodiscard]] SystemSettings SystemFromControls() const;
    void ShowAdapter(const AdapterSettings& settings);
    void ShowSystem(const SystemSettings& settings);
    // The interfaces the selected adapter entry stands for (entry 0: all; none selected: none).
    [[nodiscard]] std::vector<std::wstring> TargetInterfaces() const;
    // True while the automatic view is shown.
    [[nodiscard]] bool AutomaticView() const { return !DorranMouseImage3State1.Enabled(); }
    [[nodiscard]] const MtuProbeResult& LastProbe() const { return lastProbe_; }

    // Makes the backup file of a change (tests hand in their own); empty when none can be made.
    std::function<std::wstring()> MakeBackupFile;

    bool REACT_TO_ADAPTER_CHANGE = false;
    std::vector<std::wstring> TCP_IP_INTERFACES;
    std::vector<std::wstring> TCP_IP_ADAPTERNAMES;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Apply_Manuell{this, L"AdvGlowButton_Apply_Manuell"};
    ToolBarButton AdvToolBarButton_SetToWindowsDefaults{this, L"AdvToolBarButton_SetToWindowsDefaults"};
    GlowButton AdvGlowButton_StartAuto{this, L"AdvGlowButton_StartAuto"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    PageControl PageControl1{this, L"PageControl1"};
    TabSheet TabSheet1{this, L"TabSheet1"};
    TabSheet TabSheet2{this, L"TabSheet2"};
    // Automatic
    Image Image_Auto{this, L"Image_Auto"};
    HtmlLabel HTMLabel_IT_Auto1_CX10{this, L"HTMLabel_IT_Auto1_CX10"};
    Label Label_Auto_ConnectionType{this, L"Label_Auto_ConnectionType"};
    ComboBox ComboBox_Auto_ConnectionType{this, L"ComboBox_Auto_ConnectionType"};
    Label Label_Auto_Adapter{this, L"Label_Auto_Adapter"};
    ComboBox ComboBox_Auto_Adapter{this, L"ComboBox_Auto_Adapter"};
    CheckBox CheckBox_Auto_QOS{this, L"CheckBox_Auto_QOS"};
    // Manual
    Label Label_Adapter{this, L"Label_Adapter"};
    ComboBox ComboBox_Adapter{this, L"ComboBox_Adapter"};
    OfficeTabSet AdvOfficeTabSet_Manuell_CX8{this, L"AdvOfficeTabSet_Manuell_CX8"};
    PageControl PageControl_Manuell{this, L"PageControl_Manuell"};
    TabSheet TabSheet11{this, L"TabSheet11"};
    TabSheet TabSheet12{this, L"TabSheet12"};
    TabSheet TabSheet13{this, L"TabSheet13"};
    TabSheet TabSheet14{this, L"TabSheet14"};
    TabSheet TabSheet15{this, L"TabSheet15"};
    TabSheet TabSheet16{this, L"TabSheet16"};
    // MTU
    HtmlLabel HTMLabel_MTU{this, L"HTMLabel_MTU"};
    RadioButton RadioButton_MTU1{this, L"RadioButton_MTU1"};
    RadioButton RadioButton_MTU2{this, L"RadioButton_MTU2"};
    SpinEdit SpinEdit_MTU{this, L"SpinEdit_MTU"};
    Label Label_Nagle{this, L"Label_Nagle"};
    RadioButton RadioButton_Nagle1{this, L"RadioButton_Nagle1"};
    RadioButton RadioButton_Nagle2{this, L"RadioButton_Nagle2"};
    RadioButton RadioButton_Nagle3{this, L"RadioButton_Nagle3"};
    // MTU measuring
    HtmlLabel HTMLabel_AutoMTU{this, L"HTMLabel_AutoMTU"};
    Label Label_AutoMTU_Server{this, L"Label_AutoMTU_Server"};
    Edit Edit_AutoMTU_Server{this, L"Edit_AutoMTU_Server"};
    Label Label_AutoMTU_TTL{this, L"Label_AutoMTU_TTL"};
    SpinEdit AdvSpinEdit_AutoMTU_TTL{this, L"AdvSpinEdit_AutoMTU_TTL"};
    Button Button_AutoMTU{this, L"Button_AutoMTU"};
    Button Button_AutoMTU_Stop{this, L"Button_AutoMTU_Stop"};
    Memo Memo_AutoMTU{this, L"Memo_AutoMTU"};
    // Receive window
    HtmlLabel HTMLabel_RWIN{this, L"HTMLabel_RWIN"};
    RadioButton RadioButton_RWIN1{this, L"RadioButton_RWIN1"};
    RadioButton RadioButton_RWIN2{this, L"RadioButton_RWIN2"};
    RadioButton RadioButton_RWIN3{this, L"RadioButton_RWIN3"};
    SpinEdit SpinEdit_RWIN{this, L"SpinEdit_RWIN"};
    // TTL
    HtmlLabel HTMLabel_TTL{this, L"HTMLabel_TTL"};
    RadioButton RadioButton_TTL1{this, L"RadioButton_TTL1"};
    RadioButton RadioButton_TTL2{this, L"RadioButton_TTL2"};
    SpinEdit SpinEdit_TTL{this, L"SpinEdit_TTL"};
    // QoS
    HtmlLabel HTMLabel_QoS{this, L"HTMLabel_QoS"};
    CheckBox CheckBox_Network_NonBestEffortLimit{this, L"CheckBox_Network_NonBestEffortLimit"};
    SpinEdit AdvSpinEdit_Network_NonBestEffortLimit{this, L"AdvSpinEdit_Network_NonBestEffortLimit"};
    // Other
    HtmlLabel HTMLabel_Other{this, L"HTMLabel_Other"};
    CheckBox CheckBox_PMTUDiscovery{this, L"CheckBox_PMTUDiscovery"};
    CheckBox CheckBox_PMTU_BlackHole{this, L"CheckBox_PMTU_BlackHole"};
    CheckBox CheckBox_SackOpts{this, L"CheckBox_SackOpts"};
    CheckBox CheckBox_Tcp1323Opts{this, L"CheckBox_Tcp1323Opts"};
    // The text shown when values could not be changed ("%1" = their number); never visible itself.
    Label Label_WriteFailed{this, L"Label_WriteFailed"};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void BuildAutomaticSheet();
    void BuildManualSheet();
    // Makes the backup file; empty after showing the error box.
    std::wstring NewBackupFile();
    void ReportFailedWrites(int failed);

    InternetTuningSetup setup_;
    MtuProbeResult lastProbe_;
    bool probing_ = false;
};
