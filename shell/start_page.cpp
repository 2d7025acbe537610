// shell/start_page.cpp — the start page.
#include "shell/start_page.h"

#include <shellapi.h>

#include <tuple>

#include "analysis/smart_run.h"
#include "analysis/system_information.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "platform/forms/application.h"
#include "platform/graphics/image_decode.h"
#include "shell/advisor_dialogs.h"
#include "shell/live_settings.h"
#include "shell/navi_common.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

using namespace navi;

namespace {

const wchar_t* const kBoxIconFile[3] = {L"icon_main_clean_", L"icon_main_speedup_", L"icon_main_protect_"};
const wchar_t* const kBoxHeader[3] = {L"Aufräumen", L"Beschleunigen", L"Schützen"};
constexpr int kBoxCentre[3] = {138, 413, 688};
constexpr int kIconTop = 14;
constexpr int kButtonTop = 306;
constexpr int kInfoTop = 380;

std::wstring Replace(std::wstring text, std::wstring_view what, std::wstring_view with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

bool FirstArgumentIsShowAllProblems() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool set = false;
    if (args && count > 1)
        set = _wcsicmp(args[1], L"-SHOWALLPROBLEMS") == 0;
    if (args)
        LocalFree(args);
    return set;
}

}  // namespace

// --- the real detection

std::wstring DetectSystemTextNow() {
    TSystemInformation info;
    info.Update_OS();
    info.Update_Memory();
    info.Update_Display();
    info.Update_Mainboard();
    const std::wstring cpu = RegReadString(
        HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString");
    return SystemSummary(info.Memory.ullTotalPhys, cpu, info.VideoCard_Name, info.Mainboard_Modell);
}

std::vector<DriveFacts> DetectDrivesNow() {
    std::vector<DriveFacts> drives;
    if (RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"SkipSMARTScanOnOverviewPage") != 0)
        return drives;
    // The page's own tree and engine: the drive health page keeps its own, so the two never meet.
    SmartDriveTree tree;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(&version);
    const bool win8 =
        version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
    RunDriveHealth(tree, win8,
                   ReadHealthSettings(HKEY_LOCAL_MACHINE, std::wstring(kProductKey) + L"\\Options"));
    for (const TTreeData_SMART& record : tree)
        drives.push_back({record.Model, record.Partitions, record.SizeGB, record.SizeMB, record.Temperature,
                          record.AttributesFailed});
    return drives;
}

// --- creation

TForm_MainNavi_Start::TForm_MainNavi_Start(ShellServices* shell, AdvisorPlaces places)
    : ModulePage(shell, L"Form_MainNavi_Start"),
      Advisor(std::move(places)),
      Scan(Advisor,
           OverviewHost{
               [this](std::wstring_view className, bool create) -> CleanerPage* {
                   return Shell() ? dynamic_cast<CleanerPage*>(Shell()->KeptPage(className, create))
                                  : nullptr;
               },
               [this]() -> LiveSettings& { return Settings(); },
               gProgramFolder + L"\\Backups",
               [] { App().ProcessMessages(); },
               {},
           }) {
    DetectSystemText = DetectSystemTextNow;
    DetectDrives = DetectDrivesNow;
    Build();
    OnCreate = [this](Form&) { FormCreate(); };
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
}

TForm_MainNavi_Start::~TForm_MainNavi_Start() {
    gStopRequested = 1;
    VeskThreadTimer_CircularProgress.Enabled = false;
    VeskThreadTimer_AutoScan.Enabled = false;
    VeskThreadTimer_SystemScan_Progress.Enabled = false;
    VeskThreadTimer_ScanRunning.Enabled = false;
    StopDetection();
}

