// analysis/smart_page.h — the drive health page TForm_SMART: every physical drive with its health
// state, and for the selected drive the overview, the table of SMART attributes or what the drive
// says about itself (IDENTIFY view); writes the plain-text drive report smartlog.txt. The engine
// runs on the GUI thread over a transport and a WMI source the page owns (tests give recorded ones).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/smart_engine.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/rich_controls/smooth_label.h"
#include "platform/tree_list/tree_list_view.h"
#include "platform/tree_list/tree_model.h"
#include "shell/module_page.h"

// The drive the disk space explorer opens on when it starts (set by the overview's usage buttons).
extern wchar_t gDiskSpaceExplorerDrive;

// One row of the IDENTIFY view.
struct TTreeData_IdentifyRow {
    std::wstring Caption;
    std::wstring Value;
    bool IsHeader = false;
    std::int32_t ImageIndex = -1;  // 0 supported / yes, 1 not supported / no, 2 to 5 group icons
};

// One row of the attribute table.
struct TTreeData_SMART_RAW {
    std::int32_t ID = 0;
    std::wstring Name;
    std::int32_t Value = 0;
    std::int32_t Threshold = 0;
    std::int32_t Worst = 0;
    std::wstring RawText;
    std::int32_t MaxValue = 0;
    std::int32_t Flags = 0;
    std::int32_t State = 0;
    std::int32_t Condition = -1;
};

// What the page reads of a volume: label and file system name, free and total bytes.
struct SmartVolumeInfo {
    std::function<bool(wchar_t letter, std::wstring& label, std::wstring& fileSystem)> volumeInformation;
    std::function<bool(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes)> driveSpace;
};

// The rows of the IDENTIFY view of a record whose IDENTIFY data were just decoded.
std::vector<TTreeData_IdentifyRow> IdentifyRows(const TTreeData_SMART& record,
                                                const SmartVolumeInfo& volumes);
// Appends the report lines of every drive of `tree`.
void WriteDriveReport(std::vector<std::wstring>& lines, const SmartDriveTree& tree);
// The drive list's model text: known bus suffixes removed.
std::wstring ShortModelName(std::wstring_view model);
// The attribute rows of a record (entries shown in the table, in entry order).
std::vector<TTreeData_SMART_RAW> AttributeRows(const TTreeData_SMART& record);
// The overview's temperature line.
std::wstring TemperatureOverviewText(std::int32_t temperature);
// A signed 32-bit number grouped in thousands ("1.234.567" with the system's separator ".").
std::wstring GroupedNumber(std::int32_t value);
// Degrees Fahrenheit, halves to even.
int FahrenheitOf(int celsius);
// "Label (C:)", or "C:\" for a volume without a label.
std::wstring VolumeDisplayName(wchar_t letter, const std::wstring& label);

// Where the page finds its drives, volumes and report; the machine's own when left empty.
struct SmartPageSource {
    std::function<std::unique_ptr<DriveTransport>()> transport;
    std::function<std::unique_ptr<WmiSource>()> wmi;
    bool isWin8OrLater = true;
    SmartVolumeInfo volumes;
    std::wstring reportFolder;                                 // the program folder when empty
    std::function<void(const std::wstring& file)> openReport;  // notepad when empty
    bool startReading = true;                                  // the start timer reads the drives
};

class TForm_SMART : public ModulePage {
public:
    using DriveModel = TreeModel<TTreeData_SMART>;

    explicit TForm_SMART(ShellServices* shell, SmartPageSource source = {});
    ~TForm_SMART() override;

    void VeskThreadTimer1Timer();
    void AdvToolBarButton_RefreshDrivesClick();
    void AdvGlowButton_RefreshClick();
    void AdvGlowButton_ReportClick();
    void AdvGlowButton_InfoClick();
    void AdvGlowButton_SMARTClick();
    void AdvGlowButton_OverviewClick();
    void OverviewDiskSpaceClick(int index);  // 0 to 2
    void VirtualDrawTree_HDDSChange();

