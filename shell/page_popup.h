// shell/page_popup.h — the popup menu of a page's list: a right click on the tree opens it there, after
// the page has brought its items up to the moment (enabled, checked); and the line between items.
//
//     AdvPopupMenu_X.Items = {DesignedMenuItem(L"PopUp_Open", L"Öffnen", 0, ...), MenuSeparator(), ...};
//     PopUpOnRightClick(VirtualDrawTree_X, *this, AdvPopupMenu_X, [this] { AdvPopupMenu_XPopup(); });
#pragma once

#include <functional>

#include "platform/forms/popup_menu.h"

class Form;
class TreeListView;

enum class RightClickRow {
    KeepSelection,  // the menu acts on the rows selected before
    SelectRow,      // the row under the click becomes the selection (nothing there: it stays)
};

// Every right click on `tree` runs `prepare` (when given) and opens `menu` for `owner` at the click.
void PopUpOnRightClick(TreeListView& tree,
                       const Form& owner,
                       PopupMenu& menu,
                       std::function<void()> prepare,
                       RightClickRow row = RightClickRow::KeepSelection);

// The separator line of a menu.
[[nodiscard]] MenuItem MenuSeparator();
