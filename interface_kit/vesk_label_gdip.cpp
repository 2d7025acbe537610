/*
 * Draws a windowless label's caption with a GdipFont over whatever lies behind it. Two free
 * functions do the text work without any window: SplitLabelLines breaks the caption at "<BR>", and
 * EllipsizeCaption shortens it to a width. The control rebuilds its GdipFont from the control font
 * whenever it is needed. It measures through the parent window's DC for auto width and paints each
 * line with an optional shadow or emboss. Setters store the value and invalidate, and the ones
 * that change the size (auto width, shadow, emboss) also run AdjustWidth again.
 */
#include "interface_kit/vesk_label_gdip.h"

#include <cmath>
#include <cstdlib>
#include <cwctype>

#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"

// Starting with one empty line means an empty caption yields one empty line, and a caption ending
// in "<BR>" yields a trailing empty line; "a<br>b" gives {"a", "b"}.
std::vector<std::wstring> SplitLabelLines(std::wstring_view caption) {
    std::vector<std::wstring> lines(1);
    for (std::size_t i = 0; i < caption.size();) {
        // Only a full four-character match counts: '<' at i, '>' at i+3, and B and R in either
        // case between them. Anything else, including a lone '<' near the end, is copied as text.
        if (i + 4 <= caption.size() && caption[i] == L'<' && caption[i + 3] == L'>' &&
            std::towupper(caption[i + 1]) == L'B' && std::towupper(caption[i + 2]) == L'R') {
            lines.emplace_back();
            i += 4;
        } else {
            lines.back().push_back(caption[i++]);
        }
    }
    return lines;
}

std::wstring EllipsizeCaption(std::wstring_view caption,
                              int width,
                              const std::function<int(std::wstring_view)>& measure) {
    // A caption that already fits comes back unchanged, with no "...".
    if (measure(caption) <= width)
        return std::wstring(caption);
    std::wstring s(caption);
    // Removes one character at a time from the end and measures it with "..." each time, so
    // measure runs up to one time more than the caption has characters. If nothing fits, s ends
    // empty and the result is "..." alone, even when that is wider than width.
    while (!s.empty()) {
        s.pop_back();
        if (measure(s + L"...") <= width)
            break;
    }
    return s + L"...";
}

TVeskLabelGDIP::TVeskLabelGDIP(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(100, 16);
    SetCaption(L"xxxxxx");
}

TVeskLabelGDIP::~TVeskLabelGDIP() = default;

void TVeskLabelGDIP::RebuildFont() {
    const Font& f = GetFont();
    // std::abs drops the sign of the font height, so heights of -16 and 16 both give a 16-unit
    // GdipFont.
    font_ = std::make_unique<GdipFont>(f.name, static_cast<float>(std::abs(f.height)), f.bold, f.underline);
}

Size TVeskLabelGDIP::MeasureCaption() const {
    // Without a parent window there is no DC to measure with; the empty Size makes AdjustWidth
    // leave the width alone.
    if (!Parent() || !Parent()->Handle())
        return {};
    if (!font_)
        const_cast<TVeskLabelGDIP*>(this)->RebuildFont();
    HDC dc = ::GetDC(Parent()->Handle());
    TextExtent e = font_->Measure(dc, Caption());
    ::ReleaseDC(Parent()->Handle(), dc);
    // The shadow is drawn one pixel right and down, so it needs one more pixel each way.
    int extra = shadow_ ? 1 : 0;
    return {static_cast<int>(std::lround(e.width)) + extra, static_cast<int>(std::lround(e.height)) + extra};
}

void TVeskLabelGDIP::AdjustWidth() {
    if (!autoWidth_)
        return;
    Size s = MeasureCaption();
    // A zero size (no parent window yet, or nothing measured) leaves the width as it is; an equal
    // width skips a needless resize.
    if (s.width > 0 && s.height > 0 && s.width != Width())
        SetWidth(s.width);
}

void TVeskLabelGDIP::CaptionChanged() {
    AdjustWidth();
}

void TVeskLabelGDIP::FontChanged() {
    // The font is rebuilt before measuring; otherwise AdjustWidth would still measure with the old
    // GdipFont.
    RebuildFont();
    AdjustWidth();
}

void TVeskLabelGDIP::SetAlphaChannel(int alpha) {
    alphaChannel_ = alpha;
    Invalidate();
}

void TVeskLabelGDIP::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void TVeskLabelGDIP::SetAutoWidth(bool on) {
    autoWidth_ = on;
    AdjustWidth();
    Invalidate();
}

void TVeskLabelGDIP::SetEndEllipsis(bool on) {
    endEllipsis_ = on;
    Invalidate();
}

void TVeskLabelGDIP::SetShadow(bool on) {
    shadow_ = on;
    AdjustWidth();
    Invalidate();
}

