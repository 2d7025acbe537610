// customization/context_menu_page.cpp — the context-menu manager's page.
#include "customization/context_menu_page.h"

#include <windows.h>

#include <shellapi.h>

#include <array>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/strings.h"
#include "core/trim.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "platform/forms/canvas.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/list_page_search.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Replaces every occurrence of placeholder with value; each search resumes just past the inserted
// value, so text inside value is never searched again. Example: "%1 of %1" with "%1" and "3"
// becomes "3 of 3".
std::wstring ReplaceAll(std::wstring text, std::wstring_view placeholder, const std::wstring& value) {
    for (std::size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// Opens the shell's properties sheet for the file, owned by window; the result is true only when
// ShellExecuteExW reports success.
bool ShowFileProperties(HWND window, const std::wstring& file) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.nShow = SW_SHOW;
    info.hwnd = window;
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace

// Works on an upper-cased copy, so every path it returns is upper case. A text shorter than 4
// characters, such as "x", yields an empty path, which makes the properties button do nothing.
std::wstring HandlerPropertiesPath(const std::wstring& serverFile) {
    std::wstring path = UpperAscii(serverFile);
    if (path.size() < 4)
        return {};
    path = ServerFilePath(path);
    // Only lines beginning with RUNDLL are treated as a launcher. Example: "RUNDLL32.EXE
    // SHELL32,CONTROL_RUNDLL" has ".EXE" at 8, so the text from 13 on (past ".EXE" and the space)
    // is "SHELL32,CONTROL_RUNDLL", and the comma cut leaves "SHELL32". Without ".EXE" the whole
    // line is kept.
    if (path.compare(0, 6, L"RUNDLL") == 0) {
        if (const std::size_t exe = path.find(L".EXE"); exe != std::wstring::npos)
            path = path.substr(std::min(path.size(), exe + 5));
        path = Trim(path);
        if (const std::size_t comma = path.find(L','); comma != std::wstring::npos)
            path = Trim(path.substr(0, comma));
        const std::wstring bare = path;
        // The Windows folder is tried first and the System folder second, so a match in the System
        // folder wins when both hold the name.
        for (const std::wstring& folder : {gWindowsFolder, gSystemFolder}) {
            if (FileExists(folder + L"\\" + bare))
                path = folder + L"\\" + bare;
        }
        // A match with ".DLL" appended overrides a bare match, so "SHELL32" resolves to the System
        // folder's SHELL32.DLL. When nothing exists, the bare library name is returned unchanged.
        for (const std::wstring& folder : {gWindowsFolder, gSystemFolder}) {
            if (FileExists(folder + L"\\" + bare + L".DLL"))
                path = folder + L"\\" + bare + L".DLL";
        }
        return path;
    }
    // For a non-RUNDLL text, a bare name such as "SHELL32.DLL" becomes a full path if found, with
    // the System folder winning. A full path never exists under a folder prefix, so it is returned
    // as it stands.
    const std::wstring bare = path;
    if (FileExists(gWindowsFolder + L"\\" + bare))
        path = gWindowsFolder + L"\\" + bare;
    if (FileExists(gSystemFolder + L"\\" + bare))
        path = gSystemFolder + L"\\" + bare;
    return path;
}

TForm_CM::TForm_CM(ShellServices* shell, ContextMenuPageSetup setup)
    : ModulePage(shell, L"Form_CM"), setup_(std::move(setup)) {
    // An empty backup folder is replaced here, before any apply can ask for a backup file name.
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    // The manager is built over Rows, the same model the tree view shows, so reading and filtering
    // act directly on the visible rows.
    CM.emplace(Rows, setup_.places);
    Build();
    // The shell's result is ignored; a failed properties call shows nothing. Tests replace this
    // callback to record the path.
    ShowProperties = [this](const std::wstring& path) { (void)ShowFileProperties(Handle(), path); };
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        ComboBoxEx_Filter.Clear();
        // The item order fixes the indices ComboBoxEx_FilterChange switches on: 0 all, 1 the
        // Microsoft filter, 2 the unknown filter.
        for (const std::wstring* text :
             {&MESSAGE_CM_FILTER_ALL, &MESSAGE_CM_FILTER_MICROSOFT, &MESSAGE_CM_FILTER_UNKNOWN})
            ComboBoxEx_Filter.AddItem(*text);
        ComboBoxEx_Filter.SetItemIndex(0);
        status_.Show(10, MESSAGEHTML_CM_PLEASEWAIT, false);
        // AutoStart is read only at creation, so it must be set before DoCreate; the tests turn it
        // off and call the refresh themselves.
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// Tear-down order: the timer is stopped so no refresh starts, the view lets go of Rows, and the
// check callback capturing this is cleared before the manager built on Rows is released and the
// form destroyed.
TForm_CM::~TForm_CM() {
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_CM2.SetModel(nullptr);
    Rows.OnChecked = nullptr;
    CM.reset();
    Destroy();
}

void TForm_CM::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"CM";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 80, 3);
    toolBar.Add(AdvGlowButton_Apply, L"Anwenden", 70, 2);
    toolBar.Add(AdvToolBarButton_Activate, L"Aktivieren", 70, 4);
    toolBar.Add(AdvGlowButton_Deactivate, L"Deaktivieren", 76, 5);
    toolBar.Add(AdvGlowButton_Info, L"Eigenschaften", 84, 6);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    // Row buttons stay disabled until a refresh and a selection turn them on through
    // VirtualDrawTree_CM2Change.
    for (Control* button : std::initializer_list<Control*>{&AdvGlowButton_Apply, &AdvToolBarButton_Activate,
                                                           &AdvGlowButton_Deactivate, &AdvGlowButton_Info})
        button->SetEnabled(false);

    PlaceFilterBox(AdvPanel_ControlBar, 800, ComboBoxEx_Filter, 164);
    // The filter combo and the search edit both rerun the same filter, so the manufacturer filter
    // and the search text always apply together.
    ComboBoxEx_Filter.OnChange = [this](ComboBox&) { ComboBoxEx_FilterChange(); };
    PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 33, 144);
    BindSearchEdit(CurvyEdit_Filter, [this] { ComboBoxEx_FilterChange(); });

    status_.Place(AdvSmoothPanel_InfoBar, 88, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.Center = true;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_DESC1, Label_Status_Total, L"Einträge gesamt:"},
                       {Image_Status_Visible, Label_DESC2, Label_Status_Visible, L"Einträge sichtbar:"},
                       {Image_Status_Changes, Label_DESC3, Label_Status_Changes, L"Änderungen:"}});

    VirtualDrawTree_CM2.SetAlign(Align::Client);
    VirtualDrawTree_CM2.Tag = 1;
    // The five columns match the five cases DrawCell paints, index for index.
    VirtualDrawTree_CM2.AddColumn(L"Eintrag", 188);
    VirtualDrawTree_CM2.Column(0).MinWidth = 48;
    VirtualDrawTree_CM2.AddColumn(L"Hersteller", 128);
    VirtualDrawTree_CM2.AddColumn(L"Typ", 140);
    VirtualDrawTree_CM2.AddColumn(L"Beschreibung", 200);
    VirtualDrawTree_CM2.AddColumn(L"Zugehörige DLL-Datei", 120);
    VirtualDrawTree_CM2.SetModel(&Rows);
    VirtualDrawTree_CM2.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    // Returns the display name for every column index.
    VirtualDrawTree_CM2.OnGetText = [](TreeNodeBase& node, int) {
        return TContextMenuManager::Model::Data(node).Display_Name;
    };
    // Sorting uses CompareHandlers; the refresh re-sorts with the manager's stored SortColumn and
    // SortOrder.
    VirtualDrawTree_CM2.SetCompare(Rows, &CompareHandlers);
    BindSortHeader(VirtualDrawTree_CM2, CM, RowInView::Centred);
    VirtualDrawTree_CM2.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_CM2Change(); };
    Rows.OnChecked = [this](TreeNodeBase&) { VirtualDrawTree_CM2Checked(); };
    FitColumnsOnResize(*this, VirtualDrawTree_CM2, {0, 3, 4});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvGlowButton_Apply.OnClick = [this](Control&) { AdvGlowButton_ApplyClick(); };
    AdvToolBarButton_Activate.OnClick = [this](Control&) { AdvToolBarButton_ActivateClick(); };
    AdvGlowButton_Deactivate.OnClick = [this](Control&) { AdvGlowButton_DeactivateClick(); };
    AdvGlowButton_Info.OnClick = [this](Control&) { AdvGlowButton_InfoClick(); };
    // The timer fires once, 200 ms after creation, and disables itself in its handler; it stays
    // off until OnCreate enables it.
    VeskThreadTimer_Starter.Interval = 200;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_CM::ApplyStripeIcons(const TStripeSkinner& stripe) {
    // The list is cleared first so a reskin replaces the icons instead of appending a second set.
    PngImageList_32.Clear();
    for (int cell : {75, 23, 0, 10, 62, 63, 3})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Image_Status_Visible.SetPicture(stripe.GetOnePngImage(16, 60, false, 1.0f));
    Image_Status_Changes.SetPicture(stripe.GetOnePngImage(16, 23, false, 1.0f));
    Image_Search.SetPicture(stripe.GetOnePngImage(16, 15, false, 0.5f));
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

void TForm_CM::UseSetup(ContextMenuPageSetup setup) {
    setup_ = std::move(setup);
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    // Rows is emptied before the new manager is built over it; nothing is read until the next
    // refresh calls Read.
    Rows.Clear();
    CM.emplace(Rows, setup_.places);
}

TContextMenuManager::Node* TForm_CM::Selected() const {
    // Only the first selected row counts; the result is null when nothing is selected.
    return TContextMenuManager::Model::Cast(Rows.GetFirstSelected());
}

void TForm_CM::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

void TForm_CM::VeskThreadTimer_StarterTimer() {
    // Disabled first so the read runs once; pending messages are processed so the wait status is
    // painted before the read blocks.
    VeskThreadTimer_Starter.Enabled = false;
    ProcessPendingMessages();
    AdvToolBarButton_RefreshClick();
}

void TForm_CM::AdvToolBarButton_RefreshClick() {
    status_.ShowPicture(10);
    Label_Status_Total.SetCaption(L"");
    Label_Status_Visible.SetCaption(L"");
    Label_Status_Changes.SetCaption(L"");
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_CM_PLEASEWAIT);
    Rows.Clear();
    // Refresh itself is disabled too, so it cannot start again while ProcessPendingMessages runs
    // during the read.
    for (Control* control : std::initializer_list<Control*>{
             &AdvToolBarButton_Refresh, &AdvGlowButton_Apply, &AdvToolBarButton_Activate,
             &AdvGlowButton_Deactivate, &ComboBoxEx_Filter, &CurvyEdit_Filter})
        control->SetEnabled(false);
    ProcessPendingMessages();
    // A failing read is reported, but the page still sorts, re-enables its controls and shows
    // whatever rows were read.
    try {
        CM->Read();
    } catch (...) {
        ShowError(DescribeException(std::current_exception()));
    }
    VirtualDrawTree_CM2.SortTree(CM->SortColumn, CM->SortOrder);
    status_.Show(2, MESSAGEHTML_CM_DONE, false);
    // Apply and the row buttons are not re-enabled here: Update_Displays enables Apply from the
    // change count, and VirtualDrawTree_CM2Change sets the row buttons from the selection.
    for (Control* control :
         std::initializer_list<Control*>{&AdvToolBarButton_Refresh, &ComboBoxEx_Filter, &CurvyEdit_Filter})
        control->SetEnabled(true);
    Update_Displays();
    // Reapplies the current filter and search text to the freshly read rows.
    ComboBoxEx_FilterChange();
    VirtualDrawTree_CM2Change();
}

