// shell/start_page_buttons.cpp — the start page's buttons: scan again, stop, optimize, the Details
// of each category with the problems dialog, the profile and the other functions.
#include "shell/start_page.h"

#include "core/environment.h"
#include "core/registry.h"
#include "core/strings.h"
#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "platform/forms/application.h"
#include "shell/advisor_dialogs.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

// --- buttons

void TForm_MainNavi_Start::VeskUnicodeSTButton_Rescan_CX9Click() {
    // Clicks are ignored while an overview scan or an optimize step runs, because both run inside
    // this page's own handlers and a second start would nest in them.
    if (WARTUNGS_SCAN_RUNNING || Scan.ScanStatus.OptimizeRunning)
        return;
    // Setting this flag keeps the automatic scan from running once the user has started one.
    gOverviewRescanRequested = true;
    if (ShowAllProblems)
        ShowInfo(L"exe started with -SHOWALLPROBLEMS ; will show stupid stuff...");
    DorranMouseImage3State_NeuSuchen.SetVisible(false);
    DorranMouseImage3State_Stop.SetVisible(true);
    // Clears a stop left over from an earlier scan; the Stop handler sets it to 1.
    gStopRequested = 0;
    Wartungs_Scan_SetNew();
    // Lets the reset boxes and the swapped buttons paint before the scan takes over the GUI
    // thread.
    App().ProcessMessages();
    // The flags are set before the repaint so that the status line already shows a running scan.
    Scan.ScanStatus.ScanStarted = Scan.ScanStatus.ScanRunning = true;
    Scan.ScanStatus.ScanDone = false;
    Wartungs_Scan_RepaintStatus();
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_Start();
}

// Runs the whole scan synchronously inside Scan.Start, with module switching disabled and the
// ScanRunning timer enabled only for that span.
void TForm_MainNavi_Start::Wartungs_Scan_Start() {
    WARTUNGS_SCAN_RUNNING = true;
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(false);
    VeskThreadTimer_ScanRunning.Enabled = true;
    Scan.Start();
    VeskThreadTimer_ScanRunning.Enabled = false;
    VeskThreadTimer_SystemScan_Progress.Enabled = false;
    // When the application is closing, nothing on the page is touched after the scan returns.
    if (gAppClosing.load() != 0)
        return;
    WARTUNGS_SCAN_STARTED_AND_DONE = true;
    if (Shell())
        Shell()->EnableDisable_Modulwechsel(true);
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_RepaintStatus();
    // The running flag is cleared last, so a rescan click during the final repaint is still
    // refused.
    WARTUNGS_SCAN_RUNNING = false;
}

void TForm_MainNavi_Start::VeskUnicodeSTButton_StopClick() {
    // Disabling the button first keeps a second click from arriving during the message pump below.
    DorranMouseImage3State_Stop.SetEnabled(false);
    gStopRequested = 1;
    App().ProcessMessages();
    Sleep(50);
}

// The same button either optimizes or, when its HelpKeyword is not "OPTIMIZE", starts a new scan.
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
    // The Details buttons stay hidden while optimizing; on success they are not shown again here.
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
    // k + 1 is the category number (1 clean-up, 2 optimize, 3 security), as DetailsClick uses it.
    if (!started) {
        // The backup failed: the results as before, with their Details buttons.
        for (int k = 0; k < 3; ++k)
            ShowDetailsButton(k + 1, (k == 0   ? Scan.ScanStatus.FoundTotal_CleanUp
                                      : k == 1 ? Scan.ScanStatus.FoundTotal_Optimize
                                               : Scan.ScanStatus.FoundTotal_Security) > 0);
    }
    Wartungs_Scan_RepaintStatus();
    ShowLastOptimizedTotals();
}

void TForm_MainNavi_Start::DetailsClick(int category) {
    const TWartungsScan_Status& s = Scan.ScanStatus;
    if (s.OptimizeRunning)
        return;
    // Any category other than 1 or 2 is treated as security.
    const bool ended = category == 1   ? s.ScanEnd_CleanUp
                       : category == 2 ? s.ScanEnd_Optimize
                                       : s.ScanEnd_Security;
    const int found = category == 1   ? s.FoundTotal_CleanUp
                      : category == 2 ? s.FoundTotal_Optimize
                                      : s.FoundTotal_Security;
    // Nothing opens until that category's scan has ended with at least one finding.
    if (!ended || found <= 0)
        return;
    VorschlagList& list = category == 1   ? Advisor.VorschlaegeCleanUp
                          : category == 2 ? Advisor.VorschlaegeOptimize
                                          : Advisor.VorschlaegeSecurity;
    bool showProblems = true;
    // With only cleaner suggestions in the list, the tuning profile may skip the problems dialog
    // (HideProblemDialogIfCleanerOnly == 1).
    if (!list.empty() && CountTweakVorschlaegeOnly(&list) <= 0)
        showProblems = Advisor.ReadTuningProfile().HideProblemDialogIfCleanerOnly != 1;
    // An empty list or a skipped dialog opens the category's cleaner page directly as a dialog.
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
    // Refreshes boxes and status after the modal dialog, since unchecking inside it can change the
    // results.
    Wartungs_Scan_TimerEvent();
    Wartungs_Scan_RepaintStatus();
}

void TForm_MainNavi_Start::OpenProblemAnchor(const std::wstring& anchor) {
    // The drive cleaner, the internet cleaner and the registry optimizer, each on the named view.
    for (int category : {kCategoryCleanUp, kCategorySecurity, kCategoryOptimize}) {
        const std::wstring marker = category == kCategoryCleanUp    ? L"DC_"
                                    : category == kCategorySecurity ? L"IC_"
                                                                    : L"RC_";
        // UpperAscii makes the marker match case-insensitive.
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
            // The first group button is always navigated first; a view of 0 or one past the end
            // leaves the page there, e.g. view 2 with four buttons then goes to buttons[2].
            page->Navigate(*buttons->front());
            // The category number passed is 1 clean-up, 2 optimize, 3 security, not the loop's
            // order.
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
    // These three checks are independent and case-sensitive; for RC_ and DC_ the suggestion's
    // Value is the group to uncheck.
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
            // For internet items the browser comes from the whole upper-cased ID, so "ic_firefox"
            // gives bt_FireFox and any other IC_ ID unchecks nothing.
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
    // Stores view 3 as the last view under the product's Options key before switching to the
    // module page.
    RegWriteInteger(Advisor.Places().productRoot, Advisor.Places().productKey + L"\\Options", L"Last_Ansicht",
                    3);
    if (Shell())
        Shell()->ChangeModule(L"TForm_MainNavi_Module", false);
}
