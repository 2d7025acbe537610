// maintenance/drive_cleaner_page.cpp — the drive cleaner's page: layout, search, deletion, filters,
// counters, exceptions, report and summary.
#include "maintenance/drive_cleaner_page.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "core/strings_win.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "maintenance/dc_findings_view.h"
#include "maintenance/drive_cleaner_text.h"
#include "maintenance/file_type_icons.h"
#include "platform/forms/application.h"
#include "shell/live_settings.h"

namespace {

// Count of shipped category buttons. GroupButtons holds Navi0 at index 0, these thirteen at 1 to
// 13, then the file-mask button at 14 and the own-filter button at 15. GroupOfButton and
// ButtonOfGroup depend on this order.
constexpr int kCategoryButtons = 13;

// Group index 1 .. 13 of the shipped categories: navigation button, glyph, summary text.
struct GroupLook {
    const wchar_t* button;
    int glyph;
    const std::wstring* summary;
};
// Entry k - 1 belongs to combo group k, so Update_Zusammenfassung looks up a category with combo
// index k as kGroupLooks[k - 1]; the 13th entry drives Navi15, not Navi13.
const GroupLook kGroupLooks[kCategoryButtons] = {
    {L"VeskUnicodeSTButton_Navi1", 194, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_1},
    {L"VeskUnicodeSTButton_Navi2", 193, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_2},
    {L"VeskUnicodeSTButton_Navi3", 199, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_3},
    {L"VeskUnicodeSTButton_Navi4", 198, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_4},
    {L"VeskUnicodeSTButton_Navi5", 65, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_5},
    {L"VeskUnicodeSTButton_Navi6", 51, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_7},
    {L"VeskUnicodeSTButton_Navi7", 174, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_8},
    {L"VeskUnicodeSTButton_Navi8", 19, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_9},
    {L"VeskUnicodeSTButton_Navi9", 138, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_20},
    {L"VeskUnicodeSTButton_Navi10", 183, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_10},
    {L"VeskUnicodeSTButton_Navi11", 195, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_11},
    {L"VeskUnicodeSTButton_Navi12", 127, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_12},
    {L"VeskUnicodeSTButton_Navi15", 85, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_21},
};
// The file-mask group and the own-filter group always take the last two combo items, whatever the
// number of categories.
const GroupLook kMaskGroupLook = {L"VeskUnicodeSTButton_Navi13", 143,
                                  &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_FINDER};
const GroupLook kOwnGroupLook = {L"VeskUnicodeSTButton_Navi14", 170,
                                 &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_OWNFILTER};

// Registry path below the product key from which the category types, the drive letters and the
// checked user filters are read.
std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

}  // namespace

