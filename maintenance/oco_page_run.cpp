// maintenance/oco_page_run.cpp — the one-click optimizer's run: each cleaner searched (and, with
// method 1, deleted) in turn, method 2's delete button, the result in the rows and the information
// bar, and the details view (a cleaner's own page, and back).
#include "maintenance/oco_page.h"

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/tree_routines.h"
#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/summary_panel.h"
#include "platform/forms/application.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

namespace {

// Marks a maintenance run for as long as it lives, so that switching stays locked between the
// cleaners' own operations; the mark before it comes back afterwards.
struct MaintenanceRunning {
    // The saved mark is read before the constructor body sets it, so when the object goes away the
    // value from before the run comes back, whether that was true or false.
    bool previous = gMaintenanceRunning;
    MaintenanceRunning() { gMaintenanceRunning = true; }
    ~MaintenanceRunning() { gMaintenanceRunning = previous; }
    // Copying is deleted so that exactly one destructor restores the saved mark for each scope.
    MaintenanceRunning(const MaintenanceRunning&) = delete;
    MaintenanceRunning& operator=(const MaintenanceRunning&) = delete;
};

// These cells go to SetStatusIcon for a row's status image; the tests read kIconProblem back as
// the status image's HelpContext (3) and kIconStopped back through InfoBarIcon (7).
constexpr int kIconDone = 0;
constexpr int kIconReview = 4;
constexpr int kIconProblem = 3;
constexpr int kIconStopped = 7;
// These two cells go only to SetInfoIcon, for the information bar; the tests expect InfoBarIcon()
// to report 201 when a run finishes cleanly and 200 when it waits for review.
constexpr int kInfoFinished = 201;
constexpr int kInfoReview = 200;

// Keeps the text up to the first CR or LF and trims it; text with no line break is trimmed whole.
// For example, "Backup failed\r\nAccess denied" gives "Backup failed".
std::wstring FirstLine(const std::wstring& text) {
    const std::size_t end = text.find_first_of(L"\r\n");
    return Trim(end == std::wstring::npos ? text : text.substr(0, end));
}

}  // namespace

// --- the run

void TForm_OCO::AdvGlowButton_Dummy_StartClick() {
    // A click while this page runs any long operation is ignored, so two runs never overlap.
    if (OperationRunning())
        return;
    // The options are read again at each run, so a method changed since creation applies here.
    ReadOptions();
    CURRENT_MODULE = 0;
    CURRENTLY_DELETING = false;
    All_DONE = false;
    DELETE_DONE = false;
    stopped_ = false;
    totalFound_ = 0;
    // The delete button exists only for method 2 and starts disabled; AfterOperation or
    // Repaint_Infos enables it once something is checked.
    AdvToolBarButton_Delete.SetVisible(!DeleteWithOutAsking);
    AdvToolBarButton_Delete.SetEnabled(false);
    AdvToolBarButton_Stop.SetEnabled(true);
    Set_InfoBar_Color(0);
    DorranMouseImage3State_Delete.SetVisible(false);
    ResetRows();
    // The loop checks stopped_ and the closing flag before each cleaner, so a stop set by
    // RunCleaner or DeleteRow keeps every later cleaner from starting. Rows whose Do is false are
    // skipped before ObtainPage, so no page is made for them.
    RunLongOperation([this](const OperationHooks&) {
        // Holds gMaintenanceRunning true across the cleaners' own operations and restores the
        // earlier value when the lambda returns.
        const MaintenanceRunning maintenance;
        // While this timer is enabled, VeskThreadTimer_UpdateTimer copies the working cleaner's
        // progress into its row; FinishRun switches it off once more.
        VeskThreadTimer_Update.Enabled = true;
        for (int row = 0; row < kOcoRows; ++row) {
            if (stopped_ || gAppClosing.load() != 0)
                break;
            if (Row(row).Do)
                RunCleaner(row);
        }
        VeskThreadTimer_Update.Enabled = false;
    });
    // While the program closes, the rows and the information bar are left as they are.
    if (gAppClosing.load() != 0)
        return;
    // FinishRun picks the final text and colour from the method, stopped_, the rows' NotDeleted
    // reasons and totalFound_.
    FinishRun();
}

