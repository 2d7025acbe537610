// performance/startup_tuner_page.h — TForm_ST, the startup tuner's page: every program that starts with
// Windows in a tree with its check box as its state, the community's stars from data\startup.dat, the
// verdict on the selected entry in the information bar, a filter by kind and by text, and activation,
// deactivation, deletion, a changed command line, a new entry (each recorded in the page's one backup
// first), exceptions, the file's properties, the rating download and the online rating.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "interface_kit/vesk_thread_timer.h"
#include "performance/autostart_manager.h"
#include "performance/ratings_client.h"
#include "performance/ratings_page.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/info_bar.h"
#include "shell/module_page.h"

// Where the page works. The program's are the defaults; tests and the gallery put every place below a
// scratch key and temporary folders.
struct StartupTunerSetup {
    AutostartPlaces places = DefaultAutostartPlaces();
    std::wstring dataFolder;    // holds startup.dat; empty: <program folder>\data
    std::wstring backupFolder;  // empty: <program folder>\Backups
    HKEY productRoot = HKEY_LOCAL_MACHINE;
    std::wstring productKey;  // empty: the product key
    // The ratings server; empty: the program's (with the proxy of the options).
    std::wstring serverBase;
    // Where the machine id of a rating is read and stored.
    HKEY machineIdRoot = HKEY_LOCAL_MACHINE;
    std::wstring cryptographyKey = L"SOFTWARE\\Microsoft\\Cryptography";
    std::wstring preloadingKey =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\Preloading";
};

// What the new-entry dialog gives back.
struct NewStartupEntry {
    std::wstring name;
    std::wstring command;
    bool allUsers = false;
};

// The MD5 digest of a file's content in 32 upper-case hexadecimal digits; empty when it cannot be read.
[[nodiscard]] std::string FileMd5Hex(const std::wstring& path);

// Fills RealFile_ExePart and MD5 of every row that is not the program's own and applies the usable
// lines of startup.dat in file order (a row matched by several keeps the last). The number of matches.
int ApplyStartupRatings(TAutoStartManager::Model& rows, const std::vector<StartupRating>& ratings);

class TForm_ST : public ModulePage {
public:
    explicit TForm_ST(ShellServices* shell, StartupTunerSetup setup = {});
    ~TForm_ST() override;

    // --- handlers
    void VeskThreadTimer_StarterTimer();
    void AdvToolBarButton_RefreshClick();
    void Compare_With_DV();
    void ComboBox_Filter_STChange();
    void Update_ST_ComboBoxen();
    [[nodiscard]] int Count_Running_Unneeded() const;
    void VirtualDrawTree_STChange();
    void VirtualDrawTree_STChecked(TAutoStartManager::Node* node);
    void MenuItem_ST_ActivateClick() { SetSelectedActive(true); }
    void MenuItem_ST_DeactivateClick() { SetSelectedActive(false); }
    void AdvToolBarButton_ST_DeleteClick();
    void AdvToolBarButton_ST_EditClick();
    void AdvToolBarButton_ST_NewClick();
    void MenuItem_ST_AddToExceptionClick();
    void MenuItem_ST_RemoveExceptionClick();
    void MenuItem_ST_ShowPropertiesClick();
    void AdvPopupMenu_STPopup();
    void AdvGlowButton_ST_DownloadDBClick();
    void AdvToolBarButton_ST_OnlineClick();
    void Button_AbortDownloadClick();
    void AdvGlowButton_MainmenuClick();
    [[nodiscard]] bool Start_or_continue_Backup();

    // The file the properties step opens for a command line; empty when it names no program file.
    [[nodiscard]] static std::wstring PropertiesFileOf(const std::wstring& command);
    // The information bar's verdict on a row (MESSAGE_ST_DETAILS's %1).
    [[nodiscard]] static std::wstring VerdictText(const TreeNodeBase& node, const TTreeData_Autostart& row);

    // The dialogs; tests put answers in their place. AskRating: 1..5, or 99 for none.
    std::function<int(const std::wstring& objectName)> AskRating;
    std::function<std::optional<std::wstring>(const std::wstring& command)> AskCommandLine;
    std::function<std::optional<NewStartupEntry>()> AskNewEntry;

    // Points the page at other places (the gallery's scene machine); the next refresh lists them.
    void UseSetup(StartupTunerSetup setup);

    TAutoStartManager::Model Rows;
    std::optional<TAutoStartManager> ST;  // the engine on Rows
    RatingsClient Ratings;
    bool READING_SETTINGS_NOW = false;
    bool Hide_Download_Error = false;
    // Whether the page starts its one-shot timer when it is made (tests drive the handlers themselves).
    bool AutoStart = true;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    ToolBarButton AdvToolBarButton_ST_Online{this, L"AdvToolBarButton_ST_Online"};
    GlowButton AdvGlowButton_ST_DownloadDB{this, L"AdvGlowButton_ST_DownloadDB"};
    ToolBarButton AdvToolBarButton_ST_Delete{this, L"AdvToolBarButton_ST_Delete"};
    ToolBarButton AdvToolBarButton_ST_Edit{this, L"AdvToolBarButton_ST_Edit"};
    ToolBarButton AdvToolBarButton_ST_New{this, L"AdvToolBarButton_ST_New"};
    ComboBox ComboBox_Filter_ST{this, L"ComboBox_Filter_ST"};
    Edit CurvyEdit_Filter{this, L"CurvyEdit_Filter"};
    Image Image_Search{this, L"Image_Search"};
    TreeListView VirtualDrawTree_ST{this, L"VirtualDrawTree_ST"};
    PopupMenu AdvPopupMenu_ST{this, L"AdvPopupMenu_ST"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Label Label_ST_TotalDESC{this, L"Label_ST_TotalDESC"};
    Label Label_ST_RunningDESC{this, L"Label_ST_RunningDESC"};
    Label Label_ST_VotedDESC{this, L"Label_ST_VotedDESC"};
    Label Label_ST_UnneededDESC{this, L"Label_ST_UnneededDESC"};
    Label Label_ST_Total{this, L"Label_ST_Total"};
    Label Label_ST_Running{this, L"Label_ST_Running"};
    Label Label_ST_Voted{this, L"Label_ST_Voted"};
    Label Label_ST_Unneeded{this, L"Label_ST_Unneeded"};
    Image Image_ST_Status_Total{this, L"Image_ST_Status_Total"};
    Image Image_ST_Status_Running{this, L"Image_ST_Status_Running"};
    Image Image_ST_Status_Voted{this, L"Image_ST_Status_Voted"};
    Image Image_ST_Status_Unneeded{this, L"Image_ST_Status_Unneeded"};
    Button Button_AbortDownload{this, L"Button_AbortDownload"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList_32{32, 32};
    ImageList ImageList_Files{16, 16};

    const StartupTunerSetup& Setup() const { return setup_; }

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void BuildMenu();
    void SetRowButtonsEnabled(bool enabled);
    void SetSelectedActive(bool active);
    void DrawCell(TreeCellPaint& paint);
    int FileIconIndex(const std::wstring& file);
    TAutoStartManager::Node* Selected() const;
    std::wstring ExceptionsKey() const;

    StartupTunerSetup setup_;
    StatusWithPicture status_{Image_InfoBar, HTMLabel_Status};
    RatingStars stars_;
    std::map<std::wstring, int> fileIcons_;
    bool downloadAborted_ = false;
    bool refreshing_ = false;
};
