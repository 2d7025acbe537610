// shell/options_dialog.h — TForm_Options, the options dialog: every setting of the program is the
// state of one of its controls, stored under the control's name in the Options key (control-state
// store). Made once at start-up and kept for the whole run; its controls are the live settings the
// modules read (LiveSettings). Layout and navigation in options_dialog.cpp, loading and saving in
// options_store.cpp, the list editors and the start password in options_lists.cpp.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "maintenance/drive_cleaner_categories.h"
#include "maintenance/drive_cleaner_exceptions.h"
#include "maintenance/rc_exceptions.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/live_settings.h"

class ShellServices;

// Where the dialog keeps what it stores. The program uses DefaultOptionsPlaces(); tests point every
// place at a scratch key and a temporary folder.
struct OptionsPlaces {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring optionsKey;         // the product key + "\Options"
    std::wstring contextKey;         // the product key + "\contextmenus"
    std::wstring defragKey;          // the defragmentation engine's service key
    std::wstring passwordKey;        // where the start password is kept
    std::wstring dataFolder;         // <program folder>\data
    std::wstring translationFolder;  // <program folder>\Translation: the language list's files
    std::wstring classesKey;         // the Recycle Bin verbs live below it (empty: HKEY_CLASSES_ROOT)
    HKEY classesRoot = HKEY_CLASSES_ROOT;
    bool explorerIntegration = true;  // register the context-menu handler (never in tests)
};
[[nodiscard]] OptionsPlaces DefaultOptionsPlaces();

// The skin list: owner-drawn rows of a fixed height, which the window asks for before it knows its
// control, so the height is set again once the window exists.
class SkinListBox : public ListBox {
public:
    using ListBox::ListBox;

protected:
    void HandleCreated() override {
        ListBox::HandleCreated();
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ItemHeight);
    }
};

class TForm_Options : public Form, public LiveSettings {
public:
    // `shell` may be null (tests, the translation export).
    explicit TForm_Options(ShellServices* shell, OptionsPlaces places = DefaultOptionsPlaces());
    ~TForm_Options() override;
    std::wstring_view Kind() const override { return L"TForm_Options"; }

    // Fills the controls from the registry and the data files: every control starts from its designed
    // state, then its stored value. With forDcOnly only the drive cleaner's part.
    void LOAD_OPTIONS(bool forDcOnly);
    // Writes every stored control back. False when a data file could not be replaced (the old file
    // stays; the user has been told unless `quiet`).
    bool SAVE_OPTIONS();
    // Shows the dialog over the page of that class (empty: none); true when closed with OK (everything
    // saved). Any other close reloads the stored state, so nothing unconfirmed stays in the controls.
    bool Execute(std::wstring_view currentModuleClass);
    // The category button's click (0-based).
    void ShowCategory(int index);
    int CurrentCategory() const { return category_; }

    // LiveSettings over the controls.
    bool Checked(std::wstring_view controlName, bool builtIn) const override;
    bool Enabled(std::wstring_view controlName) const override;
    int SpinValue(std::wstring_view controlName, int builtIn) const override;
    std::wstring EditText(std::wstring_view controlName, std::wstring_view builtIn) const override;
    void SetChecked(std::wstring_view controlName, bool checked) override;

    // Data-file write failures of the last SAVE_OPTIONS (file names), for the user and for tests.
    const std::vector<std::wstring>& FailedFiles() const { return failedFiles_; }
    // Boxes: plain system boxes owned by the dialog; tests replace them.
    std::function<void(const std::wstring& text, UINT icon)> ShowBox;
    // The client library's configuration of information channels (start-up binds it).
    std::function<void(HWND owner)> StartInfoChannelsConfig;
    // The defragmentation engine's own settings while its page exists (the page sets this and clears it
    // when it closes): the boot-time flag and the idle percentage; false when the engine gave none.
    std::function<bool(bool& bootTime, int& idlePercentage)> ReadDefragSettings;

