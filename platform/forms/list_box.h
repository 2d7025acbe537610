// platform/forms/list_box.h — the native list box (owner-drawn, sorted, multi-select) and the
// check-list box built on it.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/type_ahead.h"
#include "platform/forms/win_control.h"

class Canvas;

struct DrawItemArgs {
    int index;
    Rect rect;
    bool selected;
    bool focused;
};

class ListBox : public WinControl {
public:
    ListBox(Component* owner, std::wstring_view name);
    bool Sorted = false;
    bool MultiSelect = false;  // extended selection (Shift, Ctrl)
    bool OwnerDraw = false;    // OnDrawItem paints each row
    int ItemHeight = 16;

    // Items are kept here and mirrored into the window; with Sorted the list's order wins.
    int AddItem(std::wstring_view text);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const std::wstring& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);

    std::function<void(ListBox&, Canvas&, const DrawItemArgs&)> OnDrawItem;
    std::function<void(ListBox&)> OnSelectionChange;
    std::wstring_view Kind() const override { return L"TListBox"; }
    // Typing selects the next row starting with the typed letters (type_ahead.h).
    void DoKeyPress(wchar_t& ch) override;

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    bool Command(WORD code) override;
    bool DrawItem(DRAWITEMSTRUCT* item) override;
    bool MeasureItem(MEASUREITEMSTRUCT* item) override;
    // Draws one row when no OnDrawItem is bound.
    virtual void DrawRow(Canvas& canvas, const DrawItemArgs& args);
    std::vector<std::wstring> items_;
    int itemIndex_ = -1;
    TypeAhead typeAhead_;
};

class CheckListBox : public ListBox {
public:
    CheckListBox(Component* owner, std::wstring_view name);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int AddItem(std::wstring_view text, bool checked = false);
    std::function<void(CheckListBox&, int index)> OnClickCheck;
    std::wstring_view Kind() const override { return L"TCheckListBox"; }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void DrawRow(Canvas& canvas, const DrawItemArgs& args) override;

private:
    void Toggle(int index);
    std::vector<bool> checks_;
};
