/*
 * Tests for TreeModel that build small trees through AddChild and InsertNode, change them, and
 * read them back in two ways: Shape renders each sibling chain with brackets, and Order joins
 * names in ForEach order. The Recorder observer counts layout and content notices and logs deleted
 * subtrees, which lets the tests check notifications, update brackets and teardown. The sort tests
 * check several things against std::stable_sort: stability, recursion, the node-to-record binding,
 * and recovery from a throwing compare. They run for the default Row, for ApartRow (flagged
 * through the TreeSortsRecordsApart trait), and for records whose moves may throw. Each test
 * builds its own model and shares no state.
 */
#include "platform/tree_list/tree_model.h"

#include <doctest/doctest.h>

#include <cwctype>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/tree_sort_fixture.h"

namespace {

// The record under test: name is the sort key in most tests, and size is either a payload or the
// row's original position, so that a stable order can be checked by index.
struct Row {
    std::wstring name;
    int size = 0;
};

using Model = TreeModel<Row>;

// The same row, declared to be compared by itself alone: sorted gathered.
struct ApartRow : Row {};

// The names in tree order, children in brackets: "a(b c) d".
std::wstring Shape(const Model& model, TreeNodeBase* parent = nullptr) {
    std::wstring text;
    // Starts at the parent's first child, or at the first root when parent is null. The qualified
    // TreeModelBase::GetFirst call names the base class's version, which yields a TreeNodeBase
    // pointer. The function recurses once per level, so it suits shallow trees only.
    for (TreeNodeBase* node = parent ? parent->FirstChild() : model.TreeModelBase::GetFirst(); node;
         node = node->NextSibling()) {
        // The space goes only between siblings, so there is no leading or trailing space. A
        // childless node adds no brackets.
        if (!text.empty())
            text += L' ';
        text += Model::Data(*node).name;
        if (node->HasChildren())
            text += L'(' + Shape(model, node) + L')';
    }
    return text;
}

std::wstring Order(const Model& model) {
    std::wstring text;
    // Names are joined with no separator, so one-character names map each visited node to one
    // character, e.g. "_a0bcedfgz" for the first test's tree.
    model.ForEach([&](Model::Node& node) { text += node.Data.name; });
    return text;
}

// Observer that only counts and records. The pointers in deleting are compared, never
// dereferenced, because by then the nodes are gone. Clear and model destruction are logged as a
// null subtree.
struct Recorder final : TreeModelObserver {
    int layout = 0;
    int content = 0;
    std::vector<const TreeNodeBase*> deleting;
    void TreeLayoutChanged() override { ++layout; }
    void TreeContentChanged() override { ++content; }
    void TreeNodesDeleting(const TreeNodeBase* subtree) override { deleting.push_back(subtree); }
    void TreeModelDestroyed() override { destroyed = true; }
    bool destroyed = false;
};

}  // namespace

// The specialization sits outside the anonymous namespace because it must live in the namespace of
// the primary trait template.
template <>
struct TreeSortsRecordsApart<ApartRow> : std::true_type {};

