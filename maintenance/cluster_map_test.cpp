// maintenance/cluster_map_test.cpp — the cluster map's grid, aggregation, block colours, gradient, hint
// and legend layout on a pixel buffer, and the paint time of a full 10,000-entry map.
#include <doctest/doctest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "maintenance/cluster_map.h"

namespace {

struct Canvas {
    // Every pixel starts opaque black, so any pixel a test reads back as 0xFF000000 was never
    // written.
    Canvas(int w, int h) : pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u) {
        buffer = {pixels.data(), w, h};
    }
    // Row-major lookup: the pixel (x, y) sits at y * width + x.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * buffer.width + x)]; }
    std::vector<std::uint32_t> pixels;
    PixelBuffer buffer;
};

// Texts 6 pixels a character wide; every drawn line recorded.
struct RecordingText final : ClusterMapText {
    struct Drawn {
        int x, y;
        std::wstring text;
        std::uint32_t argb;
    };
    // A fixed 6 pixels per character makes text positions predictable: "abcd" is 24 wide and
    // "cat0" is 24.
    int TextWidth(std::wstring_view text) override { return static_cast<int>(text.size()) * 6; }
    void Draw(int x, int y, std::wstring_view text, std::uint32_t argb) override {
        drawn.push_back({x, y, std::wstring(text), argb});
    }
    std::vector<Drawn> drawn;
};

// `count` entries of one width, each with the counters `counters` (category → value).
std::vector<std::uint8_t> Entries(std::uint32_t count,
                                  int width,
                                  std::initializer_list<std::pair<int, std::uint32_t>> counters) {
    // Each of the entry's counters takes width / 11 bytes: 4 at width 44, 2 at 22, 1 at 11. The
    // counter of category c starts at c * bytes.
    const int bytes = width / 11;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count) * static_cast<std::size_t>(width));
    for (std::uint32_t e = 0; e < count; ++e)
        for (auto [category, value] : counters)
            for (int b = 0; b < bytes; ++b)
                data[e * width + category * bytes + b] = static_cast<std::uint8_t>(value >> (8 * b));
    return data;
}

ClusterMapLegendTexts LegendTexts() {
    ClusterMapLegendTexts texts;
    texts.title = L"Legend";
    for (int k = 0; k < kClusterMapCategories; ++k)
        texts.categories[k] = L"cat" + std::to_wstring(k);
    return texts;
}

}  // namespace

TEST_CASE("grid size and entries per block") {
    struct Case {
        int width, height;
        ClusterLegend legend;
        int columns, rows;
    };
    // The expected grids fit a 20-pixel margin, 8 pixels a cell, 12 more rows of pixels for a
    // bottom legend and 120 columns for a right one. For example, (820-140)/8 = 85, (147-140)/8 =
    // 0 and (10-20)/8 = -1.
    const Case grids[] = {
        {820, 300, ClusterLegend::Bottom, 100, 33},  // (820-20)/8, (300-32)/8
        {820, 300, ClusterLegend::None, 100, 35},   {820, 300, ClusterLegend::Right, 85, 35},
        {147, 300, ClusterLegend::Right, 0, 35},  // narrower than 148 with the legend right: no cells
        {10, 10, ClusterLegend::None, -1, -1},    // division toward zero
    };
    for (const Case& c : grids) {
        const ClusterMapGrid grid = ClusterMapGridFor(c.width, c.height, c.legend);
        CHECK(grid.columns == c.columns);
        CHECK(grid.rows == c.rows);
        if (c.columns <= 0 || c.rows <= 0)
            CHECK(grid.Cells() == 0);
    }

    struct Aggregation {
        std::uint32_t count;
        int cells;
        std::uint32_t perBlock, blocks;
    };
    // s is the smallest number of entries per block for which count / s fits the cells. The block
    // count is count / s rounded half to even.
    const Aggregation cases[] = {
        {10000, 4000, 3, 3333},  // 10000 / 3 = 3333.3
        {4000, 4000, 1, 4000},   // count = cells: one block per entry
        {1, 4000, 1, 1},
        {10000, 1, 5001, 2},  // 10000 / 5001 = 1.9996: rounds up, the last block takes the rest
        {10, 4, 3, 3},        // 10 / 3 = 3.33
        {9, 2, 4, 2},         // 9 / 4 = 2.25
        {10, 3, 3, 3},        // 3.33
        {5, 2, 2, 2},         // 2.5 ties to the even 2
        {7, 2, 3, 2},         // 2.33
        {3, 1, 2, 2},         // 1.5 ties to the even 2: one block more than count div s
    };
    for (const Aggregation& c : cases) {
        CAPTURE(c.count);
        CAPTURE(c.cells);
        const std::uint32_t s = ClusterEntriesPerBlock(c.count, c.cells);
        CHECK(s == c.perBlock);
        // These two checks prove s is minimal: with s the blocks fit, and with s - 1 they would
        // not.
        CHECK(c.count / s <= static_cast<std::uint32_t>(c.cells));
        if (s > 1)
            CHECK(c.count / (s - 1) > static_cast<std::uint32_t>(c.cells));
        CHECK(ClusterBlockCount(c.count, s) == c.blocks);
    }
}

