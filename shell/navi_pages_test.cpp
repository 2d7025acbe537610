// The navigation pages without the main window: the backups page's ten newest and its old-backup
// question, the module page's views, stars and openings, the favourites tiles, the statistics
// figures and the about box.
#include <doctest/doctest.h>

#include <map>
#include <set>

#include "core/backup_journal.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "interface_kit/size_texts.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/graphics/gdiplus_text.h"
#include "shell/about_box.h"
#include "shell/fake_shell_services.h"
#include "shell/module_catalogue.h"
#include "shell/navi_backups_page.h"
#include "shell/navi_common.h"
#include "shell/navi_favorites_page.h"
#include "shell/navi_module_page.h"
#include "shell/navi_stats_page.h"
#include "tests/support/fixtures.h"

namespace {

// Settings by control name; a check of the question box ticks "do not ask again".
class MapSettings final : public LiveSettings {
public:
    // Names with no recorded value fall back to the caller's built-in value, so a test only
    // records the controls it cares about.
    bool Checked(std::wstring_view name, bool builtIn) const override {
        auto it = checked.find(std::wstring(name));
        return it == checked.end() ? builtIn : it->second;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    // The auto-delete radios act as one group: setting any radio button first turns off every
    // stored auto-delete radio, then writes the new value. For example, setting _14 after _30
    // leaves only _14 true.
    void SetChecked(std::wstring_view name, bool value) override {
        if (name.starts_with(L"RadioButton_"))
            for (auto& [key, on] : checked)
                if (key.starts_with(L"RadioButton_Backups_AutoDelete"))
                    on = false;
        checked[std::wstring(name)] = value;
    }
    // Keyed by control name. Tests also write here directly to preset a checkbox without going
    // through SetChecked.
    std::map<std::wstring, bool> checked;
};

// Shell services with a scripted question box: every question text is kept in order, and the
// answer and the "do not ask again" tick come from fields the test sets.
class Shell : public FakeShellServices {
public:
    LiveSettings& Settings() override { return map; }
    // Records the question, reports the scripted tick back through the out-parameter and returns
    // the scripted answer. The tests use 6 to go ahead and 7 for no.
    int AskYesOrNo_Custom(const std::wstring& text, const std::wstring&, int, int, bool, bool& ticked)
        override {
        questions.push_back(text);
        ticked = tick;
        return answer;
    }
    // Returned by Settings(), so the pages read and write checkbox and radio states in this map.
    MapSettings map;
    bool tick = false;
};

// One fresh environment per test. Members are built in declaration order, so scratch and temp
// exist before the paths and the statistics location that are derived from them.
struct Scene {
    ScratchKey scratch;
    TempFolder temp;
    // Comes after scratch because it is built from the scratch root and its Product subkey.
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring folder = temp.File(L"Backups");
    std::wstring data = scratch.Sub(L"Data");
    std::wstring options = scratch.Sub(L"Product\\Options");
    Shell shell;

