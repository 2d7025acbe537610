// interface_kit/tree_routines.h — what every page does with its tree: count, check or uncheck all
// entries, drop the check boxes, show hidden entries again, share the width among chosen columns.
// The check routines write states straight into the nodes: no check events, no propagation.
#pragma once

#include "platform/tree_list/tree_model.h"

#include <cstddef>
#include <span>
#include <vector>

// Nodes with a check box in the plain checked state; 0 for an empty tree.
std::size_t CountCheckedNodes(const TreeModelBase& tree);
// The same among nodes whose own visible flag is set.
std::size_t CountCheckedVisibleNodes(const TreeModelBase& tree);

// Every node with a check box (with onlySelected: every selected one) becomes unchecked or
// checked, then the tree repaints; nothing at all for a tree without nodes.
void UncheckAllNodes(TreeModelBase& tree, bool onlySelected);
void CheckAllNodes(TreeModelBase& tree, bool onlySelected);
// As above, only nodes whose own visible flag is set (children of collapsed nodes included).
void UncheckAllVisibleNodes(TreeModelBase& tree, bool onlySelected);
void CheckAllVisibleNodes(TreeModelBase& tree, bool onlySelected);

// Every node loses its check box.
void ClearCheckTypes(TreeModelBase& tree);
// Every node's visible flag is set again (nodes hidden by a filter reappear), in one update.
void ShowAllNodes(TreeModelBase& tree);

// The listed columns share what is left of the tree's width less 28 pixels after the columns not
// listed (hidden ones too), in proportion to their current widths, rounded to the nearest pixel
// with ties to even. Indexes outside `widths` are ignored; nothing changes when the listed
// columns have no width together. A width never falls below 0.
void FitColumnWidths(int treeWidth, std::vector<int>& widths, std::span<const int> columns);
