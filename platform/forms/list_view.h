// platform/forms/list_view.h — the native list view in report view: columns, rows with sub-items,
// images from an image list, and check boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/type_ahead.h"
#include "platform/forms/win_control.h"

class ImageList;

struct ListColumn {
    std::wstring caption;
    int width = 100;
};

struct ListRow {
    std::wstring caption;
    std::vector<std::wstring> subItems;
    int imageIndex = -1;
    bool checked = false;
};

class ListView : public WinControl {
public:
    ListView(Component* owner, std::wstring_view name);
    bool CheckBoxes = false;
    bool RowSelect = true;
    bool MultiSelect = false;
    // Not owned; must outlive the window.
    void SetSmallImages(ImageList* images);

    void AddColumn(std::wstring_view caption, int width);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const std::wstring& ColumnCaption(int index) const {
        return columns_.at(static_cast<std::size_t>(index)).caption;
    }
    // Renames a column (the header follows at once when the window exists).
    void SetColumnCaption(int index, std::wstring_view caption);
    int AddRow(const ListRow& row);
    void Clear();
    int Count() const { return static_cast<int>(rows_.size()); }
    // The row as the user left it (check state read from the window).
    ListRow Row(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int ItemIndex() const;
    void SetItemIndex(int index);

    std::function<void(ListView&, int index)> OnItemChecked;
    std::function<void(ListView&, int index)> OnSelectItem;
    std::wstring_view Kind() const override { return L"TListView"; }
    // Typing selects the next row whose caption starts with the typed letters (type_ahead.h).
    void DoKeyPress(wchar_t& ch) override;

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    std::optional<LRESULT> Notify(NMHDR* header) override;

private:
    void InsertColumn(int index);
    void InsertRow(int index);
    std::vector<ListColumn> columns_;
    std::vector<ListRow> rows_;
    ImageList* images_ = nullptr;
    bool filling_ = false;
    TypeAhead typeAhead_;
};
