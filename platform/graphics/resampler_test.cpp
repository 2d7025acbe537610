/*
 * Checks the resampler's contracts: the same size gives an exact crop, and flat colours survive
 * both shrinking and enlarging. Transparent pixels must not tint an edge, and sizes below 1 must
 * give an empty bitmap.
 */
#include "platform/graphics/resampler.h"

#include <doctest/doctest.h>

#include <cstdlib>

TEST_CASE("same size is an exact copy of the part") {
    Bitmap32 strip(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            strip.Set(x, y, MakeArgb(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y), 7, 9));
    // Width and height equal w and h, so this takes the crop path.
    Bitmap32 cell = ResampleLanczos3(strip, 64, 0, 64, 64, 64, 64);
    CHECK(cell == strip.Crop(64, 0, 64, 64));
}

TEST_CASE("a flat colour stays flat at every icon size") {
    Bitmap32 master(64, 64);
    master.Fill(0xFF336699);
    // The sizes from 16 to 48 shrink and 100 enlarges; normalised weights must give the exact
    // colour everywhere.
    for (int size : {16, 24, 32, 48, 100}) {
        Bitmap32 out = ResampleLanczos3(master, size, size);
        REQUIRE(out.Width() == size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                REQUIRE(out.At(x, y) == 0xFF336699);
    }
}

TEST_CASE("transparent pixels lend no colour to an edge") {
    // Left half opaque red, right half transparent black: a resampler that mixes straight colours would
    // darken the edge; weighting by alpha keeps it red while alpha falls off.
    Bitmap32 master(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            master.Set(x, y, 0xFFFF0000);
    Bitmap32 out = ResampleLanczos3(master, 16, 16);
    for (int x = 0; x < 16; ++x) {
        Argb p = out.At(x, 8);
        // Nearly transparent pixels are left unchecked.
        if (AlphaOf(p) > 8) {
            CAPTURE(x);
            CHECK(RedOf(p) >= 250);
            CHECK(GreenOf(p) <= 4);
        }
    }
    // Column 0 lies well inside the red half and column 15 well inside the clear half.
    CHECK(AlphaOf(out.At(0, 8)) == 255);
    CHECK(AlphaOf(out.At(15, 8)) == 0);
}

TEST_CASE("degenerate sizes give an empty bitmap") {
    Bitmap32 master(8, 8);
    CHECK(ResampleLanczos3(master, 0, 4).Empty());
    // Width 0 and height -1 each give an empty result.
    CHECK(ResampleLanczos3(master, 4, -1).Empty());
}