    // --- Designed components (their names are the stored settings' names) ---
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    TDorranMouseImage3State DorranMouseImage3State3{this, L"DorranMouseImage3State3"};
    TDorranMouseImage3State DorranMouseImage3State4{this, L"DorranMouseImage3State4"};
    TDorranMouseImage3State DorranMouseImage3State5{this, L"DorranMouseImage3State5"};
    TDorranMouseImage3State DorranMouseImage3State6{this, L"DorranMouseImage3State6"};
    TDorranMouseImage3State DorranMouseImage3State7{this, L"DorranMouseImage3State7"};
    TDorranMouseImage3State DorranMouseImage3State8{this, L"DorranMouseImage3State8"};
    TDorranMouseImage3State DorranMouseImage3State9{this, L"DorranMouseImage3State9"};
    TDorranMouseImage3State DorranMouseImage3State10{this, L"DorranMouseImage3State10"};
    TDorranMouseImage3State DorranMouseImage3State11{this, L"DorranMouseImage3State11"};
    OfficeTabSet AdvOfficeTabSet1{this, L"AdvOfficeTabSet1"};
    PageControl PageControl1{this, L"PageControl1"};
    Button Button_Ok{this, L"Button_Ok"};

    // General.
    SkinListBox ListBox_Skins{this, L"ListBox_Skins"};
    ListView ListView_Options_Language{this, L"ListView_Options_Language"};
    HtmlLabel HTMLabel_Options_GUI_TranslationLinkTarget{this, L"HTMLabel_Options_GUI_TranslationLinkTarget"};
    Label Label_Pass1{this, L"Label_Pass1"};
    Edit Edit_Pass1{this, L"Edit_Pass1"};
    Label Label_Pass2{this, L"Label_Pass2"};
    Edit Edit_Pass2{this, L"Edit_Pass2"};
    Button Button_PassSet{this, L"Button_PassSet"};
    Button Button_PassDelete{this, L"Button_PassDelete"};
    CheckBox CheckBox_ShowContextMenu{this, L"CheckBox_ShowContextMenu"};
    CheckBox CheckBox_Context_DEFRAG{this, L"CheckBox_Context_DEFRAG"};
    CheckBox CheckBox_Context_DL{this, L"CheckBox_Context_DL"};
    CheckBox CheckBox_Context_FW{this, L"CheckBox_Context_FW"};
    CheckBox CheckBox_Context_ED{this, L"CheckBox_Context_ED"};
    CheckBox CheckBox_Context_FSJ{this, L"CheckBox_Context_FSJ"};
    CheckBox CheckBox_Context_Recycle_FW{this, L"CheckBox_Context_Recycle_FW"};
    CheckBox CheckBox_Context_Recycle_Undelete{this, L"CheckBox_Context_Recycle_Undelete"};
    CheckBox CheckBox_Overview_DC{this, L"CheckBox_Overview_DC"};
    CheckBox CheckBox_Overview_RC{this, L"CheckBox_Overview_RC"};
    CheckBox CheckBox_Overview_SM{this, L"CheckBox_Overview_SM"};
    CheckBox CheckBox_Overview_ST{this, L"CheckBox_Overview_ST"};
    CheckBox CheckBox_Overview_OptimizeTweaks{this, L"CheckBox_Overview_OptimizeTweaks"};
    CheckBox CheckBox_Overview_IC{this, L"CheckBox_Overview_IC"};
    CheckBox CheckBox_Overview_SecurityTweaks{this, L"CheckBox_Overview_SecurityTweaks"};
    RadioButton RadioButton_Overview_Startpage1{this, L"RadioButton_Overview_Startpage1"};
    RadioButton RadioButton_Overview_Startpage2{this, L"RadioButton_Overview_Startpage2"};
    RadioButton RadioButton_Overview_Startpage3{this, L"RadioButton_Overview_Startpage3"};
    GroupBox GroupBox_AutoDownloads{this, L"GroupBox_AutoDownloads"};
    CheckBox CheckBox_AutoDownload_SM{this, L"CheckBox_AutoDownload_SM"};
    CheckBox CheckBox_AutoDownload_ST{this, L"CheckBox_AutoDownload_ST"};
    CheckBox CheckBox_Animation_QuickAccess{this, L"CheckBox_Animation_QuickAccess"};
    Button Button_ConfigChannels{this, L"Button_ConfigChannels"};
    RadioButton RadioButton_Backups_AutoDelete_30{this, L"RadioButton_Backups_AutoDelete_30"};
    RadioButton RadioButton_Backups_AutoDelete_14{this, L"RadioButton_Backups_AutoDelete_14"};
    RadioButton RadioButton_Backups_AutoDelete_7{this, L"RadioButton_Backups_AutoDelete_7"};
    RadioButton RadioButton_Backups_AutoDelete_Never{this, L"RadioButton_Backups_AutoDelete_Never"};
    CheckBox CheckBox_Backups_Ask_Before_AutoDelete{this, L"CheckBox_Backups_Ask_Before_AutoDelete"};
    CheckBox CheckBox_Backups_UseRecycleBin{this, L"CheckBox_Backups_UseRecycleBin"};
    CheckBox CheckBox_Backups_DeleteAfterSuccessfullRestore{
        this, L"CheckBox_Backups_DeleteAfterSuccessfullRestore"};

