// maintenance/cluster_map.h — the cluster map below the drive tree: the grid of 7 × 7 blocks that stand
// for stretches of a drive, coloured by what the stretch holds, over a vertical gradient, with a legend
// and a centred hint. Paints straight into a 32-bit pixel buffer; texts go through a small interface so
// the painter knows no windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A top-down ARGB pixel buffer of width × height, rows `width` pixels apart; not owned.
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Measures and draws one line of text into the buffer (the paint box's font, no anti-aliasing).
class ClusterMapText {
public:
    virtual ~ClusterMapText() = default;
    virtual int TextWidth(std::wstring_view text) = 0;
    virtual void Draw(int x, int y, std::wstring_view text, std::uint32_t argb) = 0;
};

enum class ClusterLegend : std::uint8_t {
    None,
    Bottom,
    Right,
};

inline constexpr int kClusterMapCategories = 11;
// Block and swatch colours (ARGB) by category, in the engine's counter order.
inline constexpr std::uint32_t kClusterColors[kClusterMapCategories] = {
    0xFFFFFFFF, 0xFF808080, 0xFF50AA50, 0xFF40A0A0, 0xFF5050FF, 0xFF5050A0,
    0xFF50FFFF, 0xFFFF50FF, 0xFFFF5040, 0xFFFF8850, 0xFFFFFF50,
};

struct ClusterMapGrid {
    int columns = 0;
    int rows = 0;
    [[nodiscard]] int Cells() const { return columns <= 0 || rows <= 0 ? 0 : columns * rows; }
};
// The grid a paint box of width × height holds beside or above its legend.
[[nodiscard]] ClusterMapGrid ClusterMapGridFor(int width, int height, ClusterLegend legend);
// The smallest s ≥ 1 with count / s ≤ cells (cells ≥ 1).
[[nodiscard]] std::uint32_t ClusterEntriesPerBlock(std::uint32_t count, int cells);
// count / s rounded to the nearest, ties to even.
[[nodiscard]] std::uint32_t ClusterBlockCount(std::uint32_t count, std::uint32_t perBlock);
// The category whose colour a block takes from its summed counters: the highest of 0..8 above 0 (free
// when none), then "being written", then "being read", which wins over everything.
[[nodiscard]] int ClusterBlockCategory(const std::uint64_t (&sums)[kClusterMapCategories]);

// One 7 × 7 block at (x, y), darkening downwards by 0x080808 a row; clipped to the buffer.
void DrawClusterBlock(PixelBuffer& buffer, int x, int y, std::uint32_t argb);
// The background from `fromBgr` at the top to `toBgr` at the bottom (colours as blue-green-red in their
// low three bytes), opaque; nothing for a buffer less than 2 lines high.
void PaintClusterGradient(PixelBuffer& buffer, std::uint32_t fromBgr, std::uint32_t toBgr);

// The entries the engine returned: `count` entries of `width` bytes (44, 22 or 11: eleven little-endian
// counters of 4, 2 or 1 bytes each).
struct ClusterMapEntries {
    const std::uint8_t* data = nullptr;
    std::uint32_t count = 0;
    int width = 0;
};
// Paints the blocks of the map into the grid of a width × height box; the number of blocks painted.
int PaintClusterBlocks(PixelBuffer& buffer, const ClusterMapEntries& entries, ClusterLegend legend);

struct ClusterMapLegendTexts {
    std::wstring title;                              // MESSAGE_DEFRAG_LEGEND
    std::wstring categories[kClusterMapCategories];  // MESSAGE_DEFRAG_LEGEND1..11
};
struct ClusterMapHint {
    std::wstring line1, line2;  // empty line1: no hint
};
struct ClusterMapStyle {
    bool gradient = true;
    std::uint32_t fromBgr = 0x000000, toBgr = 0x442222;
    std::uint32_t textArgb = 0xFFFFFFFF, shadowArgb = 0xFF000000;
    ClusterLegend legend = ClusterLegend::Bottom;
};
// Gradient, hint and legend; nothing at all for a buffer less than 2 lines high.
void PaintClusterMapLegend(PixelBuffer& buffer,
                           ClusterMapText& text,
                           const ClusterMapStyle& style,
                           const ClusterMapHint& hint,
                           const ClusterMapLegendTexts& legendTexts);
