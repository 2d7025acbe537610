// maintenance/cluster_map_box.h — the paint box of the cluster map: a windowless control with its own
// 32-bit back buffer (a top-down DIB the size of the control), painted by the page through the cluster
// map painter and shown as it stands on every paint.
#pragma once

#include <memory>

#include "maintenance/cluster_map.h"
#include "platform/forms/control.h"

class BufferDc;

class ClusterMapBox : public GraphicControl {
public:
    ClusterMapBox(Component* owner, std::wstring_view name);
    ~ClusterMapBox() override;

    // The back buffer at the control's current size (made anew when the size changed); pixels are
    // ARGB. An empty buffer when the control has no area or the system refused one.
    PixelBuffer Buffer();
    // Clears the buffer to one colour.
    void Clear(std::uint32_t argb);
    // Text into the buffer in the control's font.
    ClusterMapText& Text();

    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TPaintBox32"; }

private:
    class GdiText;
    std::unique_ptr<BufferDc> buffer_;
    void* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GdiText> text_;
};
