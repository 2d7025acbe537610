/*
 * Turns one decoded row of square icon cells into images of any size. LoadFromStripeFile decodes
 * and hands over to LoadFromBitmap. That function snaps the height to a cell size, counts whole
 * cells, keeps the top rows and empties the cache. Every getter goes through CutCell. CutCell
 * rejects cells that do not exist and caches Lanczos-scaled copies by (index, size) under a mutex.
 * The single and combined getters grey, fade or badge their own copy, and the image-list and
 * picture wrappers only choose the target size and where the result goes.
 */
#include "interface_kit/stripe_skinner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/debug_log.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/resampler.h"

std::unique_ptr<TStripeSkinner> gStripeSkinner;

// Worked values: 70 gives 64 and 200 gives 128. Heights below 16 and 80 to 127 fall in no band and
// are returned as they are, so 100 stays 100.
int SnapStripHeight(int height) {
    struct Band {
        int from, to, size;
    };
    constexpr Band kBands[] = {{16, 23, 16}, {24, 31, 24}, {32, 47, 32},
                               {48, 63, 48}, {64, 79, 64}, {128, INT_MAX, 128}};
    for (const Band& b : kBands)
        if (height >= b.from && height <= b.to)
            return b.size;
    return height;
}

int TStripeSkinner::LoadFromStripeFile(const std::wstring& filename) {
    auto decoded = LoadImageFile(filename);
    // Returns before any field is touched, so the previous strip and its cache stay usable.
    if (!decoded) {
        LogMissingPictureOnce(filename);
        return -1;
    }
    return LoadFromBitmap(*decoded);
}

int TStripeSkinner::LoadFromBitmap(const Bitmap32& strip) {
    int size = SnapStripHeight(strip.Height());
    // Only a height of zero or less gets here.
    if (size <= 0)
        return -1;
    FImageSize = size;
    // Integer division drops a partial cell at the right: 1300 / 64 gives 20.
    Fimages = strip.Width() / size;
    FBitmap = strip.Crop(0, 0, strip.Width(), size);
    // Cached cells belong to the old strip, so they are dropped under the same lock the readers
    // take.
    std::lock_guard lock(cellsMutex_);
    cells_.clear();
    return Fimages;
}

Bitmap32 TStripeSkinner::CutCell(int index, int targetsize) const {
    // Negative indexes, an empty strip and a non-positive size all end here with an empty bitmap;
    // the callers replace it.
    if (index < 0 || index >= Fimages || targetsize <= 0) {
        LogMissingPictureOnce(L"stripe.png cell " + std::to_wstring(index));
        return {};
    }
    std::lock_guard lock(cellsMutex_);
    if (cells_.size() >= 4096)  // sizes no page asks for twice: start over rather than grow
        cells_.clear();
    // Inserts an empty entry for a new key and scales only then, so each (index, size) pair is
    // resampled once. The scaling runs while the lock is held.
    auto [cell, added] = cells_.try_emplace({index, targetsize});
    if (added)
        cell->second =
            ResampleLanczos3(FBitmap, index * FImageSize, 0, FImageSize, FImageSize, targetsize, targetsize);
    return cell->second;
}

Bitmap32 TStripeSkinner::GetOnePngImage(int targetsize, int index, bool grayscale, float blendfactor) const {
    // Only indexes past the end are swapped for ErrorIndex. Negative indexes, and an ErrorIndex
    // that is itself out of range, are turned away by CutCell.
    if (index >= Fimages) {
        DebugLog(L"*** GetOnePngImage -> error 1 ; FImages=" + std::to_wstring(Fimages));
        index = ErrorIndex;
    }
    Bitmap32 image = CutCell(index, targetsize);
    if (image.Empty())
        return Bitmap32(targetsize, targetsize);  // drawn as nothing
    if (grayscale)
        MakeGreyscale(image);
    // With 0.5, alpha 255 becomes 0x80 and alpha 1 becomes 0, as the tests expect.
    ScaleAlpha(image, blendfactor);
    return image;
}

Bitmap32 TStripeSkinner::GetCombinedPngImage(int targetsize,
                                             int index,
                                             int addon_index,
                                             bool grayscale_addon,
                                             float blendfactor,
                                             int offx,
                                             int offy) const {
    // The badge is half the cell, rounded: a 16-pixel cell gets an 8-pixel badge.
    int half = static_cast<int>(std::nearbyint(targetsize * 50 / 100.0));
    Bitmap32 base = CutCell(Substitute(index), targetsize);
    if (base.Empty())
        base = Bitmap32(targetsize, targetsize);
    Bitmap32 overlay = CutCell(Substitute(addon_index), half);
    // Without a badge cell the base is returned alone.
    if (overlay.Empty())
        return base;
    if (grayscale_addon)
        MakeGreyscale(overlay);
    // The factor is clamped to 0..1 and scaled to a byte: 0.5 gives 128.
    auto master = static_cast<std::uint8_t>(std::nearbyint(std::clamp(blendfactor, 0.0f, 1.0f) * 255.0));
    // Placed from the lower right: with size 16, offx 2 and offy 1 the badge starts at (6, 7).
    BlendOver(base, overlay, targetsize - half - offx, targetsize - half - offy, master);
    return base;
}

int TStripeSkinner::AddOneToImageList(ImageList& list, int index, bool grayscale, float blendfactor) const {
    // The list's width is the target size. Add returns the new image's position.
    return list.Add(GetOnePngImage(list.Width(), index, grayscale, blendfactor));
}

bool TStripeSkinner::CopyToPicture(int targetsize,
                                   Bitmap32& picture,
                                   int index,
                                   bool grayscale,
                                   float blendfactor) const {
    picture = GetOnePngImage(targetsize, index, grayscale, blendfactor);
    return !picture.Empty();
}

int TStripeSkinner::CombineToImageList(ImageList& list,
                                       int index,
                                       int addon_index,
                                       bool grayscale_addon,
                                       float blendfactor,
                                       int offx,
                                       int offy) const {
    return list.Add(
        GetCombinedPngImage(list.Width(), index, addon_index, grayscale_addon, blendfactor, offx, offy));
}

bool TStripeSkinner::CombineToPicture(int targetsize,
                                      Bitmap32& picture,
                                      int index,
                                      int addon_index,
                                      bool grayscale_addon,
                                      float blendfactor,
                                      int offx,
                                      int offy) const {
    picture = GetCombinedPngImage(targetsize, index, addon_index, grayscale_addon, blendfactor, offx, offy);
    return !picture.Empty();
}
