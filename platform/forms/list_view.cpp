/*
 * Wraps the common-controls list view in report mode. Columns, rows and check flags are kept in
 * vectors and pushed into the window while one exists; HandleCreated replays styles, image list,
 * columns and rows into a new window. While rows are being inserted, filling_ makes Notify ignore
 * the resulting change notifications. Notify turns item changes into OnItemChecked and
 * OnSelectItem calls and keeps the stored check flags current, and typing selects rows through the
 * shared type-ahead.
 */
#include "platform/forms/list_view.h"

#include <commctrl.h>

#include "platform/graphics/image_list.h"

ListView::ListView(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(250, 150);
    SetTabStop(true);
}

WindowSpec ListView::CreateSpec() {
    // The selection mode is fixed when the window's spec is built.
    DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS | (MultiSelect ? 0 : LVS_SINGLESEL);
    return {WC_LISTVIEWW, style, WS_EX_CLIENTEDGE};
}

void ListView::HandleCreated() {
    DWORD ex =
        (CheckBoxes ? LVS_EX_CHECKBOXES : 0) | (RowSelect ? LVS_EX_FULLROWSELECT : 0) | LVS_EX_DOUBLEBUFFER;
    ::SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    if (images_)
        ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_->Handle()));
    // Columns go in before rows so that each row's sub-item texts have columns to land in.
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        InsertColumn(i);
    for (int i = 0; i < Count(); ++i)
        InsertRow(i);
}

void ListView::SetSmallImages(ImageList* images) {
    images_ = images;
    if (Handle())
        ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                       reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void ListView::SetColumnCaption(int index, std::wstring_view caption) {
    // at() throws for an index with no column; the caption is stored even without a window.
    ListColumn& c = columns_.at(static_cast<std::size_t>(index));
    c.caption = caption;
    if (!Handle())
        return;
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(c.caption.c_str());
    ::SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void ListView::InsertColumn(int index) {
    const ListColumn& c = columns_[static_cast<std::size_t>(index)];
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = c.width;
    col.pszText = const_cast<wchar_t*>(c.caption.c_str());
    ::SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void ListView::InsertRow(int index) {
    const ListRow& r = rows_[static_cast<std::size_t>(index)];
    // Inserting and setting check state raise item-change notifications; the flag makes Notify
    // skip them.
    filling_ = true;
    LVITEMW item = {};
    // A negative image index means no image, so the image field is left out of the mask.
    item.mask = LVIF_TEXT | (r.imageIndex >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(r.caption.c_str());
    item.iImage = r.imageIndex;
    ::SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (std::size_t s = 0; s < r.subItems.size(); ++s) {
        LVITEMW sub = {};
        // Sub-item 0 is the row caption, so the first sub-item text goes to column 1.
        sub.iSubItem = static_cast<int>(s + 1);
        sub.pszText = const_cast<wchar_t*>(r.subItems[s].c_str());
        ::SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&sub));
    }
    if (CheckBoxes)
        ListView_SetCheckState(Handle(), index, r.checked);
    filling_ = false;
}

void ListView::AddColumn(std::wstring_view caption, int width) {
    columns_.push_back({std::wstring(caption), width});
    if (Handle())
        InsertColumn(static_cast<int>(columns_.size()) - 1);
}

int ListView::AddRow(const ListRow& row) {
    rows_.push_back(row);
    int index = Count() - 1;
    if (Handle())
        InsertRow(index);
    return index;
}

void ListView::Clear() {
    rows_.clear();
    if (Handle())
        ::SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
}

ListRow ListView::Row(int index) const {
    // The stored row is copied, with its check flag read live from the window when there is one.
    ListRow r = rows_.at(static_cast<std::size_t>(index));
    r.checked = Checked(index);
    return r;
}

bool ListView::Checked(int index) const {
    if (index < 0 || index >= Count())
        return false;
    // While the window has check boxes its state is the truth; otherwise the stored flag is.
    if (Handle() && CheckBoxes)
        return ListView_GetCheckState(Handle(), index) != 0;
    return rows_[static_cast<std::size_t>(index)].checked;
}

void ListView::SetChecked(int index, bool checked) {
    if (index < 0 || index >= Count())
        return;
    rows_[static_cast<std::size_t>(index)].checked = checked;
    if (Handle() && CheckBoxes)
        ListView_SetCheckState(Handle(), index, checked);
}

int ListView::ItemIndex() const {
    return Handle() ? static_cast<int>(
                          ::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
                    : -1;
}

void ListView::SetItemIndex(int index) {
    if (!Handle())
        return;
    // Index -1 applies to every row, clearing the selection before the new row is selected and
    // focused.
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED);
    if (index >= 0)
        ListView_SetItemState(Handle(), index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::optional<LRESULT> ListView::Notify(NMHDR* header) {
    if (header->code != LVN_ITEMCHANGED || filling_)
        return std::nullopt;
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Changes for item -1 and changes not involving state are ignored.
    if (change->iItem < 0 || !(change->uChanged & LVIF_STATE))
        return std::nullopt;
    UINT stateChange = (change->uNewState ^ change->uOldState);
    // Check state lives in the state image bits from bit 12: 1 unchecked, 2 checked. A change from
    // old state 0, when the box is first given its image, is not a user check. Example: old
    // 0x1000, new 0x2000 gives 2, so checked.
    if ((stateChange & LVIS_STATEIMAGEMASK) && (change->uOldState & LVIS_STATEIMAGEMASK)) {
        rows_[static_cast<std::size_t>(change->iItem)].checked =
            ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
        if (OnItemChecked)
            OnItemChecked(*this, change->iItem);
    }
    // Only a row becoming selected is reported; losing the selection is not.
    if ((stateChange & LVIS_SELECTED) && (change->uNewState & LVIS_SELECTED) && OnSelectItem)
        OnSelectItem(*this, change->iItem);
    return 0;
}

void ListView::DoKeyPress(wchar_t& ch) {
    WinControl::DoKeyPress(ch);
    const ULONGLONG now = ::GetTickCount64();
    if (!typeAhead_.Accepts(ch, now))
        return;
    int row = typeAhead_.Type(ch, now, ItemIndex(), Count(),
                              [this](int i) { return rows_[static_cast<std::size_t>(i)].caption; });
    ch = 0;  // the list's own search would move again
    // Without a window ItemIndex is -1 and SetItemIndex does nothing.
    if (row >= 0 && row != ItemIndex()) {
        SetItemIndex(row);  // the selection change notifies OnSelectItem
        if (Handle())
            ::SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
}
