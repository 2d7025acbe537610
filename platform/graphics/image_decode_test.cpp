/*
 * Checks image decoding and the drawing helpers around it against small images held in this file
 * as byte arrays. In-memory decoding is checked pixel by pixel, with colours read as 0xAARRGGBB
 * values. Loading from disk adds the missing-file and unreadable-file failures.
 * LoadPictureOrBlank's cache must decode again when a file's size or last-write time changes, and
 * must give an empty bitmap once the file is deleted. The later cases draw straight-alpha bitmaps
 * into a white DIB in a memory DC and read it back, then check image-list scaling, the greyed
 * look, the native list and font-face resolution.
 */
#include "platform/graphics/image_decode.h"

#include <doctest/doctest.h>

#include <string>

#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/font_faces.h"
#include "platform/graphics/image_list.h"
#include "tests/support/fixtures.h"

namespace {

// 2 x 2 RGBA: opaque red, half green / clear blue, opaque white.
const char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x14\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0"
    "\x1f\x08\x1b\x18\xc0\x34\x10\x00\x00\x3f\xd7\x08\x79\x8f\x13\x8a\x8a\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82";
// 2 x 1, 24 bits: blue, red.
const char kBmp[] =
    "\x42\x4d\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x01\x00"
    "\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x08\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\xff\x00\x00\x00\x00\xff\x00\x00";
// 8 x 8 of rgb(200, 100, 50), quality 100.
const char kJpeg[] =
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43"
    "\x00\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\xff\xdb\x00\x43\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\xff\xc0\x00\x11\x08\x00\x08\x00\x08\x03"
    "\x01\x11\x00\x02\x11\x01\x03\x11\x01\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x06\xff\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\xff\xc4\x00\x14\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x09\xff\xc4\x00\x14\x11\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\xff\xda\x00\x0c\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00\x3e\x2b\xcd\x83\xff\xd9";

// A string literal's sizeof counts the NUL the compiler appends, so one byte is taken off to hand
// the decoder exactly the image's bytes. The length must come from sizeof because the data holds
// zero bytes of its own, where strlen would stop early.
std::string_view Bytes(const char* data, std::size_t sizeWithNul) {
    return {data, sizeWithNul - 1};
}

}  // namespace

TEST_CASE("PNG, BMP and JPEG decode through the system's codecs, PNG with its alpha") {
    auto png = DecodeImage(Bytes(kPng, sizeof kPng));
    REQUIRE(png.has_value());
    CHECK(png->Width() == 2);
    // Pixels compare as 0xAARRGGBB values, so 0xFFFF0000 is red with full alpha.
    CHECK(png->At(0, 0) == 0xFFFF0000);
    CHECK(png->At(1, 0) == 0x8000FF00);  // straight alpha: the colour is kept whole
    // Only alpha is checked for the clear pixel, so its colour channels are left free.
    CHECK(AlphaOf(png->At(0, 1)) == 0);
    CHECK(png->At(1, 1) == 0xFFFFFFFF);

    auto bmp = DecodeImage(Bytes(kBmp, sizeof kBmp));
    REQUIRE(bmp.has_value());
    CHECK(bmp->At(0, 0) == 0xFF0000FF);
    CHECK(bmp->At(1, 0) == 0xFFFF0000);

    auto jpeg = DecodeImage(Bytes(kJpeg, sizeof kJpeg));
    REQUIRE(jpeg.has_value());
    // JPEG is lossy, so a pixel inside the 8 x 8 block is compared with the encoded colour within
    // 3 per channel. Alpha must be exact because the decoded JPEG is opaque.
    Argb p = jpeg->At(4, 4);
    CHECK(AlphaOf(p) == 255);
    CHECK(std::abs(RedOf(p) - 200) <= 3);
    CHECK(std::abs(GreenOf(p) - 100) <= 3);
    CHECK(std::abs(BlueOf(p) - 50) <= 3);
}

