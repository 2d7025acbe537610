// performance/startup_tuner_page.cpp — the startup tuner's page: layout, refresh with the ratings,
// filter and counters, the verdict, the changes through the page's backup, the rating download and
// the online rating.
#include "performance/startup_tuner_page.h"

#include <windows.h>

#include <shellapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "core/trim.h"
#include "core/wow64.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/rate_online_dialog.h"
#include "performance/ratings_page.h"
#include "performance/startup_tuner_dialogs.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/icon_bitmap.h"
#include "platform/graphics/image_decode.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/list_page_search.h"
#include "shell/live_settings.h"
#include "shell/page_backups.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Column indices used by DrawCell: the name with its icon, and the rating stars; the description
// column in between is matched there as plain 1.
constexpr int kColumnName = 0;
constexpr int kColumnRating = 2;

// The shell's icon of a program file, or an empty picture.
Bitmap32 ShellIconOf(const std::wstring& file, bool large) {
    // For paths containing SYSTEM32, a Wow64RedirectionOff is held until the function returns;
    // other paths are looked up as they are.
    std::optional<Wow64RedirectionOff> redirection;
    if (UpperAscii(file).find(L"SYSTEM32") != std::wstring::npos)
        redirection.emplace();
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(file.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                        SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON)) ||
        !info.hIcon)
        return {};
    Bitmap32 picture = BitmapFromIcon(info.hIcon, large ? 48 : 16);
    // The icon returned by SHGetFileInfoW belongs to the caller, so it is destroyed once it has
    // been copied into the bitmap.
    DestroyIcon(info.hIcon);
    return picture;
}

}  // namespace

// --- the page

namespace {

// The setup with every empty place filled with the program's own.
StartupTunerSetup Completed(StartupTunerSetup setup) {
    // An empty data folder becomes the data folder under the program folder; an empty backup
    // folder and product key also fall back to the program's own.
    if (setup.dataFolder.empty())
        setup.dataFolder = gProgramFolder + L"\\data";
    UseProgramBackupFolderIfEmpty(setup.backupFolder);
    if (setup.productKey.empty())
        setup.productKey = kProductKey;
    return setup;
}

RatingsClient MakeRatingsClient(const StartupTunerSetup& setup) {
    // The ratings client is built from the completed setup's registry root, product key, server
    // address and data folder.
    return MakeRatingsClient(setup.productRoot, setup.productKey, setup.serverBase, setup.dataFolder);
}

}  // namespace