    // Writes one backup of value V under the data key into the backups folder, then stamps its
    // date in the .ini beside it.
    void Backup(double daysAgo) {
        std::wstring reg = MakeBackupFileName(folder, L"TW");
        BackupSetDWord(reg, scratch.Root(), data, 7, L"V");
        BackupWriteInfo(reg, L"TW", L"TW_CHANGED", true, L"");
        // The .ini name is the backup name minus its last four characters. Its date is now minus
        // daysAgo days, so Backup(3) gives a backup the page shows as 3 days old.
        IniWriteDateTime(reg.substr(0, reg.size() - 4) + L".ini", L"Backup", L"DateTime",
                         LocalNowAsDateTime() - daysAgo);
        // Waits two milliseconds before returning, so calls made back to back in a loop are spaced
        // apart in time.
        Sleep(2);
    }
    // The auto-delete timer is switched off so it cannot fire on its own; tests call its handler
    // directly. FirstArgument is cleared so no command-line switch suppresses the old-backup
    // question.
    std::unique_ptr<TForm_MainNavi_Backups> BackupsPage() {
        auto page = MakePage<TForm_MainNavi_Backups>(&shell, folder);
        page->VeskThreadTimer_AutoDeleteOldBackups.Enabled = false;
        page->FirstArgument.clear();
        page->OptionsRoot = scratch.Root();
        page->OptionsKey = options;
        return page;
    }
    std::unique_ptr<TForm_MainNavi_Module> ModulesPage() {
        // The view is read while the page is made: point it at the scratch options first.
        auto page = std::make_unique<TForm_MainNavi_Module>(&shell);
        page->OptionsRoot = scratch.Root();
        page->OptionsKey = options;
        // DoCreate runs before FinishCreation, and both run after the options key is set.
        page->DoCreate();
        page->FinishCreation();
        return page;
    }
};

// Counts only the rows whose IsVisible holds, walking GetFirst/GetNext. Rows.TotalCount also
// includes hidden rows, so the two differ when more than ten backups exist.
std::size_t VisibleRows(BackupTree& rows) {
    std::size_t n = 0;
    for (TreeNodeBase* node = rows.GetFirst(); node; node = rows.GetNext(node))
        n += node->IsVisible() ? 1 : 0;
    return n;
}

}  // namespace

// Twelve backups: all twelve are counted in the small header, but only the ten newest are visible.
// Nothing is selected, so Restore stays hidden.
TEST_CASE("backups navigation: the ten newest of twelve; old ones go also among the hidden rows") {
    Scene s;
    for (int i = 0; i < 12; ++i)
        s.Backup(11 - i);  // 11 .. 0 days old
    auto page = s.BackupsPage();
    CHECK(page->Rows.TotalCount() == 12);
    CHECK(VisibleRows(page->Rows) == 10);
    CHECK(page->VeskLabelGDIP_SmallHeader.Caption().find(L"12") != std::wstring::npos);
    CHECK(page->VeskLabelGDIP_Selected1.Caption() == MESSAGE_MAIN_BACKUPS_NONESELECTED);
    CHECK_FALSE(page->VeskUnicodeSTButton_Restore.Visible());

    // Nothing older than 30 days: still asked, with 0; nothing deleted on no.
    s.shell.answer = 7;
    // One handler serves both delete-old buttons, and the sender picks the age limit. Answer 7
    // declines, yet the question is still shown with a count of 0.
    page->VeskUnicodeSTButton_DeleteOldBackups_7daysClick(page->VeskUnicodeSTButton_DeleteOldBackups_30days);
    REQUIRE(s.shell.questions.size() == 1);
    CHECK(s.shell.questions[0].find(L" 0 ") != std::wstring::npos);
    CHECK(page->Rows.TotalCount() == 12);
    // Older than 7 days: 8..11 days old, the two oldest among the hidden rows.
    s.shell.answer = 6;
    // Backups aged 8, 9, 10 and 11 days are older than seven days, so the question names 4.
    page->VeskUnicodeSTButton_DeleteOldBackups_7daysClick(page->VeskUnicodeSTButton_DeleteOldBackups_7days);
    CHECK(s.shell.questions.back().find(L" 4 ") != std::wstring::npos);
    // 12 - 4 = 8 remain, and with at most ten rows every one of them is visible.
    CHECK(page->Rows.TotalCount() == 8);
    CHECK(VisibleRows(page->Rows) == 8);
    CHECK(page->VirtualDrawTree_Backups.SelectionMode == TreeSelectionMode::Single);
}

// V is written as 1 before the backup is taken, so the value read after the restore can be checked
// against it.
TEST_CASE("backups navigation: a selected backup shows its details and is restored after asking") {
    Scene s;
    RegWriteInteger(s.scratch.Root(), s.data, L"V", 1);
    s.Backup(3);
    auto page = s.BackupsPage();
    REQUIRE(page->Rows.GetFirst());
    page->Rows.SetSelected(page->Rows.GetFirst(), true);
    // Selecting a row does not run the change handler here, so it is called by hand to fill in the
    // details.
    page->VirtualDrawTree_BackupsChange();
    CHECK(page->VeskUnicodeSTButton_Restore.Visible());
    CHECK(page->VeskLabelGDIP_Selected1.Caption() == GetModuleName(L"TW"));
    CHECK(page->VeskLabelGDIP_Selected4.Caption().find(
              navi::FillPlaceholder(MESSAGE_BACKUPS_DAYS, L"%1", L"3")) != std::wstring::npos);
    CHECK(page->VeskLabelGDIP_Selected6.Caption().find(MESSAGE_MAIN_BACKUPS_SELECTED7 + L" 1") !=
          std::wstring::npos);
    // With delete-after-restore ticked, a successful restore also removes the backup. That leaves
    // no rows and the "no backups" caption.
    s.shell.map.checked[L"CheckBox_Backups_DeleteAfterSuccessfullRestore"] = true;
    page->VeskUnicodeSTButton_RestoreClick();
    CHECK(s.shell.errors.empty());
    CHECK(RegReadInteger(s.scratch.Root(), s.data, L"V") == 1);
    CHECK(page->Rows.TotalCount() == 0);  // deleted after the successful restore
    CHECK(page->VeskLabelGDIP_Selected1.Caption() == MESSAGEHTML_BACKUP_NOBACKUPS);
    page->VeskUnicodeSTButton_BackupModuleClick();
    // The backup-module button asks the shell for the backups form by its form name.
    CHECK(s.shell.requests.back() == L"TForm_Backups");
}

TEST_CASE("backups navigation: the old-backup question, once per run, never with \"never\" chosen") {
    struct Case {
        const char* what;
        const wchar_t* argument;
        // storedAsk of 1 or 0 is written to the options key before the timer fires; -1 writes
        // nothing.
        int storedAsk;  // -1: no value
        bool askBox;
        const wchar_t* radio;
        bool asked;
        int days;
    };
    // The backups are 40, 20, 10 and 1 days old. A 30-day limit leaves 3 of them, 14 days leaves 2
    // and 7 days leaves 1. Any case that is not asked keeps all 4.
    const Case cases[] = {
        {"30 days by default", L"", -1, true, L"RadioButton_Backups_AutoDelete_30", true, 30},
        {"14 days", L"", -1, true, L"RadioButton_Backups_AutoDelete_14", true, 14},
        {"7 days", L"", 1, true, L"RadioButton_Backups_AutoDelete_7", true, 7},
        {"never chosen", L"", -1, true, L"RadioButton_Backups_AutoDelete_Never", false, 0},
        {"a command-line switch", L"-OCO", -1, true, L"RadioButton_Backups_AutoDelete_30", false, 0},
        {"stored not to ask", L"", 0, true, L"RadioButton_Backups_AutoDelete_30", false, 0},
        {"ask box unchecked", L"", -1, false, L"RadioButton_Backups_AutoDelete_30", false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Scene s;
        s.Backup(40);
        s.Backup(20);
        s.Backup(10);
        s.Backup(1);
        auto page = s.BackupsPage();
        page->FirstArgument = c.argument;
        if (c.storedAsk >= 0)
            RegWriteInteger(s.scratch.Root(), s.options, L"CheckBox_Backups_Ask_Before_AutoDelete",
                            c.storedAsk);
        s.shell.map.checked[L"CheckBox_Backups_Ask_Before_AutoDelete"] = c.askBox;
        // Goes through SetChecked so the chosen radio is the only auto-delete radio left on.
        s.shell.map.SetChecked(c.radio, true);
        s.shell.answer = 6;
        // The flag is global and marks that this run has already been handled, so it must be reset
        // for each case.
        gAutoDeleteAsked = false;
        page->VeskThreadTimer_AutoDeleteOldBackupsTimer();
        // The flag is set and the timer stopped even in the cases that ask nothing, so no case
        // asks later.
        CHECK(gAutoDeleteAsked);
        CHECK_FALSE(page->VeskThreadTimer_AutoDeleteOldBackups.Enabled);
        REQUIRE(s.shell.questions.size() == (c.asked ? 1u : 0u));
        if (c.asked) {
            CHECK(s.shell.questions[0].find(std::to_wstring(c.days)) != std::wstring::npos);
            const std::size_t left = c.days == 30 ? 3 : c.days == 14 ? 2 : 1;
            CHECK(page->Rows.TotalCount() == left);
        } else {
            CHECK(page->Rows.TotalCount() == 4);
        }
        // Once per run.
        page->VeskThreadTimer_AutoDeleteOldBackupsTimer();
        CHECK(s.shell.questions.size() == (c.asked ? 1u : 0u));
    }
    // Reset again so later tests start with the question still due.
    gAutoDeleteAsked = false;
}

// One backup is 40 days old. The first firing happens while another page shows, the second after
// it has gone.
TEST_CASE("backups navigation: no and \"do not ask again\" store never at once; another page waits") {
    Scene s;
    s.Backup(40);
    auto page = s.BackupsPage();
    bool otherPage = true;
    page->OtherPageShown = [&] { return otherPage; };
    gAutoDeleteAsked = false;
    page->VeskThreadTimer_AutoDeleteOldBackupsTimer();
    // While OtherPageShown reports true, the handler leaves the flag unset, so a later firing
    // tries again.
    CHECK_FALSE(gAutoDeleteAsked);
    otherPage = false;
    s.shell.answer = 7;
    // Answer 7 with the tick means no and "do not ask again".
    s.shell.tick = true;
    page->VeskThreadTimer_AutoDeleteOldBackupsTimer();
    CHECK(s.shell.questions.size() == 1);
    // Nothing is deleted on no.
    CHECK(page->Rows.TotalCount() == 1);
    CHECK(s.shell.map.Checked(L"RadioButton_Backups_AutoDelete_Never", false));
    CHECK_FALSE(s.shell.map.Checked(L"CheckBox_Backups_Ask_Before_AutoDelete", true));
    CHECK(RegReadInteger(s.scratch.Root(), s.options, L"CheckBox_Backups_Ask_Before_AutoDelete") == 0);
    // The radio group is stored under one value named by its first and last radio joined with a
    // dash, and that value holds the chosen radio's name.
    CHECK(RegReadString(s.scratch.Root(), s.options,
                        L"RadioButton_Backups_AutoDelete_30-RadioButton_Backups_AutoDelete_Never") ==
          L"RadioButton_Backups_AutoDelete_Never");
    gAutoDeleteAsked = false;
}

TEST_CASE("module page: the stored view, 1 for anything else") {
    // Pairs of stored value and expected view. -1 stores nothing, and 0 and 4 fall outside 1..3,
    // so all three give view 1.
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 1}};
    for (auto [stored, view] : cases) {
        CAPTURE(stored);
        Scene s;
        if (stored >= 0)
            RegWriteInteger(s.scratch.Root(), s.options, L"Last_Ansicht", stored);
        auto page = s.ModulesPage();
        // Views are numbered from 1, while pages are indexed from 0.
        CHECK(page->PageControl1.ActivePageIndex() + 1 == view);
        // The bottom panel is hidden only in view 2.
        CHECK(page->AdvSmoothPanel_Unten.Visible() == (view != 2));
        // Clicking with the view-2 label as sender switches to view 2. That view is stored, and
        // the label's caption becomes the big header.
        page->VeskLabelGDIP_Ansicht1Click(page->VeskLabelGDIP_Ansicht2);
        CHECK(RegReadInteger(s.scratch.Root(), s.options, L"Last_Ansicht") == 2);
        CHECK(page->VeskLabelGDIP_BigHeader.Caption() == page->VeskLabelGDIP_Ansicht2.Caption());
    }
}

