// performance/service_manager_page.cpp — the service manager's page and its details dialog.
#include "performance/service_manager_page.h"

#include <windows.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/rate_online_dialog.h"
#include "performance/ratings_page.h"
#include "platform/forms/canvas.h"
#include "shell/info_bar.h"
#include "shell/list_filter_row.h"
#include "shell/live_settings.h"
#include "shell/page_layout.h"
#include "shell/page_tool_bar.h"
#include "shell/shell_services.h"

namespace {

// Column indices in the order Build adds the columns; CompareServiceRows, DrawCell and the name
// sort after each refresh all use them.
constexpr int kColumnName = 0;
constexpr int kColumnStartType = 1;
constexpr int kColumnRunning = 2;
constexpr int kColumnRating = 3;

// Fills the two fields where empty means default: an empty data folder becomes the program
// folder's "data" subfolder and an empty product key becomes kProductKey. Every other field is
// returned unchanged.
ServiceManagerSetup Completed(ServiceManagerSetup setup) {
    if (setup.dataFolder.empty())
        setup.dataFolder = gProgramFolder + L"\\data";
    if (setup.productKey.empty())
        setup.productKey = kProductKey;
    return setup;
}

RatingsClient MakeRatingsClient(const ServiceManagerSetup& setup) {
    return MakeRatingsClient(setup.productRoot, setup.productKey, setup.serverBase, setup.dataFolder);
}

// Maps a start type to the text in the start-type column. Any value other than the four known
// constants gets MESSAGE_SM_AUTOSTART_0.
const std::wstring& StartTypeText(std::int32_t autostart) {
    switch (autostart) {
        case kStartAutomatic:
            return MESSAGE_SM_AUTOSTART_2;
        case kStartManual:
            return MESSAGE_SM_AUTOSTART_3;
        case kStartDisabled:
            return MESSAGE_SM_AUTOSTART_4;
        case kStartDelayed:
            return MESSAGE_SM_AUTOSTART_99;
        default:
            return MESSAGE_SM_AUTOSTART_0;
    }
}

// Three-way comparison the tree sorts with, returning -1, 0 or 1. The rating column orders by
// average and breaks ties by vote count, so two rows averaging 4.0 with 10 and 3 votes compare as
// 1 for the first. The name column, and any column not listed, compares names case-insensitively
// through UpperCase.
int CompareServiceRows(const TTreeData_Dienst& a, const TTreeData_Dienst& b, int column) {
    auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    switch (column) {
        case kColumnStartType:
            return order(a.Autostart, b.Autostart);
        case kColumnRunning:
            return order(a.Status, b.Status);
        case kColumnRating:
            return a.Community_average != b.Community_average
                       ? order(a.Community_average, b.Community_average)
                       : order(a.Community_count, b.Community_count);
        default: {
            const int c = UpperCase(a.Name).compare(UpperCase(b.Name));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    }
}

}  // namespace

// --- the page

TForm_SM::TForm_SM(ShellServices* shell, ServiceManagerSetup setup)
    : ModulePage(shell, L"Form_SM"),
      Ratings(MakeRatingsClient(Completed(setup))),
      setup_(Completed(std::move(setup))) {
    // The ServiceManager works over Rows, the model the tree shows. Ratings was built from the
    // parameter rather than setup_ because it is declared before setup_ and so is initialized
    // first.
    services.emplace(Rows, setup_.places);
    Build();
    // The default dialogs. Tests replace AskRating and ShowDetails so that no window opens.
    AskRating = [](const std::wstring& name) { return AskOnlineRating(name); };
    ShowDetails = [](TForm_SMDetails& dialog) { dialog.ShowModal(); };
    // On creation, fills the filter list in the order the switch in ComboBox_Filter_SMChange
    // expects, from 0 All to 5 Rated as useless. READING_SETTINGS_NOW is set meanwhile so that
    // handler returns early. The one-shot timer starts only when AutoStart is on.
    OnCreate = [this](Form&) {
        Hide_Download_Error = false;
        AdvGlowButton_Options.SetCaption(MESSAGE_OPTIONS);
        AdvGlowButton_Mainmenu.SetCaption(MESSAGE_BACKTOMAINMENU_CX9);
        Button_AbortDownload.SetCaption(MESSAGE_ABORT);
        stars_.Load();
        READING_SETTINGS_NOW = true;
        ComboBox_Filter_SM.Clear();
        for (const wchar_t* text : {L"All", L"Running", L"Needed", L"Rated", L"Unrated", L"Rated as useless"})
            ComboBox_Filter_SM.AddItem(text);
        ComboBox_Filter_SM.SetItemIndex(0);
        READING_SETTINGS_NOW = false;
        status_.Show(10, MESSAGEHTML_SM_PLEASEWAIT, false);
        VeskThreadTimer_Starter.Enabled = AutoStart;
    };
}

// Stops the timer before teardown so no start-up read fires during destruction, and detaches the
// tree from Rows before the page's controls go.
TForm_SM::~TForm_SM() {
    VeskThreadTimer_Starter.Enabled = false;
    VirtualDrawTree_SM.SetModel(nullptr);
    Destroy();
}

// Lays out the tool bar, filter row, information bar and tree, and wires each control to its
// handler. Only the constructor calls it.
void TForm_SM::Build() {
    SetClientSize(800, 480);
    PageHelpKeyword = L"SM";
    ControlBar = &AdvPanel_ControlBar;
    ToolBarRow toolBar =
        StartToolBar(AdvPanel_ControlBar, PngImageList_32, AdvGlowButton_Mainmenu, L"Zurück zur Übersicht");
    toolBar.Add(AdvToolBarButton_Refresh, L"Neu einlesen", 76, 3);
    toolBar.Add(AdvToolBarButton_StartService, L"Starten", 70, 4);
    toolBar.Add(AdvToolBarButton_StopService, L"Anhalten", 70, 5);
    toolBar.Add(AdvToolBarButton_ChangeStartType_CX8, L"Starttyp", 70, 6);
    toolBar.Add(AdvToolBarButton_Details, L"Details", 70, 8);
    toolBar.Add(AdvToolBarButton_SM_Online_CX8, L"Bewerten", 70, 7);
    toolBar.Add(AdvGlowButton_SM_DownloadDB_CX8, L"Abrufen", 70, 9);
    AddHiddenOptionsButton(toolBar, AdvGlowButton_Options, 70, Shell());
    // Start, stop and start type stay disabled until VirtualDrawTree_SMChange sees a selected row
    // it may touch.
    for (Control* button :
         std::initializer_list<Control*>{&AdvToolBarButton_StartService, &AdvToolBarButton_StopService,
                                         &AdvToolBarButton_ChangeStartType_CX8})
        button->SetEnabled(false);

    PlaceFilterBox(AdvPanel_ControlBar, 800, ComboBox_Filter_SM, 144);
    // The category list and the search text both re-run the same filter, so each narrows the rows
    // together with the other.
    ComboBox_Filter_SM.OnChange = [this](ComboBox&) { ComboBox_Filter_SMChange(); };
    PlaceSearchEdit(AdvPanel_ControlBar, 800, CurvyEdit_Filter, Image_Search, 33, 144);
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBox_Filter_SMChange(); };