void TForm_OCO::RunCleaner(int index) {
    OcoRow& row = Row(index);
    // CURRENT_MODULE tells the timer which page to mirror. CURRENTLY_DELETING false points the
    // timer at the search bar.
    CURRENT_MODULE = index + 1;
    CURRENTLY_DELETING = false;
    SetStatus(MESSAGEHTML_OCO_INITSEARCH);
    SetInfoIcon(row.icon);
    CleanerPage* page = ObtainPage(index);
    // A cleaner whose page cannot be made shows the aborted text as its count, keeps Done false
    // and is skipped; the run goes on with the next row.
    if (!page) {
        DebugLog(L"one-click optimizer: the page " + row.pageClass + L" could not be made");
        row.found->SetCaption(MESSAGE_OCO_SHORTSTATUS_ABORTED);
        return;
    }
    row.searchBar->Max = 100;
    row.searchBar->SetPosition(0);
    row.searchBar->SetVisible(true);
    page->SearchClick();
    if (gAppClosing.load() != 0)
        return;
    // A stop asked for during the search (or just before it) ends the run with this cleaner.
    const bool searchStopped = stopped_ || gStopRequested.load() != 0;
    row.Done = !searchStopped;
    // Setting the bar to 100 of 100 also makes a late timer tick leave it alone.
    row.searchBar->Max = 100;
    row.searchBar->SetPosition(100);
    row.searchBar->SetVisible(false);
    // Each row's count adds to totalFound_, which decides whether method 2 ends with the review.
    // With the test fixture this is 12 + 20 + 3 = 35.
    const std::size_t found = page->FindingCount();
    totalFound_ += found;
    row.found->SetCaption(std::to_wstring(found));
    // Only the internet and drive cleaners have a result label to copy; the registry optimizer's
    // row has no size label and is left alone.
    if (auto* ic = dynamic_cast<TForm_IC*>(page))
        row.size->SetCaption(ic->Label_IC_Result_MB.Caption());
    else if (auto* dc = dynamic_cast<TForm_DC*>(page))
        row.size->SetCaption(dc->Label_DC_Result_MB.Caption());

    if (searchStopped) {
        // Nothing of a stopped cleaner is deleted, and no later cleaner starts.
        stopped_ = true;
        row.Stopped = true;
        // The details stay reachable when something was found, so the stopped cleaner's list can
        // still be looked at.
        row.details->SetVisible(found > 0);
        SetStatusIcon(index, kIconStopped);
        return;
    }
    // Method 1 deletes at once. DeleteRow sets the row's flags and its status icon.
    if (found > 0 && DeleteWithOutAsking) {
        row.details->SetVisible(true);
        DeleteRow(index, *page);
        return;
    }
    // Method 2 keeps the findings for the review. Deleted stays false, so Repaint_Infos and the
    // review delete still cover this row.
    if (found > 0) {
        row.Deleted = false;
        row.details->SetVisible(true);
        SetStatusIcon(index, kIconReview);
        return;
    }
    // Nothing was found: there are no details, the delete bar is shown full and the row is marked
    // done without calling DeleteClick.
    row.details->SetVisible(false);
    row.deleteBar->Max = 100;
    row.deleteBar->SetPosition(100);
    ShowDeleteCounters(index, *page);
    SetStatusIcon(index, kIconDone);
}

