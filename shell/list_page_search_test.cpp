// Tests of the list pages' search edit and sortable header, on a small form with an edit and a
// tree list of programs.
#include "shell/list_page_search.h"

#include <doctest/doctest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/test_pump.h"

namespace {

// Each row carries two texts; Narrow searches both, and ComparePrograms sorts on either one.
struct Program {
    std::wstring name;
    std::wstring maker;
};
using Programs = TreeModel<Program>;

// Column 1 compares makers, and any other column compares names. The comparison is case-sensitive,
// so lower-case "beta" sorts after the capitalized names.
int ComparePrograms(const Program& a, const Program& b, int column) {
    return column == 1 ? a.maker.compare(b.maker) : a.name.compare(b.name);
}

// The engines' sort rule, with a count of the clicks it was asked about.
struct SortingEngine {
    int SortColumn = 0;
    SortDirection SortOrder = SortDirection::Ascending;
    int clicks = 0;
    void DefaultEvent_HeaderClick(int column) {
        // The engine starts at column 0 ascending, so a first click on column 0 turns it
        // descending, and a click on another column sorts that column ascending.
        SortOrder = column == SortColumn && SortOrder == SortDirection::Ascending ? SortDirection::Descending
                                                                                  : SortDirection::Ascending;
        SortColumn = column;
        // Counts the calls, so the last check can tell how many clicks reached the engine.
        ++clicks;
    }
};

// Holds four programs in a tree list under a search edit. The destructor detaches the model,
// because rows is declared last and so is destroyed before the tree.
struct ListForm {
    Form form{nullptr, L"Form_List"};
    Edit edit{&form, L"CurvyEdit_Filter"};
    TreeListView tree{&form, L"VirtualDrawTree_List"};
    Programs rows;

    ListForm() {
        form.SetClientSize(400, 240);
        edit.SetParent(&form);
        edit.SetBounds(0, 0, 200, 22);
        tree.SetParent(&form);
        tree.SetBounds(0, 30, 400, 210);
        tree.AddColumn(L"Name", 200);
        tree.AddColumn(L"Hersteller", 180);
        {
            TreeUpdateBracket bracket(rows);
            // The three makers spell one word in different cases, so a search without regard to
            // case finds three rows by their maker. The model order is Alpha Tool, beta, Gamma,
            // Delta.
            for (const Program& p : {Program{L"Alpha Tool", L"Acme"}, Program{L"beta", L"Contoso"},
                                     Program{L"Gamma", L"acme Corp"}, Program{L"Delta", L"ACME"}})
                rows.AddChild(nullptr, Program(p));
        }
        tree.SetModel(&rows);
        // Lets SortTree order the rows with ComparePrograms on the clicked column.
        tree.SetCompare(rows, ComparePrograms);
        form.Show();
        PumpFor(30);
    }
    ~ListForm() {
        form.Destroy();
        tree.SetModel(nullptr);
    }
    TreeNodeBase* Named(const std::wstring& name) {
        for (TreeNodeBase* node = rows.GetFirst(); node; node = rows.GetNext(node))
            if (Programs::Data(*node).name == name)
                return node;
        return nullptr;
    }
    // The names of the shown rows, in model order, joined by commas; empty when no row shows.
    std::wstring Shown() {
        std::wstring names;
        for (TreeNodeBase* node = rows.GetFirst(); node; node = rows.GetNext(node))
            if (node->IsVisible())
                names += (names.empty() ? L"" : L",") + Programs::Data(*node).name;
        return names;
    }
    // The names of all rows, hidden or not, in model order, so a sort's effect can be read.
    std::wstring Order() {
        std::wstring names;
        for (TreeNodeBase* node = rows.GetFirst(); node; node = rows.GetNext(node))
            names += (names.empty() ? L"" : L",") + Programs::Data(*node).name;
        return names;
    }
    void Narrow(SearchScope scope) {
        // Both texts are searched, so a row matches by its name or by its maker.
        NarrowToSearch(rows, edit, scope, [](const Program& p) {
            return std::array<std::wstring_view, 2>{p.name, p.maker};
        });
    }
};

}  // namespace