TForm_DC::TForm_DC(ShellServices* shell)
    : CleanerPage(shell, L"Form_DC", L"DC"),
      DataFolder(gProgramFolder + L"\\data"),
      CurvyEdit_Filter(this, L"CurvyEdit_Filter"),
      Label_DC_Result_Found(this, L"Label_DC_Result_Found"),
      Label_DC_Result_Visible(this, L"Label_DC_Result_Visible"),
      Label_DC_Result_Selected(this, L"Label_DC_Result_Selected"),
      Label_DC_Result_MB(this, L"Label_DC_Result_MB"),
      Label_DC_OwnFilters(this, L"Label_DC_OwnFilters"),
      VeskThreadTimer_Count_Funde(this, L"VeskThreadTimer_Count_Funde"),
      AdvPopupMenu_DC(this, L"AdvPopupMenu_DC") {
    // Navigation: all findings, then one button per group.
    auto& all = *GroupButtons.emplace_back(
        std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_Navi0"));
    AddNaviButton(all, 59);
    for (const GroupLook& look : kGroupLooks)
        AddNaviButton(*GroupButtons.emplace_back(std::make_unique<TVeskUnicodeSTButton>(this, look.button)),
                      look.glyph);
    // Appended after the thirteen category buttons, so the file-mask button lands at index 14 and
    // the own-filter button at 15.
    for (const GroupLook* look : {&kMaskGroupLook, &kOwnGroupLook})
        AddNaviButton(*GroupButtons.emplace_back(std::make_unique<TVeskUnicodeSTButton>(this, look->button)),
                      look->glyph);

    // The own-filter group's name, translated with the page.
    Label_DC_OwnFilters.Tag = 1;
    // OwnFilterName reads this caption, so the own-filter group's combo item, button and summary
    // line all show this text.
    Label_DC_OwnFilters.SetCaption(L"Eigene Filter");
    Label_DC_OwnFilters.SetVisible(false);

    // The text filter sits in the tool bar, the group filter is the navigation's.
    PlaceFilterEdit(CurvyEdit_Filter);
    // SelectGroupOf enables it for every group and keeps it disabled while the summary is shown.
    CurvyEdit_Filter.SetEnabled(false);
    // Typing refilters through the same handler as a group change, so the group filter and the
    // text filter are always applied together.
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBox_DC_Filter_TypChange(); };

    // Counters on the information bar's right.
    PlaceCounters({{&Label_DC_Result_Found, L"Gefunden:"},
                   {&Label_DC_Result_Visible, L"Sichtbar:"},
                   {&Label_DC_Result_Selected, L"Markiert:"},
                   {&Label_DC_Result_MB, L"Belegen:"}});

    // Findings tree.
    VirtualDrawTree.AddColumn(L"Datei", 180);
    VirtualDrawTree.AddColumn(L"Typ", 56);
    VirtualDrawTree.AddColumn(L"Ordner", 280);
    VirtualDrawTree.AddColumn(L"Grösse", 72, TextAlignment::Right);
    VirtualDrawTree.Tag = 1;
    VirtualDrawTree.SetModel(&findings_);
    VirtualDrawTree.OnDrawCell = [this](TreeCellPaint& paint) { DrawDCFinding(paint, &ImageList_DC); };
    VirtualDrawTree.SetCompare(findings_, &CompareDCFindings);
    // The node still holds its old state here, so the tally in Refresh_Status_DC counts the old
    // state and the offsets add the pending change. For example, checking a 2048-byte finding
    // passes (1, 2048). A request equal to the current state recounts nothing, and returning true
    // lets every change go through.
    findings_.OnChecking = [this](TreeNodeBase& node, CheckState state) {
        const std::int64_t size = DCFindingTree::Data(node).Size;
        const bool checking = state == CheckState::Checked;
        if (checking != node.IsChecked())
            Refresh_Status_DC(checking ? 1 : -1, checking ? size : -size);
        return true;
    };
    // The menu opens only when at least one finding is selected.
    PopUpOnRightClick(AdvPopupMenu_DC, [this](const MenuItem&) { return findings_.SelectedCount() > 0; });
    // Only the folder column stretches when the page is resized.
    FitColumnsOnResize({kDCColumnFolder});

    AdvPopupMenu_DC.Items = {
        DesignedMenuItem(L"MenuItem_DC_MarkSelected", L"Auswahl markieren",
                         [this](MenuItem&) { MarkSelected(true); }),
        DesignedMenuItem(L"MenuItem_DC_UnmarkSelected", L"Auswahl nicht markieren",
                         [this](MenuItem&) { MarkSelected(false); }),
        DesignedMenuItem(L"MenuItem_DC_AddAusnahme_Filename", L"Dateiname als Ausnahme hinzufügen",
                         [this](MenuItem&) { AddExceptionsFromSelection(ExceptionKind::FileName); }),
        DesignedMenuItem(L"MenuItem_DC_AddAusnahme_FullPath", L"Datei als Ausnahme hinzufügen",
                         [this](MenuItem&) { AddExceptionsFromSelection(ExceptionKind::FullPath); }),
        DesignedMenuItem(L"MenuItem_DC_AddAusnahme_Ordner", L"Ordner als Ausnahme hinzufügen",
                         [this](MenuItem&) { AddExceptionsFromSelection(ExceptionKind::Folder); }),
    };

    AdvToolBarButton_SelectAll.OnClick = [this](Control&) { SelectAllClick(true); };
    AdvToolBarButton_SelectNone.OnClick = [this](Control&) { SelectAllClick(false); };
    AdvGlowButton_Report.OnClick = [this](Control&) { AdvGlowButton_ReportClick(); };
    // Every 400 ms during a search the Found label shows the running count. BeforeSearch starts
    // the timer, and AfterSearch and the destructor stop it.
    VeskThreadTimer_Count_Funde.Interval = 400;
    VeskThreadTimer_Count_Funde.OnTimer = [this](TVeskThreadTimer&) {
        Label_DC_Result_Found.SetCaption(std::to_wstring(findings_.TotalCount()));
    };

    DC.IsSuggestionHidden = &Vorschlag_IsHidden;
    DC.FOnSearchTypeChange = [this, lastShown = DWORD{0}](TDriveCleaner&,
                                                          const TTreeData_DC_Type& type) mutable {
        // Shown at most every 100 ms: a category file may hold thousands of tiny categories.
        const DWORD now = GetTickCount();
        // lastShown lives in the lambda and starts at 0. The unsigned subtraction keeps the test
        // right across a GetTickCount wrap. Example: now 5050 and lastShown 5000 give 50, so that
        // category is not shown.
        if (now - lastShown < 100)
            return;
        lastShown = now;
        SetStatus(MESSAGEHTML_DC_STATUS_SEARCHING + L" " + CategoryName(type));
        Update_Zusammenfassung();
    };

    SetStatus(MESSAGEHTML_DC_STATUS_CLICKSEARCH);
    // LoadSettings fills categories_ before FillFilterList builds the group items from them, and
    // Navigate comes after both so the group filter already holds its items.
    LoadSettings();
    FillFilterList();
    Navigate(VeskUnicodeSTButton_NaviReport);  // the page opens on the summary
}

