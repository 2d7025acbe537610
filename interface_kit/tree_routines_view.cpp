// interface_kit/tree_routines_view.cpp — FitColumnsToTreeWidth on the tree list's header.
#include "interface_kit/tree_routines_view.h"

#include <vector>

#include "interface_kit/tree_routines.h"
#include "platform/tree_list/tree_list_view.h"

// FitColumnWidths rewrites the copied widths in place. They are written back by index, so the
// vector must keep column order, and ColumnsChanged then notifies the view.
void FitColumnsToTreeWidth(TreeListView* tree, std::span<const int> columns) {
    if (!tree || columns.empty())
        return;
    std::vector<int> widths;
    for (int i = 0; i < tree->ColumnCount(); ++i)
        widths.push_back(tree->Column(i).Width);
    FitColumnWidths(tree->Width(), widths, columns);
    for (int i = 0; i < tree->ColumnCount(); ++i)
        tree->Column(i).Width = widths[static_cast<std::size_t>(i)];
    tree->ColumnsChanged();
}
