// shell/start_page_timers.cpp — the start page's timers: the drive health spinner, the automatic
// scan after the first showing and the progress of the scan's tooltip.
#include "shell/start_page.h"

#include "core/environment.h"
#include "core/strings.h"
#include "maintenance/cleaner_page.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

// --- timers

void TForm_MainNavi_Start::VeskThreadTimer_CircularProgressTimer() {
    if (gAppClosing.load() != 0 || !Visible() || !AdvCircularProgress_SMART.Visible())
        return;
    frame_ = (frame_ + 1) % 12;
    AdvCircularProgress_SMART.SetPicture(Frame(frame_));
}

void TForm_MainNavi_Start::VeskThreadTimer_AutoScanTimer() {
    // The timer's worker keeps the rhythm it has had since the page was made, so its first tick after
    // the first showing comes anywhere within one interval of it. The automatic scan (and the first
    // run's profile dialog) waits for the whole interval: an early tick shortens the next sleep to
    // what is left of it.
    const DWORD shownFor = GetTickCount() - FirstShownTick;
    if (shownFor < static_cast<DWORD>(kAutoScanDelayMs)) {
        VeskThreadTimer_AutoScan.Interval = static_cast<int>(kAutoScanDelayMs - shownFor);
        return;
    }
    VeskThreadTimer_AutoScan.Interval = kAutoScanDelayMs;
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
