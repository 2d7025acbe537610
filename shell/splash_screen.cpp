// shell/splash_screen.cpp — the splash screen.
#include "shell/splash_screen.h"

#include "core/environment.h"
#include "platform/graphics/image_decode.h"

TForm_CX_Splash* Form_CX_Splash = nullptr;

TForm_CX_Splash::TForm_CX_Splash() : Form(nullptr, L"Form_CX_Splash") {
    Border = BorderStyle::None;
    StayOnTop = true;
    Position = FormPosition::ScreenCenter;
    SetCaption(gProductTitle);
    SetClientSize(400, 200);
    Image1.SetBounds(0, 0, 400, 200);
    // The skins folder itself: the chosen skin is not loaded yet.
    Image1.SetPicture(LoadPictureOrBlank(gProgramFolder + L"\\skins\\splash.bmp"));
    Label1.AutoSize = false;
    Label1.Alignment = TextAlignment::Center;
    // The status line spans x 8 to 392 and ends at y 193, inside the 400 by 200 picture.
    Label1.SetBounds(8, 180, 384, 13);
    Font font = Label1.GetFont();
    font.color = RGB(70, 80, 96);
    Label1.SetFont(font);
}

TForm_CX_Splash::~TForm_CX_Splash() {
    Destroy();
}

void TForm_CX_Splash::SetStatus(const std::wstring& text) {
    // Repainting at once shows the new text without waiting for a later paint.
    Label1.SetCaption(text);
    Label1.Repaint();
}
