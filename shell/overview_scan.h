// shell/overview_scan.h — the start page's overview scan and its optimize step. The scan asks the
// maintenance advisor for its checks and drives the internet cleaner, registry optimizer and drive
// cleaner pages through the cleaner page protocol (without showing them), turning what each found into
// one suggestion per group; the optimize step applies the advisor's lists (every registry change in
// one "AUTO" backup first) and fires the pages' Delete. GUI thread; it serves the message queue while
// the pages work, and Stop (gStopRequested) ends the current stage or step.
//
// The page that shows the overview listens through the On* hooks; the scan itself draws nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/advisor.h"

class CleanerPage;
class LiveSettings;

enum OverviewCategory : int {
    kCategoryCleanUp = 1,
    kCategoryOptimize = 2,
    kCategorySecurity = 3,
};

// The state of the overview (TWartungsScan_Status).
struct TWartungsScan_Status {
    bool ScanStarted = false, ScanRunning = false, ScanDone = false;
    bool OptimizeStarted = false, OptimizeRunning = false, OptimizeDone = false;
    bool Optimize_gibt_Reste = false;
    bool OptimizeEnd_CleanUp = false, OptimizeEnd_Optimize = false, OptimizeEnd_Security = false;
    bool ScanEnd_CleanUp = false, ScanEnd_Optimize = false, ScanEnd_Security = false;
    bool ScanAborted_CleanUp = false, ScanAborted_Optimize = false, ScanAborted_Security = false;
    bool OptimizeStopped = false;  // Stop ended the optimize step; what was left is not applied
    bool use_optimize = false, use_security = false, use_cleanup = false;
    std::int32_t CurrentDisplayCount_CleanUp = 0, CurrentDisplayCount_Optimize = 0,
                 CurrentDisplayCount_Security = 0;
    std::int32_t FoundTotal_CleanUp = 0, FoundTotal_Optimize = 0, FoundTotal_Security = 0;
    std::int64_t CurrentDisplayBytes_CleanUp = 0, CurrentDisplayBytes_Security = 0;
};

// What the scan needs of its surroundings.
struct OverviewHost {
    // The kept cleaner page of a class ("TForm_IC", "TForm_RC", "TForm_DC"), made when `create`.
    std::function<CleanerPage*(std::wstring_view className, bool create)> page;
    // The live settings (the options dialog's check boxes).
    std::function<LiveSettings&()> settings;
    // The folder the "AUTO" backup goes to.
    std::wstring backupFolder;
    // Serves the message queue once (the page's pump; empty in tests of the engine alone).
    std::function<void()> processMessages;
    // Raises a statistics counter ("Startseite_Cat1" ...); the statistics store when empty.
    std::function<void(const std::wstring& counter, std::int64_t amount)> addToCounter;
};

class OverviewScan {
public:
    OverviewScan(MaintenanceAdvisor& advisor, OverviewHost host);

    TWartungsScan_Status ScanStatus;
    std::wstring OPTIMIZE_backupfile;
    int gOverviewScanCategory = 0;  // the page the scan waits for: 1 DC, 2 RC, 3 IC, 0 none

    // The page's painting: a stage begins (tooltip at box k), a box's result, the state changed.
    std::function<void(int category)> OnStageStart;
    std::function<void(int category, int count)> OnCategoryResult;
    std::function<void()> OnStateChanged;
    std::function<void()> OnCountsChanged;
    // The optimize step's errors for the user (the backup file could not be made).
    std::function<void(const std::wstring& text)> OnError;

    // Wartungs_Scan_SetNew: flags, lists and counts back to "not searched"; settings read again.
    void SetNew();
    // The whole scan (security, optimize, clean-up stage); ends after Stop with what was found so far.
    void Start();
    // The optimize step; false when it could not start (no backup file: nothing changed).
    bool Optimize();
    // Wartungs_Scan_TimerEvent's counting: FoundTotal_* and the bytes from the lists and the pages.
    void Recount();
    // What is left to fix: the tweak suggestions of the three lists and the pages' checked findings.
    [[nodiscard]] std::int64_t Total() const;

    // The checked findings of a driven page (0 for a page this scan did not search).
    [[nodiscard]] int CheckedFindings(int category) const;
    [[nodiscard]] std::int64_t CheckedBytes(int category) const;
    [[nodiscard]] CleanerPage* DrivenPage(int category) const;

    MaintenanceAdvisor& Advisor() { return advisor_; }
    // Where the optimize step's backup goes (the program's Backups folder on the page).
    std::wstring& BackupFolder() { return host_.backupFolder; }
    // Where the statistics counters go (tests keep them).
    std::function<void(const std::wstring&, std::int64_t)>& CounterSink() { return host_.addToCounter; }

private:
    bool Stopped() const;
    bool Setting(std::wstring_view name) const;
    // Drives one page: search, wait, count. False when the program is closing.
    bool DrivePage(int category);
    void BuildInternetSuggestions();
    void BuildRegistrySuggestions();
    void BuildDriveSuggestions();
    void OptimizeList(VorschlagList& list, int& applied);
    bool DeletePage(int category);
    void Pump() const;

    MaintenanceAdvisor& advisor_;
    OverviewHost host_;
    bool searched_[4] = {false, false, false, false};
    std::int32_t deletedObjects_[4] = {0, 0, 0, 0};
};

// The class name of the page of a category ("TForm_DC" for 1 ...).
[[nodiscard]] std::wstring_view CleanerPageClass(int category);
