/*
 * Tests the icon strip: height snapping and cell counting, cutting and scaling, greying and
 * fading, badge placement, image list appends, and the fall-backs for missing cells and files.
 * MakeStrip colours every cell by its index and every row by its height, so a pixel's red channel
 * tells which cell it came from. SavePng writes a strip through GDI+ so the file load path can be
 * tried on a real PNG.
 */
#include "interface_kit/stripe_skinner.h"

#include <doctest/doctest.h>

#include <vector>

#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/resampler.h"
#include "tests/support/fixtures.h"

namespace {

// A strip whose cell i is filled with the colour (i * 10, 0, 255 - i) and alpha 255.
Bitmap32 MakeStrip(int width, int height, int cell) {
    Bitmap32 b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red is the cell index times ten, so cell 3 reads 30 and cell 19 reads 190.
            int i = x / cell;
            b.Set(x, y,
                  MakeArgb(255, static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(y % 256),
                           static_cast<std::uint8_t>(255 - i)));
        }
    return b;
}

bool SavePng(const Bitmap32& b, const std::wstring& path) {
    REQUIRE(EnsureGdiplus());
    Gdiplus::Bitmap bitmap(b.Width(), b.Height(), b.Width() * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(const_cast<Argb*>(b.Row(0))));
    UINT count = 0, size = 0;
    // Asks for the encoder count and buffer size first, then fills the buffer with the encoder
    // list.
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(codecs[i].MimeType) == L"image/png")
            return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
    return false;
}

}  // namespace

TEST_CASE("strip heights snap to icon sizes; partial cells at the right are not counted") {
    struct Case {
        int width, height, cells, size;
    };
    // Worked cases: 1300 / 64 drops a partial cell, leaving 20. Height 70 snaps to 64, so 700 wide
    // gives 10 cells. Heights 100 and 12 lie in no band and stay. Height 200 snaps to 128.
    const Case cases[] = {
        {1280, 64, 20, 64}, {1300, 64, 20, 64},   {700, 70, 10, 64}, {1000, 100, 10, 100},
        {120, 12, 10, 12},  {1280, 200, 10, 128}, {160, 16, 10, 16}, {240, 24, 10, 24},
    };
    for (const Case& c : cases) {
        CAPTURE(c.height);
        TStripeSkinner s;
        CHECK(s.LoadFromBitmap(MakeStrip(c.width, c.height, c.size)) == c.cells);
        CHECK(s.ImageCount() == c.cells);
        CHECK(s.ImageSize() == c.size);
    }
    // Upper edges of the bands; 127 lies in the gap below 128 and stays.
    CHECK(SnapStripHeight(23) == 16);
    CHECK(SnapStripHeight(79) == 64);
    CHECK(SnapStripHeight(127) == 127);
}

TEST_CASE("cells are cut from their columns and scaled; an index past the end shows the error cell") {
    TStripeSkinner s;
    Bitmap32 strip = MakeStrip(1280, 70, 64);  // the bottom 6 rows are not used
    s.LoadFromBitmap(strip);
    s.ErrorIndex = 1;
    Bitmap32 picture;
    REQUIRE(s.CopyToPicture(32, picture, 3, false, 1.0f));
    CHECK(picture.Width() == 32);
    // Cell 3 starts at x 192 (3 × 64).
    CHECK(picture == ResampleLanczos3(strip, 192, 0, 64, 64, 32, 32));
    CHECK(RedOf(picture.At(16, 16)) == 30);

    Bitmap32 same = s.GetOnePngImage(64, 5, false, 1.0f);
    CHECK(same == strip.Crop(320, 0, 64, 64));  // at the master size: a plain copy
    // Index 20 is one past the last cell, so ErrorIndex 1 is cut, starting at x 64.
    CHECK(s.GetOnePngImage(64, 20, false, 1.0f) == strip.Crop(64, 0, 64, 64));
}