TEST_CASE("adding, inserting and walking in tree order") {
    Model model;
    CHECK(model.Empty());
    CHECK(model.GetFirst() == nullptr);
    CHECK(model.GetLast() == nullptr);
    CHECK(model.GetNext(nullptr) == nullptr);

    // AddChild appends as the last child, with null meaning the root level. InsertNode places its
    // record before or after a sibling, or as the first or last child of its target.
    auto* a = model.AddChild(nullptr, {L"a"});
    auto* d = model.AddChild(nullptr, {L"d"});
    auto* c = model.AddChild(a, {L"c"});
    model.InsertNode(c, InsertPlace::Before, {L"b"});
    model.InsertNode(c, InsertPlace::After, {L"e"});
    model.InsertNode(a, InsertPlace::FirstChild, {L"0"});
    model.InsertNode(nullptr, InsertPlace::FirstChild, {L"_"});  // first root
    auto* f = model.InsertNode(d, InsertPlace::LastChild, {L"f"});
    auto* g = model.AddChild(f, {L"g"});
    model.InsertNode(d, InsertPlace::After, {L"z"});

    // Four roots, with a holding four children and d holding f, which holds g: ten nodes in all.
    CHECK(Shape(model) == L"_ a(0 b c e) d(f(g)) z");
    CHECK(Order(model) == L"_a0bcedfgz");
    CHECK(model.TotalCount() == 10);
    CHECK(model.RootNodeCount() == 4);
    CHECK(a->ChildCount() == 4);
    // Levels count from 0 at the roots, so g under f under d is 2.
    CHECK(g->Level() == 2);
    CHECK(a->Level() == 0);
    CHECK(g->Parent() == f);
    CHECK(Model::Data(*model.GetLast()).name == L"z");
    CHECK(model.GetNext(model.GetLast()) == nullptr);
    // A new node takes its height from DefaultNodeHeight at creation.
    CHECK(model.GetFirst()->Height() == model.DefaultNodeHeight);
    CHECK(a->IsVisible());
    CHECK_FALSE(a->IsExpanded());
    CHECK(a->GetCheckType() == CheckType::None);

    // Collapsed and hidden nodes are walked alike.
    model.SetVisible(a, false);
    // Unlike the shown-row list, ForEach ignores visibility and expansion: hiding a leaves a's
    // children in the walk.
    CHECK(Order(model) == L"_a0bcedfgz");
}

TEST_CASE("deleting nodes keeps counts, selection and focus consistent") {
    Model model;
    Recorder recorder;
    model.SetObserver(&recorder);
    auto* a = model.AddChild(nullptr, {L"a"});
    auto* b = model.AddChild(a, {L"b"});
    auto* c = model.AddChild(b, {L"c"});
    auto* d = model.AddChild(nullptr, {L"d"});
    model.SetSelected(c, true);
    model.SetSelected(d, true);
    model.SetFocusedNode(c);
    CHECK(model.SelectedCount() == 2);

    // Deleting b also frees c. That drops the selected count from 2 to 1 and clears focus, because
    // c held it.
    model.DeleteNode(b);
    // The observer hears only the subtree root, not each node under it.
    CHECK(recorder.deleting == std::vector<const TreeNodeBase*>{b});
    CHECK(Shape(model) == L"a d");
    CHECK(model.TotalCount() == 2);
    CHECK(a->ChildCount() == 0);
    CHECK(model.SelectedCount() == 1);
    CHECK(model.GetFirstSelected() == d);
    CHECK(model.FocusedNode() == nullptr);

    model.DeleteNode(nullptr);  // nothing
    model.Clear();
    // Clear reports the whole tree as a single deletion with a null subtree.
    CHECK(recorder.deleting.back() == nullptr);
    CHECK(model.Empty());
    CHECK(model.RootNodeCount() == 0);
    CHECK(model.SelectedCount() == 0);
    CHECK(model.GetFirst() == nullptr);
    CHECK(model.GetLast() == nullptr);

    // Re-usable after clearing.
    model.AddChild(nullptr, {L"x"});
    CHECK(Order(model) == L"x");
    // Detaching is required here: the recorder was declared after the model, so it is destroyed
    // first, and the model's destructor would otherwise notify a dead observer.
    model.SetObserver(nullptr);
}

TEST_CASE("deleting the nodes a predicate picks, and their children") {
    Model model;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
        auto* node = model.AddChild(nullptr, {name});
        model.AddChild(node, {std::wstring(name) + L"1"});
    }
    // The picked nodes are a, c and e1, so three are counted. The children a1 and c1 go with their
    // parents but are not counted, which takes ten nodes down to five.
    const std::size_t removed = model.DeleteIf([](Model::Node& node) {
        return node.Data.name == L"a" || node.Data.name == L"c" || node.Data.name == L"e1";
    });
    CHECK(removed == 3);
    CHECK(Shape(model) == L"b(b1) d(d1) e");
    CHECK(model.TotalCount() == 5);

    // Only b's child b1 goes; b itself stays.
    model.DeleteChildren(model.GetFirst());
    CHECK(Shape(model) == L"b d(d1) e");
    model.DeleteChildren(nullptr);  // the roots: everything
    CHECK(model.Empty());
}

