/*
 * Runs the tree routines on a small TreeModel of two groups with three children each, every node
 * with a check box. The check states are compared as a string with one character per node. Event
 * handlers and an observer count what the routines trigger. This shows that states are written
 * without check events and that each walk notifies the observer once, or not at all on an empty
 * tree. A table of widths traces FitColumnWidths through proportional sharing, rounding and its
 * edge cases.
 */
#include "interface_kit/tree_routines.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

namespace {

using Model = TreeModel<std::wstring>;

// A findings-like tree: two groups with three files each; every node has a check box.
struct Findings {
    Model model;
    std::vector<TreeNodeBase*> nodes;  // in tree order
    // Nodes 0 and 4 are the groups g1 and g2, and nodes 1–3 and 5–7 are their children. So
    // character i of States() describes nodes[i].
    Findings() {
        for (const wchar_t* group : {L"g1", L"g2"}) {
            auto* parent = model.AddChild(nullptr, group);
            nodes.push_back(parent);
            for (int i = 0; i < 3; ++i)
                nodes.push_back(model.AddChild(parent, std::wstring(group) + L"." + std::to_wstring(i)));
        }
        for (TreeNodeBase* node : nodes)
            model.SetCheckType(node, CheckType::CheckBox);
    }
    std::wstring States() const {  // x checked, . not
        std::wstring text;
        for (TreeNodeBase* node : nodes)
            text += node->IsChecked() ? L'x' : L'.';
        return text;
    }
};

// Counts each layout or content notification as one repaint and ignores the other notifications.
struct Repaints final : TreeModelObserver {
    int count = 0;
    void TreeLayoutChanged() override { ++count; }
    void TreeContentChanged() override { ++count; }
    void TreeNodesDeleting(const TreeNodeBase*) override {}
    void TreeModelDestroyed() override {}
};

}  // namespace

TEST_CASE("checking and unchecking all, selected or visible nodes") {
    using Routine = void (*)(TreeModelBase&, bool);
    struct Case {
        const char* name;
        Routine routine;
        bool onlySelected;
        const wchar_t* before;
        const wchar_t* after;
    };
    // Nodes 1 and 5 are selected; node 2 and group g2 (node 4) are hidden; g1 is collapsed.
    const Case cases[] = {
        {"check all", CheckAllNodes, false, L"........", L"xxxxxxxx"},
        {"check selected", CheckAllNodes, true, L"........", L".x...x.."},
        {"uncheck all", UncheckAllNodes, false, L"xxxxxxxx", L"........"},
        {"uncheck selected", UncheckAllNodes, true, L"xxxxxxxx", L"x.xxx.xx"},
        {"check visible", CheckAllVisibleNodes, false, L"........", L"xx.x.xxx"},
        {"check visible selected", CheckAllVisibleNodes, true, L"........", L".x...x.."},
        {"uncheck visible", UncheckAllVisibleNodes, false, L"xxxxxxxx", L"..x.x..."},
        {"uncheck visible selected", UncheckAllVisibleNodes, true, L"xxxxxxxx", L"x.xxx.xx"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Findings tree;
        // The starting states are written directly, before the event counters are attached.
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            if (c.before[i] == L'x')
                tree.model.WriteCheckState(tree.nodes[i], CheckState::Checked);
        }
        tree.model.SetSelected(tree.nodes[1], true);
        tree.model.SetSelected(tree.nodes[5], true);
        tree.model.SetVisible(tree.nodes[2], false);
        tree.model.SetVisible(tree.nodes[4], false);
        int events = 0;
        // Both handlers bump one counter. The comma expression also lets OnChecking return true
        // and allow the change.
        tree.model.OnChecking = [&](TreeNodeBase&, CheckState) { return ++events, true; };
        tree.model.OnChecked = [&](TreeNodeBase&) { ++events; };
        c.routine(tree.model, c.onlySelected);
        CHECK(tree.States() == c.after);
        CHECK(events == 0);  // written straight, no check events
    }
}