    status_.Place(AdvSmoothPanel_InfoBar, 86, 10);
    InfoBar = &AdvSmoothPanel_InfoBar;
    PlaceInfoCounters(AdvSmoothPanel_InfoBar, 800,
                      {{Image_SM_Status_Total, Label_DESC1, Label_SM_Total, L"Dienste gesamt:"},
                       {Image_SM_Status_Running, Label_DESC2, Label_SM_Running, L"Dienste gestartet:"},
                       {Image_SM_Status_Voted, Label_DESC3, Label_SM_Voted, L"Bewertete:"},
                       {Image_SM_Status_Unneeded, Label_DESC4, Label_SM_Unneeded, L"Unnütze aktiv:"}});
    PlaceAbortButton(AdvSmoothPanel_InfoBar, 800, Button_AbortDownload);
    Button_AbortDownload.OnClick = [this](Control&) { Button_AbortDownloadClick(); };
    // The abort button stays usable while the page runs a long operation such as the download.
    KeepEnabledDuringOperation = {&Button_AbortDownload};

    VirtualDrawTree_SM.SetAlign(Align::Client);
    VirtualDrawTree_SM.SelectionMode = TreeSelectionMode::Single;
    VirtualDrawTree_SM.Tag = 1;
    VirtualDrawTree_SM.AddColumn(L"Dienst", 300);
    VirtualDrawTree_SM.AddColumn(L"Starttyp", 180);
    VirtualDrawTree_SM.AddColumn(L"Gestartet", 72);
    VirtualDrawTree_SM.AddColumn(L"Bewertung", 210);
    // The tree draws from Rows itself, and DrawCell paints each cell from the row's data.
    VirtualDrawTree_SM.SetModel(&Rows);
    VirtualDrawTree_SM.OnDrawCell = [this](TreeCellPaint& paint) { DrawCell(paint); };
    VirtualDrawTree_SM.SetCompare(Rows, &CompareServiceRows);
    VirtualDrawTree_SM.OnHeaderClick = [](TreeListView& tree, int column) { tree.SortByHeaderClick(column); };
    VirtualDrawTree_SM.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_SMChange(); };
    VirtualDrawTree_SM.OnDblClick = [this](Control&) { AdvToolBarButton_DetailsClick(); };
    // A right click first selects the row under the cursor, then lets AdvPopupMenu_SMPopup update
    // the menu before it is shown, so the menu acts on the clicked row.
    VirtualDrawTree_SM.OnMouseUp = [this](Control&, const MouseEvent& e) {
        if (e.button != MouseButton::Right)
            return;
        SelectRowAt(VirtualDrawTree_SM, e.x, e.y);
        AdvPopupMenu_SMPopup();
        PopupAt(AdvPopupMenu_SM, *this, VirtualDrawTree_SM, e.x, e.y);
    };
    FitColumnsOnResize(*this, VirtualDrawTree_SM, {kColumnName});

    BuildMenus();
    AdvGlowButton_Mainmenu.OnClick = [this](Control&) { AdvGlowButton_MainmenuClick(); };
    AdvToolBarButton_Refresh.OnClick = [this](Control&) { AdvToolBarButton_RefreshClick(); };
    AdvToolBarButton_StartService.OnClick = [this](Control&) { AdvToolBarButton_StartServiceClick(); };
    AdvToolBarButton_StopService.OnClick = [this](Control&) { AdvToolBarButton_StopServiceClick(); };
    AdvToolBarButton_ChangeStartType_CX8.OnClick = [this](Control&) {
        AdvToolBarButton_ChangeStartType_CX8Click();
    };
    AdvToolBarButton_Details.OnClick = [this](Control&) { AdvToolBarButton_DetailsClick(); };
    AdvToolBarButton_SM_Online_CX8.OnClick = [this](Control&) { AdvToolBarButton_SM_Online_CX8Click(); };
    AdvGlowButton_SM_DownloadDB_CX8.OnClick = [this](Control&) { AdvGlowButton_SM_DownloadDB_CX8Click(); };
    // The starter fires 150 ms after it is enabled, and VeskThreadTimer_StarterTimer switches it
    // off on its first tick.
    VeskThreadTimer_Starter.Interval = 150;
    VeskThreadTimer_Starter.Enabled = false;
    VeskThreadTimer_Starter.OnTimer = [this](TVeskThreadTimer&) { VeskThreadTimer_StarterTimer(); };
}