    enum class View {
        Overview,
        Attributes,
        Identify
    };
    View CurrentView() const { return view_; }
    DriveModel& Drives() { return drives_; }
    TreeModel<TTreeData_SMART_RAW>& AttributeTable() { return attributes_; }
    TreeModel<TTreeData_IdentifyRow>& IdentifyView() { return identify_; }
    const std::wstring& ReportPath() const { return reportPath_; }
    // Selects drive `index` of the list and shows it.
    void SelectDrive(int index);

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_ReadDrives{this, L"AdvGlowButton_ReadDrives"};
    GlowButton AdvGlowButton_Refresh{this, L"AdvGlowButton_Refresh"};
    GlowButton AdvGlowButton_Report{this, L"AdvGlowButton_Report"};
    GlowButton AdvGlowButton_Info{this, L"AdvGlowButton_Info"};
    GlowButton AdvGlowButton_SMART{this, L"AdvGlowButton_SMART"};
    GlowButton AdvGlowButton_Overview{this, L"AdvGlowButton_Overview"};
    TreeListView VirtualDrawTree_HDDS{this, L"VirtualDrawTree_HDDS"};
    TreeListView VirtualDrawTree_SMART_RAW{this, L"VirtualDrawTree_SMART_RAW"};
    TreeListView VirtualDrawTree_Identify{this, L"VirtualDrawTree_Identify"};
    Panel Panel_Overview{this, L"Panel_Overview"};
    Image Image_Overview_Status{this, L"Image_Overview_Status"};
    Label VeskLabelGDIP_Overview_Status{this, L"VeskLabelGDIP_Overview_Status"};
    SmoothLabel VeskLabelGDIP_DESC_Model{this, L"VeskLabelGDIP_DESC_Model"};
    SmoothLabel VeskLabelGDIP_DESC_SN{this, L"VeskLabelGDIP_DESC_SN"};
    SmoothLabel VeskLabelGDIP_DESC_Firmware{this, L"VeskLabelGDIP_DESC_Firmware"};
    SmoothLabel VeskLabelGDIP_DESC_Size{this, L"VeskLabelGDIP_DESC_Size"};
    SmoothLabel VeskLabelGDIP_DESC_Cache{this, L"VeskLabelGDIP_DESC_Cache"};
    SmoothLabel VeskLabelGDIP_DESC_SMART{this, L"VeskLabelGDIP_DESC_SMART"};
    SmoothLabel VeskLabelGDIP_DESC_Temperature{this, L"VeskLabelGDIP_DESC_Temperature"};
    SmoothLabel VeskLabelGDIP_DESC_Reallocated{this, L"VeskLabelGDIP_DESC_Reallocated"};
    Label VeskLabelGDIP_Overview_Model{this, L"VeskLabelGDIP_Overview_Model"};
    Label VeskLabelGDIP_Overview_SN{this, L"VeskLabelGDIP_Overview_SN"};
    Label VeskLabelGDIP_Overview_Firmware{this, L"VeskLabelGDIP_Overview_Firmware"};
    Label VeskLabelGDIP_Overview_Size{this, L"VeskLabelGDIP_Overview_Size"};
    Label VeskLabelGDIP_Overview_Cache{this, L"VeskLabelGDIP_Overview_Cache"};
    Label VeskLabelGDIP_Overview_SMART{this, L"VeskLabelGDIP_Overview_SMART"};
    Label VeskLabelGDIP_Overview_Temperature{this, L"VeskLabelGDIP_Overview_Temperature"};
    Label VeskLabelGDIP_Overview_Reallocated{this, L"VeskLabelGDIP_Overview_Reallocated"};
    SmoothLabel HTMLabel_Overview_DESC_PartitionList{this, L"HTMLabel_Overview_DESC_PartitionList"};
    HtmlLabel HTMLabel_Overview_Partition1{this, L"HTMLabel_Overview_Partition1"};
    HtmlLabel HTMLabel_Overview_Partition2{this, L"HTMLabel_Overview_Partition2"};
    HtmlLabel HTMLabel_Overview_Partition3{this, L"HTMLabel_Overview_Partition3"};
    AdvProgressBar AdvSmoothProgressBar_Partition1{this, L"AdvSmoothProgressBar_Partition1"};
    AdvProgressBar AdvSmoothProgressBar_Partition2{this, L"AdvSmoothProgressBar_Partition2"};
    AdvProgressBar AdvSmoothProgressBar_Partition3{this, L"AdvSmoothProgressBar_Partition3"};
    GlowButton VeskUnicodeSTButton_Overview_DSP1{this, L"VeskUnicodeSTButton_Overview_DSP1"};
    GlowButton VeskUnicodeSTButton_Overview_DSP2{this, L"VeskUnicodeSTButton_Overview_DSP2"};
    GlowButton VeskUnicodeSTButton_Overview_DSP3{this, L"VeskUnicodeSTButton_Overview_DSP3"};
    GlowButton VeskUnicodeSTButton_SMART{this, L"VeskUnicodeSTButton_SMART"};
    GlowButton VeskUnicodeSTButton_Info{this, L"VeskUnicodeSTButton_Info"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};

    // The usage texts of the three volume lines ("" when hidden) and the free-space colour class.
    std::wstring PartitionText(int index) const { return partitionHtml_[index]; }
    COLORREF PartitionBarColor(int index) const { return partitionColor_[index]; }

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

private:
    void BuildControls();
    void Busy(bool on);
    void ShowView(View view);
    void FillIdentifyView(TTreeData_SMART& record);
    void ShowVolumes(const TTreeData_SMART& record);
    TTreeData_SMART* FirstSelected();
    void DrawDriveRow(TreeCellPaint& paint);
    void ShowStatusImage(int cell);

    SmartPageSource source_;
    std::unique_ptr<DriveTransport> transport_;
    std::unique_ptr<WmiSource> wmi_;
    std::unique_ptr<SmartEngine> engine_;
    DriveModel drives_;
    TreeModel<TTreeData_SMART_RAW> attributes_;
    TreeModel<TTreeData_IdentifyRow> identify_;
    ImageList PngImageList_16{16, 16};
    ImageList PngImageList_32{32, 32};
    ImageList PngImageList16_Identify{16, 16};
    View view_ = View::Overview;
    std::wstring reportPath_;
    std::wstring partitionHtml_[3];
    // The size and free-space columns of the volume lines (the HTML label shows the name).
    Label totalLabel_[3] = {{this, L"Label_Partition1_Total"},
                            {this, L"Label_Partition2_Total"},
                            {this, L"Label_Partition3_Total"}};
    Label freeLabel_[3] = {{this, L"Label_Partition1_Free"},
                           {this, L"Label_Partition2_Free"},
                           {this, L"Label_Partition3_Free"}};
    COLORREF partitionColor_[3] = {};
};
