// maintenance/oco_page.h — TForm_OCO, the one-click optimizer: runs the internet cleaner, the drive
// cleaner and the registry optimizer one after the other through the cleaner page protocol, without
// showing them. Method 1 deletes each cleaner's findings right after its search; method 2 collects
// them, lets the user review a cleaner's list in its own page (the details view) and deletes all with
// one button. One row per cleaner (status, progress, found / deleted / size) and the result in the
// information bar. A stop ends the run: nothing more is deleted and no later cleaner starts. A cleaner
// whose deletion did not run (its backup could not be made) says so in its row, with the reason.
//
// TForm_OCO_FirstStart asks once for the working method.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "shell/module_page.h"

class CleanerPage;

// The rows, in the order the run drives them (CURRENT_MODULE is the row + 1).
enum OcoRowIndex : int {
    kOcoIC = 0,
    kOcoDC = 1,
    kOcoRC = 2,
};
inline constexpr int kOcoRows = 3;

// One cleaner's row: its controls (named with the module key: Label_IC_Found ...) and its flags.
struct OcoRow {
    std::wstring key;        // "IC", "DC", "RC"
    std::wstring pageClass;  // "TForm_IC" ...
    int icon = 0;            // stripe cell of the header and of the running information bar
    TVeskLabelGDIP* header = nullptr;
    Image* headerImage = nullptr;
    HtmlLabel* description = nullptr;
    Image* statusImage = nullptr;
    AdvProgressBar* searchBar = nullptr;
    AdvProgressBar* deleteBar = nullptr;
    Label* found = nullptr;
    Label* deleted = nullptr;
    Label* size = nullptr;  // none for the registry optimizer
    Label* foundDesc = nullptr;
    Label* deletedDesc = nullptr;
    Label* sizeDesc = nullptr;
    TDorranMouseImage3State* details = nullptr;
    bool Do = true;           // run this cleaner (options)
    bool Done = false;        // its search ran without a stop
    bool Deleted = false;     // its findings were deleted in this run
    bool Stopped = false;     // the run was stopped while this cleaner worked
    std::wstring text;        // the description (translated)
    std::wstring NotDeleted;  // why its deletion did not run or failed (empty: it ran, or none was due)
};

class TForm_OCO : public ModulePage {
public:
    explicit TForm_OCO(ShellServices* shell);
    ~TForm_OCO() override;

    // --- fields of the run
    bool DeleteWithOutAsking = true;  // method 1 (options), read at creation and at each run
    int CURRENT_MODULE = 0;           // 0 none, 1 IC, 2 DC, 3 RC
    bool CURRENTLY_DELETING = false;
    bool Repaint_Infos_after_DetailsWindow = false;
    bool DELETE_DONE = false;
    bool All_DONE = false;
    // The run starts by itself 150 ms after creation (tests and the gallery switch it off first).
    bool AutoStart = true;
    // Called with each cleaner page before the run drives it (tests and the gallery point the pages
    // at their own data).
    std::function<void(CleanerPage& page)> PreparePage;

    // --- handlers
    void AdvGlowButton_Dummy_StartClick();  // the run
    void AdvToolBarButton_DeleteClick();    // method 2: delete what is still checked
    void AdvToolBarButton_StopClick();
    void ShowDetails(int row);  // Button_ShowICClick, Button_ShowDCClick, Button_ShowRCClick
    void Show_OCO_again();
    void Repaint_Infos();
    void VeskThreadTimer_UpdateTimer();

    OcoRow& Row(int row) { return rows_.at(static_cast<std::size_t>(row)); }
    const OcoRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // The cleaner page of a row (null before the run made it).
    CleanerPage* PageOf(int row) const;
    // The run was stopped (Stop, or the program closing).
    bool Stopped() const { return stopped_; }
    // Objects found by the last run (all rows).
    std::size_t TotalFound() const { return totalFound_; }
    // The information bar's colour state: 0 skin, 1 green, 2 red.
    int InfoBarColorState() const { return colorState_; }
    int InfoBarIcon() const { return infoIcon_; }

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Delete{this, L"AdvToolBarButton_Delete"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    GlowButton AdvGlowButton_Dummy_Start{this, L"AdvGlowButton_Dummy_Start"};
    Image Image_Panel{this, L"Image_Panel"};
    TVeskLabelGDIP VeskLabelGDIP_PanelHeader1{this, L"VeskLabelGDIP_PanelHeader1"};
    TVeskLabelGDIP VeskLabelGDIP_PanelHeader2{this, L"VeskLabelGDIP_PanelHeader2"};
    TVeskLabelGDIP VeskLabelGDIP_PanelHeader3{this, L"VeskLabelGDIP_PanelHeader3"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    TDorranMouseImage3State DorranMouseImage3State_Delete{this, L"DorranMouseImage3State_Delete"};
    // Hidden: the row text of a cleaner whose deletion did not run.
    Label Label_OCO_NotDeleted{this, L"Label_OCO_NotDeleted"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    TVeskThreadTimer VeskThreadTimer_Update{this, L"VeskThreadTimer_Update"};
    ImageList ImageList_Toolbar{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    bool WantsTaskbarProgress() const override { return false; }
    void AfterOperation(OperationOutcome outcome) override;

private:
    void BuildRow(int row, const wchar_t* key, const wchar_t* pageClass, int icon, const wchar_t* text);
    void ReadOptions();
    void ResetRows();
    CleanerPage* ObtainPage(int row);
    void RunCleaner(int row);
    void DeleteRow(int row, CleanerPage& page);
    void ShowDeleteCounters(int row, CleanerPage& page);
    void MarkNotDeleted(int row);
    void FinishRun();
    void SetStatus(const std::wstring& html);
    void SetInfoIcon(int cell);
    void SetStatusIcon(int row, int cell);
    void Set_InfoBar_Color(int state);
    void PaintDeleteImage();

    std::array<OcoRow, kOcoRows> rows_;
    bool stopped_ = false;
    std::size_t totalFound_ = 0;
    int colorState_ = 0;
    int infoIcon_ = 0;
};

// The first-start question: which working method the one-click optimizer uses.
class TForm_OCO_FirstStart : public Form {
public:
    TForm_OCO_FirstStart();
    ~TForm_OCO_FirstStart() override;
    std::wstring_view Kind() const override { return L"TForm_OCO_FirstStart"; }

    Image Image_Background{this, L"Image_Background"};
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_FirstOCOStart{this, L"HTMLabel_FirstOCOStart"};
    RadioButton RadioButton_OCO_Methode1{this, L"RadioButton_OCO_Methode1"};
    RadioButton RadioButton_OCO_Methode2{this, L"RadioButton_OCO_Methode2"};
    Button Button_Ok{this, L"Button_Ok"};
};