    // One-click optimizer.
    CheckBox CheckBox_OCO_IC{this, L"CheckBox_OCO_IC"};
    CheckBox CheckBox_OCO_DC{this, L"CheckBox_OCO_DC"};
    CheckBox CheckBox_OCO_RC{this, L"CheckBox_OCO_RC"};
    RadioButton RadioButton_OCO_Methode1{this, L"RadioButton_OCO_Methode1"};
    RadioButton RadioButton_OCO_Methode2{this, L"RadioButton_OCO_Methode2"};

    // Drive cleaner.
    TreeListView VirtualDrawTree_DC_Types{this, L"VirtualDrawTree_DC_Types"};
    ListView ListView_DC_Ausnahmen{this, L"ListView_DC_Ausnahmen"};
    Button Button_DC_Ausnahmen_AddFiles{this, L"Button_DC_Ausnahmen_AddFiles"};
    Button Button_DC_Ausnahmen_AddOrdner{this, L"Button_DC_Ausnahmen_AddOrdner"};
    Button Button_DC_Ausnahmen_Delete{this, L"Button_DC_Ausnahmen_Delete"};
    CheckBox CheckBox_Optionen_DC_IgnoreWriteProtected{this, L"CheckBox_Optionen_DC_IgnoreWriteProtected"};
    RadioButton RadioButton_DC_CheckInUse_Always_CX12{this, L"RadioButton_DC_CheckInUse_Always_CX12"};
    RadioButton RadioButton_DC_CheckInUse_TempOnly_CX12{this, L"RadioButton_DC_CheckInUse_TempOnly_CX12"};
    RadioButton RadioButton_DC_CheckInUse_Never{this, L"RadioButton_DC_CheckInUse_Never"};
    CheckBox CheckBox_Optionen_DC_MultiUser{this, L"CheckBox_Optionen_DC_MultiUser"};
    CheckBox CheckBox_Optionen_DC_RecycleFiles{this, L"CheckBox_Optionen_DC_RecycleFiles"};
    ListView ListView_Drives{this, L"ListView_Drives"};
    CheckBox CheckBox_DC_DontUseUndeleterDLL{this, L"CheckBox_DC_DontUseUndeleterDLL"};
    CheckBox Checkbox_DC_Format_TMP{this, L"Checkbox_DC_Format_TMP"};
    CheckBox CheckBox_DC_Format_Backup{this, L"CheckBox_DC_Format_Backup"};
    CheckBox CheckBox_DC_Format_Backup2{this, L"CheckBox_DC_Format_Backup2"};
    CheckBox CheckBox_DC_Format_ThumbsDB{this, L"CheckBox_DC_Format_ThumbsDB"};
    CheckBox CheckBox_DC_Format_Useless{this, L"CheckBox_DC_Format_Useless"};
    CheckListBox CheckListBox_DC_UserFilters{this, L"CheckListBox_DC_UserFilters"};
    Edit Edit_DC_UserFilter{this, L"Edit_DC_UserFilter"};
    Button Button_DC_UserFilter_Add{this, L"Button_DC_UserFilter_Add"};
    Button Button_DC_UserFilter_Delete{this, L"Button_DC_UserFilter_Delete"};