// Ratings is given its own completed copy of `setup`, and setup_ takes the moved original; this
// depends on Ratings being initialised before setup_, because the move empties `setup`.
TForm_ST::TForm_ST(ShellServices* shell, StartupTunerSetup setup)
    : ModulePage(shell, L"Form_ST"),
      Ratings(MakeRatingsClient(Completed(setup))),
      setup_(Completed(std::move(setup))) {
    // The manager needs the tree model and the completed places, so it is built after setup_ is
    // set and before Build wires the tree to Rows.
    ST.emplace(Rows, setup_.places);
    Build();
    // Each Ask callback is a replaceable member; the page only calls them and treats an empty
    // optional or a rating outside 1 to 5 as a cancel.
    AskRating = [](const std::wstring& name) { return AskOnlineRating(name); };
    AskCommandLine = [](const std::wstring& command) -> std::optional<std::wstring> {
        auto dialog = CreateForm<TForm_KTRV_ST_CommandLine>();
        dialog->Edit1.SetText(command);
        dialog->ShowModal();
        if (!dialog->OK)
            return std::nullopt;
        // The command is returned untrimmed; the edit handler compares it with the old command and
        // ignores an unchanged one.
        return dialog->Edit1.Text();
    };
    AskNewEntry = [this]() -> std::optional<NewStartupEntry> {
        auto dialog = CreateForm<TForm_KTRV_ST_NewEntry>();
        // The dialog's empty-field warning is routed to the page's own warning box.
        dialog->ShowWarning = [this](const std::wstring& text) { ShowWarning(text); };
        dialog->ShowModal();
        if (!dialog->OK)
            return std::nullopt;
        // Only the name is trimmed; the command is stored as typed.
        return NewStartupEntry{Trim(dialog->Edit_Name.Text()), dialog->Edit_CommandLine.Text(),
                               dialog->CheckBox_AllUsers.Checked()};
    };
    OnCreate = [this](Form&) {
        Hide_Download_Error = false;
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Button_AbortDownload.SetCaption(MESSAGE_ABORT);
        // READING_SETTINGS_NOW keeps ComboBox_Filter_STChange from filtering while the box is
        // refilled with placeholders; Update_ST_ComboBoxen later replaces them with the captions
        // and counts.
        READING_SETTINGS_NOW = true;
        ComboBox_Filter_ST.Clear();
        // Seven items, one for each filter index 0 to 6 handled in ComboBox_Filter_STChange.
        for (int i = 0; i < 7; ++i)
            ComboBox_Filter_ST.AddItem(L"-");
        ComboBox_Filter_ST.SetItemIndex(0);
        READING_SETTINGS_NOW = false;
        ST->FLAG_RECYCLEFILES = true;
        stars_.Load();
        status_.Show(10, MESSAGEHTML_ST_PLEASEWAIT, false);
        // The first refresh or download starts from the starter timer, and only when AutoStart is
        // set; until then the wait message stays up.
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

TForm_ST::~TForm_ST() {
    // The timer is stopped and the tree is detached from Rows before the window is destroyed, so
    // neither calls back into the page while it is being torn down.
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_ST.SetModel(nullptr);
    Destroy();
}

void TForm_ST::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"ST";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 84, 3);
    toolBar.Add(AdvToolBarButton_ST_New, L"Hinzufügen", 84, 6);
    toolBar.Add(AdvToolBarButton_ST_Edit, L"Bearbeiten", 84, 8);
    toolBar.Add(AdvToolBarButton_ST_Delete, L"Löschen", 84, 7);
    toolBar.Add(AdvToolBarButton_ST_Online, L"Online bewerten", 84, 4);
    toolBar.Add(AdvGlowButton_ST_DownloadDB, L"Bewertungen abrufen", 84, 5);
    // Delete, Edit and Online stay off until VirtualDrawTree_STChange sees a selected row.
    AdvToolBarButton_ST_Delete.SetEnabled(false);
    AdvToolBarButton_ST_Edit.SetEnabled(false);
    AdvToolBarButton_ST_Online.SetEnabled(false);

    // The filters on the right: the kind above, the text below with the search icon before it.
    PlaceFilterBox(AdvPanel_ControlBar, 800, ComboBox_Filter_ST, 144);
    // The kind box and the search text both run the same handler, which applies the two together.
    ComboBox_Filter_ST.OnChange = [this](ComboBox&) { ComboBox_Filter_STChange(); };
    PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 33, 144);
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBox_Filter_STChange(); };

    status_.Place(AdvSmoothPanel_InfoBar, 86, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    PlaceInfoCounters(
        AdvSmoothPanel_InfoBar, 800,
        {{Image_ST_Status_Total, Label_ST_TotalDESC, Label_ST_Total, L"Einträge gesamt:"},
         {Image_ST_Status_Running, Label_ST_RunningDESC, Label_ST_Running, L"Aktiv:"},
         {Image_ST_Status_Voted, Label_ST_VotedDESC, Label_ST_Voted, L"Bewertete:"},
         {Image_ST_Status_Unneeded, Label_ST_UnneededDESC, Label_ST_Unneeded, L"Unnütze aktiv:"}});
    PlaceAbortButton(AdvSmoothPanel_InfoBar, 800, Button_AbortDownload);
    Button_AbortDownload.OnClick = [this](Control&) { Button_AbortDownloadClick(); };
    // The abort button stays enabled while the page is busy, which is how a running download can
    // be cancelled.
    KeepEnabledDuringOperation = {&Button_AbortDownload};

    VirtualDrawTree_ST.SetAlign(Align::Client);
    VirtualDrawTree_ST.SelectionMode = TreeSelectionMode::Single;
    VirtualDrawTree_ST.Tag = 1;
    VirtualDrawTree_ST.AddColumn(L"Eintrag", 250);
    VirtualDrawTree_ST.AddColumn(L"Beschreibung", 310);
    VirtualDrawTree_ST.AddColumn(L"Bewertung", 210);
    VirtualDrawTree_ST.SetModel(&Rows);
    VirtualDrawTree_ST.Images = &ImageList_Files;
    VirtualDrawTree_ST.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    VirtualDrawTree_ST.SetCompare(Rows, &CompareAutostartRows);
    BindSortHeader(VirtualDrawTree_ST, ST, RowInView::Nearest);
    VirtualDrawTree_ST.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_STChange(); };
    // A double-click opens the Properties sheet, like the menu item does.
    VirtualDrawTree_ST.OnDblClick = [this](Control&) { MenuItem_ST_ShowPropertiesClick(); };
    // On a right click the items' enabled states are worked out first, then the menu opens at the
    // mouse position.
    VirtualDrawTree_ST.OnMouseUp = [this](Control&, const MouseEvent& e) {
        if (e.button != MouseButton::Right)
            return;
        AdvPopupMenu_STPopup();
        PopupAt(AdvPopupMenu_ST, *this, VirtualDrawTree_ST, e.x, e.y);
    };
    // Check-box changes made by the user become real enable or disable changes, each with a
    // backup.
    Rows.OnChecked = [this](TreeNodeBase& node) {
        VirtualDrawTree_STChecked(TAutoStartManager::Model::Cast(&node));
    };
    FitColumnsOnResize(*this, VirtualDrawTree_ST, {0, 1});

    BuildMenu();
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_ST_Online.OnClick = [this](Control&) { AdvToolBarButton_ST_OnlineClick(); };
    AdvGlowButton_ST_DownloadDB.OnClick = [this](Control&) { AdvGlowButton_ST_DownloadDBClick(); };
    AdvToolBarButton_ST_Delete.OnClick = [this](Control&) { AdvToolBarButton_ST_DeleteClick(); };
    AdvToolBarButton_ST_Edit.OnClick = [this](Control&) { AdvToolBarButton_ST_EditClick(); };
    AdvToolBarButton_ST_New.OnClick = [this](Control&) { AdvToolBarButton_ST_NewClick(); };
    VeskThreadTimer_Starter.Interval = 200;
    // The starter timer is created switched off; OnCreate arms it, and its handler disarms it on
    // the first tick.
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_ST::BuildMenu() {
    AdvPopupMenu_ST.Images = &PngImageList_16;
    AdvPopupMenu_ST.Items = {
        DesignedMenuItem(L"MenuItem_ST_ShowProperties", L"Eigenschaften", 8,
                         [this](MenuItem&) { MenuItem_ST_ShowPropertiesClick(); }),
        DesignedMenuItem(L"MenuItem_ST_Activate", L"Aktivieren", 6,
                         [this](MenuItem&) { MenuItem_ST_ActivateClick(); }),
        DesignedMenuItem(L"MenuItem_ST_Deactivate", L"Deaktivieren", 7,
                         [this](MenuItem&) { MenuItem_ST_DeactivateClick(); }),
        DesignedMenuItem(L"MenuItem_ST_Delete", L"Löschen", 4,
                         [this](MenuItem&) { AdvToolBarButton_ST_DeleteClick(); }),
        DesignedMenuItem(L"MenuItem_ST_Edit", L"Bearbeiten", 5,
                         [this](MenuItem&) { AdvToolBarButton_ST_EditClick(); }),
        DesignedMenuItem(L"MenuItem_ST_Online", L"Online bewerten", 3,
                         [this](MenuItem&) { AdvToolBarButton_ST_OnlineClick(); }),
        DesignedMenuItem(L"MenuItem_ST_AddToException", L"Als Ausnahme hinzufügen", 9,
                         [this](MenuItem&) { MenuItem_ST_AddToExceptionClick(); }),
        DesignedMenuItem(L"MenuItem_ST_RemoveException", L"Ausnahme entfernen", 10,
                         [this](MenuItem&) { MenuItem_ST_RemoveExceptionClick(); }),
    };
    // All items start disabled; AdvPopupMenu_STPopup enables them for the current selection before
    // each showing.
    for (MenuItem& entry : AdvPopupMenu_ST.Items)
        entry.enabled = false;
}

