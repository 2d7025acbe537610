// platform/forms/snapshot.h — a control's client area as pixels: our own drawing (background and
// windowless children) rendered off screen, for tests and for copies of a control painted elsewhere.
#pragma once

#include "platform/forms/win_control.h"
#include "platform/graphics/bitmap32.h"

// Alpha is 255 everywhere (the drawing is opaque).
[[nodiscard]] Bitmap32 RenderToBitmap(WinControl& control);