TForm_DC::~TForm_DC() {
    // Stopped before Destroy so no further tick sets the label from findings_ while the page is
    // torn down.
    VeskThreadTimer_Count_Funde.Enabled = false;
    Destroy();
}

void TForm_DC::ApplyStripeIcons(const TStripeSkinner& stripe) {
    CleanerPage::ApplyStripeIcons(stripe);
}

// --- settings

void TForm_DC::ReloadSettings() {
    // The category file and settings come first, then the filter items built from them, then the
    // counters. The summary is redrawn only when it is the view on screen.
    LoadSettings();
    FillFilterList();
    Refresh_Status_DC(0, 0);
    if (SummaryShown())
        Update_Zusammenfassung();
}

// Load_Ini_into_Tree reads dc.ini into categories_. Only the damaged result sets categoryProblem_,
// which then blocks Search here and in AfterSearch and replaces the summary with its message.
void TForm_DC::LoadSettings() {
    const int loaded = Load_Ini_into_Tree(categories_, DataFolder + L"\\dc.ini", OptionsKey() + L"\\dc-types",
                                          HKEY_LOCAL_MACHINE);
    categoryProblem_.clear();
    if (loaded == kDcIniDamaged) {
        categoryProblem_ = kDcIniDamagedMessage;
        SetStatus(L"<b>" + categoryProblem_ + L"</b>");
    }
    // Search stays enabled only with a sound category file and no operation running.
    AdvToolBarButton_Search.SetEnabled(categoryProblem_.empty() && !OperationRunning());
    DC.Exceptions.Load_AusnahmeListen_FromFiles(DataFolder + L"\\DC-Files2.txt",
                                                DataFolder + L"\\DC-Folders2.txt");
    LiveSettings& settings = Settings();
    DC.FLAG_IGNOREWRITEPROTECTED = settings.Checked(L"CheckBox_Optionen_DC_IgnoreWriteProtected", true);
    DC.FLAG_SEARCHOTHERUSERFOLDERS_DC = settings.Checked(L"CheckBox_Optionen_DC_MultiUser", true);
    // Never gives mode 2, temp-only gives 1, and anything else gives 0. Never is tested first, so
    // it wins if both are stored as checked.
    DC.OPTION_MODUS_CheckInUse = settings.Checked(L"RadioButton_DC_CheckInUse_Never", false)           ? 2
                                 : settings.Checked(L"RadioButton_DC_CheckInUse_TempOnly_CX12", false) ? 1
                                                                                                       : 0;
    Drives.clear();
    // Each letter of the stored string becomes a drive root, e.g. "CD" gives "C:\" and "D:\".
    // Other characters are skipped, and an empty string leaves no drive to scan.
    for (wchar_t letter : RegReadString(HKEY_LOCAL_MACHINE, OptionsKey(), L"DC-Drives")) {
        if (std::iswalpha(letter))
            Drives.push_back(std::wstring(1, letter) + L":\\");
    }
}