TEST_CASE("a very deep tree is walked and freed without recursion") {
    Model model;
    TreeNodeBase* node = nullptr;
    // Each node becomes the only child of the one before, giving a single chain 100000 levels
    // deep. Shape is avoided because it recurses per level.
    for (int i = 0; i < 100000; ++i)
        node = model.AddChild(node, {L"", i});
    CHECK(node->Level() == 99999);
    // The last node in tree order is the deepest one of the chain.
    CHECK(model.GetLast() == node);
    std::size_t walked = 0;
    model.ForEachNode([&](TreeNodeBase&) { ++walked; });
    CHECK(walked == 100000);
    model.Clear();
    CHECK(model.TotalCount() == 0);
}

TEST_CASE("the check-state setter: events, disabled nodes, refusal") {
    Model model;
    auto* a = model.AddChild(nullptr, {L"a"});
    model.SetCheckType(a, CheckType::CheckBox);
    std::vector<CheckState> asked;
    int checked = 0;
    bool allow = true;
    // OnChecking is asked with the requested state before a change and can refuse it by returning
    // false. OnChecked fires only after a change has been applied.
    model.OnChecking = [&](TreeNodeBase&, CheckState state) {
        asked.push_back(state);
        return allow;
    };
    model.OnChecked = [&](TreeNodeBase&) { ++checked; };

    CHECK(model.SetCheckState(a, CheckState::Checked));
    CHECK(a->IsChecked());
    CHECK_FALSE(model.SetCheckState(a, CheckState::Checked));  // unchanged: no events
    allow = false;
    // Refused: the handler saw Unchecked, and the node stays checked.
    CHECK_FALSE(model.SetCheckState(a, CheckState::Unchecked));
    CHECK(a->IsChecked());
    allow = true;
    model.SetDisabled(a, true);
    // A disabled node is refused before OnChecking is asked, which is why asked ends with only two
    // entries.
    CHECK_FALSE(model.SetCheckState(a, CheckState::Unchecked));
    CHECK(asked == std::vector<CheckState>{CheckState::Checked, CheckState::Unchecked});
    CHECK(checked == 1);

    // The raw write goes around everything.
    model.WriteCheckState(a, CheckState::Unchecked);
    CHECK(a->GetCheckState() == CheckState::Unchecked);
    CHECK(checked == 1);

    // Checked without a check box does not count as checked.
    model.SetCheckType(a, CheckType::None);
    model.WriteCheckState(a, CheckState::Checked);
    CHECK_FALSE(a->IsChecked());
    // A null node is refused and returns false.
    CHECK_FALSE(model.SetCheckState(nullptr, CheckState::Checked));
}

