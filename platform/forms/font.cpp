/*
 * Turns a Font description into a GDI font and keeps each font it makes in a cache for the rest of
 * the run, so equal descriptions share one handle. Matching uses SameFace, which ignores color, so
 * fonts that differ only in color share a handle. When creation fails, the stock GUI font is
 * returned and nothing is cached.
 */
#include "platform/forms/font.h"

#include <memory>
#include <vector>

#include "core/win_handles.h"
#include "platform/graphics/font_faces.h"

HFONT SharedFont(const Font& font) {
    struct Entry {
        Font font;
        UniqueGdiObject handle;
    };
    // Entries are held on the heap so their handles stay owned as the vector grows; lookup scans
    // all cached faces in turn.
    static std::vector<std::unique_ptr<Entry>> cache;  // GUI thread only
    for (const auto& e : cache)
        if (e->font.SameFace(font))
            return static_cast<HFONT>(e->handle.Get());
    LOGFONTW lf = {};
    lf.lfHeight = font.height;
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // lstrcpynW cuts a longer name to fit LF_FACESIZE including its terminator.
    lstrcpynW(lf.lfFaceName, ResolveFontFace(font.name).c_str(), LF_FACESIZE);
    HFONT made = ::CreateFontIndirectW(&lf);
    if (!made)
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    cache.push_back(std::make_unique<Entry>(Entry{font, UniqueGdiObject(made)}));
    return made;
}
