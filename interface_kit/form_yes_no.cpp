/*
 * Builds and runs the modal question box. The constructor lays out fixed controls and wires each
 * button to Answer, which stores the answer code in RESULT and then closes; the close query
 * refuses every close while RESULT is still 0. RunAsker creates a fresh form, makes it the current
 * Form_YesNo, lets Configure adapt texts, visibility and geometry to the request's kind, shows it
 * modally, then reads RESULT and the check box and restores the previous Form_YesNo. The four
 * public ask functions only pack their arguments into an AskerRequest for RunAsker.
 */
#include "interface_kit/form_yes_no.h"

#include <algorithm>
#include <utility>

#include "interface_kit/messages.h"
#include "platform/forms/canvas.h"

Bitmap32 gAskerBackground;
TForm_YesNo* Form_YesNo = nullptr;

namespace {

// The label's height when the check box is hidden, up from the 92 set in the constructor: the text
// then reaches down over the empty check box row.
constexpr int kTextHeightWithoutRemember = 113;
// Custom-button boxes lose this much height, giving a client height of 180 - 32 = 148 and a button
// top of 140 - 32 = 108.
constexpr int kCustomButtonsShift = 32;

}  // namespace

std::wstring AskerPlainText(std::wstring_view html) {
    std::wstring out;
    for (std::size_t i = 0; i < html.size();) {
        wchar_t c = html[i];
        if (c == L'<') {
            std::size_t end = html.find(L'>', i);
            // A '<' without a closing '>' is not a tag: the rest of the text is copied as it
            // stands, e.g. "unclosed <tag" is unchanged.
            if (end == std::wstring_view::npos) {
                out.append(html.substr(i));
                break;
            }
            std::wstring tag(html.substr(i + 1, end - i - 1));
            // Tag names are compared upper-cased, so "<br>" and "<BR>" both break the line. Only
            // the exact forms listed count; opening tags such as "<P>" and all others are dropped
            // without output.
            std::transform(tag.begin(), tag.end(), tag.begin(), ::towupper);
            if (tag == L"BR" || tag == L"BR/" || tag == L"/P" || tag == L"/LI")
                out.push_back(L'\n');
            i = end + 1;
            continue;
        }
        if (c == L'&') {
            // Only these five entities are decoded. A '&' that starts none of them falls through
            // and is copied, e.g. "&copy;" stays as it is.
            static const std::pair<std::wstring_view, wchar_t> kEntities[] = {
                {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&nbsp;", L' '}};
            bool matched = false;
            for (const auto& [name, ch] : kEntities) {
                if (html.substr(i, name.size()) == name) {
                    out.push_back(ch);
                    i += name.size();
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

TForm_YesNo::TForm_YesNo() : Form(nullptr, L"Form_YesNo") {
    // Configure always replaces this caption with the request's.
    SetCaption(L"Frage");
    SetClientSize(460, 180);
    SetColor(RGB(255, 255, 255));
    Border = BorderStyle::Single;
    SystemMenu = false;
    StayOnTop = true;
    Position = FormPosition::ScreenCenter;
    Font font;  // Tahoma 8 pt
    SetFont(font);

    // Windowless parts paint in parenting order: the background first, behind everything.
    Image_Back.SetParent(this);
    Image_Back.SetAlign(Align::Client);
    Image_Back.Stretch = true;
    Image1.SetParent(this);
    Image1.SetBounds(8, 16, 64, 64);
    Image1.AutoSize = true;
    HTMLabel1.SetParent(this);
    HTMLabel1.SetBounds(88, 16, 368, 92);
    HTMLabel1.WordWrap = true;
    // Native windows are made in tab order: check box, yes, no, OK.
    CheckBox_Remember.SetParent(this);
    CheckBox_Remember.SetBounds(88, 114, 361, 17);
    CheckBox_Remember.SetCaption(L"xxx");
    Button_Ja.SetParent(this);
    Button_Ja.SetBounds(133, 140, 96, 29);
    Button_Ja.SetCaption(L"Ja");
    Button_Nein.SetParent(this);
    Button_Nein.SetBounds(237, 140, 96, 29);
    Button_Nein.SetCaption(L"Nein");
    Button_Ok.SetParent(this);
    // The OK button starts above the answer row, and only the Info kind moves it down to the
    // buttons' top of 140.
    Button_Ok.SetBounds(185, 79, 96, 27);
    Button_Ok.SetCaption(L"Ok");

    Button_Ja.OnClick = [this](Control&) { Answer(kAnswerYes); };
    Button_Nein.OnClick = [this](Control&) { Answer(kAnswerNo); };
    Button_Ok.OnClick = [this](Control&) { Answer(kAnswerOk); };
    OnCreate = [this](Form&) { FormCreate(); };
    // Refuses the close box, Alt+F4 and any other close until Answer has stored a non-zero RESULT.
    OnCloseQuery = [this](Form&, bool& canClose) { canClose = RESULT != 0; };
    // Configure runs before the window is shown, so the default button is remembered and focused
    // here once the box is visible.
    OnShow = [this](Form&) {
        if (pendingFocus_)
            pendingFocus_->SetFocus();
    };
}

TForm_YesNo::~TForm_YesNo() {
    Destroy();
}

void TForm_YesNo::FormCreate() {
    // Each creation starts unanswered, which keeps the close query refusing.
    RESULT = 0;
}

void TForm_YesNo::Answer(unsigned result) {
    // RESULT must be set before Close, or the close query would refuse this close too.
    RESULT = result;
    Close();
}

void TForm_YesNo::SetMessageText(std::wstring_view html) {
    HTMLabel1.SetHTMLText(html);
}

void TForm_YesNo::Configure(const AskerRequest& r) {
    if (!gAskerBackground.Empty())
        Image_Back.SetPicture(gAskerBackground);
    if (r.image)
        Image1.SetPicture(*r.image);
    SetMessageText(r.text);

    bool custom = r.kind == AskerKind::CustomButtons;
    // The check box never shows for custom buttons and then has no caption.
    CheckBox_Remember.SetVisible(r.showRemember && !custom);
    CheckBox_Remember.SetCaption(custom ? L"" : r.rememberText);
    // Only a box with a hidden check box that is not a custom box gets the taller text; a custom
    // box shrinks instead.
    if (!CheckBox_Remember.Visible() && !custom)
        HTMLabel1.SetHeight(kTextHeightWithoutRemember);

    // OK's caption is set for every kind, even when the button stays hidden.
    Button_Ok.SetCaption(MESSAGE_ASKER_OK);
    bool info = r.kind == AskerKind::Info;
    Button_Ok.SetVisible(info);
    Button_Ja.SetVisible(!info);
    Button_Nein.SetVisible(!info);
    switch (r.kind) {
        case AskerKind::YesNo:
            Button_Ja.SetCaption(MESSAGE_ASKER_YES);
            Button_Nein.SetCaption(MESSAGE_ASKER_NO);
            Button_Nein.SetTop(Button_Ja.Top());
            break;
        case AskerKind::OkAbort:
            Button_Ja.SetCaption(MESSAGE_ASKER_OK);
            Button_Nein.SetCaption(MESSAGE_ABORT);
            Button_Nein.SetTop(Button_Ja.Top());
            break;
        case AskerKind::Info:
            // Moves OK from its starting top of 79 onto the answer row at 140.
            Button_Ok.SetTop(Button_Ja.Top());
            break;
        case AskerKind::CustomButtons: {
            Button_Ja.SetCaption(r.yesText);
            Button_Nein.SetCaption(r.noText);
            // Shrinks the box first, then moves both buttons up by the same amount: 140 becomes
            // 108.
            SetClientSize(460, 180 - kCustomButtonsShift);
            Button_Ja.SetTop(Button_Ja.Top() - kCustomButtonsShift);
            Button_Nein.SetTop(Button_Ja.Top());
            // The button texts are measured on a screen DC with the box's own font. Both buttons
            // get the wider width plus 16, e.g. 60 and 72 pixels give 88 for both.
            HDC dc = ::GetDC(nullptr);
            Canvas canvas(dc);
            canvas.SetFont(GetFont());
            int w = std::max(canvas.TextWidth(r.yesText), canvas.TextWidth(r.noText)) + 16;
            ::ReleaseDC(nullptr, dc);
            // The yes button starts 16 pixels inside the label's left edge (88 + 16 = 104). The no
            // button ends 16 pixels inside its right edge, at left 88 + 368 - w - 16.
            Button_Ja.SetBounds(HTMLabel1.Left() + 16, Button_Ja.Top(), w, Button_Ja.Height());
            Button_Nein.SetBounds(HTMLabel1.Left() + HTMLabel1.Width() - w - 16, Button_Nein.Top(), w,
                                  Button_Nein.Height());
            break;
        }
    }
    SetCaption(r.caption);
    // Cleared first so that an earlier request's choice cannot stick. An info box never gets a
    // pending focus, and values other than 6 and 7 leave the focus to the tab order.
    pendingFocus_ = nullptr;
    if (!info && r.defaultButton == kAnswerYes)
        pendingFocus_ = &Button_Ja;
    else if (!info && r.defaultButton == kAnswerNo)
        pendingFocus_ = &Button_Nein;
}

int RunAsker(const AskerRequest& request, bool* remember) {
    auto form = CreateForm<TForm_YesNo>();
    // Saves the box that is already open, if any, and installs this one; restoring it after
    // ShowModal lets questions nest.
    TForm_YesNo* outer = std::exchange(Form_YesNo, form.get());
    form->Configure(request);
    form->ShowModal();
    // Read after ShowModal returns, while the form object still exists.
    int result = static_cast<int>(form->RESULT);
    // A null remember skips the check box, as AskCustomButtons does.
    if (remember)
        *remember = form->CheckBox_Remember.Checked();
    Form_YesNo = outer;
    return result;
}

int AskYesNo(const Bitmap32* image,
             const std::wstring& text,
             const std::wstring& caption,
             int defaultButton,
             bool& remember,
             bool showRemember,
             const std::wstring& rememberText) {
    return RunAsker(
        {AskerKind::YesNo, image, text, caption, defaultButton, showRemember, rememberText, {}, {}},
        &remember);
}

void ShowInfoBox(const Bitmap32* image,
                 const std::wstring& text,
                 const std::wstring& caption,
                 bool& remember,
                 bool showRemember,
                 const std::wstring& rememberText) {
    // The answer is dropped: an info box only has OK.
    RunAsker({AskerKind::Info, image, text, caption, 0, showRemember, rememberText, {}, {}}, &remember);
}

int AskOkAbort(const Bitmap32* image,
               const std::wstring& text,
               const std::wstring& caption,
               int defaultButton,
               bool& remember,
               bool showRemember,
               const std::wstring& rememberText) {
    return RunAsker(
        {AskerKind::OkAbort, image, text, caption, defaultButton, showRemember, rememberText, {}, {}},
        &remember);
}

int AskCustomButtons(const Bitmap32* image,
                     const std::wstring& text,
                     const std::wstring& caption,
                     int defaultButton,
                     const std::wstring& noText,
                     const std::wstring& yesText) {
    // Custom boxes never show the check box, so there is no remember to return. The texts go in
    // the request as yes first, although the parameters list no first.
    return RunAsker(
        {AskerKind::CustomButtons, image, text, caption, defaultButton, false, {}, yesText, noText}, nullptr);
}