void TForm_ST::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_16.Clear();
    // The three star pictures take images 0 to 2, and a missing one becomes a blank 16x16 bitmap;
    // this keeps the menu's image numbers 3 to 10 pointing at the seven cells added next and the
    // combined image.
    PngImageList_16.Add(stars_.picture[0].Width() ? stars_.picture[0] : Bitmap32(16, 16));
    PngImageList_16.Add(stars_.picture[1].Width() ? stars_.picture[1] : Bitmap32(16, 16));
    PngImageList_16.Add(stars_.picture[2].Width() ? stars_.picture[2] : Bitmap32(16, 16));
    for (int cell : {31, 16, 19, 62, 63, 3, 170})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    stripe.CombineToImageList(PngImageList_16, 170, 16, false, 1.0f, 0, 0);
    PngImageList_32.Clear();
    // Each cell's place in this list is the image number that the toolbar buttons in Build refer
    // to (3 to 8 for the six buttons added there).
    for (int cell : {75, 23, 0, 10, 31, 44, 17, 16, 19})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    Image_ST_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Image_ST_Status_Running.SetPicture(stripe.GetOnePngImage(16, 6, false, 1.0f));
    Image_ST_Status_Voted.SetPicture(stripe.GetOnePngImage(16, 30, false, 1.0f));
    Image_ST_Status_Unneeded.SetPicture(stripe.GetOnePngImage(16, 7, false, 1.0f));
    Image_Search.SetPicture(stripe.GetOnePngImage(16, 15, false, 0.5f));
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

