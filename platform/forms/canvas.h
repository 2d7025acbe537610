// platform/forms/canvas.h — drawing on a device context: text in a font, fills, lines and alpha bitmaps.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/forms/font.h"
#include "platform/forms/layout.h"

class Bitmap32;

class Canvas {
public:
    explicit Canvas(HDC dc) : dc_(dc) {}
    HDC Dc() const { return dc_; }

    void SetFont(const Font& font);
    const Font& CurrentFont() const { return font_; }
    int TextWidth(std::wstring_view text) const;
    int TextHeight(std::wstring_view text) const;
    // Transparent background, in the current font's colour (or `color` when given).
    void TextOut(int x, int y, std::wstring_view text);
    void TextOut(int x, int y, std::wstring_view text, COLORREF color);
    void DrawText(const Rect& r, std::wstring_view text, UINT format);
    void FillRect(const Rect& r, COLORREF color);
    void FrameRect(const Rect& r, COLORREF color);
    // Alpha-blended drawing of a straight-alpha bitmap at its size, or stretched into `target`.
    void Draw(int x, int y, const Bitmap32& bitmap, BYTE opacity = 255);
    void StretchDraw(const Rect& target, const Bitmap32& bitmap, BYTE opacity = 255);

private:
    HDC dc_;
    Font font_;
    bool fontSet_ = false;
};
