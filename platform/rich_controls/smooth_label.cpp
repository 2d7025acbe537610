// platform/rich_controls/smooth_label.cpp — the caption through GDI+.
#include "platform/rich_controls/smooth_label.h"

#include <algorithm>

#include "platform/forms/canvas.h"
#include "platform/graphics/gdiplus_text.h"

namespace {

// Packs a COLORREF and an opacity into one Argb. The opacity is clamped to 0..255 first, so an
// Opacity of 300 draws fully opaque and -5 fully transparent.
Argb ToArgb(COLORREF color, int opacity) {
    return MakeArgb(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)), GetRValue(color),
                    GetGValue(color), GetBValue(color));
}

}  // namespace

SmoothLabel::SmoothLabel(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(120, 24);
}

void SmoothLabel::Paint(Canvas& canvas) {
    const Font& font = GetFont();
    // The sign of font.height is dropped, so heights of -16 and 16 both give a 16-unit GDI+ font.
    const GdipFont face(font.name, static_cast<float>(std::abs(font.height)), font.bold, font.underline);
    // Nothing is drawn when the GDI+ font could not be created or when the caption is empty.
    if (!face.Ok() || Caption().empty())
        return;
    const TextAlign align = Alignment == TextAlignment::Right    ? TextAlign::Right
                            : Alignment == TextAlignment::Center ? TextAlign::Center
                                                                 : TextAlign::Left;
    const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
    // The shadow is drawn before the caption, moved ShadowOffset right and down, so the caption
    // painted next lies over it.
    if (Shadow)
        face.Draw(canvas.Dc(), Caption(), static_cast<float>(ShadowOffset), static_cast<float>(ShadowOffset),
                  ToArgb(ShadowColor, Opacity), TextRendering::AntiAlias, align, w, h);
    // A disabled label takes the system gray-text colour instead of the font colour, at the same
    // opacity.
    face.Draw(canvas.Dc(), Caption(), 0, 0,
              ToArgb(Enabled() ? font.color : ::GetSysColor(COLOR_GRAYTEXT), Opacity),
              TextRendering::AntiAlias, align, w, h);
}