// Replaces the setup while the page runs: the rows are cleared before the manager is rebuilt on
// the new places, and the ratings client follows the new setup; the list is not read again here.
void TForm_ST::UseSetup(StartupTunerSetup setup) {
    setup_ = Completed(std::move(setup));
    Rows.Clear();
    ST.emplace(Rows, setup_.places);
    ST->FLAG_RECYCLEFILES = true;
    Ratings = MakeRatingsClient(setup_);
}

TAutoStartManager::Node* TForm_ST::Selected() const {
    // The tree allows a single selection, so this is the selected node or null.
    return TAutoStartManager::Model::Cast(Rows.GetFirstSelected());
}

std::wstring TForm_ST::ExceptionsKey() const {
    return ST->Places().exceptionsKey;
}

void TForm_ST::AdvGlowButton_MainmenuClick() {
    if (Shell())
        Shell()->ShowMainmenu();
}

// --- start, refresh, ratings

void TForm_ST::VeskThreadTimer_StarterTimer() {
    // Switched off first, so the tick runs only once even when the work below takes longer than
    // the interval.
    VeskThreadTimer_Starter.Enabled = false;
    // Pending messages are handled so the page is painted before the long search or download
    // starts.
    ProcessPendingMessages();
    const std::int32_t today = TodayDayNumber();
    // When automatic download is on (the default) and the rating file is due today, the download
    // runs instead of the refresh and ends with a refresh of its own; errors from this automatic
    // download are not shown.
    if (Settings().Checked(L"CheckBox_AutoDownload_ST", true) &&
        Ratings.DownloadDue(RatingKind::Startup, today)) {
        Hide_Download_Error = true;
        AdvGlowButton_ST_DownloadDBClick();
        Hide_Download_Error = false;
    } else {
        AdvToolBarButton_RefreshClick();
    }
}

void TForm_ST::SetRowButtonsEnabled(bool enabled) {
    for (Control* control :
         {static_cast<Control*>(&AdvToolBarButton_Refresh), static_cast<Control*>(&AdvToolBarButton_ST_New),
          static_cast<Control*>(&AdvToolBarButton_ST_Delete),
          static_cast<Control*>(&AdvToolBarButton_ST_Edit),
          static_cast<Control*>(&AdvToolBarButton_ST_Online)})
        control->SetEnabled(enabled);
}

