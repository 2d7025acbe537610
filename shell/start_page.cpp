// shell/start_page.cpp — the start page: its making, its pictures and its first showing.
#include "shell/start_page.h"

#include <shellapi.h>

#include <tuple>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "maintenance/cleaner_page.h"
#include "platform/forms/application.h"
#include "platform/graphics/image_decode.h"
#include "shell/live_settings.h"
#include "shell/navi_common.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

using namespace navi;

namespace {

// The box headers; index 0 to 2 stands for categories 1 to 3, as DetailsClick receives them.
const wchar_t* const kBoxHeader[3] = {L"Aufräumen", L"Beschleunigen", L"Schützen"};
// The boxes' x centres. The 96-wide icon is placed at centre - 48, so the first box's icon spans x
// 90 to 186.
constexpr int kBoxCentre[3] = {138, 413, 688};
constexpr int kIconTop = 14;
constexpr int kButtonTop = 306;
constexpr int kInfoTop = 380;

// Only the first real argument (args[1]) counts, compared without regard to case. The array from
// CommandLineToArgvW is freed with LocalFree, and a failed split (null) reads as not set.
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

// --- creation

TForm_MainNavi_Start::TForm_MainNavi_Start(ShellServices* shell, AdvisorPlaces places)
    : ModulePage(shell, L"Form_MainNavi_Start"),
      Advisor(std::move(places)),
      Scan(Advisor,
           OverviewHost{
               [this](std::wstring_view className, bool create) -> CleanerPage* {
                   // Null when there is no shell, when no page can be had, or when the kept page
                   // is not a CleanerPage.
                   return Shell() ? dynamic_cast<CleanerPage*>(Shell()->KeptPage(className, create))
                                  : nullptr;
               },
               [this]() -> LiveSettings& { return Settings(); },
               gProgramFolder + L"\\Backups",
               [] { App().ProcessMessages(); },
               {},
           }) {
    // The detection functions are set to the live ones here.
    DetectSystemText = DetectSystemTextNow;
    DetectDrives = DetectDrivesNow;
    Build();
    OnCreate = [this](Form&) { FormCreate(); };
    // Any OnShow handler set before this one runs first, so FormShow follows it rather than
    // replacing it.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        FormShow();
    };
}

TForm_MainNavi_Start::~TForm_MainNavi_Start() {
    // Raises the global stop flag, which FormCreate clears again. It then disables the four
    // timers, whose handlers all call into this page, before the detection is stopped.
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
    // One pass per box, with names numbered k + 1, and everything placed relative to the box
    // centre. For the first box (138) the header spans 8 to 268, the right-aligned count ends at
    // 128 and the problems label starts at 134.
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
        // The category is captured by value as 1 to 3, not as the loop index.
        details.OnClick = [this, category = k + 1](Control&) { DetailsClick(category); };
        auto& last =
            *(HTMLabel_LastOptimized[k] = std::make_unique<HtmlLabel>(this, L"HTMLabel_LastOptimized" + n));
        last.SetBounds(centre - 60, kIconTop + 226, 200, 18);
        last.SetFont(smallFont);
    }
    // Only the first and third boxes show a byte count, placed under their problem count.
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

    // The four buttons share one place and all start hidden; which one shows is not decided in
    // Build.
    for (TDorranMouseImage3State* button :
         {&DorranMouseImage3State_Optimize, &DorranMouseImage3State_NeuSuchen, &DorranMouseImage3State_Stop,
          &DorranMouseImage3State_WeitereFunktionen}) {
        button->SetBounds(232, kButtonTop, 186, 46);
        button->SetCursor(IDC_HAND);
        button->SetVisible(false);
    }
    // Profile and ProfileGrey share one place and one click handler.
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
    // Six status icons are stacked 13 pixels apart from y 407; the last sits at 380 + 27 + 65 =
    // 472.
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
    // Each link checks for a shell first; only the drive benchmark opens its page resizeable.
    DorranMouseImage3State_SystemInfo.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ChangeModule(L"TForm_SI", false);
    };
    DorranMouseImage3State_SMART.OnClick = [this](Control&) {
        // The flag is set before the switch, so the next FormShow after coming back rescans the
        // drives and clears it.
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
    VeskThreadTimer_AutoScan.Interval = kAutoScanDelayMs;
    VeskThreadTimer_AutoScan.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_AutoScanTimer(); };
    VeskThreadTimer_SystemScan_Progress.Interval = 666;
    VeskThreadTimer_SystemScan_Progress.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_SystemScan_ProgressTimer();
    };
    VeskThreadTimer_ScanRunning.Interval = 750;
    // This timer runs above normal priority.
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
    // During the translation export it returns at once: no pictures are loaded, the registry is
    // not touched and no timer starts.
    if (TranslationExportRun())
        return;
    ShowAllProblems = FirstArgumentIsShowAllProblems();
    // The advisor follows the same switch.
    Advisor.showAllProblems = ShowAllProblems;
    background_ = gSkin.Picture(L"bgmain_start.bmp");
    Image1.SetPicture(background_);
    // The spinner's first frame only: the others and the drive status icons are read when first
    // needed, after the page's first picture.
    frame_ = 0;
    AdvCircularProgress_SMART.SetPicture(Frame(0));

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

    // The Details buttons are painted when first shown (none is at the start).
    for (auto& icon : Image_MainIcon)
        icon->BringToFront();
    // The destructor sets the stop flag, so it is cleared here for the new page's work.
    gStopRequested = 0;

    // The registry value is written at once, so the profile dialog is marked for showing on the
    // first run only, whether or not it then appears.
    AUTOSHOW_PROFILDIALOG = false;
    if (!RegValueExists(Advisor.Places().productRoot, Advisor.Places().productKey,
                        L"ProfilDialogShown_atLeastOnce")) {
        AUTOSHOW_PROFILDIALOG = true;
        RegWriteInteger(Advisor.Places().productRoot, Advisor.Places().productKey,
                        L"ProfilDialogShown_atLeastOnce", 1);
    }
    // The scan state is set to new and painted before the spinner timer starts.
    Wartungs_Scan_SetNew();
    Wartungs_Scan_RepaintStatus();
    VeskThreadTimer_CircularProgress.Enabled = true;
    (void)skinIni;
}

