/*
 * Tests TreeRows, the flat list of rows that a TreeModel shows. The first test checks which nodes
 * show and at what depth as nodes are expanded or hidden. The second checks how row tops add up
 * from mixed node heights and how a y position maps back to a row. Each test changes the model,
 * checks that Stale reports the change, then calls Rebuild before reading rows.
 */
#include "platform/tree_list/tree_rows.h"

#include <doctest/doctest.h>

#include <string>

namespace {

using Model = TreeModel<std::wstring>;

// Writes each row as its text followed by its level, so root "a" with child "b" expanded reads
// "a0b1".
std::wstring Shown(const TreeRows& rows) {
    std::wstring text;
    for (std::size_t i = 0; i < rows.Count(); ++i)
        text += Model::Data(*rows[i].node) + std::to_wstring(rows[i].level);
    return text;
}

}  // namespace

TEST_CASE("shown rows follow visibility and expansion") {
    // a(b(c) d) e(f)
    Model model;
    auto* a = model.AddChild(nullptr, L"a");
    auto* b = model.AddChild(a, L"b");
    auto* c = model.AddChild(b, L"c");
    auto* d = model.AddChild(a, L"d");
    auto* e = model.AddChild(nullptr, L"e");
    model.AddChild(e, L"f");
    TreeRows rows;
    // A TreeRows that was never built counts as stale for any model until Rebuild runs.
    CHECK(rows.Stale(model));
    rows.Rebuild(model);
    CHECK_FALSE(rows.Stale(model));
    // Only the roots show, because no node is expanded yet.
    CHECK(Shown(rows) == L"a0e0");  // collapsed

    struct Step {
        TreeNodeBase* node;
        bool expand;  // else: hide
        const wchar_t* shown;
    };
    // Each step must make Stale true before Rebuild. Hiding the expanded b also removes its child
    // c, which is why the fourth step drops "c2" along with "b1".
    const Step steps[] = {
        {a, true, L"a0b1d1e0"},     {b, true, L"a0b1c2d1e0"},
        {e, true, L"a0b1c2d1e0f1"}, {b, false, L"a0d1e0f1"},  // hidden: with its children
        {d, false, L"a0e0f1"},      {a, false, L"e0f1"},
    };
    for (const Step& step : steps) {
        if (step.expand)
            model.SetExpanded(step.node, true);
        else
            model.SetVisible(step.node, false);
        CHECK(rows.Stale(model));
        rows.Rebuild(model);
        CHECK(Shown(rows) == step.shown);
    }
    // After the steps c sits under the hidden b, so it has no row. e becomes row 0 once a is
    // hidden, and a null node gives npos.
    CHECK(rows.IndexOf(c) == TreeRows::npos);
    CHECK(rows.IndexOf(e) == 0);
    CHECK(rows.IndexOf(nullptr) == TreeRows::npos);
}

TEST_CASE("row tops with mixed heights and finding the row at a position") {
    Model model;
    model.DefaultNodeHeight = 10;
    for (int i = 0; i < 5; ++i)
        model.AddChild(nullptr, std::to_wstring(i));
    // The second root grows to 30 while the others keep the default 10. The tops are then 0, 10,
    // 40, 50 and 60, so the total height is 70.
    model.SetHeight(model.GetNext(model.GetFirst()), 30);  // row 1: 10..40
    TreeRows rows;
    rows.Rebuild(model);
    CHECK(rows.TotalHeight() == 70);
    CHECK(rows[2].top == 40);
    CHECK(rows.Bottom(1) == 40);
    struct Case {
        long long y;
        std::size_t row;
    };
    // A row covers its top up to, but not including, its bottom: y 39 is still row 1 and y 40 is
    // row 2. A negative y, or any y at or past the total of 70, finds no row.
    const Case cases[] = {{-1, TreeRows::npos}, {0, 0}, {9, 0}, {10, 1}, {39, 1}, {40, 2}, {69, 4},
                          {70, TreeRows::npos}};
    for (const Case& c : cases) {
        CAPTURE(c.y);
        CHECK(rows.RowAt(c.y) == c.row);
    }

    Model empty;
    rows.Rebuild(empty);
    CHECK(rows.Empty());
    CHECK(rows.RowAt(0) == TreeRows::npos);
    CHECK_FALSE(rows.Stale(empty));
    // Stale also notices the model object itself. After a rebuild from `empty`, the earlier model
    // counts as stale even though it did not change.
    CHECK(rows.Stale(model));  // another model
}
