// shell/password_dialog.h — the start-password prompt: the program runs on only after the stored start
// password is entered (any number of tries); Cancel or closing ends it. Its boxes are plain system boxes,
// as the skinned ones need the main window.
#pragma once

#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"

class TForm_CX_Password : public Form {
public:
    TForm_CX_Password();
    ~TForm_CX_Password() override;
    std::wstring_view Kind() const override { return L"TForm_CX_Password"; }

    bool OK = false;  // true only after a correct password

    Image Image_Background{this, L"Image_Background"};
    Image Image1{this, L"Image1"};
    HtmlLabel HTMLabel_EnterPassword{this, L"HTMLabel_EnterPassword"};
    Label Label_Password1{this, L"Label_Password1"};
    Edit Edit_Pass{this, L"Edit_Pass"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Abort{this, L"Button_Abort"};

private:
    void Button_OkClick();
};

// Step of the start-up: true when no start password is set, or the right one was entered.
bool PassStartPassword();
