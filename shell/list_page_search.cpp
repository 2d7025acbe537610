// shell/list_page_search.cpp — the list pages' search edit and sortable header.
#include "shell/list_page_search.h"

#include "core/strings.h"
#include "platform/forms/edit.h"

std::wstring SearchKey(const Edit& edit) {
    // Blanks and all other characters are kept as typed, so the search "a t" matches only text
    // containing that blank.
    return UpperAscii(edit.Text());
}

bool ContainsSearchKey(std::wstring_view text, const std::wstring& key) {
    // Each call upper-cases the text again; the key must already be upper case, as SearchKey
    // returns it.
    return UpperAscii(text).find(key) != std::wstring::npos;
}

bool DropHiddenSelection(TreeModelBase& rows) {
    TreeNodeBase* selected = rows.GetFirstSelected();
    // Only the first selected row is checked; with nothing selected the result is false.
    if (!selected || selected->IsVisible())
        return false;
    rows.ClearSelection();
    return true;
}

void BindSearchEdit(Edit& edit, std::function<void()> refilter) {
    edit.OnChange = [refilter = std::move(refilter)](Edit& changed) {
        // While the edit is disabled, a change of its text does not refilter.
        if (changed.Enabled() && refilter)
            refilter();
    };
}