void TForm_SM::BuildMenus() {
    // Builds the start-type items under a name prefix, with names ending in 4, 3, 2 or 99. It is
    // called twice: once for the tool button's own menu and once for the context menu's submenu.
    // The delayed item is listed last so that pop_back removes exactly that item when vistaOrLater
    // is false.
    auto startTypes = [&](const wchar_t* prefix) {
        const std::wstring p = prefix;
        std::vector<MenuItem> items = {
            DesignedMenuItem((p + L"4").c_str(), L"Deaktivieren", 5,
                             [this](MenuItem&) { ChangeAutoStartType(kStartDisabled); }),
            DesignedMenuItem((p + L"3").c_str(), L"Manuell", 4,
                             [this](MenuItem&) { ChangeAutoStartType(kStartManual); }),
            DesignedMenuItem((p + L"2").c_str(), L"Automatisch", 3,
                             [this](MenuItem&) { ChangeAutoStartType(kStartAutomatic); }),
            DesignedMenuItem((p + L"99").c_str(), L"Automatisch (verzögerter Start)", 6,
                             [this](MenuItem&) { ChangeAutoStartType(kStartDelayed); }),
        };
        // Delayed automatic start exists from Vista on.
        if (!setup_.places.vistaOrLater)
            items.pop_back();
        return items;
    };
    AdvPopupMenu_SM_ChangeStartType.Images = &PngImageList_16;
    AdvPopupMenu_SM_ChangeStartType.Items = startTypes(L"MenuItem_SM_");
    MenuItem separator;
    separator.caption = L"-";
    MenuItem startType = DesignedMenuItem(L"MenuItem_SM_Starttyp", L"Starttyp festlegen", 9, nullptr);
    startType.items = startTypes(L"MenuItem_SM_Starttyp_");
    AdvPopupMenu_SM.Images = &PngImageList_16;
    // The context menu's commands call the same handlers as the tool buttons, so both paths behave
    // alike.
    AdvPopupMenu_SM.Items = {
        DesignedMenuItem(L"MenuItem_SM_Details", L"Details", 11,
                         [this](MenuItem&) { AdvToolBarButton_DetailsClick(); }),
        DesignedMenuItem(L"MenuItem_SM_Start", L"Starten", 7,
                         [this](MenuItem&) { AdvToolBarButton_StartServiceClick(); }),
        DesignedMenuItem(L"MenuItem_SM_Stop", L"Anhalten", 8,
                         [this](MenuItem&) { AdvToolBarButton_StopServiceClick(); }),
        DesignedMenuItem(L"MenuItem_SM_Online", L"Bewerten", 10,
                         [this](MenuItem&) { AdvToolBarButton_SM_Online_CX8Click(); }),
        separator,
        startType,
    };
}

