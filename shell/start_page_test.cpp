// Tests of the start page driven through FakeShellServices: the detection thread hands its results
// over after the page is shown and is stopped and joined at close; the overview's states as the page
// paints them; the profile dialog's first-run opening; the problems dialog's pager.
#include <doctest/doctest.h>

#include <cstdlib>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/com_ptr.h"
#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "shell/advisor_dialogs.h"
#include "shell/fake_shell_services.h"
#include "shell/page_flags.h"
#include "shell/start_page.h"
#include "tests/support/fixtures.h"

namespace {

// Every registry root of the advisor points at the scratch key, with HKLM, HKCU and the product as
// its subkeys. The Windows folder lies inside the temp folder, and processRunning always answers
// false.
struct PageFixture {
    ScratchKey scratch;
    TempFolder folder;
    FakeShellServices shell;

    AdvisorPlaces Places() const {
        AdvisorPlaces places;
        places.machineRoot = places.productRoot = places.userRoot = scratch.Root();
        places.machinePrefix = scratch.Sub(L"HKLM\\");
        places.productKey = scratch.Sub(L"Product");
        places.userPrefix = scratch.Sub(L"HKCU\\");
        places.redirectUser = false;
        places.windowsFolder = folder.File(L"Windows");
        places.processRunning = [](const std::wstring&) { return false; };
        return places;
    }
    // Each call makes a new page over the same scratch key and folder. The profile dialog test
    // relies on this, since its second page sees what the first left behind.
    std::unique_ptr<TForm_MainNavi_Start> Make() { return MakePage<TForm_MainNavi_Start>(&shell, Places()); }
};

}  // namespace

TEST_CASE("detection fills the page after it is shown; a slow detection never holds the page") {
    PageFixture fixture;
    auto page = fixture.Make();
    std::atomic<bool> release = false;
    // Both detectors are replaced before Show, so the detection started at showing uses them.
    // DetectDrives spins until release, which keeps the drive half of the detection open.
    page->DetectSystemText = [] {
        return SystemSummary(8191ull << 20, L"Vendor(R) Chip(TM) X5 CPU @ 3.30GHz", L"Card", L"Board");
    };
    page->DetectDrives = [&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::vector<DriveFacts>{{L"DISK02 SATA Device", L"C", 931, 953869, 61, 1}};
    };
    CHECK(page->HTMLabel_SystemInfo.HTMLText() == MESSAGE_STARTSCREEN_ANALYSING);
    page->Show();
    CHECK(page->FirstShownTick != 0);
    // Show returns with the page visible and the detection unfinished, and the drive spinner is
    // running.
    CHECK_FALSE(page->DetectionDone());  // shown first, the drives still being read
    CHECK(page->AdvCircularProgress_SMART.Visible());
    // PumpUntil runs the message loop. The system text arrives while the drives still wait, so the
    // two results are handed over separately.
    CHECK(PumpUntil([&] {
        return page->HTMLabel_SystemInfo.HTMLText().find(L"Vendor Chip X5 CPU") != std::wstring::npos;
    }));
    // 8191 MB snaps to 8192 and comes first in the summary.
    CHECK(page->HTMLabel_SystemInfo.HTMLText().find(L"8192 MB RAM") == 0);
    CHECK(page->DorranMouseImage3State_SystemInfo.Visible());
    release = true;
    CHECK(PumpUntil([&] { return page->DetectionDone(); }));
    // The single drive appears under its name cut as by DriveDisplayName. The spinner is hidden,
    // only the first status icon shows, and with one failed attribute its status is red.
    CHECK(page->HTMLabel_SMART_PleaseWait.HTMLText().find(L"DISK02 <IND") == 0);
    CHECK_FALSE(page->AdvCircularProgress_SMART.Visible());
    CHECK(page->Image_Smart_Status[0]->Visible());
    CHECK_FALSE(page->Image_Smart_Status[1]->Visible());
    CHECK(page->DorranMouseImage3State_SMART.Visible());

    // Back from the drive health page: the drives are read again, the system text stays.
    page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
    // Clicking the drive icon sets the flag and asks the shell for TForm_SMART. Hiding and showing
    // again clears the flag and reads the drives again with the new empty detector, while the
    // system text from the first detection stays.
    page->DorranMouseImage3State_SMART.OnClick(page->DorranMouseImage3State_SMART);
    CHECK(page->HDD_Inspector_aufgerufen_gewesen);
    CHECK(fixture.shell.requests.back() == L"TForm_SMART");
    page->Hide();
    page->Show();
    CHECK_FALSE(page->HDD_Inspector_aufgerufen_gewesen);
    CHECK(PumpUntil([&] { return page->DetectionDone(); }));
    CHECK(page->HTMLabel_SMART_PleaseWait.HTMLText() == L"(no drives found)");
    CHECK(page->HTMLabel_SystemInfo.HTMLText().find(L"Vendor Chip X5 CPU") != std::wstring::npos);
}