TEST_CASE("tri-state check boxes hand their state down and follow their children") {
    // root(tri) -> p(tri) -> x, y (boxes), z (no box); root -> q (box, disabled)
    Model model;
    auto* root = model.AddChild(nullptr, {L"root"});
    auto* p = model.AddChild(root, {L"p"});
    auto* x = model.AddChild(p, {L"x"});
    auto* y = model.AddChild(p, {L"y"});
    auto* z = model.AddChild(p, {L"z"});
    auto* q = model.AddChild(root, {L"q"});
    for (TreeNodeBase* node : {root, p})
        model.SetCheckType(node, CheckType::TriStateCheckBox);
    for (TreeNodeBase* node : {x, y, q})
        model.SetCheckType(node, CheckType::CheckBox);
    model.SetDisabled(q, true);

    // Setting a tri-state node pushes the state down through tri-state descendants to every
    // enabled node that has a box.
    model.SetCheckState(root, CheckState::Checked);
    CHECK(p->IsChecked());
    CHECK(x->IsChecked());
    CHECK(y->IsChecked());
    CHECK(z->GetCheckState() == CheckState::Unchecked);  // no box: untouched
    CHECK(q->GetCheckState() == CheckState::Unchecked);  // disabled: untouched
    CHECK(root->IsChecked());  // as given, although its disabled child stayed unchecked

    struct Step {
        TreeNodeBase* node;
        CheckState state;
        CheckState parent;
        CheckState root;
    };
    model.SetDisabled(q, false);
    // The raw write sets q without propagating, so root stays Checked, matching all its boxed
    // children.
    model.WriteCheckState(q, CheckState::Checked);
    // Worked trace: x unchecked with y checked makes p Mixed, and root follows as Mixed. Then y
    // unchecked makes p Unchecked, since z has no box and is ignored, but root stays Mixed because
    // q is checked. Clearing q then makes root Unchecked.
    const Step steps[] = {
        {x, CheckState::Unchecked, CheckState::Mixed, CheckState::Mixed},
        {y, CheckState::Unchecked, CheckState::Unchecked, CheckState::Mixed},  // q still checked
        {q, CheckState::Unchecked, CheckState::Unchecked, CheckState::Unchecked},
        {x, CheckState::Checked, CheckState::Mixed, CheckState::Mixed},
        {y, CheckState::Checked, CheckState::Checked, CheckState::Mixed},
        {q, CheckState::Checked, CheckState::Checked, CheckState::Checked},
    };
    for (const Step& step : steps) {
        CAPTURE(Model::Data(*step.node).name);
        // Each step changes one leaf through the event-raising setter, then checks that both
        // ancestors were recomputed from their boxed children.
        model.SetCheckState(step.node, step.state);
        CHECK(p->GetCheckState() == step.parent);
        CHECK(root->GetCheckState() == step.root);
    }

    // A plain check box hands nothing down.
    auto* plain = model.AddChild(nullptr, {L"plain"});
    auto* child = model.AddChild(plain, {L"child"});
    model.SetCheckType(plain, CheckType::CheckBox);
    model.SetCheckType(child, CheckType::CheckBox);
    model.SetCheckState(plain, CheckState::Checked);
    CHECK_FALSE(child->IsChecked());
}

TEST_CASE("selection, visibility, expansion and heights") {
    Model model;
    auto* a = model.AddChild(nullptr, {L"a"});
    auto* b = model.AddChild(a, {L"b"});
    auto* c = model.AddChild(nullptr, {L"c"});
    CHECK(model.GetFirstSelected() == nullptr);
    model.SetSelected(c, true);
    model.SetSelected(b, true);
    model.SetSelected(b, true);  // twice counts once
    CHECK(model.SelectedCount() == 2);
    // Selection is walked in tree order, not in the order nodes were selected: b sits under the
    // first root, so it comes before c.
    CHECK(model.GetFirstSelected() == b);
    CHECK(model.GetNextSelected(b) == c);
    CHECK(model.GetNextSelected(c) == nullptr);
    model.ClearSelection();
    CHECK(model.SelectedCount() == 0);
    CHECK_FALSE(b->IsSelected());

    const auto revision = model.LayoutRevision();
    model.SetExpanded(a, true);
    CHECK(a->IsExpanded());
    model.SetVisible(b, false);
    CHECK_FALSE(b->IsVisible());
    model.SetHeight(c, 0);
    // Heights are clamped to 1..65535, as the two writes show.
    CHECK(c->Height() == 1);
    model.SetHeight(c, 100000);
    CHECK(c->Height() == 65535);
    // Expanding, hiding and the two height writes raise the layout revision by one each, four in
    // all.
    CHECK(model.LayoutRevision() == revision + 4);
    model.DefaultNodeHeight = 24;
    // DefaultNodeHeight is a public field read at each creation, so changing it affects only later
    // nodes. AddChild without a record default-constructs one.
    CHECK(model.AddChild(nullptr)->Height() == 24);
}

