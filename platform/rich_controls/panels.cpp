// platform/rich_controls/panels.cpp — painting the skinned containers.
#include "platform/rich_controls/panels.h"

#include "platform/forms/canvas.h"

// Paints the backgrounds of the two skinned panels under their children. AdvPanel shows its
// background picture if it has one, and otherwise a vertical gradient from its colour down to
// ColorTo, or a plain colour when ColorTo is the default. SmoothPanel always paints its gradient,
// draws its picture on top, and adds a border if one is set.
AdvPanel::AdvPanel(Component* owner, std::wstring_view name) : WinControl(owner, name) {}

void AdvPanel::SetBackground(Bitmap32 picture, PicturePosition position) {
    background_ = std::move(picture);
    position_ = position;
    Invalidate();
}

void AdvPanel::PaintWindow(Canvas& canvas) {
    const Size client = ClientSize();
    const Rect all{0, 0, client.width, client.height};
    if (!background_.Empty()) {
        DrawPicture(canvas.Dc(), all, background_, position_);
        // The picture covers the whole client area, so no gradient is drawn under it.
        return;
    }
    const COLORREF from = EffectiveColor();
    FillGradient(canvas.Dc(), all, from, ColorTo == kColorDefault ? from : ColorTo);
}

SmoothPanel::SmoothPanel(Component* owner, std::wstring_view name) : WinControl(owner, name) {}

void SmoothPanel::PaintWindow(Canvas& canvas) {
    const Size client = ClientSize();
    const Rect all{0, 0, client.width, client.height};
    FillGradient(canvas.Dc(), all, Fill.Color, Fill.ColorTo);
    // An empty Fill.Picture draws nothing here, which leaves the gradient showing.
    DrawPicture(canvas.Dc(), all, Fill.Picture, Fill.PicturePos);
    if (Fill.BorderColor != kColorDefault)
        canvas.FrameRect(all, Fill.BorderColor);
}
