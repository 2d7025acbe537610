#include "platform/graphics/gdiplus_text.h"

#include "platform/graphics/font_faces.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"
#include "platform/graphics/phase_timing.h"

struct GdipFont::Impl {
    std::unique_ptr<Gdiplus::FontFamily> family;
    std::unique_ptr<Gdiplus::Font> font;
};

GdipFont::GdipFont(const std::wstring& family, float emPixels, bool bold, bool underline)
    : impl_(std::make_unique<Impl>()) {
    PhaseScope timing(OpenPhase::Text);
    if (!EnsureGdiplus())
        return;
    impl_->family = std::make_unique<Gdiplus::FontFamily>(ResolveFontFace(family).c_str());
    const Gdiplus::FontFamily* use = impl_->family.get();
    if (use->GetLastStatus() != Gdiplus::Ok)
        use = Gdiplus::FontFamily::GenericSansSerif();
    int style = (bold ? Gdiplus::FontStyleBold : 0) | (underline ? Gdiplus::FontStyleUnderline : 0);
    impl_->font = std::make_unique<Gdiplus::Font>(use, emPixels, style, Gdiplus::UnitPixel);
}

GdipFont::~GdipFont() = default;

bool GdipFont::Ok() const {
    return impl_->font && impl_->font->GetLastStatus() == Gdiplus::Ok;
}

TextExtent GdipFont::Measure(HDC dc, std::wstring_view text) const {
    if (!Ok() || text.empty())
        return {};
    PhaseScope timing(OpenPhase::Text);
    Gdiplus::Graphics g(dc);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::RectF box;
    g.MeasureString(text.data(), static_cast<INT>(text.size()), impl_->font.get(), Gdiplus::PointF(0, 0),
                    &box);
    return {box.Width, box.Height};
}

void GdipFont::Draw(HDC dc,
                    std::wstring_view text,
                    float x,
                    float y,
                    Argb color,
                    TextRendering rendering,
                    TextAlign align,
                    float boxWidth,
                    float boxHeight) const {
    if (!Ok() || text.empty())
        return;
    PhaseScope timing(OpenPhase::Text);
    Gdiplus::Graphics g(dc);
    g.SetTextRenderingHint(rendering == TextRendering::ClearType ? Gdiplus::TextRenderingHintClearTypeGridFit
                                                                 : Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    auto length = static_cast<INT>(text.size());
    if (align == TextAlign::Left) {
        g.DrawString(text.data(), length, impl_->font.get(), Gdiplus::PointF(x, y), &brush);
        return;
    }
    Gdiplus::StringFormat format;
    format.SetAlignment(align == TextAlign::Right ? Gdiplus::StringAlignmentFar
                                                  : Gdiplus::StringAlignmentCenter);
    g.DrawString(text.data(), length, impl_->font.get(), Gdiplus::RectF(x, y, boxWidth, boxHeight), &format,
                 &brush);
}