TEST_CASE("an update bracket reports its changes once, at the end") {
    Model model;
    Recorder recorder;
    model.SetObserver(&recorder);
    auto* a = model.AddChild(nullptr, {L"a"});
    // Outside a bracket, each change notifies at once: one layout notice for the add, one content
    // notice for the selection.
    CHECK(recorder.layout == 1);
    model.SetSelected(a, true);
    CHECK(recorder.content == 1);
    {
        // Nested brackets hold every notice until the outermost one closes.
        TreeUpdateBracket outer(model);
        TreeUpdateBracket inner(model);
        for (int i = 0; i < 100; ++i)
            model.AddChild(nullptr, {L"x", i});
        model.SetSelected(a, false);
        CHECK(model.IsUpdating());
        // The 100 adds inside the brackets have not been reported yet.
        CHECK(recorder.layout == 1);
    }
    CHECK_FALSE(model.IsUpdating());
    CHECK(recorder.layout == 2);  // the layout change also covers the repaint
    CHECK(recorder.content == 1);
    {
        TreeUpdateBracket bracket(model);
        // A content-only change inside a bracket yields exactly one content notice when the
        // bracket closes.
        model.WriteCheckState(a, CheckState::Checked);
    }
    CHECK(recorder.content == 2);
    model.EndUpdate();  // unbalanced: ignored
    CHECK_FALSE(model.IsUpdating());
    model.SetObserver(nullptr);
}

TEST_CASE("sorting is stable on ties in both directions and keeps the nodes") {
    Model model;
    // Compares are three-way: the sign of the returned int orders the pair.
    auto byName = [](const Row& a, const Row& b) { return a.name.compare(b.name); };
    // name = sort key, size = original position
    const wchar_t* names[] = {L"b", L"a", L"c", L"a", L"b", L"a"};
    int position = 0;
    std::vector<TreeNodeBase*> nodes;
    for (const wchar_t* name : names)
        nodes.push_back(model.AddChild(nullptr, {name, position++}));
    auto* parent = nodes[0];
    for (const wchar_t* name : {L"y", L"x", L"y", L"x"})
        model.AddChild(parent, {name, position++});

    auto sequence = [&](TreeNodeBase* under) {
        std::vector<int> order;
        for (TreeNodeBase* node = under ? under->FirstChild() : model.TreeModelBase::GetFirst(); node;
             node = node->NextSibling())
            order.push_back(Model::Data(*node).size);
        return order;
    };

    // The fourth argument false keeps the sort to the roots. Names b0 a1 c2 a3 b4 a5 sort stably
    // to a1 a3 a5 b0 b4 c2.
    model.Sort(nullptr, byName, SortDirection::Ascending, false);
    CHECK(sequence(nullptr) == std::vector<int>{1, 3, 5, 0, 4, 2});
    CHECK(sequence(parent) == std::vector<int>{6, 7, 8, 9});  // not recursive
    // Recursive by default: the roots become c2 b0 b4 a1 a3 a5, and the children y6 x7 y8 x9
    // become y6 y8 x7 x9.
    model.Sort(nullptr, byName, SortDirection::Descending);
    CHECK(sequence(nullptr) == std::vector<int>{2, 0, 4, 1, 3, 5});  // ties keep their order
    CHECK(sequence(parent) == std::vector<int>{6, 8, 7, 9});
    model.Sort(parent, byName, SortDirection::Ascending);
    CHECK(sequence(parent) == std::vector<int>{7, 9, 6, 8});
    CHECK(Model::Data(*nodes[0]).size == 0);  // node pointers keep their records
    CHECK(model.TotalCount() == 10);
    // a5 is last among the roots and childless, so it is also last in tree order. Its parent b0,
    // which does have children, sits second.
    CHECK(model.GetLast() == nodes[5]);  // the last root after the descending sort, without children
}

TEST_CASE_TEMPLATE("sorting agrees with std::stable_sort on many ties", T, Row, ApartRow) {
    TreeModel<T> model;
    // A fixed seed keeps the 5000 rows the same on each run. Seven letters over 5000 rows force
    // many ties.
    std::mt19937 random(7);
    std::vector<T> rows;
    for (int i = 0; i < 5000; ++i) {
        // Built as an aggregate with a Row base, so the same line works for Row and ApartRow.
        T row{Row{std::wstring(1, static_cast<wchar_t>(L'a' + random() % 7)), i}};
        rows.push_back(row);
        model.AddChild(nullptr, row);
    }
    auto compare = [](const T& a, const T& b) { return a.name.compare(b.name); };
    model.Sort(nullptr, compare, SortDirection::Descending);
    // Swapping the arguments of the strict compare gives a stable descending reference, to be
    // matched by original index.
    std::stable_sort(rows.begin(), rows.end(), [&](const T& a, const T& b) { return compare(b, a) < 0; });
    std::size_t i = 0;
    bool same = true;
    model.ForEach(
        [&](typename TreeModel<T>::Node& node) { same = same && node.Data.size == rows[i++].size; });
    CHECK(same);
    CHECK(i == rows.size());
}