void TForm_MainNavi_Start::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"overview";
    Image1.SetAlign(Align::Client);

    Font headerFont;
    headerFont.height = -16;
    headerFont.bold = true;
    Font countFont;
    countFont.height = -30;
    countFont.bold = true;
    Font smallFont;
    smallFont.height = -13;
    for (int k = 0; k < 3; ++k) {
        const std::wstring n = std::to_wstring(k + 1);
        const int centre = kBoxCentre[k];
        auto& icon = *(Image_MainIcon[k] = std::make_unique<Image>(this, L"Image_MainIcon" + n));
        icon.SetBounds(centre - 48, kIconTop, 96, 96);
        auto& header = *(VeskLabelGDIP_BoxHeader[k] =
                             std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Box" + n + L"_Header"));
        header.SetBounds(centre - 130, kIconTop + 100, 260, 22);
        header.SetAutoWidth(false);
        header.SetAlignment(TextAlignment::Center);
        header.SetFont(headerFont);
        header.SetCaption(kBoxHeader[k]);
        header.Tag = 1;
        auto& count = *(VeskLabelGDIP_ProblemCount[k] =
                            std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_ProblemCount" + n));
        count.SetBounds(centre - 110, kIconTop + 124, 100, 36);
        count.SetAutoWidth(false);
        count.SetAlignment(TextAlignment::Right);
        count.SetFont(countFont);
        auto& problems = *(VeskLabelGDIP_Problems[k] =
                               std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Problems" + n));
        problems.SetBounds(centre - 4, kIconTop + 138, 120, 20);
        problems.SetFont(smallFont);
        problems.SetCaption(MESSAGE_STARTSCREEN_PROBLEMS);
        problems.SetVisible(false);
        auto& details = *(DorranMouseImage3State_Details[k] = std::make_unique<TDorranMouseImage3State>(
                              this, L"DorranMouseImage3State_Details" + n));
        details.SetBounds(centre - 60, kIconTop + 188, 120, 34);
        details.SetCursor(IDC_HAND);
        details.SetVisible(false);
        details.OnClick = [this, category = k + 1](Control&) { DetailsClick(category); };
        auto& last =
            *(HTMLabel_LastOptimized[k] = std::make_unique<HtmlLabel>(this, L"HTMLabel_LastOptimized" + n));
        last.SetBounds(centre - 60, kIconTop + 226, 200, 18);
        last.SetFont(smallFont);
    }
    for (auto [count, unit, centre] :
         {std::tuple{&VeskLabelGDIP_ByteCount1, &VeskLabelGDIP_ByteUnit1, kBoxCentre[0]},
          std::tuple{&VeskLabelGDIP_ByteCount3, &VeskLabelGDIP_ByteUnit3, kBoxCentre[2]}}) {
        count->SetBounds(centre - 110, kIconTop + 162, 100, 20);
        count->SetAutoWidth(false);
        count->SetAlignment(TextAlignment::Right);
        count->SetFont(headerFont);
        unit->SetBounds(centre - 4, kIconTop + 164, 80, 18);
        unit->SetFont(smallFont);
    }

    Image_BigStatus.SetBounds(150, 256, 40, 40);
    Font statusFont;
    statusFont.height = -20;
    statusFont.bold = true;
    VeskLabelGDIP_MainStatus.SetBounds(198, 264, 600, 28);
    VeskLabelGDIP_MainStatus.SetFont(statusFont);

    for (TDorranMouseImage3State* button :
         {&DorranMouseImage3State_Optimize, &DorranMouseImage3State_NeuSuchen, &DorranMouseImage3State_Stop,
          &DorranMouseImage3State_WeitereFunktionen}) {
        button->SetBounds(232, kButtonTop, 186, 46);
        button->SetCursor(IDC_HAND);
        button->SetVisible(false);
    }
    for (TDorranMouseImage3State* button :
         {&DorranMouseImage3State_Profile, &DorranMouseImage3State_ProfileGrey}) {
        button->SetBounds(495, kButtonTop, 46, 46);
        button->SetCursor(IDC_HAND);
        button->SetVisible(false);
        button->OnClick = [this](Control&) { DorranMouseImage3State_ProfileClick(); };
    }
    DorranMouseImage3State_Optimize.OnClick = [this](Control&) { DorranMouseImage3State_OptimizeClick(); };
    DorranMouseImage3State_NeuSuchen.OnClick = [this](Control&) { VeskUnicodeSTButton_Rescan_CX9Click(); };
    DorranMouseImage3State_Stop.OnClick = [this](Control&) { VeskUnicodeSTButton_StopClick(); };
    DorranMouseImage3State_WeitereFunktionen.OnClick = [this](Control&) {
        DorranMouseImage3State_WeitereFunktionenClick();
    };

    Image_Tooltip_Searching.SetBounds(0, kIconTop + 96, 240, 56);
    Image_Tooltip_Searching.SetVisible(false);
    VeskLabelGDIP_Tooltip_Searching.SetBounds(0, 0, 230, 30);
    VeskLabelGDIP_Tooltip_Searching.SetFont(smallFont);
    VeskLabelGDIP_Tooltip_Searching.SetVisible(false);
    ProgressBar_Tooltip.SetBounds(0, 0, 228, 8);
    ProgressBar_Tooltip.SetVisible(false);
    VeskLabelGDIP_Searching.SetBounds(0, kIconTop + 40, 200, 20);
    VeskLabelGDIP_Searching.SetCaption(L"Suche läuft");
    VeskLabelGDIP_Searching.SetVisible(false);
    VeskLabelGDIP_Searching.Tag = 1;
    Label_Stopped.Tag = 1;
    Label_Stopped.SetCaption(L"Angehalten: nicht alle Probleme wurden behoben.");
    Label_Stopped.SetVisible(false);
    Label_FixedSoFar.Tag = 1;
    Label_FixedSoFar.SetCaption(L"Bisher behoben: %1");
    Label_FixedSoFar.SetVisible(false);

    // The information bar: drives on the left, the system on the right.
    VeskLabelGDIP_InfoBar_Header1.SetBounds(20, kInfoTop, 120, 20);
    VeskLabelGDIP_InfoBar_Header1.SetFont(headerFont);
    VeskLabelGDIP_InfoBar_Header1.SetCaption(L"Laufwerke");
    VeskLabelGDIP_InfoBar_Header1.Tag = 1;
    DorranMouseImage3State_SMART.SetBounds(130, kInfoTop + 2, 16, 16);
    DorranMouseImage3State_HDDBenchmark.SetBounds(152, kInfoTop + 2, 16, 16);
    AdvCircularProgress_SMART.SetBounds(20, kInfoTop + 30, 32, 32);
    HTMLabel_SMART_PleaseWait.SetBounds(44, kInfoTop + 26, 370, 84);
    HTMLabel_SMART_PleaseWait.SetFont(smallFont);
    for (int i = 0; i < 6; ++i) {
        auto& status = *(Image_Smart_Status[i] =
                             std::make_unique<Image>(this, L"Image_Smart_Status" + std::to_wstring(i + 1)));
        status.SetBounds(20, kInfoTop + 27 + i * 13, 16, 16);
        status.SetVisible(false);
    }
    VeskLabelGDIP_InfoBar_Header2.SetBounds(440, kInfoTop, 120, 20);
    VeskLabelGDIP_InfoBar_Header2.SetFont(headerFont);
    VeskLabelGDIP_InfoBar_Header2.SetCaption(L"System");
    VeskLabelGDIP_InfoBar_Header2.Tag = 1;
    DorranMouseImage3State_SystemInfo.SetBounds(530, kInfoTop + 2, 16, 16);
    DorranMouseImage3State_Benchmark.SetBounds(552, kInfoTop + 2, 16, 16);
    Image* lineIcons[] = {&Image2, &Image3, &Image4, &Image5};
    for (int i = 0; i < 4; ++i)
        lineIcons[i]->SetBounds(440, kInfoTop + 27 + i * 17, 16, 16);
    HTMLabel_SystemInfo.SetBounds(464, kInfoTop + 26, 350, 84);
    HTMLabel_SystemInfo.SetFont(smallFont);
    for (TDorranMouseImage3State* icon :
         {&DorranMouseImage3State_SMART, &DorranMouseImage3State_HDDBenchmark,
          &DorranMouseImage3State_SystemInfo, &DorranMouseImage3State_Benchmark})
        icon->SetCursor(IDC_HAND);
    DorranMouseImage3State_SMART.SetVisible(false);
    DorranMouseImage3State_SystemInfo.SetVisible(false);
    DorranMouseImage3State_SystemInfo.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ChangeModule(L"TForm_SI", false);
    };
    DorranMouseImage3State_SMART.OnClick = [this](Control&) {
        HDD_Inspector_aufgerufen_gewesen = true;
        if (Shell())
            Shell()->ChangeModule(L"TForm_SMART", false);
    };
    DorranMouseImage3State_Benchmark.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ChangeModule(L"TForm_SB", false);
    };
    DorranMouseImage3State_HDDBenchmark.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ChangeModule(L"TForm_HDDBenchmark", true);
    };

    VeskThreadTimer_CircularProgress.Interval = 150;
    VeskThreadTimer_CircularProgress.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_CircularProgressTimer();
    };
    VeskThreadTimer_AutoScan.Interval = 600;
    VeskThreadTimer_AutoScan.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_AutoScanTimer(); };
    VeskThreadTimer_SystemScan_Progress.Interval = 666;
    VeskThreadTimer_SystemScan_Progress.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_SystemScan_ProgressTimer();
    };
    VeskThreadTimer_ScanRunning.Interval = 750;
    VeskThreadTimer_ScanRunning.ThreadPriority = THREAD_PRIORITY_ABOVE_NORMAL;
    VeskThreadTimer_ScanRunning.OnTimer = [this](TVeskThreadTimer&) { Wartungs_Scan_TimerEvent(); };

    // The scan's painting.
    Scan.OnStageStart = [this](int category) { ShowStageTooltip(category); };
    Scan.OnCategoryResult = [this](int category, int count) {
        Wartungs_Scan_ShowCategoryResult(category, count);
    };
    Scan.OnStateChanged = [this] { Wartungs_Scan_RepaintStatus(); };
    Scan.OnError = [this](const std::wstring& text) { ShowError(text); };
}

