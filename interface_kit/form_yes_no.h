// interface_kit/form_yes_no.h — the program's one question box: a skinned modal form with a 64-pixel
// stripe icon, the message text, an optional "remember" check box and two answer buttons or one OK.
// Answers: IDYES (6) for the yes button, IDNO (7) for the no button, kAnswerOk (99) for OK. The box
// cannot be closed any other way (no close box; Alt+F4 and Escape are refused).
//
// The button texts come from the message table; the skin's background is the program-wide
// gAskerBackground. The message text is HTML mark-up, shown by the HTML label of the rich controls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/rich_controls/html_label.h"

inline constexpr int kAnswerYes = 6;  // IDYES
inline constexpr int kAnswerNo = 7;   // IDNO
inline constexpr int kAnswerOk = 99;

// The skin's Background_Asker.bmp, loaded by the main window; empty = plain white box.
extern Bitmap32 gAskerBackground;

// The message's markup reduced to plain text: <BR> and </P> break the line, other tags go, the common
// entities are decoded.
[[nodiscard]] std::wstring AskerPlainText(std::wstring_view html);

enum class AskerKind {
    YesNo,
    OkAbort,
    Info,
    CustomButtons,
};

struct AskerRequest {
    AskerKind kind = AskerKind::YesNo;
    const Bitmap32* image = nullptr;  // the icon; null = none
    std::wstring text;
    std::wstring caption;
    int defaultButton = 0;  // 6 focuses yes, 7 no; other values leave the tab order's first
    bool showRemember = false;
    std::wstring rememberText;
    std::wstring yesText, noText;  // CustomButtons only
};

class TForm_YesNo : public Form {
public:
    TForm_YesNo();
    ~TForm_YesNo() override;

    // Steps 2 to 7 of showing: background, icon, text, check box, buttons, caption, focus.
    void Configure(const AskerRequest& request);
    void SetMessageText(std::wstring_view html);

    unsigned RESULT = 0;  // 0 while open, then 6, 7 or 99

    // Declared in the designer's order: these names are the translation keys.
    Image Image1{this, L"Image1"};
    CheckBox CheckBox_Remember{this, L"CheckBox_Remember"};
    Button Button_Ok{this, L"Button_Ok"};
    Button Button_Ja{this, L"Button_Ja"};
    Button Button_Nein{this, L"Button_Nein"};
    HtmlLabel HTMLabel1{this, L"HTMLabel1"};
    Image Image_Back{this, L"Image_Back"};

    std::wstring_view Kind() const override { return L"TForm_YesNo"; }

private:
    void FormCreate();
    void Answer(unsigned result);
    Button* pendingFocus_ = nullptr;
};

// The one box open at a time (null when none); a box asked for while another is open nests.
extern TForm_YesNo* Form_YesNo;

int AskYesNo(const Bitmap32* image,
             const std::wstring& text,
             const std::wstring& caption,
             int defaultButton,
             bool& remember,
             bool showRemember,
             const std::wstring& rememberText);
void ShowInfoBox(const Bitmap32* image,
                 const std::wstring& text,
                 const std::wstring& caption,
                 bool& remember,
                 bool showRemember,
                 const std::wstring& rememberText);
int AskOkAbort(const Bitmap32* image,
               const std::wstring& text,
               const std::wstring& caption,
               int defaultButton,
               bool& remember,
               bool showRemember,
               const std::wstring& rememberText);
int AskCustomButtons(const Bitmap32* image,
                     const std::wstring& text,
                     const std::wstring& caption,
                     int defaultButton,
                     const std::wstring& noText,
                     const std::wstring& yesText);
// The common worker of the four: shows the box modally; `remember` (may be null) gets the check box.
// Returns 0 (no answer) only when the application is ending and the box could not run.
int RunAsker(const AskerRequest& request, bool* remember);
