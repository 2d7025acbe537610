// shell/about_box.cpp — the about box.
#include "shell/about_box.h"

#include <shellapi.h>

#include <cwctype>

#include "core/environment.h"
#include "core/product.h"
#include "interface_kit/form_translation.h"
#include "platform/graphics/image_decode.h"
#include "shell/navi_common.h"

using namespace navi;

namespace {
// Looks only at the first argument, upper-cased, so "-noversion" matches but the same word in a
// later position does not. A failed CommandLineToArgvW gives false, and the array is released with
// LocalFree as that call requires.
bool StartedWithNoVersion() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool noVersion = false;
    if (args && count > 1) {
        std::wstring first = args[1];
        for (wchar_t& c : first)
            c = static_cast<wchar_t>(std::towupper(c));
        noVersion = first == L"-NOVERSION";
    }
    if (args)
        LocalFree(args);
    return noVersion;
}
}  // namespace

TForm_About::TForm_About(bool showVersion) : Form(nullptr, L"Form_About") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    StayOnTop = true;
    SetColor(RGB(255, 255, 255));
    SetClientSize(417, 372);
    Image2.SetBounds(8, 8, 400, 200);
    if (auto picture = LoadImageFile(gProgramFolder + L"\\skins\\splash.bmp"))
        Image2.SetPicture(*picture);
    Label_Version.AutoSize = false;
    Label_Version.Alignment = TextAlignment::Right;
    Label_Version.SetBounds(208, 212, 200, 16);
    Label_Version.SetCaption(L"Version:");
    // Gives Tag 1 to the version label, both HTML labels and the button. Image1 and Image2 keep
    // their default tag.
    for (Component* text :
         std::initializer_list<Component*>{&Label_Version, &HTMLabel1, &HTMLabel2, &Button_Ok})
        text->Tag = 1;
    // The label is only hidden, not removed, so OnCreate still appends the version to its caption.
    Label_Version.SetVisible(showVersion);
    Image1.SetBounds(12, 236, 32, 32);
    Image1.SetPicture(StripeIcon(88, 32));
    HTMLabel2.SetBounds(52, 236, 356, 34);
    HTMLabel2.SetHTMLText(
        L"Die Defragmentierung arbeitet mit der Defragmentierungs-Technologie unseres "
        L"Partners.");
    HTMLabel1.SetBounds(12, 276, 396, 54);
    HTMLabel1.SetHTMLText(
        std::wstring(L"<b>") + kProductTitle +
        L"</b><br>Copyright © Pellior. Alle Rechte vorbehalten.<br>Dank an alle Übersetzer, "
        L"Tester und Anwender, die mit ihren Hinweisen geholfen haben.");
    Button_Ok.SetBounds(322, 338, 86, 26);
    Button_Ok.SetCaption(L"Ok");
    // With both Default and Cancel set, the one button handles both the default and the cancel
    // action, and each leads to Close.
    Button_Ok.Default = true;
    Button_Ok.Cancel = true;
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    // The number is appended only after TranslateComponent has run, because translation may
    // replace the "Version:" caption set earlier.
    OnCreate = [this](Form&) {
        TranslateComponent(*this);
        // The version follows the (translated) form text.
        Label_Version.SetCaption(Label_Version.Caption() + L" " + kProductVersion);
    };
}

TForm_About::~TForm_About() {
    Destroy();
}

void TForm_About::Button_OkClick() {
    Close();
}

// Drops every "&", so "&About" becomes "About" and "&&" leaves nothing behind.
std::wstring AboutBoxCaption(std::wstring_view menuCaption) {
    std::wstring caption;
    for (wchar_t c : menuCaption)
        if (c != L'&')
            caption += c;
    return caption;
}

void ShowAboutBox(std::wstring_view menuCaption) {
    // The version is shown unless the program was started with -NOVERSION. ShowModal returns once
    // Button_Ok closes the form.
    auto about = CreateForm<TForm_About>(!StartedWithNoVersion());
    about->SetCaption(AboutBoxCaption(menuCaption));
    about->ShowModal();
}
