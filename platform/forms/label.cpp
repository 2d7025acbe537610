#include "platform/forms/label.h"

#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/resampler.h"

Label::Label(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(40, 13);
}

void Label::AdjustSize() {
    if (!AutoSize || WordWrap)
        return;
    WindowDc dc(nullptr);
    Canvas canvas(dc.Get());
    canvas.SetFont(GetFont());
    int w = canvas.TextWidth(Caption()), h = canvas.TextHeight(Caption());
    if (w != Width() || h != Height())
        SetBounds(Left(), Top(), w, h);
}

void Label::CaptionChanged() {
    AdjustSize();
}

void Label::FontChanged() {
    AdjustSize();
}

void Label::Paint(Canvas& canvas) {
    if (!Transparent) {
        COLORREF color = Color() != kColorDefault
                             ? Color()
                             : (Parent() ? Parent()->EffectiveColor() : ::GetSysColor(COLOR_BTNFACE));
        canvas.FillRect({0, 0, Width(), Height()}, color);
    }
    UINT format = DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    if (Alignment == TextAlignment::Right)
        format |= DT_RIGHT;
    else if (Alignment == TextAlignment::Center)
        format |= DT_CENTER;
    ::SetTextColor(canvas.Dc(), Enabled() ? GetFont().color : ::GetSysColor(COLOR_GRAYTEXT));
    canvas.DrawText({0, 0, Width(), Height()}, Caption(), format);
}

Image::Image(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(105, 105);
}

void Image::SetPicture(Bitmap32 picture) {
    picture_ = std::move(picture);
    scaled_.reset();
    if (AutoSize && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void Image::Paint(Canvas& canvas) {
    if (picture_.Empty())
        return;
    if (Stretch && (picture_.Width() != Width() || picture_.Height() != Height())) {
        if (!scaled_ || scaled_->Width() != Width() || scaled_->Height() != Height())
            scaled_ = ResampleLanczos3(picture_, Width(), Height());
        canvas.Draw(0, 0, *scaled_);
        return;
    }
    int x = Center ? (Width() - picture_.Width()) / 2 : 0,
        y = Center ? (Height() - picture_.Height()) / 2 : 0;
    canvas.Draw(x, y, picture_);
}