TEST_CASE("files: decoded from disk; missing or broken ones fail, and the blank stand-in logs once") {
    TempFolder folder;
    REQUIRE(WriteTestFile(folder.File(L"icon.png"), std::string(Bytes(kPng, sizeof kPng))));
    // Text that no codec recognises, used for the broken-file case.
    REQUIRE(WriteTestFile(folder.File(L"broken.png"), "not a picture"));
    auto loaded = LoadImageFile(folder.File(L"icon.png"));
    REQUIRE(loaded.has_value());
    CHECK(loaded->At(0, 0) == 0xFFFF0000);
    // missing.png is never written, so this is the missing-file error; the next line checks the
    // undecodable one.
    CHECK_FALSE(LoadImageFile(folder.File(L"missing.png")).has_value());
    CHECK_FALSE(LoadImageFile(folder.File(L"broken.png")).has_value());

    // An undecodable file gives an empty bitmap rather than an error, and its name is logged on
    // the way.
    CHECK(LoadPictureOrBlank(folder.File(L"broken.png")).Empty());
    CHECK_FALSE(LogMissingPictureOnce(folder.File(L"broken.png")));  // logged by the load already
    CHECK(LogMissingPictureOnce(L"another.png"));
    CHECK_FALSE(LogMissingPictureOnce(L"another.png"));
}

TEST_CASE("the pictures of the skin are decoded once, and again when their file changes or goes") {
    TempFolder folder;
    const std::wstring path = folder.File(L"button.png");
    REQUIRE(WriteTestFile(path, std::string(Bytes(kPng, sizeof kPng))));
    // The first load decodes the file and fills the cache for this path.
    const Bitmap32 first = LoadPictureOrBlank(path);
    REQUIRE(first.Width() == 2);
    CHECK(first.At(0, 0) == 0xFFFF0000);
    // With the file untouched, a second load must equal the first, since neither the size nor the
    // write time has changed.
    CHECK(LoadPictureOrBlank(path) == first);

    // Another picture under the same name: another size of file.
    REQUIRE(WriteTestFile(path, std::string(Bytes(kBmp, sizeof kBmp))));
    // The BMP has a different file size, so the cached PNG must not come back; height 1 and a blue
    // first pixel show a fresh decode.
    const Bitmap32 second = LoadPictureOrBlank(path);
    CHECK(second.Height() == 1);
    CHECK(second.At(0, 0) == 0xFF0000FF);

    // The same size of file written at another time: a picture whose pixels changed.
    std::string changed(Bytes(kBmp, sizeof kBmp));
    changed[changed.size() - 3] = '\x00';  // the second pixel's red goes
    REQUIRE(WriteTestFile(path, changed));
    {
        // FILE_WRITE_ATTRIBUTES is all SetFileTime needs.
        HANDLE file =
            ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(file != INVALID_HANDLE_VALUE);
        // A fixed last-write time, different from the one the write just gave. The size stays
        // equal, so only the time tells the cache that the file changed; the two nullptr arguments
        // leave the creation and access times alone.
        FILETIME later = {0x12345678, 0x01D00000};
        CHECK(::SetFileTime(file, nullptr, nullptr, &later));
        ::CloseHandle(file);
    }
    // Had the cache ignored the time, this pixel would still be the earlier decoding's red.
    CHECK(LoadPictureOrBlank(path).At(1, 0) == 0xFF000000);

    // A file that went is blank, not the picture it held.
    REQUIRE(::DeleteFileW(path.c_str()));
    // The earlier decoding is still cached, yet a deleted file must come back empty.
    CHECK(LoadPictureOrBlank(path).Empty());
}

TEST_CASE("alpha drawing blends straight-alpha pixels onto a device context") {
    // The target is a 4 x 4 white DIB in a memory DC compatible with the screen. It is read back
    // while still selected, and then each object is released in reverse order.
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    Bitmap32 white(4, 4);
    white.Fill(0xFFFFFFFF);
    HBITMAP target = MakeDib(white, false);
    HGDIOBJ old = ::SelectObject(mem, target);
    Bitmap32 half(2, 2);
    half.Fill(0x800000FF);  // blue at half
    // Covers pixels (1,1) to (2,2); the rest of the target stays white.
    DrawAlphaBitmap(mem, 1, 1, 2, 2, half);
    Bitmap32 out = ReadBitmap(mem, target, 4, 4);
    ::SelectObject(mem, old);
    ::DeleteObject(target);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    // Alpha is masked off, so only the colour of the untouched corner is compared.
    CHECK((out.At(0, 0) & 0xFFFFFF) == 0xFFFFFF);
    Argb p = out.At(1, 1);
    CHECK(BlueOf(p) == 255);
    // Half alpha (0x80) over white leaves about 255 x (1 - 128/255) = 127 of red. Blue stays at
    // 255 because both the picture and the background have full blue.
    CHECK(std::abs(RedOf(p) - 127) <= 1);
}