void TForm_CM::Update_Displays() {
    std::size_t visible = 0;
    // Visible counts rows the filter and search left shown; the total counts every row, hidden or
    // not.
    Rows.ForEachNode([&](const TreeNodeBase& node) { visible += node.IsVisible() ? 1 : 0; });
    const std::int32_t changes = CM ? CM->Count_Current_Changes() : 0;
    Label_Status_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    Label_Status_Visible.SetCaption(std::to_wstring(visible));
    Label_Status_Changes.SetCaption(std::to_wstring(changes));
    // Apply is enabled only while at least one check box differs from what was read.
    AdvGlowButton_Apply.SetEnabled(changes > 0);
    ProcessPendingMessages();
}

void TForm_CM::VirtualDrawTree_CM2Change() {
    TContextMenuManager::Node* node = Selected();
    if (!node) {
        AdvToolBarButton_Activate.SetEnabled(false);
        AdvGlowButton_Deactivate.SetEnabled(false);
        AdvGlowButton_Info.SetEnabled(false);
        return;
    }
    // Only an unchecked row can be activated; any other state enables Deactivate instead. Info
    // also needs a server file text.
    const bool activate = node->GetCheckState() == CheckState::Unchecked;
    AdvToolBarButton_Activate.SetEnabled(activate);
    AdvGlowButton_Deactivate.SetEnabled(!activate);
    AdvGlowButton_Info.SetEnabled(!node->Data.Server_File.empty());
}

