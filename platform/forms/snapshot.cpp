/*
 * Draws a control's own client painting into an off-screen 32-bit bitmap and returns its pixels
 * with alpha forced opaque.
 */
#include "platform/forms/snapshot.h"

#include "core/win_handles.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/gdi_guards.h"

Bitmap32 RenderToBitmap(WinControl& control) {
    Size size = control.ClientSize();
    // An empty or collapsed control yields an empty bitmap.
    if (size.width <= 0 || size.height <= 0)
        return {};
    Bitmap32 out;
    {
        WindowDc screen(nullptr);
        MemoryDc mem(screen.Get());
        Bitmap32 blank(size.width, size.height);
        OwnedBitmap dib(MakeDib(blank, false));
        {
            // The bitmap is selected only while drawing, and is deselected before ReadBitmap reads
            // it.
            SelectGuard select(mem.Get(), dib.Get());
            control.RenderInto(mem.Get(), RECT{0, 0, size.width, size.height});
        }
        out = ReadBitmap(mem.Get(), dib.Get(), size.width, size.height);
    }
    // Every pixel's top byte is set to 255, whatever GDI left there.
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
            out.Set(x, y, out.At(x, y) | 0xFF000000u);
    return out;
}