void TForm_ST::AdvToolBarButton_RefreshClick() {
    // refreshing_ stops re-entry, which ProcessPendingMessages below could otherwise allow through
    // a second click; it also keeps VirtualDrawTree_STChange silent until the end.
    if (refreshing_)
        return;
    refreshing_ = true;
    status_.Show(10, MESSAGEHTML_ST_PLEASEWAIT, false);
    // The download button's state is remembered and restored, so a refresh does not enable a
    // download that was switched off after a successful one.
    const bool downloadEnabled = AdvGlowButton_ST_DownloadDB.Enabled();
    AdvGlowButton_ST_DownloadDB.SetEnabled(false);
    Rows.Clear();
    for (Label* label : {&Label_ST_Total, &Label_ST_Running, &Label_ST_Voted, &Label_ST_Unneeded})
        label->SetCaption(L"");
    SetRowButtonsEnabled(false);
    ComboBox_Filter_ST.SetEnabled(false);
    CurvyEdit_Filter.SetEnabled(false);
    ProcessPendingMessages();
    // Any exception from the searches or from applying the ratings is shown, and the controls
    // below are enabled again all the same.
    try {
        ST->Search();
        ST->Search_BHOs();
        Compare_With_DV();
    } catch (...) {
        ShowError(DescribeException(std::current_exception()));
    }
    VirtualDrawTree_ST.SortTree(ST->SortColumn, ST->SortOrder);
    AdvToolBarButton_Refresh.SetEnabled(true);
    // Only Refresh and New are enabled here; Delete, Edit and Online wait for a selection in
    // VirtualDrawTree_STChange.
    AdvToolBarButton_ST_New.SetEnabled(true);
    AdvGlowButton_ST_DownloadDB.SetEnabled(downloadEnabled);
    ComboBox_Filter_ST.SetEnabled(true);
    CurvyEdit_Filter.SetEnabled(true);
    // Cleared before the two calls below so they run: the first applies the filter and updates its
    // counts, the second fills the counters and the info bar.
    refreshing_ = false;
    ComboBox_Filter_STChange();
    VirtualDrawTree_STChange();
}

void TForm_ST::Compare_With_DV() {
    const std::vector<StartupRating> ratings =
        LoadStartupRatings(RatingFilePath(setup_.dataFolder, RatingKind::Startup));
    // The Voted counter shows the number that ApplyStartupRatings returns for the rows and the
    // loaded rating file.
    Label_ST_Voted.SetCaption(std::to_wstring(ApplyStartupRatings(Rows, ratings)));
}

void TForm_ST::AdvGlowButton_ST_DownloadDBClick() {
    DebugLog(L"FormST : Read DB");
    if (IsSaveCommandLine())
        return;
    status_.Show(44, MESSAGEHTML_SM_DOWNLOADINGDB, false);
    AdvGlowButton_ST_DownloadDB.SetEnabled(false);
    for (Label* label : {&Label_ST_Total, &Label_ST_Running, &Label_ST_Voted, &Label_ST_Unneeded})
        label->SetCaption(L"");
    // The rows are cleared first so no old ratings show while the download runs.
    Rows.Clear();
    SetRowButtonsEnabled(false);
    // Returns when the download ends or when Button_AbortDownload sets downloadAborted_.
    const RatingFileDownload result =
        DownloadWithAbortButton(Ratings, RatingKind::Startup, Button_AbortDownload, downloadAborted_);
    TellDownloadProblem(*this, result, L"startup.dat", Hide_Download_Error);
    AdvToolBarButton_Refresh.SetEnabled(true);
    AdvToolBarButton_ST_New.SetEnabled(true);
    // After a successful download the button stays off; it is enabled again only after a failure.
    AdvGlowButton_ST_DownloadDB.SetEnabled(!result.download.ok);
    // The refresh reads the entries again and applies the newly downloaded ratings.
    AdvToolBarButton_RefreshClick();
}

void TForm_ST::Button_AbortDownloadClick() {
    // Only sets the flag that was handed to DownloadWithAbortButton; the button is disabled so
    // further clicks do nothing.
    downloadAborted_ = true;
    Button_AbortDownload.SetEnabled(false);
}

void TForm_ST::AdvToolBarButton_ST_OnlineClick() {
    TAutoStartManager::Node* node = Selected();
    if (!node)
        return;
    // The row is copied before the dialog opens, so the values sent do not depend on the node
    // afterwards.
    const TTreeData_Autostart row = node->Data;
    // Protected entries, and rows with neither a file description nor a hash, are not rated; the
    // Online button is disabled for the same rows.
    if (row.Untouchable || (row.FileDesc.empty() && row.MD5.empty()))
        return;
    const int rating = AskRating ? AskRating(row.DisplayName) : kNoRating;
    if (rating < 1 || rating > 5)
        return;
    const RatingRequestHeader header =
        MakeRatingRequestHeader(setup_.machineIdRoot, setup_.cryptographyKey, setup_.preloadingKey,
                                setup_.productRoot, setup_.productKey);
    // The hash's characters are widened one by one into a wide string.
    const std::wstring text = StartupRatingText(header, row.RealFile_ExePart, row.FileCompany, row.FileDesc,
                                                std::wstring(row.MD5.begin(), row.MD5.end()), rating);
    SendRatingAndTell(*this, Ratings, RatingKind::Startup, text);
}

