// platform/graphics/icon_bitmap.h — an icon of the system as straight-alpha pixels, for image lists and
// pictures.
#pragma once

#include <windows.h>

#include "platform/graphics/bitmap32.h"

// The icon drawn at `size` pixels; icons without an alpha channel get it from their mask. A null icon
// gives a transparent picture.
[[nodiscard]] Bitmap32 BitmapFromIcon(HICON icon, int size);
