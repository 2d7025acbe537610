#include "platform/graphics/alpha_draw.h"

#include <cstring>
#include <optional>

#include "core/win_handles.h"
#include "platform/graphics/gdi_guards.h"

HBITMAP MakeDib(const Bitmap32& bitmap, bool premultiplied) {
    if (bitmap.Empty())
        return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bitmap.Width();
    bi.bmiHeader.biHeight = -bitmap.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib)
        return nullptr;
    auto* out = static_cast<Argb*>(bits);
    const std::vector<Argb>& in = bitmap.Pixels();
    if (!premultiplied) {
        std::memcpy(out, in.data(), in.size() * sizeof(Argb));
    } else {
        for (std::size_t i = 0; i < in.size(); ++i) {
            Argb p = in[i];
            unsigned a = AlphaOf(p);
            auto pm = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
            out[i] = MakeArgb(static_cast<std::uint8_t>(a), pm(RedOf(p)), pm(GreenOf(p)), pm(BlueOf(p)));
        }
    }
    ::GdiFlush();
    return dib;
}

namespace {

// One memory DC per thread for the pictures blended: making and deleting a DC costs a round trip to the
// display server under some display drivers, and a page blends hundreds of pictures.
HDC ScratchDc() {
    thread_local const MemoryDc dc;
    return dc.Get();
}

bool Opaque(const Bitmap32& bitmap) {
    for (Argb p : bitmap.Pixels())
        if (AlphaOf(p) != 255)
            return false;
    return true;
}

}  // namespace

void DrawAlphaBitmap(HDC dc, int x, int y, int width, int height, const Bitmap32& bitmap, BYTE opacity) {
    if (bitmap.Empty() || width <= 0 || height <= 0)
        return;
    // An opaque picture drawn at its size covers what is below it: copied straight from its pixels, it
    // needs neither a premultiplied copy nor blending (a page background is half a million pixels).
    if (opacity == 255 && width == bitmap.Width() && height == bitmap.Height() && Opaque(bitmap)) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        if (::StretchDIBits(dc, x, y, width, height, 0, 0, width, height, bitmap.Row(0), &bi, DIB_RGB_COLORS,
                            SRCCOPY) != 0)
            return;
    }
    OwnedBitmap dib(MakeDib(bitmap, true));
    if (!dib)
        return;
    HDC mem = ScratchDc();
    std::optional<MemoryDc> own;  // when no DC could be kept
    if (!mem) {
        own.emplace(dc);
        mem = own->Get();
    }
    if (!mem)
        return;
    SelectGuard select(mem, dib.Get());
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    ::AlphaBlend(dc, x, y, width, height, mem, 0, 0, bitmap.Width(), bitmap.Height(), blend);
}

Bitmap32 ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
    Bitmap32 out(width, height);
    if (out.Empty())
        return out;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.Row(0), &bi, DIB_RGB_COLORS);
    return out;
}
