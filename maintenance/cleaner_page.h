// maintenance/cleaner_page.h — what the three cleaner pages (drive cleaner, internet cleaner, registry
// optimizer) share: the tool bar, navigation bar, findings tree, summary panel and information bar, and
// the protocol by which the overview scan and the one-click optimizer drive them without the user.
//
// A driver makes the page (MakePage, or the shell's KeptPage), sets AutoStartSearch to false and the
// mode flags, calls SearchClick() and WaitForSearchComplete(), reads the counts, and may call
// DeleteClick(). SearchClick returns when the search is over: SEARCH_COMPLETE is then true, also after
// Stop and after a failure (the error is shown, switching unlocked). Only a closing program leaves it
// false, and drivers test gAppClosing after every click. DeleteClick says whether the deletion ran,
// and DeleteProblem why it did not or failed (a backup that could not be made).
//
// A page supplies its engine's part through the overridables: RunSearch and RunDelete (inside
// RunLongOperation), Refresh_Status, Update_Filter_ComboBoxen, Update_Zusammenfassung and the group
// operations.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_thread_timer.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "maintenance/summary_panel.h"
#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/scroll_box.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/panels.h"
#include "platform/rich_controls/progress_bars.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"

// What a click on Delete did.
enum class DeleteOutcome {
    Deleted,  // the deletion ran to its end
    Stopped,  // it ran and was stopped (or the program is closing)
    Failed,   // it ran and failed; the error was shown
    NotRun,   // nothing was deleted: nothing checked, a backup that could not be made, another operation
};

class CleanerPage : public ModulePage {
public:
    // `key` is the module key in the controls' names ("DC": AdvToolBarButton_DC_Search ...).
    CleanerPage(ShellServices* shell, std::wstring_view formName, std::wstring_view key);
    ~CleanerPage() override;

    // --- the protocol fields
    bool SEARCH_COMPLETE = false;
    bool AutoStartSearch = true;
    bool OCO_MODE = false;
    bool OCO_DELETE_DONE = false;
    bool SYSTEMANALYSE_MODE = false;
    bool READING_SETTINGS_NOW = false;

    // --- what drivers fire and read
    void SearchClick();  // nothing while the Search button is disabled
    DeleteOutcome DeleteClick();
    // Why the last deletion did not run or failed (empty when it ran, or when nothing was checked).
    const std::wstring& DeleteProblem() const { return deleteProblem_; }
    static void StopClick() { RequestStop(); }
    // The modal display over the main window (Show_DC_as_Dialog and its twins); the back button and
    // the form's position and border are restored afterwards.
    void ShowAsDialog();
    void CloseWindowNow();
    [[nodiscard]] virtual std::size_t FindingCount() const = 0;
    [[nodiscard]] virtual std::size_t CheckedCount() const = 0;
    // Findings of one group (the page's group key: filter index, category or browser), and unchecking
    // them (a hidden suggestion).
    [[nodiscard]] virtual int CountGroup(int group) const = 0;
    virtual void UncheckGroup(int group) = 0;
    virtual void Refresh_Status() = 0;
    virtual void Update_Filter_ComboBoxen() {}
    virtual void Update_Zusammenfassung() = 0;
    // The navigation button of the summary (the page opens on it) and the group buttons.
    void Navigate(TVeskUnicodeSTButton& sender);

    // The page's controls that drivers and tests touch.
    AdvPanel AdvToolBar_Main;
    ToolBarButton AdvToolBarButton_Search;
    ToolBarButton AdvToolBarButton_Delete;
    ToolBarButton AdvToolBarButton_Stop;
    ToolBarButton AdvToolBarButton_SelectAll;
    ToolBarButton AdvToolBarButton_SelectNone;
    GlowButton AdvGlowButton_Report;
    GlowButton AdvGlowButton_Options;
    GlowButton AdvGlowButton_Mainmenu;
    SmoothPanel AdvSmoothPanel_InfoBar;
    Image Image_InfoBar;
    HtmlLabel HTMLabel_Status;
    AdvProgressBar ProgressBar;
    SmoothPanel AdvSmoothPanel_Navi;
    Image Image_NaviBackground;
    Label Shape_NaviHighlight;
    Image Image_NaviArrow;
    TVeskUnicodeSTButton VeskUnicodeSTButton_NaviReport;
    TreeListView VirtualDrawTree;
    ScrollBox Panel_Zusammenfassung;
    TDorranMouseImage3State DorranMouseImage3State_Delete;
    Image Image_Zusammenfassung_Progress;
    TVeskThreadTimer VeskThreadTimer_AutoStartSearch;

