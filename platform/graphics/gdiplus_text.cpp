#include "platform/graphics/gdiplus_text.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/graphics/font_faces.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"
#include "platform/graphics/phase_timing.h"

namespace {

// One GDI+ font and the sizes of the texts measured with it. Pages make the same few fonts again and
// again (every label, every tile, every repaint of a button): a font costs a family lookup by name and
// a realisation, a measurement a text layout, so both are kept.
// A GDI font kept selected into a DC of its own: realised for as long as it is held.
struct HeldGdiFont {
    OwnedFont font;
    MemoryDc dc;  // declared last: deleted (letting go of the font) before the font
};

struct SharedFont {
    std::unique_ptr<Gdiplus::FontFamily> family;
    std::unique_ptr<Gdiplus::Font> font;
    // GDI+ lays out and draws each string through GDI fonts it makes for that one call: one of the
    // font's height, then one also of its average character width. GDI keeps only a few fonts no DC
    // holds; a page drawing in more than four or five fonts made it load and rasterise the face again
    // for every string (0.2 ms a string instead of 0.035 ms under Wine). Held here, the fonts GDI+ asks
    // for are found realised.
    std::array<HeldGdiFont, 2> held;
    // Keyed by the device's vertical resolution and the text.
    std::mutex extentsMutex;
    std::map<std::pair<int, std::wstring>, TextExtent, std::less<>> extents;
};

constexpr std::size_t kMaxFonts = 48;  // each holds two GDI fonts and two DCs
constexpr std::size_t kMaxExtentsPerFont = 512;

// A GDI+ object refuses to be used by two threads at once (ObjectBusy), so each thread has its own.
using FontKey = std::tuple<DWORD, std::wstring, float, int>;

struct FontCache {
    std::mutex mutex;
    std::map<FontKey, std::shared_ptr<SharedFont>> fonts;
};

// Made after the GDI+ session (the caller has started it), so its fonts go before the session ends.
FontCache& Cache() {
    static FontCache cache;
    return cache;
}

std::shared_ptr<SharedFont> MakeFont(const std::wstring& family, float emPixels, int style) {
    auto made = std::make_shared<SharedFont>();
    made->family = std::make_unique<Gdiplus::FontFamily>(ResolveFontFace(family).c_str());
    const Gdiplus::FontFamily* use = made->family.get();
    if (use->GetLastStatus() != Gdiplus::Ok)
        use = Gdiplus::FontFamily::GenericSansSerif();
    made->font = std::make_unique<Gdiplus::Font>(use, emPixels, style, Gdiplus::UnitPixel);
    return made;
}

void HoldGdiFonts(SharedFont& shared) {
    MemoryDc probe;
    if (!probe)
        return;
    LOGFONTW logFont = {};
    {
        Gdiplus::Graphics g(probe.Get());
        if (shared.font->GetLogFontW(&g, &logFont) != Gdiplus::Ok)
            return;
    }
    logFont.lfHeight = -static_cast<LONG>(std::floor(shared.font->GetSize() + 0.5f));
    logFont.lfWidth = 0;
    for (HeldGdiFont& hold : shared.held) {
        hold.font.Reset(::CreateFontIndirectW(&logFont));
        hold.dc = MemoryDc();
        if (!hold.font || !hold.dc)
            return;
        ::SelectObject(hold.dc.Get(), hold.font.Get());
        TEXTMETRICW metrics = {};
        if (!::GetTextMetricsW(hold.dc.Get(), &metrics))
            return;
        logFont.lfWidth = metrics.tmAveCharWidth;
    }
}

std::shared_ptr<SharedFont> FindOrMakeFont(const std::wstring& family, float emPixels, int style) {
    FontCache& cache = Cache();
    FontKey key{::GetCurrentThreadId(), family, emPixels, style};
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end())
        return it->second;
    if (cache.fonts.size() >= kMaxFonts)
        std::erase_if(cache.fonts, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::shared_ptr<SharedFont> made = MakeFont(family, emPixels, style);
    if (made->font->GetLastStatus() == Gdiplus::Ok) {
        HoldGdiFonts(*made);
        cache.fonts.emplace(std::move(key), made);
    }
    return made;
}

thread_local long long tDrawnStrings = 0;

}  // namespace

long long DrawnStringCount() {
    return tDrawnStrings;
}

struct GdipFont::Impl {
    std::shared_ptr<SharedFont> shared;
};

GdipFont::GdipFont(const std::wstring& family, float emPixels, bool bold, bool underline)
    : impl_(std::make_unique<Impl>()) {
    PhaseScope timing(OpenPhase::Text);
    if (!EnsureGdiplus())
        return;
    const int style = (bold ? Gdiplus::FontStyleBold : 0) | (underline ? Gdiplus::FontStyleUnderline : 0);
    impl_->shared = FindOrMakeFont(family, emPixels, style);
}

GdipFont::~GdipFont() = default;

bool GdipFont::Ok() const {
    return impl_->shared && impl_->shared->font && impl_->shared->font->GetLastStatus() == Gdiplus::Ok;
}

TextExtent GdipFont::Measure(HDC dc, std::wstring_view text) const {
    if (!Ok() || text.empty())
        return {};
    PhaseScope timing(OpenPhase::Text);
    SharedFont& shared = *impl_->shared;
    std::pair<int, std::wstring> key{::GetDeviceCaps(dc, LOGPIXELSY), std::wstring(text)};
    {
        std::lock_guard lock(shared.extentsMutex);
        if (auto it = shared.extents.find(key); it != shared.extents.end())
            return it->second;
    }
    Gdiplus::Graphics g(dc);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::RectF box;
    const Gdiplus::Status status = g.MeasureString(text.data(), static_cast<INT>(text.size()),
                                                   shared.font.get(), Gdiplus::PointF(0, 0), &box);
    if (status != Gdiplus::Ok)
        return {};
    const TextExtent extent{box.Width, box.Height};
    std::lock_guard lock(shared.extentsMutex);
    if (shared.extents.size() >= kMaxExtentsPerFont)
        shared.extents.clear();
    shared.extents.emplace(std::move(key), extent);
    return extent;
}

void GdipFont::Draw(HDC dc,
                    std::wstring_view text,
                    float x,
                    float y,
                    Argb color,
                    TextRendering rendering,
                    TextAlign align,
                    float boxWidth,
                    float boxHeight) const {
    if (!Ok() || text.empty())
        return;
    PhaseScope timing(OpenPhase::Text);
    ++tDrawnStrings;
    const Gdiplus::Font* font = impl_->shared->font.get();
    Gdiplus::Graphics g(dc);
    g.SetTextRenderingHint(rendering == TextRendering::ClearType ? Gdiplus::TextRenderingHintClearTypeGridFit
                                                                 : Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    auto length = static_cast<INT>(text.size());
    if (align == TextAlign::Left) {
        g.DrawString(text.data(), length, font, Gdiplus::PointF(x, y), &brush);
        return;
    }
    Gdiplus::StringFormat format;
    format.SetAlignment(align == TextAlign::Right ? Gdiplus::StringAlignmentFar
                                                  : Gdiplus::StringAlignmentCenter);
    g.DrawString(text.data(), length, font, Gdiplus::RectF(x, y, boxWidth, boxHeight), &format, &brush);
}
