/*
 * Tests for the tree list view and the text-shortening helpers it draws with. Each view test
 * builds a TreeForm: a shown form with three columns and a model of check-box findings, with text
 * and compare handlers installed and messages pumped. The tests drive the view with synchronous
 * window messages or direct calls, then check the model's state, the view's counters or pixels
 * rendered from it. Click and pixel coordinates assume a 20-pixel header and 18-pixel rows.
 */
#include "platform/tree_list/tree_list_view.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/canvas.h"
#include "platform/forms/form.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"
#include "platform/tree_list/text_ellipsis.h"

namespace {

struct Finding {
    std::wstring name;
    std::wstring folder;
    long long size = 0;
};
using Findings = TreeModel<Finding>;

// Column 1 compares sizes three-way; every other column, the folder column too, falls back to
// comparing names.
int CompareFindings(const Finding& a, const Finding& b, int column) {
    if (column == 1)
        return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    return a.name.compare(b.name);
}

// A form with a tree list of `count` German findings, each with a check box.
struct TreeForm {
    // Members are built in declaration order, so the form exists before the tree that takes it as
    // owner.
    Form form{nullptr, L"Form_Tree"};
    TreeListView tree{&form, L"VirtualDrawTree_Test"};
    Findings model;
    int checkedEvents = 0;

    // Everything is set up before Show, and PumpFor lets the first paint happen before a test
    // looks.
    explicit TreeForm(int count, int width = 420, int height = 300) {
        form.SetClientSize(width, height);
        tree.SetParent(&form);
        tree.SetBounds(0, 0, width, height);
        tree.AddColumn(L"Datei", 200);
        tree.AddColumn(L"Größe", 80, TextAlignment::Right);
        tree.AddColumn(L"Ordner", 400);
        {
            // The scoped bracket covers every addition and closes at the end of the block, before
            // the model is attached to the view.
            TreeUpdateBracket bracket(model);
            for (int i = 0; i < count; ++i) {
                // The size (i * 7919) % 1000 always lies in 0..999, so rows get varied sizes and
                // some ties for the sort tests.
                auto* node =
                    model.AddChild(nullptr, {L"Übergröße_" + std::to_wstring(i) + L".tmp",
                                             L"C:\\Benutzer\\Jürgen\\AppData\\Local\\Temp\\Größere Dateien "
                                             L"mit sehr langem Namen, der nicht passt\\",
                                             (i * 7919) % 1000});
                model.SetCheckType(node, CheckType::CheckBox);
            }
        }
        tree.SetModel(&model);
        tree.OnGetText = [](TreeNodeBase& node, int column) {
            const Finding& f = Findings::Data(node);
            return column == 0 ? f.name : column == 1 ? std::to_wstring(f.size) + L" KB" : f.folder;
        };
        // The sorter keeps a reference to this model, so it is only usable while the model lives.
        tree.SetCompare(model, CompareFindings);
        model.OnChecked = [this](TreeNodeBase&) { ++checkedEvents; };
        form.Show();
        PumpFor(50);
    }
    // The model is declared after the tree and so is destroyed before it; detaching here keeps the
    // view from holding a dead model.
    ~TreeForm() {
        form.Destroy();
        tree.SetModel(nullptr);
    }
    // Both messages are sent synchronously; only the button-down carries MK_LBUTTON, next to any
    // Ctrl or Shift flag.
    void Click(int x, int y, UINT keys = 0) {
        ::SendMessageW(tree.Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
        ::SendMessageW(tree.Handle(), WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    }
    void Key(UINT key) { ::SendMessageW(tree.Handle(), WM_KEYDOWN, key, 0); }
    Bitmap32 Pixels() { return RenderToBitmap(tree); }
    // Walks index steps in GetNext order from the first node; an index past the end yields null.
    TreeNodeBase* Row(int index) {
        TreeNodeBase* node = model.GetFirst();
        while (node && index-- > 0)
            node = model.GetNext(node);
        return node;
    }
};

// The loops are clipped to the bitmap, so a rectangle reaching past its edges counts only the
// pixels inside.
int CountPixels(const Bitmap32& b, const Rect& r, bool (*match)(Argb)) {
    int count = 0;
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.Bottom()); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.Right()); ++x)
            count += match(b.At(x, y)) ? 1 : 0;
    return count;
}