// --- filter and counters

void TForm_ST::ComboBox_Filter_STChange() {
    // Ignored while OnCreate refills the box with placeholder items.
    if (READING_SETTINGS_NOW)
        return;
    const std::wstring search = UpperAscii(CurvyEdit_Filter.Text());
    const int item = ComboBox_Filter_ST.ItemIndex();
    Rows.BeginUpdate();
    Rows.ForEach([&](TAutoStartManager::Node& node) {
        const std::int32_t type = node.Data.AutostartType;
        bool visible = true;
        // Items 1 to 6 select a kind; 0 and any other index let every kind through. Example: item
        // 3 keeps entries for all users, meaning machine Run values and the common startup folder.
        // A row stays visible only if both its kind and the search text match.
        switch (item) {
            case 1:
                visible = type == kAutostartMachineRun || type == kAutostartUserRun;
                break;
            case 2:
                visible = type == kAutostartCommonFolder || type == kAutostartUserFolder;
                break;
            case 3:
                visible = type == kAutostartMachineRun || type == kAutostartCommonFolder;
                break;
            case 4:
                visible = type == kAutostartUserRun || type == kAutostartUserFolder;
                break;
            case 5:
                visible = type == kAutostartBrowserHelper;
                break;
            case 6:
                visible = TAutoStartManager::is_Unneeded(node, node.Data);
                break;
            default:
                break;
        }
        // Upper-casing both sides makes the search case-insensitive; it matches anywhere in the
        // display name or the file description.
        if (visible && !search.empty())
            visible = UpperAscii(node.Data.DisplayName).find(search) != std::wstring::npos ||
                      UpperAscii(node.Data.FileDesc).find(search) != std::wstring::npos;
        Rows.SetVisible(&node, visible);
    });
    // Closes the BeginUpdate above, so the view takes in all visibility changes of this pass
    // together.
    Rows.EndUpdate();
    Update_ST_ComboBoxen();
}

void TForm_ST::Update_ST_ComboBoxen() {
    // The counts use the same tests as the filter, so a row can count for two filters: a machine
    // Run entry adds 1 to registry and 1 to allUsers.
    int registry = 0, shortcuts = 0, allUsers = 0, user = 0, helpers = 0, unneeded = 0;
    Rows.ForEach([&](TAutoStartManager::Node& node) {
        const std::int32_t type = node.Data.AutostartType;
        registry += type == kAutostartMachineRun || type == kAutostartUserRun;
        shortcuts += type == kAutostartCommonFolder || type == kAutostartUserFolder;
        allUsers += type == kAutostartMachineRun || type == kAutostartCommonFolder;
        user += type == kAutostartUserRun || type == kAutostartUserFolder;
        helpers += type == kAutostartBrowserHelper;
        unneeded += TAutoStartManager::is_Unneeded(node, node.Data);
    });
    // The pairs must follow the filter indices 0 to 6 used in ComboBox_Filter_STChange.
    ShowFilterCounts(ComboBox_Filter_ST,
                     {{MESSAGE_ST_FILTER0, Rows.TotalCount()},
                      {MESSAGE_ST_FILTER1, static_cast<std::size_t>(registry)},
                      {MESSAGE_ST_FILTER2, static_cast<std::size_t>(shortcuts)},
                      {MESSAGE_ST_FILTER3, static_cast<std::size_t>(allUsers)},
                      {MESSAGE_ST_FILTER4, static_cast<std::size_t>(user)},
                      {MESSAGE_ST_FILTER5, static_cast<std::size_t>(helpers)},
                      {MESSAGE_SM_ST_UNNEEDED, static_cast<std::size_t>(unneeded)}},
                     READING_SETTINGS_NOW);
}

