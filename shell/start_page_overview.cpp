// shell/start_page_overview.cpp — the start page's overview: the three category boxes, the status
// line and the buttons of the overview scan and its optimize step as the scan's state changes.
#include "shell/start_page.h"

#include "core/environment.h"
#include "core/placeholder.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "platform/forms/application.h"
#include "shell/page_flags.h"

namespace {

// Indexed by category minus one (1, 2 and 3). SetBoxIcon appends a state word and ".png" to the
// chosen prefix.
const wchar_t* const kBoxIconFile[3] = {L"icon_main_clean_", L"icon_main_speedup_", L"icon_main_protect_"};

}  // namespace

// --- the overview

std::wstring TForm_MainNavi_Start::ByteUnitText(ByteUnit unit) {
    // Byte and Bytes take their labels from the message texts, while KB and MB stay fixed
    // literals.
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
    // Reached only for a value outside the four handled units; the caller then shows an empty unit
    // label.
    return {};
}

// The category is 1-based and is not range checked, so only 1 to 3 are valid. For example,
// category 2 with state "found" loads "icon_main_speedup_found.png" from the skin.
void TForm_MainNavi_Start::SetBoxIcon(int category, const wchar_t* state) {
    Image_MainIcon[category - 1]->SetPicture(
        gSkin.Picture(kBoxIconFile[category - 1] + std::wstring(state) + L".png"));
}

// Updates a box's problem count, and its byte labels when withBytes is set, only when something
// changed. What the box currently shows is kept in the scan status's CurrentDisplayCount field for
// that category. Byte labels exist only for boxes 1 and 3: any other category falls through to box
// 3's labels, so category 2 must be called with withBytes false, as the timer event does.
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
    // A count of zero or less clears the captions only once, while a positive count is still
    // shown, and then records 0. Later zero ticks do nothing.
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
    // With bytes, the box is rewritten on every tick even at an unchanged count, because the byte
    // total can grow while the count stays. For example, with 5 shown, a new count of 5 and
    // withBytes false, nothing is touched.
    if (count != *shown || withBytes) {
        VeskLabelGDIP_ProblemCount[k]->SetCaption(std::to_wstring(count));
        VeskLabelGDIP_Problems[k]->SetVisible(true);
        if (withBytes) {
            // For example, 20480 bytes gives "20" with the KB unit; the thresholds are in
            // SplitByteCount.
            const ByteCountParts parts = SplitByteCount(bytes);
            byteCount->SetCaption(parts.number);
            byteUnit->SetCaption(ByteUnitText(parts.unit));
        }
        *shown = count;
    }
}

// Resets the overview for a new scan. The running timer is stopped before Scan.SetNew, and the use
// flags are read after it, so the boxes follow the status as the reset leaves it.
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
        // The problems label is visible only for a disabled box, carrying the deactivated text. An
        // enabled box keeps it hidden until its search stage or its result shows it.
        VeskLabelGDIP_Problems[k]->SetVisible(!use[k]);
        ShowDetailsButton(k + 1, false);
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

// Reads the three statistic counters, one per box. A box with a positive counter gets the
// Label_FixedSoFar caption with %1 replaced by the number, centered; otherwise its label is
// emptied.
void TForm_MainNavi_Start::ShowLastOptimizedTotals() {
    const std::int64_t counts[3] = {StatsReadCounter(L"Startseite_Cat1"),
                                    StatsReadCounter(L"Startseite_Cat2"),
                                    StatsReadCounter(L"Startseite_Cat3")};
    for (int k = 0; k < 3; ++k)
        HTMLabel_LastOptimized[k]->SetHTMLText(
            counts[k] > 0
                ? L"<P align=\"center\">" +
                      FillPlaceholder(Label_FixedSoFar.Caption(), L"%1", std::to_wstring(counts[k])) + L"</P>"
                : L"");
}

