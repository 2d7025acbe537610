// platform/graphics/image_list.h — a list of same-sized alpha images with their greyed (disabled) look,
// drawn by our controls and handed to native controls as an HIMAGELIST.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "platform/graphics/bitmap32.h"

class ImageList {
public:
    ImageList(int width, int height);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Appends the image (resampled to the list's size when it differs); returns its position.
    int Add(const Bitmap32& image);
    void Clear();
    // Empty bitmap for an index out of range.
    const Bitmap32& Image(int index) const;
    // The disabled look: greyed and half transparent.
    Bitmap32 Greyed(int index) const;
    // Draws entry `index` at (x, y); nothing for an index out of range.
    void Draw(HDC dc, int x, int y, int index, bool enabled = true) const;
    // The native list (32-bit colour with alpha), kept in step with Add and Clear.
    HIMAGELIST Handle();

private:
    int width_, height_;
    std::vector<Bitmap32> images_;
    HIMAGELIST native_ = nullptr;
    int nativeCount_ = 0;
};