// Rebuilds every image list and picture from the current skin stripe. PngImageList_16 begins with
// the star pictures, and a star of zero width is replaced by a blank 16×16 bitmap so the stripe
// icons after it keep their positions. The menus' image indices count from the start of this list.
void TForm_SM::ApplyStripeIcons(const TStripeSkinner& stripe) {
    PngImageList_16.Clear();
    for (const Bitmap32& star : stars_.picture)
        PngImageList_16.Add(star.Width() ? star : Bitmap32(16, 16));
    for (int cell : {6, 8, 7, 9, 6, 7, 23, 31, 3})
        stripe.AddOneToImageList(PngImageList_16, cell, false, 1.0f);
    PngImageList_32.Clear();
    // PngImageList_32 gets ten cells, so the tool buttons' indices below run from 0 to 9.
    for (int cell : {75, 23, 0, 10, 6, 7, 23, 31, 3, 44})
        stripe.AddOneToImageList(PngImageList_32, cell, false, 1.0f);
    // The tool buttons' images in the order they are placed.
    const std::pair<GlowButton*, int> images[] = {
        {&AdvGlowButton_Mainmenu, 0},          {&AdvGlowButton_Options, 1},
        {&AdvToolBarButton_Refresh, 3},        {&AdvToolBarButton_StartService, 4},
        {&AdvToolBarButton_StopService, 5},    {&AdvToolBarButton_ChangeStartType_CX8, 6},
        {&AdvToolBarButton_SM_Online_CX8, 7},  {&AdvToolBarButton_Details, 8},
        {&AdvGlowButton_SM_DownloadDB_CX8, 9},
    };
    for (const auto& [button, index] : images)
        button->ImageIndex = index;
    // PngImageList_48 holds the same five cells, in the same order, that VirtualDrawTree_SMChange
    // uses to pick its information-bar picture by start type.
    PngImageList_48.Clear();
    for (int cell : {2, 6, 8, 7, 9})
        stripe.AddOneToImageList(PngImageList_48, cell, false, 1.0f);
    Image_SM_Status_Total.SetPicture(stripe.GetOnePngImage(16, 59, false, 1.0f));
    Image_SM_Status_Running.SetPicture(stripe.GetOnePngImage(16, 6, false, 1.0f));
    Image_SM_Status_Voted.SetPicture(stripe.GetOnePngImage(16, 30, false, 1.0f));
    Image_SM_Status_Unneeded.SetPicture(stripe.GetOnePngImage(16, 7, false, 1.0f));
    Image_Search.SetPicture(stripe.GetOnePngImage(16, 15, false, 0.5f));
    // Kept for DrawCell, which draws it beside needed services in the rating column.
    neededIcon_ = stripe.GetOnePngImage(16, 72, false, 1.0f);
    status_.ShowFirstPicture(stripe);
    Invalidate();
}

// Clears Rows before rebuilding the ServiceManager over it, so no rows from the old places remain.
// The new setup gets its defaults filled in exactly as in the constructor.
void TForm_SM::UseSetup(ServiceManagerSetup setup) {
    setup_ = Completed(std::move(setup));
    Rows.Clear();
    services.emplace(Rows, setup_.places);
    Ratings = MakeRatingsClient(setup_);
}

