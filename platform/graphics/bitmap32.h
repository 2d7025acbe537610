// platform/graphics/bitmap32.h — a 32-bit ARGB bitmap with straight (not premultiplied) alpha, and the
// pixel operations the icon stripe and the skinned controls need. Knows no windows.
#pragma once

#include <cstdint>
#include <vector>

// One pixel as 0xAARRGGBB; in memory (little endian) the bytes are B, G, R, A like a 32-bit DIB.
using Argb = std::uint32_t;

constexpr std::uint8_t AlphaOf(Argb p) {
    return static_cast<std::uint8_t>(p >> 24);
}
constexpr std::uint8_t RedOf(Argb p) {
    return static_cast<std::uint8_t>(p >> 16);
}
constexpr std::uint8_t GreenOf(Argb p) {
    return static_cast<std::uint8_t>(p >> 8);
}
constexpr std::uint8_t BlueOf(Argb p) {
    return static_cast<std::uint8_t>(p);
}
constexpr Argb MakeArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (Argb{a} << 24) | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}

class Bitmap32 {
public:
    Bitmap32() = default;
    // A fully transparent bitmap; negative sizes count as 0.
    Bitmap32(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Unchecked access: callers keep 0 <= x < Width(), 0 <= y < Height().
    Argb At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Argb p) { pixels_[Index(x, y)] = p; }
    const Argb* Row(int y) const { return pixels_.data() + Index(0, y); }
    Argb* Row(int y) { return pixels_.data() + Index(0, y); }
    const std::vector<Argb>& Pixels() const { return pixels_; }

    void Fill(Argb p);
    // The part (x, y, w, h) clipped to the bitmap; outside parts stay transparent in the result.
    [[nodiscard]] Bitmap32 Crop(int x, int y, int w, int h) const;

    friend bool operator==(const Bitmap32&, const Bitmap32&) = default;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Argb> pixels_;
};

// Grey = (R*61 + G*174 + B*21) >> 8 into all three colours; alpha untouched.
void MakeGreyscale(Bitmap32& bitmap);
// Alpha := round(A * factor), ties to even; a factor of exactly 1 changes nothing. Factor is clamped to 0..1.
void ScaleAlpha(Bitmap32& bitmap, float factor);
// Draws `source` over `target` with its top-left at (x, y), source-over with the source alpha scaled by
// masterAlpha / 255, both straight alpha; parts outside the target are clipped.
void BlendOver(Bitmap32& target, const Bitmap32& source, int x, int y, std::uint8_t masterAlpha = 255);
// The disabled look of an image: greyed and half transparent.
[[nodiscard]] Bitmap32 GreyedLook(const Bitmap32& bitmap);
