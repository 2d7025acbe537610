/*
 * Draws on a borrowed device context. SetFont selects a shared GDI font and records its colour as
 * the default text colour. Text is drawn and measured in whatever font the DC has selected. Fills
 * and frames are opaque ExtTextOut rectangles, and bitmaps go through the alpha-drawing helper.
 */
#include "platform/forms/canvas.h"

#include "platform/graphics/alpha_draw.h"

void Canvas::SetFont(const Font& font) {
    font_ = font;
    fontSet_ = true;
    ::SelectObject(dc_, SharedFont(font));
    ::SetTextColor(dc_, font.color);
}

int Canvas::TextWidth(std::wstring_view text) const {
    SIZE s = {};
    ::GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
}

int Canvas::TextHeight(std::wstring_view text) const {
    SIZE s = {};
    ::GetTextExtentPoint32W(dc_, text.empty() ? L"Ag" : text.data(),
                            text.empty() ? 2 : static_cast<int>(text.size()), &s);
    return s.cy;
}

void Canvas::TextOut(int x, int y, std::wstring_view text) {
    TextOut(x, y, text, font_.color);
}

void Canvas::TextOut(int x, int y, std::wstring_view text, COLORREF color) {
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextColor(dc_, color);
    ::ExtTextOutW(dc_, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    ::SetTextColor(dc_, font_.color);
}

void Canvas::DrawText(const Rect& r, std::wstring_view text, UINT format) {
    ::SetBkMode(dc_, TRANSPARENT);
    RECT rc = {r.left, r.top, r.Right(), r.Bottom()};
    ::DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &rc, format);
}

void Canvas::FillRect(const Rect& r, COLORREF color) {
    RECT rc = {r.left, r.top, r.Right(), r.Bottom()};
    COLORREF old = ::SetBkColor(dc_, color);
    ::ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(dc_, old);
}

void Canvas::FrameRect(const Rect& r, COLORREF color) {
    // Four one-pixel strips make the outline; the bottom and right strips sit one pixel inside
    // Bottom() and Right(), so the frame stays within r.
    FillRect({r.left, r.top, r.width, 1}, color);
    FillRect({r.left, r.Bottom() - 1, r.width, 1}, color);
    FillRect({r.left, r.top, 1, r.height}, color);
    FillRect({r.Right() - 1, r.top, 1, r.height}, color);
}

void Canvas::Draw(int x, int y, const Bitmap32& bitmap, BYTE opacity) {
    DrawAlphaBitmap(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap, opacity);
}

void Canvas::StretchDraw(const Rect& target, const Bitmap32& bitmap, BYTE opacity) {
    // The bitmap is scaled to target's size instead of being drawn at its own size.
    DrawAlphaBitmap(dc_, target.left, target.top, target.width, target.height, bitmap, opacity);
}