void TForm_MainNavi_Start::FormCreate() {
    if (TranslationExportRun())
        return;
    ShowAllProblems = FirstArgumentIsShowAllProblems();
    Advisor.showAllProblems = ShowAllProblems;
    background_ = gSkin.Picture(L"bgmain_start.bmp");
    Image1.SetPicture(background_);
    for (int i = 0; i < 3; ++i) {
        static const wchar_t* const kSmart[3] = {L"green", L"yellow", L"red"};
        smartIcons_[i] =
            LoadPictureOrBlank(gProgramFolder + L"\\skins\\icon_smart_status_" + kSmart[i] + L".png");
    }
    for (int i = 0; i < 12; ++i)
        frames_[i] = gSkin.Picture(L"circularprogress\\loading_32_" + std::to_wstring(i) + L".png");
    AdvCircularProgress_SMART.SetPicture(frames_[0]);
    frame_ = 0;

    ApplyStartScreenLabelColours(*this);
    const std::wstring skinIni = gSkin.Folder() + L"\\skin.ini";
    HTMLabel_SMART_PleaseWait.SetHTMLText(MESSAGEHTML_OVERVIEW_PLEASEWAIT_CX9);
    HTMLabel_SystemInfo.SetHTMLText(MESSAGE_STARTSCREEN_ANALYSING);

    const Bitmap32 info = gSkin.Picture(L"icon_information_normal.png");
    const Bitmap32 infoHover = gSkin.Picture(L"icon_information_hover.png");
    for (TDorranMouseImage3State* icon :
         {&DorranMouseImage3State_SystemInfo, &DorranMouseImage3State_SMART}) {
        icon->SetPicture_Normal(info);
        icon->SetPicture_Highlight(infoHover);
        icon->SetPicture_Pressed(infoHover);
    }
    Image_Tooltip_Searching.SetPicture(gSkin.Picture(L"tooltip_top.png"));

    // The Details buttons.
    TButtonDescription3 details;
    details.Text = MESSAGE_DETAILS;
    details.TextOffsetX = 36;
    details.TextOffsetY = 10;
    details.TextAlign = TextAlignment::Center;
    details.FontName = L"Arial";
    details.FontSize = 14;
    details.ShadowAlpha = 128;
    details.PngFile_Normal = gSkin.Folder() + L"\\button_start_details_normal.png";
    details.PngFile_Hover = details.PngFile_Down = gSkin.Folder() + L"\\button_start_details_hover.png";
    for (TFontDescription* font : {&details.Font_Normal, &details.Font_Hover, &details.Font_Down})
        *font = TFontDescription{RGB(51, 51, 51), RGB(255, 255, 255), false};
    for (auto& button : DorranMouseImage3State_Details)
        PaintButtonDescription3(*button, BackgroundFor(*button), details);
    for (auto& icon : Image_MainIcon)
        icon->BringToFront();
    gStopRequested = 0;

    AUTOSHOW_PROFILDIALOG = false;
    if (!RegValueExists(Advisor.Places().productRoot, Advisor.Places().productKey,
                        L"ProfilDialogShown_atLeastOnce")) {
        AUTOSHOW_PROFILDIALOG = true;
        RegWriteInteger(Advisor.Places().productRoot, Advisor.Places().productKey,
                        L"ProfilDialogShown_atLeastOnce", 1);
    }
    Wartungs_Scan_SetNew();
    Wartungs_Scan_RepaintStatus();
    VeskThreadTimer_CircularProgress.Enabled = true;
    (void)skinIni;
}

void TForm_MainNavi_Start::ApplyStripeIcons(const TStripeSkinner&) {
    DorranMouseImage3State_Benchmark.SetPicture_Normal(StripeIcon(103, 16, 0.5f));
    DorranMouseImage3State_Benchmark.SetPicture_Highlight(StripeIcon(103, 16, 0.9f));
    DorranMouseImage3State_Benchmark.SetPicture_Pressed(StripeIcon(103, 16, 0.9f));
    DorranMouseImage3State_HDDBenchmark.SetPicture_Normal(StripeIcon(218, 16, 0.5f));
    DorranMouseImage3State_HDDBenchmark.SetPicture_Highlight(StripeIcon(218, 16, 0.9f));
    DorranMouseImage3State_HDDBenchmark.SetPicture_Pressed(StripeIcon(218, 16, 0.9f));
    Image2.SetPicture(StripeIcon(136, 16, 0.5f));
    Image3.SetPicture(StripeIcon(133, 16, 0.5f));
    Image4.SetPicture(StripeIcon(128, 16, 0.5f));
    Image5.SetPicture(StripeIcon(135, 16, 0.5f));
}

Bitmap32 TForm_MainNavi_Start::BackgroundFor(const Control& control) const {
    const Rect& r = control.Bounds();
    return CutPicture(background_, r.left, r.top, r.width, r.height);
}