    // Registry optimizer.
    CheckBox CheckBox_RC_FileFormate_CX8{this, L"CheckBox_RC_FileFormate_CX8"};
    CheckBox CheckBox_RC_COMOLEActiveX_CX8{this, L"CheckBox_RC_COMOLEActiveX_CX8"};
    CheckBox CheckBox_RC_Shared_CX8{this, L"CheckBox_RC_Shared_CX8"};
    CheckBox CheckBox_RC_Fonts_CX8{this, L"CheckBox_RC_Fonts_CX8"};
    CheckBox CheckBox_RC_Media_CX8{this, L"CheckBox_RC_Media_CX8"};
    CheckBox CheckBox_RC_Help_CX8{this, L"CheckBox_RC_Help_CX8"};
    CheckBox CheckBox_RC_AppPaths_CX8{this, L"CheckBox_RC_AppPaths_CX8"};
    CheckBox CheckBox_RC_WindowsHistory_CX8{this, L"CheckBox_RC_WindowsHistory_CX8"};
    CheckBox CheckBox_RC_Installer_CX8{this, L"CheckBox_RC_Installer_CX8"};
    CheckBox CheckBox_RC_Startmenu_CX8{this, L"CheckBox_RC_Startmenu_CX8"};
    CheckBox CheckBox_RC_WindowsFirewall_CX10{this, L"CheckBox_RC_WindowsFirewall_CX10"};
    CheckBox CheckBox_RC_Other_CX10{this, L"CheckBox_RC_Other_CX10"};
    CheckBox CheckBox_RC_IgnoreNoHDDs{this, L"CheckBox_RC_IgnoreNoHDDs"};
    ListView ListView_RC_Exceptions{this, L"ListView_RC_Exceptions"};
    Button Button_RC_RemoveExceptions{this, L"Button_RC_RemoveExceptions"};