// A negative category means the optimize step of box -category, and a positive one means its
// search stage; for example, -2 gives k = 1 with the optimize text and no progress bar. The
// tooltip is placed under the icon row, 72 pixels left of the box's icon, at 240 by 56.
void TForm_MainNavi_Start::ShowStageTooltip(int category) {
    const bool deleting = category < 0;
    const int k = (deleting ? -category : category) - 1;
    const Image& icon = *Image_MainIcon[k];
    Image_Tooltip_Searching.SetBounds(icon.Left() - 72,
                                      Image_MainIcon[0]->Top() + Image_MainIcon[0]->Height(), 240, 56);
    Image_Tooltip_Searching.SetVisible(true);
    Image_Tooltip_Searching.BringToFront();
    // The label sits 20 pixels below the tooltip's top while deleting and 16 while searching.
    // Searching leaves room for the progress bar at 42.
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
        // k of 0, 1 and 2 pick TOOLTIP1, TOOLTIP2 and TOOLTIP3.
        VeskLabelGDIP_Tooltip_Searching.SetCaption(k == 2   ? MESSAGE_STARTSEITE_TOOLTIP3
                                                   : k == 1 ? MESSAGE_STARTSEITE_TOOLTIP2
                                                            : MESSAGE_STARTSEITE_TOOLTIP1);
        ProgressBar_Tooltip.SetPosition(0);
        ProgressBar_Tooltip.SetBounds(Image_Tooltip_Searching.Left() + 6, Image_Tooltip_Searching.Top() + 42,
                                      228, 8);
        ProgressBar_Tooltip.SetVisible(true);
        ProgressBar_Tooltip.BringToFront();
        // Starts the timer that drives the tooltip's progress bar, which was just reset to 0.
        VeskThreadTimer_SystemScan_Progress.Enabled = true;
    }
    VeskLabelGDIP_Tooltip_Searching.SetVisible(true);
    VeskLabelGDIP_Tooltip_Searching.BringToFront();
    // Pumps pending messages so the new tooltip can be painted before control goes back to the
    // caller.
    App().ProcessMessages();
}

// Ends a box's search stage. A positive count shows the found icon and the details button, and a
// zero count on an enabled box shows the finished icon with "0". A zero count on a disabled box
// changes nothing, so its disabled look stays.
void TForm_MainNavi_Start::Wartungs_Scan_ShowCategoryResult(int category, int count) {
    const int k = category - 1;
    const bool use[3] = {Scan.ScanStatus.use_cleanup, Scan.ScanStatus.use_optimize,
                         Scan.ScanStatus.use_security};
    VeskLabelGDIP_Searching.SetVisible(false);
    if (count > 0) {
        SetBoxIcon(category, L"found");
        ShowDetailsButton(category, true);
    } else if (use[k]) {
        SetBoxIcon(category, L"finished");
        ShowDetailsButton(k + 1, false);
        VeskLabelGDIP_ProblemCount[k]->SetCaption(L"0");
        VeskLabelGDIP_Problems[k]->SetVisible(true);
        VeskLabelGDIP_ProblemCount[k]->BringToFront();
        VeskLabelGDIP_Problems[k]->BringToFront();
    }
    App().ProcessMessages();
}

// Does nothing once gAppClosing is set. Otherwise it recounts the scan and pushes the three totals
// into the boxes; box 2 has no byte labels, so it gets 0 bytes and withBytes false.
void TForm_MainNavi_Start::Wartungs_Scan_TimerEvent() {
    if (gAppClosing.load() != 0)
        return;
    Scan.Recount();
    const TWartungsScan_Status& s = Scan.ScanStatus;
    ShowBoxCount(1, s.FoundTotal_CleanUp, s.CurrentDisplayBytes_CleanUp, true);
    ShowBoxCount(2, s.FoundTotal_Optimize, 0, false);
    ShowBoxCount(3, s.FoundTotal_Security, s.CurrentDisplayBytes_Security, true);
}

