// performance/service_manager_page.h — TForm_SM, the service manager's page: every Windows service in a
// four-column tree (name, start type, running, community stars), the community's verdict on the selected
// service in the information bar, filters by category and by text, start with the services it needs,
// stop with the services that need it, start-type changes recorded in the page's backup first, the
// details dialog, the rating download and the online rating. TForm_SM::is_Unneeded needs no window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "interface_kit/vesk_thread_timer.h"
#include "performance/ratings_client.h"
#include "performance/ratings_page.h"
#include "performance/service_manager.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/memo.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

// Where the page works; the program's are the defaults (tests put the data files and the product key
// elsewhere).
struct ServiceManagerSetup {
    ServiceManagerPlaces places = DefaultServiceManagerPlaces();
    std::wstring dataFolder;  // holds services.dat; empty: <program folder>\data
    HKEY productRoot = HKEY_LOCAL_MACHINE;
    std::wstring productKey;  // empty: the product key
    std::wstring serverBase;  // the ratings server; empty: the program's
    HKEY machineIdRoot = HKEY_LOCAL_MACHINE;
    std::wstring cryptographyKey = L"SOFTWARE\\Microsoft\\Cryptography";
    std::wstring preloadingKey =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Preloading";
};

// The details dialog of one service: names, description, the services it needs and those that need it.
class TForm_SMDetails : public Form {
public:
    TForm_SMDetails();
    ~TForm_SMDetails() override;
    std::wstring_view Kind() const override { return L"TForm_SMDetails"; }

    Label Label_DienstName{this, L"Label_DienstName"};
    Label Label_DienstID{this, L"Label_DienstID"};
    Memo Memo1{this, L"Memo1"};
    Label Label_DependsOn{this, L"Label_DependsOn"};
    ListBox ListBox1{this, L"ListBox1"};
    Label Label_DependentBy{this, L"Label_DependentBy"};
    ListBox ListBox2{this, L"ListBox2"};
    Button Button_Ok{this, L"Button_Ok"};
};

// What the details dialog lists for a service of the snapshot: the display names (or "ID=" and the
// name) of the services it needs and of the services that need it, each sorted.
struct ServiceDetailsLists {
    std::vector<std::wstring> dependsOn;
    std::vector<std::wstring> dependentBy;
};
[[nodiscard]] ServiceDetailsLists ServiceDetails(const std::vector<ServiceSnapshotEntry>& snapshot,
                                                 const std::wstring& service);

class TForm_SM : public ModulePage {
public:
    explicit TForm_SM(ShellServices* shell, ServiceManagerSetup setup = {});
    ~TForm_SM() override;

    // The advisor's question, without any window: automatic (or delayed) and rated useless.
    [[nodiscard]] static bool is_Unneeded(const TTreeData_Dienst& row) {
        return ServiceManager::is_Unneeded(row);
    }
    [[nodiscard]] int Count_Running_Unneeded() const { return services->Count_Running_Unneeded(); }
    // The information bar's verdict on a row (MESSAGE_SM_DETAILS's %1).
    [[nodiscard]] static std::wstring VerdictText(const TTreeData_Dienst& row);

    // --- handlers
    void VeskThreadTimer_StarterTimer();
    void READ();
    void AdvToolBarButton_RefreshClick();
    void VirtualDrawTree_SMChange();
    void ComboBox_Filter_SMChange();
    void Update_SM_ComboBoxen();
    void AdvToolBarButton_StartServiceClick();
    void AdvToolBarButton_StopServiceClick();
    void ChangeAutoStartType(std::int32_t changeTo);
    void AdvToolBarButton_ChangeStartType_CX8Click();
    void AdvPopupMenu_SM_ChangeStartTypePopup();
    void AdvPopupMenu_SMPopup();
    void AdvToolBarButton_DetailsClick();
    void AdvGlowButton_SM_DownloadDB_CX8Click();
    void AdvToolBarButton_SM_Online_CX8Click();
    void Button_AbortDownloadClick();
    void AdvGlowButton_MainmenuClick();

    // Points the page at other places (the gallery's scene); the next refresh reads them.
    void UseSetup(ServiceManagerSetup setup);

    // The dialogs; tests put answers in their place. AskRating: 1..5, or 99 for none.
    std::function<int(const std::wstring& objectName)> AskRating;
    std::function<void(TForm_SMDetails& dialog)> ShowDetails;

    // Whether the page starts its one-shot timer when it is made (tests drive the handlers themselves).
    bool AutoStart = true;
    bool READING_SETTINGS_NOW = false;
    bool Hide_Download_Error = false;

    ServiceManager::Model Rows;
    std::optional<ServiceManager> services;
    RatingsClient Ratings;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    ToolBarButton AdvToolBarButton_StartService{this, L"AdvToolBarButton_StartService"};
    ToolBarButton AdvToolBarButton_StopService{this, L"AdvToolBarButton_StopService"};
    ToolBarButton AdvToolBarButton_ChangeStartType_CX8{this, L"AdvToolBarButton_ChangeStartType_CX8"};
    ToolBarButton AdvToolBarButton_Details{this, L"AdvToolBarButton_Details"};
    ToolBarButton AdvToolBarButton_SM_Online_CX8{this, L"AdvToolBarButton_SM_Online_CX8"};
    GlowButton AdvGlowButton_SM_DownloadDB_CX8{this, L"AdvGlowButton_SM_DownloadDB_CX8"};
    ComboBox ComboBox_Filter_SM{this, L"ComboBox_Filter_SM"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_SM{this, L"VirtualDrawTree_SM"};
    PopupMenu AdvPopupMenu_SM{this, L"AdvPopupMenu_SM"};
    PopupMenu AdvPopupMenu_SM_ChangeStartType{this, L"AdvPopupMenu_SM_ChangeStartType"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_DESC1{this, L"Label_DESC1"};
    Label Label_DESC2{this, L"Label_DESC2"};
    Label Label_DESC3{this, L"Label_DESC3"};
    Label Label_DESC4{this, L"Label_DESC4"};
    Label Label_SM_Total{this, L"Label_SM_Total"};
    Label Label_SM_Running{this, L"Label_SM_Running"};
    Label Label_SM_Voted{this, L"Label_SM_Voted"};
    Label Label_SM_Unneeded{this, L"Label_SM_Unneeded"};
    Image Image_SM_Status_Total{this, L"Image_SM_Status_Total"};
    Image Image_SM_Status_Running{this, L"Image_SM_Status_Running"};
    Image Image_SM_Status_Voted{this, L"Image_SM_Status_Voted"};
    Image Image_SM_Status_Unneeded{this, L"Image_SM_Status_Unneeded"};
    Button Button_AbortDownload{this, L"Button_AbortDownload"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_48{48, 48};

    const ServiceManagerSetup& Setup() const { return setup_; }

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void BuildMenus();
    void SetInfoBar(int cell, const std::wstring& html, bool centred) { status_.Show(cell, html, centred); }
    void DrawCell(TreeCellPaint& paint);
    ServiceManager::Node* Selected() const;
    MenuItem* FindItem(PopupMenu& menu, std::wstring_view name);
    void ShowOutcome(const ServiceOutcome& outcome, const wchar_t* warning);

    ServiceManagerSetup setup_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
    RatingStars stars_;
    Bitmap32 neededIcon_;  // Image_WindowsFahne
    bool refreshing_ = false;
    bool downloadAborted_ = false;
};