// Called by the run under method 1 and by the review delete under method 2. CURRENTLY_DELETING
// stays true during DeleteClick so the timer mirrors the page into the delete bar.
void TForm_OCO::DeleteRow(int index, CleanerPage& page) {
    OcoRow& row = Row(index);
    CURRENT_MODULE = index + 1;
    CURRENTLY_DELETING = true;
    row.deleteBar->Max = 100;
    row.deleteBar->SetPosition(0);
    row.deleteBar->SetVisible(true);
    const DeleteOutcome outcome = page.DeleteClick();
    CURRENTLY_DELETING = false;
    if (gAppClosing.load() != 0)
        return;
    row.deleteBar->Max = 100;
    row.deleteBar->SetPosition(100);
    // Deleted, Stopped and Failed all set Deleted, so the row drops out of the review. Only NotRun
    // keeps it false, which lets a later review delete try again. Stopped also sets stopped_, so
    // the loop that called this ends before the next cleaner.
    switch (outcome) {
        case DeleteOutcome::Deleted:
            row.Deleted = true;
            ShowDeleteCounters(index, page);
            SetStatusIcon(index, kIconDone);
            break;
        case DeleteOutcome::Stopped:
            row.Deleted = true;  // part of it; the list keeps what went
            row.Stopped = true;
            stopped_ = true;
            ShowDeleteCounters(index, page);
            SetStatusIcon(index, kIconStopped);
            break;
        case DeleteOutcome::Failed:
            row.Deleted = true;
            row.NotDeleted = page.DeleteProblem();
            ShowDeleteCounters(index, page);
            MarkNotDeleted(index);
            break;
        // With an empty reason, nothing was checked and the row counts as done. With a reason,
        // such as a backup that could not be made, the row shows it and counts 0 deleted.
        case DeleteOutcome::NotRun:
            row.Deleted = false;
            row.NotDeleted = page.DeleteProblem();
            row.deleted->SetCaption(L"0");
            if (row.NotDeleted.empty())
                SetStatusIcon(index, kIconDone);  // nothing was checked: nothing was due
            else
                MarkNotDeleted(index);
            break;
    }
}

// For the internet cleaner, the size is its engine's deleted bytes; the count is the checked
// findings, written only after a deletion. The drive cleaner always shows its engine's deleted
// files and bytes. The registry optimizer gets only the checked count, after a deletion, and has
// no size.
void TForm_OCO::ShowDeleteCounters(int index, CleanerPage& page) {
    OcoRow& row = Row(index);
    if (auto* ic = dynamic_cast<TForm_IC*>(&page)) {
        row.size->SetCaption(FormatFileSize(ic->Engine().Stat_DeletedBytes));
        if (row.Deleted)
            row.deleted->SetCaption(std::to_wstring(page.CheckedCount()));
    } else if (auto* dc = dynamic_cast<TForm_DC*>(&page)) {
        row.size->SetCaption(FormatFileSize(dc->Engine().Stat_DeletedBytes));
        row.deleted->SetCaption(std::to_wstring(dc->Engine().Stat_DeletedFiles));
    } else if (row.Deleted) {
        row.deleted->SetCaption(std::to_wstring(page.CheckedCount()));
    }
}

// Replaces the row's description with the hidden label's caption in red bold, followed by only the
// first line of the reason, and sets the problem icon.
void TForm_OCO::MarkNotDeleted(int index) {
    OcoRow& row = Row(index);
    std::wstring why = FirstLine(row.NotDeleted);
    row.description->SetHTMLText(L"<font color=\"#D42525\"><b>" + Label_OCO_NotDeleted.Caption() +
                                 L"</b></font> " + why);
    SetStatusIcon(index, kIconProblem);
}

