// shell/about_box.h — TForm_About, the about box: the program's picture, its version (hidden when the
// program was started with -NOVERSION), a notice of rights and the credits.
#pragma once

#include <string>

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"

class TForm_About : public Form {
public:
    // `showVersion` false hides the version label (-NOVERSION).
    explicit TForm_About(bool showVersion = true);
    ~TForm_About() override;
    std::wstring_view Kind() const override { return L"TForm_About"; }

    void Button_OkClick();

    Image Image2{this, L"Image2"};
    Label Label_Version{this, L"Label_Version"};
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel2{this, L"HTMLabel2"};
    HtmlLabel HTMLabel1{this, L"HTMLabel1"};
    Button Button_Ok{this, L"Button_Ok"};
};

// The dialog's caption: the menu item's caption without its "&" marks.
[[nodiscard]] std::wstring AboutBoxCaption(std::wstring_view menuCaption);
// Opens the about box modally with the caption of the menu item that opened it.
void ShowAboutBox(std::wstring_view menuCaption);