// The first selected row's node, or null when nothing is selected; the callers shown check for
// null.
ServiceManager::Node* TForm_SM::Selected() const {
    return ServiceManager::Model::Cast(Rows.GetFirstSelected());
}

// Searches two levels: each top item, then each of its direct subitems. Deeper items are not
// found, and the result is null when no name matches.
MenuItem* TForm_SM::FindItem(PopupMenu& menu, std::wstring_view name) {
    for (MenuItem& item : menu.Items) {
        if (item.name == name)
            return &item;
        for (MenuItem& sub : item.items)
            if (sub.name == name)
                return &sub;
    }
    return nullptr;
}

void TForm_SM::AdvGlowButton_MainmenuClick() {
    // Without a shell the click does nothing.
    if (Shell())
        Shell()->ShowMainmenu();
}

// --- start, refresh

void TForm_SM::VeskThreadTimer_StarterTimer() {
    // Switched off first so the timer acts as a one-shot. Pending messages are processed so the
    // page finishes painting before the work starts.
    VeskThreadTimer_Starter.Enabled = false;
    ProcessPendingMessages();
    // When the auto-download setting reads as checked and a services download is due today, the
    // page downloads instead of reading. The download ends with its own refresh, so both branches
    // end in a refresh. Hide_Download_Error is true only while this call runs.
    if (Settings().Checked(L"CheckBox_AutoDownload_SM", true) &&
        Ratings.DownloadDue(RatingKind::Services, TodayDayNumber())) {
        Hide_Download_Error = true;
        AdvGlowButton_SM_DownloadDB_CX8Click();
        Hide_Download_Error = false;
    } else {
        AdvToolBarButton_RefreshClick();
    }
}

// Reads the services through the ServiceManager, then shows its totals. The unneeded count is set
// by VirtualDrawTree_SMChange instead.
void TForm_SM::READ() {
    services->READ();
    Label_SM_Total.SetCaption(std::to_wstring(services->Total));
    Label_SM_Running.SetCaption(std::to_wstring(services->Running));
    Label_SM_Voted.SetCaption(std::to_wstring(services->Voted));
}

// refreshing_ blocks re-entry, for example from messages processed below. The download button's
// state is saved and restored, so a refresh never re-enables a download that its caller disabled.
void TForm_SM::AdvToolBarButton_RefreshClick() {
    if (refreshing_)
        return;
    refreshing_ = true;
    status_.Show(10, MESSAGEHTML_SM_PLEASEWAIT, false);
    const bool downloadEnabled = AdvGlowButton_SM_DownloadDB_CX8.Enabled();
    AdvGlowButton_SM_DownloadDB_CX8.SetEnabled(false);
    Rows.Clear();
    for (Label* label : {&Label_SM_Total, &Label_SM_Running, &Label_SM_Voted, &Label_SM_Unneeded})
        label->SetCaption(L"");
    for (Control* control : std::initializer_list<Control*>{
             &AdvToolBarButton_Refresh, &AdvToolBarButton_Details, &AdvToolBarButton_StartService,
             &AdvToolBarButton_StopService, &AdvToolBarButton_ChangeStartType_CX8,
             &AdvToolBarButton_SM_Online_CX8, &ComboBox_Filter_SM, &CurvyEdit_Filter})
        control->SetEnabled(false);
    // Lets the cleared tree and the disabled controls paint before the read, which may be slow.
    ProcessPendingMessages();
    // A failed read is shown as an error rather than thrown on, so the controls below are still
    // re-enabled.
    try {
        READ();
    } catch (...) {
        ShowError(DescribeException(std::current_exception()));
    }
    // Sorts by name in the direction the tree currently uses.
    VirtualDrawTree_SM.SortTree(kColumnName, VirtualDrawTree_SM.CurrentSortDirection());
    AdvToolBarButton_Refresh.SetEnabled(true);
    AdvGlowButton_SM_DownloadDB_CX8.SetEnabled(downloadEnabled);
    ComboBox_Filter_SM.SetEnabled(true);
    CurvyEdit_Filter.SetEnabled(true);
    // Cleared before the two calls below, because VirtualDrawTree_SMChange returns early while
    // refreshing_ is set and would leave the service buttons disabled.
    refreshing_ = false;
    ComboBox_Filter_SMChange();
    VirtualDrawTree_SMChange();
}

