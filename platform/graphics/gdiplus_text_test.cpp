/*
 * Checks GdipFont against GDI+ used directly. Its measurements must equal those of a font made
 * afresh for each measurement. Its drawn pixels must equal a fresh drawing, also on a second draw
 * through the kept font and when two threads draw at once. Sheet supplies a white 260×40 32-bit
 * picture in a memory DC as the target. FreshMeasure and FreshDraw produce the reference results,
 * and SharedDraw goes through GdipFont. Each test first starts GDI+ with EnsureGdiplus.
 */
#include "platform/graphics/gdiplus_text.h"

#include <doctest/doctest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/font_faces.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"

namespace {

// One face, pixel size and style to test.
struct Look {
    const wchar_t* face;
    float size;
    bool bold;
    bool underline;
};

// The first three looks share a face and differ in a single field (style or size), so a cache
// keyed wrongly would hand one look another's font.
const Look kLooks[] = {
    {L"Tahoma", 11, false, false},
    {L"Tahoma", 11, true, false},
    {L"Tahoma", 22, false, false},
    {L"Arial", 15, false, true},
};

// Texts of different lengths, one with non-ASCII letters, so sizes kept for one text would be
// wrong for the others.
const wchar_t* const kTexts[] = {L"W", L"WWWW", L"Registry cleaner: 12 problems", L"Größe ändern"};

// A white 32-bit picture in a memory DC, as the pages draw their tiles.
class Sheet {
public:
    // The DC is compatible with the screen. The picture is selected into it, and old_ keeps the
    // DC's previous object for the destructor.
    Sheet() : dc_(::CreateCompatibleDC(nullptr)) {
        picture_ = MakeDib(Blank(), false);
        old_ = ::SelectObject(dc_, picture_);
    }
    // Putting the old object back comes first because GDI does not delete a bitmap still selected
    // into a DC; the DC goes last.
    ~Sheet() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(picture_);
        ::DeleteDC(dc_);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    static Bitmap32 Blank() {
        Bitmap32 white(kWidth, kHeight);
        white.Fill(0xFFFFFFFFu);
        return white;
    }
    HDC Dc() const { return dc_; }
    Bitmap32 Pixels() const {
        ::GdiFlush();
        return ReadBitmap(dc_, picture_, kWidth, kHeight);
    }

private:
    static constexpr int kWidth = 260, kHeight = 40;
    HDC dc_;
    HBITMAP picture_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Builds the same style bits GdipFont builds from its bold and underline flags, so reference and
// tested fonts match.
int StyleOf(const Look& look) {
    return (look.bold ? Gdiplus::FontStyleBold : 0) | (look.underline ? Gdiplus::FontStyleUnderline : 0);
}

// What GDI+ measures with a font made for this one measurement.
TextExtent FreshMeasure(HDC dc, const Look& look, const std::wstring& text) {
    // The face name goes through ResolveFontFace as in GdipFont, so both sides use the same
    // installed face.
    Gdiplus::FontFamily family(ResolveFontFace(look.face).c_str());
    Gdiplus::Font font(&family, look.size, StyleOf(look), Gdiplus::UnitPixel);
    Gdiplus::Graphics g(dc);
    // Same hint GdipFont::Measure sets, so both measurements are made under the same rendering
    // mode.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::RectF box;
    g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0), &box);
    return {box.Width, box.Height};
}

// What GDI+ draws with a font, brush and format made for this one drawing.
Bitmap32 FreshDraw(const Look& look, const std::wstring& text, TextAlign align) {
    Sheet sheet;
    Gdiplus::FontFamily family(ResolveFontFace(look.face).c_str());
    Gdiplus::Font font(&family, look.size, StyleOf(look), Gdiplus::UnitPixel);
    Gdiplus::Graphics g(sheet.Dc());
    // ClearType grid-fit is what GdipFont::Draw uses for TextRendering::ClearType.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF203040u)};
    if (align == TextAlign::Left) {
        // The origin (2,3) and the 250×30 box match the arguments SharedDraw passes to
        // GdipFont::Draw.
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(2, 3), &brush);
    } else {
        Gdiplus::StringFormat format;
        // Only right alignment is built here; the tests draw left and right, never centre.
        format.SetAlignment(Gdiplus::StringAlignmentFar);
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(2, 3, 250, 30),
                     &format, &brush);
    }
    return sheet.Pixels();
}