namespace {
// The benchmark's finding behind a move that may throw: such records are sorted through node
// pointers, as records are whose compares may read other nodes.
struct PinnedFinding {
    tree_sort_fixture::Finding finding;
    PinnedFinding() = default;
    explicit PinnedFinding(tree_sort_fixture::Finding f) : finding(std::move(f)) {}
    PinnedFinding(const PinnedFinding&) = default;
    PinnedFinding(PinnedFinding&& other) noexcept(false) : finding(std::move(other.finding)) {}
    PinnedFinding& operator=(const PinnedFinding&) = default;
    PinnedFinding& operator=(PinnedFinding&& other) noexcept(false) {
        finding = std::move(other.finding);
        return *this;
    }
};
// Both asserts pin the precondition the comparison relies on at compile time: if either move trait
// changed, both models would sort by the same path.
static_assert(!std::is_nothrow_move_constructible_v<PinnedFinding>);
static_assert(std::is_nothrow_move_constructible_v<tree_sort_fixture::Finding>);

// Case-insensitive three-way compare: towlower per character up to the shorter length, then the
// shorter name first. "ab" against "AB" gives 0, and "ab" against "abc" gives -1. towlower follows
// the current C locale.
int CompareNamesIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::wint_t x = std::towlower(a[i]);
        const std::wint_t y = std::towlower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
}  // namespace

TEST_CASE("gathered and pointer sorts give the same order on the benchmark's findings") {
    using namespace tree_sort_fixture;
    // The first quarter of the benchmark's findings keeps the sanitizer build quick.
    const std::vector<Finding> findings = MakeFindings(kCount / 4);
    TreeModel<Finding> gathered;
    TreeModel<PinnedFinding> pinned;
    std::vector<TreeNodeBase*> gatheredNodes;
    for (const Finding& f : findings) {
        gatheredNodes.push_back(gathered.AddChild(nullptr, f));
        pinned.AddChild(nullptr, PinnedFinding(f));
    }
    // A few children under some findings: every level is sorted the same way.
    for (std::size_t i = 0; i < 200; ++i) {
        for (std::size_t k = 0; k < 5; ++k) {
            // Every 97th of the first 200 roots gets five children, picked from the findings by a
            // spread-out index.
            const Finding& child = findings[(i * 7 + k * 1013) % findings.size()];
            gathered.AddChild(gatheredNodes[i * 97], child);
        }
    }
    std::size_t at = 0;
    // No sort has run yet, so the pinned roots are still in insertion order and at matches the
    // index i used for the gathered tree, with at/97 standing in for i.
    for (TreeNodeBase* node = pinned.TreeModelBase::GetFirst(); node; node = node->NextSibling(), ++at) {
        if (at % 97 == 0 && at / 97 < 200) {
            for (std::size_t k = 0; k < 5; ++k)
                pinned.AddChild(node, PinnedFinding(findings[((at / 97) * 7 + k * 1013) % findings.size()]));
        }
    }
    REQUIRE(gathered.TotalCount() == pinned.TotalCount());

    // The steps are applied one after another on the same trees, so ties keep the order left by
    // the previous step, and both paths must agree on that too.
    for (const SortStep& step : kSteps) {
        CAPTURE(step.column);
        gathered.Sort(
            nullptr,
            [&](const Finding& a, const Finding& b) {
                return CompareFindings(a, b, step.column, CompareNamesIgnoringCase);
            },
            step.direction);
        pinned.Sort(
            nullptr,
            [&](const PinnedFinding& a, const PinnedFinding& b) {
                return CompareFindings(a.finding, b.finding, step.column, CompareNamesIgnoringCase);
            },
            step.direction);
        std::size_t compared = 0;
        bool same = true;
        TreeNodeBase* p = pinned.TreeModelBase::GetFirst();
        for (TreeNodeBase* g = gathered.TreeModelBase::GetFirst(); g && p && same;
             g = gathered.TreeModelBase::GetNext(g), p = pinned.TreeModelBase::GetNext(p), ++compared) {
            const Finding& a = TreeModel<Finding>::Data(*g);
            const Finding& b = TreeModel<PinnedFinding>::Data(*p).finding;
            same = a.FileName == b.FileName && a.Folder == b.Folder && a.Size == b.Size &&
                   a.Group == b.Group && g->Level() == p->Level();
        }
        CHECK(same);
        // This equals the total only if no mismatch stopped the walk early and both trees had the
        // same length.
        CHECK(compared == gathered.TotalCount());
    }
    // The nodes kept their records through the sorts.
    bool kept = true;
    // Each saved node pointer must still hold its original finding: sorts relink nodes instead of
    // trading records between them.
    for (std::size_t i = 0; i < gatheredNodes.size(); ++i) {
        const Finding& held = TreeModel<Finding>::Data(*gatheredNodes[i]);
        kept = kept && held.FileName == findings[i].FileName && held.Folder == findings[i].Folder &&
               held.Size == findings[i].Size && held.Group == findings[i].Group;
    }
    CHECK(kept);
}