bool IsDark(Argb p) {
    return RedOf(p) < 80 && GreenOf(p) < 80 && BlueOf(p) < 80;
}
// Matches exactly the view's default SelectionColor.
bool IsSelectionBlue(Argb p) {
    return RedOf(p) == 51 && GreenOf(p) == 153 && BlueOf(p) == 255;
}

}  // namespace

TEST_CASE("ellipsis: the longest start that fits, with three dots") {
    // Every character 10 pixels wide, the dots 12.
    auto width = [](std::size_t length) { return static_cast<int>(length) * 10; };
    struct Case {
        const wchar_t* text;
        int maxWidth;
        const wchar_t* shown;
    };
    // With 10-pixel letters and 12-pixel dots: at 49, three letters plus dots make 42 and four
    // make 52, hence "Grö..."; at 22, one letter plus dots fills it exactly; at 12 only the dots
    // fit, at 11 nothing. In the surrogate case at 32, "a" with the dots is 22 and one more unit
    // would fit, but it is half of a pair.
    const Case cases[] = {
        {L"Größe", 50, L"Größe"}, {L"Größe", 49, L"Grö..."}, {L"Größe", 22, L"G..."},
        {L"Größe", 12, L"..."},   {L"Größe", 11, L""},       {L"", 0, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.maxWidth);
        CHECK(EllipsisFit(c.text, c.maxWidth, 12, width) == c.shown);
    }
    // A surrogate pair is kept whole.
    CHECK(EllipsisFit(L"a\xD83D\xDE00xyz", 32, 12, width) == L"a...");

    // With a real font the exact cut depends on its metrics, so the checks only bound the measured
    // width and require a prefix of the text.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, SharedFont(Font{}));
    const std::wstring text = L"C:\\Benutzer\\Jürgen\\AppData\\Local\\Temp\\Übergröße.tmp";
    const std::wstring shortened = ShortenWithEllipsis(dc, text, 120);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, shortened.c_str(), static_cast<int>(shortened.size()), &size);
    CHECK(size.cx <= 120);
    CHECK(shortened.ends_with(L"..."));
    CHECK(text.starts_with(shortened.substr(0, shortened.size() - 3)));
    CHECK(ShortenWithEllipsis(dc, L"kurz", 120) == L"kurz");
    ::DeleteDC(dc);
}