    // Internet cleaner.
    CheckBox CheckBox_IC_IE_Cache{this, L"CheckBox_IC_IE_Cache"};
    CheckBox CheckBox_IC_IE_Cookies{this, L"CheckBox_IC_IE_Cookies"};
    CheckBox CheckBox_IC_IE_History{this, L"CheckBox_IC_IE_History"};
    CheckBox CheckBox_IC_IE_TypedURLs{this, L"CheckBox_IC_IE_TypedURLs"};
    CheckBox CheckBox_IC_IE_FormData{this, L"CheckBox_IC_IE_FormData"};
    CheckBox CheckBox_IC_FireFox_Cache{this, L"CheckBox_IC_FireFox_Cache"};
    CheckBox CheckBox_IC_FireFox_Cookies{this, L"CheckBox_IC_FireFox_Cookies"};
    CheckBox CheckBox_IC_FireFox_History_CX8{this, L"CheckBox_IC_FireFox_History_CX8"};
    CheckBox CheckBox_IC_FireFox_DownloadHistory{this, L"CheckBox_IC_FireFox_DownloadHistory"};
    CheckBox CheckBox_IC_FireFox_FormData{this, L"CheckBox_IC_FireFox_FormData"};
    CheckBox CheckBox_IC_FireFox_Session{this, L"CheckBox_IC_FireFox_Session"};
    CheckBox CheckBox_IC_FireFox_MultiUser{this, L"CheckBox_IC_FireFox_MultiUser"};
    CheckBox CheckBox_IC_Firefox_Warning{this, L"CheckBox_IC_Firefox_Warning"};
    CheckBox CheckBox_IC_Chrome_Cache{this, L"CheckBox_IC_Chrome_Cache"};
    CheckBox CheckBox_IC_Chrome_Cookies{this, L"CheckBox_IC_Chrome_Cookies"};
    CheckBox CheckBox_IC_Chrome_History_andMore{this, L"CheckBox_IC_Chrome_History_andMore"};
    CheckBox CheckBox_IC_Chrome_Other{this, L"CheckBox_IC_Chrome_Other"};
    CheckBox CheckBox_IC_Chrome_MultiUser{this, L"CheckBox_IC_Chrome_MultiUser"};
    CheckBox CheckBox_IC_Chrome_Warning{this, L"CheckBox_IC_Chrome_Warning"};
    CheckBox CheckBox_IC_Safari_Cache{this, L"CheckBox_IC_Safari_Cache"};
    CheckBox CheckBox_IC_Safari_Cookies{this, L"CheckBox_IC_Safari_Cookies"};
    CheckBox CheckBox_IC_Safari_History{this, L"CheckBox_IC_Safari_History"};
    CheckBox CheckBox_IC_Safari_FormData{this, L"CheckBox_IC_Safari_FormData"};
    CheckBox CheckBox_IC_Safari_Warning{this, L"CheckBox_IC_Safari_Warning"};
    CheckBox CheckBox_IC_Opera_Cache{this, L"CheckBox_IC_Opera_Cache"};
    CheckBox CheckBox_IC_Opera_Cookies{this, L"CheckBox_IC_Opera_Cookies"};
    CheckBox CheckBox_IC_Opera_History{this, L"CheckBox_IC_Opera_History"};
    CheckBox CheckBox_IC_Opera_Icons{this, L"CheckBox_IC_Opera_Icons"};
    CheckBox CheckBox_IC_Opera_DownloadHistory{this, L"CheckBox_IC_Opera_DownloadHistory"};
    CheckBox CheckBox_IC_Opera_MultiUser{this, L"CheckBox_IC_Opera_MultiUser"};
    CheckBox CheckBox_IC_Opera_Warning{this, L"CheckBox_IC_Opera_Warning"};
    CheckBox CheckBox_KeepCookies_CX8{this, L"CheckBox_KeepCookies_CX8"};
    ListBox ListBox_Cookies{this, L"ListBox_Cookies"};
    Edit Edit_Cookie{this, L"Edit_Cookie"};
    Button Button_AddCookie{this, L"Button_AddCookie"};
    Button Button_DeleteSelectedCookies{this, L"Button_DeleteSelectedCookies"};