TEST_CASE("a block's colour from its summed counters") {
    struct Case {
        std::initializer_list<std::pair<int, std::uint64_t>> sums;
        int category;
    };
    // The expected colours pick the highest category with a non-zero sum, and 0 when every sum is
    // zero.
    const Case cases[] = {
        {{}, 0},                          // nothing: free
        {{{0, 5}}, 0},                    // free only
        {{{0, 5}, {8, 1}}, 8},            // free and fragmented: fragmented
        {{{4, 9}, {5, 1}}, 5},            // highest category wins
        {{{1, 3}, {9, 1}}, 9},            // being written over anything of 0..8
        {{{8, 3}, {9, 1}, {10, 1}}, 10},  // being read wins over writing
        {{{10, 1}}, 10},
    };
    for (const Case& c : cases) {
        std::uint64_t sums[kClusterMapCategories] = {};
        for (auto [category, value] : c.sums)
            sums[category] = value;
        CHECK(ClusterBlockCategory(sums) == c.category);
    }
}

TEST_CASE("blocks darken downwards and clip at the buffer's edge") {
    Canvas canvas(20, 10);
    DrawClusterBlock(canvas.buffer, 2, 1, 0xFF5050FF);
    // A block is 7 rows of 7 pixels, each row 0x080808 darker than the one above. Row 6 is
    // therefore 0x303030 darker.
    for (int r = 0; r < 7; ++r)
        CHECK(canvas.At(5, 1 + r) == 0xFF5050FFu - static_cast<std::uint32_t>(r) * 0x080808u);
    CHECK(canvas.At(8, 7) == 0xFF5050FFu - 0x303030u);   // the darkest row
    CHECK(canvas.At(9, 1) == 0xFF000000u);               // one pixel gap to the next block
    // A block placed at (17, 6) crosses the right and bottom edges. Only its inside part may be
    // written; pixel (19, 9) is its row 3.
    DrawClusterBlock(canvas.buffer, 17, 6, 0xFFFFFFFF);  // partly outside: no write past the buffer
    CHECK(canvas.At(19, 9) == 0xFFFFFFFFu - 3u * 0x080808u);
    // A block starting at (-3, -3) is clipped at the top-left corner, so pixel (0, 0) is its row
    // 3.
    DrawClusterBlock(canvas.buffer, -3, -3, 0xFFFFFFFF);
    CHECK(canvas.At(0, 0) == 0xFFFFFFFFu - 3u * 0x080808u);
}

