// platform/graphics/resampler.h — the Lanczos-3 kernel resampler: one master icon serves every size.
#pragma once

#include "platform/graphics/bitmap32.h"

// Scales the part (x, y, w, h) of `source` to a new bitmap of width x height with a Lanczos kernel of
// radius 3 (widened by the reduction factor when shrinking). Colours are weighted by their alpha, so
// transparent pixels lend no colour to the edges. Same size gives an exact copy; sizes below 1 an empty
// bitmap. The part must lie inside the source.
[[nodiscard]] Bitmap32
ResampleLanczos3(const Bitmap32& source, int x, int y, int w, int h, int width, int height);
[[nodiscard]] inline Bitmap32 ResampleLanczos3(const Bitmap32& source, int width, int height) {
    return ResampleLanczos3(source, 0, 0, source.Width(), source.Height(), width, height);
}
