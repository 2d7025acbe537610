// performance/uninstall_page.cpp — the uninstall manager's page.
#include "performance/uninstall_page.h"

#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>

#include <algorithm>
#include <array>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/strings.h"
#include "core/wow64.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/ratings_page.h"
#include "performance/uninstall_rules.h"
#include "platform/forms/canvas.h"
#include "shell/file_icon.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/list_page_search.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

constexpr int kColumnName = 0;

std::wstring LastComponent(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring DateText(double oleDate) {
    if (oleDate <= 0)
        return {};
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(oleDate, &time))
        return {};
    wchar_t text[64] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, 64);
    return text;
}

}  // namespace

std::wstring UninstallRunCommand(const TTreeData_Uninstall& row) {
    const std::wstring key = LastComponent(row.KeyPath);
    // A braced product code is 38 characters long: 32 hex digits, four hyphens and the two braces.
    // Only a Windows Installer row whose key name has exactly that shape is run as msiexec /x. A
    // flagged row with any other key name falls through to its own command.
    if (row.IsWindowsInstaller && key.size() == 38 && key.front() == L'{' && key.back() == L'}')
        return L"msiexec.exe /x " + key;
    // The tests below work on an uppercased copy. The command that is returned keeps its original
    // case.
    std::wstring upper = UpperAscii(row.UninstallCommand);
    // Trailing quotes and spaces are stripped so that a quoted path is caught as well. For
    // example, "\"D:\\Setup\\product.MSI\"" ends in .MSI once the closing quote is gone.
    while (!upper.empty() && (upper.back() == L'"' || upper.back() == L' '))
        upper.pop_back();
    // A command that ends in .MSI and never mentions MSIEXEC gives an empty result, so no run is
    // offered. An empty command also comes out empty, through the return below.
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, L".MSI") == 0 &&
        upper.find(L"MSIEXEC") == std::wstring::npos)
        return {};
    return row.UninstallCommand;
}

// The backup folder is settled first. Then the manager is bound to Rows and the configured places,
// and only then are the controls built. Nothing is read here; the first read comes from the
// starter timer or from an explicit refresh.
TForm_Uninstall::TForm_Uninstall(ShellServices* shell, UninstallPageSetup setup)
    : ModulePage(shell, L"Form_Uninstall"), setup_(std::move(setup)) {
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    UNINSTALL.emplace(Rows, setup_.places);
    Build();
    // This default runner waits for the process, started in the program folder, when asked to.
    // Otherwise it hands the command to the shell and returns at once. Tests replace it to record
    // commands instead.
    RunCommand = [](const std::wstring& command, bool wait) {
        if (wait)
            (void)RunProcessAndWait(command, gProgramFolder, SW_SHOWNORMAL);
        else
            ShellExecuteW(nullptr, nullptr, command.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    // The starter timer is armed only when AutoStart is set, so the first read begins after
    // creation rather than inside the constructor.
    OnCreate = [this](Form&) {
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        status_.Show(10, MESSAGEHTML_UNINSTALL_PLEASEWAIT, false);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// The timer is stopped and Rows is detached from the tree before the controls are destroyed. That
// way neither can reach the page's data during teardown.
TForm_Uninstall::~TForm_Uninstall() {
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_UNINSTALL.SetModel(nullptr);
    Destroy();
}

// Builds the toolbar, the search edit, the info bar with its two counters and the four-column
// tree, and wires every handler. Uninstall and Delete start disabled until a row is selected.
void TForm_Uninstall::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"UNINSTALL";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 90, 2);
    toolBar.Add(AdvToolBarButton_Uninstall, L"Anwendung deinstallieren", 150, 4);
    toolBar.Add(AdvToolBarButton_DeleteEntry, L"Eintrag löschen", 110, 3);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 80, Shell());
    AdvToolBarButton_Uninstall.SetEnabled(false);
    AdvToolBarButton_DeleteEntry.SetEnabled(false);
    PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 19, 164);
    // Every change to the search text re-runs Apply_Filter.
    BindSearchEdit(CurvyEdit_Filter, [this] { Apply_Filter(); });

    status_.Place(AdvSmoothPanel_InfoBar, 70, 11);
    InfoBar = &AdvSmoothPanel_InfoBar;
    Image_InfoBar.Center = true;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_Status_Total, Label_TotalDESC, Label_UNINSTALL_Total, L"Anwendungen:"},
                       {Image_Status_Apps, Label_DefektDESC, Label_UNINSTALL_Defekt, L"Defekte Einträge:"}},
                      14, 22);

    VirtualDrawTree_UNINSTALL.SetAlign(Align::Client);
    VirtualDrawTree_UNINSTALL.Tag = 1;
    VirtualDrawTree_UNINSTALL.AddColumn(L"Eintrag", 360);
    VirtualDrawTree_UNINSTALL.AddColumn(L"Hersteller", 220);
    VirtualDrawTree_UNINSTALL.AddColumn(L"Installiert am", 88);
    VirtualDrawTree_UNINSTALL.AddColumn(L"Grösse", 88, TextAlignment::Right);
    VirtualDrawTree_UNINSTALL.SetModel(&Rows);
    VirtualDrawTree_UNINSTALL.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    VirtualDrawTree_UNINSTALL.SetCompare(Rows, &CompareUninstallRows);
    // Header clicks sort through the manager's SortColumn and SortOrder. Each refresh reapplies
    // them after the reread.
    BindSortHeader(VirtualDrawTree_UNINSTALL, UNINSTALL, RowInView::Nearest);
    VirtualDrawTree_UNINSTALL.OnSelectionChange = [this](TreeListView&) {
        VirtualDrawTree_UNINSTALLChange();
    };
    // A right click first selects the row under the pointer.
    VirtualDrawTree_UNINSTALL.OnMouseUp = [this](Control&, const MouseEvent& e) {
        if (e.button != MouseButton::Right)
            return;
        SelectRowAt(VirtualDrawTree_UNINSTALL, e.x, e.y);
    };
    // Only the name and publisher columns, 0 and 1, stretch when the page is resized.
    FitColumnsOnResize(*this, VirtualDrawTree_UNINSTALL, {0, 1});
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_Uninstall.OnClick = [this](Control&) { AdvToolBarButton_UninstallClick(); };
    AdvToolBarButton_DeleteEntry.OnClick = [this](Control&) { AdvToolBarButton_DeleteEntryClick(); };
    // The timer stays off here; OnCreate turns it on when AutoStart is set.
    VeskThreadTimer_Starter.Interval = 100;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

