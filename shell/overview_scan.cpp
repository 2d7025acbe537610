// shell/overview_scan.cpp — the overview scan and the optimize step.
#include "shell/overview_scan.h"

#include <algorithm>
#include <thread>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/statistics.h"
#include "core/strings.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "maintenance/cleaner_page.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/live_settings.h"
#include "shell/page_flags.h"
#include "shell/start_page_rules.h"

namespace {

// Replaces every occurrence of `what`, resuming the search just after the inserted text so that a
// replacement containing the pattern is not scanned again; for example, Replace(L"a%1b%1", L"%1",
// L"7") finds position 1, then position 3, and gives L"a7b7".
std::wstring Replace(std::wstring text, std::wstring_view what, std::wstring_view with) {
    for (std::size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Fills the %1 of the cleaner's second header line with the group's finding count, so a count of 5
// puts "5" where %1 stood.
std::wstring CleanerHeader2(int count) {
    return Replace(MESSAGE_PROBLEME_HEADER2_CLEANER, L"%1", std::to_wstring(count));
}

// One browser group of the internet cleaner page: `id` becomes the suggestion ID and fills the
// %IC% placeholder, `browser` selects the group in CountGroup, and `icon` is the suggestion's icon
// index.
struct BrowserRow {
    const wchar_t* id;
    TBrowserType browser;
    const wchar_t* header;
    int icon;
};
// The order of these rows is the order in which the security suggestions are offered.
const BrowserRow kBrowsers[] = {
    {L"IC_IE", bt_ie, L"Microsoft Internet Explorer", 111},
    {L"IC_FIREFOX", bt_FireFox, L"Mozilla Firefox", 112},
    {L"IC_OPERA", bt_opera, L"Opera", 113},
    {L"IC_SAFARI", bt_Safari, L"Apple Safari", 114},
    {L"IC_CHROME", bt_Chrome, L"Google Chrome", 115},
};

// Icon and HTML text of one registry group; group n of the registry page uses row n - 1.
struct RegistryRow {
    int icon;
    const std::wstring* text;
};
// Indexed by registry group minus one, in the same order as kRegistryCaptions below, so the two
// tables must be changed together.
const RegistryRow kRegistryRows[12] = {
    {181, &MESSAGEHTML_PROBLEME_RC_FILEFORMATE}, {184, &MESSAGEHTML_PROBLEME_RC_COMOLEACTIVEX},
    {182, &MESSAGEHTML_PROBLEME_RC_SHARED},      {179, &MESSAGEHTML_PROBLEME_RC_FONTS},
    {186, &MESSAGEHTML_PROBLEME_RC_MEDIA},       {178, &MESSAGEHTML_PROBLEME_RC_HELP},
    {180, &MESSAGEHTML_PROBLEME_RC_APPPATHS},    {150, &MESSAGEHTML_PROBLEME_RC_STARTMENU},
    {127, &MESSAGEHTML_PROBLEME_RC_INSTALLER},   {51, &MESSAGEHTML_PROBLEME_RC_WINDOWSHISTORY},
    {165, &MESSAGEHTML_PROBLEME_RC_WINFIREWALL}, {86, &MESSAGEHTML_PROBLEME_RC_OTHER},
};
// The options dialog's captions of the registry categories (the page's own names when it has them).
const wchar_t* const kRegistryCaptions[12] = {
    L"Dateiformate", L"COM/OLE/ActiveX", L"Gemeinsame Dateien", L"Schriftarten",
    L"Systemklänge", L"Hilfedateien",    L"Anwendungspfade",    L"Startmenü",
    L"Software",     L"Verlaufslisten",  L"Windows-Firewall",   L"Sonstige",
};

// Icon, summary text and the text blocks of one drive cleaner group; BuildDriveSuggestions joins
// the blocks with "<br>" into %TEXTBLOCK1%.
struct DriveRow {
    int icon;
    const std::wstring* shortDesc;
    std::vector<const std::wstring*> blocks;
};
// Built once on first call; row g - 1 belongs to filter group g, and groups past the last of the
// 13 rows get icon 85 and no description in BuildDriveSuggestions.
const std::vector<DriveRow>& DriveRows() {
    static const std::vector<const std::wstring*> cache = {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_CACHE,
                                                           &MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_CACHE_APP};
    static const std::vector<DriveRow> rows = {
        {194, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_1, cache},
        {193, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_2, cache},
        {199, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_3, cache},
        {198, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_4, cache},
        {65, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_5, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_CACHE}},
        {51, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_7, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_VERLAUF}},
        {174, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_8, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_MEMORYDUMP}},
        {19, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_9, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_PROTOKOLLE}},
        {138, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_20, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_ERRORREPORTS}},
        {183, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_10, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_CHKDSK}},
        {195, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_11, cache},
        {127, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_12, cache},
        {85, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_21, {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_SETUPCACHE}},
    };
    return rows;
}

