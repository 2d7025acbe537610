// shell/start_page.h — TForm_MainNavi_Start, the start page: the overview with its three category
// boxes (clean-up, optimize, security), the status line and the buttons of the overview scan and its
// optimize step, and the information bar with the drives (health and temperature) and the system
// (memory, processor, graphics card, mainboard).
//
// The system facts come from a detection thread of the page: it starts when the page is first shown
// (the main window is on screen by then), gathers the facts off the GUI thread with its own
// collector and its own drive health engine, and hands them over by synchronised calls. Closing the
// page stops it cooperatively and joins it; a result that arrives late is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_thread_timer.h"
#include "platform/forms/label.h"
#include "platform/graphics/bitmap32.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/progress_bars.h"
#include "shell/advisor.h"
#include "shell/module_page.h"
#include "shell/overview_scan.h"
#include "shell/start_page_rules.h"

class TForm_MainNavi_Start : public ModulePage {
public:
    explicit TForm_MainNavi_Start(ShellServices* shell, AdvisorPlaces places = DefaultAdvisorPlaces());
    ~TForm_MainNavi_Start() override;

    // --- detection (replaceable before the first showing; they run on the detection thread)
    std::function<std::wstring()> DetectSystemText;
    std::function<std::vector<DriveFacts>()> DetectDrives;
    // GetTickCount at the first painted showing and when the drive results were delivered.
    DWORD FirstShownTick = 0;
    DWORD DetectionDoneTick = 0;
    [[nodiscard]] bool DetectionDone() const { return DetectionDoneTick != 0; }
    // Stops the detection thread and waits for it (closing, and tests), at most DetectionJoinMs.
    void StopDetection();
    int DetectionJoinMs = 10000;
    // The drive part again (after a visit to the drive health page), on the detection thread.
    void RescanDrives();

    // --- the overview
    MaintenanceAdvisor Advisor;
    OverviewScan Scan;
    bool WARTUNGS_SCAN_RUNNING = false;
    bool WARTUNGS_SCAN_STARTED_AND_DONE = false;
    bool AUTOSHOW_PROFILDIALOG = false;
    bool gOverviewRescanRequested = false;  // the user started a scan; the automatic one never runs

    void Wartungs_Scan_SetNew();
    virtual void Wartungs_Scan_Start();
    void Wartungs_Scan_ShowCategoryResult(int category, int count);
    void Wartungs_Scan_TimerEvent();
    void Wartungs_Scan_RepaintStatus();
    [[nodiscard]] OverviewState ShownState() const { return shownState_; }

    // --- handlers
    void VeskUnicodeSTButton_Rescan_CX9Click();
    void VeskUnicodeSTButton_StopClick();
    void DorranMouseImage3State_OptimizeClick();
    void DetailsClick(int category);
    void DorranMouseImage3State_ProfileClick();
    void OpenProblemAnchor(const std::wstring& anchor);
    void UncheckHidden(const TVorschlag& hidden);
    void DorranMouseImage3State_WeitereFunktionenClick();
    void VeskThreadTimer_CircularProgressTimer();
    void VeskThreadTimer_AutoScanTimer();
    void VeskThreadTimer_SystemScan_ProgressTimer();

    // --- routines of the painter
    [[nodiscard]] static std::wstring ByteUnitText(ByteUnit unit);
    void PaintProfileButton(bool grey);

