/*
 * Builds and runs the broken-shortcut page. Build lays out a toolbar, a filter box, a four-column
 * tree bound to rows_ and an info bar, and routes every control event to the page's handlers. On
 * first show a one-shot timer starts the same scan as the refresh button: it reads the location
 * menu's check marks, runs checker_.Scan inside RunLongOperation, then re-sorts, re-filters and
 * recounts. Selection and check changes go through VirtualDrawTree_LNKsChange, which refreshes
 * counters, button states and the HTML status. rows_ is shared by the tree, the checker and every
 * handler, and the folder list and properties dialog come through the replaceable Locations and
 * ShowProperties hooks.
 */
#include "file_tools/link_checker_page.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/tree_list/text_ellipsis.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/page_flags.h"
#include "shell/page_layout.h"
#include "shell/page_popup.h"
#include "shell/shell_services.h"

namespace {

// The bar heights and the client size also drive the child geometry in Build, for example the
// filter column at x = 800 - 114 - 150 = 536 and the progress label at y = 88 - 22 = 66.
constexpr int kToolBarHeight = 70;
constexpr int kInfoBarHeight = 88;
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// The menu items of the locations 0 .. 4, then the drive choice.
constexpr const wchar_t* kLocationItems[5] = {L"MenuItem_LNKs_StartmenuALL", L"MenuItem_LNKs_StartmenuTHIS",
                                              L"MenuItem_LNKs_DesktopALL", L"MenuItem_LNKs_DesktopTHIS",
                                              L"MenuItem_LNKs_QuickStartTHIS"};
// Name of the last item in the scan button's menu; Refresh reads its check mark into
// checker_.Tests.onlyLocalHardDisks.
constexpr wchar_t kIgnoreNonHdds[] = L"MenuItem_LNKs_IgnoreNonHDDs";

// Replaces every "%n" in any case (the placeholders are digits, so case only matters to the rule).
std::wstring ReplaceAll(std::wstring text, std::wstring_view what, const std::wstring& with) {
    // The next search starts just past the inserted text, so a replacement that itself contains
    // `what` is not replaced again; for example "%1 and %1" with "x%1" becomes "x%1 and x%1" and
    // the loop ends.
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Uses the shell's "properties" verb with SEE_MASK_INVOKEIDLIST, which opens the file's properties
// sheet rather than running the shortcut.
bool OpenShortcutProperties(HWND owner, const std::wstring& path) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = owner;
    info.lpVerb = L"properties";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOW;
    // True only when ShellExecuteExW reports success; the caller ignores the result.
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace

// Maps the row's Location field to its display text; any value outside 0 .. 4 gives an empty
// string, both in the list and in the status text.
std::wstring TForm_LNKs::LocationText(std::int32_t location) {
    switch (location) {
        case 0:
            return MESSAGE_LNKS_TYP0;
        case 1:
            return MESSAGE_LNKS_TYP1;
        case 2:
            return MESSAGE_LNKS_TYP2;
        case 3:
            return MESSAGE_LNKS_TYP3;
        case 4:
            return MESSAGE_LNKS_TYP4;
        default:
            return {};
    }
}

// checker_ is declared after rows_, so rows_ is already constructed when the checker receives it.
TForm_LNKs::TForm_LNKs(ShellServices* shell) : ModulePage(shell, L"Form_LNKs"), checker_(rows_) {
    // Default hooks for the scan folders and the properties dialog; they are plain members, so a
    // caller can swap them after construction.
    Locations = [](const bool chosen[5]) { return StandardLinkLocations(chosen); };
    ShowProperties = [this](const std::wstring& path) { return OpenShortcutProperties(Handle(), path); };
    Build();
    // readingSettingsNow_ makes ComboBoxEx_FilterChange return at once while the box is refilled,
    // so no filtering pass runs during setup.
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        SetStatus(MESSAGEHTML_LNKS_PLEASEWAIT, 3);
        readingSettingsNow_ = true;
        ComboBoxEx_Filter.Clear();
        // Item order must match LinkRowShown's indices 0 all, 1 invalid, 2 valid, 3 skipped; the
        // image indices 1, 0 and 2 reuse the invalid, valid and skipped icons DrawCell draws, and
        // 3 is the fourth cell loaded into PngImageList_16.
        ComboBoxEx_Filter.AddItem(MESSAGE_LNK_FILTER_0, 3);
        ComboBoxEx_Filter.AddItem(MESSAGE_LNK_FILTER_1, 1);
        ComboBoxEx_Filter.AddItem(MESSAGE_LNK_FILTER_2, 0);
        ComboBoxEx_Filter.AddItem(MESSAGE_LNK_FILTER_3, 2);
        ComboBoxEx_Filter.SetItemIndex(0);
        readingSettingsNow_ = false;
        Update_Counters();
    };
}

// rows_ is declared after the tree, so it is destroyed first; detaching the model here keeps the
// tree from holding a pointer to a destroyed model, and disabling the timer stops it calling back
// into a page being torn down.
TForm_LNKs::~TForm_LNKs() {
    VeskThreadTimer_AutoStartSearch.Enabled = false;
    VirtualDrawTree_LNKs.SetModel(nullptr);
}

void TForm_LNKs::Build() {
    SetCaption(L"Link Checker");
    SetClientSize(kWidth, kHeight);
    PageHelpKeyword = L"LNKS";
    ControlBar = &AdvPanel_ControlBar;
    InfoBar = &AdvSmoothPanel_InfoBar;

    AdvPanel_ControlBar.SetAlign(Align::Top);
    AdvPanel_ControlBar.SetHeight(kToolBarHeight);
    // Buttons are placed left to right; the last argument of each Add is an index into
    // PngImageList_32, whose order ApplyStripeIcons fixes.
    ToolBarRow toolBar(AdvPanel_ControlBar, PngImageList_32, {.gap = 2, .height = kToolBarHeight - 8});
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 90, 3);
    toolBar.Add(AdvGlowButton_Info, L"Eigenschaften", 86, 5);
    toolBar.Add(AdvGlowButton_MarkInvalid, L"Ungültige auswählen", 124, 6);
    toolBar.Add(AdvGlowButton_SelectNone, L"Keine auswählen", 100, 7);
    toolBar.Add(AdvGlowButton_Delete, L"Ausgewählte löschen", 120, 4);
    toolBar.AddAtRight(AdvGlowButton_Mainmenu, kWidth - 4, 110, 0);
    AdvToolBarButton_Refresh.DropDownMenu = &AdvPopupMenu_LNKs_Search;
    // The combo box spans x 536 .. 682, the edit 556 .. 682 and the search icon 536 .. 552, all
    // anchored right so they follow the window's right edge.
    const int filterLeft = kWidth - 114 - 150;
    ComboBoxEx_Filter.SetParent(&AdvPanel_ControlBar);
    ComboBoxEx_Filter.SetImages(&PngImageList_16);
    ComboBoxEx_Filter.SetBounds(filterLeft, 8, 146, 24);
    ComboBoxEx_Filter.SetAnchors({false, true, true, false});
    CurvyEdit_Filter.SetParent(&AdvPanel_ControlBar);
    CurvyEdit_Filter.SetBounds(filterLeft + 20, 38, 126, 22);
    CurvyEdit_Filter.SetAnchors({false, true, true, false});
    Image_Search.SetParent(&AdvPanel_ControlBar);
    Image_Search.SetBounds(filterLeft, 41, 16, 16);
    Image_Search.SetAnchors({false, true, true, false});

