// analysis/system_benchmark_page.h — TForm_SB, the system benchmark's page: the machine's processor,
// logical processors, memory, mainboard and system disk, the last stored result, three timed phases
// (integer, floating point, memory) with progress and Stop, their points stored in the product key,
// and the online comparison opened in the browser. The system disk is found by a detection thread
// that the page stops and joins before it goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/benchmark_compare.h"
#include "analysis/benchmark_kernels.h"
#include "analysis/system_information_wmi.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/date_controls.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "shell/module_page.h"

// What the page shows of the machine.
struct BenchmarkMachine {
    std::wstring cpu;
    std::uint32_t cpuCount = 1;  // logical processors, at least 1
    std::int64_t ramMB = 0;
    std::wstring mainboard;  // manufacturer, a blank and product; empty when unknown
};
// This machine's facts (registry, WMI, GetSystemInfo, GlobalMemoryStatusEx).
[[nodiscard]] BenchmarkMachine DetectBenchmarkMachine();
// The name of the disk holding the drive `letter` in a disk list; "Unknown" when none does.
[[nodiscard]] std::wstring SystemDiskName(const std::vector<IdeDisk>& disks, wchar_t letter);

// The stored result of the last complete run.
struct StoredBenchmark {
    std::int32_t total = 0, dhry = 0, whet = 0, ram = 0, disk = 0;
    std::wstring date;
};
// Reads the stored result; nothing when there is none or it does not hold together (negative parts,
// parts that do not add up to the total).
[[nodiscard]] std::optional<StoredBenchmark> ReadStoredBenchmark(HKEY root, const std::wstring& key);

class TForm_SB : public ModulePage {
public:
    explicit TForm_SB(ShellServices* shell);
    ~TForm_SB() override;

    // --- what tests and the gallery replace (set before DoCreate)
    std::function<BenchmarkMachine()> DetectMachine = &DetectBenchmarkMachine;
    // Runs on the detection thread: the name of the disk holding the Windows folder.
    std::function<std::wstring()> DetectSystemDisk;
    // Opens an address in the default browser.
    std::function<void(const std::wstring& address)> OpenAddress;
    double PhaseSeconds = 20;
    BenchmarkClock Clock = SteadyBenchmarkClock();
    HKEY StoreRoot = HKEY_LOCAL_MACHINE;
    std::wstring StoreKey;  // the product key

    // --- handlers
    void VeskThreadTimer1Timer();
    void AdvToolBarButton_StartClick();
    void AdvToolBarButton_StopClick();
    void AdvToolBarButton_CompareOnlineClick();
    void AdvGlowButton_MainmenuClick();
    // Takes the detection thread's disk name once it is there; true when it was taken.
    bool TakeSystemDisk();
    // Waits (at most `milliseconds`) for the detection thread and takes its result (tests).
    bool WaitForSystemDisk(int milliseconds);
    // The comparison request's fields as they are sent.
    [[nodiscard]] ComparisonFields ComparisonFieldList();

    std::int64_t ramsize = 0;
    std::wstring CPU, Mainboard, HDD = L"Unknown";
    double Dhry = 0, Whet = 0, RamMark = 0, DiskMark = 0, Complete = 0;
    std::uint32_t CPUCOUNT = 1;

    AdvPanel AdvPanel_ControlBar{this, L"AdvPanel_ControlBar"};
    GlowButton AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};
    GlowButton AdvGlowButton_Options{this, L"AdvGlowButton_Options"};
    ToolBarButton AdvToolBarButton_Start{this, L"AdvToolBarButton_Start"};
    ToolBarButton AdvToolBarButton_Stop{this, L"AdvToolBarButton_Stop"};
    ToolBarButton AdvToolBarButton_CompareOnline{this, L"AdvToolBarButton_CompareOnline"};
    GroupBox GroupBox_Performance{this, L"GroupBox_Performance"};
    Label Label_DESC_Dhrystones{this, L"Label_DESC_Dhrystones"};
    Label Label_DESC_Whetstones{this, L"Label_DESC_Whetstones"};
    Label Label_DESC_RAMMark{this, L"Label_DESC_RAMMark"};
    Label Label_DESC_Punktzahl{this, L"Label_DESC_Punktzahl"};
    Label Label_DESC_LastDate{this, L"Label_DESC_LastDate"};
    Label Label_Dhrystones{this, L"Label_Dhrystones"};
    Label Label_Whetstones{this, L"Label_Whetstones"};
    Label Label_RAMMark{this, L"Label_RAMMark"};
    Label Label_Punktzahl{this, L"Label_Punktzahl"};
    Label Label_LastDate{this, L"Label_LastDate"};
    Image Image_CompareOnline{this, L"Image_CompareOnline"};
    GroupBox GroupBox_Hardware{this, L"GroupBox_Hardware"};
    Label Label_DESC_CPU{this, L"Label_DESC_CPU"};
    Label Label_DESC_Cores{this, L"Label_DESC_Cores"};
    Label Label_DESC_RAM{this, L"Label_DESC_RAM"};
    Label Label_DESC_Mainboard{this, L"Label_DESC_Mainboard"};
    Label Label_DESC_HDD{this, L"Label_DESC_HDD"};
    Label Label_CPU{this, L"Label_CPU"};
    Label Label_Cores{this, L"Label_Cores"};
    Label Label_RAM{this, L"Label_RAM"};
    Label Label_Mainboard{this, L"Label_Mainboard"};
    Label Label_HDD{this, L"Label_HDD"};
    Image Image_Hardware{this, L"Image_Hardware"};
    SmoothPanel AdvSmoothPanel_InfoBar{this, L"AdvSmoothPanel_InfoBar"};
    Image Image_InfoBar{this, L"Image_InfoBar"};
    HtmlLabel HTMLabel_Status{this, L"HTMLabel_Status"};
    ProgressBar ProgressBar1{this, L"ProgressBar1"};
    TVeskThreadTimer VeskThreadTimer1{this, L"VeskThreadTimer1"};
    TVeskThreadTimer VeskThreadTimer_Disk{this, L"VeskThreadTimer_Disk"};
    ImageList PngImageList_32{32, 32};

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;
    void SetActionsEnabled(bool enabled) override;

private:
    void Build();
    void ShowStoredResult();
    void RunPhases(const OperationHooks& hooks);
    void StoreResult();
    void StopDiskDetection();
    std::wstring ComparisonId();

    std::thread diskThread_;
    std::atomic<bool> diskCancel_ = false;
    std::mutex diskMutex_;
    std::optional<std::wstring> diskResult_;
    bool runComplete_ = false;
    int infoBarCell_ = 2;
};
