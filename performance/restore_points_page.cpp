// performance/restore_points_page.cpp — the restore points page and its new-point dialog.
#include "performance/restore_points_page.h"

#include <windows.h>

#include <oleauto.h>

#include "core/environment.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/ratings_page.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/image_decode.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Column indices in the order Build adds the columns; CompareRestorePoints and OnGetText both
// switch on them.
constexpr int kColumnNumber = 0;
constexpr int kColumnDate = 1;
constexpr int kColumnDescription = 2;

// Three-way comparison for the tree's sort, giving -1, 0 or 1. Every column other than number and
// date compares upper-cased descriptions, so the description column and any unknown column sort
// the same case-insensitive way.
int CompareRestorePoints(const TRestorePoint& a, const TRestorePoint& b, int column) {
    auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (column) {
        case kColumnNumber:
            return order(a.SequenceNumber, b.SequenceNumber);
        case kColumnDate:
            return order(a.dtCreationTime, b.dtCreationTime);
        default:
            return order(UpperCase(a.Description), UpperCase(b.Description));
    }
}

// The locale's short date and long time; the time left out at midnight.
std::wstring PointDateText(double oleDate) {
    SYSTEMTIME time{};
    // A zero date or one that VariantTimeToSystemTime rejects gives an empty cell.
    if (oleDate == 0 || !VariantTimeToSystemTime(oleDate, &time))
        return {};
    wchar_t date[64] = {}, clock[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 64);
    // Exactly 00:00:00 is shown as a date alone, so a point made at midnight shows no time either.
    if (time.wHour == 0 && time.wMinute == 0 && time.wSecond == 0)
        return date;
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, clock, 64);
    return std::wstring(date) + L" " + clock;
}

}  // namespace

// --- the new-point dialog

TForm_RPNew::TForm_RPNew() : Form(nullptr, L"Form_RPNew") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Systemwiederherstellungspunkt anlegen");
    SetClientSize(460, 180);
    SetColor(RGB(255, 255, 255));
    Image_Background.SetAlign(Align::Client);
    Image_Background.Stretch = true;
    Image1.SetBounds(12, 12, 64, 64);
    HTMLabel_NewSystemRestorePointDESC.SetBounds(92, 12, 356, 56);
    HTMLabel_NewSystemRestorePointDESC.SetHTMLText(
        L"Bitte geben Sie eine kurze Beschreibung für den neuen Wiederherstellungspunkt ein und klicken Sie "
        L"auf "
        L"\"Ok\".");
    Edit_Decription.SetBounds(92, 84, 356, 22);
    // Enter (13) is swallowed by setting the key to 0 and then acts as the Ok button, including
    // its blank check.
    Edit_Decription.OnKeyPress = [this](Control&, wchar_t& key) {
        if (key == 13) {
            key = 0;
            Button_OkClick();
        }
    };
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(268, 140, 84, 28);
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Abort.SetCaption(L"Abbrechen");
    Button_Abort.SetBounds(364, 140, 84, 28);
    Button_Abort.Cancel = true;
    Button_Abort.OnClick = [this](Control&) {
        // The page reads OK, not the modal result, to tell a cancel from a confirmed description.
        OK = false;
        SetModalResult(kModalCancel);
    };
    for (Control* text :
         std::initializer_list<Control*>{&HTMLabel_NewSystemRestorePointDESC, &Button_Ok, &Button_Abort})
        text->Tag = 1;
    // OK is reset on every creation; TranslateForm runs after the constructor has set the German
    // texts, so translations replace them. The icon is only set when a stripe skinner exists.
    OnCreate = [this](Form&) {
        OK = false;
        ComponentTranslatable self(*this);
        TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
        Image_Background.SetPicture(LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp"));
        if (gStripeSkinner)
            Image1.SetPicture(gStripeSkinner->GetOnePngImage(64, 18, false, 1.0f));
    };
}

TForm_RPNew::~TForm_RPNew() {
    Destroy();
}

