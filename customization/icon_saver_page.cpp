// customization/icon_saver_page.cpp — the icon saver's page.
#include "customization/icon_saver_page.h"

#include <windows.h>

#include <shlobj.h>

#include "core/environment.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/canvas.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/list_page_search.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// SHCreateDirectoryExW makes every missing parent along the path too, so a fresh save-point folder
// several levels below the program folder needs only this one call.
void CreateDirectoryTree(const std::wstring& folder) {
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
}

// Pauses the calling thread, then handles the window messages queued during the pause before the
// caller goes on.
void Sleep_Pumping(unsigned ms) {
    Sleep(ms);
    ProcessPendingMessages();
}

// Joins at most `most` captions with ", ", and a longer list ends with ", ... (N)" where N is the
// full count. For example, 22 captions with most = 20 give the first 20 followed by ", ... (22)".
// An empty list gives empty text.
std::wstring Joined(const std::vector<std::wstring>& captions, std::size_t most = 20) {
    std::wstring text;
    for (std::size_t i = 0; i < captions.size() && i < most; ++i)
        text += (text.empty() ? L"" : L", ") + captions[i];
    if (captions.size() > most)
        text += L", ... (" + std::to_wstring(captions.size()) + L")";
    return text;
}

}  // namespace

// The leftovers are listed in a fixed order: not on the desktop, ambiguous, off-screen, failed,
// then incomplete. The text is empty only when all five lists are empty, and the restore handler
// reads that as "everything placed". The page test's report gives "Gone, Twin, Far".
std::wstring DescribeRestore(const RestoreReport& report) {
    std::vector<std::wstring> rest = report.notOnDesktop;
    for (const auto* list : {&report.ambiguous, &report.offScreen, &report.failed, &report.incomplete})
        rest.insert(rest.end(), list->begin(), list->end());
    return Joined(rest);
}

// The engine is built over Rows before Build runs, because Build binds the sort header to
// IconSaver and hands Rows to the tree. OnCreate arms the timer only when AutoStart is set, so the
// first listing comes from the first tick after creation. Tests clear AutoStart and call the
// refresh handler themselves.
TForm_IS::TForm_IS(ShellServices* shell, std::wstring folder)
    : ModulePage(shell, L"Form_IS"), folder_(std::move(folder)) {
    if (folder_.empty())
        folder_ = gProgramFolder + L"\\Backups\\IconSaver";
    IconSaver.emplace(Rows);
    Build();
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Label_Edit.SetCaption(MESSAGE_IS_EDIT_PLEASEENTER);
        AdvEdit1.SetText(L"");
        Label_Total.SetCaption(L"");
        status_.Show(10, MESSAGEHTML_IS_PLEASEWAIT, false);
        VeskThreadTimer1.Enabled = AutoStart;
    };
}

// The timer is stopped first so no tick can refresh a page that is being torn down. The tree is
// then detached from Rows before the engine that fills Rows is released.
TForm_IS::~TForm_IS() {
    VeskThreadTimer1.Enabled = false;
    VirtualDrawTree_IS.SetModel(nullptr);
    IconSaver.reset();
    Destroy();
}