TEST_CASE("module page: every module opens from its button, counted; options without counting") {
    Scene s;
    auto page = s.ModulesPage();
    // There are 57 buttons in all but only 33 distinct keys, so some function buttons share a
    // module's key.
    REQUIRE(page->ModuleButtons.size() == 33);
    REQUIRE(page->FunctionButtons.size() == 24);
    std::set<std::wstring> opened;
    for (auto* list : {&page->ModuleButtons, &page->FunctionButtons})
        for (auto& button : *list) {
            s.shell.requests.clear();
            const std::wstring key = button->HelpKeyword;
            // (10, 10) lies outside the star area tested below, so each click opens its module
            // rather than toggling a favourite.
            page->DorranMouseImage3State1MouseUp(*button, 10, 10);
            REQUIRE(s.shell.requests.size() == 1);
            if (key == L"OPTIONS") {
                CHECK(s.shell.requests[0] == L"options");
                // OPTIONS goes to the options request and is not counted as a module start.
                CHECK(StatsGetModuleStartCount(L"OPTIONS") == 0);
            } else {
                CHECK(s.shell.requests[0] == L"open " + key);
                CHECK(StatsGetModuleStartCount(key) >= 1);
                // Only the length of the shell's help keyword is compared with the key.
                CHECK(s.shell.helpKeyword.size() == key.size());
            }
            opened.insert(key);
        }
    CHECK(opened.size() == 33);
    // FM is started three times in the loop: once from its module button and once from each of two
    // function buttons.
    CHECK(StatsGetModuleStartCount(L"FM") == 3);  // its button and two functions
    CHECK(page->ModuleButtons[0]->Caption() == GetModuleName(L"OCO"));
    // The tiles of a category open too.
    page->VeskLabelGDIP_Kategorie1Click(*page->Kategorien[4]);
    CHECK(page->Tiles[0]->HelpKeyword == L"FW");
    CHECK_FALSE(page->Tiles[2]->Visible());
    s.shell.requests.clear();
    // (100, 30) lies outside a tile's star, so the click opens the module.
    page->DorranMouseImage3State1MouseUp(*page->Tiles[1], 100, 30);
    CHECK(s.shell.requests == std::vector<std::wstring>{L"open FM"});
}