void TForm_RPNew::Button_OkClick() {
    // Whitespace-only text counts as blank: a warning is shown, OK stays as it was and the dialog
    // stays open.
    if (Trim(Edit_Decription.Text()).empty()) {
        // Uses the warning handed in by the page when there is one, otherwise a message box owned
        // by this dialog.
        if (ShowWarning)
            ShowWarning(MESSAGE_RESTOREPOINTS_EMPTYNAME);
        else
            MessageBoxW(Handle(), MESSAGE_RESTOREPOINTS_EMPTYNAME.c_str(), gProductTitle.c_str(),
                        MB_OK | MB_ICONWARNING);
        return;
    }
    // OK is set before the modal result so the caller reads true once ShowModal returns.
    OK = true;
    SetModalResult(kModalOk);
}

// --- the page

TForm_RestorePoints::TForm_RestorePoints(ShellServices* shell, std::unique_ptr<RestorePointAccess> access)
    : ModulePage(shell, L"Form_RestorePoints"), access_(std::move(access)) {
    // CreateCheckpoint only lifts the frequency value when this is true; tests overwrite root, key
    // and this flag after construction.
    FrequencySetting.applies = gIsWin8OrLater;
    Build();
    // Default answer: a modal TForm_RPNew whose warnings go through the page; the description
    // comes back trimmed, or nothing when the dialog closed without OK.
    AskDescription = [this]() -> std::optional<std::wstring> {
        auto dialog = CreateForm<TForm_RPNew>();
        dialog->ShowWarning = [this](const std::wstring& text) { ShowWarning(text); };
        dialog->ShowModal();
        if (!dialog->OK)
            return std::nullopt;
        return Trim(dialog->Edit_Decription.Text());
    };
    // The first refresh is not made here; the starter timer does it 150 ms later, and only when
    // AutoStart is still true at creation.
    OnCreate = [this](Form&) {
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        HTMLabel_Status.SetHTMLText(MESSAGE_PLEASEWAIT);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

TForm_RestorePoints::~TForm_RestorePoints() {
    // The timer is stopped and the tree detached from Rows before Destroy, so no pending tick or
    // repaint works on the page while it is torn down.
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_RP.SetModel(nullptr);
    Destroy();
}

void TForm_RestorePoints::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"RP";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 90, 3);
    toolBar.Add(AdvGlowButton_New, L"Neuen Punkt anlegen", 130, 5);
    toolBar.Add(AdvGlowButton_Delete, L"Löschen", 90, 4);
    toolBar.Add(AdvGlowButton_Restore, L"Wiederherstellen", 110, 6);
    // Delete and Restore wait for a selection; VirtualDrawTree_RPChange turns them on.
    AdvGlowButton_Delete.SetEnabled(false);
    AdvGlowButton_Restore.SetEnabled(false);

    status_.Place(AdvSmoothPanel_InfoBar, 70, 11);
    InfoBar = &AdvSmoothPanel_InfoBar;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_DESC1, Label_Status_Total, L"Punkte vorhanden:"}}, 26);

    VirtualDrawTree_RP.SetAlign(Align::Client);
    // Multi-selection lets Delete take several points at once, while Restore is enabled only for
    // exactly one.
    VirtualDrawTree_RP.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_RP.Tag = 1;
    VirtualDrawTree_RP.AddColumn(L"#", 64);
    VirtualDrawTree_RP.AddColumn(L"Datum", 140);
    VirtualDrawTree_RP.AddColumn(L"Beschreibung", 560);
    VirtualDrawTree_RP.SetModel(&Rows);
    VirtualDrawTree_RP.SetCompare(Rows, &CompareRestorePoints);
    VirtualDrawTree_RP.OnGetText = [](TreeNodeBase& node, int column) -> std::wstring {
        const TRestorePoint& point = RestorePointTree::Data(node);
        switch (column) {
            case kColumnNumber:
                return std::to_wstring(point.SequenceNumber);
            case kColumnDate:
                return PointDateText(point.dtCreationTime);
            case kColumnDescription:
                return point.Description;
            default:
                return {};
        }
    };
    VirtualDrawTree_RP.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_RPChange(); };
    // Descending by sequence number puts the newest point first; later refreshes keep whatever
    // column and direction is current then.
    VirtualDrawTree_RP.SortTree(kColumnNumber, SortDirection::Descending);
    // Only the description column takes up width changes.
    FitColumnsOnResize(*this, VirtualDrawTree_RP, {kColumnDescription});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_New.OnClick = [this](Control&) { AdvGlowButton_NewClick(); };
    AdvGlowButton_Delete.OnClick = [this](Control&) { AdvGlowButton_DeleteClick(); };
    AdvGlowButton_Restore.OnClick = [this](Control&) { AdvGlowButton_RestoreClick(); };
    // Fires once 150 ms after being enabled; the handler disables it before refreshing.
    VeskThreadTimer_Starter.Interval = 150;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_RestorePoints::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // Cleared first so repeated calls do not append the icons a second time.
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 10, 16, 18, 11})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_InfoBar.SetPicture(stripe.GetOnePngImage(48, 3, false, 1.0f));
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Invalidate();
}

