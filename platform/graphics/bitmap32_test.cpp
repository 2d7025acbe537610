/*
 * Tests Bitmap32's pixel operations: greyscale followed by alpha scaling on single pixels with
 * exact rounding, cropping a window that runs past the source, and BlendOver with edge clipping
 * and a master alpha. Each case builds its own bitmaps, so no state carries from one check to the
 * next.
 */
#include "platform/graphics/bitmap32.h"

#include <doctest/doctest.h>

TEST_CASE("greying and fading keep the stored rounding") {
    struct Case {
        Argb in;
        bool grey;
        float factor;
        Argb out;
    };
    const Case cases[] = {
        {0xFFFF0000, true, 1.0f, 0xFF3C3C3C},   // pure red: 255*61>>8 = 60
        {0xFFFF0000, true, 0.5f, 0x803C3C3C},   // 127.5 rounds to even: 128
        {0x01123456, false, 0.5f, 0x00123456},  // 0.5 rounds to even: 0
        {0x03123456, false, 0.5f, 0x02123456},  // 1.5 rounds to 2
        {0x05123456, false, 0.1f, 0x01123456},  // the single 0.1 is a hair above 0.1
        {0x7F123456, false, 1.0f, 0x7F123456},  // exactly 1 changes nothing
        {0xFFFFFFFF, true, 1.0f, 0xFFFFFFFF},   // the weights add up to 256
    };
    for (const Case& c : cases) {
        // A fresh 1×1 bitmap for each case, so no case starts from the pixel the previous case
        // left behind.
        Bitmap32 b(1, 1);
        b.Set(0, 0, c.in);
        if (c.grey)
            MakeGreyscale(b);
        // Alpha scaling runs after greying, so grey cases also pass through ScaleAlpha; a factor
        // of 1.0 is what keeps their alpha.
        ScaleAlpha(b, c.factor);
        // CAPTURE names the input pixel in the report only when the following CHECK fails, so a
        // failure shows which row broke.
        CAPTURE(c.in);
        CHECK(b.At(0, 0) == c.out);
    }
}

TEST_CASE("crop copies 1:1 and leaves outside parts transparent") {
    Bitmap32 b(4, 2);
    for (int x = 0; x < 4; ++x)
        b.Set(x, 1, MakeArgb(255, static_cast<std::uint8_t>(x), 0, 0));
    // A 4×2 window starting at column 2, row 1. Only columns 2 and 3 of row 1 lie inside the
    // source; every other pixel of the crop must stay zero.
    Bitmap32 c = b.Crop(2, 1, 4, 2);
    CHECK(c.Width() == 4);
    CHECK(c.At(0, 0) == MakeArgb(255, 2, 0, 0));
    CHECK(c.At(1, 0) == MakeArgb(255, 3, 0, 0));
    CHECK(c.At(2, 0) == 0);
    CHECK(c.At(0, 1) == 0);
    // A negative width yields an empty bitmap rather than an error.
    CHECK(Bitmap32(-3, 5).Empty());
}

TEST_CASE("blending: source over destination with a master alpha") {
    Bitmap32 base(4, 4);
    base.Fill(0xFF0000FF);  // opaque blue
    Bitmap32 red(2, 2);
    red.Fill(0xFFFF0000);

    SUBCASE("opaque source, full master: replaced, clipped at the edge") {
        // Placed at (3,3) on a 4×4 base, only the source's top-left pixel lands inside; the other
        // three are clipped, and (2,2) keeps its blue.
        BlendOver(base, red, 3, 3);
        CHECK(base.At(3, 3) == 0xFFFF0000);
        CHECK(base.At(2, 2) == 0xFF0000FF);
    }
    SUBCASE("half master over opaque: half mixed, still opaque") {
        BlendOver(base, red, 0, 0, 128);
        Argb p = base.At(0, 0);
        CHECK(AlphaOf(p) == 255);
        // With master 128, red gets 128 of 255 and blue keeps the remaining 127, while the opaque
        // base keeps the alpha at 255.
        CHECK(RedOf(p) == 128);
        CHECK(BlueOf(p) == 127);
    }
    SUBCASE("over a transparent target the source colour stays pure") {
        Bitmap32 clear(2, 2);
        BlendOver(clear, red, 0, 0, 64);
        // The result is alpha 0x40 with red at full strength, not darkened to a quarter, so the
        // output colour is not premultiplied.
        CHECK(clear.At(1, 1) == 0x40FF0000);
    }
}
