// platform/rich_controls/html_label.cpp — measuring, drawing and hit-testing the laid-out HTML.
#include "platform/rich_controls/html_label.h"

#include <algorithm>
#include <utility>

#include "platform/forms/canvas.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/image_list.h"

HtmlLabel::HtmlLabel(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(150, 40);
}

// Drops the last layout, whose fragments point into the old document's items. Clears hover and
// press, which index the old anchor list.
void HtmlLabel::SetHTMLText(std::wstring_view html) {
    html_ = std::wstring(html);
    document_ = ParseHtml(html_);
    layout_ = {};
    hovered_ = pressed_ = -1;
    Invalidate();
}

// Lays the style over the label's font. Bold and underline can only be added. A size in points
// becomes a negative pixel height at 96 per inch, so size 10 gives -13. An anchor takes HoverColor
// and underline while hovered, else its own colour or URLColor.
Font HtmlLabel::FontFor(const HtmlStyle& style) const {
    Font font = GetFont();
    font.bold = font.bold || style.bold;
    font.underline = font.underline || style.underline;
    if (style.size > 0)
        font.height = -::MulDiv(style.size, 96, 72);
    if (!style.face.empty())
        font.name = style.face;
    if (style.color)
        font.color = *style.color;
    if (style.anchor >= 0) {
        font.color = style.anchor == hovered_ ? HoverColor : (style.color ? *style.color : URLColor);
        font.underline = font.underline || style.anchor == hovered_;
    }
    return font;
}

// The callback selects each style's font before measuring, so every word is measured in its own
// font. Images report their height as ascent, so their bottom sits on the baseline.
HtmlLayout HtmlLabel::Layout(HDC dc) const {
    SavedDc saved(dc);
    auto measure = [&](std::wstring_view text, const HtmlStyle& style) {
        ::SelectObject(dc, SharedFont(FontFor(style)));
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        TEXTMETRICW metrics = {};
        ::GetTextMetricsW(dc, &metrics);
        return HtmlExtent{size.cx, metrics.tmHeight, metrics.tmAscent};
    };
    const HtmlExtent image =
        Images ? HtmlExtent{Images->Width(), Images->Height(), Images->Height()} : HtmlExtent{};
    return LayoutHtml(document_, Width(), WordWrap, measure, image);
}

// Measures on a memory DC and leaves layout_, and so the hit tests, untouched.
Size HtmlLabel::TextExtent() {
    MemoryDc dc;
    const HtmlLayout layout = Layout(dc.Get());
    return {layout.width, layout.height};
}

void HtmlLabel::Paint(Canvas& canvas) {
    HDC dc = canvas.Dc();
    if (!Transparent && Color() != kColorDefault)
        canvas.FillRect({0, 0, Width(), Height()}, Color());
    // Laid out again on every paint with the painting DC and kept, so that AnchorAt hits what was
    // drawn.
    layout_ = Layout(dc);
    // Negative when the text is taller than the label, which cuts both ends. A height of 40 with
    // 26 of text gives 7.
    offsetY_ = VAlignCenter ? (Height() - layout_.height) / 2 : 0;
    ::SetBkMode(dc, TRANSPARENT);
    const auto& fragments = layout_.fragments;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        const HtmlFragment& fragment = fragments[i];
        const int y = fragment.y + offsetY_;
        if (fragment.item->kind == HtmlItem::Kind::Image) {
            if (Images)
                Images->Draw(dc, fragment.x, y, fragment.item->value, Enabled());
            continue;
        }
        // Neighbouring words of one style on one line go out as one run, so that the spacing is
        // the font's own and never depends on words measured one by one.
        // A fragment placed apart (an IND) starts a run of its own.
        std::wstring run = fragment.text;
        // The kind check on the first fragment keeps a bullet out of any run.
        while (i + 1 < fragments.size() && fragments[i + 1].item->kind == HtmlItem::Kind::Text &&
               fragment.item->kind == HtmlItem::Kind::Text && fragments[i + 1].y == fragment.y &&
               fragments[i + 1].item->style == fragment.item->style &&
               fragments[i + 1].x == fragments[i].x + fragments[i].width) {
            run += fragments[++i].text;
        }
        const Font font = FontFor(fragment.item->style);
        ::SelectObject(dc, SharedFont(font));
        // The shadow goes out first, so the text is drawn over it.
        if (fragment.item->style.shadow) {
            ::SetTextColor(dc, ShadowColor);
            ::TextOutW(dc, fragment.x + ShadowOffset, y + ShadowOffset, run.c_str(),
                       static_cast<int>(run.size()));
        }
        ::SetTextColor(dc, Enabled() ? font.color : ::GetSysColor(COLOR_GRAYTEXT));
        ::TextOutW(dc, fragment.x, y, run.c_str(), static_cast<int>(run.size()));
    }
}

// Returns the anchor of the first fragment holding the point. Before the first paint layout_ is
// empty, so the result is -1.
int HtmlLabel::AnchorAt(int x, int y) const {
    for (const HtmlFragment& fragment : layout_.fragments) {
        const int top = fragment.y + offsetY_;
        if (fragment.item->style.anchor >= 0 && x >= fragment.x && x < fragment.x + fragment.width &&
            y >= top && y < top + fragment.height)
            return fragment.item->style.anchor;
    }
    return -1;
}

void HtmlLabel::MouseMove(const MouseEvent& e) {
    const int anchor = AnchorAt(e.x, e.y);
    // Repaints only when the hovered anchor changes, since that changes its colour and underline.
    if (anchor != hovered_) {
        hovered_ = anchor;
        SetCursor(anchor >= 0 ? IDC_HAND : nullptr);
        Invalidate();
    }
    GraphicControl::MouseMove(e);
}

void HtmlLabel::MouseDown(const MouseEvent& e) {
    pressed_ = AnchorAt(e.x, e.y);
    GraphicControl::MouseDown(e);
}

void HtmlLabel::MouseLeave() {
    if (hovered_ >= 0) {
        hovered_ = -1;
        SetCursor(nullptr);
        Invalidate();
    }
    GraphicControl::MouseLeave();
}

void HtmlLabel::Click() {
    // Fires only when press and release fall on the same anchor. pressed_ is cleared either way.
    // The index is checked against the anchors in case the text changed between press and click.
    const int anchor = std::exchange(pressed_, -1);
    if (anchor >= 0 && anchor == hovered_ && OnAnchorClick &&
        static_cast<std::size_t>(anchor) < document_.anchors.size()) {
        const std::wstring href =
            document_.anchors[static_cast<std::size_t>(anchor)];  // the handler may change the text
        OnAnchorClick(*this, href);
    }
    GraphicControl::Click();
}
