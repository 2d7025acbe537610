// maintenance/registry_optimizer_page.cpp — the registry optimizer's page: layout, the search in its
// category order, deletion through the backup journal, filters, counters, exceptions, report and
// summary.
#include "maintenance/registry_optimizer_page.h"

#include <windows.h>

#include <shellapi.h>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "maintenance/rc_draw.h"
#include "platform/forms/application.h"
#include "shell/live_settings.h"
#include "shell/page_backups.h"
#include "shell/page_flags.h"

namespace {

// Category 1 .. 12: options check box, its caption, navigation glyph, summary text, progress weight
// and the steps the 64-bit passes add.
struct CategoryLook {
    // Name of the setting that CategoryOn reads to decide whether the category is searched. A
    // setting that is not there counts as checked.
    const wchar_t* checkBox;
    // Used as the text of the hidden category label, which CategoryName returns. It is also the
    // filter combo box item, so the combo box's index equals the category number.
    const wchar_t* caption;
    // Stripe cell drawn on the category's navigation button and on its summary line.
    int glyph;
    // The summary message that AddSummaryLine shows for a category that has at least one finding.
    const std::wstring* summary;
    // Progress steps RunSearch counts for the category's first pass. Each done() call in
    // RunCategory is one step. For example, category 6 has two help scans, two zero-byte scans and
    // the MMC scan, which makes 5.
    int weight;
    // Steps added when the program runs under WOW64. For example, category 6 adds its four
    // WOW6432Node help scans (4), and category 2 adds its whole second class-id pass (9).
    int weight64;
};
// Indexed by category minus one. Categories 1 to 12 map to navigation buttons 1 to 12 and combo
// box items 1 to 12. Category 12 has no weight and is missing from kSearchOrder, so it is never
// searched.
const CategoryLook kCategories[kRcCategories] = {
    {L"CheckBox_RC_FileFormate_CX8", L"Dateiformate", 181, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_1, 8, 0},
    {L"CheckBox_RC_COMOLEActiveX_CX8", L"COM/OLE/ActiveX", 184, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_2, 9,
     9},
    {L"CheckBox_RC_Shared_CX8", L"Gemeinsame Dateien", 182, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_3, 1, 1},
    {L"CheckBox_RC_Fonts_CX8", L"Schriftarten", 179, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_4, 1, 0},
    {L"CheckBox_RC_Media_CX8", L"Systemklänge", 186, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_5, 1, 0},
    {L"CheckBox_RC_Help_CX8", L"Hilfedateien", 178, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_6, 5, 4},
    {L"CheckBox_RC_AppPaths_CX8", L"Anwendungspfade", 180, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_7, 3, 0},
    {L"CheckBox_RC_Startmenu_CX8", L"Startmenü", 150, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_8, 1, 0},
    {L"CheckBox_RC_Installer_CX8", L"Software", 127, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_9, 5, 0},
    {L"CheckBox_RC_WindowsHistory_CX8", L"Verlaufslisten", 51, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_10, 5,
     0},
    {L"CheckBox_RC_WindowsFirewall_CX10", L"Windows-Firewall", 165,
     &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_11, 1, 0},
    {L"CheckBox_RC_Other_CX10", L"Sonstige", 86, &MESSAGEHTML_RC_ZUSAMMENFASSUNG_TEXT_ID_12, 0, 0},
};
// The order the search runs the categories in.
constexpr int kSearchOrder[] = {3, 6, 7, 4, 5, 8, 9, 10, 1, 2, 11};

// The engine's icons: cell, and the cell laid over it at half size (-1 none).
constexpr int kEngineIcons[][2] = {
    {58, -1},  {182, -1}, {178, -1},  {180, -1}, {179, -1}, {186, -1}, {150, -1}, {127, -1},  {27, 66},
    {72, 183}, {143, 51}, {181, 127}, {181, 18}, {181, 16}, {181, 24}, {184, 24}, {184, 127}, {184, 24},
    {184, 18}, {184, 16}, {27, 16},   {127, 58}, {178, 47}, {50, 178}, {127, 48},
};

// The needle must already be upper case; only the text is converted. Text shorter than the needle
// cannot contain it, so it is not converted at all. An empty needle matches everything, which is
// why callers skip an empty filter.
bool ContainsUpper(const std::wstring& text, const std::wstring& upperNeedle) {
    return text.size() >= upperNeedle.size() && UpperCase(text).find(upperNeedle) != std::wstring::npos;
}

// The key as the user knows it: the console user's hive shown as HKEY_CURRENT_USER.
std::wstring ShownKey(HKEY root, const std::wstring& key) {
    // A key is rewritten only when the root is HKEY_USERS, the key starts with the console user's
    // SID (compared without case) and a backslash follows the SID. For example, "<sid>\Software\X"
    // becomes "HKEY_CURRENT_USER\Software\X". A key that is just the SID fails the length test and
    // keeps its HKEY_USERS form.
    if (root == HKEY_USERS && !gConsoleUserSid.empty() && key.size() > gConsoleUserSid.size() &&
        UpperCase(key.substr(0, gConsoleUserSid.size())) == UpperCase(gConsoleUserSid) &&
        key[gConsoleUserSid.size()] == L'\\')
        return L"HKEY_CURRENT_USER\\" + key.substr(gConsoleUserSid.size() + 1);
    // Every other key is shown as the root's name, a backslash and the path.
    return RegRootKeyName(root) + L"\\" + key;
}

}  // namespace