    // Defragmentation.
    Label Label_DEFRAG_IOGuardPercent{this, L"Label_DEFRAG_IOGuardPercent"};
    SpinEdit AdvSpinEdit_DEFRAG_IOGuardPercent{this, L"AdvSpinEdit_DEFRAG_IOGuardPercent"};
    Label Label_DEFRAG_DefragEmpfehlung{this, L"Label_DEFRAG_DefragEmpfehlung"};
    SpinEdit AdvSpinEdit_DEFRAG_DefragEmpfehlung{this, L"AdvSpinEdit_DEFRAG_DefragEmpfehlung"};
    Image Image_DEFRAG1_Warning{this, L"Image_DEFRAG1_Warning"};
    HtmlLabel HTMLabel_DEFRAG1_Warning{this, L"HTMLabel_DEFRAG1_Warning"};
    CheckBox CheckBox_DEFRAG_Clustermap_draw{this, L"CheckBox_DEFRAG_Clustermap_draw"};
    CheckBox CheckBox_DEFRAG_Clustermap_verlauf{this, L"CheckBox_DEFRAG_Clustermap_verlauf"};
    RadioButton RadioButton_DEFRAG_Legend_Unten{this, L"RadioButton_DEFRAG_Legend_Unten"};
    RadioButton RadioButton_DEFRAG_Legend_Rechts{this, L"RadioButton_DEFRAG_Legend_Rechts"};
    RadioButton RadioButton_DEFRAG_Legend_Aus{this, L"RadioButton_DEFRAG_Legend_Aus"};
    CheckBox CheckBox_BoottimeDefrag{this, L"CheckBox_BoottimeDefrag"};
    CheckBox CheckBox_BoottimeKeyboardWaitTime{this, L"CheckBox_BoottimeKeyboardWaitTime"};
    Image Image_DEFRAG3_Warning{this, L"Image_DEFRAG3_Warning"};
    HtmlLabel HTMLabel_DEFRAG3_Warning{this, L"HTMLabel_DEFRAG3_Warning"};

    // File associator, disk space explorer, file wiper, undeleter.
    Label Label_FA_Filter1{this, L"Label_FA_Filter1"};
    Edit Edit_FA_Filter1{this, L"Edit_FA_Filter1"};
    Label Label_FA_Filter2{this, L"Label_FA_Filter2"};
    Edit Edit_FA_Filter2{this, L"Edit_FA_Filter2"};
    Label Label_FA_Filter3{this, L"Label_FA_Filter3"};
    Edit Edit_FA_Filter3{this, L"Edit_FA_Filter3"};
    Label Label_FA_Filter4{this, L"Label_FA_Filter4"};
    Edit Edit_FA_Filter4{this, L"Edit_FA_Filter4"};
    Label Label_FA_Filter5{this, L"Label_FA_Filter5"};
    Edit Edit_FA_Filter5{this, L"Edit_FA_Filter5"};
    Label Label_DSP_Audio{this, L"Label_DSP_Audio"};
    Edit Edit_DSP_Audio{this, L"Edit_DSP_Audio"};
    Label Label_DSP_Video{this, L"Label_DSP_Video"};
    Edit Edit_DSP_Video{this, L"Edit_DSP_Video"};
    Label Label_DSP_Bild{this, L"Label_DSP_Bild"};
    Edit Edit_DSP_Bild{this, L"Edit_DSP_Bild"};
    Label Label_DSP_Archive{this, L"Label_DSP_Archive"};
    Edit Edit_DSP_Archive{this, L"Edit_DSP_Archive"};
    Label Label_DSP_Docs{this, L"Label_DSP_Docs"};
    Edit Edit_DSP_Docs{this, L"Edit_DSP_Docs"};
    Label Label_DSP_Apps{this, L"Label_DSP_Apps"};
    Edit Edit_DSP_Apps{this, L"Edit_DSP_Apps"};
    CheckBox CheckBox_DSP_ShowOwnGroup{this, L"CheckBox_DSP_ShowOwnGroup"};
    Edit Edit_DSP_Name_OwnGroup{this, L"Edit_DSP_Name_OwnGroup"};
    Edit Edit_DSP_Formate_OwnGroup{this, L"Edit_DSP_Formate_OwnGroup"};
    Label Label_DSP_Diagram{this, L"Label_DSP_Diagram"};
    SpinEdit SpinEdit_DSP_Diagram{this, L"SpinEdit_DSP_Diagram"};
    CheckBox CheckBox_DSP_Donut{this, L"CheckBox_DSP_Donut"};
    CheckBox CheckBox_DSP_Pie_Halb{this, L"CheckBox_DSP_Pie_Halb"};
    RadioButton RadioButton_FW_Methode0{this, L"RadioButton_FW_Methode0"};
    RadioButton RadioButton_FW_Methode1{this, L"RadioButton_FW_Methode1"};
    RadioButton RadioButton_FW_Methode2{this, L"RadioButton_FW_Methode2"};
    RadioButton RadioButton_FW_Methode3{this, L"RadioButton_FW_Methode3"};
    CheckBox CheckBox_Undeleter_DontShowLost{this, L"CheckBox_Undeleter_DontShowLost"};
    CheckBox CheckBox_Undeleter_DontShowZeroBytes{this, L"CheckBox_Undeleter_DontShowZeroBytes"};
    CheckBox CheckBox_Undeleter_DontShowIcon{this, L"CheckBox_Undeleter_DontShowIcon"};
    CheckBox CheckBox_Undeleter_IgnoreFolderStructures{this, L"CheckBox_Undeleter_IgnoreFolderStructures"};

