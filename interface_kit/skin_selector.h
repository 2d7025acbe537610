// interface_kit/skin_selector.h — the first-start dialog that offers the installed skins with their
// previews and stores the choice. The start-up sequence creates it only to export its texts (-SAVE),
// when it sets nothing up.
#pragma once

#include <string_view>

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/rich_controls/html_label.h"

class TForm_SkinSelector : public Form {
public:
    // firstArgument: the program's first command-line argument.
    explicit TForm_SkinSelector(std::wstring_view firstArgument);
    ~TForm_SkinSelector() override;

    Image Image_Logo{this, L"Image_Logo"};
    HtmlLabel HTMLabel_FirstStart{this, L"HTMLabel_FirstStart"};
    ListBox ListBox_Skins{this, L"ListBox_Skins"};
    Button Button_Ok{this, L"Button_Ok"};

private:
    void FormCreate(bool exportOnly);
    void ListBox_SkinsClick();
    void Button_OkClick();
};