    AdvGlowButton_Mainmenu.OnClick = [this](Control&) {
        if (Shell())
            Shell()->ShowMainmenu();
    };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Info.OnClick = [this](Control&) { AdvGlowButton_InfoClick(); };
    AdvGlowButton_MarkInvalid.OnClick = [this](Control&) { AdvGlowButton_MarkInvalidClick(); };
    AdvGlowButton_SelectNone.OnClick = [this](Control&) { AdvGlowButton_SelectNoneClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    ComboBoxEx_Filter.OnChange = [this](ComboBox&) { ComboBoxEx_FilterChange(); };
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBoxEx_FilterChange(); };

    // Every location item starts checked and toggles itself on click; Refresh finds them by name
    // through MenuChecked, so these names must match kLocationItems and kIgnoreNonHdds.
    auto item = [](const wchar_t* name, const wchar_t* caption) {
        MenuItem menuItem;
        menuItem.name = name;
        menuItem.caption = caption;
        menuItem.tag = 1;
        menuItem.checked = true;
        menuItem.onClick = [](MenuItem& self) { self.checked = !self.checked; };
        return menuItem;
    };
    AdvPopupMenu_LNKs_Search.Items = {
        item(kLocationItems[0], L"Startmenü (alle Benutzer)"),
        item(kLocationItems[1], L"Startmenü (aktueller Benutzer)"),
        item(kLocationItems[2], L"Desktop (alle Benutzer)"),
        item(kLocationItems[3], L"Desktop (aktueller Benutzer)"),
        item(kLocationItems[4], L"Schnellstartleiste (aktueller Benutzer)"),
        MenuSeparator(),
        item(kIgnoreNonHdds, L"Nur Ziele auf lokalen Festplatten prüfen"),
    };