TEST_CASE(
    "module page: tiles set up while another view shows are painted when the categories show, as there") {
    Scene s;
    auto page = s.ModulesPage();
    // Index 0 is the list of all modules, so the category tiles are set up while they are not on
    // show.
    REQUIRE(page->PageControl1.ActivePageIndex() == 0);
    TDorranMouseImage3State& tile = *page->Tiles[0];
    // Cuts the piece of the page control's background lying under the tile, one pixel to the right
    // of its left edge, at the tile's own size.
    auto behindTile = [&] {
        return navi::CutPicture(page->PageControlBitmap, tile.Left() + 1, tile.Top(), tile.Width(),
                                tile.Height());
    };
    // A category chosen while the list of all modules shows: the tile takes its module at once.
    page->VeskLabelGDIP_Kategorie1Click(*page->Kategorien[1]);
    CHECK(tile.Visible());
    const std::wstring key = tile.HelpKeyword;
    CHECK_FALSE(key.empty());
    // Shown, it is painted over the background of the categories.
    page->VeskLabelGDIP_Ansicht1Click(page->VeskLabelGDIP_Ansicht2);
    const Bitmap32 behind = behindTile();
    const Bitmap32 shown = tile.Picture_Normal(), hover = tile.Picture_Highlight();
    // Equal sizes make the following picture comparison meaningful.
    REQUIRE(shown.Width() == behind.Width());
    REQUIRE(shown.Height() == behind.Height());
    CHECK(shown != behind);  // the tile's own picture and text lie on it
    // The same category chosen while the categories show is painted as it was.
    page->VeskLabelGDIP_Kategorie1Click(*page->Kategorien[1]);
    CHECK(tile.HelpKeyword == key);
    CHECK(tile.Picture_Normal() == shown);
    CHECK(tile.Picture_Highlight() == hover);
}

