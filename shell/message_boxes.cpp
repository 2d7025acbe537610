// shell/message_boxes.cpp — the main window's seven boxes: a stripe icon, the text and the product title
// handed to the skinned question dialog. While a box is open no page switch runs (the host holds
// requests back), so the caller's page is still there when the box returns.
#include <windows.h>

#include "core/environment.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/form_yes_no.h"
#include "interface_kit/messages.h"
#include "platform/graphics/image_decode.h"
#include "shell/main_window.h"

namespace {

// Indices of the images in the stripe skinner's strip, handed to RunBox as stripeIndex; kIconSize
// is the pixel size asked of the skinner for every box icon.
constexpr int kIconQuestion = 2;
constexpr int kIconInformation = 3;
constexpr int kIconWarning = 4;
constexpr int kIconError = 5;
constexpr int kIconSize = 64;

// Registry key under HKEY_LOCAL_MACHINE where Show_Reboot_Hinweis reads and writes the value that
// silences the reboot box.
std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

// The background is loaded from the skin folder only while gAskerBackground is still empty, so
// later boxes reuse the first picture.
void EnsureAskerBackground() {
    if (gAskerBackground.Empty())
        gAskerBackground = LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp");
}

}  // namespace

// Every box goes through here, and the three- and one-argument wrappers only choose the stripe
// image, the kind and the check box. With ask set, the question dialog's answer is returned;
// otherwise the info box is shown and kAnswerOk is returned. remember is passed by reference, so
// the check box's state reaches the caller.
int TForm_CX7::RunBox(int stripeIndex,
                      bool ask,
                      const std::wstring& text,
                      int defaultButton,
                      bool& remember,
                      bool showCheckBox,
                      const std::wstring& checkBoxText) {
    // The scope ends at either return, so the host stays busy for exactly as long as the dialog is
    // open.
    ModuleHost::BusyScope busy(host_);
    EnsureAskerBackground();
    Bitmap32 icon;
    // Without a stripe skinner the icon stays a default-constructed Bitmap32.
    if (gStripeSkinner)
        icon = gStripeSkinner->GetOnePngImage(kIconSize, stripeIndex, false, 1.0f);
    // An empty gProductTitle falls back to the built-in kProductTitle.
    const std::wstring caption = gProductTitle.empty() ? std::wstring(kProductTitle) : gProductTitle;
    if (ask)
        return AskYesNo(&icon, text, caption, defaultButton, remember, showCheckBox, checkBoxText);
    ShowInfoBox(&icon, text, caption, remember, showCheckBox, checkBoxText);
    return kAnswerOk;
}

// The check box is hidden and its state is dropped; the caller gets only the dialog's answer. In
// the tests, clicking Yes makes this return 6.
int TForm_CX7::AskYesOrNo(const std::wstring& text, int defaultButton) {
    bool remember = false;
    return RunBox(kIconQuestion, true, text, defaultButton, remember, false, L"");
}

int TForm_CX7::AskYesOrNo_Custom(const std::wstring& text,
                                 const std::wstring& checkBoxText,
                                 int stripeIndex,
                                 int defaultButton,
                                 bool showCheckBox,
                                 bool& checkResult) {
    return RunBox(stripeIndex, true, text, defaultButton, checkResult, showCheckBox, checkBoxText);
}

void TForm_CX7::Show_Info(const std::wstring& text) {
    Show_CustomMessage(text, kIconInformation);
}

void TForm_CX7::Show_Warning(const std::wstring& text) {
    Show_CustomMessage(text, kIconWarning);
}

void TForm_CX7::Show_Error(const std::wstring& text) {
    Show_CustomMessage(text, kIconError);
}

// No default button and no check box; nothing is returned.
void TForm_CX7::Show_CustomMessage(const std::wstring& text, int stripeIndex) {
    bool remember = false;
    RunBox(stripeIndex, false, text, 0, remember, false, L"");
}

void TForm_CX7::Show_Reboot_Hinweis() {
    // A stored 1 skips the box entirely. The value is written below once the user ticks the box's
    // check box, so each later call returns here.
    if (RegReadInteger(HKEY_LOCAL_MACHINE, OptionsKey(), L"HideNeedRebootMessage") == 1)
        return;
    bool remember = false;
    RunBox(kIconInformation, false, MESSAGEHTML_REBOOT_NEEDED_V2, 0, remember, true,
           MESSAGE_REBOOT_NEEDED_CHECKBOX);
    if (remember)
        RegWriteInteger(HKEY_LOCAL_MACHINE, OptionsKey(), L"HideNeedRebootMessage", 1);
}