// --- selection, verdict, filters

std::wstring TForm_SM::VerdictText(const TTreeData_Dienst& row) {
    // The checks run in order: needed services first, then fewer than 3 votes, then an average at
    // or below 1.5 (bad) or at or above 4.0 (good). Averages in between give no verdict, so 3.2
    // from 10 votes shows MESSAGE_SM_BEWERTUNG_NONE_V2, just like an unrated service.
    if (row.Untouchable)
        return MESSAGE_SM_BEWERTUNG_NEEDED;
    if (row.Community_count < 3)
        return MESSAGE_SM_BEWERTUNG_NONE_V2;
    // A bad service is advised for deactivation only when is_Unneeded holds; otherwise the advice
    // is to leave it as it is.
    if (static_cast<double>(row.Community_average) <= 1.5)
        return MESSAGE_SM_BEWERTUNG_BAD + L"<br>" +
               (is_Unneeded(row) ? MESSAGE_SM_ADVISE_DEACTIVATE : MESSAGE_SM_ADVISE_DONT_CHANGE);
    // A good service is left alone when it can start (automatic, manual or delayed) and advised
    // for activation otherwise, for example when it is disabled.
    if (row.Community_average >= 4.0f) {
        const bool starts = row.Autostart == kStartAutomatic || row.Autostart == kStartManual ||
                            row.Autostart == kStartDelayed;
        return MESSAGE_SM_BEWERTUNG_GOOD + L"<br>" +
               (starts ? MESSAGE_SM_ADVISE_DONT_CHANGE : MESSAGE_SM_ADVISE_ACTIVATE);
    }
    return MESSAGE_SM_BEWERTUNG_NONE_V2;
}

void TForm_SM::VirtualDrawTree_SMChange() {
    // Ignored during a refresh or a download, since both disable the refresh button.
    // AdvToolBarButton_RefreshClick calls this again when it finishes.
    if (refreshing_ || !AdvToolBarButton_Refresh.Enabled())
        return;
    ServiceManager::Node* node = Selected();
    // These three buttons follow only whether a row is selected; the lines below narrow them for
    // needed services.
    AdvToolBarButton_SM_Online_CX8.SetEnabled(node != nullptr);
    AdvToolBarButton_ChangeStartType_CX8.SetEnabled(node != nullptr);
    AdvToolBarButton_Details.SetEnabled(node != nullptr);
    Label_SM_Unneeded.SetCaption(std::to_wstring(Count_Running_Unneeded()));
    // With no rows the information bar is left as it is, and the buttons stay as set above.
    if (Rows.Empty())
        return;
    if (!node) {
        status_.Show(3, MESSAGEHTML_SM_PLEASESELECT, true);
        AdvToolBarButton_StartService.SetEnabled(false);
        AdvToolBarButton_StopService.SetEnabled(false);
        AdvToolBarButton_ChangeStartType_CX8.SetEnabled(false);
        return;
    }
    const TTreeData_Dienst& row = node->Data;
    AdvToolBarButton_SM_Online_CX8.SetEnabled(!row.Untouchable);
    // Needed services can't be rated, started, stopped or given another start type.
    if (row.Untouchable) {
        AdvToolBarButton_StartService.SetEnabled(false);
        AdvToolBarButton_StopService.SetEnabled(false);
        AdvToolBarButton_ChangeStartType_CX8.SetEnabled(false);
    } else {
        // Start is offered only when the service is stopped, and Stop for every other status.
        AdvToolBarButton_StartService.SetEnabled(row.Status == kServiceStopped);
        AdvToolBarButton_StopService.SetEnabled(row.Status != kServiceStopped);
        AdvToolBarButton_ChangeStartType_CX8.SetEnabled(true);
    }
    // In the message template, %1 gets the verdict and %2 the service's description.
    std::wstring text = ReplaceAllNoCase(MESSAGE_SM_DETAILS, L"%1", VerdictText(row));
    text = ReplaceAllNoCase(text, L"%2", row.Beschreibung);
    status_.Show(-1, text, false);
    // Picks the information-bar picture by start type from the same five cells as PngImageList_48.
    // For example, delayed gives index 4, which is cell 9; an unknown start type keeps index 0.
    int image = 0;
    switch (row.Autostart) {
        case kStartDelayed:
            image = 4;
            break;
        case kStartDisabled:
            image = 3;
            break;
        case kStartManual:
            image = 2;
            break;
        case kStartAutomatic:
            image = 1;
            break;
        default:
            break;
    }
    const int cells[] = {2, 6, 8, 7, 9};
    status_.ShowPicture(cells[image]);
}