// Each icon is a 16-pixel stripe cell: the normal picture uses 0.5, and the highlight and pressed
// pictures use 0.9 of the same cell.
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

// Cuts the part of the page background that lies under a control, for painting a button on it. It
// reads background_, which FormCreate sets, so it is meaningful only after that.
Bitmap32 TForm_MainNavi_Start::BackgroundFor(const Control& control) const {
    const Rect& r = control.Bounds();
    return CutPicture(background_, r.left, r.top, r.width, r.height);
}

Bitmap32 TForm_MainNavi_Start::Frame(int index) {
    // Each frame is read once and cached; a failed read is cached too and not retried. The index
    // must lie within the frame arrays.
    if (!frameRead_[index]) {
        frames_[index] = gSkin.Picture(L"circularprogress\\loading_32_" + std::to_wstring(index) + L".png");
        frameRead_[index] = true;
    }
    return frames_[index];
}

Bitmap32 TForm_MainNavi_Start::SmartIcon(int index) {
    // Index 0 to 2 selects one of the three names in kSmart. The pictures come from the program's
    // skins folder, not the chosen skin's, and are cached like the frames.
    if (!smartIconRead_[index]) {
        static const wchar_t* const kSmart[3] = {L"green", L"yellow", L"red"};
        smartIcons_[index] =
            LoadPictureOrBlank(gProgramFolder + L"\\skins\\icon_smart_status_" + kSmart[index] + L".png");
        smartIconRead_[index] = true;
    }
    return smartIcons_[index];
}

void TForm_MainNavi_Start::ShowDetailsButton(int category, bool show) {
    // All three Details buttons are painted together the first time any one is shown; hiding never
    // paints. category runs from 1 to 3 and is used as index category - 1.
    if (show && !detailsPainted_) {
        detailsPainted_ = true;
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
        // All three button states use the same font description.
        for (TFontDescription* font : {&details.Font_Normal, &details.Font_Hover, &details.Font_Down})
            *font = TFontDescription{RGB(51, 51, 51), RGB(255, 255, 255), false};
        for (auto& button : DorranMouseImage3State_Details)
            PaintButtonDescription3(*button, BackgroundFor(*button), details);
    }
    DorranMouseImage3State_Details[category - 1]->SetVisible(show);
}

LRESULT TForm_MainNavi_Start::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The one-shot detection timer is killed before the detection starts, so it fires only once.
    // Every other message goes to ModulePage.
    if (msg == WM_TIMER && wp == kDetectionTimerId) {
        KillTimer(Handle(), kDetectionTimerId);
        StartDetection();
        return 0;
    }
    return ModulePage::HandleMessage(msg, wp, lp);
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
        // Reached only on a later show. Results made stale by a cleaner opened meanwhile are
        // reset, unless a scan or an optimize is running or the page shows the optimized state.
        Wartungs_Scan_SetNew();
        Wartungs_Scan_RepaintStatus();
    }
    // firstShow_ turns true on the first show and stays true, so this block runs once per page.
    if (!firstShow_) {
        firstShow_ = true;
        FirstShownTick = GetTickCount();
        DebugLog(L"ms until StartScreen shown = " + std::to_wstring(FirstShownTick - gStartTick));
        // The detection's thread starts once the window has painted: on a busy (or a single)
        // processor it would otherwise share the first picture's time. A timer message comes only
        // when nothing of the thread waits for painting.
        AdvCircularProgress_SMART.SetVisible(true);
        // WM_TIMER is delivered only when the queue holds no other message and no window needs
        // painting, so the detection waits for the first picture. Without a handle, or if SetTimer
        // fails, it starts at once.
        if (!Handle() || SetTimer(Handle(), kDetectionTimerId, USER_TIMER_MINIMUM, nullptr) == 0)
            StartDetection();
        Wartungs_Scan_SetNew();
        Wartungs_Scan_RepaintStatus();
        // The auto-scan timer, set to kAutoScanDelayMs in Build, starts only now, on the first
        // show.
        VeskThreadTimer_AutoScan.Enabled = true;
    }
}
