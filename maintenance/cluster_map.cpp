// maintenance/cluster_map.cpp — painting the cluster map and its legend into a pixel buffer.
#include "maintenance/cluster_map.h"

#include <algorithm>

namespace {

// A block is 7 pixels square, drawn every 8 pixels so blocks are one pixel apart. The first block
// starts 11 pixels from the top-left corner.
constexpr int kBlockSize = 7;
constexpr int kBlockPitch = 8;
constexpr int kGridOrigin = 11;

// Reads counter index of an entry as counterBytes little-endian bytes, starting from the highest
// byte. With 2 bytes {0x34, 0x12} it gives 0x1234.
std::uint32_t Counter(const std::uint8_t* entry, int counterBytes, int index) {
    const std::uint8_t* p = entry + index * counterBytes;
    std::uint32_t value = 0;
    for (int b = counterBytes - 1; b >= 0; --b)
        value = (value << 8) | p[b];
    return value;
}

// Round(from + (to - from) * y / span), ties to even, for one 8-bit channel.
std::uint32_t Blend(int from, int to, int y, int span) {
    // Rounding is half to even. From 0 to 3 at y = 1 of span 2, the numerator is 3, so q = 1 and r
    // = 1; the tie with odd q gives 2. From 0 to 1 it gives 0.
    const long long numerator = static_cast<long long>(from) * span + static_cast<long long>(to - from) * y;
    long long q = numerator / span;
    const long long r = numerator % span;  // numerator ≥ 0: both channels are 0..255
    if (2 * r > span || (2 * r == span && (q & 1)))
        ++q;
    return static_cast<std::uint32_t>(std::clamp<long long>(q, 0, 255));
}

// The shadow goes first, one pixel down and right, so the text drawn after it stays on top.
void DrawShadowedText(ClusterMapText& text,
                      int x,
                      int y,
                      std::wstring_view line,
                      const ClusterMapStyle& style) {
    text.Draw(x + 1, y + 1, line, style.shadowArgb);
    text.Draw(x, y, line, style.textArgb);
}

}  // namespace

// Margins are 20 pixels, widened to 140 across for a right legend or 32 down for a bottom legend.
// An 800 × 600 box with a bottom legend gives 97 columns by 71 rows. A small box can come out
// negative, which Cells treats as 0.
ClusterMapGrid ClusterMapGridFor(int width, int height, ClusterLegend legend) {
    ClusterMapGrid grid;
    grid.columns = (legend == ClusterLegend::Right ? width - 140 : width - 20) / kBlockPitch;
    grid.rows = (legend == ClusterLegend::Bottom ? height - 32 : height - 20) / kBlockPitch;
    return grid;
}

// For example, 1000 entries in 100 cells give 1000 / 101 + 1 = 10, and 1000 / 10 = 100 fits, where
// 9 would give 111. A count of 0 gives 1.
std::uint32_t ClusterEntriesPerBlock(std::uint32_t count, int cells) {
    if (cells <= 0)
        return 1;
    const auto c = static_cast<std::uint32_t>(cells);
    // count / s ≤ c  ⇔  count < (c + 1) × s  ⇔  s > count / (c + 1)
    return std::max<std::uint32_t>(1, count / (c + 1) + 1);
}

// 15 entries at 10 per block give q = 1 with a tie, rounded up to 2. 1005 entries give 100, tie
// kept even.
std::uint32_t ClusterBlockCount(std::uint32_t count, std::uint32_t perBlock) {
    if (perBlock == 0)
        return 0;
    std::uint32_t q = count / perBlock;
    const std::uint32_t r = count % perBlock;
    if (2ull * r > perBlock || (2ull * r == perBlock && (q & 1)))
        ++q;
    return q;
}

// The highest of categories 8 down to 0 with a non-zero sum is taken. Then 9 and then 10 override
// it in that order. For example, sums in 2 and 7 give 7, and any sum in 9 gives 9 unless 10 also
// has one.
int ClusterBlockCategory(const std::uint64_t (&sums)[kClusterMapCategories]) {
    int category = 0;
    for (int i = 8; i >= 0; --i)
        if (sums[i] > 0) {
            category = i;
            break;
        }
    if (sums[9] > 0)
        category = 9;
    if (sums[10] > 0)
        category = 10;
    return category;
}

// Each row is 0x080808 darker than the one above it. The white block's seventh row is 0xFFCFCFCF.
void DrawClusterBlock(PixelBuffer& buffer, int x, int y, std::uint32_t argb) {
    for (int r = 0; r < kBlockSize; ++r) {
        const int py = y + r;
        if (py < 0 || py >= buffer.height)
            continue;
        const std::uint32_t colour = argb - static_cast<std::uint32_t>(r) * 0x080808u;
        std::uint32_t* row = buffer.pixels + static_cast<std::ptrdiff_t>(py) * buffer.width;
        // Columns are clipped as well as rows, so blocks partly outside the buffer draw only their
        // inside pixels.
        const int left = std::max(x, 0), right = std::min(x + kBlockSize, buffer.width);
        for (int px = left; px < right; ++px)
            row[px] = colour;
    }
}