TEST_CASE("module page: each showing after the first shows the stars of the favourites as they are now") {
    Scene s;
    auto page = s.ModulesPage();
    TVeskUnicodeSTButton& dc = *page->ModuleButtons[1];
    REQUIRE(dc.HelpKeyword == L"DC");
    // The stars come from the skin's icon stripe.
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    REQUIRE(gStripeSkinner->LoadFromStripeFile(TestDistFolder() + L"\\skins\\default\\stripe.png") > 0);
    const bool favourite = Favorites_IsFavorite(L"DC");
    for (int showing = 0; showing < 3; ++showing) {
        CAPTURE(showing);
        page->Show();
        // On each showing, the star is empty exactly when DC is not a favourite at that moment.
        CHECK(dc.GlyphRightSide().Empty() == !Favorites_IsFavorite(L"DC"));
        page->Hide();
        Favorites_Set(L"DC", Favorites_IsFavorite(L"DC"));  // toggled on the favourites page meanwhile
    }
    Favorites_Set(L"DC", !favourite);
    // The skinner is global, so it is dropped to keep it away from later tests.
    gStripeSkinner.reset();
}

TEST_CASE("module page: the star area toggles the favourite, at most four") {
    Scene s;
    auto page = s.ModulesPage();
    TVeskUnicodeSTButton& dc = *page->ModuleButtons[1];
    REQUIRE(dc.HelpKeyword == L"DC");
    struct Hit {
        int x, y;
        bool star;
    };
    // The star spans x 234..250 and y 2..18 inclusive. The two true hits sit on its corners, and
    // each false hit lies one pixel outside an edge.
    const Hit hits[] = {
        {234, 2, true}, {250, 18, true}, {233, 10, false}, {240, 19, false}, {251, 10, false}};
    for (const Hit& hit : hits) {
        CAPTURE(hit.x);
        CAPTURE(hit.y);
        s.shell.requests.clear();
        const bool before = Favorites_IsFavorite(L"DC");
        page->DorranMouseImage3State1MouseUp(dc, hit.x, hit.y);
        CHECK(Favorites_IsFavorite(L"DC") == (hit.star ? !before : before));
        // A star hit toggles the favourite and opens nothing; any other hit opens the module and
        // leaves the favourite alone.
        CHECK(s.shell.requests.empty() == hit.star);
    }
    // Four favourites: a fifth is refused, one of the four removed.
    for (std::size_t i = 2; i <= 5; ++i)
        page->DorranMouseImage3State1MouseUp(*page->ModuleButtons[i], 240, 10);
    CHECK(Favorites_Count() == 4);
    CHECK(s.shell.warnings.empty());
    page->DorranMouseImage3State1MouseUp(dc, 240, 10);
    // The fifth favourite is refused with the max-reached warning. DC then counts as not a
    // favourite.
    CHECK(s.shell.warnings == std::vector<std::wstring>{MESSAGE_FAVORITEN_MAXFAVS_REACHED});
    CHECK_FALSE(Favorites_IsFavorite(L"DC"));
    page->DorranMouseImage3State1MouseUp(*page->ModuleButtons[2], 240, 10);
    CHECK(Favorites_Count() == 3);
    // A tile's star lies at 355 .. 371, 4 .. 20.
    page->VeskLabelGDIP_Kategorie1Click(*page->Kategorien[0]);
    // (355, 20) is the tile star's left and bottom edges, so both bounds are inclusive.
    page->DorranMouseImage3State1MouseUp(*page->Tiles[1], 355, 20);
    CHECK(Favorites_IsFavorite(L"DC"));
    s.shell.requests.clear();
    // One pixel past the star's right edge, so the click opens DC.
    page->DorranMouseImage3State1MouseUp(*page->Tiles[1], 372, 10);
    CHECK(s.shell.requests == std::vector<std::wstring>{L"open DC"});
}

