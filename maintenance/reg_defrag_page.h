// maintenance/reg_defrag_page.h — TForm_RegDefrag, the registry defragmentation page: the hives with
// their sizes, the analysis that writes a compact copy of each checked hive (under a full-screen wait
// window) and shows the saving in the list, a capacity bar and the status, and the replacement that
// saves each hive afresh, hands the sound copies to Windows for the next start and offers a restart.
// TForm_RegDefragWait is the wait window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_thread_timer.h"
#include "maintenance/reg_defrag.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

using HiveTree = TreeModel<HiveRow>;

// The full-screen wait window: a darkened picture of the desktop with a band across its middle.
class TForm_RegDefragWait : public Form {
public:
    // `desktop` is the picture of the desktop taken before the window opens (empty: black).
    explicit TForm_RegDefragWait(Bitmap32 desktop = {});
    ~TForm_RegDefragWait() override;
    std::wstring_view Kind() const override { return L"TForm_RegDefragWait"; }
    void AnimationTick();
    int IconOpacity() const { return opacity_; }

    Image W7Image1{this, L"W7Image1"};
    SmoothPanel rkVistaPanel1{this, L"rkVistaPanel1"};
    Image W7Image2{this, L"W7Image2"};
    TVeskLabelGDIP VeskLabelGDIP1{this, L"VeskLabelGDIP1"};
    TVeskLabelGDIP VeskLabelGDIP2{this, L"VeskLabelGDIP2"};
    TVeskThreadTimer VeskThreadTimer_Animation{this, L"VeskThreadTimer_Animation"};

private:
    int opacity_ = 255;
};

// The desktop's picture (the whole virtual screen).
[[nodiscard]] Bitmap32 Save_Screenshot();

class TForm_RegDefrag : public ModulePage {
public:
    explicit TForm_RegDefrag(ShellServices* shell,
                             std::unique_ptr<HiveAccess> access = std::make_unique<WindowsHives>());
    ~TForm_RegDefrag() override;

    // Where the copies go (<program folder>\RegDefrag) and where the page keeps its two "don't ask
    // again" values (the product's Options key); tests point both elsewhere.
    std::wstring CopyFolder;
    HKEY SettingsRoot = HKEY_LOCAL_MACHINE;
    std::wstring SettingsKey;
    // The wait window over the desktop during an analysis (tests switch it off).
    bool ShowWaitWindow = true;
    // The restart after a replacement (tests record it instead).
    std::function<void()> Reboot;

    double LastAnalyse_percent_saved = 0;
    bool Analyse_done = false;

    // The list from this machine's hives, or from given rows (tests, the gallery).
    void Fill_Hive_List();
    void UseRows(std::vector<HiveRow> rows);
    HiveTree& Rows() { return rows_; }
    HiveAccess& Access() { return *access_; }
    void UseAccess(std::unique_ptr<HiveAccess> access);

    // --- handlers
    void AdvToolBarButton_AnalyseClick();
    void AdvToolBarButton_ReplaceClick();
    void Show_Analyse_Result();
    // The number of hives the last replacement handed to Windows.
    int LastReplaced() const { return lastReplaced_; }

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Analyse{this, L"AdvToolBarButton_Analyse"};
    ToolBarButton AdvToolBarButton_Replace{this, L"AdvToolBarButton_Replace"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    TreeListView VirtualDrawTree_RegDefrag{this, L"VirtualDrawTree_RegDefrag"};
    Panel Panel_Capacity{this, L"Panel_Capacity"};
    CapacityBar AdvSmoothCapacityBar1{this, L"AdvSmoothCapacityBar1"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    // Hidden: the note on the boot store, shown after the welcome when the machine has one.
    Label Label_RegDefrag_BootStoreNote{this, L"Label_RegDefrag_BootStoreNote"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    ImageList ImageList_Toolbar{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void SetStatus(const std::wstring& html);
    void SetInfoIcon(int cell, int overlay = -1);
    std::vector<HiveRow*> CheckedRows();
    std::wstring WelcomeText() const;
    int AskHidden(const wchar_t* value, const std::wstring& text, const std::wstring& box, int icon);

    HiveTree rows_;
    std::unique_ptr<HiveAccess> access_;
    bool bootStore_ = false;
    int lastReplaced_ = 0;
};