void TForm_OCO::FinishRun() {
    VeskThreadTimer_Update.Enabled = false;
    CURRENT_MODULE = 0;
    CURRENTLY_DELETING = false;
    // Every search bar ends full and hidden, including those of rows that never ran.
    for (OcoRow& row : rows_) {
        row.searchBar->Max = 100;
        row.searchBar->SetPosition(100);
        row.searchBar->SetVisible(false);
        row.deleteBar->SetVisible(false);
    }
    All_DONE = true;
    // Any row with a NotDeleted reason turns the ending into the stopped text on red (state 2),
    // even without a stop. A stop alone gives the same text in the skin colour (state 0).
    bool notDeleted = false;
    for (const OcoRow& row : rows_)
        notDeleted = notDeleted || !row.NotDeleted.empty();
    // Method 1 ends with the deleted text even when every cleaner was switched off and nothing
    // ran.
    if (DeleteWithOutAsking) {
        if (stopped_ || notDeleted) {
            SetStatus(MESSAGEHTML_OCO_ALLDONE_DELETED_CX9_STOPPED);
            SetInfoIcon(kIconStopped);
            Set_InfoBar_Color(notDeleted ? 2 : 0);
        } else {
            SetStatus(MESSAGEHTML_OCO_ALLDONE_DELETED_CX9);
            SetInfoIcon(kInfoFinished);
            Set_InfoBar_Color(1);
        }
        if (stopped_) {
            // The cleaners that never started.
            for (OcoRow& row : rows_) {
                // A row that was to run but neither finished, stopped nor deleted never started,
                // or had no page. Its found and size captions show the aborted text.
                if (row.Do && !row.Done && !row.Stopped && !row.Deleted) {
                    row.found->SetCaption(MESSAGE_OCO_SHORTSTATUS_ABORTED);
                    if (row.size)
                        row.size->SetCaption(MESSAGE_OCO_SHORTSTATUS_ABORTED);
                }
            }
        }
    } else if (totalFound_ > 0) {
        // Repaint_Infos writes the review text and sets the delete button's state; the delete
        // image then follows that button.
        Repaint_Infos();
        SetInfoIcon(kInfoReview);
        Set_InfoBar_Color(2);
        PaintDeleteImage();
        DorranMouseImage3State_Delete.SetVisible(AdvToolBarButton_Delete.Enabled());
    } else if (stopped_) {
        SetStatus(MESSAGEHTML_OCO_ALLDONE_DELETED_CX9_STOPPED);
        SetInfoIcon(kIconStopped);
        Set_InfoBar_Color(0);
    } else {
        SetStatus(MESSAGEHTML_OCO_ALLDONE_NOTHINGFOUND_CX9);
        SetInfoIcon(kInfoFinished);
        Set_InfoBar_Color(1);
    }
    AdvToolBarButton_Stop.SetEnabled(false);
    Invalidate();
}

// Under method 2, until a review delete has run, the delete button is enabled only if some row
// that was not deleted still has checked findings. Under method 1 it stays disabled.
void TForm_OCO::AfterOperation(OperationOutcome outcome) {
    ModulePage::AfterOperation(outcome);
    AdvToolBarButton_Stop.SetEnabled(false);
    // Method 2: the review delete, once, while something is selected.
    bool selected = false;
    if (!DeleteWithOutAsking && !DELETE_DONE) {
        for (int index = 0; index < kOcoRows; ++index)
            if (CleanerPage* page = PageOf(index); page && !Row(index).Deleted && page->CheckedCount() > 0)
                selected = true;
    }
    AdvToolBarButton_Delete.SetEnabled(selected);
}

// Adds up, over the rows still waiting for review, the checked findings (sel), all findings (tot)
// and the selected bytes (size); each of these rows' found caption becomes its checked count. For
// example, with 10 of the drive cleaner's 20 unchecked, this is 12 + 10 + 3 = 25.
void TForm_OCO::Repaint_Infos() {
    std::size_t sel = 0, tot = 0;
    std::int64_t size = 0;
    for (int index = 0; index < kOcoRows; ++index) {
        OcoRow& row = Row(index);
        CleanerPage* page = PageOf(index);
        if (row.Deleted || !row.Do || !page)
            continue;
        // The page's status is refreshed first, so the counts include changes the user made in the
        // details view.
        page->Refresh_Status();
        const std::size_t checked = page->CheckedCount();
        row.found->SetCaption(std::to_wstring(checked));
        sel += checked;
        tot += page->FindingCount();
        // -1 marks a page with no byte count (the registry optimizer), whose size is neither shown
        // nor added.
        std::int64_t bytes = -1;
        if (auto* ic = dynamic_cast<TForm_IC*>(page))
            bytes = ic->SelectedMB_for_SystemScan;
        else if (auto* dc = dynamic_cast<TForm_DC*>(page))
            bytes = dc->SelectedMB_for_SystemScan;
        if (bytes >= 0 && row.size) {
            row.size->SetCaption(FormatFileSize(bytes));
            size += bytes;
        }
    }
    // %1 takes the selected count, %2 the found count and %3 the formatted size.
    std::wstring status =
        FillPlaceholder(MESSAGEHTML_OCO_ALLDONE_NOTDELETED_CX9, L"%1", std::to_wstring(sel));
    status = FillPlaceholder(status, L"%2", std::to_wstring(tot));
    status = FillPlaceholder(status, L"%3", FormatFileSize(size));
    SetStatus(status);
    // The delete image and button need something checked and no earlier review delete. The button
    // also waits while an operation runs.
    const bool any = sel != 0 && !DELETE_DONE;
    DorranMouseImage3State_Delete.SetVisible(any);
    AdvToolBarButton_Delete.SetEnabled(any && !OperationRunning());
    // After a stop, rows that were to run but never finished and have no findings show the aborted
    // text. A stopped cleaner with findings keeps its checked count.
    if (stopped_) {
        for (int index = 0; index < kOcoRows; ++index) {
            OcoRow& row = Row(index);
            CleanerPage* page = PageOf(index);
            if (row.Do && !row.Done && !row.Deleted && (!page || page->FindingCount() == 0)) {
                row.found->SetCaption(MESSAGE_OCO_SHORTSTATUS_ABORTED);
                if (row.size)
                    row.size->SetCaption(MESSAGE_OCO_SHORTSTATUS_ABORTED);
            }
        }
    }
}