void TVeskLabelGDIP::SetShadowEmboss(bool on) {
    shadowEmboss_ = on;
    AdjustWidth();
    Invalidate();
}

void TVeskLabelGDIP::SetShadowAlpha(int alpha) {
    shadowAlpha_ = alpha;
    Invalidate();
}

void TVeskLabelGDIP::SetShadowColor(COLORREF color) {
    shadowColor_ = color;
    Invalidate();
}

void TVeskLabelGDIP::SetAntiAliasingType(TAntiAliasingType type) {
    antiAliasing_ = type;
    Invalidate();
}

void TVeskLabelGDIP::SetEnabled(bool enabled) {
    // Only labelEnabled_ changes here; the base class's SetEnabled is not called.
    labelEnabled_ = enabled;
}

Argb TVeskLabelGDIP::ColorWithAlpha(COLORREF color, int alpha) const {
    // Only the low byte of alpha is used: 255 is opaque, and 300 becomes 44.
    return MakeArgb(static_cast<std::uint8_t>(alpha & 0xFF), GetRValue(color), GetGValue(color),
                    GetBValue(color));
}

void TVeskLabelGDIP::Paint(Canvas& canvas) {
    if (!font_)
        RebuildFont();
    if (Caption().empty())
        return;
    std::wstring text = Caption();
    // Ellipsis applies only at a fixed width; with auto width the label grows to fit the caption
    // instead. The measure adds the shadow pixel the same way MeasureCaption does.
    if (endEllipsis_ && !autoWidth_) {
        int extra = shadow_ ? 1 : 0;
        auto measure = [&](std::wstring_view s) {
            return static_cast<int>(std::lround(font_->Measure(canvas.Dc(), s).width)) + extra;
        };
        // The whole caption is ellipsized, "<BR>" markers included, before it is split into lines.
        text = EllipsizeCaption(text, Width(), measure);
    }
    TextRendering rendering = antiAliasing_ == TAntiAliasingType::at_cleartype ? TextRendering::ClearType
                                                                               : TextRendering::AntiAlias;
    TextAlign align = alignment_ == TextAlignment::Right
                          ? TextAlign::Right
                          : (alignment_ == TextAlignment::Center ? TextAlign::Center : TextAlign::Left);
    auto w = static_cast<float>(Width()), h = static_cast<float>(Height());
    // Each line moves down by the font's absolute height, with no extra leading.
    float step = static_cast<float>(std::abs(GetFont().height)), y = 0;
    Argb textColor = ColorWithAlpha(GetFont().color, alphaChannel_);
    Argb shadowColor = ColorWithAlpha(shadowColor_, shadowAlpha_);
    for (const std::wstring& line : SplitLabelLines(text)) {
        // Plain shadow: the shadow goes one pixel right and down and the text stays at the origin.
        // Emboss: the shadow stays at the origin and the text moves one pixel right and down
        // (offset below).
        if (shadow_ && !shadowEmboss_)
            font_->Draw(canvas.Dc(), line, 1, y + 1, shadowColor, rendering, align, w, h);
        else if (shadow_ && shadowEmboss_)
            font_->Draw(canvas.Dc(), line, 0, y, shadowColor, rendering, align, w, h);
        float offset = shadow_ && shadowEmboss_ ? 1.0f : 0.0f;
        font_->Draw(canvas.Dc(), line, offset, y + offset, textColor, rendering, align, w, h);
        y += step;
    }
}

void TVeskLabelGDIP::MouseEnter() {
    mouseInside_ = true;
    // mouseInside_ is tracked either way; the handler and the repaint run only while the label is
    // enabled and a handler is set.
    if (labelEnabled_ && OnMouseEnter) {
        OnMouseEnter(*this);
        Invalidate();
    }
}

void TVeskLabelGDIP::MouseLeave() {
    mouseInside_ = false;
    if (labelEnabled_ && OnMouseLeave) {
        OnMouseLeave(*this);
        Invalidate();
    }
}

void TVeskLabelGDIP::MouseMove(const MouseEvent& e) {
    mouseInside_ = true;
    if (labelEnabled_ && OnMouseMove)
        OnMouseMove(*this, MouseEvent{e.button, 0, 0, 0});  // a notify event: no position
}

void TVeskLabelGDIP::MouseDown(const MouseEvent& e) {
    if (!OnMouseDown)
        return;
    // labelEnabled_ is not checked here. A left press passes a zeroed event, and any other button
    // passes e unchanged.
    if (e.button == MouseButton::Left)
        OnMouseDown(*this, MouseEvent{MouseButton::Left, 0, 0, 0});  // the handler gets no real position
    else
        OnMouseDown(*this, e);
}
