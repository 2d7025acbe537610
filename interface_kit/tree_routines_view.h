// interface_kit/tree_routines_view.h — the tree routine that works on the view: columns fitted to
// the tree list's width.
#pragma once

#include <span>

class TreeListView;

// The listed columns share the tree's width less 28 pixels and the other columns' widths, in
// proportion to their widths (see FitColumnWidths); nothing for a null tree or an empty list.
void FitColumnsToTreeWidth(TreeListView* tree, std::span<const int> columns);
