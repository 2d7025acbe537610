/*
 * Pixel operations on straight-alpha bitmaps: cropping, greying, fading and source-over blending,
 * done in place or on a fresh copy. BlendOver clips the source to the target and mixes each
 * overlapping pixel with Over; GreyedLook greys a copy first and then halves its alpha.
 */
#include "platform/graphics/bitmap32.h"

#include <algorithm>
#include <cmath>

Bitmap32::Bitmap32(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void Bitmap32::Fill(Argb p) {
    std::fill(pixels_.begin(), pixels_.end(), p);
}

Bitmap32 Bitmap32::Crop(int x, int y, int w, int h) const {
    Bitmap32 out(w, h);
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Clip the requested part to the bitmap; e.g. width 10, x=8, w=5 gives columns 8..9, copied to
    // the result's columns 0..1.
    int x1 = std::min(x + out.width_, width_), y1 = std::min(y + out.height_, height_);
    for (int sy = y0; sy < y1; ++sy)
        std::copy(Row(sy) + x0, Row(sy) + std::max(x0, x1), out.Row(sy - y) + (x0 - x));
    return out;
}

void MakeGreyscale(Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        Argb* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            Argb p = row[x];
            auto grey =
                static_cast<std::uint8_t>((RedOf(p) * 61u + GreenOf(p) * 174u + BlueOf(p) * 21u) >> 8);
            row[x] = MakeArgb(AlphaOf(p), grey, grey, grey);
        }
    }
}

void ScaleAlpha(Bitmap32& bitmap, float factor) {
    if (factor == 1.0f)
        return;
    // The product is formed in double from the single-precision factor, and rounded half to even
    // (the default rounding mode), as the stored images have always been faded.
    double f = std::clamp(static_cast<double>(factor), 0.0, 1.0);
    for (int y = 0; y < bitmap.Height(); ++y) {
        Argb* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Ties go to even: alpha 255 at 0.5 gives 127.5, stored as 128; alpha 5 gives 2.5,
            // stored as 2.
            auto a = static_cast<std::uint8_t>(std::nearbyint(AlphaOf(row[x]) * f));
            row[x] = (row[x] & 0x00FFFFFFu) | (Argb{a} << 24);
        }
    }
}

namespace {

Argb Over(Argb dst, Argb src, unsigned master) {
    // Master alpha 128 on an opaque source gives (255*128+127)/255 = 128.
    unsigned sa = (AlphaOf(src) * master + 127) / 255;
    if (sa == 0)
        return dst;
    unsigned da = AlphaOf(dst);
    if (sa == 255 || da == 0)
        return (src & 0x00FFFFFFu) | (Argb{sa} << 24);
    // Straight alpha: out = (s*sa + d*da*(1-sa)) / outA.
    unsigned dw = da * (255 - sa);  // scaled by 255
    // With sa 128 over da 255: dw = 32385 and oa255 = 65025, so the result stays opaque (255).
    unsigned oa255 = sa * 255 + dw;
    auto mix = [&](unsigned s, unsigned d) {
        return static_cast<std::uint8_t>((s * sa * 255 + d * dw + oa255 / 2) / oa255);
    };
    auto oa = static_cast<std::uint8_t>((oa255 + 127) / 255);
    return MakeArgb(oa, mix(RedOf(src), RedOf(dst)), mix(GreenOf(src), GreenOf(dst)),
                    mix(BlueOf(src), BlueOf(dst)));
}

}  // namespace

void BlendOver(Bitmap32& target, const Bitmap32& source, int x, int y, std::uint8_t masterAlpha) {
    // Source columns and rows that land inside the target; e.g. x=-2 starts at source column 2,
    // drawn at target column 0.
    int x0 = std::max(0, -x), y0 = std::max(0, -y);
    int x1 = std::min(source.Width(), target.Width() - x),
        y1 = std::min(source.Height(), target.Height() - y);
    for (int sy = y0; sy < y1; ++sy) {
        const Argb* src = source.Row(sy);
        Argb* dst = target.Row(sy + y);
        for (int sx = x0; sx < x1; ++sx)
            dst[sx + x] = Over(dst[sx + x], src[sx], masterAlpha);
    }
}

Bitmap32 GreyedLook(const Bitmap32& bitmap) {
    Bitmap32 out = bitmap;
    MakeGreyscale(out);
    ScaleAlpha(out, 0.5f);
    return out;
}