void TForm_MainNavi_Start::FormShow() {
    DebugLog(L"MainNaviStart_OnShow");
    if (HDD_Inspector_aufgerufen_gewesen) {
        RescanDrives();
        HDD_Inspector_aufgerufen_gewesen = false;
    }
    // A cleaner opened by hand since the scan: its results no longer stand (an optimized page keeps
    // its state).
    if (firstShow_ && gOverviewResultsStale != 0 && !WARTUNGS_SCAN_RUNNING &&
        !Scan.ScanStatus.OptimizeRunning && shownState_ != OverviewState::Optimized) {
        Wartungs_Scan_SetNew();
        Wartungs_Scan_RepaintStatus();
    }
    if (!firstShow_) {
        firstShow_ = true;
        FirstShownTick = GetTickCount();
        DebugLog(L"ms until StartScreen shown = " + std::to_wstring(FirstShownTick - gStartTick));
        StartDetection();
        Wartungs_Scan_SetNew();
        Wartungs_Scan_RepaintStatus();
        VeskThreadTimer_AutoScan.Enabled = true;
    }
}

// --- detection

void TForm_MainNavi_Start::StartDetection(bool drivesOnly) {
    if (detection_.joinable() || TranslationExportRun())
        return;
    AdvCircularProgress_SMART.SetVisible(true);
    stopDetection_ = std::make_shared<std::atomic<bool>>(false);
    detectionFinished_ = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<const void> token = deliveryToken_;
    // The thread holds only what it was given: the stop flag, its own copies of the detection
    // routines, and the token; the page is reached only through calls tied to the token.
    detection_ = std::thread([this, token, stop = stopDetection_, finished = detectionFinished_,
                              system = drivesOnly ? std::function<std::wstring()>() : DetectSystemText,
                              drives = DetectDrives] {
        const HRESULT ole = OleInitialize(nullptr);
        try {
            if (system && !stop->load()) {
                std::wstring text = system();
                if (!stop->load())
                    App().Synchronize(token, [this, text] { DeliverSystemText(text); });
            }
            if (drives && !stop->load()) {
                std::vector<DriveFacts> found = drives();
                if (!stop->load())
                    App().Synchronize(token, [this, found] { DeliverDriveStatus(found); });
            }
        } catch (...) {
            DebugLog(L"StartScreen: the system detection failed");
        }
        if (SUCCEEDED(ole))
            OleUninitialize();
        finished->store(true);
    });
}

void TForm_MainNavi_Start::StopDetection() {
    stopDetection_->store(true);
    if (!detection_.joinable())
        return;
    // A call the thread handed over and still waits for is dropped with its token, which releases it.
    deliveryToken_.reset();
    App().DropOrphanedCalls();
    // The thread ends at its next step. A system call that never returns (a WMI provider that hangs)
    // must not hold the program's end: after a while the thread is left to the process's end; it
    // holds nothing of the page.
    for (int waited = 0; waited < DetectionJoinMs && !detectionFinished_->load(); waited += 10)
        Sleep(10);
    if (detectionFinished_->load()) {
        detection_.join();
    } else {
        DebugLog(L"StartScreen: the system detection did not end; left to the end of the process");
        detection_.detach();
    }
    deliveryToken_ = std::make_shared<const int>(0);
}

void TForm_MainNavi_Start::RescanDrives() {
    // The drive part again, off the GUI thread as the first time; never while the first run is busy.
    if (detection_.joinable()) {
        if (!detectionFinished_->load())
            return;
        detection_.join();
    }
    for (auto& status : Image_Smart_Status)
        status->SetVisible(false);
    DorranMouseImage3State_SMART.SetVisible(false);
    DetectionDoneTick = 0;
    StartDetection(true);
}

void TForm_MainNavi_Start::DeliverSystemText(const std::wstring& text) {
    HTMLabel_SystemInfo.SetHTMLText(text);
    DorranMouseImage3State_SystemInfo.SetVisible(true);
}

void TForm_MainNavi_Start::DeliverDriveStatus(const std::vector<DriveFacts>& drives) {
    AdvCircularProgress_SMART.SetVisible(false);
    DorranMouseImage3State_SMART.SetVisible(!drives.empty());
    for (auto& status : Image_Smart_Status)
        status->SetVisible(false);
    DriveSectionTexts texts;
    texts.size = MESSAGE_SMART_TREE_SIZE;
    texts.partitions = MESSAGE_SMART_TREE_PARTITIONS_CX9;
    texts.none = MESSAGE_NONE;
    const DriveSection section = BuildDriveSection(drives, texts, [](const std::wstring& name) {
        constexpr std::size_t kMax = 24;  // about 150 pixels of the section's font
        return name.size() <= kMax ? name : name.substr(0, kMax - 1) + L"\u2026";
    });
    for (std::size_t i = 0; i < section.icons.size(); ++i) {
        Image& icon = *Image_Smart_Status[i];
        icon.SetPicture(smartIcons_[section.icons[i]]);
        icon.SetTop(Image_Smart_Status[0]->Top() + static_cast<int>(i) * section.iconStep);
        icon.SetVisible(true);
    }
    HTMLabel_SMART_PleaseWait.SetHTMLText(section.html);
    DetectionDoneTick = GetTickCount();
    DebugLog(L"StartScreen: detection done " + std::to_wstring(DetectionDoneTick - FirstShownTick) +
             L" ms after showing");
}

// --- timers

void TForm_MainNavi_Start::VeskThreadTimer_CircularProgressTimer() {
    if (gAppClosing.load() != 0 || !Visible() || !AdvCircularProgress_SMART.Visible())
        return;
    frame_ = (frame_ + 1) % 12;
    AdvCircularProgress_SMART.SetPicture(frames_[frame_]);
}

void TForm_MainNavi_Start::VeskThreadTimer_AutoScanTimer() {
    VeskThreadTimer_AutoScan.Enabled = false;
    if (gOverviewRescanRequested)
        return;
    if (AUTOSHOW_PROFILDIALOG)
        DorranMouseImage3State_ProfileClick();
    const TTuningProfile profile = Advisor.ReadTuningProfile();
    if (profile.AutoStartScan == 1 && !Scan.ScanStatus.ScanStarted && !Scan.ScanStatus.ScanRunning)
        VeskUnicodeSTButton_Rescan_CX9Click();
}

void TForm_MainNavi_Start::VeskThreadTimer_SystemScan_ProgressTimer() {
    if (Scan.gOverviewScanCategory == 0) {
        VeskThreadTimer_SystemScan_Progress.Enabled = false;
        return;
    }
    CleanerPage* page = Shell() ? dynamic_cast<CleanerPage*>(
                                      Shell()->KeptPage(CleanerPageClass(Scan.gOverviewScanCategory), false))
                                : nullptr;
    if (!page)
        return;
    const std::int64_t max = page->ProgressBar.Max;
    ProgressBar_Tooltip.SetPosition(max <= 0 ? 0 : RoundedDivide(page->ProgressBar.Position() * 100, max));
}

