// interface_kit/stripe_skinner.h — the skin's icon stripe: one row of square cells in stripe.png, cut out
// on request, scaled with the Lanczos-3 kernel, optionally greyed and faded, or with a second cell laid
// over the lower right corner as a badge.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/graphics/bitmap32.h"

class ImageList;

class TStripeSkinner {
public:
    TStripeSkinner() = default;
    TStripeSkinner(const TStripeSkinner&) = delete;
    TStripeSkinner& operator=(const TStripeSkinner&) = delete;

    // Loads a strip: decodes the PNG with its alpha, snaps the height to an icon size (16, 24, 32, 48, 64,
    // 128) and keeps that many top rows. Returns the number of cells; on a missing or undecodable file
    // returns -1, logs the name once and keeps the previous strip.
    int LoadFromStripeFile(const std::wstring& filename);
    // The same from decoded pixels (what the file load does after decoding).
    int LoadFromBitmap(const Bitmap32& strip);

    // Cell `index` as a new targetsize x targetsize image. An index past the end gives the ErrorIndex cell
    // (with a log line); a cell that does not exist at all (negative index, no strip, an ErrorIndex past
    // the end) gives a transparent image and logs once instead of failing.
    [[nodiscard]] Bitmap32 GetOnePngImage(int targetsize, int index, bool grayscale, float blendfactor) const;
    // Appends the cell scaled to the list's width; returns its position.
    int AddOneToImageList(ImageList& list, int index, bool grayscale, float blendfactor) const;
    bool CopyToPicture(int targetsize, Bitmap32& picture, int index, bool grayscale, float blendfactor) const;
    // Cell `index` with cell `addon_index` at half size laid over it, offx/offy pixels from the right and
    // bottom edges, the overlay drawn at blendfactor opacity (greyed with grayscale_addon).
    int CombineToImageList(ImageList& list,
                           int index,
                           int addon_index,
                           bool grayscale_addon,
                           float blendfactor,
                           int offx,
                           int offy) const;
    bool CombineToPicture(int targetsize,
                          Bitmap32& picture,
                          int index,
                          int addon_index,
                          bool grayscale_addon,
                          float blendfactor,
                          int offx,
                          int offy) const;

    int ImageCount() const { return Fimages; }
    int ImageSize() const { return FImageSize; }
    int ErrorIndex = 0;  // the cell that stands in for an index past the end

private:
    [[nodiscard]] Bitmap32 GetCombinedPngImage(int targetsize,
                                               int index,
                                               int addon_index,
                                               bool grayscale_addon,
                                               float blendfactor,
                                               int offx,
                                               int offy) const;
    // The cell scaled to size, or an empty bitmap when the cell does not exist.
    [[nodiscard]] Bitmap32 CutCell(int index, int targetsize) const;
    int Substitute(int index) const { return index >= Fimages ? ErrorIndex : index; }

    int Fimages = 0;
    int FImageSize = 0;
    Bitmap32 FBitmap;
    // Scaled cells by (index, size): pages ask for the same few icons at every opening, and the
    // Lanczos scaling is the costly part.
    mutable std::mutex cellsMutex_;
    mutable std::map<std::pair<int, int>, Bitmap32> cells_;
};

// The snapped cell size for a strip height (16-23 gives 16, ..., 64-79 gives 64, 128 and more give 128;
// other heights stay).
int SnapStripHeight(int height);

// The skin's icon stripe of the run: made by the main window's set-up, freed when it closes; pages take
// their icons from it (null before the set-up and in tests that load none).
extern std::unique_ptr<TStripeSkinner> gStripeSkinner;