TEST_CASE("greying and fading of cut cells") {
    Bitmap32 strip(32, 16);
    strip.Fill(0xFFFF0000);  // opaque red
    // A single nearly transparent pixel in cell 1, at (4, 3) within that cell.
    strip.Set(20, 3, 0x01FF0000);
    TStripeSkinner s;
    s.LoadFromBitmap(strip);
    CHECK(s.GetOnePngImage(16, 0, true, 1.0f).At(0, 0) == 0xFF3C3C3C);
    // Fading to half leaves the grey and sets alpha to 0x80.
    CHECK(s.GetOnePngImage(16, 0, true, 0.5f).At(0, 0) == 0x803C3C3C);
    CHECK(s.GetOnePngImage(16, 1, false, 0.5f).At(4, 3) == 0x00FF0000);  // alpha 1 at half is 0
    CHECK(s.GetOnePngImage(16, 1, false, 1.0f).At(4, 3) == 0x01FF0000);
}

TEST_CASE("a badge goes to the lower right corner, offsets counted from the edges") {
    Bitmap32 strip(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            strip.Set(x, y, 0xFF0000FF), strip.Set(x + 16, y, 0xFFFF0000);
    TStripeSkinner s;
    s.LoadFromBitmap(strip);
    struct Case {
        int offx, offy, left, top;
    };
    // With no offsets the 8-pixel badge sits at (8, 8) (16 − 8). Offsets 2 and 1 move it to (6,
    // 7).
    for (Case c : {Case{0, 0, 8, 8}, Case{2, 1, 6, 7}}) {
        Bitmap32 p;
        REQUIRE(s.CombineToPicture(16, p, 0, 1, false, 1.0f, c.offx, c.offy));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool inBadge = x >= c.left && x < c.left + 8 && y >= c.top && y < c.top + 8;
                CAPTURE(x);
                CAPTURE(y);
                REQUIRE(p.At(x, y) == (inBadge ? 0xFFFF0000 : 0xFF0000FF));
            }
    }
    Bitmap32 faded;
    s.CombineToPicture(16, faded, 0, 1, false, 0.5f, 0, 0);
    // Half-opaque red over opaque blue: red 128, and alpha stays 255 because the base is opaque.
    CHECK(RedOf(faded.At(12, 12)) == 128);
    CHECK(AlphaOf(faded.At(12, 12)) == 255);
}

TEST_CASE("image lists get cells at their own size, appended at the end") {
    TStripeSkinner s;
    s.LoadFromBitmap(MakeStrip(640, 64, 64));
    // Five images are already in the list, so the first append returns 5, scaled from the 64-pixel
    // cell to the list's 24.
    ImageList list(24, 24);
    for (int i = 0; i < 5; ++i)
        list.Add(Bitmap32(24, 24));
    CHECK(s.AddOneToImageList(list, 2, false, 1.0f) == 5);
    CHECK(list.Image(5).Width() == 24);
    CHECK(s.CombineToImageList(list, 2, 3, false, 1.0f, 0, 0) == 6);
}

TEST_CASE("missing cells and files give blank images and go on") {
    TStripeSkinner empty;
    empty.ErrorIndex = 1;
    // With no strip, index 0 is past the end and becomes ErrorIndex 1, which does not exist
    // either, so the result is a transparent 32 × 32 image.
    Bitmap32 blank = empty.GetOnePngImage(32, 0, false, 1.0f);  // no strip at all
    CHECK(blank.Width() == 32);
    CHECK(AlphaOf(blank.At(16, 16)) == 0);
    Bitmap32 picture;
    CHECK(empty.CopyToPicture(16, picture, 4, true, 0.5f));

    TStripeSkinner s;
    s.LoadFromBitmap(MakeStrip(128, 64, 64));
    // Index 9 is swapped for 7, which CutCell rejects too, so the image is transparent.
    s.ErrorIndex = 7;  // itself past the end
    CHECK(AlphaOf(s.GetOnePngImage(16, 9, false, 1.0f).At(8, 8)) == 0);
    CHECK(AlphaOf(s.GetOnePngImage(16, -1, false, 1.0f).At(8, 8)) == 0);

    TempFolder folder;
    CHECK(s.LoadFromStripeFile(folder.File(L"stripe.png")) == -1);
    // The failed load left the 128-wide strip of two cells.
    CHECK(s.ImageCount() == 2);  // the previous strip stays
    REQUIRE(SavePng(MakeStrip(1280, 64, 64), folder.File(L"stripe.png")));
    CHECK(s.LoadFromStripeFile(folder.File(L"stripe.png")) == 20);
    // Cell 19 of the 20 loaded reads 190 in red.
    CHECK(RedOf(s.GetOnePngImage(64, 19, false, 1.0f).At(1, 1)) == 190);
}