// --- the overview

std::wstring TForm_MainNavi_Start::ByteUnitText(ByteUnit unit) {
    switch (unit) {
        case ByteUnit::Byte:
            return MESSAGE_BYTE;
        case ByteUnit::Bytes:
            return MESSAGE_BYTES;
        case ByteUnit::KB:
            return L"KB";
        case ByteUnit::MB:
            return L"MB";
    }
    return {};
}

void TForm_MainNavi_Start::SetBoxIcon(int category, const wchar_t* state) {
    Image_MainIcon[category - 1]->SetPicture(
        gSkin.Picture(kBoxIconFile[category - 1] + std::wstring(state) + L".png"));
}

void TForm_MainNavi_Start::ShowBoxCount(int category,
                                        std::int32_t count,
                                        std::int64_t bytes,
                                        bool withBytes) {
    const int k = category - 1;
    TVeskLabelGDIP* byteCount = category == 1 ? &VeskLabelGDIP_ByteCount1 : &VeskLabelGDIP_ByteCount3;
    TVeskLabelGDIP* byteUnit = category == 1 ? &VeskLabelGDIP_ByteUnit1 : &VeskLabelGDIP_ByteUnit3;
    std::int32_t* shown = category == 1   ? &Scan.ScanStatus.CurrentDisplayCount_CleanUp
                          : category == 2 ? &Scan.ScanStatus.CurrentDisplayCount_Optimize
                                          : &Scan.ScanStatus.CurrentDisplayCount_Security;
    if (count <= 0) {
        if (*shown > 0) {
            VeskLabelGDIP_ProblemCount[k]->SetCaption(L"");
            if (withBytes) {
                byteCount->SetCaption(L"");
                byteUnit->SetCaption(L"");
            }
            *shown = 0;
        }
        return;
    }
    if (count != *shown || withBytes) {
        VeskLabelGDIP_ProblemCount[k]->SetCaption(std::to_wstring(count));
        VeskLabelGDIP_Problems[k]->SetVisible(true);
        if (withBytes) {
            const ByteCountParts parts = SplitByteCount(bytes);
            byteCount->SetCaption(parts.number);
            byteUnit->SetCaption(ByteUnitText(parts.unit));
        }
        *shown = count;
    }
}

void TForm_MainNavi_Start::Wartungs_Scan_SetNew() {
    VeskThreadTimer_ScanRunning.Enabled = false;
    DorranMouseImage3State_Optimize.HelpKeyword.clear();
    Scan.SetNew();
    const bool use[3] = {Scan.ScanStatus.use_cleanup, Scan.ScanStatus.use_optimize,
                         Scan.ScanStatus.use_security};
    for (int k = 0; k < 3; ++k) {
        SetBoxIcon(k + 1, use[k] ? L"normal" : L"disabled");
        VeskLabelGDIP_ProblemCount[k]->SetCaption(L"");
        VeskLabelGDIP_Problems[k]->SetCaption(use[k] ? MESSAGE_STARTSCREEN_PROBLEMS : MESSAGE_DEACTIVE);
        VeskLabelGDIP_Problems[k]->SetVisible(!use[k]);
        DorranMouseImage3State_Details[k]->SetVisible(false);
    }
    for (TVeskLabelGDIP* label : {&VeskLabelGDIP_ByteCount1, &VeskLabelGDIP_ByteUnit1,
                                  &VeskLabelGDIP_ByteCount3, &VeskLabelGDIP_ByteUnit3})
        label->SetCaption(L"");
    Image_Tooltip_Searching.SetVisible(false);
    VeskLabelGDIP_Tooltip_Searching.SetVisible(false);
    ProgressBar_Tooltip.SetVisible(false);
    VeskLabelGDIP_Searching.SetVisible(false);
    Label_Stopped.SetVisible(false);
    ShowLastOptimizedTotals();
}

void TForm_MainNavi_Start::ShowLastOptimizedTotals() {
    const std::int64_t counts[3] = {StatsReadCounter(L"Startseite_Cat1"),
                                    StatsReadCounter(L"Startseite_Cat2"),
                                    StatsReadCounter(L"Startseite_Cat3")};
    for (int k = 0; k < 3; ++k)
        HTMLabel_LastOptimized[k]->SetHTMLText(
            counts[k] > 0
                ? L"<P align=\"center\">" +
                      Replace(Label_FixedSoFar.Caption(), L"%1", std::to_wstring(counts[k])) + L"</P>"
                : L"");
}

void TForm_MainNavi_Start::ShowStageTooltip(int category) {
    const bool deleting = category < 0;
    const int k = (deleting ? -category : category) - 1;
    const Image& icon = *Image_MainIcon[k];
    Image_Tooltip_Searching.SetBounds(icon.Left() - 72,
                                      Image_MainIcon[0]->Top() + Image_MainIcon[0]->Height(), 240, 56);
    Image_Tooltip_Searching.SetVisible(true);
    Image_Tooltip_Searching.BringToFront();
    VeskLabelGDIP_Tooltip_Searching.SetBounds(
        Image_Tooltip_Searching.Left() + 8, Image_Tooltip_Searching.Top() + (deleting ? 8 : 4) + 12, 224, 20);
    if (deleting) {
        VeskLabelGDIP_Tooltip_Searching.SetCaption(MESSAGE_STARTSEITE_TOOLTIP_OPTIMIZE);
        ProgressBar_Tooltip.SetVisible(false);
    } else {
        SetBoxIcon(k + 1, L"working");
        VeskLabelGDIP_Searching.SetLeft(icon.Left() + 8);
        VeskLabelGDIP_Searching.SetVisible(true);
        VeskLabelGDIP_Searching.BringToFront();
        VeskLabelGDIP_ProblemCount[k]->SetCaption(L"");
        VeskLabelGDIP_Problems[k]->SetVisible(true);
        VeskLabelGDIP_Tooltip_Searching.SetCaption(k == 2   ? MESSAGE_STARTSEITE_TOOLTIP3
                                                   : k == 1 ? MESSAGE_STARTSEITE_TOOLTIP2
                                                            : MESSAGE_STARTSEITE_TOOLTIP1);
        ProgressBar_Tooltip.SetPosition(0);
        ProgressBar_Tooltip.SetBounds(Image_Tooltip_Searching.Left() + 6, Image_Tooltip_Searching.Top() + 42,
                                      228, 8);
        ProgressBar_Tooltip.SetVisible(true);
        ProgressBar_Tooltip.BringToFront();
        VeskThreadTimer_SystemScan_Progress.Enabled = true;
    }
    VeskLabelGDIP_Tooltip_Searching.SetVisible(true);
    VeskLabelGDIP_Tooltip_Searching.BringToFront();
    App().ProcessMessages();
}

