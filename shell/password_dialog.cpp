// shell/password_dialog.cpp — the start-password prompt.
#include "shell/password_dialog.h"

#include <windows.h>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "platform/graphics/image_decode.h"
#include "shell/start_password.h"

namespace {
// Read on every call, so PassStartPassword and each OK click see the value stored at that moment.
std::wstring StoredPassword() {
    return RegReadString(HKEY_LOCAL_MACHINE, kStartPasswordKey, kStartPasswordValue);
}
}  // namespace

TForm_CX_Password::TForm_CX_Password() : Form(nullptr, L"Form_CX_Password") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Bitte Passwort eingeben");
    SetClientSize(460, 180);
    SetColor(RGB(255, 255, 255));
    Image_Background.SetAlign(Align::Client);
    Image_Background.Stretch = true;
    Image1.SetBounds(12, 12, 64, 64);
    HTMLabel_EnterPassword.Tag = 1;
    HTMLabel_EnterPassword.WordWrap = true;
    HTMLabel_EnterPassword.SetBounds(92, 14, 352, 48);
    HTMLabel_EnterPassword.SetHTMLText(
        L"Diese Software ist durch ein Passwort geschützt. Bitte geben Sie das Passwort ein.");
    Label_Password1.Tag = 1;
    Label_Password1.SetBounds(92, 78, 80, 16);
    Label_Password1.SetCaption(L"Passwort:");
    Edit_Pass.SetBounds(180, 74, 264, 22);
    Edit_Pass.PasswordChar = L'*';
    Button_Ok.Tag = 1;
    Button_Ok.SetCaption(L"OK");
    Button_Ok.SetBounds(268, 136, 84, 28);
    Button_Ok.Default = true;  // Enter in the edit confirms
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Abort.Tag = 1;
    Button_Abort.SetCaption(L"Abbrechen");
    Button_Abort.SetBounds(360, 136, 84, 28);
    Button_Abort.Cancel = true;
    // Abort sets OK false and ends the modal loop with cancel, so PassStartPassword returns false.
    Button_Abort.OnClick = [this](Control&) {
        OK = false;
        SetModalResult(kModalCancel);
    };

    // Runs after every design caption above is set, since translation replaces the texts of the
    // Tag-1 controls.
    ComponentTranslatable self(*this);
    TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
    Image_Background.SetPicture(LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp"));
    TStripeSkinner stripe;
    // Prefers the current skin's stripe and falls back to the program's own skins folder when that
    // file does not exist.
    std::wstring file = gSkinFolder + L"\\stripe.png";
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        file = gProgramFolder + L"\\skins\\stripe.png";
    stripe.LoadFromStripeFile(file);
    stripe.ErrorIndex = 1;
    Image1.SetPicture(stripe.GetOnePngImage(64, 54, false, 1.0f));
    // Focus goes to the edit on show, so the user can type at once and Enter reaches the default
    // OK button.
    OnShow = [this](Form&) { Edit_Pass.SetFocus(); };
}

TForm_CX_Password::~TForm_CX_Password() {
    Destroy();
}

// CheckStartPassword compares the entry with the stored value; too short and wrong each show a
// warning and leave the dialog open for another try, and only a right password sets OK and closes
// with kModalOk.
void TForm_CX_Password::Button_OkClick() {
    const std::wstring entered = Edit_Pass.Text();
    const wchar_t* warning = nullptr;
    switch (CheckStartPassword(entered, StoredPassword())) {
        case PasswordCheck::TooShort:
            warning = MESSAGE_OPTIONS_PASSLENGTH.c_str();
            break;
        case PasswordCheck::Wrong:
            warning = MESSAGE_OPTIONS_PASSWRONG.c_str();
            break;
        case PasswordCheck::Right:
            OK = true;
            SetModalResult(kModalOk);
            return;
    }
    MessageBoxExW(Handle(), warning, gProductTitle.c_str(), MB_OK | MB_ICONWARNING, 0);
}

// With no stored password there is no prompt; otherwise the answer is the dialog's OK flag, which
// a right password sets true and Abort sets false.
bool PassStartPassword() {
    if (StoredPassword().empty())
        return true;
    auto dialog = CreateForm<TForm_CX_Password>();
    dialog->ShowModal();
    return dialog->OK;
}