void TForm_CM::VirtualDrawTree_CM2Checked() {
    // Counters are updated before the buttons, so Apply reflects the new change count.
    Update_Displays();
    VirtualDrawTree_CM2Change();
}

void TForm_CM::AdvToolBarButton_ActivateClick() {
    if (TContextMenuManager::Node* node = Selected()) {
        // Writing the state makes VirtualDrawTree_CM2Change switch the buttons: an activated row
        // enables only Deactivate.
        Rows.WriteCheckState(node, CheckState::Checked);
        VirtualDrawTree_CM2Change();
        Update_Displays();
    }
}

void TForm_CM::AdvGlowButton_DeactivateClick() {
    if (TContextMenuManager::Node* node = Selected()) {
        Rows.WriteCheckState(node, CheckState::Unchecked);
        VirtualDrawTree_CM2Change();
        Update_Displays();
    }
}

void TForm_CM::AdvGlowButton_InfoClick() {
    TContextMenuManager::Node* node = Selected();
    if (!node)
        return;
    const std::wstring path = HandlerPropertiesPath(node->Data.Server_File);
    // An unresolvable server text (empty path) or a missing callback shows nothing.
    if (!path.empty() && ShowProperties)
        ShowProperties(path);
}

void TForm_CM::ComboBoxEx_FilterChange() {
    if (!CM)
        return;
    // Index 1 passes (true, false), index 2 passes (false, true), and index 0 or no selection (-1)
    // passes (true, true).
    switch (ComboBoxEx_Filter.ItemIndex()) {
        case 1:
            CM->Filter(true, false);
            break;
        case 2:
            CM->Filter(false, true);
            break;
        default:
            CM->Filter(true, true);
            break;
    }
    // The search text then narrows only the rows the filter left shown, matching on name or server
    // file; in the tests "SHELL32" leaves 1 of 2 rows visible.
    NarrowToSearch(Rows, CurvyEdit_Filter, SearchScope::ShownRows, [](const TTreeData_CM& row) {
        return std::array<std::wstring_view, 2>{row.Display_Name, row.Server_File};
    });
    Update_Displays();
    // When a selected row was hidden and dropped, the row buttons are refreshed, so a hidden
    // selection leaves Info disabled.
    if (DropHiddenSelection(Rows))
        VirtualDrawTree_CM2Change();
}