    AdvSmoothPanel_InfoBar.SetAlign(Align::Bottom);
    AdvSmoothPanel_InfoBar.SetHeight(kInfoBarHeight);
    Image_InfoBar.SetParent(&AdvSmoothPanel_InfoBar);
    Image_InfoBar.SetBounds(8, 8, 48, 48);
    HTMLabel_Status.SetParent(&AdvSmoothPanel_InfoBar);
    HTMLabel_Status.SetBounds(64, 6, kWidth - 64 - 200, 58);
    HTMLabel_Status.SetAnchors({true, true, true, true});
    Label_InfoBar_Progress.SetParent(&AdvSmoothPanel_InfoBar);
    Label_InfoBar_Progress.AutoSize = false;
    Label_InfoBar_Progress.SetBounds(64, kInfoBarHeight - 22, kWidth - 64 - 200, 16);
    Label_InfoBar_Progress.SetAnchors({true, false, true, true});
    Label_InfoBar_Progress.SetVisible(false);
    // The three counters stack at y 10, 32 and 54, each icon at x 620 with its label at 642.
    const std::pair<Image*, Label*> counters[] = {{&Image_Status_Total, &Label_Status_Total},
                                                  {&Image_Status_Invalid, &Label_Status_Invalid},
                                                  {&Image_Status_Selected, &Label_Status_Selected}};
    int top = 10;
    for (const auto& [image, label] : counters) {
        image->SetParent(&AdvSmoothPanel_InfoBar);
        image->SetBounds(kWidth - 180, top, 16, 16);
        image->SetAnchors({false, true, true, false});
        label->SetParent(&AdvSmoothPanel_InfoBar);
        label->SetBounds(kWidth - 158, top + 1, 150, 16);
        label->SetAnchors({false, true, true, false});
        top += 22;
    }

    VirtualDrawTree_LNKs.SetAlign(Align::Client);
    VirtualDrawTree_LNKs.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_LNKs.Tag = 1;
    VirtualDrawTree_LNKs.AddColumn(L"", 40);
    VirtualDrawTree_LNKs.AddColumn(L"Name", 200);
    VirtualDrawTree_LNKs.AddColumn(L"Ziel", 400);
    VirtualDrawTree_LNKs.AddColumn(L"Ort", 160);
    VirtualDrawTree_LNKs.SetModel(&rows_);
    VirtualDrawTree_LNKs.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    // Clicking a header sorts with CompareLinkRows; Refresh sorts again by the same column after a
    // scan.
    VirtualDrawTree_LNKs.SetCompare(rows_, &CompareLinkRows);
    VirtualDrawTree_LNKs.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_LNKsChange(); };
    VirtualDrawTree_LNKs.OnDblClick = [this](Control&) { AdvGlowButton_InfoClick(); };
    // Checking or unchecking a row goes through the same handler as a selection change, so
    // counters and delete buttons follow the check marks.
    rows_.OnChecked = [this](TreeNodeBase&) { VirtualDrawTree_LNKsChange(); };
    FitColumnsOnResize(*this, VirtualDrawTree_LNKs, {1, 2});

    VeskThreadTimer_AutoStartSearch.Interval = 150;
    VeskThreadTimer_AutoStartSearch.OnTimer = [this](TVeskThreadTimer&) {
        VeskThreadTimer_AutoStartSearchTimer();
    };
    // Chains any OnShow handler already set instead of replacing it; the timer is armed on every
    // show until the first automatic scan has started.
    OnShow = [this, previous = OnShow](Form& form) {
        if (previous)
            previous(form);
        if (!AutoStartSearch_Done)
            VeskThreadTimer_AutoStartSearch.Enabled = true;
    };
}

