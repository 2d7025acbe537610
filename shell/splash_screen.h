// shell/splash_screen.h — the splash screen of the start-up: the product picture and one status line,
// on top of everything from the main window's creation until the set-up is done.
#pragma once

#include "platform/forms/form.h"
#include "platform/forms/label.h"

class TForm_CX_Splash : public Form {
public:
    TForm_CX_Splash();
    ~TForm_CX_Splash() override;
    std::wstring_view Kind() const override { return L"TForm_CX_Splash"; }

    // Shows a status text at once.
    void SetStatus(const std::wstring& text);

    Image Image1{this, L"Image1"};
    Label Label1{this, L"Label1"};
};

// The splash screen while it is shown, null otherwise.
extern TForm_CX_Splash* Form_CX_Splash;