void TForm_IS::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"IS";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 80, 2);
    toolBar.Add(AdvToolBarButton_Delete, L"Löschen", 70, 3);
    toolBar.Add(AdvGlowButton_Restore, L"Wiederherstellen", 100, 4);
    toolBar.Add(AdvToolBarButton_New, L"Speicherpunkt anlegen", 130, 5);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    for (Control* button : std::initializer_list<Control*>{&AdvToolBarButton_Refresh,
                                                           &AdvToolBarButton_Delete, &AdvGlowButton_Restore})
        button->SetEnabled(false);
    // Holds the translated heading of the icons a restore could not place; never shown itself.
    Label_NotMoved.SetParent(&AdvPanel_ControlBar);
    Label_NotMoved.SetVisible(false);
    Label_NotMoved.Tag = 1;
    Label_NotMoved.SetCaption(
        L"Nicht verschoben (nicht vorhanden, mehrfach vorhanden, ausserhalb aller Bildschirme "
        L"oder unvollständig gespeichert):");
    Label_Edit.SetParent(&AdvPanel_ControlBar);
    Label_Edit.AutoSize = false;
    // With the 800-pixel client width, x = 800 − 290 = 510 and a width of 284 leave 6 pixels to
    // the right edge, and the edit below uses the same column.
    Label_Edit.SetBounds(800 - 290, 8, 284, 16);
    Label_Edit.SetAnchors({false, true, true, false});
    AdvEdit1.SetParent(&AdvPanel_ControlBar);
    AdvEdit1.SetBounds(800 - 290, 28, 284, 22);
    AdvEdit1.SetAnchors({false, true, true, false});

    status_.Place(AdvSmoothPanel_InfoBar, 86, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.Center = true;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_DESC1, Label_Total, L"Speicherpunkte:"}});

    VirtualDrawTree_IS.SetAlign(Align::Client);
    // Multi-selection lets delete remove several save points in one go, while restore stays
    // limited to one selected row.
    VirtualDrawTree_IS.SelectionMode = TreeSelectionMode::Multi;
    VirtualDrawTree_IS.Tag = 1;
    VirtualDrawTree_IS.AddColumn(L"Vorhandene Speicherpunkte", 480);
    VirtualDrawTree_IS.AddColumn(L"Anzahl Symbole", 140);
    VirtualDrawTree_IS.AddColumn(L"Zeitpunkt", 128);
    VirtualDrawTree_IS.SetModel(&Rows);
    VirtualDrawTree_IS.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    // Returns the save point's name whatever column is asked for; the visible cell text comes from
    // DrawCell.
    VirtualDrawTree_IS.OnGetText = [](TreeNodeBase& node, int) { return TIconSaver::Model::Data(node).Name; };
    VirtualDrawTree_IS.SetCompare(Rows, &CompareSavePoints);
    // The refresh handler sorts by the column and order kept on the engine, so the sort chosen
    // through this header survives each re-read.
    BindSortHeader(VirtualDrawTree_IS, IconSaver, RowInView::Centred);
    VirtualDrawTree_IS.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_ISChange(); };
    FitColumnsOnResize(*this, VirtualDrawTree_IS, {0});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_Delete.OnClick = [this](Control&) { AdvToolBarButton_DeleteClick(); };
    AdvGlowButton_Restore.OnClick = [this](Control&) { AdvGlowButton_RestoreClick(); };
    AdvToolBarButton_New.OnClick = [this](Control&) { AdvToolBarButton_NewClick(); };
    // The handler disables the timer before doing anything, so each arming gives exactly one
    // refresh, 100 ms later.
    VeskThreadTimer1.Interval = 100;
    VeskThreadTimer1.Enabled = false;
    VeskThreadTimer1.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer1Timer(); };
}

void TForm_IS::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // Clearing first means each call leaves the list holding exactly the images added below, in
    // this order, however often the skin changes.
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 14, 11, 18})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

void TForm_IS::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

void TForm_IS::VeskThreadTimer1Timer() {
    // Disabled before refreshing, so a refresh that pumps messages cannot let the timer fire a
    // second time.
    VeskThreadTimer1.Enabled = false;
    AdvToolBarButton_RefreshClick();
}

void TForm_IS::Read() {
    // Ensures the folder exists before listing it, so a first run shows an empty list instead of
    // reading a path that is not there.
    CreateDirectoryTree(folder_);
    IconSaver->Read_Tree_FromDir(folder_);
}

void TForm_IS::AdvToolBarButton_RefreshClick() {
    status_.ShowPicture(10);
    Label_Total.SetCaption(L"");
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_IS_PLEASEWAIT);
    // Rows are emptied and all four buttons disabled before the message pump, so the cleared state
    // is painted and cannot be clicked while the read runs.
    Rows.Clear();
    for (Control* button :
         std::initializer_list<Control*>{&AdvToolBarButton_Refresh, &AdvToolBarButton_Delete,
                                         &AdvGlowButton_Restore, &AdvToolBarButton_New})
        button->SetEnabled(false);
    ProcessPendingMessages();
    Read();
    VirtualDrawTree_IS.SortTree(IconSaver->SortColumn, IconSaver->SortOrder);
    status_.Show(2, MESSAGEHTML_IS_STARTED, false);
    AdvToolBarButton_Refresh.SetEnabled(true);
    AdvToolBarButton_New.SetEnabled(true);
    Label_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    // Delete and restore are re-evaluated against the freshly read rows rather than left as they
    // were before the clear.
    VirtualDrawTree_ISChange();
}

void TForm_IS::VirtualDrawTree_ISChange() {
    // Restore needs exactly one selected row because its handler acts on the first selected row
    // only.
    AdvToolBarButton_Delete.SetEnabled(Rows.SelectedCount() >= 1);
    AdvGlowButton_Restore.SetEnabled(Rows.SelectedCount() == 1);
}

template <class Attempt>
void TForm_IS::RetryBehindClone(Attempt&& attempt) {
    ProcessPendingMessages();
    // Without a clone the attempt runs just once more as it stands, and its result is discarded.
    // The caller learns the outcome only through what the attempt itself captured.
    if (!IconSaver->Create_and_Show_DesktopClone()) {
        attempt();
        return;
    }
    IconSaver->Stop_ThemesService();
    IconSaver->Repaint_DesktopClone();
    // With the defaults of 41 attempts and 500 ms pauses, up to about 20.5 s of waiting pass
    // before giving up. The loop stops at the first attempt that returns true.
    for (int i = 0; i < RetryAttempts; ++i) {
        Sleep(RetryPauseMs);
        IconSaver->Repaint_DesktopClone();
        if (attempt())
            break;
    }
    // This runs whether or not an attempt succeeded, so the Themes service stopped above is always
    // started again and the clone freed.
    Sleep(100);
    IconSaver->Repaint_DesktopClone();
    IconSaver->Start_ThemesService();
    IconSaver->Free_DesktopClone();
    if (Shell())
        SetForegroundWindow(Shell()->MainWindowHandle());
}

