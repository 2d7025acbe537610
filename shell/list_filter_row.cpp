// shell/list_filter_row.cpp — the list pages' filter row, filter counts, shared columns and right click.
#include "shell/list_filter_row.h"

#include <windows.h>

#include <utility>

#include "interface_kit/tree_routines_view.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/popup_menu.h"
#include "platform/tree_list/tree_list_view.h"

namespace {

// Gap between the filter box or search edit and the bar's right edge.
constexpr int kRightMargin = 6;
constexpr int kEditHeight = 22;
// Used for all three controls placed here, so they keep their distance from the right edge when
// the bar widens.
constexpr Anchors kHeldAtRight{false, true, true, false};

}  // namespace

void PlaceFilterBox(WinControl& bar, int barWidth, ComboBox& box, int width) {
    box.SetParent(&bar);
    // With barWidth 800 and width 144, the box spans x 650 to 794.
    box.SetBounds(barWidth - kRightMargin - width, 6, width, kEditHeight);
    box.SetAnchors(kHeldAtRight);
}

void PlaceSearchEdit(WinControl& bar, int barWidth, Edit& edit, Image& icon, int top, int width) {
    const int left = barWidth - kRightMargin - width;
    edit.SetParent(&bar);
    edit.SetBounds(left, top, width, kEditHeight);
    edit.SetAnchors(kHeldAtRight);
    icon.SetParent(&bar);
    // The 16-pixel icon ends 4 pixels before the edit (left - 20 + 16). It sits 3 pixels lower,
    // which centres it in the 22-pixel edit height ((22 - 16) / 2).
    icon.SetBounds(left - 20, top + 3, 16, 16);
    icon.SetAnchors(kHeldAtRight);
}

void ShowFilterCounts(ComboBox& box, std::initializer_list<FilterCount> items, bool& refilling) {
    // Set before Clear, so that the box's change handler sees the flag while the lines are removed
    // and added.
    refilling = true;
    // The index is taken before Clear and set again by position on the new lines, so the same
    // filter stays chosen as long as the caller passes its items in the same order.
    const int selected = box.ItemIndex();
    box.Clear();
    for (const FilterCount& item : items)
        box.AddItem(item.text + L" (" + std::to_wstring(item.count) + L")");
    // A box with no line chosen (-1) gets its first line.
    box.SetItemIndex(selected < 0 ? 0 : selected);
    refilling = false;
    // Disabled and enabled again, the box paints its new line at once.
    const bool enabled = box.Enabled();
    box.SetEnabled(false);
    // The earlier state comes back, so a box that was disabled while the page reads stays
    // disabled.
    box.SetEnabled(enabled);
}

void FitColumnsOnResize(Form& page, TreeListView& tree, std::vector<int> shared) {
    // The previous handler is moved into the new one and runs after the columns are fitted, so
    // repeated calls chain their handlers. The tree is captured by reference and must outlive the
    // page's handler.
    page.OnResize = [&tree, shared = std::move(shared), previous = std::move(page.OnResize)](Form& form) {
        FitColumnsToTreeWidth(&tree, shared);
        if (previous)
            previous(form);
    };
}

void SelectRowAt(TreeListView& tree, int x, int y) {
    TreeModelBase* rows = tree.Model();
    // Without a model no node is looked up, and nothing changes.
    TreeNodeBase* node = rows ? tree.NodeAt(x, y) : nullptr;
    if (!node)
        return;
    // Clearing first makes the clicked row the only selected one.
    rows->ClearSelection();
    rows->SetSelected(node, true);
    rows->SetFocusedNode(node);
}

void PopupAt(PopupMenu& menu, const Form& owner, const TreeListView& tree, int x, int y) {
    POINT at{x, y};
    // x and y are client coordinates of the tree; Popup needs screen coordinates.
    ClientToScreen(tree.Handle(), &at);
    menu.Popup(owner.Handle(), at.x, at.y);
}