TEST_CASE("the gradient runs from the top colour to the bottom colour") {
    Canvas canvas(4, 5);
    // Colours are given as BGR and stored as ARGB, so 0x442211 reads back as 0xFF112244.
    PaintClusterGradient(canvas.buffer, 0x000000, 0x442211);  // blue 0x44, green 0x22, red 0x11
    CHECK(canvas.At(0, 0) == 0xFF000000u);
    CHECK(canvas.At(3, 4) == 0xFF112244u);
    // Row 2 of 5 lies halfway, at 2/4: red 0x11 / 2 = 8.5 ties to 8, green 0x22 / 2 = 17 and blue
    // 0x44 / 2 = 34.
    CHECK(canvas.At(2, 2) == 0xFF081122u);  // halfway: 8.5 ties to 8, 17, 34
    Canvas single(4, 1);
    PaintClusterGradient(single.buffer, 0xFFFFFF, 0xFFFFFF);
    CHECK(single.At(0, 0) == 0xFF000000u);  // a buffer of one line paints nothing
}

TEST_CASE("blocks of a map: aggregation, order and the last partial block") {
    Canvas canvas(20 + 8 * 3, 20 + 8 * 2);  // 3 columns × 2 rows without a legend
    // 7 entries into 6 cells: s = 2, blocks = round(3.5) = 4; the fourth takes one entry, row 2.
    auto data = Entries(7, 44, {{0, 1}});
    // Sets the low byte of category 8 in entry 6, at byte 8 * 4 of that entry.
    data[6 * 44 + 8 * 4] = 1;  // the last entry is fragmented
    const int painted = PaintClusterBlocks(canvas.buffer, {data.data(), 7, 44}, ClusterLegend::None);
    CHECK(painted == 4);
    // Blocks start at 10 + 8 * column, so pixel 11 lies inside block 0 and pixel 27 inside block
    // 2. A free block paints white.
    CHECK(canvas.At(11, 11) == 0xFFFFFFFFu);
    CHECK(canvas.At(11 + 16, 11) == 0xFFFFFFFFu);
    CHECK(canvas.At(11, 19) == kClusterColors[8]);  // second row, first column
    CHECK(canvas.At(11 + 8, 19) == 0xFF000000u);    // nothing beyond the last entry

    struct Width {
        int width;
        bool painted;
    };
    // Entry widths 44, 22 and 11 are painted. Width 12 is refused, so nothing is painted; its data
    // is built at width 11 only to have bytes to pass.
    for (const Width w : {Width{44, true}, Width{22, true}, Width{11, true}, Width{12, false}}) {
        Canvas c(100, 100);
        auto d = Entries(3, w.width == 12 ? 11 : w.width, {{5, 300}});
        CHECK((PaintClusterBlocks(c.buffer, {d.data(), 3, w.width}, ClusterLegend::None) > 0) == w.painted);
        if (w.painted)
            CHECK(c.At(11, 11) == kClusterColors[5]);
    }
    Canvas narrow(147, 100);
    auto d = Entries(3, 11, {{4, 1}});
    // A right legend leaves no columns at width 147, as in the grid case above.
    CHECK(PaintClusterBlocks(narrow.buffer, {d.data(), 3, 11}, ClusterLegend::Right) == 0);
}