TEST_CASE("counting checked nodes") {
    Findings tree;
    CHECK(CountCheckedNodes(tree.model) == 0);
    CheckAllNodes(tree.model, false);
    CHECK(CountCheckedNodes(tree.model) == 8);
    tree.model.SetVisible(tree.nodes[2], false);
    tree.model.SetVisible(tree.nodes[4], false);  // its children keep their own flags
    // Eight checked nodes, less hidden nodes 2 and 4, gives 6.
    CHECK(CountCheckedVisibleNodes(tree.model) == 6);

    // Mixed and pressed states do not count; a checked state without a check box does not either.
    tree.model.WriteCheckState(tree.nodes[0], CheckState::Mixed);
    tree.model.WriteCheckState(tree.nodes[1], CheckState::CheckedPressed);
    tree.model.SetCheckType(tree.nodes[3], CheckType::None);
    // Of the 8 checked nodes, node 0 (mixed), node 1 (pressed) and node 3 (no check box) drop out,
    // which leaves 5.
    CHECK(CountCheckedNodes(tree.model) == 5);

    ClearCheckTypes(tree.model);
    CHECK(CountCheckedNodes(tree.model) == 0);
    CHECK(CountCheckedVisibleNodes(tree.model) == 0);
    CheckAllNodes(tree.model, false);  // no check boxes left to check
    CHECK(CountCheckedNodes(tree.model) == 0);

    Model empty;
    CHECK(CountCheckedNodes(empty) == 0);
    CHECK(CountCheckedVisibleNodes(empty) == 0);
}

TEST_CASE("repaints: with no selection the check routines still repaint; an empty tree is left alone") {
    Findings tree;
    Repaints repaints;
    tree.model.SetObserver(&repaints);
    // No node is selected, so nothing changes, yet the routine still notifies the observer once.
    CheckAllNodes(tree.model, true);
    CHECK(tree.States() == L"........");
    CHECK(repaints.count == 1);
    CheckAllNodes(tree.model, false);
    CHECK(repaints.count == 2);  // one repaint for the whole walk
    tree.model.SetObserver(nullptr);

    Model empty;
    empty.SetObserver(&repaints);
    UncheckAllNodes(empty, false);
    ShowAllNodes(empty);
    ClearCheckTypes(empty);
    // None of the three walks may notify the observer for a tree without nodes.
    CHECK(repaints.count == 2);
    empty.SetObserver(nullptr);
}

TEST_CASE("showing all nodes brings back nodes hidden by a filter") {
    Findings tree;
    Repaints repaints;
    tree.model.SetObserver(&repaints);
    for (TreeNodeBase* node : tree.nodes)
        tree.model.SetVisible(node, false);
    // Hiding the nodes already notified the observer, so the count is reset to measure
    // ShowAllNodes alone.
    repaints.count = 0;
    ShowAllNodes(tree.model);
    CHECK(repaints.count == 1);  // one update bracket
    for (TreeNodeBase* node : tree.nodes)
        CHECK(node->IsVisible());
    tree.model.SetObserver(nullptr);
}

TEST_CASE("fitting columns to the tree's width") {
    struct Case {
        int treeWidth;
        std::vector<int> widths;
        std::vector<int> columns;
        std::vector<int> fitted;
    };
    // Trace for {60, {100, 50}, {0}}: free = 60 − 28 − 50 = −18 and the factor is −0.18, so column
    // 0 would get −18 and is clamped to 0. Trace for {600, {100, 200}, {1, 7, -1}}: only column 1
    // counts, free = 572 − 100 = 472, and the factor 2.36 gives 472.
    const Case cases[] = {
        {600, {100, 200, 150}, {0, 1}, {141, 281, 150}},      // 422 shared: 140.67 and 281.33
        {428, {50, 100, 50}, {0, 1, 2}, {100, 200, 100}},     // all listed: doubled
        {428, {50, 100, 50}, {2, 0, 1, 1}, {100, 200, 100}},  // order and repeats do not matter
        {29, {1, 1}, {0, 1}, {0, 0}},                         // 0.5 each: ties to even
        {31, {1, 1}, {0, 1}, {2, 2}},                         // 1.5 each: ties to even
        {100, {0, 0, 50}, {0, 1}, {0, 0, 50}},                // listed columns without width: unchanged
        {60, {100, 50}, {0}, {0, 50}},                        // no room left: never below 0
        {600, {100, 200}, {}, {100, 200}},                    // empty list: unchanged
        {600, {100, 200}, {1, 7, -1}, {100, 472}},            // unknown indexes ignored
    };
    for (const Case& c : cases) {
        CAPTURE(c.treeWidth);
        std::vector<int> widths = c.widths;
        FitColumnWidths(c.treeWidth, widths, c.columns);
        CHECK(widths == c.fitted);
    }
}
