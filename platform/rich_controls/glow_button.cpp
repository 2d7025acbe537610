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

constexpr int kArrowWidth = 12;

void FillHalf(HDC dc, const Rect& r, COLORREF from, COLORREF to) {
    if (from == kColorDefault)
        return;
    FillGradient(dc, r, from, to == kColorDefault ? from : to);
}

}  // namespace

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
    const bool pressed = down_ && hot_ && Enabled();
    const bool lit = hot_ && Enabled();
    {
        SavedDc saved(dc);  // the rounded clip holds for the background only
        if (Rounded) {
            // Regions are in device coordinates: move it to where the button's (0, 0) lies.
            POINT origin = {};
            ::GetViewportOrgEx(dc, &origin);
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
    if (pressed || lit)
        canvas.FrameRect(all, pressed ? a.BorderColorDown : a.BorderColorHot);

    // Icon and caption, centred together; the drop-down arrow keeps the right edge.
    const int arrow = DropDownMenu ? kArrowWidth : 0;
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
        const int top = (Height() - ih - (tw ? th + 2 : 0)) / 2;
        if (image)
            Images->Draw(dc, (room - iw) / 2 + shift, top + shift, ImageIndex, Enabled());
        if (tw)
            canvas.DrawText({2 + shift, top + ih + 2 + shift, room - 4, th}, caption,
                            DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else {
        const int gap = image && tw ? 4 : 0;
        const int left = std::max(3, (room - iw - gap - tw) / 2);
        if (image)
            Images->Draw(dc, left + shift, (Height() - ih) / 2 + shift, ImageIndex, Enabled());
        if (tw)
            canvas.DrawText({left + iw + gap + shift, shift, room - left - iw - gap, Height()}, caption,
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (arrow) {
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
    hot_ = e.x >= 0 && e.y >= 0 && e.x < Width() && e.y < Height();
    Invalidate();
    GraphicControl::MouseUp(e);
}

void GlowButton::Click() {
    // The arrow opens the menu; so does the whole button when no click handler is bound.
    if (DropDownMenu && (downX_ >= Width() - kArrowWidth || !OnClick)) {
        if (Parent() && Parent()->Handle()) {
            POINT below = {Left(), Top() + Height()};
            ::ClientToScreen(Parent()->Handle(), &below);
            DropDownMenu->Popup(Parent()->Handle(), below.x, below.y);
        }
        return;
    }
    GraphicControl::Click();
}