void TForm_MainNavi_Start::Wartungs_Scan_ShowCategoryResult(int category, int count) {
    const int k = category - 1;
    const bool use[3] = {Scan.ScanStatus.use_cleanup, Scan.ScanStatus.use_optimize,
                         Scan.ScanStatus.use_security};
    VeskLabelGDIP_Searching.SetVisible(false);
    if (count > 0) {
        SetBoxIcon(category, L"found");
        DorranMouseImage3State_Details[k]->SetVisible(true);
    } else if (use[k]) {
        SetBoxIcon(category, L"finished");
        DorranMouseImage3State_Details[k]->SetVisible(false);
        VeskLabelGDIP_ProblemCount[k]->SetCaption(L"0");
        VeskLabelGDIP_Problems[k]->SetVisible(true);
        VeskLabelGDIP_ProblemCount[k]->BringToFront();
        VeskLabelGDIP_Problems[k]->BringToFront();
    }
    App().ProcessMessages();
}

void TForm_MainNavi_Start::Wartungs_Scan_TimerEvent() {
    if (gAppClosing.load() != 0)
        return;
    Scan.Recount();
    const TWartungsScan_Status& s = Scan.ScanStatus;
    ShowBoxCount(1, s.FoundTotal_CleanUp, s.CurrentDisplayBytes_CleanUp, true);
    ShowBoxCount(2, s.FoundTotal_Optimize, 0, false);
    ShowBoxCount(3, s.FoundTotal_Security, s.CurrentDisplayBytes_Security, true);
}

void TForm_MainNavi_Start::PaintButton(TDorranMouseImage3State& button,
                                       const std::wstring& text,
                                       bool optimizeLook,
                                       bool disabled) {
    TButtonDescription3 d;
    d.Text = text;
    d.TextOffsetX = 8;
    d.TextOffsetY = 10;
    d.TextAlign = TextAlignment::Center;
    d.FontName = L"Arial";
    d.FontSize = 16;
    d.FontAlpha = disabled ? 128 : 255;
    d.ShadowAlpha = 128;
    const std::wstring base =
        gSkin.Folder() + (optimizeLook ? L"\\button_optimize_" : L"\\button_startscreen_");
    if (disabled) {
        d.PngFile_Normal = d.PngFile_Hover = d.PngFile_Down =
            gSkin.Folder() + L"\\button_optimize_disabled.png";
    } else {
        d.PngFile_Normal = base + L"normal.png";
        d.PngFile_Hover = d.PngFile_Down = base + L"hover.png";
    }
    // Dark text on both pictures of the default skin (the start-screen picture is a light one).
    const TFontDescription font = optimizeLook ? TFontDescription{RGB(0, 0, 0), RGB(255, 255, 255), true}
                                               : TFontDescription{RGB(51, 51, 51), RGB(255, 255, 255), true};
    d.Font_Normal = d.Font_Hover = d.Font_Down = font;
    PaintButtonDescription3(button, BackgroundFor(button), d);
}

void TForm_MainNavi_Start::PaintProfileButton(bool grey) {
    TDorranMouseImage3State& button =
        grey ? DorranMouseImage3State_ProfileGrey : DorranMouseImage3State_Profile;
    TButtonDescription3 d;
    d.FontName = L"Arial";
    d.FontSize = 12;
    d.ShadowAlpha = 128;
    const std::wstring base = gSkin.Folder() + (grey ? L"\\button_profile_grey_" : L"\\button_profile_");
    d.PngFile_Normal = base + L"normal.png";
    d.PngFile_Hover = d.PngFile_Down = base + L"hover.png";
    d.Font_Normal = d.Font_Hover = d.Font_Down = TFontDescription{RGB(0, 0, 0), RGB(255, 255, 255), true};
    PaintButtonDescription3(button, BackgroundFor(button), d);
}

