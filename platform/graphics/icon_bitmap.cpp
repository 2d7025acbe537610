// platform/graphics/icon_bitmap.cpp — icons as pixels.
#include "platform/graphics/icon_bitmap.h"

#include <algorithm>
#include <vector>

Bitmap32 BitmapFromIcon(HICON icon, int size) {
    // Sized before the early return, so a null icon or bad size still yields the size×size picture
    // the header calls transparent.
    Bitmap32 result(size, size);
    if (!icon || size <= 0)
        return result;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    // Negative height makes the DIB top-down, so bits index y*size+x is picture row y, column x.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    // Only the memory DC is needed; the screen DC is released as soon as the compatible DC exists.
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    auto read = [&](UINT flags, std::vector<Argb>& pixels) {
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap)
            return false;
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The bits are zeroed before drawing, so pixels the icon leaves untouched have alpha 0 and
        // the alpha test below is not fooled.
        std::fill_n(static_cast<Argb*>(bits), size * size, 0u);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, flags);
        GdiFlush();
        pixels.assign(static_cast<Argb*>(bits), static_cast<Argb*>(bits) + size * size);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        return true;
    };
    std::vector<Argb> color, mask;
    // Any pixel with nonzero alpha means the icon carries its own alpha, and its pixels are used
    // as drawn.
    if (dc && read(DI_NORMAL, color)) {
        bool hasAlpha = false;
        for (Argb p : color)
            hasAlpha = hasAlpha || AlphaOf(p) != 0;
        if (!hasAlpha)
            read(DI_MASK, mask);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * size + x);
                Argb p = color[i];
                if (!hasAlpha) {
                    const bool transparent = !mask.empty() && (mask[i] & 0xFFFFFF) != 0;
                    p = transparent ? 0 : (p | 0xFF000000u);
                }
                result.Set(x, y, p);
            }
        }
    }
    if (dc)
        DeleteDC(dc);
    return result;
}