void TForm_OCO::AdvToolBarButton_DeleteClick() {
    if (OperationRunning() || DELETE_DONE)
        return;
    // Clears a stop left over from the search, so this loop does not end before its first row.
    stopped_ = false;
    AdvToolBarButton_Delete.SetEnabled(false);
    CURRENT_MODULE = 0;
    CURRENTLY_DELETING = true;
    DorranMouseImage3State_Delete.SetVisible(false);
    for (OcoRow& row : rows_) {
        row.details->SetVisible(false);
        row.statusImage->SetVisible(false);
        row.searchBar->SetVisible(false);
        row.deleteBar->SetVisible(false);
    }
    Set_InfoBar_Color(0);
    RunLongOperation([this](const OperationHooks&) {
        const MaintenanceRunning maintenance;
        VeskThreadTimer_Update.Enabled = true;
        for (int index = 0; index < kOcoRows; ++index) {
            if (stopped_ || gAppClosing.load() != 0)
                break;
            CleanerPage* page = PageOf(index);
            OcoRow& row = Row(index);
            // Rows without a page (switched off or never started) and rows already deleted are
            // skipped. A row with nothing checked only shows its counters as done.
            if (!page || row.Deleted)
                continue;
            if (page->CheckedCount() > 0) {
                DeleteRow(index, *page);
                if (gAppClosing.load() != 0)
                    return;
                row.details->SetVisible(true);
            } else {
                ShowDeleteCounters(index, *page);
                SetStatusIcon(index, kIconDone);
            }
            if (row.size && index == kOcoIC)
                row.deleteBar->SetVisible(false);
        }
        VeskThreadTimer_Update.Enabled = false;
    });
    if (gAppClosing.load() != 0)
        return;
    CURRENT_MODULE = 0;
    CURRENTLY_DELETING = false;
    // DELETE_DONE is set even after a stop or a failure, so the review delete runs at most once
    // per run. The next start clears it.
    DELETE_DONE = true;
    bool notDeleted = false;
    for (OcoRow& row : rows_) {
        row.deleteBar->SetVisible(false);
        notDeleted = notDeleted || !row.NotDeleted.empty();
    }
    AdvToolBarButton_Stop.SetEnabled(false);
    AdvToolBarButton_Delete.SetEnabled(false);
    // The same choice of text and colour as method 1's ending in FinishRun.
    if (stopped_ || notDeleted) {
        SetStatus(MESSAGEHTML_OCO_ALLDONE_DELETED_CX9_STOPPED);
        SetInfoIcon(kIconStopped);
        Set_InfoBar_Color(notDeleted ? 2 : 0);
    } else {
        SetStatus(MESSAGEHTML_OCO_ALLDONE_DELETED_CX9);
        SetInfoIcon(kInfoFinished);
        Set_InfoBar_Color(1);
    }
}