TEST_CASE("favourites page: favourites first, then the most started, then the standard modules") {
    Scene s;
    // With no favourites set and no starts counted, the tiles show this fixed list.
    CHECK(FavouriteTileKeys() ==
          std::vector<std::wstring>{L"DC", L"RC", L"DEFRAG", L"ST", L"SM", L"IC", L"TW", L"AS"});
    {
        // Kept in its own block so this page is gone before the favourites and counts change.
        auto page = MakePage<TForm_MainNavi_Favorites>(&s.shell);
        CHECK(page->Tiles[0]->HelpKeyword == L"DC");
        CHECK(page->StartCounts[0]->Caption() == L"0");
        CHECK(page->Percents[0]->Caption() == StartShareText(0, 0));
        CHECK_FALSE(page->RemoveButtons[0]->Visible());
    }
    Favorites_Set(L"FW", false);
    Favorites_Set(L"SI", false);
    // 5 starts for DC and 9 for TW: TW ranks before DC, and their total is 14.
    for (int i = 0; i < 5; ++i)
        StatsCountModuleStart(L"DC");
    for (int i = 0; i < 9; ++i)
        StatsCountModuleStart(L"TW");
    const std::vector<std::wstring> keys = FavouriteTileKeys();
    REQUIRE(keys.size() >= 4);
    CHECK(std::vector<std::wstring>(keys.begin(), keys.begin() + 4) ==
          std::vector<std::wstring>{L"SI", L"FW", L"TW", L"DC"});
    auto page = MakePage<TForm_MainNavi_Favorites>(&s.shell);
    // Only tiles that hold a favourite show a remove button, so tile 2, which is TW, has none.
    CHECK(page->RemoveButtons[0]->Visible());
    CHECK_FALSE(page->RemoveButtons[2]->Visible());
    CHECK(page->StartCounts[2]->Caption() == L"9");
    CHECK(page->Percents[2]->Caption() == StartShareText(9, 14));
    // Removing through the first tile's button drops SI, and FW moves up into tile 0.
    page->VeskUnicodeSTButton_Remove2Click(*page->RemoveButtons[0]);
    CHECK_FALSE(Favorites_IsFavorite(L"SI"));
    CHECK(page->Tiles[0]->HelpKeyword == L"FW");
    page->DorranMouseImage3State_Module1Click(*page->Tiles[1]);
    CHECK(s.shell.requests.back() == L"open TW");
    // Opening TW from its tile counts one more start, so 9 becomes 10.
    CHECK(StatsGetModuleStartCount(L"TW") == 10);
    s.shell.answer = 7;
    // The remove-all button asks first. Answer 7 keeps FW, and answer 6 removes it and also clears
    // the start counts.
    page->VeskUnicodeSTButton_Remove1Click();
    CHECK(Favorites_Count() == 1);
    s.shell.answer = 6;
    page->VeskUnicodeSTButton_Remove1Click();
    CHECK(Favorites_Count() == 0);
    CHECK(StatsGetTotalStartCount() == 0);
    // With nothing left, the tiles fall back to the fixed list starting with DC.
    CHECK(page->Tiles[0]->HelpKeyword == L"DC");
}