// The span is height − 1 so the top row is exactly fromBgr and the bottom row exactly toBgr. A
// height under 2 would make the span 0.
void PaintClusterGradient(PixelBuffer& buffer, std::uint32_t fromBgr, std::uint32_t toBgr) {
    if (buffer.height < 2)
        return;
    const int span = buffer.height - 1;
    auto channel = [](std::uint32_t bgr, int shift) { return static_cast<int>((bgr >> shift) & 0xFF); };
    for (int y = 0; y < buffer.height; ++y) {
        // The low byte of a BGR value is red and is packed into ARGB bits 16 to 23, blue goes the
        // other way. The default 0x442222 ends as 0xFF222244 on the bottom row.
        const std::uint32_t r = Blend(channel(fromBgr, 0), channel(toBgr, 0), y, span);
        const std::uint32_t g = Blend(channel(fromBgr, 8), channel(toBgr, 8), y, span);
        const std::uint32_t b = Blend(channel(fromBgr, 16), channel(toBgr, 16), y, span);
        std::fill_n(buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.width, buffer.width,
                    0xFF000000u | (r << 16) | (g << 8) | b);
    }
}

int PaintClusterBlocks(PixelBuffer& buffer, const ClusterMapEntries& entries, ClusterLegend legend) {
    // The grid is worked out with the same legend as ClusterMapGridFor, so blocks stay clear of
    // the legend's area.
    const ClusterMapGrid grid = ClusterMapGridFor(buffer.width, buffer.height, legend);
    const int cells = grid.Cells();
    if (cells <= 0 || entries.count == 0 || !entries.data)
        return 0;
    int counterBytes = 0;
    // Only widths 44, 22 and 11 (eleven counters of 4, 2 or 1 bytes) are read; any other width
    // paints nothing.
    switch (entries.width) {
        case 44:
            counterBytes = 4;
            break;
        case 22:
            counterBytes = 2;
            break;
        case 11:
            counterBytes = 1;
            break;
        default:
            return 0;
    }
    const std::uint32_t perBlock = ClusterEntriesPerBlock(entries.count, cells);
    const std::uint32_t blocks = ClusterBlockCount(entries.count, perBlock);
    std::uint32_t next = 0;
    int column = 0, row = 0, painted = 0;
    // The loop ends at the rounded block count or when the entries run out, whichever comes first.
    // With 1005 entries at 10 per block it paints 100 blocks from the first 1000 entries.
    for (std::uint32_t block = 0; block < blocks && next < entries.count; ++block) {
        // Sums are 64-bit because one block adds perBlock 32-bit counters per category.
        std::uint64_t sums[kClusterMapCategories] = {};
        const std::uint32_t end = std::min(entries.count, next + perBlock);
        for (; next < end; ++next) {
            const std::uint8_t* entry = entries.data + static_cast<std::size_t>(next) * entries.width;
            for (int c = 0; c < kClusterMapCategories; ++c)
                sums[c] += Counter(entry, counterBytes, c);
        }
        DrawClusterBlock(buffer, kGridOrigin + kBlockPitch * column, kGridOrigin + kBlockPitch * row,
                         kClusterColors[ClusterBlockCategory(sums)]);
        ++painted;
        // Blocks fill the grid row by row, left to right.
        if (++column == grid.columns) {
            column = 0;
            ++row;
        }
    }
    return painted;
}

void PaintClusterMapLegend(PixelBuffer& buffer,
                           ClusterMapText& text,
                           const ClusterMapStyle& style,
                           const ClusterMapHint& hint,
                           const ClusterMapLegendTexts& legendTexts) {
    if (buffer.height < 2)
        return;
    // The gradient is painted first, so the hint and legend lie on top of it.
    if (style.gradient)
        PaintClusterGradient(buffer, style.fromBgr, style.toBgr);
    const int w = buffer.width, h = buffer.height;
    if (!hint.line1.empty()) {
        const int width1 = text.TextWidth(hint.line1);
        // A first hint line wider than the buffer skips the whole hint.
        if (width1 < w) {
            if (!hint.line2.empty()) {
                // Two lines are centred as a pair 12 pixels apart. At a height of 600 they sit at
                // 290 and 302, while a single line sits at 296.
                const int y = (h - 20) / 2;
                DrawShadowedText(text, (w - width1) / 2, y, hint.line1, style);
                DrawShadowedText(text, (w - text.TextWidth(hint.line2)) / 2, y + 12, hint.line2, style);
            } else {
                DrawShadowedText(text, (w - width1) / 2, (h - 8) / 2, hint.line1, style);
            }
        }
    }
    if (style.legend == ClusterLegend::Right) {
        // The right legend is a column of swatches 120 pixels from the right edge, one every 12
        // pixels from y = 20. Each label sits 10 pixels to the right of its swatch and 3 pixels
        // higher.
        const int x0 = w - 120;
        for (int k = 0; k < kClusterMapCategories; ++k)
            DrawClusterBlock(buffer, x0, 20 + 12 * k, kClusterColors[k]);
        DrawShadowedText(text, x0, 5, legendTexts.title, style);
        for (int k = 0; k < kClusterMapCategories; ++k)
            DrawShadowedText(text, x0 + 10, 17 + 12 * k, legendTexts.categories[k], style);
    } else if (style.legend == ClusterLegend::Bottom) {
        // The bottom legend runs left to right from x = 11. Each swatch is followed by its label,
        // and the next swatch starts 20 pixels past the swatch start plus the label's width.
        int x = 11;
        for (int k = 0; k < kClusterMapCategories; ++k) {
            DrawClusterBlock(buffer, x, h - 20, kClusterColors[k]);
            DrawShadowedText(text, x + 10, h - 23, legendTexts.categories[k], style);
            x += 20 + text.TextWidth(legendTexts.categories[k]);
        }
    }
}