void TForm_SM::ComboBox_Filter_SMChange() {
    // Returns while the filter list is being filled.
    if (READING_SETTINGS_NOW)
        return;
    // The search is case-insensitive. A row that passes the category test stays visible when its
    // name or its description contains the text.
    const std::wstring search = UpperCase(CurvyEdit_Filter.Text());
    const int item = ComboBox_Filter_SM.ItemIndex();
    // Updates are batched so the tree redraws once, after all rows' visibility has changed.
    Rows.BeginUpdate();
    Rows.ForEach([&](ServiceManager::Node& node) {
        const TTreeData_Dienst& row = node.Data;
        bool hidden = false;
        // Item indices follow the list built in OnCreate: 1 running, 2 needed, 3 rated (3 or more
        // votes), 4 unrated and 5 rated as useless. Index 0, and any other index, hides nothing.
        switch (item) {
            case 1:
                hidden = row.Status != kServiceRunning;
                break;
            case 2:
                hidden = !row.Untouchable;
                break;
            case 3:
                hidden = row.Untouchable || row.Community_count < 3;
                break;
            case 4:
                hidden = row.Untouchable || row.Community_count >= 3;
                break;
            case 5:
                hidden = !is_Unneeded(row);
                break;
            default:
                break;
        }
        if (!hidden && !search.empty())
            hidden = UpperCase(row.Name).find(search) == std::wstring::npos &&
                     UpperCase(row.Beschreibung).find(search) == std::wstring::npos;
        Rows.SetVisible(&node, !hidden);
    });
    Rows.EndUpdate();
    // Refreshes the counts shown in the filter list after every filter change.
    Update_SM_ComboBoxen();
}

void TForm_SM::Update_SM_ComboBoxen() {
    // One count for each filter entry, taken over every row Rows.ForEach visits, whatever the
    // current filter. Entries 3 and 4 split the services that aren't needed at the same 3-vote
    // line the filter uses; each bool adds 0 or 1.
    std::size_t counts[6] = {};
    Rows.ForEach([&](ServiceManager::Node& node) {
        const TTreeData_Dienst& row = node.Data;
        ++counts[0];
        counts[1] += row.Status == kServiceRunning;
        counts[2] += row.Untouchable;
        counts[3] += !row.Untouchable && row.Community_count >= 3;
        counts[4] += !row.Untouchable && row.Community_count < 3;
        counts[5] += is_Unneeded(row);
    });
    ShowFilterCounts(ComboBox_Filter_SM,
                     {{MESSAGE_SM_FILTER0, counts[0]},
                      {MESSAGE_SM_FILTER1, counts[1]},
                      {MESSAGE_SM_FILTER2, counts[2]},
                      {MESSAGE_SM_FILTER3, counts[3]},
                      {MESSAGE_SM_FILTER4, counts[4]},
                      {MESSAGE_SM_ST_UNNEEDED, counts[5]}},
                     READING_SETTINGS_NOW);
}

// --- ratings