void TForm_CM::AdvGlowButton_ApplyClick() {
    if (!CM)
        return;
    const std::int32_t count = CM->Count_Current_Changes();
    // With no changes the click does nothing and asks nothing.
    if (count == 0)
        return;
    // The %1 in the question becomes the change count, e.g. "1" for one unchecked row.
    if (AskYesOrNo(ReplaceAll(MESSAGE_CM_SURETOAPPLY, L"%1", std::to_wstring(count)), 6) != IDYES)
        return;
    const std::wstring file = MakeBackupFileName(setup_.backupFolder, L"CM");
    // Without a backup file name nothing is applied.
    if (file.empty()) {
        ShowError(kBackupFileError);
        return;
    }
    const TContextMenuManager::ApplyResult result = CM->ApplyChanges(file);
    // The backup's info records how many entries were actually changed.
    BackupWriteInfo(file, L"CM", L"CM_CHANGED", true, std::to_wstring(result.changed));
    if (result.changed > 0 && Shell())
        Shell()->Show_Reboot_Hinweis();
    // Re-reads after applying, so the rows show the written state and the change count returns to
    // 0.
    AdvToolBarButton_RefreshClick();
}

void TForm_CM::DrawCell(TreeCellPaint& paint) {
    const auto* node = TContextMenuManager::Model::Cast(&paint.node);
    const TTreeData_CM& row = node->Data;
    Font font = VirtualDrawTree_CM2.GetFont();
    // White text only when the row is selected and the view focused; black otherwise.
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // Bold marks a pending change: the row's check state differs from the state read from the
    // registry.
    font.bold = node->GetCheckState() != row.Read_CheckState;
    paint.canvas.SetFont(font);
    std::wstring text;
    switch (paint.column) {
        case 0:
            text = row.Display_Name;
            break;
        case 1:
            text = row.Company;
            break;
        case 2:
            text = HandlerTypeText(row.Key_Parent);
            break;
        case 3:
            text = row.Description;
            break;
        case 4:
            text = row.Server_File;
            break;
        default:
            break;
    }
    const Rect r = paint.contentRect;
    // Text starts 2 px below the cell top and leaves 2 px on the right, width clamped at 0; it
    // stays on one line, ends with an ellipsis when cut, and shows "&" literally.
    paint.canvas.DrawText({r.left, r.top + 2, std::max(0, r.width - 2), r.height - 2}, text,
                          DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
}
