/*
 * Wraps the system list box. Item texts and the selected index are kept in the object and mirrored
 * into the window while one exists; HandleCreated replays them into a new window, and queries read
 * the window when there is one. Sorting is done here, case-insensitively, so the index AddItem
 * returns is the window's position too. Owner-drawn rows go from DrawItem to OnDrawItem or the
 * virtual DrawRow; the check-list box overrides DrawRow, mouse and space input, and keeps a vector
 * of check flags parallel to the items.
 */
#include "platform/forms/list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/forms/canvas.h"

ListBox::ListBox(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(121, 97);
    SetTabStop(true);
}

WindowSpec ListBox::CreateSpec() {
    // Sorting is ours (items_ stays in the window's order), so LBS_SORT is never set.
    DWORD style = WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    if (MultiSelect)
        style |= LBS_EXTENDEDSEL;
    // Binding OnDrawItem alone is enough to make rows owner-drawn, as long as it is bound before
    // the window's spec is built.
    if (OwnerDraw || OnDrawItem)
        style |= LBS_OWNERDRAWFIXED;
    return {L"LISTBOX", style, WS_EX_CLIENTEDGE};
}

void ListBox::HandleCreated() {
    // Items are added in stored order, which matches the window's order because the window never
    // sorts.
    for (const std::wstring& s : items_)
        ::SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // Restores the selection kept while there was no window.
    if (itemIndex_ >= 0)
        SetItemIndex(itemIndex_);
}

void ListBox::DoKeyPress(wchar_t& ch) {
    WinControl::DoKeyPress(ch);
    const ULONGLONG now = ::GetTickCount64();
    // Characters the type-ahead does not accept go on to the list box unchanged.
    if (!typeAhead_.Accepts(ch, now))
        return;
    int row = typeAhead_.Type(ch, now, ItemIndex(), Count(), [this](int i) { return Item(i); });
    ch = 0;  // the list's own search would move again
    if (row < 0 || row == ItemIndex())
        return;
    SetItemIndex(row);
    itemIndex_ = row;
    // Selecting in code raises no selection change notification from the list box, so the handler
    // is called here.
    if (OnSelectionChange)
        OnSelectionChange(*this);
}

int ListBox::AddItem(std::wstring_view text) {
    std::wstring s(text);
    auto at = items_.end();
    // upper_bound puts a new item after all equal ones: adding "b" to "a", "B", "c" returns index
    // 2, after "B".
    if (Sorted)
        at = std::upper_bound(items_.begin(), items_.end(), s,
                              [](const std::wstring& a, const std::wstring& b) {
                                  return ::lstrcmpiW(a.c_str(), b.c_str()) < 0;
                              });
    int index = static_cast<int>(at - items_.begin());
    items_.insert(at, s);
    // Inserting at the same index keeps the window and items_ in step.
    if (Handle())
        ::SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(s.c_str()));
    return index;
}

