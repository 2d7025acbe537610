// interface_kit/vesk_unicode_st_button.h — the light windowless text button of the pages: a Unicode
// caption after an optional glyph or image-list image, an optional 1-pixel shadow, a second font while
// the mouse is over it, and an extra picture at a free place. It has no pressed or disabled look.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/label.h"
#include "platform/graphics/bitmap32.h"

class ImageList;

// Where the parts of the button go; computed without windows from the measured sizes.
struct StButtonMetrics {
    int width = 0, height = 0;
    int restFontHeight = 0;  // |height| of the rest font, used in both states
    int captionWidth = 0;    // measured in the state font
    bool shadow = false;
    bool autoWidth = false;
    TextAlignment alignment = TextAlignment::Left;
    int glyphWidth = 0, glyphHeight = 0;
    int imageWidth = 0, imageHeight = 0;  // 0 when no image-list image is shown
};

struct StButtonLayout {
    int width = 0;  // the button's width after auto sizing
    int textX = 0, textY = 0;
    int glyphX = 0, glyphY = 0;
    int imageX = 0, imageY = 0;
};

[[nodiscard]] StButtonLayout LayoutStButton(const StButtonMetrics& m);

class TVeskUnicodeSTButton : public GraphicControl {
public:
    TVeskUnicodeSTButton(Component* owner, std::wstring_view name);

    void SetGlyphRightSide(const Bitmap32& picture);
    const Bitmap32& GlyphRightSide() const { return glyphRightSide_; }
    int GlyphRightSide_OffsetX = 0;
    int GlyphRightSide_OffsetY = 0;
    void SetGlyph(const Bitmap32& picture);
    const Bitmap32& Glyph() const { return glyph_; }
    // The font at rest is the control's font (SetFont); this one is used while the mouse is inside.
    void SetFontHOT(const Font& font);
    const Font& FontHOT() const { return fontHot_; }
    bool AutoWidth = true;  // width follows glyph, image and caption at the next paint
    void SetAlignment(TextAlignment alignment);
    TextAlignment Alignment() const { return alignment_; }
    void SetShadow(bool shadow);
    bool Shadow() const { return shadow_; }
    void SetShadowColor(COLORREF color);
    COLORREF ShadowColor() const { return shadowColor_; }
    ImageList* Images = nullptr;  // not owned
    int ImageIndex = -1;
    bool MouseIsInside() const { return mouseInside_; }

    void Paint(Canvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;
    std::wstring_view Kind() const override { return L"TVeskUnicodeSTButton"; }

private:
    Bitmap32 glyphRightSide_;
    Bitmap32 glyph_;
    Font fontHot_;
    TextAlignment alignment_ = TextAlignment::Left;
    bool shadow_ = false;
    COLORREF shadowColor_ = RGB(0, 0, 0);
    bool mouseInside_ = false;
};