// Builds one suggestion; Header2 is derived from `count`, while `value` is kept as given (the
// group number for registry and drive rows, 0 for browsers and old backups).
std::unique_ptr<TVorschlag> CleanerSuggestion(std::wstring id,
                                              int value,
                                              std::wstring header,
                                              int count,
                                              int icon,
                                              std::wstring html) {
    auto item = std::make_unique<TVorschlag>();
    item->ID = std::move(id);
    item->Value = value;
    item->Header = std::move(header);
    item->Header2 = CleanerHeader2(count);
    item->IconIndex = icon;
    item->Html = std::move(html);
    return item;
}

// Empties all three suggestion lists of the advisor.
void ClearLists(MaintenanceAdvisor& advisor) {
    advisor.VorschlaegeCleanUp.clear();
    advisor.VorschlaegeOptimize.clear();
    advisor.VorschlaegeSecurity.clear();
}

}  // namespace

// Maps a category to the class name that host_.page looks up; any other value gives an empty name.
std::wstring_view CleanerPageClass(int category) {
    switch (category) {
        case kCategoryCleanUp:
            return L"TForm_DC";
        case kCategoryOptimize:
            return L"TForm_RC";
        case kCategorySecurity:
            return L"TForm_IC";
        default:
            return L"";
    }
}

// The advisor is held by reference, so it has to outlive the scan.
OverviewScan::OverviewScan(MaintenanceAdvisor& advisor, OverviewHost host)
    : advisor_(advisor), host_(std::move(host)) {}

// True once Stop has set gStopRequested to exactly 1 or the program has begun closing; every stage
// and the optimize loop check this between steps.
bool OverviewScan::Stopped() const {
    return gStopRequested.load() == 1 || gAppClosing.load() != 0;
}

// With no settings provider every option counts as checked, so a host without settings runs every
// stage.
bool OverviewScan::Setting(std::wstring_view name) const {
    return host_.settings ? host_.settings().Checked(name, true) : true;
}

void OverviewScan::Pump() const {
    if (host_.processMessages)
        host_.processMessages();
}

// Puts the overview back to "not searched" and reads the options again; it has to run before
// Start, because Start uses the use_* flags it sets.
void OverviewScan::SetNew() {
    gOverviewScanCategory = 0;
    const bool optimizeStopped = false;
    ScanStatus = TWartungsScan_Status{};
    ScanStatus.OptimizeStopped = optimizeStopped;
    ClearLists(advisor_);
    gOverviewResultsStale = 0;
    // A stage is used when any one of its check boxes is on; for example, RC off but SM on still
    // sets use_optimize.
    ScanStatus.use_optimize = Setting(L"CheckBox_Overview_RC") || Setting(L"CheckBox_Overview_SM") ||
                              Setting(L"CheckBox_Overview_ST") ||
                              Setting(L"CheckBox_Overview_OptimizeTweaks");
    ScanStatus.use_security =
        Setting(L"CheckBox_Overview_SecurityTweaks") || Setting(L"CheckBox_Overview_IC");
    ScanStatus.use_cleanup = Setting(L"CheckBox_Overview_DC");
    // With searched_ cleared, DrivenPage returns null, so CheckedFindings and CheckedBytes give 0
    // until a page has been searched again.
    std::fill(std::begin(searched_), std::end(searched_), false);
    std::fill(std::begin(deletedObjects_), std::end(deletedObjects_), 0);
}