std::wstring TForm_DC::CategoryName(const TTreeData_DC_Type& type) const {
    // The translation is used only when it exists and is non-empty; otherwise the category file's
    // display text is returned.
    if (type.UseTranslation) {
        if (const std::wstring* text = FindMessage(CategoryTranslationKey(type.ID)); text && !text->empty())
            return *text;
    }
    return type.Display;
}

std::wstring TForm_DC::OwnFilterName() const {
    return Label_DC_OwnFilters.Caption();
}

void TForm_DC::FillFilterList() {
    // While this flag is set, ComboBox_DC_Filter_TypChange returns at once, so rebuilding the
    // items does not refilter the tree halfway.
    READING_SETTINGS_NOW = true;
    ComboBox_DC_Filter_Typ.Clear();
    // Items are 0 for all, then one per category in tree order, then the file-mask and own-filter
    // groups. Update_DC_Filter_ComboBoxen appends the counts afterwards.
    ComboBox_DC_Filter_Typ.AddItem(MESSAGE_DC_FILTER_TYP0);
    categories_.ForEach(
        [&](DCTypeTree::Node& node) { ComboBox_DC_Filter_Typ.AddItem(CategoryName(node.Data)); });
    ComboBox_DC_Filter_Typ.AddItem(MESSAGE_DC_FILTER_ID_FINDER_CX8);
    ComboBox_DC_Filter_Typ.AddItem(OwnFilterName());
    ComboBox_DC_Filter_Typ.SetItemIndex(0);
    READING_SETTINGS_NOW = false;
    Update_DC_Filter_ComboBoxen();
}

// --- groups and navigation

int TForm_DC::GroupOfButton(const TVeskUnicodeSTButton& button) const {
    // Button indices 0 to 13 equal their group, index 14 maps to the second-last item and 15 to
    // the last. Example: with 5 categories count is 8, so the mask button gives group 6 and the
    // own-filter button 7. A button not in the list yields 0, all findings.
    const int count = ComboBox_DC_Filter_Typ.Count();
    for (std::size_t i = 0; i < GroupButtons.size(); ++i) {
        if (GroupButtons[i].get() != &button)
            continue;
        if (i <= kCategoryButtons)
            return static_cast<int>(i);  // Navi0 = all, then the categories
        return i == kCategoryButtons + 1 ? count - 2 : count - 1;
    }
    return 0;
}

TVeskUnicodeSTButton* TForm_DC::ButtonOfGroup(int group) const {
    const int count = ComboBox_DC_Filter_Typ.Count();
    // The last two items are tested first. With 5 categories (8 items), group 6 therefore finds
    // the file-mask button rather than Navi6. A group above 13 that is neither of the last two
    // gets no button.
    if (group == count - 2)
        return GroupButtons[kCategoryButtons + 1].get();
    if (group == count - 1)
        return GroupButtons[kCategoryButtons + 2].get();
    if (group >= 0 && group <= kCategoryButtons)
        return GroupButtons[static_cast<std::size_t>(group)].get();
    return nullptr;
}

void TForm_DC::SelectGroupOf(TVeskUnicodeSTButton& button) {
    // The summary button shows every finding (group 0) and disables the text filter.
    const bool summary = &button == &VeskUnicodeSTButton_NaviReport;
    CurvyEdit_Filter.SetEnabled(!summary);
    ComboBox_DC_Filter_Typ.SetItemIndex(summary ? 0 : GroupOfButton(button));
    ComboBox_DC_Filter_TypChange();
}

int TForm_DC::CountGroup(int group) const {
    return DC.Count_FilesInThisGroup(group);
}

void TForm_DC::UncheckGroup(int group) {
    DC.UnCheck_allItems_of_ComboBoxIndex(group);
    Refresh_Status_DC(0, 0);
}

void TForm_DC::ComboBox_DC_Filter_TypChange() {
    if (READING_SETTINGS_NOW)
        return;
    // Matching ignores case because both the typed text and each full path are upper-cased before
    // the substring search.
    const std::wstring text = UpperCased(CurvyEdit_Filter.Text());
    // No selection (-1) counts as group 0, all findings.
    const int group = std::max(0, ComboBox_DC_Filter_Typ.ItemIndex());
    {
        // The inner braces end the bracket's life before the counters are recomputed below.
        TreeUpdateBracket bracket(findings_);
        findings_.ForEach([&](DCFindingTree::Node& node) {
            // Group 0 shows everything. Otherwise a finding is visible only in its own group and,
            // with text typed, only if its path contains that text.
            bool visible = group == 0 || node.Data.GroupIndex == group;
            if (visible && !text.empty())
                visible = UpperCased(node.Data.FullPath).find(text) != std::wstring::npos;
            findings_.SetVisible(&node, visible);
        });
    }
    Refresh_Status_DC(0, 0);
}