void ListBox::Clear() {
    items_.clear();
    itemIndex_ = -1;
    if (Handle())
        ::SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int ListBox::ItemIndex() const {
    if (!Handle())
        return itemIndex_;
    // With multi-select the caret row is reported, which need not be selected.
    return static_cast<int>(::SendMessageW(Handle(), MultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void ListBox::SetItemIndex(int index) {
    itemIndex_ = index;
    if (!Handle())
        return;
    if (MultiSelect) {
        ::SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
        if (index >= 0) {
            ::SendMessageW(Handle(), LB_SETSEL, TRUE, index);
            ::SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
        }
    } else {
        ::SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

bool ListBox::Selected(int index) const {
    // Without a window only the single stored index counts as selected.
    if (!Handle())
        return index == itemIndex_;
    return ::SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void ListBox::SetSelected(int index, bool selected) {
    // In single-select mode a request to deselect is ignored.
    if (!MultiSelect) {
        if (selected)
            SetItemIndex(index);
        return;
    }
    if (Handle())
        ::SendMessageW(Handle(), LB_SETSEL, selected, index);
}

bool ListBox::Command(WORD code) {
    if (code == LBN_SELCHANGE) {
        // The stored index is refreshed from the window so it survives the window being created
        // again.
        itemIndex_ = ItemIndex();
        if (OnSelectionChange)
            OnSelectionChange(*this);
        Click();
        return true;
    }
    if (code == LBN_DBLCLK) {
        DblClick();
        return true;
    }
    return false;
}

bool ListBox::MeasureItem(MEASUREITEMSTRUCT* item) {
    // Every row gets the same height, ItemHeight.
    item->itemHeight = static_cast<UINT>(ItemHeight);
    return true;
}

bool ListBox::DrawItem(DRAWITEMSTRUCT* item) {
    // An item id outside the items, such as -1 for focus on an empty list, draws nothing but still
    // reports the message as handled.
    if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= Count())
        return true;
    const RECT& r = item->rcItem;
    DrawItemArgs args{static_cast<int>(item->itemID),
                      {r.left, r.top, r.right - r.left, r.bottom - r.top},
                      (item->itemState & ODS_SELECTED) != 0,
                      (item->itemState & ODS_FOCUS) != 0};
    Canvas canvas(item->hDC);
    canvas.SetFont(GetFont());
    if (OnDrawItem)
        OnDrawItem(*this, canvas, args);
    else
        DrawRow(canvas, args);
    return true;
}

void ListBox::DrawRow(Canvas& canvas, const DrawItemArgs& args) {
    canvas.FillRect(args.rect, ::GetSysColor(args.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    COLORREF text = ::GetSysColor(args.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    canvas.TextOut(args.rect.left + 2, args.rect.top + 1, Item(args.index), text);
    if (args.focused) {
        RECT rc = {args.rect.left, args.rect.top, args.rect.Right(), args.rect.Bottom()};
        ::DrawFocusRect(canvas.Dc(), &rc);
    }
}

CheckListBox::CheckListBox(Component* owner, std::wstring_view name) : ListBox(owner, name) {
    // Owner drawing is needed so that DrawRow, which paints the boxes, is used.
    OwnerDraw = true;
}

int CheckListBox::AddItem(std::wstring_view text, bool checked) {
    int index = ListBox::AddItem(text);
    // The flag is inserted at the index the item got, so flags follow sorted insertion.
    checks_.insert(checks_.begin() + index, checked);
    return index;
}

bool CheckListBox::Checked(int index) const {
    // Out-of-range indices, including -1 for no selection, read as unchecked.
    return index >= 0 && index < static_cast<int>(checks_.size()) && checks_[static_cast<std::size_t>(index)];
}

void CheckListBox::SetChecked(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(checks_.size()))
        return;
    checks_[static_cast<std::size_t>(index)] = checked;
    Invalidate();
}

void CheckListBox::Toggle(int index) {
    if (index < 0 || index >= Count())
        return;
    SetChecked(index, !Checked(index));
    if (OnClickCheck)
        OnClickCheck(*this, index);
}

LRESULT CheckListBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN && Enabled()) {
        // A click on the box toggles it; the rest of the row selects as usual.
        int x = GET_X_LPARAM(lp);
        LRESULT hit = ::SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, lp);
        // The high word of the result is nonzero when the point is outside the client area; the
        // box column is as wide as a row is high. The click still reaches the base handler, so the
        // row is selected as well.
        if (HIWORD(hit) == 0 && x < ItemHeight)
            Toggle(LOWORD(hit));
    } else if (msg == WM_CHAR && wp == L' ' && Enabled()) {
        // Space toggles the caret row and is consumed, so the list box never sees it.
        Toggle(ItemIndex());
        return 0;
    }
    return ListBox::HandleMessage(msg, wp, lp);
}

void CheckListBox::DrawRow(Canvas& canvas, const DrawItemArgs& args) {
    canvas.FillRect(args.rect, ::GetSysColor(COLOR_WINDOW));
    // The box is at most 13 pixels and two less than the row: a 16 row gives 13, offset (16 - 13)
    // / 2 = 1 from the top.
    int box = std::min(13, args.rect.height - 2);
    RECT rc = {args.rect.left + 2, args.rect.top + (args.rect.height - box) / 2, 0, 0};
    rc.right = rc.left + box;
    rc.bottom = rc.top + box;
    ::DrawFrameControl(canvas.Dc(), &rc, DFC_BUTTON,
                       DFCS_BUTTONCHECK | DFCS_FLAT | (Checked(args.index) ? DFCS_CHECKED : 0));
    // The text area starts after the box column, so selection highlights the text but never the
    // box.
    Rect textRect{args.rect.left + ItemHeight, args.rect.top, args.rect.width - ItemHeight, args.rect.height};
    canvas.FillRect(textRect, ::GetSysColor(args.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    canvas.TextOut(textRect.left + 2, textRect.top + 1, Item(args.index),
                   ::GetSysColor(args.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}
