// platform/rich_controls/paint_util.cpp — gradient and picture fills.
#include "platform/rich_controls/paint_util.h"

#include <algorithm>

#include "platform/graphics/alpha_draw.h"

// Contains the colour helpers shared by the painters. MixColor interpolates each channel in
// integer maths; FillGradient paints one-pixel rows with that mix; DrawPicture places a bitmap
// stretched, tiled, at the top left or centred.
COLORREF MixColor(COLORREF a, COLORREF b, int t) {
    auto mix = [&](int shift) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // Example: a = 200, b = 100, t = 128 gives 200 + (−100·128)/255 = 200 − 50 = 150. The top
        // byte of the colour is left at 0.
        return static_cast<COLORREF>((ca + (cb - ca) * t / 255) & 0xFF) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

void FillGradient(HDC dc, const Rect& r, COLORREF from, COLORREF to) {
    if (r.width <= 0 || r.height <= 0)
        return;
    const COLORREF old = ::GetBkColor(dc);
    // Each band is filled by an opaque ExtTextOutW with no text, in the background colour. The old
    // background colour is restored afterwards.
    auto fill = [&](int top, int height, COLORREF color) {
        ::SetBkColor(dc, color);
        const RECT band = {r.left, top, r.Right(), top + height};
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &band, nullptr, 0, nullptr);
    };
    if (from == to) {
        fill(r.top, r.height, from);
    } else {
        for (int y = 0; y < r.height; ++y)
            fill(r.top + y, 1, MixColor(from, to, r.height > 1 ? y * 255 / (r.height - 1) : 0));
    }
    ::SetBkColor(dc, old);
}

void DrawPicture(HDC dc, const Rect& r, const Bitmap32& picture, PicturePosition position) {
    if (picture.Empty() || r.width <= 0 || r.height <= 0)
        return;
    const int w = picture.Width(), h = picture.Height();
    switch (position) {
        case PicturePosition::Stretched:
            DrawAlphaBitmap(dc, r.left, r.top, r.width, r.height, picture);
            break;
        case PicturePosition::Tiled: {
            // The clip is limited to r, so the right and bottom tiles are cut at its edge. Saving
            // and restoring the DC removes that clip again.
            const int saved = ::SaveDC(dc);
            ::IntersectClipRect(dc, r.left, r.top, r.Right(), r.Bottom());
            for (int y = r.top; y < r.Bottom(); y += h)
                for (int x = r.left; x < r.Right(); x += w)
                    DrawAlphaBitmap(dc, x, y, w, h, picture);
            ::RestoreDC(dc, saved);
            break;
        }
        case PicturePosition::TopLeft:
            DrawAlphaBitmap(dc, r.left, r.top, w, h, picture);
            break;
        case PicturePosition::Center:
            // A picture larger than r gets a negative offset and overhangs r evenly on every side.
            DrawAlphaBitmap(dc, r.left + (r.width - w) / 2, r.top + (r.height - h) / 2, w, h, picture);
            break;
    }
}