void TForm_DC::Update_DC_Filter_ComboBoxen() {
    // One pass over the findings for every group's count (a category file may hold thousands).
    const int items = ComboBox_DC_Filter_Typ.Count();
    if (items == 0)
        return;
    // Counts are indexed by group. Index 0 stays 0 because the "all" item uses the total count
    // instead. GroupIndex values outside the item range are ignored.
    std::vector<int> counts(static_cast<std::size_t>(items), 0);
    findings_.ForEach([&](DCFindingTree::Node& node) {
        if (node.Data.GroupIndex > 0 && node.Data.GroupIndex < items)
            ++counts[static_cast<std::size_t>(node.Data.GroupIndex)];
    });
    READING_SETTINGS_NOW = true;
    // The selection is saved because Clear resets it to -1, and it is restored after the refill;
    // the flag keeps the refill from refiltering.
    const int selected = ComboBox_DC_Filter_Typ.ItemIndex();
    std::vector<std::wstring> texts;
    texts.push_back(MESSAGE_DC_FILTER_TYP0 + L" (" + std::to_wstring(findings_.TotalCount()) + L")");
    categories_.ForEach([&](DCTypeTree::Node& node) {
        // Each category reads the count at its own combo index, or 0 when that index is out of
        // range, giving items such as the category name followed by " (12)".
        const int k = node.Data.Group_Index_ComboBox;
        texts.push_back(CategoryName(node.Data) + L" (" +
                        std::to_wstring(k > 0 && k < items ? counts[static_cast<std::size_t>(k)] : 0) + L")");
    });
    texts.push_back(MESSAGE_DC_FILTER_ID_FINDER_CX8 + L" (" + std::to_wstring(counts[items - 2]) + L")");
    texts.push_back(OwnFilterName() + L" (" + std::to_wstring(counts[items - 1]) + L")");
    ComboBox_DC_Filter_Typ.Clear();
    for (const std::wstring& text : texts)
        ComboBox_DC_Filter_Typ.AddItem(text);
    ComboBox_DC_Filter_Typ.SetItemIndex(selected < 0 ? 0 : selected);
    READING_SETTINGS_NOW = false;
    for (int group = 0; group < items; ++group) {
        if (TVeskUnicodeSTButton* button = ButtonOfGroup(group)) {
            // texts[group] is that item's caption, so a button and its filter item always read the
            // same.
            button->SetCaption(texts[static_cast<std::size_t>(group)]);
            button->SetVisible(group == 0 || group < items - 2 || items > 2);
        }
    }
    // Buttons of categories the file does not have stay hidden.
    for (int group = items - 2; group <= kCategoryButtons; ++group) {
        if (group > 0 && group < static_cast<int>(GroupButtons.size()) && group <= kCategoryButtons)
            GroupButtons[static_cast<std::size_t>(group)]->SetVisible(false);
    }
    LayOutNaviButtons();
}

// --- counters and selection

void TForm_DC::Refresh_Status_DC(int offsetSelected, std::int64_t offsetSelectedBytes) {
    // All counters come from one tally, and the offsets add a pending check change the tally does
    // not yet see. SelectedMB_for_SystemScan counts every checked byte, while the MB label counts
    // only visible checked bytes.
    const FindingTally t = TallyFindings(findings_);
    TotalFoundBytes = t.totalBytes;
    SelectedMB_for_SystemScan = offsetSelectedBytes + t.checkedBytes;
    ShowCounters(Label_DC_Result_Found, Label_DC_Result_Selected, Label_DC_Result_Visible,
                 findings_.TotalCount(), offsetSelected + t.visibleChecked, t.visible);
    Label_DC_Result_MB.SetCaption(FormatFileSize(offsetSelectedBytes + t.visibleCheckedBytes));
}

