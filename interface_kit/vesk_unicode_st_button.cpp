/*
 * Lays out and paints a light windowless text button. LayoutStButton computes every position from
 * plain metrics, with no window involved. Paint fills those metrics from the control's state,
 * measuring the caption in the current state font. It then applies the layout, grows or shrinks
 * the button for auto width, and draws the glyph, the image-list image, the right-side picture,
 * the shadow and the caption. Mouse enter and leave set mouseInside_, which picks the hot font at
 * the next paint.
 */
#include "interface_kit/vesk_unicode_st_button.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/canvas.h"
#include "platform/graphics/image_list.h"

StButtonLayout LayoutStButton(const StButtonMetrics& m) {
    StButtonLayout l;
    // w includes the shadow's extra pixel.
    int w = m.captionWidth + (m.shadow ? 1 : 0);
    // Auto width counts the image-list image too, so a caption after an image is never cut off.
    l.width = m.autoWidth ? w + m.glyphWidth + 4 + (m.imageWidth > 0 ? m.imageWidth + 4 : 0) : m.width;
    // Uses the rest font's height in both states, so the caption does not jump when the hot font
    // differs; height 25 with a 13-pixel font gives 6 - 2 = 4.
    l.textY = (m.height - m.restFontHeight) / 2 - 2;
    l.textX = m.glyphWidth + 4;
    if (m.imageWidth > 0)
        l.textX += m.imageWidth + 4;
    if (m.alignment == TextAlignment::Right) {
        // Right alignment puts the caption flush with the right edge; the glyph and image are then
        // placed left of it and can reach negative x.
        l.textX = l.width - w;
    } else if (m.alignment == TextAlignment::Center) {
        // Shifted right by half the glyph and half the image so that the group sits centred; width
        // 88, w 50, glyph 16 gives 19 + 8 = 27, and results below 0 are clamped to 0.
        l.textX = (l.width - w) / 2 + m.glyphWidth / 2 + (m.imageWidth > 0 ? m.imageWidth / 2 : 0);
        l.textX = std::max(l.textX, 0);
    }
    // The glyph and the image each end 4 pixels before the text.
    l.glyphX = l.textX - m.glyphWidth - 4;
    l.glyphY = (m.height - m.glyphHeight) / 2;
    l.imageX = l.textX - m.imageWidth - 4;
    l.imageY = (m.height - m.imageHeight) / 2;
    return l;
}

TVeskUnicodeSTButton::TVeskUnicodeSTButton(Component* owner, std::wstring_view name)
    : GraphicControl(owner, name) {
    SetDefaultSize(88, 25);
    SetCaption(L"xxxxxx");
    SetCursor(IDC_HAND);
}

void TVeskUnicodeSTButton::SetGlyphRightSide(const Bitmap32& picture) {
    glyphRightSide_ = picture;
    Invalidate();
}

void TVeskUnicodeSTButton::SetGlyph(const Bitmap32& picture) {
    glyph_ = picture;
    Invalidate();
}

void TVeskUnicodeSTButton::SetFontHOT(const Font& font) {
    fontHot_ = font;
    Invalidate();
}

void TVeskUnicodeSTButton::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void TVeskUnicodeSTButton::SetShadow(bool shadow) {
    shadow_ = shadow;
    Invalidate();
}

void TVeskUnicodeSTButton::SetShadowColor(COLORREF color) {
    shadowColor_ = color;
    Invalidate();
}

void TVeskUnicodeSTButton::MouseEnter() {
    mouseInside_ = true;
    // mouseInside_ follows the pointer even while the button is disabled, and Paint uses it; the
    // base handler and the repaint run only when the button is enabled.
    if (!Enabled())
        return;
    GraphicControl::MouseEnter();
    Invalidate();
}

void TVeskUnicodeSTButton::MouseLeave() {
    mouseInside_ = false;
    if (!Enabled())
        return;
    GraphicControl::MouseLeave();
    Invalidate();
}

void TVeskUnicodeSTButton::Paint(Canvas& canvas) {
    const Font& stateFont = mouseInside_ ? fontHot_ : GetFont();
    canvas.SetFont(stateFont);
    // An ImageIndex of -1 or a missing image list shows no image.
    bool showImage = Images && ImageIndex != -1;
    StButtonMetrics m;
    m.width = Width();
    m.height = Height();
    // The rest font's height is used even in the hot state; only the caption width comes from the
    // state font.
    m.restFontHeight = std::abs(GetFont().height);
    m.captionWidth = canvas.TextWidth(Caption());
    m.shadow = shadow_;
    m.autoWidth = AutoWidth;
    m.alignment = alignment_;
    m.glyphWidth = glyph_.Width();
    m.glyphHeight = glyph_.Height();
    m.imageWidth = showImage ? Images->Width() : 0;
    m.imageHeight = showImage ? Images->Height() : 0;
    StButtonLayout l = LayoutStButton(m);
    if (AutoWidth && l.width != Width())
        SetWidth(l.width);  // the parent draws the grown part next
    if (!glyph_.Empty())
        canvas.Draw(l.glyphX, l.glyphY, glyph_);
    if (showImage)
        Images->Draw(canvas.Dc(), l.imageX, l.imageY, ImageIndex, true);
    if (!glyphRightSide_.Empty())
        canvas.Draw(GlyphRightSide_OffsetX, GlyphRightSide_OffsetY, glyphRightSide_);
    // The pictures are drawn even when there is no caption.
    if (Caption().empty())
        return;
    // The shadow goes first so that the caption is drawn over it.
    if (shadow_)
        canvas.TextOut(l.textX + 1, l.textY + 1, Caption(), shadowColor_);
    canvas.TextOut(l.textX, l.textY, Caption());
}