TEST_CASE("hint and legend placement") {
    const ClusterMapLegendTexts texts = LegendTexts();
    ClusterMapStyle style;
    style.gradient = false;

    SUBCASE("two hint lines, centred, each drawn as shadow then text; legend along the bottom") {
        Canvas canvas(400, 200);
        RecordingText text;
        PaintClusterMapLegend(canvas.buffer, text, style, {L"abcd", L"ab"}, texts);
        // Each of the 2 hint lines is drawn twice, shadow then text, and each legend category
        // twice. That gives 4 + 2 * categories draws.
        REQUIRE(text.drawn.size() == 4 + 2 * kClusterMapCategories);
        // "abcd" is 24 wide and centred in 400: (400-24)/2 = 188, and the shadow sits one pixel
        // right and down at 189.
        CHECK(text.drawn[0].x == (400 - 24) / 2 + 1);
        // Two lines make a block 20 high, centred as (200-20)/2 = 90. The second line starts 12
        // lower.
        CHECK(text.drawn[0].y == (200 - 20) / 2 + 1);
        CHECK(text.drawn[0].argb == style.shadowArgb);
        CHECK(text.drawn[1].x == (400 - 24) / 2);
        CHECK(text.drawn[1].argb == style.textArgb);
        CHECK(text.drawn[3].x == (400 - 12) / 2);
        CHECK(text.drawn[3].y == (200 - 20) / 2 + 12);
        // legend: swatch 0 at (11, H-20), text 10 right; the next swatch 20 + text width further
        CHECK(canvas.At(11, 180) == kClusterColors[0]);
        // The first label starts 10 right of the swatch at 11, so at 21, and 3 above the swatch's
        // row 180, so at 177.
        CHECK(text.drawn[5].x == 21);
        CHECK(text.drawn[5].y == 177);
        // The next swatch is at 11 + 20 + 24 = 55, its label 10 further at 65.
        CHECK(text.drawn[7].x == 11 + 20 + 24 + 10);
        CHECK(canvas.At(11 + 44, 180) == kClusterColors[1]);
    }
    SUBCASE("one line a little higher; a line as wide as the box is not drawn") {
        Canvas canvas(400, 200);
        RecordingText text;
        style.legend = ClusterLegend::None;
        PaintClusterMapLegend(canvas.buffer, text, style, {L"abcd", L""}, texts);
        REQUIRE(text.drawn.size() == 2);
        // A single line is centred as if 8 high: (200-8)/2 = 96.
        CHECK(text.drawn[1].y == (200 - 8) / 2);
        text.drawn.clear();
        // Sixty-seven characters are 402 pixels, wider than the 400-pixel box. The whole hint,
        // including "y", is dropped, and with no legend nothing is drawn.
        PaintClusterMapLegend(canvas.buffer, text, style, {std::wstring(67, L'x'), L"y"}, texts);
        CHECK(text.drawn.empty());
    }
    SUBCASE("legend on the right with its title") {
        Canvas canvas(400, 200);
        RecordingText text;
        style.legend = ClusterLegend::Right;
        PaintClusterMapLegend(canvas.buffer, text, style, {}, texts);
        REQUIRE(text.drawn.size() == 2 + 2 * kClusterMapCategories);
        CHECK(text.drawn[1].text == L"Legend");
        // The right legend starts 120 from the right edge (400-120 = 280), with its title at y 5
        // and the first label 12 lower.
        CHECK(text.drawn[1].x == 280);
        CHECK(text.drawn[1].y == 5);
        CHECK(text.drawn[3].y == 17);
        // The swatch of category k is drawn at y 20 + 12 * k.
        CHECK(canvas.At(280, 20 + 12 * 10) == kClusterColors[10]);
    }
    SUBCASE("a buffer one line high paints nothing") {
        Canvas canvas(400, 1);
        RecordingText text;
        style.gradient = true;
        style.fromBgr = 0xFFFFFF;
        PaintClusterMapLegend(canvas.buffer, text, style, {L"a", L""}, texts);
        CHECK(text.drawn.empty());
        // With one line, neither text, swatch nor gradient is painted, so the pixel stays black.
        CHECK(canvas.At(11, 0) == 0xFF000000u);
    }
}

TEST_CASE("paint time of a 10,000-entry map") {
    Canvas canvas(820, 420);
    auto data = Entries(10000, 44, {{0, 3}, {4, 2}});
    // Every 7th entry is flagged fragmented through the low byte of category 8.
    for (std::uint32_t e = 0; e < 10000; e += 7)
        data[e * 44 + 8 * 4] = 1;
    RecordingText text;
    ClusterMapStyle style;
    const ClusterMapLegendTexts texts = LegendTexts();
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    int painted = 0;
    for (int i = 0; i < kRounds; ++i) {
        PaintClusterMapLegend(canvas.buffer, text, style, {}, texts);
        painted = PaintClusterBlocks(canvas.buffer, {data.data(), 10000, 44}, style.legend);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRounds;
    // The default legend leaves (820-20)/8 = 100 columns and (420-32)/8 = 48 rows, so 4800 cells.
    // Since 10000/2 = 5000 is too many, s = 3, and 10000/3 = 3333.3 rounds to 3333.
    CHECK(painted == 3333);  // 100 × 48 cells: s = 3
    // The time is printed only; no limit is checked.
    std::printf("cluster map paint (gradient, legend, 10000 entries): %.3f ms\n", ms);
}
