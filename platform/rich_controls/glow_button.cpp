// platform/rich_controls/glow_button.cpp — painting and mouse states of the glow buttons.
#include "platform/rich_controls/glow_button.h"

#include <algorithm>

#include "platform/forms/canvas.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/win_control.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/image_list.h"
#include "platform/rich_controls/paint_util.h"

namespace {

// Width taken from the right for the drop-down arrow, both when painting and when Click decides
// whether the press fell on the arrow.
constexpr int kArrowWidth = 12;

void FillHalf(HDC dc, const Rect& r, COLORREF from, COLORREF to) {
    // A half whose start colour is kColorDefault is left unpainted; a default end colour gives a
    // solid fill of the start colour.
    if (from == kColorDefault)
        return;
    FillGradient(dc, r, from, to == kColorDefault ? from : to);
}

// Only spaces are trimmed, not other blanks such as tabs.
std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Splits a caption into at most two lines that fit width; cut tells whether any line is still
// wider. Example with one unit per character and width 9: "Open file now" is 13 wide. Its heads
// "Open" and "Open file" both fit, so the split falls at the second blank, giving "Open file" and
// "now" with cut false.
GlowCaptionLines LayOutGlowCaption(std::wstring_view caption,
                                   int width,
                                   int maxLines,
                                   const std::function<int(std::wstring_view)>& textWidth) {
    GlowCaptionLines result;
    if (caption.empty())
        return result;
    const bool fits = textWidth(caption) <= width;
    std::size_t split = std::wstring_view::npos;  // the blank the second line starts after
    // A caption that fits, or a limit of one line, keeps split at npos and so stays on one line.
    if (!fits && maxLines >= 2) {
        // The last blank whose words before it fit; else the first blank (one word is too wide).
        for (std::size_t blank = caption.find(L' '); blank != std::wstring_view::npos;
             blank = caption.find(L' ', blank + 1)) {
            const std::wstring_view head = TrimBlanks(caption.substr(0, blank));
            // Leading blanks give an empty head, and such a blank cannot start a second line.
            if (head.empty())
                continue;
            const bool headFits = textWidth(head) <= width;
            // The first blank is taken even when its head is too wide, so an over-wide first word
            // still gets a line of its own. The loop stops at the first head that does not fit.
            if (headFits || split == std::wstring_view::npos)
                split = blank;
            if (!headFits)
                break;
        }
    }
    // The caption also stays on one line when only blanks follow the split; cut then just records
    // whether the whole caption fits.
    if (split == std::wstring_view::npos || TrimBlanks(caption.substr(split)).empty()) {
        result.lines.emplace_back(caption);
        result.cut = !fits;
        return result;
    }
    for (std::wstring_view line : {TrimBlanks(caption.substr(0, split)), TrimBlanks(caption.substr(split))}) {
        result.lines.emplace_back(line);
        // cut is set if either line is wider, as happens after an over-wide first word.
        result.cut = result.cut || textWidth(line) > width;
    }
    return result;
}

GlowButton::GlowButton(Component* owner, std::wstring_view name) : GraphicControl(owner, name) {
    SetDefaultSize(100, 32);
}

ToolBarButton::ToolBarButton(Component* owner, std::wstring_view name) : GlowButton(owner, name) {
    Layout = GlowLayout::ImageTop;
}

void GlowButton::Paint(Canvas& canvas) {
    HDC dc = canvas.Dc();
    const Rect all{0, 0, Width(), Height()};
    const Rect upper{0, 0, Width(), Height() / 2};
    const Rect lower{0, Height() / 2, Width(), Height() - Height() / 2};
    const GlowAppearance& a = Appearance;
    // Both flags are needed: dragging off a held button clears hot_, so it shows the normal look
    // until the mouse comes back.
    const bool pressed = down_ && hot_ && Enabled();
    const bool lit = hot_ && Enabled();
    {
        // SavedDc restores the clip when the block ends, so the frame and the content drawn after
        // it are not cut by the rounded region.
        SavedDc saved(dc);  // the rounded clip holds for the background only
        if (Rounded) {
            // Regions are in device coordinates: move it to where the button's (0, 0) lies.
            POINT origin = {};
            ::GetViewportOrgEx(dc, &origin);
            // One pixel more in each direction, because a region from CreateRoundRectRgn leaves
            // out its right and bottom edges.
            OwnedGdi<HRGN> round(::CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 5, 5));
            ::OffsetRgn(round.Get(), origin.x, origin.y);
            ::ExtSelectClipRgn(dc, round.Get(), RGN_AND);
        }
        if (pressed) {
            FillHalf(dc, upper, a.ColorDown, a.ColorDownTo);
            FillHalf(dc, lower, a.ColorMirrorDown, a.ColorMirrorDownTo);
        } else if (lit) {
            FillHalf(dc, upper, a.ColorHot, a.ColorHotTo);
            FillHalf(dc, lower, a.ColorMirrorHot, a.ColorMirrorHotTo);
        } else {
            FillHalf(dc, upper, a.Color, a.ColorTo);
            FillHalf(dc, lower, a.ColorMirror, a.ColorMirrorTo);
        }
    }
    // The normal state has no frame.
    if (pressed || lit)
        canvas.FrameRect(all, pressed ? a.BorderColorDown : a.BorderColorHot);

