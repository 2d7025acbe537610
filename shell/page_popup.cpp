// shell/page_popup.cpp — the popup menu of a page's list.
#include "shell/page_popup.h"

#include "platform/forms/form.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/list_filter_row.h"

void PopUpOnRightClick(TreeListView& tree,
                       const Form& owner,
                       PopupMenu& menu,
                       std::function<void()> prepare,
                       RightClickRow row) {
    // tree, owner and menu are captured by reference and must outlive the handler; prepare is
    // moved in. This replaces any earlier OnMouseUp handler on the tree.
    tree.OnMouseUp = [&tree, &owner, &menu, prepare = std::move(prepare), row](Control&,
                                                                               const MouseEvent& event) {
        if (event.button != MouseButton::Right)
            return;
        // The selection changes before prepare runs, so the page sees the clicked row when it
        // enables or checks items.
        if (row == RightClickRow::SelectRow)
            SelectRowAt(tree, event.x, event.y);
        if (prepare)
            prepare();
        PopupAt(menu, owner, tree, event.x, event.y);
    };
}

// The caption "-" is what marks the item as a line.
MenuItem MenuSeparator() {
    MenuItem separator;
    separator.caption = L"-";
    return separator;
}