// Rebuilds the 32-pixel toolbar images and the info-bar pictures from the stripe, then repaints
// the page.
void TForm_Uninstall::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_32.Clear();
    for (int cell : {75, 23, 10, 16, 100})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_Status_Total.SetPicture(stripe.GetOnePngImage(16, 60, false, 1.0f));
    Image_Status_Apps.SetPicture(stripe.GetOnePngImage(16, 64, false, 1.0f));
    Image_Search.SetPicture(stripe.GetOnePngImage(16, 15, false, 0.5f));
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

// Rows is cleared before the manager is rebuilt on it, so no nodes from the old places remain. The
// new keys are read only at the next refresh.
void TForm_Uninstall::UseSetup(UninstallPageSetup setup) {
    setup_ = std::move(setup);
    UseProgramBackupFolderIfEmpty(setup_.backupFolder);
    Rows.Clear();
    UNINSTALL.emplace(Rows, setup_.places);
}

// Returns null when no row is selected; every caller checks for that.
TUninstallManager::Node* TForm_Uninstall::Selected() const {
    return TUninstallManager::Model::Cast(Rows.GetFirstSelected());
}

void TForm_Uninstall::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// The timer switches itself off first, so it triggers exactly one refresh.
void TForm_Uninstall::VeskThreadTimer_StarterTimer() {
    VeskThreadTimer_Starter.Enabled = false;
    AdvToolBarButton_RefreshClick();
}