// Counts the rows for which is_Unneeded holds, the same test that draws a row in bold.
int TForm_ST::Count_Running_Unneeded() const {
    int count = 0;
    Rows.ForEach(
        [&](TAutoStartManager::Node& node) { count += TAutoStartManager::is_Unneeded(node, node.Data); });
    return count;
}

// Chooses the verdict shown in the info bar. Protected rows are needed, and fewer than three votes
// give no verdict. A low average is bad and advises deactivation only when the row counts as
// unneeded. An average of 4.0 or more is good and advises activation for an inactive row. Example:
// 2.5 from 5 votes lies between the limits and gives no verdict.
std::wstring TForm_ST::VerdictText(const TreeNodeBase& node, const TTreeData_Autostart& row) {
    if (row.Untouchable)
        return MESSAGE_ST_BEWERTUNG_NEEDED;
    if (row.Community_count < 3)
        return MESSAGE_ST_BEWERTUNG_NONE_V2;
    // The same comparison as the "unneeded" verdict: 1.60 lies above the limit.
    const bool bad = static_cast<double>(row.Community_average) <= 1.6;
    if (bad)
        return MESSAGE_ST_BEWERTUNG_BAD + L"<br>" +
               (TAutoStartManager::is_Unneeded(node, row) ? MESSAGE_ST_ADVISE_DEACTIVATE
                                                          : MESSAGE_ST_ADVISE_DONT_CHANGE);
    if (row.Community_average >= 4.0f)
        return MESSAGE_ST_BEWERTUNG_GOOD + L"<br>" +
               (node.IsChecked() ? MESSAGE_ST_ADVISE_DONT_CHANGE : MESSAGE_ST_ADVISE_ACTIVATE);
    return MESSAGE_ST_BEWERTUNG_NONE_V2;
}

void TForm_ST::VirtualDrawTree_STChange() {
    // Does nothing during a refresh or download, while Refresh is disabled; both of those end by
    // calling it.
    if (refreshing_ || !AdvToolBarButton_Refresh.Enabled())
        return;
    TAutoStartManager::Node* node = Selected();
    // Enabled for any selection here, then narrowed below for the selected row's kind.
    AdvToolBarButton_ST_Online.SetEnabled(node != nullptr);
    AdvToolBarButton_ST_Edit.SetEnabled(node != nullptr);
    AdvToolBarButton_ST_Delete.SetEnabled(node != nullptr);
    // Recounted on every selection change as well as after a refresh, so a check-box change
    // updates the Active and unneeded counters at once.
    Label_ST_Unneeded.SetCaption(std::to_wstring(Count_Running_Unneeded()));
    Label_ST_Total.SetCaption(std::to_wstring(Rows.TotalCount()));
    int running = 0;
    // A checked row is an active entry.
    Rows.ForEach([&](TAutoStartManager::Node& row) { running += row.IsChecked(); });
    Label_ST_Running.SetCaption(std::to_wstring(running));
    // The messages for an empty list and for no selection end the handler here, with the buttons
    // as set above.
    if (Rows.Empty()) {
        status_.Show(3, MESSAGEHTML_ST_STATUS_NONEFOUND, true);
        return;
    }
    if (!node) {
        status_.Show(3, MESSAGEHTML_ST_PLEASESELECT, true);
        return;
    }
    const TTreeData_Autostart& row = node->Data;
    if ((row.FileDesc.empty() && row.MD5.empty()) || row.Untouchable)
        AdvToolBarButton_ST_Online.SetEnabled(false);
    if (row.is_BHO) {
        AdvToolBarButton_ST_Edit.SetEnabled(false);
        AdvToolBarButton_ST_Delete.SetEnabled(false);
    }
    // The large shell icon of the entry's file becomes the info bar picture; if there is none, the
    // fixed picture 3 is shown.
    if (!row.RealFile_Full.empty()) {
        Bitmap32 icon = ShellIconOf(row.RealFile_Full, true);
        if (icon.Width() > 0)
            Image_InfoBar.SetPicture(std::move(icon));
        else
            status_.ShowPicture(3);
    }
    std::wstring description;
    // Helper objects and ordinary entries use different templates. %1 becomes the active or
    // inactive wording, %3 the folder of the shortcut file or the registry root and key, and %2
    // the command. %4 is the company, whose template part is appended only when a company is
    // known.
    if (row.is_BHO) {
        description = MESSAGEHTML_ST_STATUS_DESCRIPTION_BHO;
        description = ReplaceAllNoCase(description, L"%1",
                                       node->IsChecked() ? MESSAGEHTML_ST_STATUS_DESCRIPTION_ACTIVE_BHO
                                                         : MESSAGEHTML_ST_STATUS_DESCRIPTION_DEACTIVE_BHO);
    } else {
        description = MESSAGEHTML_ST_STATUS_DESCRIPTION;
        description = ReplaceAllNoCase(description, L"%1",
                                       node->IsChecked() ? MESSAGEHTML_ST_STATUS_DESCRIPTION_ACTIVE
                                                         : MESSAGEHTML_ST_STATUS_DESCRIPTION_DEACTIVE);
    }
    if (!row.FileCompany.empty())
        description += MESSAGEHTML_ST_STATUS_DESCRIPTION_ADDER_COMPANY;
    std::wstring location;
    if (!row.Filename.empty())
        location = ExtractParentPath(row.Filename);
    else
        location = RegRootKeyName(row.rootkey) + L"\\" + row.key;
    description = ReplaceAllNoCase(description, L"%3", location);
    description = ReplaceAllNoCase(description, L"%4", row.FileCompany);
    description = ReplaceAllNoCase(description, L"%2", row.Command);
    // MESSAGE_ST_DETAILS takes the verdict in %1 and the filled description in %2.
    std::wstring text = ReplaceAllNoCase(MESSAGE_ST_DETAILS, L"%1", VerdictText(*node, row));
    text = ReplaceAllNoCase(text, L"%2", description);
    status_.Show(-1, text, false);
}

