// maintenance/internet_cleaner_page.cpp — the internet cleaner's page: layout, the search steps the
// options ask for, deletion of what the user sees checked, filters, counters, summary and report.
#include "maintenance/internet_cleaner_page.h"

#include <windows.h>

#include <shellapi.h>

#include <array>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines.h"
#include "interface_kit/tree_routines_view.h"
#include "maintenance/drive_cleaner_text.h"
#include "maintenance/ic_findings_order.h"
#include "maintenance/ic_findings_view.h"
#include "maintenance/ic_safe_cookies.h"
#include "platform/forms/application.h"
#include "shell/live_settings.h"
#include "shell/page_flags.h"
#include "shell/shell_services.h"

namespace {

// The browsers in the order of the filter, the navigation and the summary (entry 1 .. 5).
struct BrowserLook {
    // The engine's browser type for this entry; the filter compares it with each finding's
    // BrowserTyp, and the combo captions and the summary count findings by it.
    TBrowserType browser;
    // Caption of this browser's item in the filter combo and in the search status; the navigation
    // button captions are copied from those combo items.
    const std::wstring* name;
    // Key handed to Vorschlag_IsHidden in system-analysis mode; when it reports hidden, RunSearch
    // skips every step of this browser.
    const wchar_t* suggestion;
    // Image index handed to AddNaviButton for this browser's navigation button and to
    // AddSummaryLine for its summary line.
    int glyph;
    const std::wstring* summary;
};
// Position is meaning: entry i is filter combo item i + 1, button "VeskUnicodeSTButton_Navi(i+1)"
// and the value of SearchStep::browser. For example, Chrome at index 3 is combo item 4 and Navi4.
const std::array<BrowserLook, 5> kBrowsers = {{
    {bt_ie, &MESSAGE_IC_FILTER_BROWSER1, L"IC_IE", 111, &MESSAGEHTML_IC_ZUSAMMENFASSUNG_IE},
    {bt_FireFox, &MESSAGE_IC_FILTER_BROWSER2, L"IC_FIREFOX", 112, &MESSAGEHTML_IC_ZUSAMMENFASSUNG_FIREFOX},
    {bt_opera, &MESSAGE_IC_FILTER_BROWSER3, L"IC_OPERA", 113, &MESSAGEHTML_IC_ZUSAMMENFASSUNG_OPERA},
    {bt_Chrome, &MESSAGE_IC_FILTER_BROWSER4, L"IC_CHROME", 115, &MESSAGEHTML_IC_ZUSAMMENFASSUNG_CHROME},
    {bt_Safari, &MESSAGE_IC_FILTER_BROWSER5, L"IC_SAFARI", 114, &MESSAGEHTML_IC_ZUSAMMENFASSUNG_SAFARI},
}};

// Chooses the status word RunSearch shows for a step; Other takes the step's own caption instead.
enum class Item {
    Cache,
    Cookies,
    History,
    Other
};

// One search step: its options check box, the browser (index into kBrowsers), what the status names
// (an item, or the check box's caption) and the engine's work.
struct SearchStep {
    // Options check box gating the step. StepOn reads it once to size the progress bar and again
    // to decide whether the step runs.
    const wchar_t* checkBox;
    // Index into kBrowsers. A browser's steps must stand together, because RunSearch refreshes the
    // summary whenever this value changes from one step to the next.
    int browser;
    Item item;
    const std::wstring* caption;  // for Item::Other
    // Engine work for the step; it receives hooks whose progress and status callbacks are nulled,
    // so only RunSearch drives the bar and the status line.
    std::function<void(TInternetCleaner&, const OperationHooks&)> run;
};

// The table is built on the first call, as a function-local static, and then shared. Its order is
// the order of the search and of the status texts.
const std::vector<SearchStep>& SearchSteps() {
    using IC = TInternetCleaner;
    using H = const OperationHooks&;
    static const std::vector<SearchStep> steps = {
        {L"CheckBox_IC_IE_Cache", 0, Item::Cache, nullptr, [](IC& e, H h) { e.Search_Cache(bt_ie, h); }},
        {L"CheckBox_IC_IE_Cookies", 0, Item::Cookies, nullptr,
         [](IC& e, H h) { e.Search_Cookies(bt_ie, h); }},
        {L"CheckBox_IC_IE_History", 0, Item::History, nullptr,
         [](IC& e, H h) {
             // The IE history box also covers the Windows history search. Those findings are
             // counted under "other" only when the filter is on all browsers or on IE.
             e.Search_History(bt_ie, h);
             e.Search_WindowsVerlauf(L"Windows " + MESSAGE_IC_STATUS_HISTORY,
                                     L"%1 " + MESSAGE_IC_FILTER_TYP3_CX8, h);
         }},
        {L"CheckBox_IC_IE_TypedURLs", 0, Item::Other, &MESSAGE_IC_STATUS_TYPEDURLS_CX16,
         [](IC& e, H h) { e.Search_IE_TypedURLs(MESSAGE_IC_TYPEDURLS_TEXT, h); }},
        {L"CheckBox_IC_FireFox_Cache", 1, Item::Cache, nullptr,
         [](IC& e, H h) { e.Search_Cache(bt_FireFox, h); }},
        {L"CheckBox_IC_FireFox_Cookies", 1, Item::Cookies, nullptr,
         [](IC& e, H h) { e.Search_Cookies(bt_FireFox, h); }},
        {L"CheckBox_IC_FireFox_History_CX8", 1, Item::History, nullptr,
         [](IC& e, H h) { e.Search_History(bt_FireFox, h); }},
        {L"CheckBox_IC_FireFox_DownloadHistory", 1, Item::Other, &MESSAGE_IC_STATUS_DOWNLOADS_CX16,
         [](IC& e, H h) { e.Search_FireFox_DownloadHistory(h); }},
        {L"CheckBox_IC_FireFox_FormData", 1, Item::Other, &MESSAGE_IC_STATUS_FORMDATA_CX16,
         [](IC& e, H h) { e.Search_FireFox_FormHistory(h); }},
        {L"CheckBox_IC_FireFox_Session", 1, Item::Other, &MESSAGE_IC_STATUS_SESSION_CX16,
         [](IC& e, H h) { e.SEARCH_FireFox_Other(h); }},
        {L"CheckBox_IC_Opera_Cache", 2, Item::Cache, nullptr,
         [](IC& e, H h) { e.Search_Cache(bt_opera, h); }},
        {L"CheckBox_IC_Opera_Cookies", 2, Item::Cookies, nullptr,
         [](IC& e, H h) { e.Search_Cookies(bt_opera, h); }},
        {L"CheckBox_IC_Opera_History", 2, Item::History, nullptr,
         [](IC& e, H h) { e.Search_History(bt_opera, h); }},
        {L"CheckBox_IC_Opera_Icons", 2, Item::Other, &MESSAGE_IC_STATUS_ICONS_CX16,
         [](IC& e, H h) { e.SEARCH_OPERA_ICONS(h); }},
        {L"CheckBox_IC_Opera_DownloadHistory", 2, Item::Other, &MESSAGE_IC_STATUS_DOWNLOADS_CX16,
         [](IC& e, H h) { e.SEARCH_Opera_DownloadHistory(h); }},
        {L"CheckBox_IC_Chrome_Cache", 3, Item::Cache, nullptr,
         [](IC& e, H h) { e.Search_Cache(bt_Chrome, h); }},
        {L"CheckBox_IC_Chrome_Cookies", 3, Item::Cookies, nullptr,
         [](IC& e, H h) {
             // The Chrome cookies box covers the Flash-cookie search as well, so there is no
             // separate option for it.
             e.Search_Cookies(bt_Chrome, h);
             e.SEARCH_CHROME_FLASHCOOKIES(h);
         }},
        {L"CheckBox_IC_Chrome_History_andMore", 3, Item::History, nullptr,
         [](IC& e, H h) { e.Search_History(bt_Chrome, h); }},
        {L"CheckBox_IC_Chrome_Other", 3, Item::Other, &MESSAGE_IC_STATUS_OTHER_CX16,
         [](IC& e, H h) { e.SEARCH_Chrome_SessionFiles(h); }},
        {L"CheckBox_IC_Safari_Cache", 4, Item::Cache, nullptr,
         [](IC& e, H h) { e.Search_Cache(bt_Safari, h); }},
        {L"CheckBox_IC_Safari_Cookies", 4, Item::Cookies, nullptr,
         [](IC& e, H h) { e.Search_Cookies(bt_Safari, h); }},
        {L"CheckBox_IC_Safari_History", 4, Item::History, nullptr,
         [](IC& e, H h) { e.Search_History(bt_Safari, h); }},
        {L"CheckBox_IC_Safari_FormData", 4, Item::Other, &MESSAGE_IC_STATUS_FORMDATA_CX16,
         [](IC& e, H h) { e.SEARCH_FORMDATA_SAFARI(h); }},
    };
    return steps;
}

// The browser-running warnings: the options that touch the browser, its hide value, its name.
struct Warning {
    // The browser counts as touched when any one of these boxes is checked; an unset box counts as
    // checked.
    std::vector<const wchar_t*> checkBoxes;
    // Registry value under the product key's Options; it hides the warning only when it exists and
    // equals 1.
    const wchar_t* hideValue;
    const wchar_t* warnBox;  // the options' "warn when it runs" box, the hide value's inverse
    // Browser whose running state decides whether the warning appears.
    TBrowserType browser;
    const std::wstring* name;
};
const std::vector<Warning>& Warnings() {
    static const std::vector<Warning> warnings = {
        {{L"CheckBox_IC_FireFox_Cache", L"CheckBox_IC_FireFox_Cookies", L"CheckBox_IC_FireFox_History_CX8",
          L"CheckBox_IC_FireFox_DownloadHistory", L"CheckBox_IC_FireFox_FormData"},
         L"IC_Hide_Message_FireFox",
         L"CheckBox_IC_Firefox_Warning",
         bt_FireFox,
         &MESSAGE_IC_FILTER_BROWSER2},
        {{L"CheckBox_IC_Opera_Cache", L"CheckBox_IC_Opera_Cookies", L"CheckBox_IC_Opera_History",
          L"CheckBox_IC_Opera_DownloadHistory", L"CheckBox_IC_Opera_Icons"},
         L"IC_Hide_Message_Opera",
         L"CheckBox_IC_Opera_Warning",
         bt_opera,
         &MESSAGE_IC_FILTER_BROWSER3},
        {{L"CheckBox_IC_Chrome_Cache", L"CheckBox_IC_Chrome_Cookies", L"CheckBox_IC_Chrome_History_andMore",
          L"CheckBox_IC_Chrome_Other"},
         L"IC_Hide_Message_Chrome",
         L"CheckBox_IC_Chrome_Warning",
         bt_Chrome,
         &MESSAGE_IC_FILTER_BROWSER4},
        {{L"CheckBox_IC_Safari_Cache", L"CheckBox_IC_Safari_Cookies", L"CheckBox_IC_Safari_History",
          L"CheckBox_IC_Safari_FormData"},
         L"IC_Hide_Message_Safari",
         L"CheckBox_IC_Safari_Warning",
         bt_Safari,
         &MESSAGE_IC_FILTER_BROWSER5},
    };
    return warnings;
}

// Cookies of these browsers can be kept; Opera's and Safari's cannot.
bool IsKeepableCookie(const TTreeData_IC& data) {
    // Both conditions must hold. A cookie finding of Opera or Safari, or any non-cookie finding,
    // is not keepable, whichever browser it comes from.
    return data.Typ == kIcCookies &&
           (data.BrowserTyp == bt_ie || data.BrowserTyp == bt_FireFox || data.BrowserTyp == bt_Chrome);
}

bool ContainsUpper(const std::wstring& text, const std::wstring& upperNeedle) {
    // The needle must already be upper case; only the text is upper-cased here. A text shorter
    // than the needle returns false before any conversion, e.g. "a.com" (5) against "GOOGLE" (6).
    return text.size() >= upperNeedle.size() && UpperCase(text).find(upperNeedle) != std::wstring::npos;
}

}  // namespace