TEST_CASE("closing the page while detection runs stops it and joins it; nothing is delivered late") {
    PageFixture fixture;
    std::atomic<bool> release = false;
    std::atomic<bool> detecting = false;
    {
        auto page = fixture.Make();
        // The system detector blocks until release, which a second thread sets after 50 ms, so
        // page.reset() runs while the detection is still inside it.
        page->DetectSystemText = [&] {
            detecting = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::wstring(L"late");
        };
        page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
        page->Show();
        REQUIRE(PumpUntil([&] { return detecting.load(); }));
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
        const auto start = std::chrono::steady_clock::now();
        page.reset();  // joins the thread, which delivers nothing into the closed page
        // The close waits for the released thread, and the test demands it end within two seconds.
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
        releaser.join();
    }
    App().ProcessMessages();  // no handed-over call of the closed page is left to run
}

TEST_CASE("a detection that never returns does not hold the close; the thread is left holding nothing") {
    PageFixture fixture;
    // The flags live in shared_ptrs captured by value, because the detection thread outlives this
    // scope and still reads them after the page is gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto detecting = std::make_shared<std::atomic<bool>>(false);
    {
        auto page = fixture.Make();
        // 200 ms bounds how long the close waits for the thread before leaving it running.
        page->DetectionJoinMs = 200;
        page->DetectSystemText = [release, detecting] {
            detecting->store(true);
            while (!release->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::wstring(L"late");
        };
        page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
        page->Show();
        REQUIRE(PumpUntil([&] { return detecting->load(); }));
        const auto start = std::chrono::steady_clock::now();
        page.reset();
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    }
    release->store(true);  // the left thread ends on its own and delivers nothing
    // The sleep gives the left thread time to end before the message loop is pumped.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    App().ProcessMessages();
}

TEST_CASE("no drives: the section says so and the drive icon stays hidden") {
    PageFixture fixture;
    auto page = fixture.Make();
    page->DetectSystemText = [] { return std::wstring(L"x"); };
    page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
    page->Show();
    REQUIRE(PumpUntil([&] { return page->DetectionDone(); }));
    CHECK(page->HTMLabel_SMART_PleaseWait.HTMLText() == L"(no drives found)");
    // The drive icon's visibility depends on at least one drive being found.
    CHECK_FALSE(page->DorranMouseImage3State_SMART.Visible());
}

TEST_CASE("the overview's states on the page: not searched, a scan, results, a failed backup") {
    PageFixture fixture;
    // One security fix waits: the shares of the scratch machine are on.
    auto page = fixture.Make();
    page->DetectSystemText = [] { return std::wstring(L"x"); };
    page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
    // fixed sums every amount reported to the scan's counter sink; the optimize step at the end
    // must report at least one.
    std::int64_t fixed = 0;
    page->Scan.CounterSink() = [&](const std::wstring&, std::int64_t amount) { fixed += amount; };
    page->Show();
    // On a fresh page the optimize button sits at x=309 with no keyword, and the profile button
    // sits 186 pixels to its right.
    CHECK(page->ShownState() == OverviewState::NotSearched);
    CHECK(page->DorranMouseImage3State_Optimize.Visible());
    CHECK(page->DorranMouseImage3State_Optimize.Left() == 309);
    CHECK(page->DorranMouseImage3State_Optimize.HelpKeyword.empty());
    CHECK(page->DorranMouseImage3State_Profile.Visible());
    CHECK(page->DorranMouseImage3State_Profile.Left() == 309 + 186);

    // The main button without its keyword starts a scan.
    page->DorranMouseImage3State_OptimizeClick();
    // Without the keyword, the click runs the scan and it is already done when the call returns.
    // The keyword then becomes OPTIMIZE, so the next click optimizes.
    CHECK(page->gOverviewRescanRequested);
    CHECK(page->Scan.ScanStatus.ScanDone);
    CHECK(page->ShownState() == OverviewState::ResultsFound);
    CHECK(page->DorranMouseImage3State_Optimize.HelpKeyword == L"OPTIMIZE");
    CHECK(page->Scan.ScanStatus.FoundTotal_Security >= 1);
    CHECK(page->DorranMouseImage3State_Details[2]->Visible());
    CHECK_FALSE(page->DorranMouseImage3State_Details[2]->Picture_Normal().Empty());  // painted at its showing
    // The main status caption carries the scan's total as a number.
    CHECK(page->VeskLabelGDIP_MainStatus.Caption().find(std::to_wstring(page->Scan.Total())) !=
          std::wstring::npos);
    CHECK_FALSE(fixture.shell.locked);

    // A cleaner opened by hand meanwhile: back on the page the results no longer stand.
    gOverviewResultsStale = 1;
    page->Hide();
    page->Show();
    CHECK(page->ShownState() == OverviewState::NotSearched);
    CHECK(gOverviewResultsStale == 0);
    page->VeskUnicodeSTButton_Rescan_CX9Click();
    REQUIRE(page->ShownState() == OverviewState::ResultsFound);

    // The backup cannot be made: the user sees why and the page shows its results again.
    REQUIRE(WriteTestFile(fixture.folder.File(L"NoFolder"), "x"));
    page->Scan.BackupFolder() = fixture.folder.File(L"NoFolder");
    page->DorranMouseImage3State_OptimizeClick();
    CHECK(fixture.shell.errors.size() == 1);
    CHECK(page->ShownState() == OverviewState::ResultsFound);
    CHECK(page->DorranMouseImage3State_Optimize.Visible());
    CHECK(page->DorranMouseImage3State_Optimize.Enabled());
    CHECK(page->DorranMouseImage3State_Details[2]->Visible());
    CHECK_FALSE(fixture.shell.locked);

    // With a backup folder the fixes are made and the page shows the optimized state.
    page->Scan.BackupFolder() = fixture.folder.File(L"Backups");
    page->DorranMouseImage3State_OptimizeClick();
    CHECK(page->ShownState() == OverviewState::Optimized);
    CHECK(fixed >= 1);
    CHECK(page->DorranMouseImage3State_NeuSuchen.Visible());
    CHECK(page->DorranMouseImage3State_ProfileGrey.Visible());
    CHECK_FALSE(page->DorranMouseImage3State_Optimize.Visible());
}

// The page with its scan replaced: records when the automatic scan starts it.
class ScanTimedPage : public TForm_MainNavi_Start {
public:
    using TForm_MainNavi_Start::TForm_MainNavi_Start;
    // 0 means the automatic scan has not started yet.
    DWORD scanStartedTick = 0;
    void Wartungs_Scan_Start() override { scanStartedTick = GetTickCount(); }
};

TEST_CASE(
    "the automatic scan starts a whole interval after the first showing, wherever the timer's rhythm is") {
    // The timer's worker has ticked (switched off) since the page was made: the time between making and
    // showing moves its rhythm against the showing.
    for (DWORD madeBefore : {0, 150, 300, 450}) {
        CAPTURE(madeBefore);
        PageFixture fixture;
        const std::wstring product = fixture.scratch.Sub(L"Product");
        // The dialog-shown value keeps the profile dialog from opening itself, and AutoStartScan 1
        // lets the timer start the scan.
        RegWriteInteger(fixture.scratch.Root(), product, L"ProfilDialogShown_atLeastOnce", 1);
        RegWriteInteger(fixture.scratch.Root(), product + L"\\TuningProfile", L"AutoStartScan", 1);
        auto page = MakePage<ScanTimedPage>(&fixture.shell, fixture.Places());
        page->DetectSystemText = [] { return std::wstring(L"x"); };
        page->DetectDrives = [] { return std::vector<DriveFacts>{}; };
        Sleep(madeBefore);
        page->Show();
        REQUIRE(PumpUntil([&] { return page->scanStartedTick != 0; }));
        // Unsigned DWORD subtraction measures the time from the first showing. It must be at least
        // kAutoScanDelayMs and less than 300 ms beyond it.
        const DWORD after = page->scanStartedTick - page->FirstShownTick;
        CHECK(after >= static_cast<DWORD>(TForm_MainNavi_Start::kAutoScanDelayMs));
        CHECK(after < static_cast<DWORD>(TForm_MainNavi_Start::kAutoScanDelayMs + 300));
        CHECK_FALSE(page->VeskThreadTimer_AutoScan.Enabled);  // once
    }
}

TEST_CASE("the profile dialog opens by itself once per machine") {
    PageFixture fixture;
    {
        auto page = fixture.Make();
        // The first page on a fresh scratch key wants the dialog. The second page over the same
        // key does not, so the first page leaves a record there.
        CHECK(page->AUTOSHOW_PROFILDIALOG);
    }
    auto page = fixture.Make();
    CHECK_FALSE(page->AUTOSHOW_PROFILDIALOG);
}

TEST_CASE("the profile dialog: the SSD rule, Ok writes all six, hidden problems back") {
    PageFixture fixture;
    MaintenanceAdvisor advisor(fixture.Places());
    TVorschlag hidden;
    hidden.ID = L"RC_3";
    // One hidden suggestion makes the dialog enable its delete button.
    advisor.Vorschlag_Hide(hidden);
    auto dialog = CreateForm<TForm_CX_Profil>(&advisor);
    CHECK(dialog->AdvOfficeRadioButton_SSD1.Checked());
    CHECK(dialog->AdvOfficeRadioButton_OldBackups2.Checked());
    CHECK(dialog->Button_DeleteHiddenVorschlagKey.Enabled());
    dialog->AdvOfficeRadioButton_SSD2.SetChecked(true);
    // SSD2 and SSD3 both go through the SSD1 click handler. SSD2 forces Ruhezustand3 and Index3
    // and disables Index1; SSD3 restores Ruhezustand1 and re-enables Index1.
    dialog->AdvOfficeRadioButton_SSD1Click();
    CHECK(dialog->AdvOfficeRadioButton_Ruhezustand3.Checked());
    CHECK(dialog->AdvOfficeRadioButton_Index3.Checked());
    CHECK_FALSE(dialog->AdvOfficeRadioButton_Index1.Enabled());
    dialog->AdvOfficeRadioButton_SSD3.SetChecked(true);
    dialog->AdvOfficeRadioButton_SSD1Click();
    CHECK(dialog->AdvOfficeRadioButton_Ruhezustand1.Checked());
    CHECK(dialog->AdvOfficeRadioButton_Index1.Enabled());
    std::wstring info;
    dialog->ShowInfo = [&](const std::wstring& text) { info = text; };
    dialog->Button_DeleteHiddenVorschlagKeyClick();
    // The info text starts with the number of hidden suggestions removed.
    CHECK(info.find(L"1 ") == 0);
    CHECK_FALSE(dialog->Button_DeleteHiddenVorschlagKey.Enabled());
    CHECK(advisor.HiddenVorschlaegeCount() == 0);
    dialog->CheckBox_StartWartungsScan_Automatic.SetChecked(true);
    dialog->Button_OkClick();
    CHECK(dialog->OK);
    const TTuningProfile profile = advisor.ReadTuningProfile();
    // Each stored value is the chosen button's number minus one: SSD3 gives 2, Ruhezustand1 gives
    // 0, OldBackups2 gives 1.
    CHECK(profile.SSD == 2);
    CHECK(profile.Ruhezustand == 0);
    CHECK(profile.Search_Old_Backups == 1);
    CHECK(profile.AutoStartScan == 1);
}

TEST_CASE("the problems dialog pages through a list and hides entries for good") {
    PageFixture fixture;
    MaintenanceAdvisor advisor(fixture.Places());
    VorschlagList list;
    for (const wchar_t* id : {L"AutoShareWks", L"RC_3", L"DC_14"}) {
        auto item = std::make_unique<TVorschlag>();
        item->ID = id;
        item->Header = id;
        item->Value = 3;
        list.push_back(std::move(item));
    }
    auto dialog = CreateForm<TForm_Probleme>(&advisor);
    std::vector<std::wstring> unchecked;
    dialog->ProblemHidden = [&](const TVorschlag& v) { unchecked.push_back(v.ID); };
    dialog->CreateVorschlaege(&list);
    // Paging starts at entry 1, with Back disabled while Vor is enabled.
    CHECK(dialog->Current_ProblemNr == 1);
    CHECK_FALSE(dialog->DorranMouseImage3State_Back.Enabled());
    CHECK(dialog->DorranMouseImage3State_Vor.Enabled());
    dialog->DorranMouseImage3State_VorClick();
    dialog->DorranMouseImage3State_VorClick();
    CHECK(dialog->VeskLabelGDIP_CurrentProblem_Header.Caption() == L"DC_14");
    CHECK_FALSE(dialog->DorranMouseImage3State_Vor.Enabled());
    dialog->DorranMouseImage3State_HideClick();  // entry 3 of 3: entry 2 shows
    CHECK(dialog->Current_ProblemNr == 2);
    CHECK(list.size() == 2);
    CHECK(advisor.Vorschlag_IsHidden(L"DC_14"));
    CHECK(unchecked == std::vector<std::wstring>{L"DC_14"});
    // Show_Problem(1) jumps back to the first entry before the second hide.
    dialog->Show_Problem(1);
    dialog->DorranMouseImage3State_HideClick();  // entry 1 of 2: the new first entry
    CHECK(dialog->Current_ProblemNr == 1);
    CHECK(dialog->VeskLabelGDIP_CurrentProblem_Header.Caption() == L"RC_3");
    CHECK_FALSE(dialog->DorranMouseImage3State_Back.Enabled());
    CHECK_FALSE(dialog->DorranMouseImage3State_Vor.Enabled());

    struct Anchor {
        const wchar_t* anchor;
        int page;
        int button;
    };
    // The anchor is matched in any case, as dc_14 shows. The button numbers do not follow the ids
    // (DC_13 gives 15, DC_15 gives 14), and -1 means no button for that anchor on that page.
    const Anchor anchors[] = {
        {L"dc_14", 1, 13}, {L"DC_13", 1, 15},    {L"DC_15", 1, 14},    {L"DC_7", 1, 7},  {L"RC_12", 2, 12},
        {L"RC_13", 2, -1}, {L"IC_SAFARI", 3, 5}, {L"IC_CHROME", 3, 4}, {L"IC_X", 3, -1}, {L"DC_3", 2, -1}};
    for (const Anchor& a : anchors) {
        CAPTURE(a.anchor);
        CHECK(AnchorViewButton(a.anchor, a.page) == a.button);
    }
}

// Only when asked (CX_REAL_DETECTION=1): under Wine, in a test program, the real detection was seen
// not to end in some runs (the program itself, started by shell_process_test, detects every time).
TEST_CASE("on this machine: the page shows before the real detection is done, which then fills it") {
    if (!std::getenv("CX_REAL_DETECTION")) {
        MESSAGE("the real detection runs only with CX_REAL_DETECTION=1");
        return;
    }
    // The program's GUI thread is in a COM apartment before any page is made; without one, the real
    // detection's first WMI call from its own thread was seen never to return under Wine.
    ComApartment apartment;
    PageFixture fixture;
    const DWORD made = GetTickCount();
    auto page = fixture.Make();  // the real collector and drive health engine
    page->Show();
    const DWORD shown = GetTickCount();
    CHECK(page->HTMLabel_SystemInfo.HTMLText() == MESSAGE_STARTSCREEN_ANALYSING);
    // The real detection may take up to 120000 ms here.
    REQUIRE(PumpUntil([&] { return page->DetectionDone(); }, 120000));
    CHECK(page->HTMLabel_SystemInfo.HTMLText().find(L" MB RAM") != std::wstring::npos);
    // The two timings are printed for reading, not checked.
    std::printf("start page: shown %lu ms after it was made, detection done %lu ms after showing\n",
                static_cast<unsigned long>(shown - made),
                static_cast<unsigned long>(page->DetectionDoneTick - page->FirstShownTick));
}