void TForm_MainNavi_Start::Wartungs_Scan_RepaintStatus() {
    const TWartungsScan_Status& s = Scan.ScanStatus;
    const OverviewFlags flags{s.ScanStarted,     s.ScanRunning,  s.ScanDone,           s.OptimizeStarted,
                              s.OptimizeRunning, s.OptimizeDone, s.Optimize_gibt_Reste};
    const OverviewState state = PickOverviewState(flags, Scan.Total());
    if (state == OverviewState::Other)
        return;
    shownState_ = state;
    TDorranMouseImage3State& main = DorranMouseImage3State_Optimize;
    TDorranMouseImage3State& rescan = DorranMouseImage3State_NeuSuchen;
    TDorranMouseImage3State& stop = DorranMouseImage3State_Stop;
    TDorranMouseImage3State& other = DorranMouseImage3State_WeitereFunktionen;
    TDorranMouseImage3State& profile = DorranMouseImage3State_Profile;
    TDorranMouseImage3State& grey = DorranMouseImage3State_ProfileGrey;
    const auto place = [&](TDorranMouseImage3State& button, int left, const std::wstring& text,
                           bool optimizeLook) {
        button.SetLeft(left);
        button.SetEnabled(true);
        PaintButton(button, text, optimizeLook, false);
        button.SetVisible(true);
    };
    const auto placeProfile = [&](bool isGrey, const Control& rightOf) {
        TDorranMouseImage3State& button = isGrey ? grey : profile;
        button.SetLeft(rightOf.Left() + rightOf.Width());
        PaintProfileButton(isGrey);
        button.SetVisible(true);
        (isGrey ? profile : grey).SetVisible(false);
    };
    std::wstring status;
    const wchar_t* image = L"status_yellow.png";
    bool whiteShadow = true;
    switch (state) {
        case OverviewState::OptimizedIncomplete:
            place(main, 232, MESSAGE_OVERVIEW_BUTTON_STATUS6, true);
            main.HelpKeyword = L"OPTIMIZE";
            place(other, 418, MESSAGE_OVERVIEW_BUTTON_OTHERFUNCTIONS, true);
            for (Control* c : std::initializer_list<Control*>{&rescan, &stop, &profile, &grey})
                c->SetVisible(false);
            status = s.OptimizeStopped ? Label_Stopped.Caption()
                                       : MESSAGE_OVERVIEW_MAINSTATUS_OPTIMIZED_INCOMPLETE;
            image = L"status_red.png";
            whiteShadow = false;
            break;
        case OverviewState::Optimized:
            main.SetVisible(false);
            place(other, 232, MESSAGE_OVERVIEW_BUTTON_OTHERFUNCTIONS, true);
            place(rescan, 418, MESSAGE_OVERVIEW_BUTTON_RESCAN, false);
            placeProfile(true, rescan);
            stop.SetVisible(false);
            status = MESSAGE_OVERVIEW_MAINSTATUS_OPTIMIZED_COMPLETE;
            image = L"status_green.png";
            whiteShadow = false;
            break;
        case OverviewState::Optimizing:
            main.SetVisible(false);
            place(stop, 326, MESSAGE_STOP, false);
            for (Control* c : std::initializer_list<Control*>{&rescan, &other, &profile, &grey})
                c->SetVisible(false);
            status = MESSAGE_OVERVIEW_MAINSTATUS_OPTIMIZING;
            break;
        case OverviewState::NotSearched: {
            place(main, 309, MESSAGE_OVERVIEW_BUTTON_STATUS0, true);
            placeProfile(false, main);
            for (Control* c : std::initializer_list<Control*>{&rescan, &stop, &other})
                c->SetVisible(false);
            const std::wstring date = Advisor.GetLastOptimizedDate();
            const std::wstring dateTime = Advisor.GetLastOptimizedDateTime();
            status = MESSAGE_OVERVIEW_MAINSTATUS_NOTSEARCHED;
            if (!date.empty())
                status = Replace(MESSAGE_OVERVIEW_MAINSTATUS_NOTSEARCHED_DATE, L"%2",
                                 dateTime.empty() ? date : dateTime);
            status = Replace(status, L"%1", gWindowsName);
            break;
        }
        case OverviewState::Searching:
            main.SetLeft(232);
            PaintButton(main, MESSAGE_OVERVIEW_BUTTON_STATUS1, true, true);
            main.SetEnabled(false);
            main.SetVisible(true);
            main.HelpKeyword.clear();
            place(stop, 418, MESSAGE_STOP, false);
            for (Control* c : std::initializer_list<Control*>{&rescan, &other, &profile, &grey})
                c->SetVisible(false);
            status = MESSAGE_OVERVIEW_MAINSTATUS_SEARCHING;
            break;
        case OverviewState::ResultsNothing:
            main.SetVisible(false);
            main.HelpKeyword.clear();
            place(other, 232, MESSAGE_OVERVIEW_BUTTON_OTHERFUNCTIONS, true);
            place(rescan, 418, MESSAGE_OVERVIEW_BUTTON_RESCAN, false);
            placeProfile(true, rescan);
            stop.SetVisible(false);
            status = MESSAGE_OVERVIEW_MAINSTATUS_NOTHING_FOUND;
            image = L"status_green.png";
            whiteShadow = false;
            break;
        case OverviewState::ResultsFound: {
            place(main, 232, MESSAGE_OVERVIEW_BUTTON_STATUS3_CX10, true);
            main.HelpKeyword = L"OPTIMIZE";
            place(rescan, 418, MESSAGE_OVERVIEW_BUTTON_RESCAN, false);
            placeProfile(true, rescan);
            stop.SetVisible(false);
            other.SetVisible(false);
            const std::int64_t total = static_cast<std::int64_t>(s.FoundTotal_CleanUp) +
                                       s.FoundTotal_Optimize + s.FoundTotal_Security;
            status = Replace(MESSAGE_OVERVIEW_MAINSTATUS_FOUND, L"%1", std::to_wstring(total));
            image = L"status_red.png";
            whiteShadow = false;
            break;
        }
        case OverviewState::Other:
            break;
    }
    VeskLabelGDIP_MainStatus.SetCaption(status);
    VeskLabelGDIP_MainStatus.SetShadowColor(whiteShadow ? RGB(255, 255, 255) : RGB(0, 0, 0));
    Image_BigStatus.SetPicture(gSkin.Picture(image));
    if (state != OverviewState::Searching && state != OverviewState::Optimizing) {
        Image_Tooltip_Searching.SetVisible(false);
        VeskLabelGDIP_Tooltip_Searching.SetVisible(false);
        ProgressBar_Tooltip.SetVisible(false);
        VeskLabelGDIP_Searching.SetVisible(false);
    }
    Invalidate();
}

// --- buttons

void TForm_MainNavi_Start::VeskUnicodeSTButton_Rescan_CX9Click() {
    if (WARTUNGS_SCAN_RUNNING || Scan.ScanStatus.OptimizeRunning)
        return;
    gOverviewRescanRequested = true;
    if (ShowAllProblems)
        ShowInfo(L"exe started with -SHOWALLPROBLEMS ; will show stupid stuff...");
    DorranMouseImage3State_NeuSuchen.SetVisible(false);
    DorranMouseImage3State_Stop.SetVisible(true);
    gStopRequested = 0;
    Wartungs_Scan_SetNew();
    App().ProcessMessages();
    Scan.ScanStatus.ScanStarted = Scan.ScanStatus.ScanRunning = true;
    Scan.ScanStatus.ScanDone = false;
    Wartungs_Scan_RepaintStatus();
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_Start();
}

void TForm_MainNavi_Start::Wartungs_Scan_Start() {
    WARTUNGS_SCAN_RUNNING = true;
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(false);
    VeskThreadTimer_ScanRunning.Enabled = true;
    Scan.Start();
    VeskThreadTimer_ScanRunning.Enabled = false;
    VeskThreadTimer_SystemScan_Progress.Enabled = false;
    if (gAppClosing.load() != 0)
        return;
    WARTUNGS_SCAN_STARTED_AND_DONE = true;
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(true);
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_RepaintStatus();
    WARTUNGS_SCAN_RUNNING = false;
}

void TForm_MainNavi_Start::VeskUnicodeSTButton_StopClick() {
    DorranMouseImage3State_Stop.SetEnabled(false);
    gStopRequested = 1;
    App().ProcessMessages();
    Sleep(50);
}

