// platform/rich_controls/paint_util.h — fills the rich controls share: vertical gradients and
// pictures stretched or tiled into a rectangle.
#pragma once

#include <windows.h>

#include "platform/forms/layout.h"
#include "platform/graphics/bitmap32.h"

enum class PicturePosition {
    Stretched,
    Tiled,
    TopLeft,
    Center,
};

// From `from` at the top to `to` at the bottom; one colour when they are equal.
void FillGradient(HDC dc, const Rect& r, COLORREF from, COLORREF to);
// The picture into `r` as `position` says; nothing for an empty picture.
void DrawPicture(HDC dc, const Rect& r, const Bitmap32& picture, PicturePosition position);
// A colour between a and b: t = 0 gives a, 255 gives b.
COLORREF MixColor(COLORREF a, COLORREF b, int t);
