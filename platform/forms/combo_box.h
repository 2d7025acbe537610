// platform/forms/combo_box.h — the native drop-down list with an optional icon per entry (the
// extended combo box of the common controls).
#pragma once

#include <string>
#include <vector>

#include "platform/forms/win_control.h"

class ImageList;

class ComboBox : public WinControl {
public:
    ComboBox(Component* owner, std::wstring_view name);
    // Not owned; must outlive the window.
    void SetImages(ImageList* images) { images_ = images; }
    int AddItem(std::wstring_view text, int imageIndex = -1);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const std::wstring& Item(int index) const { return items_[static_cast<std::size_t>(index)].text; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::function<void(ComboBox&)> OnChange;
    std::wstring_view Kind() const override { return L"TComboBox"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    bool Command(WORD code) override;

private:
    struct Entry {
        std::wstring text;
        int image;
    };
    void Insert(int index);
    std::vector<Entry> items_;
    ImageList* images_ = nullptr;
    int itemIndex_ = -1;
};