void TForm_MainNavi_Start::DorranMouseImage3State_OptimizeClick() {
    Scan.OPTIMIZE_backupfile.clear();
    if (DorranMouseImage3State_Optimize.HelpKeyword != L"OPTIMIZE") {
        VeskUnicodeSTButton_Rescan_CX9Click();
        return;
    }
    if (ShowAllProblems) {
        ShowInfo(L"exe started with -SHOWALLPROBLEMS ; will not optimize...");
        return;
    }
    DorranMouseImage3State_Stop.SetEnabled(true);
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(false);
    for (auto& details : DorranMouseImage3State_Details)
        details->SetVisible(false);
    VeskThreadTimer_ScanRunning.Enabled = true;
    const bool started = Scan.Optimize();
    VeskThreadTimer_ScanRunning.Enabled = false;
    if (gAppClosing.load() != 0)
        return;
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(true);
    Wartungs_Scan_TimerEvent();
    if (!started) {
        // The backup failed: the results as before, with their Details buttons.
        for (int k = 0; k < 3; ++k)
            DorranMouseImage3State_Details[k]->SetVisible((k == 0 ? Scan.ScanStatus.FoundTotal_CleanUp
                                                           : k == 1
                                                               ? Scan.ScanStatus.FoundTotal_Optimize
                                                               : Scan.ScanStatus.FoundTotal_Security) > 0);
    }
    Wartungs_Scan_RepaintStatus();
    ShowLastOptimizedTotals();
}

void TForm_MainNavi_Start::DetailsClick(int category) {
    const TWartungsScan_Status& s = Scan.ScanStatus;
    if (s.OptimizeRunning)
        return;
    const bool ended = category == 1   ? s.ScanEnd_CleanUp
                       : category == 2 ? s.ScanEnd_Optimize
                                       : s.ScanEnd_Security;
    const int found = category == 1   ? s.FoundTotal_CleanUp
                      : category == 2 ? s.FoundTotal_Optimize
                                      : s.FoundTotal_Security;
    if (!ended || found <= 0)
        return;
    VorschlagList& list = category == 1   ? Advisor.VorschlaegeCleanUp
                          : category == 2 ? Advisor.VorschlaegeOptimize
                                          : Advisor.VorschlaegeSecurity;
    bool showProblems = true;
    if (!list.empty() && CountTweakVorschlaegeOnly(&list) <= 0)
        showProblems = Advisor.ReadTuningProfile().HideProblemDialogIfCleanerOnly != 1;
    if (!showProblems || list.empty()) {
        if (CleanerPage* page = Scan.DrivenPage(category))
            page->ShowAsDialog();
    } else {
        auto dialog = CreateForm<TForm_Probleme>(&Advisor);
        dialog->OpenAnchor = [this](const std::wstring& anchor) { OpenProblemAnchor(anchor); };
        dialog->ProblemHidden = [this](const TVorschlag& hidden) { UncheckHidden(hidden); };
        dialog->CreateVorschlaege(&list);
        dialog->ShowModal();
    }
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_RepaintStatus();
}

void TForm_MainNavi_Start::OpenProblemAnchor(const std::wstring& anchor) {
    // The drive cleaner, the internet cleaner and the registry optimizer, each on the named view.
    for (int category : {kCategoryCleanUp, kCategorySecurity, kCategoryOptimize}) {
        const std::wstring marker = category == kCategoryCleanUp    ? L"DC_"
                                    : category == kCategorySecurity ? L"IC_"
                                                                    : L"RC_";
        if (UpperAscii(anchor).find(marker) == std::wstring::npos)
            continue;
        CleanerPage* page = Scan.DrivenPage(category);
        if (!page)
            continue;
        std::vector<std::unique_ptr<TVeskUnicodeSTButton>>* buttons = nullptr;
        if (auto* dc = dynamic_cast<TForm_DC*>(page))
            buttons = &dc->GroupButtons;
        else if (auto* ic = dynamic_cast<TForm_IC*>(page))
            buttons = &ic->GroupButtons;
        else if (auto* rc = dynamic_cast<TForm_RC*>(page))
            buttons = &rc->GroupButtons;
        if (buttons && !buttons->empty()) {
            page->Navigate(*buttons->front());
            const int view = AnchorViewButton(anchor, category == kCategoryCleanUp    ? 1
                                                      : category == kCategoryOptimize ? 2
                                                                                      : 3);
            if (view > 0 && static_cast<std::size_t>(view) < buttons->size())
                page->Navigate(*(*buttons)[static_cast<std::size_t>(view)]);
        }
        page->ShowAsDialog();
    }
}

void TForm_MainNavi_Start::UncheckHidden(const TVorschlag& hidden) {
    if (hidden.ID.find(L"RC_") != std::wstring::npos) {
        if (CleanerPage* page = Scan.DrivenPage(kCategoryOptimize))
            page->UncheckGroup(hidden.Value);
    }
    if (hidden.ID.find(L"DC_") != std::wstring::npos) {
        if (CleanerPage* page = Scan.DrivenPage(kCategoryCleanUp))
            page->UncheckGroup(hidden.Value);
    }
    if (hidden.ID.find(L"IC_") != std::wstring::npos) {
        if (CleanerPage* page = Scan.DrivenPage(kCategorySecurity)) {
            const std::wstring id = UpperAscii(hidden.ID);
            const int browser = id == L"IC_IE"        ? bt_ie
                                : id == L"IC_FIREFOX" ? bt_FireFox
                                : id == L"IC_OPERA"   ? bt_opera
                                : id == L"IC_SAFARI"  ? bt_Safari
                                : id == L"IC_CHROME"  ? bt_Chrome
                                                      : -1;
            if (browser >= 0)
                page->UncheckGroup(browser);
        }
    }
}

void TForm_MainNavi_Start::DorranMouseImage3State_ProfileClick() {
    auto dialog = CreateForm<TForm_CX_Profil>(&Advisor);
    dialog->ShowInfo = [this](const std::wstring& text) { ShowInfo(text); };
    dialog->ShowModal();
}

void TForm_MainNavi_Start::DorranMouseImage3State_WeitereFunktionenClick() {
    RegWriteInteger(Advisor.Places().productRoot, Advisor.Places().productKey + L"\\Options", L"Last_Ansicht",
                    3);
    if (Shell())
        Shell()->ChangeModule(L"TForm_MainNavi_Module", false);
}