// PngImageList_16 receives its cells in the order that gives row icons 0 valid, 1 invalid, 2
// skipped and the extra filter image 3; clearing first keeps the indices stable when icons are
// applied again.
void TForm_LNKs::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_16.Clear();
    for (int cell : {0, 14, 68, 59})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 10, 16, 3, 14, 21})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Bitmap32 picture;
    ShowStripeCells(stripe, 16,
                    {{&Image_Status_Total, 59}, {&Image_Status_Invalid, 14}, {&Image_Status_Selected, 20}});
    if (stripe.CopyToPicture(16, picture, 15, false, 0.5f))
        Image_Search.SetPicture(picture);
    ShowStripeCells(stripe, 48, {{&Image_InfoBar, 3}});
}

// The stripe icon is only changed while gStripeSkinner is set; the HTML text is always updated.
void TForm_LNKs::SetStatus(const std::wstring& html, int stripeCell) {
    HTMLabel_Status.SetHTMLText(html);
    HTMLabel_Status.Invalidate();
    if (gStripeSkinner)
        ShowStripeCells(*gStripeSkinner, 48, {{&Image_InfoBar, stripeCell}});
}

// Writes the progress text and the current row count into the info bar.
void TForm_LNKs::ShowOperationStatus(std::wstring_view text) {
    Label_InfoBar_Progress.SetCaption(std::wstring(text));
    Label_Status_Total.SetCaption(std::to_wstring(rows_.TotalCount()));
}

// Looks up the menu item by name and returns false when no item has that name.
bool TForm_LNKs::MenuChecked(std::wstring_view name) const {
    for (const MenuItem& item : AdvPopupMenu_LNKs_Search.Items)
        if (item.name == name)
            return item.checked;
    return false;
}

// Sets every item with that name, not just the first one.
void TForm_LNKs::SetMenuChecked(std::wstring_view name, bool checked) {
    for (MenuItem& item : AdvPopupMenu_LNKs_Search.Items)
        if (item.name == name)
            item.checked = checked;
}

// The main menu button is left out, so it stays usable while a scan runs.
void TForm_LNKs::SetListControlsEnabled(bool enabled) {
    for (Control* control : std::initializer_list<Control*>{
             &AdvToolBarButton_Refresh, &AdvGlowButton_Delete, &AdvGlowButton_MarkInvalid,
             &AdvGlowButton_Info, &AdvGlowButton_SelectNone, &ComboBoxEx_Filter, &CurvyEdit_Filter})
        control->SetEnabled(enabled);
}

// The timer disables itself first so it fires once; AutoStartSearch_Done is set before the scan so
// later shows do not start another one.
void TForm_LNKs::VeskThreadTimer_AutoStartSearchTimer() {
    VeskThreadTimer_AutoStartSearch.Enabled = false;
    if (AutoStartSearch_Done)
        return;
    AutoStartSearch_Done = true;
    AdvToolBarButton_RefreshClick();
}

void TForm_LNKs::AdvToolBarButton_RefreshClick() {
    // A second click during a scan is ignored.
    if (OperationRunning())
        return;
    SetStatus(MESSAGEHTML_LNKS_PLEASEWAIT, 10);
    SetListControlsEnabled(false);
    // Clearing rows_ and blanking the counters before the scan keeps stale rows and numbers from
    // showing while it runs.
    rows_.Clear();
    for (Label* label : {&Label_Status_Total, &Label_Status_Invalid, &Label_Status_Selected})
        label->SetCaption(L"");
    Label_InfoBar_Progress.SetCaption(L"");
    Label_InfoBar_Progress.SetVisible(true);
    // Zero-initialisation leaves chosen[4] false because the loop stops before index 4.
    bool chosen[5] = {};
    for (int location = 0; location < 4; ++location)  // the quick launch bar is no longer scanned
        chosen[location] = MenuChecked(kLocationItems[location]);
    checker_.Tests.onlyLocalHardDisks = MenuChecked(kIgnoreNonHdds);
    const std::vector<LinkLocation> locations = Locations ? Locations(chosen) : std::vector<LinkLocation>{};
    // locations is captured by reference, which holds because RunLongOperation is called and
    // returns within this method.
    RunLongOperation([&](const OperationHooks& hooks) { scan_ = checker_.Scan(locations, hooks); });
    // If the application is closing, the page is left as it is and no further UI updates run.
    if (gAppClosing.load() != 0)
        return;
    Label_InfoBar_Progress.SetVisible(false);
    SetListControlsEnabled(true);
    // A negative SortColumn means no column is sorted, so the new rows keep their scan order.
    if (VirtualDrawTree_LNKs.SortColumn() >= 0)
        VirtualDrawTree_LNKs.SortTree(VirtualDrawTree_LNKs.SortColumn(),
                                      VirtualDrawTree_LNKs.CurrentSortDirection());
    Update_Counters();
    // Reapplies the current filter box and text to the new rows.
    ComboBoxEx_FilterChange();
    SetStatus(MESSAGEHTML_LNKS_SELECTED_NONE, 3);
    VirtualDrawTree_LNKsChange();
    VirtualDrawTree_LNKs.Invalidate();
}