// The counters and details are cleared and the buttons disabled. Pending messages are then
// processed so the emptied page paints before Read blocks.
void TForm_Uninstall::AdvToolBarButton_RefreshClick() {
    status_.ShowPicture(10);
    Label_UNINSTALL_Total.SetCaption(L"");
    Label_UNINSTALL_Defekt.SetCaption(L"");
    HTMLabel_Status.SetHTMLText(MESSAGEHTML_UNINSTALL_PLEASEWAIT);
    Rows.Clear();
    // While Refresh is disabled, VirtualDrawTree_UNINSTALLChange ignores the selection changes
    // caused by clearing and refilling Rows.
    AdvToolBarButton_Refresh.SetEnabled(false);
    AdvToolBarButton_DeleteEntry.SetEnabled(false);
    AdvToolBarButton_Uninstall.SetEnabled(false);
    ProcessPendingMessages();
    // A failing read is reported but does not end the refresh. Whatever rows were read are still
    // sorted, filtered and counted, and Refresh is enabled again.
    try {
        UNINSTALL->Read();
    } catch (...) {
        ShowError(DescribeException(std::current_exception()));
    }
    VirtualDrawTree_UNINSTALL.SortTree(UNINSTALL->SortColumn, UNINSTALL->SortOrder);
    Apply_Filter();
    AdvToolBarButton_Refresh.SetEnabled(true);
    Label_UNINSTALL_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    Label_UNINSTALL_Defekt.SetCaption(std::to_wstring(UNINSTALL->Defekt));
    // The selection handler runs again now that Refresh is enabled. It sets the buttons and the
    // info bar for the current selection, or asks the user to pick a row.
    VirtualDrawTree_UNINSTALLChange();
}

void TForm_Uninstall::VirtualDrawTree_UNINSTALLChange() {
    if (!AdvToolBarButton_Refresh.Enabled())
        return;
    TUninstallManager::Node* node = Selected();
    if (!node) {
        status_.Show(2, MESSAGEHTML_UNINSTALL_PLEASESELECT, false);
        AdvToolBarButton_DeleteEntry.SetEnabled(false);
        AdvToolBarButton_Uninstall.SetEnabled(false);
        return;
    }
    const TTreeData_Uninstall& row = node->Data;
    AdvToolBarButton_DeleteEntry.SetEnabled(true);
    // Uninstall is enabled only where UninstallRunCommand has something to start. A package-only
    // row can still be deleted but not run.
    AdvToolBarButton_Uninstall.SetEnabled(!UninstallRunCommand(row).empty());
    if (row.Defekt) {
        status_.ShowPicture(4);
    } else if (!row.IconFile.empty()) {
        // A negative icon index is clamped to 0. The info-bar picture is replaced only when
        // extraction produced an image.
        Bitmap32 icon = FileIcon(row.IconFile, std::max(0, row.IconIndex), true);
        if (icon.Width() > 0)
            Image_InfoBar.SetPicture(std::move(icon));
    }
    // The placeholders are filled as follows: %1 takes the version, %2 the info URL and %3 the
    // uninstall command. An empty version or URL shows the "none" text.
    std::wstring text =
        ReplaceAllNoCase(MESSAGEHTML_UNINSTALL_SELECTEDINFO, L"%1",
                         row.DisplayVersion.empty() ? MESSAGE_UNINSTALL_DETAILS_NONE : row.DisplayVersion);
    text = ReplaceAllNoCase(text, L"%3", row.UninstallCommand);
    text = ReplaceAllNoCase(text, L"%2",
                            row.URLInfoAbout.empty() ? MESSAGE_UNINSTALL_DETAILS_NONE : row.URLInfoAbout);
    // For a defective row the defect notice is put in front of the details; the test checks that
    // it sits at position 0.
    if (row.Defekt)
        text = MESSAGEHTML_UNINSTALL_DETAILS_DEFEKT + L"<br>" + text;
    HTMLabel_Status.SetHTMLText(text);
}

void TForm_Uninstall::AdvToolBarButton_UninstallClick() {
    TUninstallManager::Node* node = Selected();
    if (!node)
        return;
    const std::wstring command = UninstallRunCommand(node->Data);
    if (command.empty())
        return;
    // The run goes ahead only on an explicit Yes.
    if (AskYesOrNo(ReplaceAllNoCase(MESSAGE_UNINSTALL_SURETOUNINSTALL, L"%1", node->Data.DisplayName), 7) !=
        IDYES)
        return;
    // The runner waits when the uppercased command contains .EXE. For example, "msiexec.exe /x
    // {…}" waits. The list is reread afterwards in either case.
    if (RunCommand)
        RunCommand(command, UpperAscii(command).find(L".EXE") != std::wstring::npos);
    AdvToolBarButton_RefreshClick();
}