    // Duplicate finder.
    RadioButton RadioButton_DF_SearchIn1{this, L"RadioButton_DF_SearchIn1"};
    RadioButton RadioButton_DF_SearchIn2{this, L"RadioButton_DF_SearchIn2"};
    CheckListBox CheckListBox_DF_SearchIn{this, L"CheckListBox_DF_SearchIn"};
    Button Button_DF_SearchIn_Add{this, L"Button_DF_SearchIn_Add"};
    Button Button_DF_SearchIn_Remove{this, L"Button_DF_SearchIn_Remove"};
    RadioButton RadioButton_DF_FileTypes1{this, L"RadioButton_DF_FileTypes1"};
    RadioButton RadioButton_DF_FileTypes2{this, L"RadioButton_DF_FileTypes2"};
    RadioButton RadioButton_DF_FileTypes3{this, L"RadioButton_DF_FileTypes3"};
    Label Label_DF_Dateiformate_DESC{this, L"Label_DF_Dateiformate_DESC"};
    CheckListBox CheckListBox_DF_FileFormateInclude{this, L"CheckListBox_DF_FileFormateInclude"};
    Edit Edit_DF_DateiformateInclude{this, L"Edit_DF_DateiformateInclude"};
    Button Button_DF_DateiformateInclude_Add{this, L"Button_DF_DateiformateInclude_Add"};
    Button Button_DF_DateiformateInclude_Remove{this, L"Button_DF_DateiformateInclude_Remove"};
    Label Label_DF_Dateiformate_DESC2{this, L"Label_DF_Dateiformate_DESC2"};
    CheckListBox CheckListBox_DF_FileFormateExclude{this, L"CheckListBox_DF_FileFormateExclude"};
    Edit Edit_DF_DateiformateExclude{this, L"Edit_DF_DateiformateExclude"};
    Button Button_DF_DateiformateExclude_Add{this, L"Button_DF_DateiformateExclude_Add"};
    Button Button_DF_DateiformateExclude_Remove{this, L"Button_DF_DateiformateExclude_Remove"};
    RadioButton RadioButton_DF_Kriterien_NameANDSIze{this, L"RadioButton_DF_Kriterien_NameANDSIze"};
    RadioButton RadioButton_DF_Kriterien_NameANDSizeANDContent{
        this, L"RadioButton_DF_Kriterien_NameANDSizeANDContent"};
    RadioButton RadioButton_DF_Kriterien_NameOnly{this, L"RadioButton_DF_Kriterien_NameOnly"};
    CheckBox CheckBox_DF_IgnoreWriteProtected{this, L"CheckBox_DF_IgnoreWriteProtected"};
    CheckBox CheckBox_DF_IgnoreZeroByteFiles{this, L"CheckBox_DF_IgnoreZeroByteFiles"};
    CheckBox CheckBox_DF_IgnoreSysFiles{this, L"CheckBox_DF_IgnoreSysFiles"};
    ListView ListView_DF_Ausnahmen{this, L"ListView_DF_Ausnahmen"};
    Button Button_DF_Ausnahmen_AddFile{this, L"Button_DF_Ausnahmen_AddFile"};
    Button Button_DF_Ausnahmen_AddFolder{this, L"Button_DF_Ausnahmen_AddFolder"};
    Button Button_DF_Ausnahmen_Remove{this, L"Button_DF_Ausnahmen_Remove"};