// Records the number of resolved findings as RC_DELETED in the backup through BackupWriteInfo. If
// the write fails, this is only logged and the deletion's result stands.
void FinishRegistryBackup(const std::wstring& regFile, std::size_t deleted) {
    // An empty name or a file that does not exist means DeleteCheckedEntries recorded nothing, so
    // no count is written.
    if (regFile.empty() || GetFileAttributesW(regFile.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;  // nothing was recorded: no backup to describe
    if (!BackupWriteInfo(regFile, L"RC", L"RC_DELETED", true, std::to_wstring(deleted)))
        DebugLog(L"registry optimizer: the descriptor of " + regFile + L" could not be written");
}

// Builds the page's controls and the engine, wires the tree, menu, buttons and timer, and fills
// the filter combo box. The page opens on the summary.
TForm_RC::TForm_RC(ShellServices* shell)
    : CleanerPage(shell, L"Form_RC", L"RC"),
      BackupFolder(gProgramFolder + L"\\Backups"),
      ExceptionsFile(gProgramFolder + L"\\data\\rc_exceptions.txt"),
      CurvyEdit_Filter(this, L"CurvyEdit_Filter"),
      Label_RC_Result_Found(this, L"Label_RC_Result_Found"),
      Label_RC_Result_Visible(this, L"Label_RC_Result_Visible"),
      Label_RC_Result_Selected(this, L"Label_RC_Result_Selected"),
      VeskThreadTimer_Count_Funde(this, L"VeskThreadTimer_Count_Funde"),
      AdvPopupMenu_RC(this, L"AdvPopupMenu_RC") {
    // Findings are drawn two lines high, so the rows need the taller height.
    findings_.DefaultNodeHeight = 34;
    // The engine keeps a reference to findings_ and fills it. It is built with the machine's facts
    // and the real roots; UseMachine replaces it.
    RC = std::make_unique<TRegistryCleaner>(findings_);

    // Button 0 is the "all findings" group. GroupButtons is indexed like the filter combo box, and
    // SelectGroupOf and Update_RC_Filter_ComboBoxen rely on that.
    auto& all = *GroupButtons.emplace_back(
        std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_Navi0"));
    AddNaviButton(all, 59);
    // One navigation button and one hidden label per category. The label only carries the caption
    // that CategoryName reads back.
    for (int category = 1; category <= kRcCategories; ++category) {
        const CategoryLook& look = kCategories[category - 1];
        auto& button = *GroupButtons.emplace_back(std::make_unique<TVeskUnicodeSTButton>(
            this, L"VeskUnicodeSTButton_Navi" + std::to_wstring(category)));
        AddNaviButton(button, look.glyph);
        auto& label = *CategoryLabels.emplace_back(
            std::make_unique<Label>(this, L"Label_RC_Category" + std::to_wstring(category)));
        label.Tag = 1;
        label.SetCaption(look.caption);
        label.SetVisible(false);
    }

    PlaceFilterEdit(CurvyEdit_Filter);
    // The filter edit stays disabled until SelectGroupOf selects a group other than the summary.
    CurvyEdit_Filter.SetEnabled(false);
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBox_RC_FilterChange(); };

    PlaceCounters({{&Label_RC_Result_Found, L"Gefunden:"},
                   {&Label_RC_Result_Visible, L"Sichtbar:"},
                   {&Label_RC_Result_Selected, L"Markiert:"}});

    VirtualDrawTree.AddColumn(L"Problembeschreibung", 560);
    VirtualDrawTree.Tag = 1;
    VirtualDrawTree.SetModel(&findings_);
    VirtualDrawTree.OnDrawCell = [this](TreeCellPaint& paint) {
        DefaultEvent_DrawNode(paint, &PngImageList_RC32);
    };
    VirtualDrawTree.OnSelectionChange = [this](TreeListView&) { VirtualDrawTree_RCChange(); };
    // This runs before the node's state changes. The node still counts with its old state, so the
    // selected counter is corrected by +1 or −1. Clicks that leave the state unchanged are not
    // counted. Returning true lets the change happen.
    findings_.OnChecking = [this](TreeNodeBase& node, CheckState state) {
        const bool checking = state == CheckState::Checked;
        if (checking != node.IsChecked())
            Refresh_Status_RC(checking ? 1 : -1);
        return true;
    };
    // The context menu opens only when at least one finding is selected.
    PopUpOnRightClick(AdvPopupMenu_RC, [this](const MenuItem&) { return findings_.SelectedCount() > 0; });
    FitColumnsOnResize({0});

    AdvPopupMenu_RC.Items = {
        DesignedMenuItem(L"MenuItem_RC_MarkSelected", L"Auswahl markieren",
                         [this](MenuItem&) { MarkSelected(true); }),
        DesignedMenuItem(L"MenuItem_RC_UnmarkSelected", L"Auswahl nicht markieren",
                         [this](MenuItem&) { MarkSelected(false); }),
        DesignedMenuItem(L"MenuItem_RC_AddToExceptions", L"Zu den Ausnahmen hinzufügen",
                         [this](MenuItem&) { MenuItem_RC_AddToExceptionsClick(); }),
    };

    AdvToolBarButton_SelectAll.OnClick = [this](Control&) { SelectAllClick(true); };
    AdvToolBarButton_SelectNone.OnClick = [this](Control&) { SelectAllClick(false); };
    AdvGlowButton_Report.OnClick = [this](Control&) { AdvGlowButton_ReportClick(); };
    // While a search runs, the found counter is refreshed every 400 ms. BeforeSearch starts the
    // timer; AfterSearch and the destructor stop it.
    VeskThreadTimer_Count_Funde.Interval = 400;
    VeskThreadTimer_Count_Funde.OnTimer = [this](TVeskThreadTimer&) {
        Label_RC_Result_Found.SetCaption(std::to_wstring(findings_.TotalCount()));
    };

    // READING_SETTINGS_NOW makes ComboBox_RC_FilterChange return at once, so filling the items
    // does not refilter an empty tree.
    READING_SETTINGS_NOW = true;
    ComboBox_RC_Filter.AddItem(MESSAGE_DC_FILTER_TYP0);
    for (int category = 1; category <= kRcCategories; ++category)
        ComboBox_RC_Filter.AddItem(kCategories[category - 1].caption);
    ComboBox_RC_Filter.SetItemIndex(0);
    READING_SETTINGS_NOW = false;

    SetStatus(MESSAGEHTML_RC_STATUS_CLICKSEARCH);
    // Rewrites the items with their counts (all zero here) and copies them onto the navigation
    // buttons.
    Update_RC_Filter_ComboBoxen();
    Navigate(VeskUnicodeSTButton_NaviReport);  // the page opens on the summary
}

// The count timer is stopped first so no tick reaches the labels while the page is destroyed.
TForm_RC::~TForm_RC() {
    VeskThreadTimer_Count_Funde.Enabled = false;
    Destroy();
}

// Swaps in an engine with other machine facts and roots. The view is detached while the model is
// cleared and the engine replaced, then attached again to the empty model.
void TForm_RC::UseMachine(RcSystem system, RcRoots roots) {
    VirtualDrawTree.SetModel(nullptr);
    findings_.Clear();
    RC = std::make_unique<TRegistryCleaner>(findings_, std::move(system), std::move(roots));
    VirtualDrawTree.SetModel(&findings_);
}

// Besides the base icons, this sets the info bar picture and rebuilds the engine's image list in
// kEngineIcons order, so each row's position is the icon index a finding draws with.
void TForm_RC::ApplyStripeIcons(const TStripeSkinner& stripe) {
    CleanerPage::ApplyStripeIcons(stripe);
    Bitmap32 picture;
    if (stripe.CopyToPicture(48, picture, 86, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
    PngImageList_RC32.Clear();
    for (const auto& icon : kEngineIcons) {
        Bitmap32 cell = stripe.GetOnePngImage(32, icon[0], false, 1.0f);
        // An overlay cell is drawn at half size, offset by 16,16 into the lower right quarter of
        // the 32-pixel cell.
        if (icon[1] >= 0) {
            const Bitmap32 over = stripe.GetOnePngImage(16, icon[1], false, 1.0f);
            BlendOver(cell, over, 16, 16);
        }
        PngImageList_RC32.Add(cell);
    }
}

// Out-of-range categories give an empty name. In-range ones give the hidden label's caption.
std::wstring TForm_RC::CategoryName(int category) const {
    if (category < 1 || category > kRcCategories)
        return {};
    return CategoryLabels[static_cast<std::size_t>(category - 1)]->Caption();
}

// The category must be 1 to kRcCategories; the index is not checked here.
bool TForm_RC::CategoryOn(int category) const {
    return Settings().Checked(kCategories[category - 1].checkBox, true);
}

// --- search

void TForm_RC::BeforeSearch() {
    // Resets the flags and the scan and delete statistics, and empties the findings. The filter
    // items and counters then show zeros before the scans begin.
    RC->Status_Delete = false;
    RC->Status_Search = true;
    RC->Stat_ValuesScanned = RC->Stat_KeysScanned = RC->Stat_ValuesDeleted = RC->Stat_KeysDeleted = 0;
    findings_.Clear();
    Update_RC_Filter_ComboBoxen();
    Refresh_Status_RC(0);
    for (Label* label : {&Label_RC_Result_Found, &Label_RC_Result_Visible, &Label_RC_Result_Selected})
        label->SetCaption(MESSAGE_IC_SEARCHING);
    SetStatus(MESSAGEHTML_RC_STATUS_SEARCHING);
    // The exceptions are reloaded from their file for every search, so edits made outside the page
    // take effect. RunSearch applies them at the end.
    Load_RC_Exceptions(ExceptionsFile, Exceptions);
    VeskThreadTimer_Count_Funde.Enabled = true;
}

// Runs the enabled categories in kSearchOrder, drives one progress bar over all of them, then
// removes the findings that match an exception.
void TForm_RC::RunSearch(const OperationHooks& hooks) {
    const bool wow = RC->System().isWow64;
    // The bar's maximum is the sum of the enabled categories' weights, plus their weight64 under
    // WOW64. For example, fonts and sounds alone give 1 + 1 = 2.
    std::int64_t maximum = 0;
    for (int category = 1; category <= kRcCategories; ++category) {
        if (CategoryOn(category))
            maximum += kCategories[category - 1].weight + (wow ? kCategories[category - 1].weight64 : 0);
    }
    std::int64_t position = 0;
    // The engine's scans report their own entries; the bar counts scans, as many as the weights say.
    OperationHooks scanHooks = hooks;
    // The scans get hooks without progress and status, so their per-entry reports do not move the
    // page's bar.
    scanHooks.showProgress = nullptr;
    scanHooks.showStatus = nullptr;
    OperationHooks stepHooks = scanHooks;
    // The arguments are ignored: each step report moves the bar by one. The position is capped at
    // the maximum, so a category that reports more steps than its weight cannot overrun the bar.
    stepHooks.showProgress = [&hooks, &position, maximum](std::int64_t, std::int64_t) {
        ++position;
        hooks.Progress(std::min(position, maximum), maximum);
    };
    hooks.Progress(0, maximum);
    const DWORD start = GetTickCount();
    // The error mode is held for the whole search, not per scan.
    const RcErrorModeScope errorMode;
    for (int category : kSearchOrder) {
        // If the program is closing, the search returns without applying the exceptions.
        if (gAppClosing.load() != 0)
            return;
        if (SYSTEMANALYSE_MODE && Vorschlag_IsHidden(L"RC_" + std::to_wstring(category)))
            continue;
        // A stop ends the loop but still falls through to Apply_Exceptions, so the findings shown
        // after a stop already exclude exceptions.
        if (!hooks.Continue())
            break;
        if (!CategoryOn(category))
            continue;
        SetStatus(MESSAGEHTML_RC_STATUS_SEARCHING + L" " + CategoryName(category));
        Update_Zusammenfassung();
        RunCategory(category, stepHooks);
    }
    // Exceptions are applied once, after all categories. Findings that match an exception are
    // therefore visible while the search runs.
    RC->Apply_Exceptions(Exceptions);
    DebugLog(L"RC-Search took ms=" + std::to_wstring(GetTickCount() - start));
}

// Runs one category's scans with the step hooks. Each scan is followed by done() when it counts
// toward the weight, and go() is asked before every scan except the first of a case.
void TForm_RC::RunCategory(int c, const OperationHooks& step) {
    TRegistryCleaner& rc = *RC;
    const bool wow = rc.System().isWow64;
    // After each scan marked with a step in the category's weight.
    auto done = [&] { step.Progress(0, 0); };
    auto go = [&] { return step.Continue(); };
    // The first scan of each case runs without asking go(), because RunSearch asked the hooks just
    // before calling this.
    switch (c) {
        case 3:
            rc.SEARCH_SHARED(1, c, false, step), done();
            // The second pass repeats kind 1 over the WOW6432Node branch, only under WOW64.
            if (wow && go())
                rc.SEARCH_SHARED(1, c, true, step), done();
            break;
        case 6:
            // Two passes over both help subkeys: kind 2 first, then kind 13 (zero-byte) in the
            // same order. The 64-bit flag selects the WOW6432Node branch.
            for (bool x64 : {false, true}) {
                if (x64 && !wow)
                    continue;
                for (const wchar_t* sub : {L"Help", L"HTML Help"})
                    if (go())
                        rc.SEARCH_HELPFILES(2, c, x64, sub, step), done();
            }
            for (bool x64 : {false, true}) {
                if (x64 && !wow)
                    continue;
                for (const wchar_t* sub : {L"Help", L"HTML Help"})
                    if (go())
                        rc.SEARCH_HELPFILES_ZEROBYTES(13, c, x64, sub, step), done();
            }
            if (go())
                rc.SEARCH_MMC(15, c, step), done();
            break;
        case 7:
            // Kinds 3 and 14 from App Paths. The value scan reports under kind 3 again.
            rc.SEARCH_APPPATHS(3, c, step), done();
            if (go())
                rc.SEARCH_APPPATHS_EMPTY(14, c, step), done();
            if (go())
                rc.SEARCH_APPPATHS_VALUES(3, c, step), done();
            break;
        case 4:
            rc.SEARCH_FONTS(4, c, step), done();
            break;
        case 5:
            rc.SEARCH_MEDIA(5, c, step), done();
            break;
        case 8:
            rc.SEARCH_MISSING_STARTMENU(6, c, step), done();
            break;
        case 9:
            rc.SEARCH_INSTALLERARP(21, c, step), done();
            if (go())
                rc.SEARCH_INSTALLERPATH(20, c, step), done();
            if (go())
                rc.SEARCH_UNINSTALLKEYS_INSTALLPATH(22, c, false, step), done();
            if (wow && go())
                rc.SEARCH_UNINSTALLKEYS_INSTALLPATH(22, c, true, step), done();
            // Both roots' empty software keys count as a single step.
            if (go()) {
                rc.SEARCH_EMPTY_SOFTWAREKEYS(12, c, HKEY_LOCAL_MACHINE, false, step);
                rc.SEARCH_EMPTY_SOFTWAREKEYS(12, c, HKEY_CURRENT_USER, false, step), done();
            }
            // These scans add no step of their own. The done() after the block counts once for all
            // of them, and it runs even after a stop.
            if (go())
                rc.SEARCH_EMPTY_UNINSTALLKEYS(16, c, false, step);
            if (wow && go()) {
                rc.SEARCH_EMPTY_SOFTWAREKEYS(12, c, HKEY_LOCAL_MACHINE, true, step);
                rc.SEARCH_EMPTY_SOFTWAREKEYS(12, c, HKEY_CURRENT_USER, true, step);
                rc.SEARCH_EMPTY_UNINSTALLKEYS(16, c, true, step);
            }
            done();
            break;
        case 10: {
            rc.SEARCH_WINDOWSHISTORY_USERASSIST(8, c, step), done();
            if (go())
                rc.SEARCH_LOSTMRU(9, c, step), done();
            if (go())
                rc.SEARCH_MUI_CACHE(10, c, step), done();
            // Each applet's finding kind is written as text and parsed with stoi: Paint is 17 and
            // Wordpad is 18.
            const wchar_t* applets[][2] = {{L"Paint", L"17"}, {L"Wordpad", L"18"}};
            for (const auto& applet : applets) {
                if (!go())
                    break;
                // The key is placed through rc.User, so it follows the engine's user root, its
                // prefix and its redirection to the console user.
                const RcPlace place =
                    rc.User(std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\") +
                            applet[0] + L"\\Recent File List");
                rc.SEARCH_MRU_APPLETS(std::stoi(applet[1]), c, place.root, place.key, step), done();
            }
            break;
        }
        case 1: {
            DWORD start = GetTickCount();
            // The classes root's key list is read once and shared by the four file-format scans.
            // Reading it counts as one step.
            std::vector<std::wstring> keys = rc.ClassesKeyList();
            rc.Stat_KeysScanned += static_cast<std::uint32_t>(keys.size());
            DebugLog(L"CX-Profiler: GET_ALL_KEYS in HKEY_CLASSES_ROOT = " +
                     std::to_wstring(GetTickCount() - start));
            done();
            if (go())
                rc.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, c, step), done();
            if (go())
                rc.SEARCH_FILEFORMAT_EMPTY(keys, 31, c, step), done();
            if (go())
                rc.SEARCH_FILEFORMAT_LINKMISSING(keys, 32, c, step), done();
            if (go())
                rc.SEARCH_FILEFORMAT_WRONGICON(keys, 33, c, step), done();
            // The last three scans of the category do not take the list, so it is emptied first.
            keys.clear();
            if (go())
                rc.SEARCH_EMPTYOPENWITH(7, c, step), done();
            if (go())
                rc.SEARCH_INVALID_OPENWITH(11, c, step), done();
            if (go())
                rc.SEARCH_FILEFORMAT_APPLICATIONS(34, c, step), done();
            break;
        }
        case 2: {
            // One class-id list per view. A stop or a missing WOW64 only skips a pass. In each
            // pass, reading the list counts as one step, and so does each of the six scans: kinds
            // 41, 40, 42, 44, 43 and 46.
            for (bool x64 : {false, true}) {
                if ((x64 && !wow) || !go())
                    continue;
                const DWORD start = GetTickCount();
                const std::vector<std::wstring> ids = rc.ClsidKeyList(x64);
                rc.Stat_KeysScanned += static_cast<std::uint32_t>(ids.size());
                DebugLog(std::wstring(L"CX-Profiler: GET_ALL_KEYS in HKEY_CLASSES_ROOT\\") +
                         (x64 ? L"WOW6432Node\\" : L"") + L"CLSID = " +
                         std::to_wstring(GetTickCount() - start));
                done();
                if (go())
                    rc.SEARCH_COM_TOOLBOXBITMAP(ids, 41, c, x64, step), done();
                if (go())
                    rc.SEARCH_COM_INPROCSERVER32(ids, 40, c, x64, step), done();
                if (go())
                    rc.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, c, x64, step), done();
                if (go())
                    rc.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, c, x64, step), done();
                if (go())
                    rc.SEARCH_COM_EMPTY_TOOLBOXBITMAP(ids, 43, c, x64, step), done();
                if (go())
                    rc.SEARCH_COM_TYPELIB_INVALID(ids, 46, c, x64, step), done();
            }
            // The type-library and interface scans run after both class-id passes, each once per
            // view.
            for (bool x64 : {false, true})
                if ((!x64 || wow) && go())
                    rc.SEARCH_TYPELIB_EMPTY_HELPDIR(50, c, x64, step), done();
            for (bool x64 : {false, true})
                if ((!x64 || wow) && go())
                    rc.SEARCH_INTERFACE_TYPELIB_INVALID(51, c, x64, step), done();
            break;
        }
        case 11:
            rc.SEARCH_FIREWALL_RULES(60, c, step), done();
            break;
        default:
            break;
    }
}

void TForm_RC::AfterSearch() {
    VeskThreadTimer_Count_Funde.Enabled = false;
    RC->Status_Search = false;
    // After ANY_SEARCH_DONE is set, VirtualDrawTree_RCChange may show the result sentence when
    // nothing is selected.
    ANY_SEARCH_DONE = true;
    StatsAddToCounter(L"Registry_ValuesScanned", RC->Stat_ValuesScanned);
    StatsAddToCounter(L"Registry_KeysScanned", RC->Stat_KeysScanned);
    // Applies the current category and text filter to the new findings and recounts the counters.
    ComboBox_RC_FilterChange();
    SetStatus(findings_.Empty() ? MESSAGEHTML_RC_STATUS_NOTHINGFOUND
                                : FillPlaceholder(MESSAGEHTML_RC_STATUS_FOUND, L"%1",
                                                  std::to_wstring(findings_.TotalCount())));
}

// --- deletion

bool TForm_RC::BeforeDelete() {
    // No checked findings means there is nothing to do, and returning false skips the deletion.
    deleteRequested_ = CountCheckedNodes(findings_);
    if (deleteRequested_ == 0)
        return false;
    // Without a backup file name the deletion is refused: DeleteCheckedEntries would delete
    // nothing without it.
    lastBackup_ = MakeBackupFileName(BackupFolder, L"RC");
    if (lastBackup_.empty()) {
        RefuseDelete(kBackupFileError);
        ShowError(kBackupFileError);
        return false;
    }
    SetStatus(MESSAGEHTML_RC_STATUS_DELETING);
    RC->Status_Delete = true;
    return true;
}

// Runs the deletion. Whatever way it ends, the backup's descriptor is written with the count of
// resolved findings.
void TForm_RC::RunDelete(const OperationHooks& hooks) {
    // The descriptor is written however the deletion ends: completed, stopped, failed, or the
    // program closing (the page is gone then, the backup must not be half).
    struct Finish {
        TForm_RC& page;
        // A resolved finding is one the engine marked RemoveFromTree, whether it was deleted or
        // already gone.
        ~Finish() {
            std::size_t deleted = 0;
            page.findings_.ForEach(
                [&](TRegistryCleaner::Node& node) { deleted += node.Data.RemoveFromTree ? 1 : 0; });
            FinishRegistryBackup(page.lastBackup_, deleted);
        }
    } finish{*this};
    // The returned count is not used here; Finish counts the marked nodes instead.
    RC->DeleteCheckedEntries(lastBackup_, hooks);
}

void TForm_RC::AfterDelete() {
    RC->Status_Delete = false;
    // In OCO mode the findings that were not deleted are dropped and the deleted ones stay.
    // Otherwise the deleted ones are dropped and the failures stay checked.
    if (OCO_MODE)
        RC->RemoveNONDeletedFilesFromTree();
    else
        RC->RemoveDeletedFilesFromTree();
    StatsAddToCounter(L"Registry_ValuesDeleted", RC->Stat_ValuesDeleted);
    StatsAddToCounter(L"Registry_KeysDeleted", RC->Stat_KeysDeleted);
    const std::size_t checked = CountCheckedNodes(findings_);
    // In OCO mode every checked finding left was deleted. Otherwise the remaining checked findings
    // are the failures: with 10 requested and 2 still checked, 8 were deleted and 2 failed. min
    // keeps the subtraction from going below zero.
    const std::size_t deleted = OCO_MODE ? checked : deleteRequested_ - std::min(checked, deleteRequested_);
    if (deleted == deleteRequested_)
        SetStatus(FillPlaceholder(MESSAGEHTML_RC_STATUS_DELETED, L"%1", std::to_wstring(deleted)));
    else
        SetStatus(FillPlaceholder(
            FillPlaceholder(MESSAGEHTML_RC_STATUS_DELETEDERRORS, L"%1", std::to_wstring(deleted)), L"%2",
            std::to_wstring(deleteRequested_ - deleted)));
    VirtualDrawTree.Invalidate();
}

// --- counters, filter, navigation

void TForm_RC::Refresh_Status_RC(int offsetSelected) {
    // Counts visible and visible-checked findings. offsetSelected corrects the checked count for a
    // change that OnChecking is about to make.
    const FindingTally t = TallyFindings(findings_);
    ShowCounters(Label_RC_Result_Found, Label_RC_Result_Selected, Label_RC_Result_Visible,
                 findings_.TotalCount(), t.visibleChecked + offsetSelected, t.visible);
}

// Rewrites the filter items and navigation captions with each category's number of findings. Kinds
// outside 1 to kRcCategories are not counted per category.
void TForm_RC::Update_RC_Filter_ComboBoxen() {
    std::array<int, kRcCategories + 1> counts{};
    findings_.ForEach([&](TRegistryCleaner::Node& node) {
        if (node.Data.ComboBoxIndex > 0 && node.Data.ComboBoxIndex <= kRcCategories)
            ++counts[static_cast<std::size_t>(node.Data.ComboBoxIndex)];
    });
    // Clearing and refilling the items would fire the filter change; the flag suppresses that.
    READING_SETTINGS_NOW = true;
    // The selected item is restored after the refill. With nothing selected, "all" is chosen.
    const int selected = ComboBox_RC_Filter.ItemIndex();
    ComboBox_RC_Filter.Clear();
    ComboBox_RC_Filter.AddItem(MESSAGE_DC_FILTER_TYP0 + L" (" + std::to_wstring(findings_.TotalCount()) +
                               L")");
    for (int category = 1; category <= kRcCategories; ++category)
        ComboBox_RC_Filter.AddItem(CategoryName(category) + L" (" +
                                   std::to_wstring(counts[static_cast<std::size_t>(category)]) + L")");
    // Buttons 0 to kRcCategories take the same "name (count)" text as the combo box items.
    for (int i = 0; i <= kRcCategories; ++i)
        GroupButtons[static_cast<std::size_t>(i)]->SetCaption(ComboBox_RC_Filter.Item(i));
    ComboBox_RC_Filter.SetItemIndex(selected < 0 ? 0 : selected);
    READING_SETTINGS_NOW = false;
    LayOutNaviButtons();
}

void TForm_RC::ComboBox_RC_FilterChange() {
    // Filtering is skipped while the items are being rebuilt.
    if (READING_SETTINGS_NOW)
        return;
    // The filter text is converted to upper case once; ContainsUpper converts each node's texts as
    // it tests them.
    const std::wstring filter = UpperCase(CurvyEdit_Filter.Text());
    const int k = ComboBox_RC_Filter.ItemIndex();
    {
        TreeUpdateBracket bracket(findings_);
        findings_.ForEach([&](TRegistryCleaner::Node& node) {
            // Item 0, or no selection, shows every category. The text filter then must match the
            // full path, the display name or the key.
            bool visible = k <= 0 || node.Data.ComboBoxIndex == k;
            if (visible && !filter.empty())
                visible = ContainsUpper(node.Data.FullPath, filter) ||
                          ContainsUpper(node.Data.DisplayName, filter) ||
                          ContainsUpper(node.Data.Key, filter);
            findings_.SetVisible(&node, visible);
        });
    }
    Refresh_Status_RC(0);
}

void TForm_RC::SelectGroupOf(TVeskUnicodeSTButton& button) {
    // The summary button is not in GroupButtons, so its index stays 0. The summary therefore shows
    // all findings with the text filter disabled.
    const bool summary = &button == &VeskUnicodeSTButton_NaviReport;
    CurvyEdit_Filter.SetEnabled(!summary);
    int index = 0;
    for (std::size_t i = 0; i < GroupButtons.size(); ++i)
        if (GroupButtons[i].get() == &button)
            index = static_cast<int>(i);
    ComboBox_RC_Filter.SetItemIndex(index);
    ComboBox_RC_FilterChange();
    findings_.ClearSelection();
    // The first visible finding is selected, so the status immediately describes its action.
    if (!summary) {
        for (TreeNodeBase* node = findings_.GetFirst(); node; node = findings_.GetNext(node)) {
            if (node->IsVisible()) {
                findings_.SetSelected(node, true);
                break;
            }
        }
    }
    VirtualDrawTree_RCChange();
}

void TForm_RC::VirtualDrawTree_RCChange() {
    if (TreeNodeBase* node = findings_.GetFirstSelected()) {
        const TTreeData_RegCleaner& data = TRegistryCleaner::Model::Data(*node);
        // Long keys and values (paths) cut in the middle, so the sentence fits the information bar.
        constexpr std::size_t kShown = 48;
        // The key is shown as the user knows it, with the console user's hive as
        // HKEY_CURRENT_USER.
        const std::wstring key = ShortenMiddle(ShownKey(data.Delete_Root, data.Delete_Key), kShown);
        const std::wstring value =
            data.Delete_Value.empty() ? L"(default)" : ShortenMiddle(data.Delete_Value, kShown);
        // A finding that is marked neither for key nor for value deletion leaves the status
        // unchanged.
        if (data.DeleteKey)
            SetStatus(FillPlaceholder(MESSAGEHTML_RC_STATUS_ACTION_SELECTED_DELETE_KEY, L"%1", key));
        else if (data.DeleteValue)
            // The sentence names the key as %1 and the value as %2 ("the value %2 in the key %1").
            SetStatus(FillPlaceholder(
                FillPlaceholder(MESSAGEHTML_RC_STATUS_ACTION_SELECTED_DELETE_VALUE, L"%2", value), L"%1",
                key));
        return;
    }
    // With nothing selected, the search result sentence comes back, but only after a search and
    // while no search or deletion runs.
    if (ANY_SEARCH_DONE && !Searching() && !Deleting())
        SetStatus(findings_.Empty() ? MESSAGEHTML_RC_STATUS_NOTHINGFOUND
                                    : FillPlaceholder(MESSAGEHTML_RC_STATUS_FOUND, L"%1",
                                                      std::to_wstring(findings_.TotalCount())));
}

void TForm_RC::SelectAllClick(bool check) {
    // Acts on the visible findings, so the category and text filter limit what is checked or
    // unchecked.
    if (check)
        CheckAllVisibleNodes(findings_, false);
    else
        UncheckAllVisibleNodes(findings_, false);
    // The counters are recounted from scratch, without an offset.
    Refresh_Status_RC(0);
}

// These are the context menu's mark and unmark items. The counters are recounted afterwards.
void TForm_RC::MarkSelected(bool check) {
    if (check)
        CheckAllNodes(findings_, true);
    else
        UncheckAllNodes(findings_, true);
    Refresh_Status_RC(0);
}

void TForm_RC::MenuItem_RC_AddToExceptionsClick() {
    // The selected nodes are gathered first because the loop below deletes them.
    std::vector<TreeNodeBase*> selected;
    for (TreeNodeBase* node = findings_.GetFirstSelected(); node; node = findings_.GetNextSelected(node))
        selected.push_back(node);
    if (selected.empty())
        return;
    if (AskYesOrNo(
            FillPlaceholder(MESSAGEHTML_RC_SURETO_ADDEXCEPTIONS, L"%1", std::to_wstring(selected.size())),
            IDYES) != IDYES)
        return;
    for (TreeNodeBase* node : selected) {
        const TTreeData_RegCleaner& data = TRegistryCleaner::Model::Data(*node);
        // A key finding becomes an exception row of type 1; a value finding becomes type 0 and
        // carries the value's name.
        AddRCExceptionRow(data.DeleteKey && !data.DeleteValue ? 1 : 0, RegRootKeyName(data.Delete_Root),
                          data.Delete_Key, Exceptions, data.Delete_Value);
    }
    // The nodes are removed only after all their rows were added, since the rows read the nodes'
    // data.
    for (TreeNodeBase* node : selected)
        findings_.DeleteNode(node);
    Refresh_Status_RC(0);
    Update_RC_Filter_ComboBoxen();
    // If saving fails, the rows stay in memory until the next search. BeforeSearch reloads the
    // list from the file, so those rows are lost then.
    if (!Save_RC_Exceptions(ExceptionsFile, Exceptions))
        ShowError(L"The exceptions could not be saved in " + ExceptionsFile + L".");
}

// --- summary

void TForm_RC::Update_Zusammenfassung() {
    // Redraws the summary: the top part, then one line per category that has findings, linked to
    // that category's navigation button.
    TCleanerZusammenfassung& summary = Zusammenfassung();
    summary.Update_Begin();
    // When the top part reports that no category lines follow, the summary ends here.
    if (!PaintSummaryTop(findings_.TotalCount(), nullptr, Deleting()))
        return;
    std::array<int, kRcCategories + 1> counts{};
    findings_.ForEach([&](TRegistryCleaner::Node& node) {
        if (node.Data.ComboBoxIndex > 0 && node.Data.ComboBoxIndex <= kRcCategories)
            ++counts[static_cast<std::size_t>(node.Data.ComboBoxIndex)];
    });
    int y = 64;
    for (int category = 1; category <= kRcCategories; ++category) {
        const int count = counts[static_cast<std::size_t>(category)];
        // Categories without findings get no line.
        if (count == 0)
            continue;
        const CategoryLook& look = kCategories[category - 1];
        AddSummaryLine(y, look.glyph, CategoryName(category), *look.summary, count,
                       L"VeskUnicodeSTButton_Navi" + std::to_wstring(category));
    }
    FinishSummary(y);
}

// --- report

std::wstring TForm_RC::ReportText() const {
    // With no findings the report is empty.
    if (findings_.Empty())
        return {};
    std::wstring text = ReportHead(L"Entries found:", findings_.TotalCount());
    std::size_t number = 0;
    findings_.ForEach([&](const TRegistryCleaner::Node& node) {
        const TTreeData_RegCleaner& data = node.Data;
        const RcDescription description = DescribeFinding(data);
        text += ReportNumber(++number) + L" " + description.text1 + L" " + description.text2;
        // The report names the raw root, so a key in the console user's hive appears under
        // HKEY_USERS, not HKEY_CURRENT_USER as on screen.
        const std::wstring key = RegRootKeyName(data.Delete_Root) + L"\\" + data.Delete_Key;
        // Each line ends with the finding's kind and the action that deletion would take. A
        // finding with neither flag set has no action tag.
        if (data.DeleteKey)
            text += L" <Typ=" + std::to_wstring(data.GroupIndex) + L" Delete key " + key + L">";
        else if (data.DeleteValue)
            text += L" <Typ=" + std::to_wstring(data.GroupIndex) + L" Delete value \"" + data.Delete_Value +
                    L"\" in " + key + L">";
        text += L"\r\n";
    });
    return text;
}

void TForm_RC::AdvGlowButton_ReportClick() {
    SaveAndOpenReport(ReportText());
}

void Show_RC_as_Dialog(TForm_RC& page) {
    page.ShowAsDialog();
}

// Counts checked findings whether or not they are visible.
std::size_t TForm_RC::CheckedCount() const {
    return CountCheckedNodes(findings_);
}