// Gives a page only for categories 1 to 3 that this scan has finished searching, and asks the host
// without creating one, so counting never makes a page.
CleanerPage* OverviewScan::DrivenPage(int category) const {
    if (category < 1 || category > 3 || !searched_[category] || !host_.page)
        return nullptr;
    return host_.page(CleanerPageClass(category), false);
}

// Counts only checked leaf nodes, so group nodes are not counted themselves; a group with three
// files, two of them checked, adds 2.
int OverviewScan::CheckedFindings(int category) const {
    CleanerPage* page = DrivenPage(category);
    if (!page || !page->VirtualDrawTree.Model())
        return 0;
    int checked = 0;
    page->VirtualDrawTree.Model()->ForEachNode([&](TreeNodeBase& node) {
        if (!node.FirstChild() && node.IsChecked())
            ++checked;
    });
    return checked;
}

// Only the drive and internet cleaner pages report bytes; Refresh_Status runs first so that
// SelectedMB_for_SystemScan matches the current checks. Registry and missing pages give 0.
std::int64_t OverviewScan::CheckedBytes(int category) const {
    CleanerPage* page = DrivenPage(category);
    if (auto* dc = dynamic_cast<TForm_DC*>(page)) {
        dc->Refresh_Status();
        return dc->SelectedMB_for_SystemScan;
    }
    if (auto* ic = dynamic_cast<TForm_IC*>(page)) {
        ic->Refresh_Status();
        return ic->SelectedMB_for_SystemScan;
    }
    return 0;
}

// Creates the page if needed and runs its search in system analysis mode, turning off its own auto
// start so it cannot begin a second search. When there is no page it returns true, and the
// category is simply not counted.
bool OverviewScan::DrivePage(int category) {
    CleanerPage* page = host_.page ? host_.page(CleanerPageClass(category), true) : nullptr;
    if (!page)
        return true;
    page->AutoStartSearch = false;
    page->VeskThreadTimer_AutoStartSearch.Enabled = false;
    page->SYSTEMANALYSE_MODE = true;
    // Records which page the scan is waiting for while the search runs.
    gOverviewScanCategory = category;
    searched_[category] = false;  // counted once its search is over
    deletedObjects_[category] = 0;
    page->SearchClick();
    // A search that finished inside SearchClick is not waited for.
    if (!page->SEARCH_COMPLETE)
        WaitForSearchComplete(*page);
    gOverviewScanCategory = 0;
    searched_[category] = true;
    if (gAppClosing.load() != 0)
        return false;
    // SEARCH_COMPLETE is cleared so that a later DrivePage on this page waits for its new search
    // instead of seeing the old completion.
    page->SEARCH_COMPLETE = false;
    page->SYSTEMANALYSE_MODE = false;
    return true;
}

// Offers one security suggestion per browser that has findings, or per browser when
// showAllProblems is set; the HTML has %IC% replaced by the row's id.
void OverviewScan::BuildInternetSuggestions() {
    auto* page = dynamic_cast<TForm_IC*>(DrivenPage(kCategorySecurity));
    if (!page)
        return;
    for (const BrowserRow& row : kBrowsers) {
        const int count = page->CountGroup(row.browser);
        if (count > 0 || advisor_.showAllProblems)
            advisor_.Offer(advisor_.VorschlaegeSecurity,
                           CleanerSuggestion(row.id, 0, row.header, count, row.icon,
                                             Replace(MESSAGEHTML_PROBLEME_IC, L"%IC%", row.id)));
    }
}