// Bakes a button's picture from its text, look and disabled state. It is skipped when the same key
// and bounds were painted last time, for example "Rescan|s" or "Search|od" followed by the
// button's bounds.
void TForm_MainNavi_Start::PaintButton(TDorranMouseImage3State& button,
                                       const std::wstring& text,
                                       bool optimizeLook,
                                       bool disabled) {
    if (AlreadyBaked(button, text + (optimizeLook ? L"|o" : L"|s") + (disabled ? L"d" : L"")))
        return;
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
    // A disabled button always uses the optimize disabled picture for all three states, whatever
    // optimizeLook says.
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

// The cache key is the look plus "|left,top,width,height", kept per control address in bakedLook_.
// Moving or resizing a button therefore forces a repaint. The key is stored before the caller
// paints, so it returns false only once per new key.
bool TForm_MainNavi_Start::AlreadyBaked(const Control& button, std::wstring look) {
    const Rect& r = button.Bounds();
    look += L"|" + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.width) +
            L"," + std::to_wstring(r.height);
    std::wstring& baked = bakedLook_[&button];
    if (baked == look)
        return true;
    baked = std::move(look);
    return false;
}

// Both profile buttons use the key "profile", but each has its own cache entry by address, so each
// is baked once per position and size.
void TForm_MainNavi_Start::PaintProfileButton(bool grey) {
    TDorranMouseImage3State& button =
        grey ? DorranMouseImage3State_ProfileGrey : DorranMouseImage3State_Profile;
    if (AlreadyBaked(button, L"profile"))
        return;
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

// Derives the page state from the scan flags and the found total; Other returns before anything is
// changed. Each remaining state places its buttons at fixed left positions (232, 309, 326 or 418),
// hides the rest and sets the status text and picture.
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
    // Paints after SetLeft so the cache key in AlreadyBaked sees the new position.
    const auto place = [&](TDorranMouseImage3State& button, int left, const std::wstring& text,
                           bool optimizeLook) {
        button.SetLeft(left);
        button.SetEnabled(true);
        PaintButton(button, text, optimizeLook, false);
        button.SetVisible(true);
    };
    // Places the chosen profile button at the right edge of the given control and hides the other
    // one, so at most one of the two is visible.
    const auto placeProfile = [&](bool isGrey, const Control& rightOf) {
        TDorranMouseImage3State& button = isGrey ? grey : profile;
        button.SetLeft(rightOf.Left() + rightOf.Width());
        PaintProfileButton(isGrey);
        button.SetVisible(true);
        (isGrey ? profile : grey).SetVisible(false);
    };
    // Searching and Optimizing keep these defaults of a yellow picture and a white shadow; the
    // other states set a red or green picture with a black shadow.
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
            // When the optimize step was stopped, the stopped label's caption is reused as the
            // status.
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
        // When a last-optimized date exists, the dated text is used with %2 filled by the date and
        // time, or by the date alone if the time is empty. %1 then gets the Windows name in
        // whichever text was chosen.
        case OverviewState::NotSearched: {
            place(main, 309, MESSAGE_OVERVIEW_BUTTON_STATUS0, true);
            placeProfile(false, main);
            for (Control* c : std::initializer_list<Control*>{&rescan, &stop, &other})
                c->SetVisible(false);
            const std::wstring date = Advisor.GetLastOptimizedDate();
            const std::wstring dateTime = Advisor.GetLastOptimizedDateTime();
            status = MESSAGE_OVERVIEW_MAINSTATUS_NOTSEARCHED;
            if (!date.empty())
                status = FillPlaceholder(MESSAGE_OVERVIEW_MAINSTATUS_NOTSEARCHED_DATE, L"%2",
                                         dateTime.empty() ? date : dateTime);
            status = FillPlaceholder(status, L"%1", gWindowsName);
            break;
        }
        // Painted in the disabled look and disabled by hand, because place would enable it.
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
            // The first total is widened before the additions, so the three 32-bit counts are
            // summed in 64 bits.
            const std::int64_t total = static_cast<std::int64_t>(s.FoundTotal_CleanUp) +
                                       s.FoundTotal_Optimize + s.FoundTotal_Security;
            status = FillPlaceholder(MESSAGE_OVERVIEW_MAINSTATUS_FOUND, L"%1", std::to_wstring(total));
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
    // The tooltip, its progress bar and the searching label stay only while searching or
    // optimizing.
    if (state != OverviewState::Searching && state != OverviewState::Optimizing) {
        Image_Tooltip_Searching.SetVisible(false);
        VeskLabelGDIP_Tooltip_Searching.SetVisible(false);
        ProgressBar_Tooltip.SetVisible(false);
        VeskLabelGDIP_Searching.SetVisible(false);
    }
    Invalidate();
}