// --- drawing

int TForm_ST::FileIconIndex(const std::wstring& file) {
    // Each file's shell icon is looked up once; the result is kept in fileIcons_, including -1 for
    // a file without an icon, so a failed lookup is not repeated on every paint.
    if (auto found = fileIcons_.find(file); found != fileIcons_.end())
        return found->second;
    Bitmap32 icon = ShellIconOf(file, false);
    const int index = icon.Width() > 0 ? ImageList_Files.Add(icon) : -1;
    fileIcons_.emplace(file, index);
    return index;
}

void TForm_ST::DrawCell(TreeCellPaint& paint) {
    const TAutoStartManager::Node& node = *TAutoStartManager::Model::Cast(&paint.node);
    const TTreeData_Autostart& row = node.Data;
    Font font = VirtualDrawTree_ST.GetFont();
    // Unneeded rows are drawn bold; white text is used only on a selected row in a focused tree.
    font.bold = TAutoStartManager::is_Unneeded(node, row);
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    paint.canvas.SetFont(font);
    Rect r = paint.contentRect;
    auto text = [&](const std::wstring& value, int x) {
        // Each text is drawn on one line, vertically centred, with an ellipsis, from x to 2 pixels
        // before the cell's right edge; the width is clamped at 0 for narrow columns.
        paint.canvas.DrawText({x, r.top, std::max(0, r.left + r.width - x - 2), r.height}, value,
                              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    switch (paint.column) {
        case kColumnName: {
            if (!row.RealFile_Full.empty()) {
                const int icon = FileIconIndex(row.RealFile_Full);
                // The 16-pixel icon is centred vertically; the text starts 20 pixels in whether or
                // not an icon was drawn, so names stay aligned.
                if (icon >= 0)
                    ImageList_Files.Draw(paint.canvas.Dc(), r.left + 1, r.top + (r.height - 16) / 2, icon,
                                         true);
            }
            text(AutostartDisplayText(row), r.left + 20);
            break;
        }
        case 1:
            text(row.FileDesc, r.left + 3);
            break;
        case kColumnRating: {
            // Exceptions show a fixed text instead of stars; protected rows and rows without votes
            // leave the cell empty.
            if (row.is_Exception) {
                text(MESSAGE_ST_EXCEPTION_RATING, r.left + 3);
                break;
            }
            if (row.Untouchable || row.Community_count <= 0)
                break;
            DrawRatingStars(paint.canvas, stars_, r.left + 2, r.top, r.height, r.left + r.width - 2,
                            row.Community_average, row.Community_count);
            break;
        }
        default:
            break;
    }
}