TEST_CASE("painting: only rows in view, check boxes, selection and the sort glyph") {
    TreeForm f(10000);
    Bitmap32 pixels = f.Pixels();
    // 300 - 4 (border) - header 20 - scroll bar: about 15 rows of 18 pixels.
    CHECK(f.tree.LastPaintedRows() >= 10);
    CHECK(f.tree.LastPaintedRows() <= 17);
    CHECK(f.tree.ShownRowCount() == 10000);

    // Check the first row: a tick appears in its box; the second row's box stays empty.
    const Rect firstBox = {2, 20 + 2, 13, 13};
    const Rect secondBox = {2, 20 + 18 + 2, 13, 13};
    CHECK(CountPixels(pixels, firstBox, IsDark) == 0);
    // Before this the first box has no dark pixels at all, so the later count can only come from
    // the tick.
    f.model.SetCheckState(f.Row(0), CheckState::Checked);
    pixels = f.Pixels();
    CHECK(CountPixels(pixels, firstBox, IsDark) >= 8);
    CHECK(CountPixels(pixels, secondBox, IsDark) == 0);

    // A selected row is filled with the selection colour while the view has the focus.
    ::SetFocus(f.tree.Handle());
    // Focus is set first because the selection fill is drawn while the view has the focus.
    f.model.SetSelected(f.Row(2), true);
    pixels = f.Pixels();
    const Rect thirdRow = {0, 20 + 36, 300, 18};
    // More than 1000 of the row's 5400 pixels, leaving room for text drawn over the fill.
    CHECK(CountPixels(pixels, thirdRow, IsSelectionBlue) > 1000);
    CHECK(CountPixels(pixels, {0, 20 + 54, 300, 18}, IsSelectionBlue) == 0);

    // The sort glyph shows at the right of the sorted column's header.
    const Rect glyphArea = {200 - 14, 4, 12, 12};
    auto glyphPixels = [](Argb p) { return RedOf(p) < 120 && GreenOf(p) < 120 && BlueOf(p) < 120; };
    // The area sits 14 pixels left of column 0's right edge at 200; before any sort the sort
    // column is -1 and no glyph is drawn.
    CHECK(CountPixels(pixels, glyphArea, glyphPixels) == 0);
    f.tree.SortTree(0, SortDirection::Descending);
    pixels = f.Pixels();
    CHECK(CountPixels(pixels, glyphArea, glyphPixels) >= 12);
}

TEST_CASE("mouse: check boxes, selection with Ctrl and Shift, header clicks sort") {
    TreeForm f(50);
    // The check box of row 1 (rows start below the 20-pixel header).
    f.Click(8, 20 + 18 + 8);
    // x = 8 falls inside the box spanning x 2..15, and y = 46 falls in row 1, which spans 38..56.
    CHECK(f.Row(1)->IsChecked());
    CHECK(f.checkedEvents == 1);
    f.Click(8, 20 + 18 + 8);
    CHECK_FALSE(f.Row(1)->IsChecked());
    CHECK(f.checkedEvents == 2);

    // Single selection: a click selects one row.
    f.Click(100, 20 + 4 * 18 + 5);
    CHECK(f.model.SelectedCount() == 1);
    CHECK(f.model.FocusedNode() == f.Row(4));
    f.Click(100, 20 + 18 + 5, MK_CONTROL);
    CHECK(f.model.SelectedCount() == 1);  // Ctrl means nothing in single mode

    f.tree.SelectionMode = TreeSelectionMode::Multi;
    f.Click(100, 20 + 2 * 18 + 5);
    // Shift extends from the row clicked last, row 2, through row 5: four rows.
    f.Click(100, 20 + 5 * 18 + 5, MK_SHIFT);
    CHECK(f.model.SelectedCount() == 4);  // rows 2..5
    // Ctrl toggles row 3 off inside the range, leaving three.
    f.Click(100, 20 + 3 * 18 + 5, MK_CONTROL);
    CHECK(f.model.SelectedCount() == 3);
    CHECK_FALSE(f.Row(3)->IsSelected());

    // Header: the first click sorts ascending, the second descending; ties keep their order.
    f.Click(230, 10);
    CHECK(f.tree.SortColumn() == 1);
    CHECK(f.tree.CurrentSortDirection() == SortDirection::Ascending);
    long long last = -1;
    bool ascending = true;
    f.model.ForEach([&](Findings::Node& node) {
        ascending = ascending && node.Data.size >= last;
        last = node.Data.size;
    });
    CHECK(ascending);
    // The sort column sorting ascending turns descending on a second click.
    f.Click(230, 10);
    CHECK(f.tree.CurrentSortDirection() == SortDirection::Descending);
    CHECK(Findings::Data(*f.model.GetFirst()).size >= Findings::Data(*f.model.GetLast()).size);

    // A page's own header handler replaces the rule.
    int clicked = -1;
    f.tree.OnHeaderClick = [&](TreeListView&, int column) { clicked = column; };
    f.Click(50, 10);
    CHECK(clicked == 0);
    // The page's handler replaces the sorting rule, so the sort column stays 1.
    CHECK(f.tree.SortColumn() == 1);
}