// Offers one suggestion per registry group 1 to 12 with findings (or all groups with
// showAllProblems), with ID "RC_n" and Value n.
void OverviewScan::BuildRegistrySuggestions() {
    auto* page = dynamic_cast<TForm_RC*>(DrivenPage(kCategoryOptimize));
    if (!page)
        return;
    for (int n = 1; n <= 12; ++n) {
        const int count = page->CountGroup(n);
        if (count <= 0 && !advisor_.showAllProblems)
            continue;
        const std::wstring id = L"RC_" + std::to_wstring(n);
        std::wstring caption = kRegistryCaptions[n - 1];
        // The page's label for the group wins when it exists and is not empty; otherwise the fixed
        // caption of the table is used.
        if (static_cast<std::size_t>(n - 1) < page->CategoryLabels.size() && page->CategoryLabels[n - 1] &&
            !page->CategoryLabels[n - 1]->Caption().empty())
            caption = page->CategoryLabels[n - 1]->Caption();
        // %RC% is filled before the shared text blocks go in, so the blocks are inserted as they
        // are.
        std::wstring html = *kRegistryRows[n - 1].text + MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_UNTEN1;
        html = Replace(html, L"%RC%", id);
        html = Replace(html, L"%URSACHE1%", MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_URSACHE1);
        html = Replace(html, L"%URSACHE2%", MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_URSACHE2);
        html = Replace(html, L"%PROBLEM1%", MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_PROBLEM1);
        html = Replace(html, L"%PROBLEM2%", MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_PROBLEM2);
        html = Replace(html, L"%PROBLEM3%", MESSAGEHTML_PROBLEME_RC_TEXTBLOCK_PROBLEM3);
        advisor_.Offer(advisor_.VorschlaegeOptimize,
                       CleanerSuggestion(id, n, MESSAGE_REGISTRY + L" : " + caption, count,
                                         kRegistryRows[n - 1].icon, html));
    }
}

// The filter combo box lists the category groups and ends with two entries for the manual finder
// and the own filters; for example, 16 entries give finder group 14, own group 15 and category
// groups 1 to 13.
void OverviewScan::BuildDriveSuggestions() {
    auto* page = dynamic_cast<TForm_DC*>(DrivenPage(kCategoryCleanUp));
    if (!page)
        return;
    const int entries = page->ComboBox_DC_Filter_Typ.Count();
    const int finder = entries - 2, own = entries - 1;
    // Skips a group without findings unless showAllProblems is set; without a summary text the
    // %SHORTDESC% and %TEXTBLOCK1% placeholders stay in the HTML.
    const auto build = [&](int group, const std::wstring& header, int icon, const std::wstring* shortDesc,
                           const std::vector<const std::wstring*>& blocks) {
        const int count = page->CountGroup(group);
        if (count <= 0 && !advisor_.showAllProblems)
            return;
        const std::wstring id = L"DC_" + std::to_wstring(group);
        std::wstring html = Replace(MESSAGEHTML_PROBLEME_DC, L"%DC%", id);
        if (shortDesc) {
            std::wstring block;
            for (const std::wstring* b : blocks)
                block += L"<br>" + *b;
            html = Replace(html, L"%SHORTDESC%", *shortDesc);
            html = Replace(html, L"%TEXTBLOCK1%", block);
        }
        advisor_.Offer(advisor_.VorschlaegeCleanUp, CleanerSuggestion(id, group, header, count, icon, html));
    };
    // The category groups, in the filter's order (1 .. entries - 3).
    for (int g = 1; g < finder; ++g) {
        // Groups beyond the rows of DriveRows still get a suggestion, with icon 85 and no
        // description.
        const bool known = static_cast<std::size_t>(g) <= DriveRows().size();
        const DriveRow* row = known ? &DriveRows()[static_cast<std::size_t>(g - 1)] : nullptr;
        build(g, page->ComboBox_DC_Filter_Typ.Item(g), row ? row->icon : 85, row ? row->shortDesc : nullptr,
              row ? row->blocks : std::vector<const std::wstring*>{});
    }
    // The manual search and the own filters: a hidden suggestion unchecks its files in the page.
    if (finder >= 1) {
        // The finder and own filter suggestions share one custom text block.
        const std::vector<const std::wstring*> custom = {&MESSAGEHTML_PROBLEME_DC_TEXTBLOCK_CUSTOM};
        const struct {
            int group;
            std::wstring header;
            int icon;
            const std::wstring* desc;
        } tails[] = {
            {finder, MESSAGE_DC_FILTER_ID_FINDER_CX8, 143, &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_FINDER},
            {own, page->ComboBox_DC_Filter_Typ.Item(own), 170,
             &MESSAGEHTML_DC_ZUSAMMENFASSUNG_TEXT_ID_OWNFILTER}};
        for (const auto& tail : tails) {
            // Hidden tail groups are not offered, so the only trace of them left in the page is
            // the unchecking.
            if (advisor_.Vorschlag_IsHidden(L"DC_" + std::to_wstring(tail.group))) {
                page->UncheckGroup(tail.group);
                continue;
            }
            build(tail.group, tail.header, tail.icon, tail.desc, custom);
        }
    }
}