Bitmap32 SharedDraw(const Look& look, const std::wstring& text, TextAlign align) {
    Sheet sheet;
    // A new GdipFont each call. On the same thread the same face, size and style find the shared
    // font kept by earlier calls.
    const GdipFont font(look.face, look.size, look.bold, look.underline);
    if (align == TextAlign::Left)
        font.Draw(sheet.Dc(), text, 2, 3, 0xFF203040u, TextRendering::ClearType);
    else
        font.Draw(sheet.Dc(), text, 2, 3, 0xFF203040u, TextRendering::ClearType, align, 250, 30);
    return sheet.Pixels();
}

}  // namespace

TEST_CASE("text sizes: each text in each face, size and style measures as GDI+ measures it afresh") {
    REQUIRE(EnsureGdiplus());
    Sheet sheet;
    // Twice round, the texts interleaved, so a size kept for one text or font cannot answer for another.
    for (int round = 0; round < 2; ++round)
        for (const wchar_t* text : kTexts)
            for (const Look& look : kLooks) {
                // CAPTUREd values appear in the report only for a failing check.
                CAPTURE(round);
                CAPTURE(look.size);
                CAPTURE(look.bold);
                const GdipFont font(look.face, look.size, look.bold, look.underline);
                REQUIRE(font.Ok());
                const TextExtent got = font.Measure(sheet.Dc(), text);
                const TextExtent want = FreshMeasure(sheet.Dc(), look, text);
                // Exact float equality: a kept size must be the very value GDI+ measures, not an
                // approximation.
                CHECK(got.width == want.width);
                CHECK(got.height == want.height);
            }
    const GdipFont regular(L"Tahoma", 11, false, false), bold(L"Tahoma", 11, true, false);
    // Equality alone would pass if both sides were wrong alike. These checks need more width for
    // more letters and for bold.
    CHECK(regular.Measure(sheet.Dc(), L"WWWW").width > regular.Measure(sheet.Dc(), L"W").width);
    CHECK(bold.Measure(sheet.Dc(), L"WWWW").width > regular.Measure(sheet.Dc(), L"WWWW").width);
    // Empty text returns a zero extent without reaching GDI+.
    CHECK(regular.Measure(sheet.Dc(), L"").width == 0);
}

TEST_CASE("drawn text: a font shared between labels draws the pixels of a font of its own") {
    REQUIRE(EnsureGdiplus());
    for (const Look& look : kLooks)
        for (TextAlign align : {TextAlign::Left, TextAlign::Right}) {
            CAPTURE(look.size);
            CAPTURE(look.bold);
            const std::wstring text = L"Registry cleaner: 12 problems";
            const Bitmap32 want = FreshDraw(look, text, align);
            // Guards against a blank reference, which would let a GdipFont drawing nothing still
            // compare equal.
            REQUIRE(want != Sheet::Blank());
            CHECK(SharedDraw(look, text, align).Pixels() == want.Pixels());
            // The second draw goes through the font kept by the first, so the cached path is
            // checked too.
            CHECK(SharedDraw(look, text, align).Pixels() == want.Pixels());  // the kept font
        }
}

TEST_CASE("drawn text: two threads drawing in the same font both draw their text whole") {
    REQUIRE(EnsureGdiplus());
    const Look look = kLooks[0];
    const std::wstring text = L"Registry cleaner: 12 problems";
    // The reference is drawn on the main thread before the worker starts.
    const Bitmap32 want = FreshDraw(look, text, TextAlign::Left);
    int workerWrong = 0, mainWrong = 0;
    // The worker has its own thread id and so its own cache entry. Mismatches are counted and
    // checked after join.
    std::thread worker([&] {
        for (int i = 0; i < 40; ++i)
            workerWrong += SharedDraw(look, text, TextAlign::Left).Pixels() != want.Pixels();
    });
    for (int i = 0; i < 40; ++i)
        mainWrong += SharedDraw(look, text, TextAlign::Left).Pixels() != want.Pixels();
    // Joining before the checks makes the worker's writes to workerWrong visible here.
    worker.join();
    CHECK(workerWrong == 0);
    CHECK(mainWrong == 0);
}
