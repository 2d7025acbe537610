// platform/graphics/alpha_draw.h — straight-alpha bitmaps onto device contexts and into GDI bitmaps.
#pragma once

#include <windows.h>

#include "platform/graphics/bitmap32.h"

// Blends `bitmap` into (x, y, width, height) of `dc` (stretched when the sizes differ) with an extra
// opacity; nothing happens for an empty bitmap.
void DrawAlphaBitmap(HDC dc, int x, int y, int width, int height, const Bitmap32& bitmap, BYTE opacity = 255);
// A top-down 32-bit DIB section holding the pixels premultiplied (as AlphaBlend and menus want) or
// straight (as image lists want). The caller owns it; null for an empty bitmap.
HBITMAP MakeDib(const Bitmap32& bitmap, bool premultiplied);
// Reads the pixels of a DIB section or device-dependent bitmap (alpha as stored).
[[nodiscard]] Bitmap32 ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height);