void TForm_DC::SelectAllClick(bool check) {
    // Select all and select none act on the visible findings only, so a finding hidden by a filter
    // keeps its mark.
    if (check)
        CheckAllVisibleNodes(findings_, false);
    else
        UncheckAllVisibleNodes(findings_, false);
    Refresh_Status_DC(0, 0);
}

void TForm_DC::MarkSelected(bool check) {
    if (check)
        CheckAllNodes(findings_, true);
    else
        UncheckAllNodes(findings_, true);
    Refresh_Status_DC(0, 0);
}

void TForm_DC::AddExceptionsFromSelection(ExceptionKind kind) {
    DriveCleanerExceptions& exceptions = DC.Exceptions;
    // Follows the tree's selection, not the check marks; each selected finding adds one entry to
    // the chosen exception list.
    for (TreeNodeBase* node = findings_.GetFirstSelected(); node; node = findings_.GetNextSelected(node)) {
        const TTreeData_DC_File& finding = DCFindingTree::Data(*node);
        switch (kind) {
            case ExceptionKind::FileName:
                DriveCleanerExceptions::Add_To_Ausnahmen(finding.FileName, exceptions.Ausnahmen_Files);
                break;
            case ExceptionKind::FullPath:
                DriveCleanerExceptions::Add_To_Ausnahmen(finding.FullPath, exceptions.Ausnahmen_Files);
                break;
            case ExceptionKind::Folder:
                DriveCleanerExceptions::Add_To_Ausnahmen(finding.Folder, exceptions.Ausnahmen_Ordner);
                break;
        }
    }
    // The new lists are applied to the tree before the counters are recomputed. They are then
    // written to the same files LoadSettings reads. A write failure only shows an error, and the
    // lists in memory stay changed.
    DC.Update_Ausnahmen_in_Tree();
    Refresh_Status_DC(0, 0);
    if (!exceptions.Save_AusnahmeListen_ToFiles(DataFolder + L"\\DC-Files2.txt",
                                                DataFolder + L"\\DC-Folders2.txt"))
        ShowError(L"The exception lists could not be saved in " + DataFolder + L".");
}

// --- search

void TForm_DC::BeforeSearch() {
    // Every search starts from freshly read settings, rebuilt group items and an empty tree.
    LoadSettings();
    FillFilterList();
    findings_.Clear();
    Refresh_Status_DC(0, 0);
    SetStatus(MESSAGEHTML_DC_STATUS_SEARCHING);
    for (Label* label :
         {&Label_DC_Result_Found, &Label_DC_Result_Visible, &Label_DC_Result_Selected, &Label_DC_Result_MB})
        label->SetCaption(MESSAGE_IC_SEARCHING);
    VeskThreadTimer_Count_Funde.Enabled = true;
}

void TForm_DC::RunSearch(const OperationHooks& hooks) {
    std::int64_t categories = 0;
    // Only checked categories count toward the progress bar.
    categories_.ForEach([&](DCTypeTree::Node& node) { categories += node.IsChecked() ? 1 : 0; });
    const std::int64_t maximum = categories + static_cast<std::int64_t>(Drives.size());
    // The engine counts categories; the drives come after them on the same bar.
    std::int64_t offset = 0;
    OperationHooks stepHooks = hooks;
    // Captures offset by reference, so the engine's own position is shifted by the steps already
    // done. Example: 10 checked categories and 2 drives give maximum 12. During the first drive
    // offset is 10, and after it 11.
    stepHooks.showProgress = [&](std::int64_t position, std::int64_t) {
        hooks.Progress(offset + position, maximum);
    };
    DC.SYSTEMANALYSE_MODE = SYSTEMANALYSE_MODE;
    const DWORD start = GetTickCount();
    // The destructor clears the flag on every way out of RunSearch, including the early returns
    // after a cancel.
    struct ModeReset {
        TDriveCleaner& dc;
        ~ModeReset() { dc.SYSTEMANALYSE_MODE = false; }
    } reset{DC};
    DC.Search(categories_, stepHooks);
    DebugLog(L"DC-Search took ms=" + std::to_wstring(GetTickCount() - start));
    // A cancel during the category search skips every drive scan.
    if (!hooks.Continue())
        return;
    ManualScanChoice choice;
    LiveSettings& settings = Settings();
    // The scan choice is read afresh at each search, with every type on by default. The checked
    // user filter names are upper-cased like the fixed mask tables.
    choice.tmp = settings.Checked(L"Checkbox_DC_Format_TMP", true);
    choice.backup = settings.Checked(L"CheckBox_DC_Format_Backup", true);
    choice.backup2 = settings.Checked(L"CheckBox_DC_Format_Backup2", true);
    choice.thumbsDb = settings.Checked(L"CheckBox_DC_Format_ThumbsDB", true);
    choice.useless = settings.Checked(L"CheckBox_DC_Format_Useless", true);
    std::vector<std::wstring> userFilters;
    RegEnumValueNames(HKEY_LOCAL_MACHINE, OptionsKey() + L"\\Userfilters\\checked", userFilters);
    for (std::wstring& filter : userFilters)
        choice.userFilters.push_back(UpperCased(filter));
    const bool noLibrary = settings.Checked(L"CheckBox_DC_DontUseUndeleterDLL", false);
    offset = categories;
    for (const std::wstring& drive : Drives) {
        SetStatus(MESSAGEHTML_DC_STATUS_SEARCHING + L" " + drive);
        // Findings of the whole-drive scan receive the file-mask group's index, the second-last
        // item.
        DC.ScanWholeDrive(drive, choice, ComboBox_DC_Filter_Typ.Count() - 2, noLibrary, stepHooks);
        hooks.Progress(++offset, maximum);
        if (!hooks.Continue())
            return;
    }
}

