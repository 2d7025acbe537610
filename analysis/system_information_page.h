// analysis/system_information_page.h — TForm_SI, the system information page: five categories on the
// left, the sheets of the chosen one as tabs over a tab-less page control, a reading of the whole
// machine in fourteen steps behind a wait panel, and the HTML report. The reading runs on a thread of
// the page (the collector and the system reads know no windows); the page stays usable meanwhile and
// takes the texts when the thread is done. The sheets are built from the layout in si_layout.h.
// Also the processor and display details dialogs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/si_layout.h"
#include "analysis/si_reading.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/chart/chart.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/tree_list/tree_list_view.h"
#include "platform/tree_list/tree_model.h"
#include "shell/module_page.h"

class TForm_SI : public ModulePage {
public:
    explicit TForm_SI(ShellServices* shell);
    ~TForm_SI() override;

    // --- handlers
    void DorranMouseImage3State1Click(TDorranMouseImage3State& sender);
    void AdvOfficeTabSet1Change();
    // The reading: fourteen steps on the reading thread; returns when they are done and shown.
    void AdvToolBarButton_RefreshClick();
    void AdvToolBarButton_ReportClick();
    void DriveComboBoxEx1Change();
    void VirtualDrawTree_IDEChange();
    void ComboBox_UserChange();
    void ComboBox_PrinterChange();
    void Button_CPU_DetailsClick();
    void Button_DisplayDetailsClick();

    // Writes report.html into ReportFolder and returns its path; empty (and the error shown) when the
    // file cannot be written.
    std::wstring CreateReport();

    // Test seams: the reader made on the reading thread (default: the machine's), the report's folder
    // (default: the user's temporary folder), whether the report is opened, the drive letters the
    // drive box offers (default: the machine's), and the wait after each step (benchmarks: none).
    std::function<std::unique_ptr<SiReader>()> MakeReader;
    std::wstring ReportFolder;
    bool OpenReport = true;
    std::function<std::vector<wchar_t>()> ListDrives;
    // Called on the GUI thread with a finished reading before the page shows it (the gallery adds the
    // printers and shares a bare test machine lacks).
    std::function<void(SiReading&)> OnReadingDone;
    // Called on the GUI thread with the step about to run (1..14) and 15 when all are done.
    std::function<void(int step)> OnStep;

    // --- what the page shows (tests and the report)
    [[nodiscard]] bool Reading() const { return reading_; }
    [[nodiscard]] int ReadingsDone() const { return readings_; }
    [[nodiscard]] std::wstring TextOf(std::wstring_view name) const;
    [[nodiscard]] std::vector<SiRow> RowsOf(std::wstring_view name) const;
    [[nodiscard]] Control* Find(std::wstring_view name) const;
    [[nodiscard]] Chart* ChartOf(std::wstring_view name) const;
    [[nodiscard]] int ActiveSheet() const { return PageControl1.ActivePageIndex(); }
    [[nodiscard]] const SiReading& LastReading() const { return last_; }

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvToolBarButton_Refresh{this, L"AdvToolBarButton_Refresh"};
    GlowButton AdvToolBarButton_Report{this, L"AdvToolBarButton_Report"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    Panel Panel_Navi{this, L"Panel_Navi"};
    Image Image_Navi_Back{this, L"Image_Navi_Back"};
    TDorranMouseImage3State DorranMouseImage3State1{this, L"DorranMouseImage3State1"};
    TDorranMouseImage3State DorranMouseImage3State2{this, L"DorranMouseImage3State2"};
    TDorranMouseImage3State DorranMouseImage3State3{this, L"DorranMouseImage3State3"};
    TDorranMouseImage3State DorranMouseImage3State4{this, L"DorranMouseImage3State4"};
    TDorranMouseImage3State DorranMouseImage3State5{this, L"DorranMouseImage3State5"};
    Panel Panel_Right{this, L"Panel_Right"};
    OfficeTabSet AdvOfficeTabSet1{this, L"AdvOfficeTabSet1"};
    PageControl PageControl1{this, L"PageControl1"};
    Panel Panel_Wait{this, L"Panel_Wait"};
    HtmlLabel HTMLabel_PleaseWait{this, L"HTMLabel_PleaseWait"};
    Label Label_Progress{this, L"Label_Progress"};
    AdvProgressBar ProgressBar_Wait{this, L"ProgressBar_Wait"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList_16{16, 16};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void SetActionsEnabled(bool enabled) override;

private:
    struct Sheet;
    using RowModel = TreeModel<SiRow>;
    void Build();
    void BuildSheet(const SiSheet& spec);
    TDorranMouseImage3State& NaviButton(int category);
    void ApplyTexts(const SiTexts& texts);
    void FillRows(std::wstring_view name, const std::vector<SiRow>& rows);
    void ApplyReading(SiReading reading);
    void FillDriveBox();
    void ShowDetails(bool cpu);

    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<std::unique_ptr<Component>> owned_;
    std::map<std::wstring, Control*, std::less<>> controls_;
    std::map<std::wstring, std::unique_ptr<RowModel>, std::less<>> models_;
    std::map<std::wstring, std::vector<Control*>, std::less<>> groups_;
    SiReading last_;
    bool reading_ = false;
    bool fillingBoxes_ = false;  // READING_SETTINGS_NOW
    bool shownOnce_ = false;
    std::wstring modesTemplate_, featuresTemplate_;  // the HTML labels' texts with "%1"
    int readings_ = 0;
};

// The two details dialogs: a text at the top, a list and OK.
class SiDetailsDialog : public Form {
public:
    SiDetailsDialog(std::wstring_view name,
                    std::wstring_view listName,
                    const std::wstring& text,
                    const std::vector<std::wstring>& lines);
    HtmlLabel HTMLabel1{this, L"HTMLabel1"};
    ListBox List;
    Button Button_Ok{this, L"Button_Ok"};
};
class TForm_CX4_SI_CPUDetails : public SiDetailsDialog {
public:
    explicit TForm_CX4_SI_CPUDetails(const std::vector<std::wstring>& lines);
    std::wstring_view Kind() const override { return L"TForm_CX4_SI_CPUDetails"; }
};
class TForm_CX4_SI_Display : public SiDetailsDialog {
public:
    explicit TForm_CX4_SI_Display(const std::vector<std::wstring>& lines);
    std::wstring_view Kind() const override { return L"TForm_CX4_SI_Display"; }
};
