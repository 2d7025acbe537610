/*
 * Keeps bitmaps all of one size and mirrors them into a native image list on request. Add brings
 * every image to width_ x height_ first, so each entry can be drawn and handed to the native list
 * at that size. Handle creates the native list lazily and appends only the entries added since its
 * last call, which nativeCount_ counts.
 */
#include "platform/graphics/image_list.h"

#include "core/win_handles.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/resampler.h"

ImageList::ImageList(int width, int height) : width_(width), height_(height) {}

ImageList::~ImageList() {
    if (native_)
        ::ImageList_Destroy(native_);
}

int ImageList::Add(const Bitmap32& image) {
    // A right-sized image is copied as given. An empty one becomes a new bitmap of the list's
    // size, so it still takes an index. Any other image is resampled.
    if (image.Width() == width_ && image.Height() == height_)
        images_.push_back(image);
    else if (image.Empty())
        images_.emplace_back(width_, height_);
    else
        images_.push_back(ResampleLanczos3(image, width_, height_));
    return Count() - 1;
}

void ImageList::Clear() {
    images_.clear();
    if (native_)
        ::ImageList_RemoveAll(native_);
    // RemoveAll empties the native list, so the next Handle call re-adds entries from index 0.
    nativeCount_ = 0;
}

const Bitmap32& ImageList::Image(int index) const {
    static const Bitmap32 empty;
    return index >= 0 && index < Count() ? images_[static_cast<std::size_t>(index)] : empty;
}

Bitmap32 ImageList::Greyed(int index) const {
    return GreyedLook(Image(index));
}

void ImageList::Draw(HDC dc, int x, int y, int index, bool enabled) const {
    const Bitmap32& image = Image(index);
    if (image.Empty())
        return;
    if (enabled)
        DrawAlphaBitmap(dc, x, y, width_, height_, image);
    else
        DrawAlphaBitmap(dc, x, y, width_, height_, GreyedLook(image));
}

HIMAGELIST ImageList::Handle() {
    if (!native_)
        native_ = ::ImageList_Create(width_, height_, ILC_COLOR32, Count(), 8);
    // If creation failed, native_ stays null, nothing is added, and the next call tries again.
    for (; native_ && nativeCount_ < Count(); ++nativeCount_) {
        // The DIB is freed when dib leaves scope at the end of each pass.
        UniqueGdiObject dib(MakeDib(images_[static_cast<std::size_t>(nativeCount_)], false));
        ::ImageList_Add(native_, static_cast<HBITMAP>(dib.Get()), nullptr);
    }
    return native_;
}