// Runs the security, optimize and clean-up stages in this order; a stage that Stop interrupts
// still sets its end and aborted flags, and the later stages then skip their work. When DrivePage
// reports the program closing, Start returns at once, skipping the later stages and the closing
// updates.
void OverviewScan::Start() {
    ScanStatus.ScanStarted = ScanStatus.ScanRunning = true;
    ScanStatus.ScanDone = false;
    gMaintenanceRunning = true;
    if (OnStateChanged)
        OnStateChanged();
    OperationHooks hooks;
    // The advisor's checks call this after each step: it serves the message queue, and returning
    // false asks them to stop.
    hooks.continueAfterStep = [this] {
        Pump();
        return !Stopped();
    };

    // Security.
    if (!Stopped() && ScanStatus.use_security && OnStageStart)
        OnStageStart(kCategorySecurity);
    if (!Stopped() && Setting(L"CheckBox_Overview_SecurityTweaks"))
        advisor_.FindSecurityVorschlaege(hooks);
    if (!Stopped() && Setting(L"CheckBox_Overview_IC")) {
        if (!DrivePage(kCategorySecurity))
            return;
        BuildInternetSuggestions();
    }
    ScanStatus.ScanEnd_Security = true;
    // Records whether Stop came during this stage; the end flag is set either way.
    ScanStatus.ScanAborted_Security = Stopped();
    if (OnCategoryResult)
        OnCategoryResult(kCategorySecurity, static_cast<int>(advisor_.VorschlaegeSecurity.size()));

    // Optimize.
    if (!Stopped()) {
        // Each option is read once here; the advisor's checks run only when at least one of them
        // is on.
        const bool sm = Setting(L"CheckBox_Overview_SM"), st = Setting(L"CheckBox_Overview_ST"),
                   tweaks = Setting(L"CheckBox_Overview_OptimizeTweaks");
        if (ScanStatus.use_optimize && OnStageStart)
            OnStageStart(kCategoryOptimize);
        if (sm || st || tweaks)
            advisor_.FindOptimizeVorschlaege(tweaks, sm, st, hooks);
    }
    if (!Stopped() && Setting(L"CheckBox_Overview_RC")) {
        if (!DrivePage(kCategoryOptimize))
            return;
        BuildRegistrySuggestions();
    }
    ScanStatus.ScanEnd_Optimize = true;
    ScanStatus.ScanAborted_Optimize = Stopped();
    if (OnCategoryResult)
        OnCategoryResult(kCategoryOptimize, static_cast<int>(advisor_.VorschlaegeOptimize.size()));

    // Clean-up.
    if (!Stopped() && ScanStatus.use_cleanup && OnStageStart)
        OnStageStart(kCategoryCleanUp);
    // Old update backups are searched only when the tuning profile asks for it;
    // CountOldUpdateFiles fills `bytes` through its reference.
    if (!Stopped() && ScanStatus.use_cleanup && advisor_.ReadTuningProfile().Search_Old_Backups != 0) {
        std::int64_t bytes = 0;
        const int files = advisor_.CountOldUpdateFiles(bytes, hooks);
        if (files > 0 || advisor_.showAllProblems) {
            auto item = CleanerSuggestion(
                L"OLD_BACKUPS", 0, MESSAGE_PROBLEME_HEADER_ALTESICHERUNGEN, files, 65,
                Replace(MESSAGEHTML_PROBLEME_ALTESICHERUNGEN, L"%1", FormatFileSize(bytes)));
            // The byte total is kept on the suggestion as well as shown, formatted, in its HTML.
            item->Bytes = bytes;
            advisor_.Offer(advisor_.VorschlaegeCleanUp, std::move(item));
        }
    }
    if (!Stopped() && Setting(L"CheckBox_Overview_DC")) {
        if (!DrivePage(kCategoryCleanUp))
            return;
        BuildDriveSuggestions();
    }
    ScanStatus.ScanEnd_CleanUp = true;
    ScanStatus.ScanAborted_CleanUp = Stopped();
    if (OnCategoryResult)
        OnCategoryResult(kCategoryCleanUp, static_cast<int>(advisor_.VorschlaegeCleanUp.size()));

    // End.
    gMaintenanceRunning = false;
    ScanStatus.ScanStarted = ScanStatus.ScanRunning = false;
    ScanStatus.ScanDone = true;
    // Recount runs after the pages are marked searched, so the totals include their checked
    // findings.
    Recount();
    if (OnStateChanged)
        OnStateChanged();
}