TEST_CASE("keyboard: moving, checking with Space, expanding and collapsing") {
    // Nodes are added after the model is attached and outside any bracket, so the view learns of
    // them from the model's notifications.
    TreeForm f(0);
    auto* parent = f.model.AddChild(nullptr, {L"Eltern", L"", 0});
    f.model.AddChild(parent, {L"Kind 1", L"", 0});
    f.model.AddChild(parent, {L"Kind 2", L"", 0});
    f.model.AddChild(nullptr, {L"Zweiter", L"", 0});
    f.model.SetCheckType(parent, CheckType::TriStateCheckBox);
    for (TreeNodeBase* child = parent->FirstChild(); child; child = child->NextSibling())
        f.model.SetCheckType(child, CheckType::CheckBox);
    f.tree.ShowRoot = true;
    // Only the two roots are shown while the parent is still collapsed.
    CHECK(f.tree.ShownRowCount() == 2);

    // With no node focused yet, Down focuses the first row.
    f.Key(VK_DOWN);
    CHECK(f.model.FocusedNode() == parent);
    f.Key(VK_RIGHT);
    CHECK(parent->IsExpanded());
    CHECK(f.tree.ShownRowCount() == 4);
    // Right on an already expanded node moves into its first child.
    f.Key(VK_RIGHT);  // into the first child
    CHECK(Findings::Data(*f.model.FocusedNode()).name == L"Kind 1");
    f.Key(VK_SPACE);
    CHECK(f.model.FocusedNode()->IsChecked());
    // One of the two children checked leaves the tri-state parent Mixed.
    CHECK(parent->GetCheckState() == CheckState::Mixed);
    f.Key(VK_LEFT);  // to the parent
    CHECK(f.model.FocusedNode() == parent);
    // Space on the tri-state parent checks it and its children.
    f.Key(VK_SPACE);
    CHECK(parent->IsChecked());
    CHECK(parent->LastChild()->IsChecked());
    // Left collapses an expanded node; on a child it moved to the parent instead.
    f.Key(VK_LEFT);
    CHECK_FALSE(parent->IsExpanded());
    f.Key(VK_END);
    CHECK(Findings::Data(*f.model.FocusedNode()).name == L"Zweiter");

    // The expand button of a collapsed parent.
    f.Click(2 + 4, 20 + 9);
    // With ShowRoot the root row has an expand button at its left; x = 6 and y = 29 hit it in the
    // first row, the collapsed parent.
    CHECK(parent->IsExpanded());
}

TEST_CASE("a 200,000-row tree scrolls by painting only the rows in view") {
    TreeForm f(200000);
    CHECK(f.tree.ShownRowCount() == 200000);
    const ULONGLONG start = ::GetTickCount64();
    for (int step = 0; step < 100; ++step) {
        // Each step moves 36000 pixels, 2000 rows of 18, and UpdateWindow paints synchronously, so
        // the loop times 100 real repaints.
        f.tree.SetTopOffset(step * 36000);
        ::UpdateWindow(f.tree.Handle());
    }
    const ULONGLONG took = ::GetTickCount64() - start;
    MESSAGE("100 scroll steps with repaint over 200,000 rows: " << took << " ms");
    CHECK(took < 3000);
    CHECK(f.tree.LastPaintedRows() <= 17);
    // End focuses the last node and scrolls it into view, so its row lies wholly between the
    // header and the client bottom.
    f.Key(VK_END);
    CHECK(f.model.FocusedNode() == f.model.GetLast());
    const Rect row = f.tree.RowRect(f.model.GetLast());
    CHECK(row.top >= 20);
    CHECK(row.Bottom() <= f.tree.ClientSize().height);
}