    // --- controls
    Image Image1{this, L"Image1"};
    std::unique_ptr<Image> Image_MainIcon[3];
    std::unique_ptr<TVeskLabelGDIP> VeskLabelGDIP_BoxHeader[3];
    std::unique_ptr<TVeskLabelGDIP> VeskLabelGDIP_ProblemCount[3];
    std::unique_ptr<TVeskLabelGDIP> VeskLabelGDIP_Problems[3];
    std::unique_ptr<TDorranMouseImage3State> DorranMouseImage3State_Details[3];
    std::unique_ptr<HtmlLabel> HTMLabel_LastOptimized[3];
    TVeskLabelGDIP VeskLabelGDIP_ByteCount1{this, L"VeskLabelGDIP_ByteCount1"};
    TVeskLabelGDIP VeskLabelGDIP_ByteUnit1{this, L"VeskLabelGDIP_ByteUnit1"};
    TVeskLabelGDIP VeskLabelGDIP_ByteCount3{this, L"VeskLabelGDIP_ByteCount3"};
    TVeskLabelGDIP VeskLabelGDIP_ByteUnit3{this, L"VeskLabelGDIP_ByteUnit3"};
    Image Image_BigStatus{this, L"Image_BigStatus"};
    TVeskLabelGDIP VeskLabelGDIP_MainStatus{this, L"VeskLabelGDIP_MainStatus"};
    TDorranMouseImage3State DorranMouseImage3State_Optimize{this, L"DorranMouseImage3State_Optimize"};
    TDorranMouseImage3State DorranMouseImage3State_NeuSuchen{this, L"DorranMouseImage3State_NeuSuchen"};
    TDorranMouseImage3State DorranMouseImage3State_Stop{this, L"DorranMouseImage3State_Stop"};
    TDorranMouseImage3State DorranMouseImage3State_WeitereFunktionen{
        this, L"DorranMouseImage3State_WeitereFunktionen"};
    TDorranMouseImage3State DorranMouseImage3State_Profile{this, L"DorranMouseImage3State_Profile"};
    TDorranMouseImage3State DorranMouseImage3State_ProfileGrey{this, L"DorranMouseImage3State_ProfileGrey"};
    Image Image_Tooltip_Searching{this, L"Image_Tooltip_Searching"};
    TVeskLabelGDIP VeskLabelGDIP_Tooltip_Searching{this, L"VeskLabelGDIP_Tooltip_Searching"};
    AdvProgressBar ProgressBar_Tooltip{this, L"ProgressBar_Tooltip"};
    TVeskLabelGDIP VeskLabelGDIP_Searching{this, L"VeskLabelGDIP_Searching"};
    // The information bar.
    TVeskLabelGDIP VeskLabelGDIP_InfoBar_Header1{this, L"VeskLabelGDIP_InfoBar_Header1"};
    TVeskLabelGDIP VeskLabelGDIP_InfoBar_Header2{this, L"VeskLabelGDIP_InfoBar_Header2"};
    HtmlLabel HTMLabel_SMART_PleaseWait{this, L"HTMLabel_SMART_PleaseWait"};
    HtmlLabel HTMLabel_SystemInfo{this, L"HTMLabel_SystemInfo"};
    Image AdvCircularProgress_SMART{this, L"AdvCircularProgress_SMART"};
    std::unique_ptr<Image> Image_Smart_Status[6];
    Image Image2{this, L"Image2"}, Image3{this, L"Image3"}, Image4{this, L"Image4"}, Image5{this, L"Image5"};
    TDorranMouseImage3State DorranMouseImage3State_SystemInfo{this, L"DorranMouseImage3State_SystemInfo"};
    TDorranMouseImage3State DorranMouseImage3State_SMART{this, L"DorranMouseImage3State_SMART"};
    TDorranMouseImage3State DorranMouseImage3State_Benchmark{this, L"DorranMouseImage3State_Benchmark"};
    TDorranMouseImage3State DorranMouseImage3State_HDDBenchmark{this, L"DorranMouseImage3State_HDDBenchmark"};
    // Texts of the page that only code shows (translated with the page).
    Label Label_Stopped{this, L"Label_Stopped"};
    Label Label_FixedSoFar{this, L"Label_FixedSoFar"};
    TVeskThreadTimer VeskThreadTimer_CircularProgress{this, L"VeskThreadTimer_CircularProgress"};
    TVeskThreadTimer VeskThreadTimer_AutoScan{this, L"VeskThreadTimer_AutoScan"};
    TVeskThreadTimer VeskThreadTimer_SystemScan_Progress{this, L"VeskThreadTimer_SystemScan_Progress"};
    TVeskThreadTimer VeskThreadTimer_ScanRunning{this, L"VeskThreadTimer_ScanRunning"};

    // The automatic scan runs this long after the page's first showing.
    static constexpr int kAutoScanDelayMs = 600;

    bool HDD_Inspector_aufgerufen_gewesen = false;
    bool ShowAllProblems = false;

protected:
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Build();
    void FormCreate();
    void FormShow();
    void StartDetection(bool drivesOnly = false);
    void DeliverSystemText(const std::wstring& text);
    void DeliverDriveStatus(const std::vector<DriveFacts>& drives);
    void ShowStageTooltip(int category);
    void PaintButton(TDorranMouseImage3State& button,
                     const std::wstring& text,
                     bool optimizeLook,
                     bool disabled);
    void SetBoxIcon(int category, const wchar_t* state);
    void ShowBoxCount(int category, std::int32_t count, std::int64_t bytes, bool withBytes);
    void ShowLastOptimizedTotals();
    Bitmap32 BackgroundFor(const Control& control) const;
    // The spinner's frame and the drive status icon (0 good, 1 warning, 2 bad), read at first use.
    Bitmap32 Frame(int index);
    Bitmap32 SmartIcon(int index);
    // The button was baked last with this look at its present place (set anew otherwise): a state
    // shown again keeps its pictures instead of decoding and drawing them again.
    bool AlreadyBaked(const Control& button, std::wstring look);
    // Shows or hides a category's Details button; its pictures are painted at its first showing.
    void ShowDetailsButton(int category, bool show);

    static constexpr UINT_PTR kDetectionTimerId = 1;  // starts the detection after the first picture
    Bitmap32 background_;
    Bitmap32 smartIcons_[3];
    Bitmap32 frames_[12];
    bool smartIconRead_[3] = {};
    bool frameRead_[12] = {};
    bool detailsPainted_ = false;
    std::map<const Control*, std::wstring> bakedLook_;
    int frame_ = 0;
    bool firstShow_ = false;
    OverviewState shownState_ = OverviewState::Other;
    // Detection thread: its stop flag, and the token its handed-over calls are tied to (reset before
    // the join, so a call still waiting is dropped and the thread released).
    std::shared_ptr<std::atomic<bool>> stopDetection_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> detectionFinished_ = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<const int> deliveryToken_ = std::make_shared<const int>(0);
    std::thread detection_;
};

// The real detection: the system summary through the collector, and the drives through a drive
// health engine of the caller's own. COM must be initialised on the calling thread.
[[nodiscard]] std::wstring DetectSystemTextNow();
[[nodiscard]] std::vector<DriveFacts> DetectDrivesNow();