    TCleanerZusammenfassung& Zusammenfassung() { return *zusammenfassung_; }
    const std::wstring& ModuleKey() const { return key_; }

protected:
    // The page's search and deletion, inside RunLongOperation (switching locked, Stop armed). They may
    // throw: the error is shown and the page ends the operation as after Stop.
    virtual void RunSearch(const OperationHooks& hooks) = 0;
    virtual void RunDelete(const OperationHooks& hooks) = 0;
    // Before the search (findings cleared) and after it, also after a stop or failure; not called
    // when the program is closing.
    virtual void BeforeSearch() {}
    virtual void AfterSearch() {}
    // Delete: false when there is nothing to delete (the page told the user); a page that refuses
    // for a reason the driver must hear (no backup) calls RefuseDelete first.
    virtual bool BeforeDelete() = 0;
    void RefuseDelete(std::wstring why) { deleteProblem_ = std::move(why); }
    virtual void AfterDelete() {}
    // The group buttons in navigation order; the page adds them (the summary button comes last).
    std::vector<TVeskUnicodeSTButton*> NaviButtons;
    // The filter item a navigation button shows (0 = all).
    virtual void SelectGroupOf(TVeskUnicodeSTButton& button) = 0;
    // Makes a navigation button at the next place of the bar with its 16-pixel glyph.
    void AddNaviButton(TVeskUnicodeSTButton& button, int glyph);
    // Stacks the visible navigation buttons (after showing or hiding some) and moves the highlight.
    void LayOutNaviButtons();
    // The counters of the information bar, each with its caption label (<name>_DESC) before it.
    void PlaceCounters(std::initializer_list<std::pair<Label*, const wchar_t*>> counters);
    // The findings' context menu on a right click in the tree; `enabled` says for each item whether it
    // can act on the selection.
    void PopUpOnRightClick(PopupMenu& menu, std::function<bool(const MenuItem&)> enabled);
    // The columns that share the tree's width whenever the page is resized.
    void FitColumnsOnResize(std::vector<int> columns);
    // Puts the text filter into the tool bar's free room.
    void PlaceFilterEdit(Control& edit);
    // Status text of the information bar.
    void SetStatus(const std::wstring& html);
    // The operation's progress bar shown or hidden; the status text is narrowed for it.
    void ShowProgressBar(bool shown);
    // The summary's top: the search or deletion while one runs (false then: nothing more to show), else
    // the number found (with `sizeText` below it when given) or "nothing found", and the Delete button
    // while a finding is checked.
    bool PaintSummaryTop(std::size_t found, const std::wstring* sizeText, bool deletingNow);
    // Writes the findings' report (in the ANSI code page) to <program folder>\<key>_export.txt and opens
    // it; an empty report writes nothing, a file that cannot be written is said.
    void SaveAndOpenReport(const std::wstring& text);
    // The counters of the information bar after any change of the findings: the actions on findings
    // (select all and none, delete, report) as the findings and the running operation allow, Delete
    // off with nothing selected, the selection buttons off with nothing visible or the summary shown.
    void ShowCounters(Label& found,
                      Label& selected,
                      Label& visible,
                      std::size_t foundCount,
                      int selectedCount,
                      int visibleCount);
    bool Searching() const { return searching_; }
    bool Deleting() const { return deleting_; }
    // The summary is shown instead of the tree.
    bool SummaryShown() const { return Panel_Zusammenfassung.Visible(); }
    // Lays the summary out once more when the scroll bar appeared.
    void FinishSummary(int bottom);
    // A line of the summary at `y` (then 40 pixels lower): the group's icon, its title over its
    // description, its count and the button that shows its findings.
    void AddSummaryLine(int& y,
                        int glyph,
                        const std::wstring& title,
                        const std::wstring& description,
                        int count,
                        const std::wstring& button);
    // The report's head: when it was made and how many `what` ("Files found:") were found.
    [[nodiscard]] static std::wstring ReportHead(std::wstring_view what, std::size_t found);
    // A finding's number in the report: "#0001".
    [[nodiscard]] static std::wstring ReportNumber(std::size_t number);

    void SetActionsEnabled(bool enabled) override;
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override;
    void ShowOperationStatus(std::wstring_view text) override;
    bool WantsTaskbarProgress() const override { return !OCO_MODE && !SYSTEMANALYSE_MODE && !deleting_; }
    void ApplyStripeIcons(const TStripeSkinner& stripe) override;

    ImageList ImageList_Toolbar{32, 32};
    ImageList ImageList_Navi{16, 16};

private:
    void FormShow();
    void AutoStartTimer();

    std::wstring key_;
    std::wstring deleteProblem_;
    std::unique_ptr<TCleanerZusammenfassung> zusammenfassung_;
    bool searching_ = false;
    bool deleting_ = false;
    int naviTop_ = 8;
    Label* firstCounter_ = nullptr;            // the information bar's leftmost counter caption
    TVeskUnicodeSTButton* current_ = nullptr;  // the navigation choice shown
};

// What the information bar counts of a findings tree: every finding's size, the checked ones', and the
// visible and visible-checked findings with their sizes (sizes stay 0 for findings without one).
struct FindingTally {
    std::int64_t totalBytes = 0;
    std::int64_t checkedBytes = 0;
    std::int64_t visibleCheckedBytes = 0;
    int visible = 0;
    int visibleChecked = 0;
};

template <class Tree>
FindingTally TallyFindings(Tree& findings) {
    FindingTally t;
    findings.ForEach([&](auto& node) {
        std::int64_t size = 0;
        if constexpr (requires { node.Data.Size; })
            size = node.Data.Size;
        t.totalBytes += size;
        if (node.IsChecked())
            t.checkedBytes += size;
        if (node.IsVisible()) {
            ++t.visible;
            if (node.IsChecked()) {
                ++t.visibleChecked;
                t.visibleCheckedBytes += size;
            }
        }
    });
    return t;
}

// The driver's wait of the overview scan: serves the message queue in 50 ms steps until the page's
// SEARCH_COMPLETE is set or Stop was pressed (or the program is closing); true when the search is
// complete.
bool WaitForSearchComplete(const CleanerPage& page);

// The shell's test whether the user hid a suggestion ("DC_3"): the value named by the upper-cased id
// under the options key's subkey hide_Vorschlag is 1.
[[nodiscard]] bool Vorschlag_IsHidden(const std::wstring& suggestionId);