void TForm_DC::AfterSearch() {
    VeskThreadTimer_Count_Funde.Enabled = false;
    AssignFileIcons();
    StatsAddToCounter(L"Files_scanned", DC.Stat_Scanned_Files);
    StatsAddToCounter(L"Folders_scanned", DC.Stat_Scanned_Folders);
    // Reapplying the group and text filters makes the new findings obey the current filter and
    // refreshes the counters.
    ComboBox_DC_Filter_TypChange();
    // A negative sort column means the tree is unsorted; otherwise the new findings are sorted by
    // the same column and direction.
    if (VirtualDrawTree.SortColumn() >= 0)
        VirtualDrawTree.SortTree(VirtualDrawTree.SortColumn(), VirtualDrawTree.CurrentSortDirection());
    if (!categoryProblem_.empty())
        AdvToolBarButton_Search.SetEnabled(false);
    SetStatus(findings_.Empty() ? MESSAGEHTML_DC_STATUS_NOTHINGFOUND
                                : FillPlaceholder(MESSAGEHTML_DC_STATUS_FOUND, L"%1",
                                                  std::to_wstring(findings_.TotalCount())));
}

void TForm_DC::AssignFileIcons() {
    ImageList_DC.Clear();
    FileTypeIcons icons(ImageList_DC);
    findings_.ForEach([&](DCFindingTree::Node& node) {
        const std::wstring& path = node.Data.FullPath;
        const std::size_t dot = path.find_last_of(L'.');
        const std::size_t slash = path.find_last_of(L'\\');
        node.Data.IconIndex = -1;
        // Only a dot after the last backslash starts an extension. "C:\a.b\file" keeps index -1,
        // while "C:\x\log.tmp" looks up "TMP".
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            node.Data.IconIndex = icons.IndexOf(UpperCased(path.substr(dot + 1)));
    });
}

// --- deletion

bool TForm_DC::BeforeDelete() {
    // Only checked findings that are also visible count. With none, a note is shown and the method
    // returns false before any counter or flag is touched.
    deleteRequested_ = CountCheckedVisibleNodes(findings_);
    if (deleteRequested_ == 0) {
        ShowInfo(MESSAGE_DC_NOTHINTODELETE);
        return false;
    }
    SetStatus(MESSAGEHTML_DC_STATUS_DELETING);
    // The deletion counters start from zero so the message and statistics in AfterDelete reflect
    // this run only.
    DC.Stat_DeletedFiles = 0;
    DC.Stat_DeletedFolders = 0;
    DC.Stat_DeletedBytes = 0;
    DC.FLAG_RECYCLEFILES = Settings().Checked(L"CheckBox_Optionen_DC_RecycleFiles", false);
    DC.Status_Delete = true;
    return true;
}

void TForm_DC::RunDelete(const OperationHooks& hooks) {
    DC.DeleteFiles(categories_, true, hooks);
}

