// maintenance/cluster_map_box.cpp — the cluster map's paint box: back buffer, GDI text, painting.
#include "maintenance/cluster_map_box.h"

#include <windows.h>

#include <algorithm>

#include "platform/forms/canvas.h"
#include "platform/forms/font.h"
#include "platform/graphics/gdi_guards.h"

// Measures and draws text with GDI straight into the box's back buffer, so text lands in the same
// pixels the painter writes. With no buffer yet, or an empty string, both calls do nothing and the
// width is 0.
class ClusterMapBox::GdiText final : public ClusterMapText {
public:
    explicit GdiText(ClusterMapBox& box) : box_(box) {}
    int TextWidth(std::wstring_view text) override {
        if (!box_.buffer_ || text.empty())
            return 0;
        SelectGuard font(box_.buffer_->Get(), SharedFont(box_.GetFont()));
        SIZE size = {};
        GetTextExtentPoint32W(box_.buffer_->Get(), text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    void Draw(int x, int y, std::wstring_view text, std::uint32_t argb) override {
        if (!box_.buffer_ || text.empty())
            return;
        HDC dc = box_.buffer_->Get();
        SelectGuard font(dc, SharedFont(box_.GetFont()));
        SetBkMode(dc, TRANSPARENT);
        // The alpha byte is dropped, so 0xFF336699 becomes RGB(0x33, 0x66, 0x99).
        SetTextColor(dc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
        // GDI may batch its drawing. Flushing makes the text appear in the bitmap's bits before
        // the painter next writes pixels directly.
        GdiFlush();
    }

private:
    ClusterMapBox& box_;
};

ClusterMapBox::ClusterMapBox(Component* owner, std::wstring_view name)
    : GraphicControl(owner, name), text_(std::make_unique<GdiText>(*this)) {}

ClusterMapBox::~ClusterMapBox() = default;

PixelBuffer ClusterMapBox::Buffer() {
    // A negative size counts as no area.
    const int w = std::max(Width(), 0), h = std::max(Height(), 0);
    if (w == 0 || h == 0) {
        buffer_.reset();
        bits_ = nullptr;
        width_ = height_ = 0;
        return {};
    }
    // A new buffer is made only when there is none or the size changed. At the same size the old
    // pixels are kept.
    if (!buffer_ || w != width_ || h != height_) {
        bits_ = nullptr;
        buffer_ = std::make_unique<BufferDc>(w, h, &bits_);
        width_ = w;
        height_ = h;
        // On failure all state is reset, so Paint finds no buffer and skips, and callers get an
        // empty PixelBuffer.
        if (!buffer_->Valid() || !bits_) {
            buffer_.reset();
            bits_ = nullptr;
            width_ = height_ = 0;
            return {};
        }
    }
    // Pending GDI work must finish before callers touch the raw pixels.
    GdiFlush();
    return {static_cast<std::uint32_t*>(bits_), width_, height_};
}

void ClusterMapBox::Clear(std::uint32_t argb) {
    PixelBuffer buffer = Buffer();
    if (buffer.pixels)
        std::fill_n(buffer.pixels,
                    static_cast<std::size_t>(buffer.width) * static_cast<std::size_t>(buffer.height), argb);
}

ClusterMapText& ClusterMapBox::Text() {
    return *text_;
}

void ClusterMapBox::Paint(Canvas& canvas) {
    if (!buffer_)
        return;
    GdiFlush();
    // The control may have been resized since Buffer last ran. Copying the smaller of the two
    // sizes keeps the blit inside both the buffer and the control.
    BitBlt(canvas.Dc(), 0, 0, std::min(width_, Width()), std::min(height_, Height()), buffer_->Get(), 0, 0,
           SRCCOPY);
}