// Wires the controls, the tree, the menus and the filter combos, then shows the summary. The
// filter combos are filled before Update_IC_Filter_ComboBoxen adds the counts to them.
TForm_IC::TForm_IC(ShellServices* shell)
    : CleanerPage(shell, L"Form_IC", L"IC"),
      CurvyEdit_Filter(this, L"CurvyEdit_Filter"),
      Label_IC_Result_Found(this, L"Label_IC_Result_Found"),
      Label_IC_Result_Visible(this, L"Label_IC_Result_Visible"),
      Label_IC_Result_Selected(this, L"Label_IC_Result_Selected"),
      Label_IC_Result_MB(this, L"Label_IC_Result_MB"),
      AdvPopupMenu_IC(this, L"AdvPopupMenu_IC") {
    // The engine is built on findings_ and fills that tree model during searches.
    IC = std::make_unique<TInternetCleaner>(findings_);
    // The list of sites whose cookies are kept, read at each search and extended from the context
    // menu.
    safeCookiesFile_ = gProgramFolder + L"\\data\\SafeCookies.txt";
    // Navi0 is the all-browsers button, at GroupButtons index 0, matching item 0 of the browser
    // combo.
    auto& all = *GroupButtons.emplace_back(
        std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_Navi0"));
    AddNaviButton(all, 59);
    // Navi1..Navi5 follow kBrowsers, so a GroupButtons index equals a browser combo index.
    // SelectGroupOf and the caption copy in Update_IC_Filter_ComboBoxen rely on this.
    for (std::size_t i = 0; i < kBrowsers.size(); ++i)
        AddNaviButton(*GroupButtons.emplace_back(std::make_unique<TVeskUnicodeSTButton>(
                          this, L"VeskUnicodeSTButton_Navi" + std::to_wstring(i + 1))),
                      kBrowsers[i].glyph);

    PlaceFilterEdit(CurvyEdit_Filter);
    // The edit stays disabled while the summary shows; SelectGroupOf enables it once a browser
    // group is chosen.
    CurvyEdit_Filter.SetEnabled(false);
    // Each change to the text reapplies all filters at once.
    CurvyEdit_Filter.OnChange = [this](Edit&) { ComboBox_IC_Filter_BrowserChange(); };

    PlaceCounters({{&Label_IC_Result_Found, L"Gefunden:"},
                   {&Label_IC_Result_Visible, L"Sichtbar:"},
                   {&Label_IC_Result_Selected, L"Markiert:"},
                   {&Label_IC_Result_MB, L"Belegen:"}});

    VirtualDrawTree.AddColumn(L"Eintrag", 220);
    VirtualDrawTree.AddColumn(L"URL / Dateipfad", 300);
    VirtualDrawTree.AddColumn(L"Bytes", 80, TextAlignment::Right);
    VirtualDrawTree.Tag = 1;
    VirtualDrawTree.SetModel(&findings_);
    VirtualDrawTree.Images = &ImageList_IC;
    // Column texts come from IcFindingText, keyed by the column index.
    VirtualDrawTree.OnGetText = [](TreeNodeBase& node, int column) {
        return IcFindingText(IcFindings::Data(node), column);
    };
    VirtualDrawTree.OnGetImageIndex = [](TreeNodeBase& node) { return IcFindings::Data(node).ImageIndex; };
    VirtualDrawTree.SetCompare(findings_, &CompareFindings);
    // Runs before the state changes, while the tally still sees the old state, so the change is
    // passed as offsets. Checking an unchecked 2,000-byte node calls Refresh_Status_IC(1, 2000); a
    // state equal to the current one passes no offset. Returning true lets every change through.
    findings_.OnChecking = [this](TreeNodeBase& node, CheckState state) {
        const std::int64_t size = IcFindings::Data(node).Size;
        const bool checking = state == CheckState::Checked;
        if (checking != node.IsChecked())
            Refresh_Status_IC(checking ? 1 : -1, checking ? size : -size);
        return true;
    };
    // The safe-cookies entry is enabled only when the selection holds a keepable cookie; the other
    // entries need any selection.
    PopUpOnRightClick(AdvPopupMenu_IC, [this](const MenuItem& item) {
        return item.name == L"MenuItem_IC_MakeSafeCookies" ? IC_Auswahl_Contains_FilterableCookies()
                                                           : findings_.SelectedCount() > 0;
    });
    FitColumnsOnResize({kIcColumnEntry, kIcColumnDetails});
    AdvPopupMenu_IC.Items = {
        DesignedMenuItem(L"MenuItem_IC_MarkSelected", L"Auswahl markieren",
                         [this](MenuItem&) { MarkSelected(true); }),
        DesignedMenuItem(L"MenuItem_IC_UnmarkSelected", L"Auswahl nicht markieren",
                         [this](MenuItem&) { MarkSelected(false); }),
        DesignedMenuItem(L"MenuItem_IC_MakeSafeCookies", L"Cookies als sicher behalten",
                         [this](MenuItem&) { MenuItem_IC_MakeSafeCookiesClick(); }),
    };
    AdvToolBarButton_SelectAll.OnClick = [this](Control&) { SelectAllClick(true); };
    AdvToolBarButton_SelectNone.OnClick = [this](Control&) { SelectAllClick(false); };
    AdvGlowButton_Report.OnClick = [this](Control&) { AdvGlowButton_ReportClick(); };

    // While this flag is set, ComboBox_IC_Filter_BrowserChange returns at once, so filling the
    // combos triggers no filtering.
    READING_SETTINGS_NOW = true;
    ComboBox_IC_Filter_Browser.AddItem(MESSAGE_IC_FILTER_BROWSER0);
    for (const BrowserLook& look : kBrowsers)
        ComboBox_IC_Filter_Browser.AddItem(*look.name);
    // The filter compares type items 1 to 3 directly with data.Typ and treats item 4 as "other",
    // so this order must match the type values.
    for (const std::wstring* text :
         {&MESSAGE_IC_FILTER_TYP0, &MESSAGE_IC_FILTER_TYP1_CX8, &MESSAGE_IC_FILTER_TYP2,
          &MESSAGE_IC_FILTER_TYP3_CX8, &MESSAGE_IC_FILTER_TYP4})
        ComboBox_IC_Filter_Typ.AddItem(*text);
    ComboBox_IC_Filter_Browser.SetItemIndex(0);
    ComboBox_IC_Filter_Typ.SetItemIndex(0);
    READING_SETTINGS_NOW = false;

    // The counters start at zero and the combo captions get their counts before the first search.
    SetStatus(MESSAGEHTML_IC_STATUS_CLICKSEARCH3);
    Refresh_Status_IC(0, 0);
    Update_IC_Filter_ComboBoxen();
    Navigate(VeskUnicodeSTButton_NaviReport);  // the page opens on the summary
}

// Destroy runs in the destructor body, while the members are still alive.
TForm_IC::~TForm_IC() {
    Destroy();
}

// The tree is detached before the model is cleared, so it never draws from a model being emptied.
// The new engine gets the same findings_ and then the tree is attached again.
void TForm_IC::UseEngine(const EngineMaker& make) {
    VirtualDrawTree.SetModel(nullptr);
    findings_.Clear();
    IC = make(findings_);
    VirtualDrawTree.SetModel(&findings_);
}

// The info bar's picture changes only when the stripe yields one; the finding icons are rebuilt
// from the new skin either way.
void TForm_IC::ApplyStripeIcons(const TStripeSkinner& stripe) {
    CleanerPage::ApplyStripeIcons(stripe);
    Bitmap32 picture;
    if (stripe.CopyToPicture(48, picture, 87, false, 1.0f))
        Image_InfoBar.SetPicture(picture);
    RebuildIcons();
}

// The list is cleared first, then fixed icons are added when a skinner exists, then each finding
// is given its index. After a new search or skin, the image indices therefore match the list.
void TForm_IC::RebuildIcons() {
    ImageList_IC.Clear();
    if (gStripeSkinner)
        AddIcFixedIcons(ImageList_IC, *gStripeSkinner);
    AssignIcIcons(findings_, ImageList_IC);
}

// A step runs only when its box is checked (an unset box counts as checked) and enabled.
bool TForm_IC::StepOn(const wchar_t* checkBox) const {
    return Settings().Checked(checkBox, true) && Settings().Enabled(checkBox);
}

// The int is cast straight to TBrowserType; the counters are then recounted with no offset.
void TForm_IC::UncheckGroup(int browser) {
    IC->UnCheck_allItems_of_thisBrowser(static_cast<TBrowserType>(browser));
    Refresh_Status_IC(0, 0);
}

// --- search

void TForm_IC::WarnRunningBrowsers() {
    const std::wstring options = std::wstring(kProductKey) + L"\\Options";
    // A warning appears for a browser only when its options are touched, the warning is not turned
    // off, and the browser is running.
    for (const Warning& warning : Warnings()) {
        bool touched = false;
        for (const wchar_t* box : warning.checkBoxes)
            touched = touched || Settings().Checked(box, true);
        if (!touched)
            continue;
        // Without an options dialog the stored hide value answers for the box.
        const bool hidden = RegValueExists(HKEY_LOCAL_MACHINE, options, warning.hideValue) &&
                            RegReadInteger(HKEY_LOCAL_MACHINE, options, warning.hideValue) == 1;
        if (!Settings().Checked(warning.warnBox, !hidden) || !IC->is_Browser_running(warning.browser))
            continue;
        const std::wstring text = FillPlaceholder(MESSAGEHTML_IC_WARN_OPEN_BROWSER, L"%1", *warning.name);
        // Without a shell there is a plain info box, with no way to turn the warning off.
        if (!Shell()) {
            ShowInfo(text);
            continue;
        }
        // The warning only informs: the answer does not matter, the check box does.
        bool dontShowAgain = false;
        (void)Shell()->AskYesOrNo_Custom(text, MESSAGE_REBOOT_NEEDED_CHECKBOX, 4, 6, true, dontShowAgain);
        // Ticking the box stores the choice both in the settings and in the registry value, so
        // both sources agree later.
        if (dontShowAgain) {
            Settings().SetChecked(warning.warnBox, false);
            RegWriteInteger(HKEY_LOCAL_MACHINE, options, warning.hideValue, 1);
        }
    }
}

// The findings are cleared before the counter refresh, so it shows zeros; the labels are then
// overwritten with the searching text.
void TForm_IC::BeforeSearch() {
    findings_.Clear();
    IC->Status_Search = true;
    IC->Status_Delete = false;
    Refresh_Status_IC(0, 0);
    for (Label* label :
         {&Label_IC_Result_Found, &Label_IC_Result_Visible, &Label_IC_Result_Selected, &Label_IC_Result_MB})
        label->SetCaption(MESSAGE_IC_SEARCHING);
    SetStatus(MESSAGEHTML_IC_STATUS_SEARCHING);
    // The engine state, the issues and the trust list are reset before any step runs, so safe
    // cookies apply to this search.
    IC->NewSearch();
    IC->ClearIssues();
    LoadSafeCookies();
    // The multi-user searches are off unless their boxes are set; these default to false, unlike
    // the step boxes.
    IC->FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX = Settings().Checked(L"CheckBox_IC_FireFox_MultiUser", false);
    IC->FLAG_SEARCHOTHERUSERFOLDERS_CHROME = Settings().Checked(L"CheckBox_IC_Chrome_MultiUser", false);
    IC->FLAG_SEARCHOTHERUSERFOLDERS_OPERA = Settings().Checked(L"CheckBox_IC_Opera_MultiUser", false);
    // The running-browser warnings are skipped in OCO and system-analysis modes.
    if (!OCO_MODE && !SYSTEMANALYSE_MODE)
        WarnRunningBrowsers();
}

void TForm_IC::RunSearch(const OperationHooks& hooks) {
    // The bar counts enabled steps, not files. With 15 of 23 boxes on, the maximum is 15 and each
    // step that runs advances the bar by one.
    std::int64_t maximum = 0;
    for (const SearchStep& step : SearchSteps())
        maximum += StepOn(step.checkBox) ? 1 : 0;
    std::int64_t position = 0;
    hooks.Progress(0, maximum);
    OperationHooks engineHooks = hooks;
    engineHooks.showProgress = nullptr;  // the bar counts steps
    engineHooks.showStatus = nullptr;
    // Remembers the browser of the previous step, so the summary updates once each browser's steps
    // are done.
    int lastBrowser = -1;
    // Holds back tree updates for the whole search.
    TreeUpdateBracket bracket(findings_);
    for (const SearchStep& step : SearchSteps()) {
        // The finished browser's summary updates before the cancel check, so its results show even
        // when the search stops here.
        if (step.browser != lastBrowser && lastBrowser >= 0)
            Update_Zusammenfassung();
        lastBrowser = step.browser;
        // Stops on a cancel from the hooks or while the application closes.
        if (!hooks.Continue() || gAppClosing.load() != 0)
            break;
        const BrowserLook& browser = kBrowsers[static_cast<std::size_t>(step.browser)];
        if (SYSTEMANALYSE_MODE && Vorschlag_IsHidden(browser.suggestion))
            continue;
        if (!StepOn(step.checkBox))
            continue;
        const std::wstring item = step.item == Item::Cache     ? MESSAGE_IC_STATUS_CACHE
                                  : step.item == Item::Cookies ? MESSAGE_IC_STATUS_COOKIES
                                  : step.item == Item::History ? MESSAGE_IC_STATUS_HISTORY
                                                               : *step.caption;
        SetStatus(MESSAGEHTML_IC_STATUS_SEARCHING + L" " + *browser.name + L" - " + item);
        step.run(*IC, engineHooks);
        // The position advances only for steps that ran, matching how the maximum was counted.
        hooks.Progress(++position, maximum);
    }
}

void TForm_IC::AfterSearch() {
    // Icons are rebuilt because the new findings need image indices.
    RebuildIcons();
    StatsAddToCounter(L"Files_scanned", IC->Stat_ScannedFiles);
    StatsAddToCounter(L"Folders_scanned", IC->Stat_ScannedFolders);
    StatsAddToCounter(L"Registry_ValuesScanned", IC->Stat_ScannedRegValues);
    StatsAddToCounter(L"DBEntries_scanned", IC->Stat_ScannedDBEntries);
    IC->Status_Search = false;
    IC->Status_Delete = false;
    // Reapplies the current filters, so the visibility, counters and combo counts fit the new
    // findings.
    ComboBox_IC_Filter_BrowserChange();
    // A negative column means no sort was chosen; otherwise the earlier sort is applied again.
    if (VirtualDrawTree.SortColumn() >= 0)
        VirtualDrawTree.SortTree(VirtualDrawTree.SortColumn(), VirtualDrawTree.CurrentSortDirection());
    SetStatus(findings_.Empty() ? MESSAGEHTML_IC_STATUS_NOTHINGFOUND
                                : FillPlaceholder(MESSAGEHTML_IC_STATUS_FOUND_V2, L"%1",
                                                  std::to_wstring(findings_.TotalCount())));
    ReportDatabaseIssues();
}

void TForm_IC::ReportDatabaseIssues() {
    // A database that could not be read or changed was left as it was; the user learns which. The
    // running browsers were named before the operation. Drivers get no box: they read the list.
    std::wstring text;
    // Only database errors are collected, one "file: message" line each; other issue kinds are
    // dropped.
    for (const IcBrowserIssue& issue : IC->Issues()) {
        if (issue.kind == IcBrowserIssue::kDatabaseError)
            text += L"\r\n" + issue.file + L": " + issue.message;
    }
    // Issues are cleared even when nothing is shown, so the next operation starts empty.
    IC->ClearIssues();
    if (!text.empty() && !OCO_MODE && !SYSTEMANALYSE_MODE)
        ShowInfo(MESSAGE_IC_DATABASES_LEFT_CX16 + text);
}

// --- deletion: what the user sees checked

bool TForm_IC::BeforeDelete() {
    // Counts checked nodes that are also visible. When there are none, nothing is deleted and the
    // operation does not start.
    deleteRequested_ = CountCheckedVisibleNodes(findings_);
    if (deleteRequested_ == 0) {
        ShowInfo(MESSAGE_IC_NOTHINTODELETE);
        return false;
    }
    // Checked findings a filter hides are held back: the engine's steps work on every checked one.
    hiddenChecked_.clear();
    // Each hidden checked node is recorded and unchecked. AfterDelete restores them before any
    // node is removed, so these pointers are used while their nodes still exist.
    findings_.ForEach([&](IcNode& node) {
        if (node.IsChecked() && !node.IsVisible()) {
            hiddenChecked_.push_back(&node);
            findings_.WriteCheckState(&node, CheckState::Unchecked);
        }
    });
    IC->Status_Search = false;
    IC->Status_Delete = true;
    IC->FLAG_RECYCLEFILES = false;
    // Zeroing the engine's counters means AfterDelete adds only this deletion's numbers to the
    // statistics.
    IC->Stat_DeletedFiles = 0;
    IC->Stat_DeletedBytes = 0;
    IC->Stat_DeletedRegValues = 0;
    IC->Stat_DeletedDBEntries = 0;
    IC->Stat_DeletedTreeObjects_forWartungsScan = 0;
    SetStatus(MESSAGEHTML_IC_STATUS_DELETING);
    // Unlike the search, only OCO mode skips the warnings here.
    if (!OCO_MODE)
        WarnRunningBrowsers();
    return true;
}

// The option boxes gate the browser-specific steps, reading only the checked state; an unset box
// counts as checked. Each step checks Continue first, so a cancel stops before the next one.
void TForm_IC::RunDelete(const OperationHooks& hooks) {
    TreeUpdateBracket bracket(findings_);
    const auto on = [this](const wchar_t* box) { return Settings().Checked(box, true); };
    if (on(L"CheckBox_IC_IE_Cache") && hooks.Continue())
        IC->Delete_IE_Cache(hooks);
    if (on(L"CheckBox_IC_IE_Cookies") && hooks.Continue())
        IC->Delete_IE_Cookies(hooks);
    if (on(L"CheckBox_IC_IE_History") && hooks.Continue()) {
        IC->Delete_IE_History(hooks);
        IC->Delete_WindowsVerlauf(hooks);
    }
    if (on(L"CheckBox_IC_FireFox_Cookies") && hooks.Continue())
        IC->Delete_FireFox_Cookies(true, hooks);
    if (on(L"CheckBox_IC_FireFox_History_CX8") && hooks.Continue())
        IC->Delete_FireFox_HistoryVisits(hooks);
    if (on(L"CheckBox_IC_Chrome_Cookies") && hooks.Continue())
        IC->Delete_Chrome_Cookies(true, hooks);
    // The general deletion runs whatever the boxes say, unless cancelled.
    if (hooks.Continue())
        IC->Delete(true, hooks);
}

void TForm_IC::AfterDelete() {
    lastDeleted_ = 0;
    // The Deleted flags are counted before any nodes are removed, for the status text.
    findings_.ForEach([&](IcNode& node) { lastDeleted_ += node.Data.Deleted ? 1 : 0; });
    for (TreeNodeBase* node : hiddenChecked_)
        findings_.WriteCheckState(node, CheckState::Checked);
    hiddenChecked_.clear();
    // In OCO mode the nodes not deleted are removed; otherwise the deleted ones are.
    if (OCO_MODE)
        IC->RemoveNONDeletedObjects();
    else
        IC->RemoveDeletedObjects();
    StatsAddToCounter(L"Files_deleted", IC->Stat_DeletedFiles);
    StatsAddToCounter(L"Deleted_Bytes", IC->Stat_DeletedBytes);
    StatsAddToCounter(L"Registry_ValuesDeleted", IC->Stat_DeletedRegValues);
    StatsAddToCounter(L"DBEntries_deleted", IC->Stat_DeletedDBEntries);
    // The first term is widened to int64 before the sum, so the addition runs in 64 bits.
    StatsAddToCounter(L"IC_TotalObjectsDeleted", std::int64_t{IC->Stat_DeletedFiles} +
                                                     IC->Stat_DeletedRegValues + IC->Stat_DeletedDBEntries);
    IC->Status_Search = false;
    IC->Status_Delete = false;
    SetStatus(FillPlaceholder(MESSAGEHTML_IC_STATUS_DELETED, L"%1", std::to_wstring(lastDeleted_)));
    VirtualDrawTree.Invalidate();
    ReportDatabaseIssues();
}

// --- counters, filters, navigation

void TForm_IC::Refresh_Status_IC(int offsetSelected, std::int64_t offsetSelectedBytes) {
    const FindingTally t = TallyFindings(findings_);
    TotalFoundBytes = t.totalBytes;
    SelectedMB_for_SystemScan = t.checkedBytes + offsetSelectedBytes;
    ShowCounters(Label_IC_Result_Found, Label_IC_Result_Selected, Label_IC_Result_Visible,
                 findings_.TotalCount(), t.visibleChecked + offsetSelected, t.visible);
    Label_IC_Result_MB.SetCaption(FormatFileSize(t.visibleCheckedBytes + offsetSelectedBytes));
}

// Rebuilds both combos with counts and keeps the chosen indices; the flag keeps
// ComboBox_IC_Filter_BrowserChange from filtering mid-rebuild.
void TForm_IC::Update_IC_Filter_ComboBoxen() {
    READING_SETTINGS_NOW = true;
    const int browserIndex = ComboBox_IC_Filter_Browser.ItemIndex();
    const int typIndex = ComboBox_IC_Filter_Typ.ItemIndex();
    const auto count = [](std::int64_t n) { return L" (" + std::to_wstring(n) + L")"; };
    const std::int64_t total = static_cast<std::int64_t>(findings_.TotalCount());
    ComboBox_IC_Filter_Browser.Clear();
    ComboBox_IC_Filter_Browser.AddItem(MESSAGE_IC_FILTER_BROWSER0 + count(total));
    for (const BrowserLook& look : kBrowsers)
        ComboBox_IC_Filter_Browser.AddItem(*look.name + count(IC->Count_Objects_BrowserType(look.browser)));
    // Item 0, or no selection (-1), means all browsers.
    const TBrowserType selected =
        browserIndex >= 1 ? kBrowsers[static_cast<std::size_t>(browserIndex - 1)].browser : bt_Any;
    ComboBox_IC_Filter_Typ.Clear();
    ComboBox_IC_Filter_Typ.AddItem(
        MESSAGE_IC_FILTER_TYP0 + count(selected == bt_Any ? total : IC->Count_Objects_BrowserType(selected)));
    ComboBox_IC_Filter_Typ.AddItem(MESSAGE_IC_FILTER_TYP1_CX8 +
                                   count(IC->Count_Objects_Typ(selected, kIcCache)));
    ComboBox_IC_Filter_Typ.AddItem(MESSAGE_IC_FILTER_TYP2 +
                                   count(IC->Count_Objects_Typ(selected, kIcCookies)));
    ComboBox_IC_Filter_Typ.AddItem(MESSAGE_IC_FILTER_TYP3_CX8 +
                                   count(IC->Count_Objects_Typ(selected, kIcHistory)));
    // "Other" includes Windows history for all browsers or IE, matching filter item 4. For IE with
    // 2 others and 5 Windows history entries, the caption ends "(7)".
    std::int64_t other = IC->Count_Objects_Typ(selected, kIcOther);
    if (selected == bt_Any || selected == bt_ie)
        other += IC->Count_Objects_Typ(selected, kIcWindowsHistory);
    ComboBox_IC_Filter_Typ.AddItem(MESSAGE_IC_FILTER_TYP4 + count(other));
    // Each navigation button gets the matching combo caption, count included.
    for (std::size_t i = 0; i < GroupButtons.size(); ++i)
        GroupButtons[i]->SetCaption(ComboBox_IC_Filter_Browser.Item(static_cast<int>(i)));
    // An index of -1 from an empty combo becomes 0.
    ComboBox_IC_Filter_Browser.SetItemIndex(browserIndex < 0 ? 0 : browserIndex);
    ComboBox_IC_Filter_Typ.SetItemIndex(typIndex < 0 ? 0 : typIndex);
    READING_SETTINGS_NOW = false;
    // The captions changed, so the buttons are laid out again.
    LayOutNaviButtons();
}

// A node is visible when it passes all filters: browser items 1..5 map to kBrowsers, type items
// 1..3 compare with Typ, item 4 allows other and Windows history, and the text must be in FullPath
// or Details. The text "goo" becomes "GOO" and matches "google.com".
void TForm_IC::ComboBox_IC_Filter_BrowserChange() {
    if (READING_SETTINGS_NOW)
        return;
    const std::wstring filter = UpperCase(CurvyEdit_Filter.Text());
    const int browser = ComboBox_IC_Filter_Browser.ItemIndex();
    const int typ = ComboBox_IC_Filter_Typ.ItemIndex();
    {
        // The bracket closes before the counters refresh, so they tally the new visibility.
        TreeUpdateBracket bracket(findings_);
        findings_.ForEach([&](IcNode& node) {
            const TTreeData_IC& data = node.Data;
            bool visible = true;
            if (browser >= 1 && browser <= 5 &&
                data.BrowserTyp != kBrowsers[static_cast<std::size_t>(browser - 1)].browser)
                visible = false;
            if (typ >= 1 && typ <= 3 && data.Typ != typ)
                visible = false;
            if (typ == 4 && data.Typ != kIcOther && data.Typ != kIcWindowsHistory)
                visible = false;
            if (visible && !filter.empty())
                visible = ContainsUpper(data.FullPath, filter) || ContainsUpper(data.Details, filter);
            findings_.SetVisible(&node, visible);
        });
    }
    Refresh_Status_IC(0, 0);
    Update_IC_Filter_ComboBoxen();
}

void TForm_IC::SelectGroupOf(TVeskUnicodeSTButton& button) {
    // A button missing from GroupButtons, such as the summary button, leaves index 0, the
    // all-browsers item.
    const bool summary = &button == &VeskUnicodeSTButton_NaviReport;
    CurvyEdit_Filter.SetEnabled(!summary);
    int index = 0;
    for (std::size_t i = 0; i < GroupButtons.size(); ++i)
        if (GroupButtons[i].get() == &button)
            index = static_cast<int>(i);
    ComboBox_IC_Filter_Browser.SetItemIndex(index);
    ComboBox_IC_Filter_BrowserChange();
}

void TForm_IC::SelectAllClick(bool check) {
    // Acts only on visible nodes, then recounts with no offset.
    if (check)
        CheckAllVisibleNodes(findings_, false);
    else
        UncheckAllVisibleNodes(findings_, false);
    Refresh_Status_IC(0, 0);
}

void TForm_IC::MarkSelected(bool check) {
    // The context menu's entries, passing true to the tree routines; the counters are recounted
    // afterwards.
    if (check)
        CheckAllNodes(findings_, true);
    else
        UncheckAllNodes(findings_, true);
    Refresh_Status_IC(0, 0);
}

// --- summary

void TForm_IC::Update_Zusammenfassung() {
    TCleanerZusammenfassung& summary = Zusammenfassung();
    summary.Update_Begin();
    const std::wstring size = FormatFileSize(TotalFoundBytes);
    // When the top part reports false, the method returns before adding browser lines or
    // finishing.
    if (!PaintSummaryTop(findings_.TotalCount(), &size, IC->Status_Delete))
        return;
    int y = 64;
    for (std::size_t i = 0; i < kBrowsers.size(); ++i) {
        const int count = IC->Count_Objects_BrowserType(kBrowsers[i].browser);
        // Browsers with no findings get no summary line.
        if (count == 0)
            continue;
        // Each line names the navigation button of its browser, Navi1..Navi5 as in the
        // constructor.
        AddSummaryLine(y, kBrowsers[i].glyph, *kBrowsers[i].name, *kBrowsers[i].summary, count,
                       L"VeskUnicodeSTButton_Navi" + std::to_wstring(i + 1));
    }
    FinishSummary(y);
}

// --- report

std::wstring TForm_IC::ReportText() const {
    // With no findings the report text is empty.
    if (findings_.Empty())
        return {};
    std::wstring text = ReportHead(L"Items found:", findings_.TotalCount());
    std::size_t number = 0;
    findings_.ForEach([&](const IcNode& node) {
        // Each finding gives one numbered line of its display text and details, ending in CR LF.
        text += ReportNumber(++number) + L" " + node.Data.Display + L" " + node.Data.Details + L"\r\n";
    });
    return text;
}

void TForm_IC::AdvGlowButton_ReportClick() {
    SaveAndOpenReport(ReportText());
}

void Show_IC_as_Dialog(TForm_IC& page) {
    page.ShowAsDialog();
}

// --- safe cookies

void TForm_IC::LoadSafeCookies() {
    // The list is cleared first, so with the keep-cookies box off, or an unreadable file, no
    // cookie is trusted.
    IC->LIST_COOKIES_TRUST.Clear();
    if (!Settings().Checked(L"CheckBox_KeepCookies_CX8", true))
        return;
    std::vector<std::wstring> sites;
    if (ReadListFile(safeCookiesFile_, sites))
        for (const std::wstring& site : sites)
            IC->LIST_COOKIES_TRUST.Add(site);
}

bool TForm_IC::IC_Auswahl_Contains_FilterableCookies() const {
    // Stops at the first keepable cookie in the selection.
    for (TreeNodeBase* node = findings_.GetFirstSelected(); node; node = findings_.GetNextSelected(node))
        if (IsKeepableCookie(IcFindings::Data(*node)))
            return true;
    return false;
}

void TForm_IC::MenuItem_IC_MakeSafeCookiesClick() {
    // Returns unless the selection holds a keepable cookie and the answer is 6.
    if (!IC_Auswahl_Contains_FilterableCookies() || AskYesOrNo(MESSAGE_IC_SURESAFECOOKIE, 7) != 6)
        return;
    // The file is the list: what it holds now, whatever the last search read, plus the new sites.
    std::vector<std::wstring> lines;
    // The read result is ignored; a failed read starts from an empty list.
    ReadListFile(safeCookiesFile_, lines);
    // Used to skip duplicates: Add returns true only for a site not yet stored.
    SafeCookieList stored;
    for (const std::wstring& line : lines)
        stored.Add(line);
    std::vector<TreeNodeBase*> kept;
    bool added = false;
    for (TreeNodeBase* node = findings_.GetFirstSelected(); node; node = findings_.GetNextSelected(node)) {
        const TTreeData_IC& data = IcFindings::Data(*node);
        if (!IsKeepableCookie(data))
            continue;
        const std::wstring site = NormaliseCookieSite(CookieSiteText(data));
        // Cookies whose site normalises to nothing are neither stored nor unchecked.
        if (site.empty())
            continue;
        // The trust list gets the site even when the file already holds it.
        IC->LIST_COOKIES_TRUST.Add(site);
        if (stored.Add(site)) {
            // New sites are written in lower case.
            lines.push_back(LowerAscii(site));
            added = true;
        }
        kept.push_back(node);
    }
    if (added && !WriteListFile(safeCookiesFile_, lines)) {
        // Nothing is unchecked for a site that was not stored: the user would lose it at the next search.
        ShowError(FillPlaceholder(MESSAGE_IC_SAFECOOKIES_NOT_SAVED_CX16, L"%1", safeCookiesFile_));
        return;
    }
    // The chosen nodes are unchecked, then the engine unchecks every other cookie the trust list
    // now covers.
    for (TreeNodeBase* node : kept)
        findings_.WriteCheckState(node, CheckState::Unchecked);
    IC->Uncheck_Safe_Cookies_inTree(true);
    VirtualDrawTree.Invalidate();
    Refresh_Status_IC(0, 0);
}

std::size_t TForm_IC::CheckedCount() const {
    // Counts every checked node, hidden ones included.
    return CountCheckedNodes(findings_);
}