// For each box, count = tweak suggestions (CountTweakVorschlaege also fills the bytes) + checked
// page findings, and the page's selected bytes are added; for example, 3 tweaks and 40 checked
// files show 43. Counts are clamped at 0 and narrowed to 32 bits.
void OverviewScan::Recount() {
    const auto box = [&](const VorschlagList& list, int category, std::int64_t& bytes) {
        bytes = 0;
        std::int64_t count = CountTweakVorschlaege(&list, bytes);
        count += CheckedFindings(category);
        bytes += CheckedBytes(category);
        return static_cast<std::int32_t>(std::max<std::int64_t>(0, count));
    };
    // The optimize box's bytes go into `ignored`, because the status keeps bytes only for clean-up
    // and security.
    std::int64_t ignored = 0, cleanBytes = 0, securityBytes = 0;
    ScanStatus.FoundTotal_Optimize = box(advisor_.VorschlaegeOptimize, kCategoryOptimize, ignored);
    ScanStatus.FoundTotal_Security = box(advisor_.VorschlaegeSecurity, kCategorySecurity, securityBytes);
    ScanStatus.FoundTotal_CleanUp = box(advisor_.VorschlaegeCleanUp, kCategoryCleanUp, cleanBytes);
    ScanStatus.CurrentDisplayBytes_CleanUp = std::max<std::int64_t>(0, cleanBytes);
    ScanStatus.CurrentDisplayBytes_Security = std::max<std::int64_t>(0, securityBytes);
    if (OnCountsChanged)
        OnCountsChanged();
}

// Counts with CountTweakVorschlaegeOnly, which fills no bytes, and is not clamped to 32 bits as
// Recount is.
std::int64_t OverviewScan::Total() const {
    std::int64_t total = CountTweakVorschlaegeOnly(&advisor_.VorschlaegeCleanUp) +
                         CountTweakVorschlaegeOnly(&advisor_.VorschlaegeOptimize) +
                         CountTweakVorschlaegeOnly(&advisor_.VorschlaegeSecurity);
    for (int category = 1; category <= 3; ++category)
        total += CheckedFindings(category);
    return total;
}