void TForm_DC::AfterDelete() {
    DC.Status_Delete = false;
    // In OCO_MODE the tree keeps only the findings that were not deleted, and nothing is reported
    // as left over. Otherwise deleted findings leave the tree, and each checked visible finding
    // still present counts as a failure in the %2 message.
    if (OCO_MODE)
        DC.RemoveNONDeletedFilesFromTree();
    else
        DC.RemoveDeletedFilesFromTree();
    CountDeletionInStatistics(DC);
    const std::size_t left = OCO_MODE ? 0 : CountCheckedVisibleNodes(findings_);
    const std::size_t deleted = DC.Stat_DeletedFiles;
    SetStatus(left == 0 ? FillPlaceholder(MESSAGEHTML_DC_STATUS_DELETED, L"%1", std::to_wstring(deleted))
                        : FillPlaceholder(FillPlaceholder(MESSAGEHTML_DC_STATUS_DELETEDERRORS, L"%1",
                                                          std::to_wstring(deleted)),
                                          L"%2", std::to_wstring(left)));
    VirtualDrawTree.Invalidate();
}

// --- summary

void TForm_DC::Update_Zusammenfassung() {
    TCleanerZusammenfassung& summary = Zusammenfassung();
    summary.Update_Begin();
    // A damaged category file replaces the whole summary with its message.
    if (!categoryProblem_.empty()) {
        summary.AddHeader(4, 88, -13, L"<b>" + categoryProblem_ + L"</b>");
        return;
    }
    const std::wstring size = FormatFileSize(TotalFoundBytes);
    // When PaintSummaryTop returns false, no group lines follow.
    if (!PaintSummaryTop(findings_.TotalCount(), &size, Deleting()))
        return;

    const int items = ComboBox_DC_Filter_Typ.Count();
    // Holds at least one slot, and the counts are gathered the same way as in
    // Update_DC_Filter_ComboBoxen.
    std::vector<int> counts(static_cast<std::size_t>(std::max(items, 1)), 0);
    findings_.ForEach([&](DCFindingTree::Node& node) {
        if (node.Data.GroupIndex > 0 && node.Data.GroupIndex < items)
            ++counts[static_cast<std::size_t>(node.Data.GroupIndex)];
    });
    int y = 64;
    auto line = [&](const GroupLook& look, const std::wstring& title, int count) {
        // Every line advances through the same y, so lines follow in category order, then the
        // file-mask and own-filter groups.
        AddSummaryLine(y, look.glyph, title, *look.summary, count, look.button);
    };
    categories_.ForEach([&](DCTypeTree::Node& node) {
        const int k = node.Data.Group_Index_ComboBox;
        // Only the categories with a navigation button get a line; no gap for the others.
        if (k > 0 && k <= kCategoryButtons && k < items && counts[static_cast<std::size_t>(k)] > 0)
            line(kGroupLooks[k - 1], CategoryName(node.Data), counts[static_cast<std::size_t>(k)]);
    });
    // A group without findings gets no line.
    if (items >= 2 && counts[static_cast<std::size_t>(items - 2)] > 0)
        line(kMaskGroupLook, MESSAGE_DC_FILTER_ID_FINDER_CX8, counts[static_cast<std::size_t>(items - 2)]);
    if (items >= 2 && counts[static_cast<std::size_t>(items - 1)] > 0)
        line(kOwnGroupLook, OwnFilterName(), counts[static_cast<std::size_t>(items - 1)]);
    FinishSummary(y);
}

// --- report

std::wstring TForm_DC::ReportText() const {
    if (findings_.Empty())
        return {};
    // After ReportHead's heading, each finding with a non-empty full path adds one CRLF-ended
    // line.
    std::wstring text = ReportHead(L"Files found:", findings_.TotalCount());
    findings_.ForEach([&](DCFindingTree::Node& node) {
        if (!node.Data.FullPath.empty())
            text += node.Data.FullPath + L"\r\n";
    });
    return text;
}

void TForm_DC::AdvGlowButton_ReportClick() {
    SaveAndOpenReport(ReportText());
}

void Show_DC_as_Dialog(TForm_DC& page) {
    page.ShowAsDialog();
}

std::size_t TForm_DC::CheckedCount() const {
    // Counts every checked finding, visible or not, unlike BeforeDelete, which counts only the
    // visible ones.
    return CountCheckedNodes(findings_);
}
