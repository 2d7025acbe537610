// performance/process_manager_page.h — TForm_PM, the process manager's page: every running process with
// its description, CPU share, memory and priority, refreshed each second; filters by category with
// counts, facts about the selected process in the information bar, ending a process after a question,
// priority classes, the details dialog, and two live charts (total CPU use and physical memory use)
// scrolling every half second. The chart routines work on plain bitmaps and need no window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "interface_kit/vesk_thread_timer.h"
#include "performance/process_details_dialog.h"
#include "performance/process_manager.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/graphics/bitmap32.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

// --- live charts: 20-pixel grid, 4 pixels a tick, values 0..100 from the bottom up.

inline constexpr Argb kChartGridDark = 0xFF303030;
inline constexpr Argb kChartGridLight = 0xFF202020;
inline constexpr Argb kChartBackground = 0xFF000000;
inline constexpr Argb kChartText = 0xFF00FF00;

// A new chart of the given size: black with the grid.
void InitLiveChart(Bitmap32& image, int width, int height, bool dark);
// Scrolls the chart 4 pixels left and draws the segment from `last` to `value` (a value outside
// 0..100 repeats `last`), coloured from green (0) over yellow (50) to red (100); the vertical grid
// line comes when `gridPhase` is 0. `last` becomes the value drawn.
void AddLiveChartValue(Bitmap32& image, std::int64_t value, std::int64_t& last, int gridPhase);
// The colour of a pixel at height `y` (0 bottom .. 100 top) of a chart segment.
[[nodiscard]] Argb LiveChartColor(int y);
// Green text at the top right of a chart (8 pixels from the right, 4 from the top), not anti-aliased.
void DrawLiveChartCaption(Bitmap32& image, const std::wstring& text);

// Physical memory in use, in percent of the total; nullopt when the total is 0.
[[nodiscard]] std::optional<std::int64_t> MemoryUsePercent(std::uint64_t total, std::uint64_t available);
// "RAM <used> MB / <total> MB", megabytes rounded to the nearest (halves to even).
[[nodiscard]] std::wstring MemoryCaption(std::uint64_t total, std::uint64_t available);

struct MemoryStatus {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};
[[nodiscard]] MemoryStatus ReadMemoryStatus();

// The filter's items: 0 all, 1 critical, 2 system, 3 user, 4 services.
inline constexpr int kProcessFilterCount = 5;
// Whether the filter item counts the row (the same rows it shows).
[[nodiscard]] bool ProcessFilterCounts(const TTreeData_PM& row, int filter);

class TForm_PM : public ModulePage {
public:
    using SourceFactory = std::function<std::unique_ptr<ProcessSource>()>;
    explicit TForm_PM(ShellServices* shell, SourceFactory makeSource = {});
    ~TForm_PM() override;

    // --- handlers
    void VeskThreadTimer_StarterTimer();
    void VeskThreadTimer_PMTimer();
    void VeskThreadTimer_PMLiveTimer();
    void AdvToolBarButton_RefreshClick();
    void ComboBox_Filter_PMChange();
    void Update_PM_ComboBoxen();
    void VirtualDrawTree_PMChange();
    void AdvToolBarButton_PM_TerminateProcessClick();
    void AdvToolBarButton_PM_ChangePriDropDown();
    void AdvPopupMenu_PMPopup();
    void ChangePriority(std::uint8_t priority);
    void AdvGlowButton_DetailsClick();
    void READ_DETAILS_FOR_SELECTED_PROCESS(TForm_PM_Details& dialog);
    void HTMLCheckBox_ShowChartsClick();
    void AdvGlowButton_MainmenuClick();

    // The details dialog is shown through this (tests look at it instead).
    std::function<void(TForm_PM_Details& dialog)> ShowDetails;
    // Where the memory chart reads the memory status (tests give their own figures).
    std::function<MemoryStatus()> MemoryStatusReader = &ReadMemoryStatus;
    // Whether the page starts its timers when it is made (tests drive the handlers themselves).
    bool AutoStart = true;
    bool READING_SETTINGS_NOW = false;

    TProcessManager::Model Rows;
    std::unique_ptr<TProcessManager> PM;
    TProcessManager::Node* Selected() const;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvGlowButton_Details{this, L"AdvGlowButton_Details"};
    ToolBarButton AdvToolBarButton_PM_TerminateProcess{this, L"AdvToolBarButton_PM_TerminateProcess"};
    ToolBarButton AdvToolBarButton_PM_ChangePri{this, L"AdvToolBarButton_PM_ChangePri"};
    Label Label_PMFilterDESC1{this, L"Label_PMFilterDESC1"};
    ComboBox ComboBox_Filter_PM{this, L"ComboBox_Filter_PM"};
    CheckBox HTMLCheckBox_ShowCharts{this, L"HTMLCheckBox_ShowCharts"};
    TreeListView VirtualDrawTree_PM{this, L"VirtualDrawTree_PM"};
    PopupMenu AdvPopupMenu_PM{this, L"AdvPopupMenu_PM"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    Image Image32_Diagram_Core1_Target{this, L"Image32_Diagram_Core1_Target"};
    Image Image32_Diagram_RAM_Target{this, L"Image32_Diagram_RAM_Target"};
    TVeskThreadTimer VeskThreadTimer_PM{this, L"VeskThreadTimer_PM"};
    TVeskThreadTimer VeskThreadTimer_Starter{this, L"VeskThreadTimer_Starter"};
    TVeskThreadTimer VeskThreadTimer_PMLive{this, L"VeskThreadTimer_PMLive"};
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList_32{32, 32};
    ImageList ImageList_PM{16, 16};

    // The hidden drawing bitmaps of the charts (the targets show them with their captions).
    Bitmap32 Image32_Diagram_Core1;
    Bitmap32 Image32_Diagram_RAM;
    int ChartGridPhase = 0;
    std::int64_t ChartLastCpu = 0;
    std::int64_t ChartLastMemory = 0;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void Build();
    void BuildMenu();
    void SetInfoBar(int cell, const std::wstring& html);
    void DrawCell(TreeCellPaint& paint);
    int IconIndexOf(const TTreeData_PM& row);

    SourceFactory makeSource_;
    Bitmap32 Image_WindowsFahne;
    std::unordered_map<std::wstring, int> icons_;  // image path -> index in ImageList_PM
};
