// interface_kit/tree_routines.cpp — the page-wide tree walks on the model.
#include "interface_kit/tree_routines.h"

#include <algorithm>
#include <cmath>

namespace {

// Visits every node through ForEachNode. As the tests show, IsChecked holds only for the plain
// checked state on a node with a check box. With onlyVisible, only the node's own flag is read,
// not its ancestors' flags.
std::size_t CountChecked(const TreeModelBase& tree, bool onlyVisible) {
    std::size_t count = 0;
    tree.ForEachNode([&](const TreeNodeBase& node) {
        if (node.IsChecked() && (!onlyVisible || node.IsVisible()))
            ++count;
    });
    return count;
}

void SetAllChecks(TreeModelBase& tree, CheckState state, bool onlySelected, bool onlyVisible) {
    // An empty tree returns before the bracket and before ContentChanged, so the observer hears
    // nothing.
    if (tree.RootNodeCount() == 0)
        return;
    // The bracket is held for the whole walk. The tests count a single notification for each call.
    TreeUpdateBracket bracket(tree);
    for (TreeNodeBase* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        // A node without a check box is never given a state, so checking all on a tree without
        // check boxes changes nothing.
        if (node->GetCheckType() == CheckType::None)
            continue;
        if ((onlySelected && !node->IsSelected()) || (onlyVisible && !node->IsVisible()))
            continue;
        tree.WriteCheckState(node, state);
    }
    tree.ContentChanged();  // repaints even when nothing changed
}

}  // namespace

std::size_t CountCheckedNodes(const TreeModelBase& tree) {
    return CountChecked(tree, false);
}

std::size_t CountCheckedVisibleNodes(const TreeModelBase& tree) {
    return CountChecked(tree, true);
}

void UncheckAllNodes(TreeModelBase& tree, bool onlySelected) {
    SetAllChecks(tree, CheckState::Unchecked, onlySelected, false);
}

void CheckAllNodes(TreeModelBase& tree, bool onlySelected) {
    SetAllChecks(tree, CheckState::Checked, onlySelected, false);
}

void UncheckAllVisibleNodes(TreeModelBase& tree, bool onlySelected) {
    SetAllChecks(tree, CheckState::Unchecked, onlySelected, true);
}

void CheckAllVisibleNodes(TreeModelBase& tree, bool onlySelected) {
    SetAllChecks(tree, CheckState::Checked, onlySelected, true);
}

// There is no early return here, yet the tests still expect an empty tree to produce no
// notification.
void ClearCheckTypes(TreeModelBase& tree) {
    TreeUpdateBracket bracket(tree);
    for (TreeNodeBase* node = tree.GetFirst(); node; node = tree.GetNext(node))
        tree.SetCheckType(node, CheckType::None);
}

void ShowAllNodes(TreeModelBase& tree) {
    TreeUpdateBracket bracket(tree);
    for (TreeNodeBase* node = tree.GetFirst(); node; node = tree.GetNext(node))
        tree.SetVisible(node, true);
}

void FitColumnWidths(int treeWidth, std::vector<int>& widths, std::span<const int> columns) {
    if (columns.empty())
        return;
    // Keeps one flag per column, so a repeated index counts only once and an index out of range is
    // dropped.
    std::vector<bool> listed(widths.size(), false);
    for (int column : columns) {
        if (column >= 0 && static_cast<std::size_t>(column) < widths.size())
            listed[static_cast<std::size_t>(column)] = true;
    }
    // Example: width 600, widths {100,200,150}, columns {0,1}. Then free = 600 − 28 − 150 = 422
    // and sum = 300.
    double free = treeWidth - 28;
    double sum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (listed[i])
            sum += widths[i];
        else
            free -= widths[i];
    }
    // Guards the division below. For example, listed widths {0,0} leave every width unchanged.
    if (sum <= 0)
        return;
    // When the unlisted columns take more than the room left, free is negative, so the factor is
    // negative too. The clamp to 0 below absorbs this.
    const double factor = free / sum;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (listed[i])
            widths[i] = std::max(0, static_cast<int>(std::nearbyint(widths[i] * factor)));
    }
}
