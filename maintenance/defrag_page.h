// maintenance/defrag_page.h — the defragmentation page TForm_DEFRAG: the engine's drives in a tree,
// analyse, defragment with a method, pause, continue, stop, pro-active monitoring per drive, shut-down
// when all started drives are done, and the cluster map of the selected drive below the tree. The page
// owns the client TDefrag; the engine is brought up from a start timer with retries.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "interface_kit/vesk_thread_timer.h"
#include "maintenance/cluster_map_box.h"
#include "maintenance/defrag_client.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/splitter.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

// Where the page finds its engine: the library beside the program and the system's service manager,
// unless a test gives its own.
struct DefragEngineSource {
    std::function<std::expected<DefragLibrary, std::wstring>()> loadLibrary;
    std::function<std::unique_ptr<DefragServiceControl>()> makeService;
    // Free and total bytes of a drive; core's GetDriveSpace when empty.
    std::function<bool(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes)> driveSpace;
    // The command line's first two arguments (-CONTEXTDEFRAG X); the process's own when not set.
    std::function<std::pair<std::wstring, std::wstring>()> arguments;
};

// Paints the legend and the cluster map of the selected drive of `drives` into the box (the hint
// texts when there is none); shared with the disk doctor's page.
void PaintDefragClusterMap(ClusterMapBox& box, TDefrag& defrag, const TDefrag::Tree& drives);
// The active skin's cluster-map colours ("[Clustermaps]" of skin.ini) into the client.
void ApplySkinClusterMapColors(TDefrag& defrag);

class TForm_DEFRAG : public ModulePage {
public:
    explicit TForm_DEFRAG(ShellServices* shell, DefragEngineSource source = {});
    ~TForm_DEFRAG() override;  // FormClose: leaves the engine monitoring or stops it

    // One attempt of the start timer (at most 16 initialisations, at most 9 drive reads).
    void VeskThreadTimer1Timer();
    void AdvToolBarButton_RefreshDrivesClick();
    void AdvToolBarButton_Defrag_AnalyseClick();
    void AdvToolBarButton_Defrag_StartClick();
    void StartDefrag(int method);
    void AdvToolBarButton_Defrag_StopClick();
    void SetProActive(bool on);
    void OnDefragDriveUpdated();
    void OnClusterMapUpdated();
    // Clears the paint box and paints legend and map (the resize handler's second half).
    void RepaintClusterMap();
    void VeskThreadTimer_CheckShutDownAfterDefragTimer();

    TDefrag& DEFRAG() { return *defrag_; }
    // The engine is bound (the start timer has made the client).
    bool EngineReady() const { return defrag_ != nullptr; }
    TDefrag::Tree& Drives() { return drives_; }
    int InitAttempts() const { return DEFRAG_INIT_COUNT; }
    // How many times the shut-down was asked for (tests; the real call is ShutdownWindows).
    std::function<bool()> ShutdownWindowsCall;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Defrag_Analyse{this, L"AdvToolBarButton_Defrag_Analyse"};
    ToolBarButton AdvToolBarButton_Defrag_Start{this, L"AdvToolBarButton_Defrag_Start"};
    ToolBarButton AdvToolBarButton_Defrag_Stop{this, L"AdvToolBarButton_Defrag_Stop"};
    ToolBarButton AdvToolBarButton_Defrag_ProAktiv{this, L"AdvToolBarButton_Defrag_ProAktiv"};
    ToolBarButton AdvToolBarButton_Defrag_Pause{this, L"AdvToolBarButton_Defrag_Pause"};
    ToolBarButton AdvToolBarButton_Defrag_Continue{this, L"AdvToolBarButton_Defrag_Continue"};
    ToolBarButton AdvToolBarButton_RefreshDrives{this, L"AdvToolBarButton_RefreshDrives"};
    TreeListView VirtualDrawTree_Defrag{this, L"VirtualDrawTree_Defrag"};
    Splitter AdvSplitter_Defrag{this, L"AdvSplitter_Defrag"};
    ClusterMapBox PaintBox_Clustermap{this, L"PaintBox_Clustermap"};
    PopupMenu AdvPopupMenu_DefragDropDown{this, L"AdvPopupMenu_DefragDropDown"};
    PopupMenu AdvPopupMenu_DefragPopUp{this, L"AdvPopupMenu_DefragPopUp"};
    PopupMenu AdvPopupMenu_ProActiveDefrag_DropDown{this, L"AdvPopupMenu_ProActiveDefrag_DropDown"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    TVeskThreadTimer VeskThreadTimer_CheckShutDownAfterDefrag{this,
                                                              L"VeskThreadTimer_CheckShutDownAfterDefrag"};

    // Menu items by their designed names (the menus' item vectors hold them).
    MenuItem* Item(std::wstring_view name);

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void OptionsChanged() override;

private:
    void BuildMenus();
    void BuildTree();
    void Apply_Options_To_DEFRAG_Obj();
    void Adjust_ClusterMapAndSplitter();
    void WriteSettingsToService();
    void FormResize();
    void FormClose();
    std::wstring CellText(const TTreeData_Defrag& row, int column) const;
    std::vector<TTreeData_Defrag*> SelectedRows();
    void SetItemEnabled(std::wstring_view name, bool enabled);

    DefragEngineSource source_;
    TDefrag::Tree drives_;
    std::unique_ptr<TDefrag> defrag_;
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};
    int LASTKNOWN_DEFRAG_LISTVIEWHEIGHT = 148;
    int DEFRAG_INIT_COUNT = 0;
    int DEFRAG_INIT_COUNT_NODRIVES = 0;
    // The two engine settings the options dialog shows, and their values when it was opened.
    bool bootTimeDefrag_ = false;
    int ioGuardIdlePercentage_ = 98;
    bool Old_BootTimeDefrag = false;
    int Old_IOGuardIdlePercentage = 0;
    bool closed_ = false;
};