// Delete and Select-none depend on check marks, Info on exactly one selected row, and Mark-invalid
// on at least one invalid row; all stay disabled while an operation runs.
void TForm_LNKs::Update_Counters() {
    const std::size_t total = rows_.TotalCount();
    const std::size_t checked = CountCheckedNodes(rows_);
    const std::size_t invalid = checker_.CountInvalid(false);
    Label_Status_Total.SetCaption(std::to_wstring(total));
    Label_Status_Invalid.SetCaption(std::to_wstring(invalid));
    Label_Status_Selected.SetCaption(std::to_wstring(checked));
    const bool idle = !OperationRunning();
    AdvGlowButton_Delete.SetEnabled(idle && checked > 0);
    AdvGlowButton_SelectNone.SetEnabled(idle && checked > 0);
    AdvGlowButton_Info.SetEnabled(idle && rows_.SelectedCount() == 1);
    AdvGlowButton_MarkInvalid.SetEnabled(idle && invalid > 0);
}

void TForm_LNKs::VirtualDrawTree_LNKsChange() {
    Update_Counters();
    const std::size_t selected = rows_.SelectedCount();
    if (selected == 0) {
        SetStatus(MESSAGEHTML_LNKS_SELECTED_NONE, 3);
    } else if (selected == 1) {
        // GetFirstSelected is non-null here because SelectedCount is 1.
        const TTreeData_LNK& row = LNKTree::Data(*rows_.GetFirstSelected());
        std::wstring text = MESSAGEHTML_LNKS_SELECTED_ONE;
        // Each placeholder once, left to right, so a path holding "%2" is never replaced again.
        const std::wstring values[] = {LocationText(row.Location), row.LinkPath, row.Target};
        // from keeps each search after the last inserted value; with "%1 %2 %3" and a link path
        // holding "%3", the %3 search starts after that path and finds the template's own
        // placeholder.
        std::size_t from = 0;
        for (int i = 0; i < 3; ++i) {
            const std::wstring key = L"%" + std::to_wstring(i + 1);
            const std::size_t at = text.find(key, from);
            // A missing placeholder is skipped and from stays where it was.
            if (at == std::wstring::npos)
                continue;
            text.replace(at, key.size(), values[i]);
            from = at + values[i].size();
        }
        int cell = 0;
        // Skipped is tested before Valid because skipped rows keep Valid true.
        if (row.Skipped) {
            text += L"<br>" + MESSAGEHTML_LNKS_SELECTED_ONE_SKIPPED;
            cell = 68;
        } else if (row.Valid) {
            text += L"<br>" + MESSAGEHTML_LNKS_SELECTED_ONE_VALID;
        } else {
            text += L"<br>" + MESSAGEHTML_LNKS_SELECTED_ONE_INVALID;
            cell = 4;
        }
        SetStatus(text, cell);
    } else {
        // %1 becomes the number of selected rows and %2 the count returned by CountInvalid(true).
        SetStatus(ReplaceAll(ReplaceAll(MESSAGEHTML_LNKS_SELECTED_MULTIPLE, L"%1", std::to_wstring(selected)),
                             L"%2", std::to_wstring(checker_.CountInvalid(true))),
                  3);
    }
}