void TForm_SM::AdvGlowButton_SM_DownloadDB_CX8Click() {
    DebugLog(L"FormSM : Read DB");
    // Returns at once when IsSaveCommandLine holds, before any control is touched.
    if (IsSaveCommandLine())
        return;
    status_.Show(44, MESSAGEHTML_SM_DOWNLOADINGDB, false);
    AdvGlowButton_SM_DownloadDB_CX8.SetEnabled(false);
    for (Label* label : {&Label_SM_Total, &Label_SM_Running, &Label_SM_Voted, &Label_SM_Unneeded})
        label->SetCaption(L"");
    // Rows are cleared so the tree is empty while the download runs; the refresh at the end reads
    // them again.
    Rows.Clear();
    for (Control* control : std::initializer_list<Control*>{
             &AdvToolBarButton_Refresh, &AdvToolBarButton_Details, &AdvToolBarButton_StartService,
             &AdvToolBarButton_StopService, &AdvToolBarButton_ChangeStartType_CX8,
             &AdvToolBarButton_SM_Online_CX8})
        control->SetEnabled(false);
    // The abort button sets downloadAborted_, which is passed in here along with the button.
    const RatingFileDownload result =
        DownloadWithAbortButton(Ratings, RatingKind::Services, Button_AbortDownload, downloadAborted_);
    // After an abort or a timeout the download button stays disabled, and the refresh keeps it so
    // because it restores the state it finds.
    if (result.download.aborted || result.download.timedOut) {
        // Stopped by the user or by the time limit: nothing to report.
        AdvToolBarButton_Refresh.SetEnabled(true);
        AdvGlowButton_SM_DownloadDB_CX8.SetEnabled(false);
        AdvToolBarButton_RefreshClick();
        return;
    }
    TellDownloadProblem(*this, result, L"services.dat", Hide_Download_Error);
    AdvToolBarButton_Refresh.SetEnabled(true);
    // After any other outcome the button comes back only if the download failed, so it stays
    // disabled after a success.
    AdvGlowButton_SM_DownloadDB_CX8.SetEnabled(!result.download.ok);
    AdvToolBarButton_RefreshClick();
}

void TForm_SM::Button_AbortDownloadClick() {
    // Only raises the flag that was handed to DownloadWithAbortButton, and disables the button so
    // the flag is raised once.
    downloadAborted_ = true;
    Button_AbortDownload.SetEnabled(false);
}

// Needed services and cancelled answers send nothing. Only ratings from 1 to 5 go to the server,
// so the 99 the dialog returns for none stops at the range check.
void TForm_SM::AdvToolBarButton_SM_Online_CX8Click() {
    ServiceManager::Node* node = Selected();
    if (!node || node->Data.Untouchable)
        return;
    const TTreeData_Dienst row = node->Data;
    const int rating = AskRating ? AskRating(row.Name) : kNoRating;
    if (rating < 1 || rating > 5)
        return;
    // The request header is built from the registry places in the setup, which tests can point
    // elsewhere.
    const RatingRequestHeader header =
        MakeRatingRequestHeader(setup_.machineIdRoot, setup_.cryptographyKey, setup_.preloadingKey,
                                setup_.productRoot, setup_.productKey);
    SendRatingAndTell(*this, Ratings, RatingKind::Services,
                      ServiceRatingText(header, row.RegName, row.Name, rating));
}

// --- drawing

void TForm_SM::DrawCell(TreeCellPaint& paint) {
    const TTreeData_Dienst& row = ServiceManager::Model::Cast(&paint.node)->Data;
    Font font = VirtualDrawTree_SM.GetFont();
    // Rows that is_Unneeded flags are drawn bold. The text is white only on a selected row while
    // the tree has focus.
    font.bold = is_Unneeded(row);
    font.color = paint.selected && paint.focused ? RGB(255, 255, 255) : RGB(0, 0, 0);
    paint.canvas.SetFont(font);
    const Rect r = paint.contentRect;
    // Draws one line of text inset by offset on the left and 2 on the right, with the width
    // clamped at zero. For example, a 20-pixel cell with offset 22 gets width 0 rather than a
    // negative one.
    auto text = [&](const std::wstring& value, int offset) {
        paint.canvas.DrawText({r.left + offset, r.top + 1, std::max(0, r.width - offset - 2), r.height - 1},
                              value, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    switch (paint.column) {
        case kColumnName:
            text(row.Name, 3);
            break;
        case kColumnStartType:
            text(StartTypeText(row.Autostart), 3);
            break;
        case kColumnRunning:
            text(row.Status == kServiceRunning ? MESSAGE_YES : std::wstring(), 3);
            break;
        case kColumnRating:
            // Needed services show the icon, centred for a 16-pixel image, and their text starts
            // at 22 to clear it. Other services show stars for any vote count above zero, even
            // below the 3 votes the verdict needs. Services with no votes show nothing.
            if (row.Untouchable) {
                if (neededIcon_.Width() > 0)
                    paint.canvas.Draw(r.left + 2, r.top + (r.height - 16) / 2, neededIcon_);
                text(MESSAGE_SM_TREE_NEEDED, 22);
            } else if (row.Community_count > 0) {
                DrawRatingStars(paint.canvas, stars_, r.left + 2, r.top, r.height, r.left + r.width - 2,
                                row.Community_average, row.Community_count);
            }
            break;
        default:
            break;
    }
}