void TForm_IS::AdvToolBarButton_NewClick() {
    const std::wstring name = AdvEdit1.Text();
    // The name is checked before anything is read or created; a name of blanks only is refused, as
    // the page test shows.
    if (!IsValidSavePointName(name)) {
        ShowWarning(MESSAGE_IS_NONAME);
        return;
    }
    CreateDirectoryTree(folder_);
    AdvToolBarButton_New.SetEnabled(false);
    ProcessPendingMessages();
    DesktopAccess status = DesktopAccess::Ok;
    std::wstring file = IconSaver->CreateNewSavePoint(folder_, name, status);
    // An empty file name means the first attempt failed. After a 100 ms pause the save is tried
    // again behind the clone, reusing the same name and status.
    if (file.empty()) {
        Sleep_Pumping(100);
        RetryBehindClone([&] {
            file = IconSaver->CreateNewSavePoint(folder_, name, status);
            return !file.empty();
        });
    }
    if (file.empty()) {
        ShowError(MESSAGEHTML_IS_ERROR_CREATING);
        return;
    }
    AdvToolBarButton_New.SetEnabled(true);
    // The refresh re-reads the folder, so the new file appears in the list.
    AdvToolBarButton_RefreshClick();
}

void TForm_IS::AdvGlowButton_RestoreClick() {
    // The restore button is enabled only with exactly one row selected, so the first selected row
    // is the chosen save point.
    auto* node = TIconSaver::Model::Cast(Rows.GetFirstSelected());
    if (!node)
        return;
    if (AskYesOrNo(MESSAGE_IS_ASK_RESTORE_V2, 6) != IDYES)
        return;
    AdvGlowButton_Restore.SetEnabled(false);
    ProcessPendingMessages();
    const std::wstring file = node->Data.FileName;
    RestoreReport report = IconSaver->RestoreSavePoint(file);
    // Nothing moved: the desktop may refuse while themes run; moved icons are never moved twice.
    if (report.moved == 0 && report.access != DesktopAccess::NoListView) {
        RetryBehindClone([&] {
            report = IconSaver->RestoreSavePoint(file);
            return report.moved > 0;
        });
    }
    // Info is shown only when something moved and nothing is left over. Otherwise a warning
    // appears, with the Label_NotMoved heading and the joined captions appended when there are
    // any. In the page test, Computer moves while the two Mail icons are ambiguous, which gives
    // one warning naming Mail.
    const std::wstring rest = DescribeRestore(report);
    if (report.moved > 0 && rest.empty())
        ShowInfo(MESSAGE_IS_RESTORE_DONE);
    else
        ShowWarning(MESSAGE_IS_RESTORE_FAILED +
                    (rest.empty() ? L"" : L"\r\n\r\n" + Label_NotMoved.Caption() + L"\r\n" + rest));
    AdvGlowButton_Restore.SetEnabled(true);
    ProcessPendingMessages();
}

void TForm_IS::AdvToolBarButton_DeleteClick() {
    if (!Rows.GetFirstSelected())
        return;
    if (AskYesOrNo(MESSAGE_IS_ASK_DELETE_V2, 6) != IDYES)
        return;
    // Holding each file name by reference is fine here because Rows changes only in the refresh
    // that follows the loop.
    for (TreeNodeBase* base = Rows.GetFirstSelected(); base; base = Rows.GetNextSelected(base)) {
        const std::wstring& file = TIconSaver::Model::Data(*base).FileName;
        // Files already gone are skipped; either way the refresh below lists only what is left in
        // the folder.
        if (FileExists(file))
            DeleteFileW(file.c_str());
    }
    AdvToolBarButton_RefreshClick();
}

void TForm_IS::DrawCell(TreeCellPaint& paint) {
    const TTreeData_IS& row = TIconSaver::Model::Cast(&paint.node)->Data;
    Font font = VirtualDrawTree_IS.GetFont();
    // White text is used only when the row is both selected and in the focused tree; every other
    // cell is black.
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    paint.canvas.SetFont(font);
    std::wstring text;
    if (paint.column == 0)
        text = row.Name;
    else if (paint.column == 1)
        text = row.Count >= 0 ? std::to_wstring(row.Count) : L"";
    else
        text = row.Date > 0 ? DateTimeToText(row.Date) : L"";
    const Rect r = paint.contentRect;
    // The text is inset 3 pixels on each side and 1 at the top. The width is clamped at 0 so a
    // column narrower than 6 pixels never gives a negative rectangle.
    paint.canvas.DrawText({r.left + 3, r.top + 1, std::max(0, r.width - 6), r.height - 1}, text,
                          DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
}