void TForm_RestorePoints::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

void TForm_RestorePoints::VeskThreadTimer_StarterTimer() {
    // Disabled first so the one-shot start cannot fire again while the refresh pumps messages.
    VeskThreadTimer_Starter.Enabled = false;
    AdvToolBarButton_RefreshClick();
}

void TForm_RestorePoints::AdvToolBarButton_RefreshClick() {
    // Rows are cleared up front, so a failed read leaves an empty list rather than old points.
    Rows.Clear();
    HTMLabel_Status.SetHTMLText(MESSAGE_PLEASEWAIT);
    // Refresh and New are off during the read; ProcessPendingMessages paints the wait text and
    // disabled buttons before the synchronous call.
    AdvToolBarButton_Refresh.SetEnabled(false);
    AdvGlowButton_New.SetEnabled(false);
    ProcessPendingMessages();
    // Without an access object the read fails with the text "-", so the error path below covers
    // that case too. Cancelled points are never asked for.
    const auto points = access_
                            ? access_->ReadRestorePoints(false)
                            : std::expected<std::vector<TRestorePoint>, std::wstring>(std::unexpected(L"-"));
    // Refresh stays usable after a failure, so the user can try again.
    AdvToolBarButton_Refresh.SetEnabled(true);
    // On failure New stays disabled, the count reads 0 and the access object's error text follows
    // the general message; with the rows cleared nothing is selected, so the call below disables
    // Delete and Restore.
    if (!points) {
        Label_Status_Total.SetCaption(L"0");
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_RESTOREPOINTS_GENERAL_ERROR + L"<br>" + points.error());
        VirtualDrawTree_RPChange();
        return;
    }
    // Points are added at the top level in the order the system listed them, inside one update
    // batch.
    Rows.BeginUpdate();
    for (const TRestorePoint& point : *points)
        Rows.AddChild(nullptr, point);
    Rows.EndUpdate();
    // New rows arrive unsorted, so the current sort is applied again; a negative column means none
    // is set.
    if (VirtualDrawTree_RP.SortColumn() >= 0)
        VirtualDrawTree_RP.SortTree(VirtualDrawTree_RP.SortColumn(),
                                    VirtualDrawTree_RP.CurrentSortDirection());
    Label_Status_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_RESTOREPOINTS_INFOBAR_START);
    AdvGlowButton_New.SetEnabled(true);
    VirtualDrawTree_RPChange();
}

void TForm_RestorePoints::VirtualDrawTree_RPChange() {
    // Delete needs one or more selected points, Restore exactly one.
    const std::size_t selected = Rows.SelectedCount();
    AdvGlowButton_Delete.SetEnabled(selected > 0);
    AdvGlowButton_Restore.SetEnabled(selected == 1);
}

