// performance/startup_tuner_dialogs.cpp — the command-line and new-entry dialogs of the startup tuner.
#include "performance/startup_tuner_dialogs.h"

#include <windows.h>

#include "core/environment.h"
#include "core/trim.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "platform/forms/common_dialogs.h"

namespace {

// Both dialogs get a centred, fixed 480-pixel-wide client on white, without minimise or maximise,
// and a 48-pixel icon at the top left taken from stripe skinner cell `cell`; without a skinner the
// icon stays empty.
void SetUpDialog(Form& form, int height, Image& icon, int cell) {
    form.Border = BorderStyle::Dialog;
    form.Position = FormPosition::ScreenCenter;
    form.MinimizeBox = false;
    form.MaximizeBox = false;
    form.SetClientSize(480, height);
    form.SetColor(RGB(255, 255, 255));
    icon.SetBounds(12, 12, 48, 48);
    if (gStripeSkinner)
        icon.SetPicture(gStripeSkinner->GetOnePngImage(48, cell, false, 1.0f));
}

// Runs from OnCreate, after the constructor has set the built-in captions that the translation
// files replace for the chosen language.
void Translate(Form& form) {
    ComponentTranslatable self(form);
    TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
}

// Sets Tag to 1 on each listed control; the edit fields and the icon are left out of every list in
// this file.
void MarkTranslatable(std::initializer_list<Control*> controls) {
    for (Control* control : controls)
        control->Tag = 1;
}

}  // namespace

TForm_KTRV_ST_CommandLine::TForm_KTRV_ST_CommandLine() : Form(nullptr, L"Form_KTRV_ST_CommandLine") {
    SetCaption(L"Kommandozeile ändern");
    SetUpDialog(*this, 170, Image1, 19);
    HTMLabel_ST_ChangeCommandline.SetBounds(72, 12, 396, 48);
    HTMLabel_ST_ChangeCommandline.SetHTMLText(
        L"Geben Sie die neue Kommandozeile des Autostart-Eintrages ein. Die alte wird vorher gesichert.");
    Label1.SetBounds(72, 72, 396, 16);
    Label1.SetCaption(L"Neue Kommandozeile:");
    Edit1.SetBounds(72, 92, 396, 22);
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(288, 130, 84, 28);
    Button_Ok.Default = true;
    // The page reads OK after ShowModal, not the modal result, so each button sets OK together
    // with the result.
    Button_Ok.OnClick = [this](Control&) {
        OK = true;
        SetModalResult(kModalOk);
    };
    Button_Cancel.SetCaption(L"Abbrechen");
    Button_Cancel.SetBounds(384, 130, 84, 28);
    Button_Cancel.Cancel = true;
    Button_Cancel.OnClick = [this](Control&) {
        OK = false;
        SetModalResult(kModalCancel);
    };
    MarkTranslatable({&HTMLabel_ST_ChangeCommandline, &Label1, &Button_Ok, &Button_Cancel});
    // OK is reset when the window is created, so closing the window any other way reads as a
    // cancel.
    OnCreate = [this](Form&) {
        OK = false;
        Translate(*this);
    };
}

TForm_KTRV_ST_CommandLine::~TForm_KTRV_ST_CommandLine() {
    Destroy();
}

TForm_KTRV_ST_NewEntry::TForm_KTRV_ST_NewEntry() : Form(nullptr, L"Form_KTRV_ST_NewEntry") {
    SetCaption(L"Neuer Autostart-Eintrag");
    SetUpDialog(*this, 230, Image1, 17);
    HTMLabel_Options_Tab5.SetBounds(72, 12, 396, 40);
    HTMLabel_Options_Tab5.SetHTMLText(
        L"Geben Sie einen Namen und die Kommandozeile des Programms ein, das mit Windows starten soll.");
    Label2.SetBounds(72, 60, 396, 16);
    Label2.SetCaption(L"Name des Autostart-Eintrages:");
    Edit_Name.SetBounds(72, 78, 396, 22);
    Label1.SetBounds(72, 108, 396, 16);
    Label1.SetCaption(L"Kommandozeile:");
    // Narrower than the name field to leave room for the browse button beside it.
    Edit_CommandLine.SetBounds(72, 126, 360, 22);
    Button1.SetCaption(L"...");
    Button1.SetBounds(438, 126, 30, 22);
    Button1.OnClick = [this](Control&) { Button1Click(); };
    CheckBox_AllUsers.SetBounds(72, 158, 396, 18);
    CheckBox_AllUsers.SetCaption(L"Dieser Autostart-Eintrag soll für alle Benutzer gelten");
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(288, 192, 84, 28);
    Button_Ok.Default = true;
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Cancel.SetCaption(L"Abbrechen");
    Button_Cancel.SetBounds(384, 192, 84, 28);
    Button_Cancel.Cancel = true;
    Button_Cancel.OnClick = [this](Control&) {
        OK = false;
        SetModalResult(kModalCancel);
    };
    MarkTranslatable(
        {&HTMLabel_Options_Tab5, &Label2, &Label1, &Button1, &CheckBox_AllUsers, &Button_Ok, &Button_Cancel});
    OnCreate = [this](Form&) {
        OK = false;
        Translate(*this);
    };
}

TForm_KTRV_ST_NewEntry::~TForm_KTRV_ST_NewEntry() {
    Destroy();
}

// Both fields must hold more than spaces, or the dialog warns and stays open. The page's warning
// box is used when ShowWarning is set, and a plain message box otherwise. Only a complete entry
// sets OK and closes the dialog.
void TForm_KTRV_ST_NewEntry::Button_OkClick() {
    if (Trim(Edit_CommandLine.Text()).empty() || Trim(Edit_Name.Text()).empty()) {
        if (ShowWarning)
            ShowWarning(MESSAGE_ST_COMMAND_OR_NAME_EMPTY);
        else
            MessageBoxW(Handle(), MESSAGE_ST_COMMAND_OR_NAME_EMPTY.c_str(), gProductTitle.c_str(),
                        MB_OK | MB_ICONWARNING);
        return;
    }
    OK = true;
    SetModalResult(kModalOk);
}

// Puts the chosen path into the command field as it is, replacing any text and arguments; a
// cancelled file dialog changes nothing.
void TForm_KTRV_ST_NewEntry::Button1Click() {
    FileDialogOptions options;
    options.filter = L"Executeable|*.exe";
    options.defaultExtension = L"exe";
    if (std::optional<std::wstring> file = ShowOpenDialog(Handle(), options))
        Edit_CommandLine.SetText(*file);
}
