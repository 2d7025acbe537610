// platform/rich_controls/panels.h — the skinned containers: the tool-bar panel (colour gradient or a
// background picture, stretched or tiled) and the smooth panel (fill gradient and picture), both
// painting under their children.
#pragma once

#include "platform/forms/win_control.h"
#include "platform/graphics/bitmap32.h"
#include "platform/rich_controls/paint_util.h"

class AdvPanel : public WinControl {
public:
    AdvPanel(Component* owner, std::wstring_view name);
    COLORREF ColorTo = kColorDefault;  // with Color: a vertical gradient; default: plain Color
    void SetBackground(Bitmap32 picture, PicturePosition position);
    const Bitmap32& Background() const { return background_; }
    PicturePosition BackgroundPosition() const { return position_; }
    std::wstring_view Kind() const override { return L"TAdvPanel"; }

protected:
    void PaintWindow(Canvas& canvas) override;

private:
    Bitmap32 background_;
    PicturePosition position_ = PicturePosition::Stretched;
};

struct SmoothFill {
    COLORREF Color = RGB(255, 255, 255);
    COLORREF ColorTo = RGB(255, 255, 255);
    COLORREF BorderColor = kColorDefault;  // default: no border
    Bitmap32 Picture;
    PicturePosition PicturePos = PicturePosition::Stretched;
};

class SmoothPanel : public WinControl {
public:
    SmoothPanel(Component* owner, std::wstring_view name);
    SmoothFill Fill;  // call Invalidate after changing it
    std::wstring_view Kind() const override { return L"TAdvSmoothPanel"; }

protected:
    void PaintWindow(Canvas& canvas) override;
};
