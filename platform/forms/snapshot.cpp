#include "platform/forms/snapshot.h"

#include "core/win_handles.h"
#include "platform/graphics/alpha_draw.h"

Bitmap32 RenderToBitmap(WinControl& control) {
    Size size = control.ClientSize();
    if (size.width <= 0 || size.height <= 0)
        return {};
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    Bitmap32 blank(size.width, size.height);
    UniqueGdiObject dib(MakeDib(blank, false));
    HGDIOBJ old = ::SelectObject(mem, dib.Get());
    control.RenderInto(mem, RECT{0, 0, size.width, size.height});
    ::SelectObject(mem, old);
    Bitmap32 out = ReadBitmap(mem, static_cast<HBITMAP>(dib.Get()), size.width, size.height);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            out.Set(x, y, out.At(x, y) | 0xFF000000u);
    return out;
}