void TForm_RestorePoints::AdvGlowButton_NewClick() {
    if (!AskDescription || !access_)
        return;
    const std::optional<std::wstring> description = AskDescription();
    // A cancelled dialog, and a blank answer from a replaced AskDescription, both end here without
    // any System Restore call.
    if (!description || Trim(*description).empty())
        return;
    HTMLabel_Status.SetHTMLText(L"<b>" + MESSAGE_PLEASEWAIT + L"</b>");
    // The wait cursor is set by hand and put back after the synchronous call;
    // ProcessPendingMessages paints the bold wait text first.
    HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ProcessPendingMessages();
    const auto result = CreateCheckpoint(*access_, *description, FrequencySetting);
    ::SetCursor(previous);
    // Success needs both a value and status 0; the refresh then shows the new point and resets the
    // status text.
    if (result && *result == 0) {
        AdvToolBarButton_RefreshClick();
        return;
    }
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_RESTOREPOINTS_INFOBAR_START);
    // A call that failed outright adds its error text; a non-zero status adds nothing, having no
    // text of its own.
    ShowError(MESSAGEHTML_RESTOREPOINTS_NEW_ERROR + (result ? std::wstring() : L"<br>" + result.error()));
}

void TForm_RestorePoints::AdvGlowButton_DeleteClick() {
    if (!access_ || Rows.SelectedCount() == 0)
        return;
    if (AskYesOrNo(MESSAGEHTML_RESTOREPOINTS_ASKER_SURETODELETE, 7, 7) != IDYES)
        return;
    // Sequence numbers are taken from the selection first; the rows themselves stay until a
    // refresh.
    std::vector<std::int32_t> sequences;
    for (TreeNodeBase* node = Rows.GetFirstSelected(); node; node = Rows.GetNextSelected(node))
        sequences.push_back(RestorePointTree::Data(*node).SequenceNumber);
    int removed = 0;
    for (std::int32_t sequence : sequences) {
        const auto result = access_->RemoveRestorePoint(sequence);
        // A failed call or a non-zero code counts as not removed; the bool adds 0 or 1.
        removed += result && *result == 0;
    }
    const int failed = static_cast<int>(sequences.size()) - removed;
    // Only complete success refreshes the list; after a partial failure the rows stay as they
    // were, even the removed ones. Example: two selected, one already gone, gives removed 1 and
    // failed 1 for %1 and %2.
    if (failed == 0) {
        AdvToolBarButton_RefreshClick();
        ShowInfo(ReplaceAllNoCase(MESSAGEHTML_RESTOREPOINTS_DELETE_DONE_OK, L"%1", std::to_wstring(removed)));
    } else {
        ShowError(ReplaceAllNoCase(
            ReplaceAllNoCase(MESSAGEHTML_RESTOREPOINTS_DELETE_DONE_ERROR, L"%1", std::to_wstring(removed)),
            L"%2", std::to_wstring(failed)));
    }
}

void TForm_RestorePoints::AdvGlowButton_RestoreClick() {
    // Only the first selected row is used.
    TreeNodeBase* node = Rows.GetFirstSelected();
    if (!access_ || !node)
        return;
    if (AskYesOrNo(MESSAGEHTML_RESTOREPOINTS_ASKER_SURETORESTORE, 7, 7) != IDYES)
        return;
    HTMLabel_Status.SetHTMLText(L"<b>" + MESSAGE_PLEASEWAIT + L"</b>");
    HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ProcessPendingMessages();
    // A 0 means Windows rolls back at the next start, so the page only refreshes and reports
    // success; nothing is restarted here.
    const auto result = access_->RestoreToPoint(RestorePointTree::Data(*node).SequenceNumber);
    ::SetCursor(previous);
    if (!result || *result != 0) {
        HTMLabel_Status.SetHTMLText(MESSAGEHTML_RESTOREPOINTS_INFOBAR_START);
        ShowError(MESSAGEHTML_RESTOREPOINTS_GENERAL_ERROR +
                  (result ? std::wstring() : L"<br>" + result.error()));
        return;
    }
    AdvToolBarButton_RefreshClick();
    ShowInfo(MESSAGEHTML_RESTOREPOINTS_RESTORE_DONE_OK);
}
