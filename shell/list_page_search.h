// shell/list_page_search.h — what the list pages share around their list: the search edit that
// narrows the rows as the user types, and the column header that sorts by the engine's rule
// (a click on the sorted column sorting ascending turns it descending, any other click sorts
// ascending) with the sort marker shown and the selected row kept in view.
//
//     BindSearchEdit(CurvyEdit_Filter, [this] { Apply_Filter(); });
//     BindSortHeader(VirtualDrawTree_X, X, RowInView::Centred);
//     ...
//     NarrowToSearch(Rows, CurvyEdit_Filter, SearchScope::ShownRows,
//                    [](const TTreeData_X& row) { return std::array<std::wstring_view, 2>{row.Name,
//                    row.Maker}; });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tree_list/tree_list_view.h"
#include "platform/tree_list/tree_model.h"

class Edit;

// The search text of `edit` as rows are compared with it: upper case (ASCII letters).
[[nodiscard]] std::wstring SearchKey(const Edit& edit);
// Whether `text` contains `key`, an upper-case search key, without regard to ASCII case.
[[nodiscard]] bool ContainsSearchKey(std::wstring_view text, const std::wstring& key);

enum class SearchScope {
    ShownRows,  // rows another filter hid stay hidden; an empty search changes nothing
    AllRows,    // every row shows exactly when it matches; an empty search shows them all
};

// Narrows `rows` to those one of whose texts (`textsOf(record)`, a range of string views into the
// record) contains the search text of `edit`.
template <class Record, class TextsOf>
void NarrowToSearch(TreeModel<Record>& rows, const Edit& edit, SearchScope scope, TextsOf textsOf) {
    const std::wstring key = SearchKey(edit);
    if (key.empty() && scope == SearchScope::ShownRows)
        return;
    TreeUpdateBracket bracket(rows);
    rows.ForEach([&](typename TreeModel<Record>::Node& node) {
        if (scope == SearchScope::ShownRows && !node.IsVisible())
            return;
        bool match = key.empty();
        for (std::wstring_view text : textsOf(node.Data))
            match = match || ContainsSearchKey(text, key);
        rows.SetVisible(&node, match);
    });
}

// Clears the selection when its first row is no longer shown; true when it did (the page then
// updates what depends on the selection).
bool DropHiddenSelection(TreeModelBase& rows);

// Every change of `edit`'s text, while the edit is enabled, runs `refilter`.
void BindSearchEdit(Edit& edit, std::function<void()> refilter);

enum class RowInView {
    Nearest,
    Centred
};

// Sorts `tree` after a click on `column`'s header: `engine` turns its sort state
// (DefaultEvent_HeaderClick), the tree sorts by the engine's column and direction with its compare
// handler and shows the marker there, and the first selected row is scrolled into view.
template <class Engine>
void SortByHeaderClick(TreeListView& tree, Engine& engine, int column, RowInView scroll) {
    engine.DefaultEvent_HeaderClick(column);
    tree.SortTree(engine.SortColumn, engine.SortOrder);
    if (TreeNodeBase* first = tree.Model() ? tree.Model()->GetFirstSelected() : nullptr)
        tree.ScrollIntoView(first, scroll == RowInView::Centred);
}

// Binds `tree`'s header clicks to SortByHeaderClick with the engine `engine` holds at the time of
// the click (none: the click does nothing).
template <class Engine>
void BindSortHeader(TreeListView& tree, std::optional<Engine>& engine, RowInView scroll) {
    tree.OnHeaderClick = [&engine, scroll](TreeListView& clicked, int column) {
        if (engine)
            SortByHeaderClick(clicked, *engine, column, scroll);
    };
}