void TForm_LNKs::ComboBoxEx_FilterChange() {
    if (readingSettingsNow_)
        return;
    // ItemIndex -1, with nothing chosen, is treated as filter 0, which shows every row.
    const int filter = std::max(0, ComboBoxEx_Filter.ItemIndex());
    const std::wstring text = CurvyEdit_Filter.Text();
    {
        TreeUpdateBracket bracket(rows_);
        // Only top-level rows are visited, since the walk follows NextSibling from the first row.
        for (TreeNodeBase* node = rows_.GetFirst(); node; node = node->NextSibling())
            rows_.SetVisible(node, LinkRowShown(LNKTree::Data(*node), filter, text));
    }
    // The repaint is requested after the update bracket has closed.
    VirtualDrawTree_LNKs.Invalidate();
}

void TForm_LNKs::DrawCell(TreeCellPaint& paint) {
    const TTreeData_LNK& row = LNKTree::Data(paint.node);
    const Rect& r = paint.contentRect;
    if (paint.column == 0) {
        // Image index 2 for skipped, 0 for valid, 1 for invalid, as loaded by ApplyStripeIcons.
        PngImageList_16.Draw(paint.canvas.Dc(), r.left, r.top + 1, row.Skipped ? 2 : (row.Valid ? 0 : 1),
                             true);
        return;
    }
    std::wstring text;
    if (paint.column == 1)
        text = row.Name;
    else if (paint.column == 2)
        text = row.Target;
    else
        text = LocationText(row.Location);
    // White text only when the row is selected and the tree has focus; otherwise black.
    const COLORREF color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // Text wider than the cell is cut with an ellipsis to fit r.width.
    paint.canvas.TextOut(r.left, r.top + 1, ShortenWithEllipsis(paint.canvas.Dc(), text, r.width), color);
}

void TForm_LNKs::AdvGlowButton_MarkInvalidClick() {
    // The checker changes the check marks, so the status and counters are rebuilt afterwards.
    checker_.CheckInvalid();
    VirtualDrawTree_LNKsChange();
    VirtualDrawTree_LNKs.Invalidate();
}

void TForm_LNKs::AdvGlowButton_SelectNoneClick() {
    // Counters are refreshed before VirtualDrawTree_LNKsChange, which refreshes them again while
    // rebuilding the status.
    UncheckAllNodes(rows_, false);
    Update_Counters();
    VirtualDrawTree_LNKsChange();
    VirtualDrawTree_LNKs.Invalidate();
}

void TForm_LNKs::AdvGlowButton_DeleteClick() {
    if (OperationRunning())
        return;
    const std::size_t checked = CountCheckedNodes(rows_);
    if (checked == 0)
        return;
    // The question names the number of checked rows; any answer other than 6 leaves the rows
    // untouched.
    if (AskYesOrNo(ReplaceAll(MESSAGEHTML_LNKS_ASKER_SURETORESTORE, L"%1", std::to_wstring(checked)), 7) != 6)
        return;
    // The recycling runs directly on this call with empty hooks, not through RunLongOperation.
    const LinkRecycleTotals totals = checker_.RecycleChecked(OperationHooks{});
    Update_Counters();
    VirtualDrawTree_LNKsChange();
    VirtualDrawTree_LNKs.Invalidate();
    if (totals.failed == 0) {
        const std::wstring text =
            ReplaceAll(MESSAGEHTML_LNKS_DELETE_DONE_OK, L"%1", std::to_wstring(totals.recycled));
        // Messages go through the shell when one is attached, otherwise through the page's own
        // info and error boxes.
        Shell() ? Shell()->Show_Info(text) : ShowInfo(text);
    } else {
        const std::wstring text = ReplaceAll(
            ReplaceAll(MESSAGEHTML_LNKS_DELETE_DONE_ERROR, L"%1", std::to_wstring(totals.recycled)), L"%2",
            std::to_wstring(totals.failed));
        Shell() ? Shell()->Show_Error(text) : ShowError(text);
    }
}

void TForm_LNKs::AdvGlowButton_InfoClick() {
    // Opens properties for at most one row: the first selected row whose link path has four or
    // more characters; shorter paths are passed over.
    for (TreeNodeBase* node = rows_.GetFirstSelected(); node; node = rows_.GetNextSelected(node)) {
        const std::wstring& path = LNKTree::Data(*node).LinkPath;
        if (path.size() >= 4) {
            if (ShowProperties)
                ShowProperties(path);
            // Returns after the first such row even when ShowProperties is not set.
            return;
        }
    }
}