// Cleaner suggestions are removed without ApplyTweak, since their findings are removed by the
// page's Delete in Optimize; `applied` rises only when ApplyTweak reports success.
void OverviewScan::OptimizeList(VorschlagList& list, int& applied) {
    // Each suggestion is applied and taken out; Stop ends the list with the rest left for later.
    while (!list.empty()) {
        if (Stopped())
            return;
        // The item is moved out before it is erased, so it stays alive while the tweak runs.
        std::unique_ptr<TVorschlag> item = std::move(list.front());
        list.erase(list.begin());
        if (!IsCleanerSuggestionId(item->ID) && advisor_.ApplyTweak(*item, OPTIMIZE_backupfile))
            ++applied;
        Pump();
    }
}

// With no page or nothing checked there is nothing to delete, and the step goes on (true); false
// only when the program began closing during Delete.
bool OverviewScan::DeletePage(int category) {
    CleanerPage* page = DrivenPage(category);
    if (!page || CheckedFindings(category) == 0)
        return true;
    // Every group shown, so that every checked finding is deleted.
    if (auto* dc = dynamic_cast<TForm_DC*>(page); dc && !dc->GroupButtons.empty())
        dc->Navigate(*dc->GroupButtons.front());
    else if (auto* ic = dynamic_cast<TForm_IC*>(page); ic && !ic->GroupButtons.empty())
        ic->Navigate(*ic->GroupButtons.front());
    else if (auto* rc = dynamic_cast<TForm_RC*>(page); rc && !rc->GroupButtons.empty())
        rc->Navigate(*rc->GroupButtons.front());
    // The deleted objects are counted as the drop in checked findings, held at 0 so that a count
    // that rose adds nothing.
    const int before = CheckedFindings(category);
    page->DeleteClick();
    deletedObjects_[category] += std::max(0, before - CheckedFindings(category));
    return gAppClosing.load() == 0;
}