TEST_CASE("a sort after the tree changed sorts what the tree holds now") {
    Model model;
    // The size difference serves as a three-way result; the sizes here are too small to overflow.
    auto bySize = [](const Row& a, const Row& b) { return a.size - b.size; };
    auto sizes = [&](TreeNodeBase* under) {
        std::vector<int> found;
        for (TreeNodeBase* node = under ? under->FirstChild() : model.TreeModelBase::GetFirst(); node;
             node = node->NextSibling())
            found.push_back(Model::Data(*node).size);
        return found;
    };
    TreeNodeBase* five = model.AddChild(nullptr, {L"e", 5});
    model.AddChild(nullptr, {L"c", 3});
    TreeNodeBase* nine = model.AddChild(nullptr, {L"i", 9});
    model.AddChild(five, {L"x", 2});
    model.AddChild(five, {L"y", 1});
    model.Sort(nullptr, bySize, SortDirection::Ascending);
    CHECK(sizes(nullptr) == std::vector<int>{3, 5, 9});
    CHECK(sizes(five) == std::vector<int>{1, 2});

    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<int> roots;
    };
    const Step steps[] = {
        {"a root added",
         [&] {
             model.AddChild(nullptr, {L"a", 1});
         },
         {1, 3, 5, 9}},
        {"a root deleted", [&] { model.DeleteNode(nine); }, {1, 3, 5}},
        {"a root inserted first",
         [&] {
             model.InsertNode(nullptr, InsertPlace::FirstChild, {L"h", 8});
         },
         {1, 3, 5, 8}},
        {"a record edited", [&] { Model::Data(*five).size = 0; }, {0, 1, 3, 8}},
        {"children sorted in between",
         [&] { model.Sort(five, bySize, SortDirection::Descending); },
         {0, 1, 3, 8}},
    };
    for (const Step& step : steps) {
        CAPTURE(step.change);
        step.apply();
        model.Sort(nullptr, bySize, SortDirection::Ascending, false);
        CHECK(sizes(nullptr) == step.roots);
    }
    CHECK(sizes(five) == std::vector<int>{2, 1});  // the non-recursive sorts left them
    model.Sort(nullptr, bySize, SortDirection::Descending);
    // Roots h8, c3, a1, e0 plus x and y under e make the six nodes.
    CHECK(sizes(nullptr) == std::vector<int>{8, 3, 1, 0});
    CHECK(sizes(five) == std::vector<int>{2, 1});
    CHECK(model.TotalCount() == 6);
}