TEST_CASE("favourites page: a tile's hover picture is made when first needed and also shows it pressed") {
    Scene s;
    auto page = MakePage<TForm_MainNavi_Favorites>(&s.shell);
    TDorranMouseImage3State& tile = *page->Tiles[0];
    // DrawnStringCount is cumulative, so the test measures the difference across the calls.
    const long long before = DrawnStringCount();
    const Bitmap32 hover = tile.Picture_Highlight();
    CHECK(DrawnStringCount() - before == 4);  // the name and the last start, each with its shadow
    // The pressed picture reuses the hover picture, so asking for it draws no more strings.
    CHECK(tile.Picture_Pressed() == hover);
    CHECK(DrawnStringCount() - before == 4);
    CHECK(hover.Width() == tile.Picture_Normal().Width());
}

TEST_CASE("favourites page: shares and an unknown module") {
    // The expected texts use the user's decimal separator, read through the Windows locale API.
    wchar_t separator[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    const std::wstring sep = separator;
    // One decimal place, rounded: 1/3 gives 33.3, 2/3 gives 66.7 and 1/7 gives 14.3. A total of 0
    // gives 0.0 rather than dividing by zero.
    CHECK(StartShareText(1, 3) == L"33" + sep + L"3%");
    CHECK(StartShareText(2, 3) == L"66" + sep + L"7%");
    CHECK(StartShareText(1, 7) == L"14" + sep + L"3%");
    CHECK(StartShareText(5, 0) == L"0" + sep + L"0%");
    Scene s;
    for (int i = 0; i < 3; ++i)
        StatsCountModuleStart(L"XY");
    auto page = MakePage<TForm_MainNavi_Favorites>(&s.shell);
    CHECK(page->StartCounts[0]->Caption() == L"3");
    CHECK(page->Tiles[0]->HelpKeyword.empty());
    s.shell.requests.clear();
    page->DorranMouseImage3State_Module1Click(*page->Tiles[0]);
    // A tile with no help keyword opens nothing.
    CHECK(s.shell.requests.empty());
}

TEST_CASE("statistics page: the figures as plain numbers and sizes; reset keeps the module starts") {
    Scene s;
    StatsAddToCounter(L"Deleted_Bytes", 10240);
    StatsAddToCounter(L"Registry_ValuesScanned", 1000000);
    StatsAddToCounter(L"CX_Starts", 5);
    StatsAddToCounter(L"Backups_Created", -2);
    StatsCountModuleStart(L"DC");
    Favorites_Set(L"DC", false);
    auto page = MakePage<TForm_MainNavi_Stats>(&s.shell);
    // Row 0 is Registry_ValuesScanned, shown without digit grouping.
    CHECK(page->Values[0]->Caption() == L"1000000");
    // Row 8 is Deleted_Bytes and row 10 is Wiped_Bytes, which was never written and so shows the
    // size text for 0.
    CHECK(page->Values[8]->Caption() == FormatFileSize(10240));
    CHECK(page->Values[10]->Caption() == FormatFileSize(0));
    CHECK(page->Values[14]->Caption() == L"5");
    // Row 14 is CX_Starts and row 18 is Backups_Created. A negative count is shown as it is.
    CHECK(page->Values[18]->Caption() == L"-2");
    s.shell.answer = 7;
    page->VeskUnicodeSTButton_ResetClick();
    CHECK(page->Values[14]->Caption() == L"5");
    s.shell.answer = 6;
    page->VeskUnicodeSTButton_ResetClick();
    CHECK(page->Values[0]->Caption() == L"0");
    // After a confirmed reset every counter is cleared and CX_Starts starts again at 1. The
    // favourites and module start counts are untouched.
    CHECK(page->Values[14]->Caption() == L"1");
    CHECK_FALSE(Favorites_IsFavorite(L"DC"));
    CHECK(StatsGetModuleStartCount(L"DC") == 1);
}

TEST_CASE("about box: version after the form text, hidden with -NOVERSION; caption without ampersands") {
    auto about = CreateForm<TForm_About>(true);
    // A form created with true shows the version label after its fixed text; with false the label
    // is hidden.
    CHECK(about->Label_Version.Caption() == L"Version: 12.00.40");
    CHECK(about->Label_Version.Visible());
    auto hidden = CreateForm<TForm_About>(false);
    CHECK_FALSE(hidden->Label_Version.Visible());
    // Every ampersand is dropped, the doubled one included, which leaves two spaces before "Co".
    CHECK(AboutBoxCaption(L"&Über Pellior && Co") == L"Über Pellior  Co");
}