void TForm_Uninstall::AdvToolBarButton_DeleteEntryClick() {
    TUninstallManager::Node* node = Selected();
    if (!node)
        return;
    // The row is copied, so the fields used below do not depend on the node. The refresh at the
    // end clears every node.
    const TTreeData_Uninstall row = node->Data;
    if (AskYesOrNo(ReplaceAllNoCase(MESSAGE_UNINSTALL_SURETODELETE, L"%1", row.DisplayName), 7) != IDYES)
        return;
    // If no backup file name can be made, nothing is deleted.
    const std::wstring file = MakeBackupFileName(setup_.backupFolder, L"UNINSTALL");
    if (file.empty()) {
        ShowError(kBackupFileError);
        return;
    }
    BackupWriteInfo(file, L"UNINSTALL", L"UNINSTALL_DELETED", true, row.DisplayName);
    // Exactly the row's own key: its hive and the view it was read in.
    const bool use64 = gRegUse64BitView;
    gRegUse64BitView = use64 && !row.View32;
    // The key is deleted only if its backup succeeded.
    if (BackupRegistryKey(row.Root, row.KeyPath, file))
        RegDeleteKey(row.Root, row.KeyPath);
    gRegUse64BitView = use64;
    // The backup is finished and the list reread whether or not the key was deleted.
    BackupFinishInfo(file);
    AdvToolBarButton_RefreshClick();
}

void TForm_Uninstall::Apply_Filter() {
    // An empty list has nothing to filter.
    if (Rows.Empty())
        return;
    // The search text is matched against the display name and the publisher. The test shows
    // "fabrikam" matching the publisher "Fabrikam".
    NarrowToSearch(Rows, CurvyEdit_Filter, SearchScope::AllRows, [](const TTreeData_Uninstall& row) {
        return std::array<std::wstring_view, 2>{row.DisplayName, row.Publisher};
    });
    // If the filter hid the selected row and its selection was dropped, the details and buttons
    // are updated to match.
    if (DropHiddenSelection(Rows))
        VirtualDrawTree_UNINSTALLChange();
}

// Returns the row's index in ImageList_Icons, or -1 when it has no icon. Results are cached by
// file and raw index, failures included, so an icon file is opened at most once rather than at
// every paint.
int TForm_Uninstall::IconOf(const TTreeData_Uninstall& row) {
    if (row.IconFile.empty())
        return -1;
    const auto key = std::make_pair(row.IconFile, row.IconIndex);
    if (auto found = icons_.find(key); found != icons_.end())
        return found->second;
    Bitmap32 icon = FileIcon(row.IconFile, std::max(0, row.IconIndex), false);
    const int index = icon.Width() > 0 ? ImageList_Icons.Add(icon) : -1;
    icons_.emplace(key, index);
    return index;
}

void TForm_Uninstall::DrawCell(TreeCellPaint& paint) {
    const TTreeData_Uninstall& row = TUninstallManager::Model::Cast(&paint.node)->Data;
    Font font = VirtualDrawTree_UNINSTALL.GetFont();
    // The text is white for a focused selection, red for a defective row and black otherwise.
    font.color =
        paint.selected && paint.focused ? RGB(255, 255, 255) : (row.Defekt ? RGB(220, 0, 0) : RGB(0, 0, 0));
    paint.canvas.SetFont(font);
    const Rect r = paint.contentRect;
    auto text = [&](const std::wstring& value, int offset, UINT align) {
        // Text is inset by the given offset and one pixel from the top, with a 3-pixel right
        // margin. The width never goes below zero; an 88-pixel column with offset 3 leaves 82
        // pixels.
        paint.canvas.DrawText({r.left + offset, r.top + 1, std::max(0, r.width - offset - 3), r.height - 1},
                              value, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
    };
    // This buffer starts as "." and is overwritten with the user's decimal separator only when the
    // size column is drawn.
    wchar_t decimal[4] = L".";
    switch (paint.column) {
        case kColumnName: {
            const int icon = IconOf(row);
            if (icon >= 0)
                ImageList_Icons.Draw(paint.canvas.Dc(), r.left + 2, r.top + (r.height - 16) / 2, icon, true);
            text(row.DisplayName, 22, DT_LEFT);
            break;
        }
        case 1:
            text(row.Publisher, 3, DT_LEFT);
            break;
        case 2:
            text(DateText(row.InstallDate), 3, DT_LEFT);
            break;
        case 3:
            GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 4);
            text(FormatEstimatedSize(row.EstimatedSize, decimal[0]), 3, DT_RIGHT);
            break;
        default:
            break;
    }
}