TEST_CASE("nodes deleted under the view, during and outside update brackets") {
    TreeForm f(100);
    f.tree.SelectionMode = TreeSelectionMode::Multi;
    f.Click(100, 20 + 5);
    // Rows 0..3 are selected, so deleting the selection leaves 96 of 100.
    f.Click(100, 20 + 3 * 18 + 5, MK_SHIFT);
    f.tree.BeginUpdate();
    f.model.DeleteIf([](Findings::Node& node) { return node.IsSelected(); });
    PumpFor(20);  // paints inside the bracket must not touch freed nodes
    f.tree.EndUpdate();
    CHECK(f.model.TotalCount() == 96);
    CHECK(f.tree.ShownRowCount() == 96);
    // The Shift range's start was deleted, so this click selects just its own row.
    f.Click(100, 20 + 2 * 18 + 5, MK_SHIFT);  // the anchor went with its node
    CHECK(f.model.SelectedCount() == 1);
    // After Clear a paint draws no rows, and Down on the empty view only has to return.
    f.model.Clear();
    f.Pixels();
    CHECK(f.tree.LastPaintedRows() == 0);
    f.Key(VK_DOWN);
}

// With CX_SHOW_MS set, the showcase stays on screen that long for a screenshot.
TEST_CASE("showcase: a findings tree with groups, checks, selection and long texts") {
    TreeForm f(10000, 640, 360);
    f.form.SetCaption(L"Laufwerksreiniger – Fundstücke");
    f.model.BeginUpdate();
    for (int group = 0; group < 3; ++group) {
        // Each group is inserted as the first root, ahead of the 10000 findings.
        auto* node =
            f.model.InsertNode(nullptr, InsertPlace::FirstChild,
                               {L"Gruppe " + std::to_wstring(group) + L": Temporäre Dateien", L"", 0});
        f.model.SetCheckType(node, CheckType::TriStateCheckBox);
        for (int i = 0; i < 3; ++i) {
            auto* child = f.model.AddChild(node, {L"Prüfbericht_" + std::to_wstring(i) + L".log",
                                                  L"C:\\Windows\\Temp\\Überbleibsel\\", i * 100});
            f.model.SetCheckType(child, CheckType::CheckBox);
        }
        // Only group 0 is expanded; the others keep their children hidden.
        f.model.SetExpanded(node, group == 0);
        f.model.SetCheckState(node->FirstChild(), CheckState::Checked);
    }
    f.tree.ShowRoot = true;
    f.tree.SelectionMode = TreeSelectionMode::Multi;
    f.tree.SortTree(1, SortDirection::Ascending);
    f.model.SetSelected(f.Row(5), true);
    f.model.SetSelected(f.Row(9), true);
    f.model.SetFocusedNode(f.Row(9));
    f.model.EndUpdate();
    // Setting the bounds again after the bracket closes gives the view a fresh size change to lay
    // out with.
    f.tree.SetBounds(0, 0, 640, 360);
    ::SetFocus(f.tree.Handle());
    // The value is read as milliseconds; without it the showcase pumps nothing and only renders
    // once.
    if (const char* ms = std::getenv("CX_SHOW_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(ms)));
    f.Pixels();
    CHECK(f.tree.LastPaintedRows() > 0);
}

TEST_CASE("a view may outlive its model, as page members are destroyed in reverse order") {
    Form form(nullptr, L"Form_Order");
    form.SetClientSize(200, 100);
    TreeListView tree(&form, L"VirtualDrawTree_Order");
    tree.SetParent(&form);
    tree.SetBounds(0, 0, 200, 100);
    {
        // The model lives in an inner scope and is destroyed first, while the view stays attached
        // to it.
        Findings model;
        model.AddChild(nullptr, {L"x", L"", 1});
        tree.SetModel(&model);
        form.Show();
        CHECK(tree.ShownRowCount() == 1);
    }
    // Destroying the model detached it from the view, which then shows no rows.
    CHECK(tree.Model() == nullptr);
    CHECK(tree.ShownRowCount() == 0);
    ::UpdateWindow(tree.Handle());
    form.Destroy();
}