void TForm_OCO::VeskThreadTimer_UpdateTimer() {
    // The handler acts only while CURRENT_MODULE names a row.
    if (CURRENT_MODULE < 1 || CURRENT_MODULE > kOcoRows)
        return;
    const int index = CURRENT_MODULE - 1;
    CleanerPage* page = PageOf(index);
    if (!page || !page->OperationRunning())
        return;  // before its search starts the page's status is its welcome, not news
    OcoRow& row = Row(index);
    AdvProgressBar& bar = CURRENTLY_DELETING ? *row.deleteBar : *row.searchBar;
    // A search bar at 100 of 100 was finished by RunCleaner, so a late tick does not set it back.
    if (!CURRENTLY_DELETING && bar.Max == 100 && bar.Position() == 100)
        return;
    bar.Max = page->ProgressBar.Max;
    bar.SetPosition(page->ProgressBar.Position());
    SetStatus(page->HTMLabel_Status.HTMLText());
    // During the search, the row's count follows the page's growing count of findings.
    if (!CURRENTLY_DELETING)
        row.found->SetCaption(std::to_wstring(page->FindingCount()));
}

// --- the details view: a cleaner's own page, and back

void TForm_OCO::ShowDetails(int index) {
    CleanerPage* page = PageOf(index);
    // Needs a page that was made, no running operation and a shell.
    if (!page || OperationRunning() || !Shell())
        return;
    OcoRow& row = Row(index);
    ShellServices* shell = Shell();
    // The page's back button returns here only while this optimizer still lives (the liveness
    // handle has not expired). Otherwise it opens the main menu through the captured shell.
    page->AdvGlowButton_Mainmenu.OnClick = [this, shell, alive = Liveness()](Control&) {
        if (!alive.expired())
            Show_OCO_again();
        else
            shell->ShowMainmenu();
    };
    // The cleaner's own search, stop and delete buttons are hidden, since the optimizer does that
    // work.
    page->AdvToolBarButton_Search.SetVisible(false);
    page->AdvToolBarButton_Stop.SetVisible(false);
    page->AdvToolBarButton_Delete.SetVisible(false);
    if (index == kOcoRC)
        page->AdvSmoothPanel_InfoBar.SetVisible(false);
    // After deletion, the details are a record: the check types are cleared, the select buttons
    // are hidden and the page is told through OCO_DELETE_DONE. The tests then expect 0 checked of
    // the 10 found.
    if (row.Deleted) {
        if (TreeModelBase* model = page->VirtualDrawTree.Model())
            ClearCheckTypes(*model);
        page->AdvToolBarButton_SelectAll.SetVisible(false);
        page->AdvToolBarButton_SelectNone.SetVisible(false);
        if (index != kOcoRC)
            page->AdvSmoothPanel_InfoBar.SetVisible(false);
        page->OCO_DELETE_DONE = true;
    } else {
        if (index != kOcoRC) {
            page->AdvSmoothPanel_InfoBar.SetVisible(true);
            page->HTMLabel_Status.SetHTMLText(MESSAGEHTML_OCO_CLEANERS_NEWDEFAULTTEXT);
        }
        page->AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU);
        page->AdvGlowButton_Mainmenu.ImageIndex = 8;
    }
    // Only a review that may have changed the checks repaints the optimizer's counts on return.
    Repaint_Infos_after_DetailsWindow = !row.Deleted;
    // Set by hand rather than through MaintenanceRunning, because the mark must outlast this call;
    // Show_OCO_again clears it.
    gMaintenanceRunning = true;
    page->Update_Zusammenfassung();
    // Switching stays locked while the details are shown; Show_OCO_again unlocks it.
    shell->EnableDisable_Modulwechsel(false);
    shell->ShowExistingPage(*page, false);
}

void TForm_OCO::Show_OCO_again() {
    // Clears the mark set by ShowDetails before this page is shown again and switching is
    // unlocked.
    gMaintenanceRunning = false;
    if (Shell()) {
        Shell()->ShowExistingPage(*this, false);
        Shell()->EnableDisable_Modulwechsel(true);
    }
    Sleep(50);
    if (Repaint_Infos_after_DetailsWindow) {
        Repaint_Infos_after_DetailsWindow = false;
        Repaint_Infos();
    }
    App().ProcessMessages();
}