TEST_CASE("list search: rows narrowed by any of their texts, without regard to case") {
    // "Delta" was hidden by another filter (a category) before the search.
    struct Case {
        const wchar_t* search;
        SearchScope scope;
        const wchar_t* shown;
    };
    // The maker search matches Alpha Tool, Gamma and Delta, but beta matches by neither text.
    // ShownRows skips Delta because it was hidden; AllRows shows it.
    const Case cases[] = {
        {L"acme", SearchScope::ShownRows, L"Alpha Tool,Gamma"},      // the hidden row stays hidden
        {L"", SearchScope::ShownRows, L"Alpha Tool,beta,Gamma"},     // an empty search changes nothing
        {L"BETA", SearchScope::ShownRows, L"beta"},                  // the name matches
        {L"acme", SearchScope::AllRows, L"Alpha Tool,Gamma,Delta"},  // every row by its match
        {L"", SearchScope::AllRows, L"Alpha Tool,beta,Gamma,Delta"},
        {L"zzz", SearchScope::AllRows, L""},
        {L"a t", SearchScope::AllRows, L"Alpha Tool"},  // the text as typed, blanks included
    };
    ListForm list;
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.search));
        // Every case starts from the same state: all rows shown except Delta.
        for (TreeNodeBase* node = list.rows.GetFirst(); node; node = list.rows.GetNext(node))
            list.rows.SetVisible(node, Programs::Data(*node).name != L"Delta");
        list.edit.SetText(c.search);
        list.Narrow(c.scope);
        CHECK(list.Shown() == c.shown);
    }
}

TEST_CASE("list search: typing refilters while the edit is enabled; a hidden selection is dropped") {
    ListForm list;
    int refilters = 0;
    // The refilter uses AllRows, so each text decides every row afresh.
    BindSearchEdit(list.edit, [&] {
        ++refilters;
        list.Narrow(SearchScope::AllRows);
    });
    // beta is selected, to see whether DropHiddenSelection keeps the selection or clears it as the
    // search changes.
    list.rows.SetSelected(list.Named(L"beta"), true);

    // Setting the text fires the bound change once, which is the first refilter.
    list.edit.SetText(L"be");
    CHECK(refilters == 1);
    CHECK(list.Shown() == L"beta");
    CHECK_FALSE(DropHiddenSelection(list.rows));  // the selected row is still shown
    CHECK(list.rows.GetFirstSelected() == list.Named(L"beta"));

    // "gam" hides beta, so the first selected row is hidden and gets dropped.
    list.edit.SetText(L"gam");
    CHECK(list.Shown() == L"Gamma");
    CHECK(DropHiddenSelection(list.rows));
    CHECK(list.rows.GetFirstSelected() == nullptr);
    CHECK_FALSE(DropHiddenSelection(list.rows));  // nothing selected: nothing to drop

    // Once disabled, the edit no longer refilters: the count stays at 2 and Gamma stays the only
    // shown row.
    list.edit.SetEnabled(false);  // while the page reads, its edit is disabled
    list.edit.SetText(L"alpha");
    CHECK(refilters == 2);
    CHECK(list.Shown() == L"Gamma");
}

TEST_CASE("list header: the engine's rule sorts, the marker follows, a missing engine ignores clicks") {
    ListForm list;
    std::optional<SortingEngine> engine;
    BindSortHeader(list.tree, engine, RowInView::Centred);
    // The optional is empty, so the bound handler returns at once and the model order stays as
    // built.
    list.tree.OnHeaderClick(list.tree, 0);  // no engine yet
    CHECK(list.Order() == L"Alpha Tool,beta,Gamma,Delta");

    engine.emplace();
    struct Click {
        int column;
        const wchar_t* order;
        SortDirection marker;
    };
    // Descending names reverse Alpha Tool, Delta, Gamma, beta. On column 1 the makers sort
    // case-sensitively, with upper-case letters first, so the row whose maker is all capitals
    // comes first and Gamma's lower-case maker comes last.
    const Click clicks[] = {
        {0, L"beta,Gamma,Delta,Alpha Tool", SortDirection::Descending},  // column 0 was sorted ascending
        {0, L"Alpha Tool,Delta,Gamma,beta", SortDirection::Ascending},
        {1, L"Delta,Alpha Tool,beta,Gamma", SortDirection::Ascending},  // another column: ascending
        {1, L"Gamma,beta,Alpha Tool,Delta", SortDirection::Descending},
    };
    for (const Click& c : clicks) {
        list.tree.OnHeaderClick(list.tree, c.column);
        CHECK(list.Order() == c.order);
        // After each click, the tree's sort column and marker must match the engine's state.
        CHECK(list.tree.SortColumn() == c.column);
        CHECK(list.tree.CurrentSortDirection() == c.marker);
        CHECK(engine->SortColumn == c.column);
        CHECK(engine->SortOrder == c.marker);
    }
    // Four, because the click before emplace reached no engine.
    CHECK(engine->clicks == 4);
}
