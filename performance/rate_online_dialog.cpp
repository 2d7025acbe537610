// performance/rate_online_dialog.cpp — the star dialog of the community ratings.
#include "performance/rate_online_dialog.h"

#include "core/environment.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "platform/graphics/image_decode.h"

// Builds the whole layout in code. Translation, background, symbol and the reset of the rating
// wait for OnCreate.
TForm_RateOnline::TForm_RateOnline() : Form(nullptr, L"Form_RateOnline") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    StayOnTop = true;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Online bewerten");
    SetClientSize(460, 180);
    SetColor(RGB(255, 255, 255));
    Image_background.SetAlign(Align::Client);
    Image_background.Stretch = true;
    Image_Symbol.SetBounds(12, 12, 64, 64);
    for (Control* text : std::initializer_list<Control*>{&HTMLabel_Rate_Header_CX9, &Label_ObjectNameDESC,
                                                         &Label_RatingDESC_CX9, &Button_Ok, &Button_Cancel})
        text->Tag = 1;
    HTMLabel_Rate_Header_CX9.SetBounds(92, 10, 356, 62);
    HTMLabel_Rate_Header_CX9.SetHTMLText(
        L"Klicken Sie auf die gewünschte Bewertung und bestätigen Sie mit Ok. Die Bewertung wird online "
        L"übermittelt und beim nächsten Update berücksichtigt. Jeder Eintrag kann nur einmal bewertet "
        L"werden.");
    Label_ObjectNameDESC.SetBounds(92, 80, 60, 16);
    Label_ObjectNameDESC.SetCaption(L"Objekt:");
    Label_ObjectName.AutoSize = false;
    Label_ObjectName.SetBounds(156, 80, 292, 16);
    Font bold = Label_ObjectName.GetFont();
    bold.bold = true;
    Label_ObjectName.SetFont(bold);
    // Star n sits at x = 92 + (n-1)*20, so the 16-pixel stars leave 4-pixel gaps and star 5 ends
    // at 188, left of the rating label at 196. Each lambda keeps its own star number, so all five
    // share ImageClick.
    for (int star = 1; star <= 5; ++star) {
        Image& image = *StarImage(star);
        image.SetBounds(92 + (star - 1) * 20, 104, 16, 16);
        image.SetCursor(IDC_HAND);
        image.OnClick = [this, star](Control&) { ImageClick(star); };
    }
    Label_RatingDESC_CX9.SetBounds(196, 104, 252, 16);
    Font grey = Label_RatingDESC_CX9.GetFont();
    grey.color = RGB(128, 128, 128);
    Label_RatingDESC_CX9.SetFont(grey);
    Label_RatingDESC_CX9.SetCaption(L"Bewertung (1=nutzlos ; 5=sehr nützlich)");
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(268, 140, 84, 28);
    // Ok stays disabled until ImageClick enables it, so Ok can only close the dialog once a star
    // is chosen.
    Button_Ok.SetEnabled(false);
    Button_Ok.OnClick = [this](Control&) { Button_OkClick(); };
    Button_Cancel.SetCaption(L"Abbrechen");
    Button_Cancel.SetBounds(364, 140, 84, 28);
    Button_Cancel.Cancel = true;
    Button_Cancel.OnClick = [this](Control&) { Button_CancelClick(); };

    // Each creation starts with OK false and Rating at kNoRating, so all five stars draw empty.
    OnCreate = [this](Form&) {
        ComponentTranslatable self(*this);
        TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
        OK = false;
        Image_background.SetPicture(LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp"));
        Rating = kNoRating;
        DrawStars();
        if (gStripeSkinner)
            Image_Symbol.SetPicture(gStripeSkinner->GetOnePngImage(64, 31, false, 1.0f));
    };
}

TForm_RateOnline::~TForm_RateOnline() {
    Destroy();
}

// Maps 1..5 to Image1..Image5; any other number gives nullptr, which no caller here passes.
Image* TForm_RateOnline::StarImage(int star) {
    Image* images[] = {&Image1, &Image2, &Image3, &Image4, &Image5};
    return star >= 1 && star <= 5 ? images[star - 1] : nullptr;
}

// Loads both pictures on every call. Stars up to Rating are full: Rating 3 fills stars 1 to 3 and
// leaves 4 and 5 empty, while 0 and kNoRating leave all five empty.
void TForm_RateOnline::DrawStars() {
    const Bitmap32 empty = LoadPictureOrBlank(gProgramFolder + L"\\skins\\star_empty.png");
    const Bitmap32 full = LoadPictureOrBlank(gProgramFolder + L"\\skins\\star_full.png");
    const bool none = Rating == 0 || Rating == kNoRating;
    for (int star = 1; star <= 5; ++star)
        StarImage(star)->SetPicture(!none && star <= Rating ? full : empty);
}

// Ignores numbers outside 1..5, so Rating only ever holds a star number or kNoRating.
void TForm_RateOnline::ImageClick(int star) {
    if (star < 1 || star > 5)
        return;
    Rating = star;
    DrawStars();
    Button_Ok.SetEnabled(true);
}

void TForm_RateOnline::Button_OkClick() {
    OK = true;
    SetModalResult(kModalOk);
}

void TForm_RateOnline::Button_CancelClick() {
    OK = false;
    SetModalResult(kModalCancel);
}

// The result needs both OK and a rating in range. Closing the window any other way leaves OK false
// and gives kNoRating, even after a star was clicked.
int AskOnlineRating(const std::wstring& objectName) {
    auto dialog = CreateForm<TForm_RateOnline>();
    dialog->Label_ObjectName.SetCaption(objectName);
    dialog->ShowModal();
    return dialog->OK && dialog->Rating >= 1 && dialog->Rating <= 5 ? dialog->Rating : kNoRating;
}