    // The engine of the drive cleaner's categories and exceptions while the dialog edits them.
    DCTypeTree DummyDCTypes;
    DriveCleanerExceptions DummyDC;
    bool Old_BootTimeDefrag = false;
    std::uint32_t Old_IOGuardIdlePercentage = 0;

    // The list editors and the password page (options_lists.cpp), public for the modules and tests.
    void AddMask(Edit& edit, CheckListBox& list, const std::wstring& refusal);
    void AddCookie(const std::wstring& site);
    void Button_PassSetClick();
    void Button_PassDeleteClick();
    void AddDcExceptionFiles(const std::vector<std::wstring>& files);
    void AddDcExceptionFolder(const std::wstring& folder);
    void DeleteSelectedDcExceptions();
    void AddDfExceptionFiles(const std::vector<std::wstring>& files);
    void AddDfExceptionFolder(const std::wstring& folder);
    void AddDfSearchFolder(const std::wstring& folder);
    // Rows of the drive list: "C:\" (+ display name), total size.
    void FillDriveList();
    void FillLanguageList();
    void CheckBox_ShowContextMenuClick();

protected:
    void CreatingHandle() override;

private:
    struct Designed {  // the designed state of every stored control
        std::vector<std::pair<CheckBox*, bool>> boxes;
        std::vector<std::pair<SpinEdit*, int>> spins;
        std::vector<std::pair<Edit*, std::wstring>> edits;
    };
    void BuildPages();
    void BuildNavigation();
    void WireEvents();
    void ApplyStripe();
    void RestoreDesignedState();
    void SetDefragEnabled(bool enabled);
    void ReadDefragEngineSettings();
    void TellRestartNeeded(const std::wstring& languageBefore, const std::wstring& skinBefore);
    void LoadDcPart();
    // The drive list's checks from the stored drives.
    void LoadDriveChecks();
    void LoadStartPassword();
    void SaveDataFile(const std::wstring& name, const std::vector<std::wstring>& lines);
    // The internet cleaner's choices per browser, stored under their own names.
    std::array<CheckBox*, 24> InternetCleanerBoxes();
    // The "do not warn again" boxes of the browsers, each with the value it is stored in (1 = hidden).
    std::array<std::pair<const wchar_t*, CheckBox*>, 4> BrowserWarningBoxes();
    void Box(const std::wstring& text, UINT icon);
    void ShowRcExceptions();
    void CaptureDesignedState();
    TabSheet& Sheet(int index) { return *sheets_[static_cast<size_t>(index)]; }

    ShellServices* shell_;
    OptionsPlaces places_;
    std::vector<TabSheet*> sheets_;
    std::vector<TDorranMouseImage3State*> naviButtons_;
    std::unique_ptr<Designed> designed_;
    ImageList stripe16_{16, 16};     // folder 0, file 1: the exception views' images
    ImageList tabImages_{16, 16};    // the tab set's images: one per page index
    ImageList driveImages_{16, 16};  // ImageList_DC_Drives
    ImageList flags_{16, 16};        // PngImageList16_Flaggen: the languages' flags
    int category_ = -1;
    std::vector<std::wstring> failedFiles_;
    std::vector<std::wstring> languageBaseNames_;  // per row of the language list
    RcExceptionList rcExceptions_;                 // per row of ListView_RC_Exceptions
    bool loading_ = false;
    bool skinned_ = false;       // pictures made (at the first window)
    bool drivesListed_ = false;  // the drive list filled (at the first showing)
};

// The one options dialog while the program runs (null before start-up made it).
extern TForm_Options* Form_Options;