    // Icon and caption, centred together; the drop-down arrow keeps the right edge.
    const int arrow = DropDownMenu ? kArrowWidth : 0;
    // A pressed button draws its icon and text one pixel right and down.
    const int shift = pressed ? 1 : 0;
    const bool image = Images && ImageIndex >= 0 && ImageIndex < Images->Count();
    const int iw = image ? Images->Width() : 0, ih = image ? Images->Height() : 0;
    Font font = GetFont();
    if (!Enabled())
        font.color = ::GetSysColor(COLOR_GRAYTEXT);
    canvas.SetFont(font);
    const std::wstring& caption = Caption();
    const int tw = caption.empty() ? 0 : canvas.TextWidth(caption);
    const int th = canvas.TextHeight(L"Ag");
    const int room = Width() - arrow;
    if (Layout == GlowLayout::ImageTop) {
        // A second line only when it fits under the image too.
        const int maxLines = th > 0 && Height() - ih - 2 >= 2 * th ? 2 : 1;
        const GlowCaptionLines text =
            LayOutGlowCaption(caption, room - 4, maxLines,
                              [&canvas](std::wstring_view line) { return canvas.TextWidth(line); });
        const int lines = static_cast<int>(text.lines.size());
        // Centres the image, a 2-pixel gap and the lines as one block; with the numbers above, (32
        // - 16 - (2 + 13)) / 2 = 0. With no lines, the gap is dropped too.
        const int top = (Height() - ih - (lines ? 2 + lines * th : 0)) / 2;
        if (image)
            Images->Draw(dc, (room - iw) / 2 + shift, top + shift, ImageIndex, Enabled());
        for (int i = 0; i < lines; ++i)
            canvas.DrawText({2 + shift, top + ih + 2 + i * th + shift, room - 4, th},
                            text.lines[static_cast<std::size_t>(i)],
                            DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        // The 4-pixel gap is used only when an image and text are both present.
        const int gap = image && tw ? 4 : 0;
        // Content starts at least 3 pixels from the left edge, even when it is wider than room.
        const int left = std::max(3, (room - iw - gap - tw) / 2);
        if (image)
            Images->Draw(dc, left + shift, (Height() - ih) / 2 + shift, ImageIndex, Enabled());
        if (tw)
            canvas.DrawText({left + iw + gap + shift, shift, room - left - iw - gap, Height()}, caption,
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (arrow) {
        // Draws rows of 7, 5, 3 and 1 pixels, each starting one pixel further right and one lower,
        // which gives a downward triangle in the font colour.
        const int x = Width() - arrow + 2, y = Height() / 2 - 1;
        for (int i = 0; i < 4; ++i)
            canvas.FillRect({x + i, y + i, 7 - 2 * i, 1}, font.color);
    }
}

void GlowButton::MouseEnter() {
    hot_ = true;
    Invalidate();
    GraphicControl::MouseEnter();
}

void GlowButton::MouseLeave() {
    hot_ = false;
    Invalidate();
    GraphicControl::MouseLeave();
}

void GlowButton::MouseDown(const MouseEvent& e) {
    // Only the left button arms the press and records where it fell, for Click to test.
    if (e.button == MouseButton::Left) {
        downX_ = e.x;
        down_ = true;
        hot_ = true;
        Invalidate();
    }
    GraphicControl::MouseDown(e);
}

void GlowButton::MouseUp(const MouseEvent& e) {
    down_ = false;
    // hot_ is recomputed from the release point, so releasing outside the button shows the normal
    // look.
    hot_ = e.x >= 0 && e.y >= 0 && e.x < Width() && e.y < Height();
    Invalidate();
    GraphicControl::MouseUp(e);
}

void GlowButton::Click() {
    // The arrow opens the menu; so does the whole button when no click handler is bound.
    if (DropDownMenu && (downX_ >= Width() - kArrowWidth || !OnClick)) {
        if (Parent() && Parent()->Handle()) {
            // The menu opens under the button's left edge. Left() and Top() are in the parent's
            // client coordinates, hence the conversion to screen coordinates.
            POINT below = {Left(), Top() + Height()};
            ::ClientToScreen(Parent()->Handle(), &below);
            DropDownMenu->Popup(Parent()->Handle(), below.x, below.y);
        }
        // Returns even when there is no parent window, so OnClick is never raised in the menu
        // case.
        return;
    }
    GraphicControl::Click();
}