TEST_CASE_TEMPLATE("a compare handler that throws leaves the order and the records as they were",
                   T,
                   Row,
                   ApartRow) {
    TreeModel<T> model;
    for (int i = 0; i < 100; ++i)
        model.AddChild(nullptr, T{Row{std::to_wstring(i % 10), i}});
    int calls = 0;
    auto throwing = [&](const T& a, const T& b) {
        // The 150th comparison throws partway through the sort of 100 rows whose names repeat
        // every ten.
        if (++calls == 150)
            throw std::runtime_error("compare failed");
        return a.name.compare(b.name);
    };
    CHECK_THROWS_AS(model.Sort(nullptr, throwing, SortDirection::Ascending), std::runtime_error);
    int expected = 0;
    bool intact = true;
    model.ForEach([&](typename TreeModel<T>::Node& node) {
        // Both fields are checked, so a record that was moved from or duplicated would show up,
        // not only a node out of place.
        intact = intact && node.Data.size == expected && node.Data.name == std::to_wstring(expected % 10);
        ++expected;
    });
    CHECK(intact);
    CHECK(expected == 100);
}

TEST_CASE_TEMPLATE("a compare handler that throws at any point of a long sort loses nothing",
                   T,
                   Row,
                   ApartRow) {
    // The failure falls into the sorting of the short runs or into a merge pass: early, in the
    // middle of one, or into the last.
    std::mt19937 random(11);
    std::vector<T> rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back(T{Row{std::wstring(1, static_cast<wchar_t>(L'a' + random() % 20)), i}});
    auto compare = [](const T& a, const T& b) { return a.name.compare(b.name); };
    std::size_t total = 0;  // the comparisons of the whole sort
    {
        TreeModel<T> model;
        for (const T& row : rows)
            model.AddChild(nullptr, row);
        model.Sort(
            nullptr, [&](const T& a, const T& b) { return ++total, compare(a, b); },
            SortDirection::Descending);
    }
    std::vector<T> sortedRows = rows;
    std::stable_sort(sortedRows.begin(), sortedRows.end(),
                     [&](const T& a, const T& b) { return compare(b, a) < 0; });
    for (const double at : {0.0, 0.05, 0.3, 0.6, 0.85, 0.88, 0.9, 0.92, 0.95, 0.999}) {
        // The +1 makes at=0.0 throw on the first comparison; the later fractions land further into
        // the same sequence of comparisons that was counted above.
        const std::size_t fail = static_cast<std::size_t>(at * static_cast<double>(total)) + 1;
        CAPTURE(fail);
        TreeModel<T> model;
        for (const T& row : rows)
            model.AddChild(nullptr, row);
        std::size_t calls = 0;
        auto throwing = [&](const T& a, const T& b) {
            if (++calls == fail)
                throw std::runtime_error("compare failed");
            return compare(a, b);
        };
        // All rows are still in their insertion order after the throw.
        CHECK_THROWS_AS(model.Sort(nullptr, throwing, SortDirection::Descending), std::runtime_error);
        CHECK(calls == fail);  // no comparison after the failed one
        std::size_t i = 0;
        bool intact = true;
        model.ForEach([&](typename TreeModel<T>::Node& node) {
            intact =
                intact && i < rows.size() && node.Data.size == rows[i].size && node.Data.name == rows[i].name;
            ++i;
        });
        CHECK(intact);
        CHECK(i == rows.size());
        // The tree sorts as before afterwards.
        model.Sort(nullptr, compare, SortDirection::Descending);
        i = 0;
        bool sorted = true;
        model.ForEach([&](typename TreeModel<T>::Node& node) {
            sorted = sorted && node.Data.size == sortedRows[i++].size;
        });
        CHECK(sorted);
    }
}

TEST_CASE("the observer hears of the model's end") {
    Recorder recorder;
    {
        Model model;
        model.AddChild(nullptr, {L"a"});
        // The observer is attached last and outlives the model, so model destruction itself must
        // report it.
        model.SetObserver(&recorder);
    }
    CHECK(recorder.destroyed);
    // Destruction reports the remaining tree as one deletion with a null subtree, then
    // TreeModelDestroyed.
    CHECK(recorder.deleting == std::vector<const TreeNodeBase*>{nullptr});
}
