/*
 * Keeps the items and the selection in the object, so they can be set before the window exists.
 * When the extended combo box window is created, they are replayed into it. After that, each
 * change goes to both the vector and the window. A selection change made by the user refreshes the
 * stored index and fires OnChange.
 */
#include "platform/forms/combo_box.h"

#include <commctrl.h>

#include "platform/graphics/image_list.h"

ComboBox::ComboBox(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(145, 200);  // the height includes the dropped-down list
    SetTabStop(true);
}

WindowSpec ComboBox::CreateSpec() {
    return {WC_COMBOBOXEXW, WS_VSCROLL | CBS_DROPDOWNLIST, 0};
}

void ComboBox::HandleCreated() {
    if (images_)
        ::SendMessageW(Handle(), CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
    for (int i = 0; i < Count(); ++i)
        Insert(i);
    // Restores the stored selection; -1 leaves nothing selected.
    SetItemIndex(itemIndex_);
}

void ComboBox::Insert(int index) {
    Entry& e = items_[static_cast<std::size_t>(index)];
    COMBOBOXEXITEMW item = {};
    // An entry with a negative image index is inserted as text only.
    item.mask = CBEIF_TEXT | (e.image >= 0 ? CBEIF_IMAGE | CBEIF_SELECTEDIMAGE : 0);
    item.iItem = index;
    item.pszText = e.text.data();
    item.iImage = item.iSelectedImage = e.image;
    ::SendMessageW(Handle(), CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int ComboBox::AddItem(std::wstring_view text, int imageIndex) {
    items_.push_back({std::wstring(text), imageIndex});
    if (Handle())
        Insert(Count() - 1);
    // The new item's index is always the last one, Count() - 1.
    return Count() - 1;
}

void ComboBox::Clear() {
    items_.clear();
    itemIndex_ = -1;
    if (Handle())
        ::SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

int ComboBox::ItemIndex() const {
    // With a window the answer is the window's current selection, which is -1 (CB_ERR) when
    // nothing is selected.
    return Handle() ? static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void ComboBox::SetItemIndex(int index) {
    itemIndex_ = index;
    if (Handle())
        ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool ComboBox::Command(WORD code) {
    if (code != CBN_SELCHANGE)
        return false;
    // Copying the window's selection keeps itemIndex_ right for a later HandleCreated replay.
    itemIndex_ = ItemIndex();
    if (OnChange)
        OnChange(*this);
    return true;
}