// Resets Stop, counts what is shown, opens one backup, applies the three lists, fires each page's
// Delete and counts again; the fall in each box feeds the statistics.
bool OverviewScan::Optimize() {
    gStopRequested = 0;
    gMaintenanceRunning = true;
    ScanStatus.OptimizeEnd_CleanUp = ScanStatus.OptimizeEnd_Optimize = ScanStatus.OptimizeEnd_Security =
        false;
    ScanStatus.OptimizeStarted = ScanStatus.OptimizeRunning = true;
    ScanStatus.OptimizeDone = ScanStatus.Optimize_gibt_Reste = ScanStatus.OptimizeStopped = false;
    if (OnStateChanged)
        OnStateChanged();

    Recount();
    // Indexed by category (1 clean-up, 2 optimize, 3 security, 0 unused); the optimize box has no
    // bytes and keeps 0.
    const std::int32_t countBefore[4] = {0, ScanStatus.FoundTotal_CleanUp, ScanStatus.FoundTotal_Optimize,
                                         ScanStatus.FoundTotal_Security};
    const std::int64_t bytesBefore[4] = {0, ScanStatus.CurrentDisplayBytes_CleanUp, 0,
                                         ScanStatus.CurrentDisplayBytes_Security};

    // An empty name means the backup file could not be made, and then nothing is applied.
    OPTIMIZE_backupfile = MakeBackupFileName(host_.backupFolder, L"AUTO");
    if (OPTIMIZE_backupfile.empty()) {
        // Nothing changed: the page goes back to the results it showed, and the user learns why.
        gMaintenanceRunning = false;
        ScanStatus.OptimizeStarted = ScanStatus.OptimizeRunning = false;
        if (OnStateChanged)
            OnStateChanged();
        if (OnError)
            OnError(
                L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk full\r\n"
                L"-Insufficient rights\r\n- Operation blocked by another Software (Security-Software)");
        return false;
    }
    advisor_.StoreLastOptimized();
    // The backup is opened before any tweak and finished after all three lists, and ApplyTweak
    // receives its name, so every tweak of this step goes into this one file.
    BackupWriteInfo(OPTIMIZE_backupfile, L"AUTO", L"AUTO", true, L"");

    int applied = 0;
    if (ScanStatus.use_security)
        OptimizeList(advisor_.VorschlaegeSecurity, applied);
    if (ScanStatus.use_optimize)
        OptimizeList(advisor_.VorschlaegeOptimize, applied);
    if (ScanStatus.use_cleanup)
        OptimizeList(advisor_.VorschlaegeCleanUp, applied);
    BackupFinishInfo(OPTIMIZE_backupfile);

    // The references tie each stage to its status flag and list, in the scan's order: security,
    // optimize, clean-up.
    const struct {
        int category;
        bool use;
        bool& end;
        const VorschlagList& list;
    } stages[] = {{kCategorySecurity, ScanStatus.use_security, ScanStatus.OptimizeEnd_Security,
                   advisor_.VorschlaegeSecurity},
                  {kCategoryOptimize, ScanStatus.use_optimize, ScanStatus.OptimizeEnd_Optimize,
                   advisor_.VorschlaegeOptimize},
                  {kCategoryCleanUp, ScanStatus.use_cleanup, ScanStatus.OptimizeEnd_CleanUp,
                   advisor_.VorschlaegeCleanUp}};
    for (const auto& stage : stages) {
        // After Stop the later stages are skipped, and their end flags stay false.
        if (Stopped() || !stage.use)
            continue;
        if (OnStageStart)
            OnStageStart(-stage.category);  // negative: the deleting tooltip
        // The program is closing, so the statistics and closing state are not updated.
        if (!DeletePage(stage.category))
            return true;  // the program is closing
        Recount();
        stage.end = true;
        // What this stage leaves: tweak suggestions still in the list plus the findings still
        // checked after Delete.
        const int remaining = CountTweakVorschlaegeOnly(&stage.list) + CheckedFindings(stage.category);
        if (OnCategoryResult)
            OnCategoryResult(stage.category, remaining);
        if (remaining != 0)
            ScanStatus.Optimize_gibt_Reste = true;
    }
    // Only Stop counts as stopped, not the program closing.
    ScanStatus.OptimizeStopped = gStopRequested.load() == 1;
    Recount();
    // The second pass also marks leftovers of stages skipped by Stop or not in use.
    for (const auto& stage : stages)
        if (CountTweakVorschlaegeOnly(&stage.list) + CheckedFindings(stage.category) > 0)
            ScanStatus.Optimize_gibt_Reste = true;

    // What was fixed goes to the statistics (a box that shows more than before raises nothing).
    const std::int32_t countAfter[4] = {0, ScanStatus.FoundTotal_CleanUp, ScanStatus.FoundTotal_Optimize,
                                        ScanStatus.FoundTotal_Security};
    const std::int64_t bytesAfter[4] = {0, ScanStatus.CurrentDisplayBytes_CleanUp, 0,
                                        ScanStatus.CurrentDisplayBytes_Security};
    // Only a fall is counted: a box that shows more than before adds nothing; the host's sink is
    // used when set, the statistics store otherwise.
    const auto raise = [this](const wchar_t* counter, std::int64_t difference) {
        if (difference <= 0)
            return;
        if (host_.addToCounter)
            host_.addToCounter(counter, difference);
        else
            StatsAddToCounter(counter, difference);
    };
    // For example, a clean-up box going from 50 to 8 adds 42 to Startseite_Cat1; the optimize box
    // has a count but no bytes counter.
    raise(L"Startseite_Cat1", countBefore[1] - countAfter[1]);
    raise(L"Startseite_Cat1_Bytes", bytesBefore[1] - bytesAfter[1]);
    raise(L"Startseite_Cat2", countBefore[2] - countAfter[2]);
    raise(L"Startseite_Cat3", countBefore[3] - countAfter[3]);
    raise(L"Startseite_Cat3_Bytes", bytesBefore[3] - bytesAfter[3]);
    (void)applied;

    // The closing state is sent only on this path; an early return above leaves OptimizeRunning
    // set.
    gMaintenanceRunning = false;
    ScanStatus.OptimizeRunning = false;
    ScanStatus.OptimizeDone = true;
    if (OnStateChanged)
        OnStateChanged();
    return true;
}
