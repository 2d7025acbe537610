// analysis/hdd_benchmark_page.h — TForm_HDDBenchmark, the disk read benchmark's page: the physical
// drives with their last stored results, a run of THDDBenchmark on the chosen drive with progress and
// Stop, its diagram, the summary of every complete run kept per drive in the product key under
// SMART-Data\<device>, and the online comparison opened in the browser.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/benchmark_compare.h"
#include "analysis/hdd_benchmark.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/panels.h"
#include "platform/system_objects/wmi_table.h"
#include "platform/tree_list/tree_list_view.h"
#include "platform/tree_list/tree_model.h"
#include "shell/module_page.h"

// One drive of the list.
struct TTreeData_HDDBenchmark {
    std::wstring Model, PNPDeviceID, Partitionen;
    std::int32_t DriveIndex = -1;
    std::int64_t SizeMB = -1;
    std::array<float, THDDBenchmark::kSamples> read{};
    std::array<float, THDDBenchmark::kAccesses> accesstime{};
    std::array<std::int64_t, THDDBenchmark::kAccesses> accesstime_Distance{};
    float read_min = 0, read_max = 0, read_average = 0, accesstime_average = 0;
    std::wstring read_min_Text, read_max_Text, read_average_Text, accesstime_average_Text;
    bool Benchmark_completly_done = false;
};

// The drive's key below the product key: "SMART-Data\" and the PNP id with every "\" as "#".
[[nodiscard]] std::wstring SmartDataKeyPath(const std::wstring& productKey, const std::wstring& pnpId);
// A stored value: three significant digits, two decimals ("123.00", "8.46", "7800.00"), never in an
// exponent form and without digit groups (the comparison request sends it too); `decimal` is the
// separator before the decimals.
[[nodiscard]] std::wstring FormatBenchmarkValue(float value, wchar_t decimal = L'.');
// A stored value as the page shows it: the digits before the point grouped by `thousands` and the
// point shown as `decimal` ("7800.00" gives "7,800.00"); a value stored in an exponent form
// ("7.80E+03") is shown as a plain number as well. A text that is no number is shown as it stands.
[[nodiscard]] std::wstring BenchmarkValueDisplayText(const std::wstring& stored,
                                                     std::wstring_view thousands,
                                                     std::wstring_view decimal);
// The drive list from Win32_DiskDrive and Win32_LogicalDiskToPartition (either may be missing).
[[nodiscard]] std::vector<TTreeData_HDDBenchmark> FillBenchmarkDiskList(const WmiTable* drives,
                                                                        const WmiTable* partitions);

// The diagram: the read curve and the access points of the engine's arrays.
class BenchmarkDiagram : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
    const THDDBenchmark* Bench = nullptr;
    void Paint(Canvas& canvas) override;
};

class TForm_HDDBenchmark : public ModulePage {
public:
    using DriveModel = TreeModel<TTreeData_HDDBenchmark>;
    explicit TForm_HDDBenchmark(ShellServices* shell);
    ~TForm_HDDBenchmark() override;

    // --- what tests and the gallery replace (set before the first show)
    std::function<std::vector<TTreeData_HDDBenchmark>()> ReadDrives;
    std::function<HddDeviceOpener(const TTreeData_HDDBenchmark&)> OpenDevice;
    std::function<void(const std::wstring& address)> OpenAddress;
    BenchmarkClock Clock = SteadyBenchmarkClock();
    HKEY StoreRoot = HKEY_LOCAL_MACHINE;
    std::wstring StoreKey;  // the product key

    // --- handlers
    void FormShow();
    void Read_HDDs();
    void VirtualDrawTree_HDDSChange();
    void AdvToolBarButton_StartClick();
    void AdvToolBarButton_StopClick();
    void AdvToolBarButton_OnlineClick();
    void AdvGlowButton_MainmenuClick();
    // The comparison request's fields of the selected drive as they are sent.
    [[nodiscard]] ComparisonFields ComparisonFieldList();
    DriveModel& Drives() { return drives_; }
    bool SelectDrive(int index);

    bool OnShow_Done = false;
    THDDBenchmark HDDBenchmark;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_RefreshHDDs{this, L"AdvGlowButton_RefreshHDDs"};
    ToolBarButton AdvToolBarButton_Start{this, L"AdvToolBarButton_Start"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    ToolBarButton AdvToolBarButton_Online{this, L"AdvToolBarButton_Online"};
    TreeListView VirtualDrawTree_HDDS{this, L"VirtualDrawTree_HDDS"};
    BenchmarkDiagram PaintBox32_Benchmark{this, L"PaintBox32_Benchmark"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;
    void SetActionsEnabled(bool enabled) override;

private:
    void Build();
    TTreeData_HDDBenchmark* Selected();
    void DrawRow(TreeCellPaint& paint);
    std::wstring ResultsText(const TTreeData_HDDBenchmark& row) const;
    std::wstring ComparisonId();

    DriveModel drives_;
};