TEST_CASE("alpha drawing: opaque pictures cover exactly their place, at their size and stretched") {
    struct Case {
        int x, y, width, height;
        BYTE opacity;
        bool drawn;
    };
    // Three cases: a same-size copy, a 2 x 2 picture stretched over 4 x 2, and opacity 0, for
    // which nothing may reach the target.
    const Case cases[] = {
        {1, 1, 2, 2, 255, true},  // copied as it stands
        {0, 1, 4, 2, 255, true},  // stretched: blended
        {1, 1, 2, 2, 0, false},   // fully faded: nothing drawn
    };
    for (const Case& c : cases) {
        CAPTURE(c.width);
        CAPTURE(c.opacity);
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        Bitmap32 white(4, 4);
        white.Fill(0xFFFFFFFF);
        HBITMAP target = MakeDib(white, false);
        HGDIOBJ old = ::SelectObject(mem, target);
        Bitmap32 picture(2, 2);  // the top row differs from the bottom one: the picture stands upright
        for (int x = 0; x < 2; ++x) {
            picture.Set(x, 0, 0xFF204080);
            picture.Set(x, 1, 0xFF806040);
        }
        ::SetViewportOrgEx(mem, 0, 1, nullptr);  // drawn in logical coordinates: one row lower
        // With the origin moved one row down, passing c.y - 1 must land at row c.y of the bitmap,
        // which shows that logical coordinates are honoured.
        DrawAlphaBitmap(mem, c.x, c.y - 1, c.width, c.height, picture, c.opacity);
        Bitmap32 out = ReadBitmap(mem, target, 4, 4);
        ::SelectObject(mem, old);
        ::DeleteObject(target);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // in is the target rectangle; in the stretched case it spans all four columns and
                // rows 1 and 2.
                const bool in = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                CAPTURE(x);
                CAPTURE(y);
                // Inside a drawn rectangle, the first row shows the picture's top colour and the
                // next row its bottom colour; everything else stays white.
                const Argb expected = !in || !c.drawn ? 0xFFFFFFFF : y == c.y ? 0xFF204080 : 0xFF806040;
                // Alpha is forced to full before comparing, so only colour counts.
                CHECK((out.At(x, y) | 0xFF000000) == expected);
            }
    }
}

TEST_CASE("image lists scale what they take and keep a greyed look") {
    ImageList list(16, 16);
    Bitmap32 big(64, 64);
    big.Fill(0xFFFF0000);
    // The 64 x 64 red image is resampled to 16 x 16 on Add, and a flat colour must stay exactly
    // red after scaling.
    CHECK(list.Add(big) == 0);
    // An image already 16 x 16 is kept as given and gets the next index, 1.
    CHECK(list.Add(Bitmap32(16, 16)) == 1);
    CHECK(list.Image(0).Width() == 16);
    CHECK(list.Image(0).At(8, 8) == 0xFFFF0000);
    CHECK(list.Greyed(0).At(8, 8) == 0x803C3C3C);
    // Index 5 is past the two entries, so the shared empty bitmap comes back.
    CHECK(list.Image(5).Empty());
    // The native list is built on this first request and must hold both entries.
    HIMAGELIST native = list.Handle();
    REQUIRE(native);
    CHECK(::ImageList_GetImageCount(native) == 2);
}

TEST_CASE("asked-for faces resolve to installed ones") {
    std::wstring tahoma = ResolveFontFace(L"Tahoma");
    std::wstring arial = ResolveFontFace(L"arial");
    // Either the face itself or a metric-compatible stand-in; never a face that is missing.
    CHECK((tahoma == L"Tahoma" || tahoma == L"Liberation Sans" || tahoma == L"DejaVu Sans"));
    CHECK((arial == L"arial" || arial == L"Liberation Sans" || arial == L"DejaVu Sans"));
    // A face that does not exist comes back unchanged.
    CHECK(ResolveFontFace(L"No Such Face 123") == L"No Such Face 123");
}
