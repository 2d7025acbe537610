// platform/graphics/gdiplus_text.h — anti-aliased text through GDI+: a font made from a face name and a
// pixel size, measured and drawn in any ARGB colour.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/bitmap32.h"

enum class TextRendering {
    AntiAlias,
    ClearType,
};

enum class TextAlign {
    Left,
    Right,
    Center,
};

struct TextExtent {
    float width = 0;
    float height = 0;
};

// Fonts of the same face, size and style made on one thread share one GDI+ font and the sizes measured
// with it; use a font on the thread that made it.
class GdipFont {
public:
    // emPixels: the character height in pixels; only bold and underline are carried.
    GdipFont(const std::wstring& family, float emPixels, bool bold, bool underline);
    ~GdipFont();
    GdipFont(const GdipFont&) = delete;
    GdipFont& operator=(const GdipFont&) = delete;
    bool Ok() const;

    // The bounding box of `text` as one string from the origin (anti-alias hint).
    TextExtent Measure(HDC dc, std::wstring_view text) const;
    // Left alignment draws at the point (x, y); right and centre align in the box (x, y, boxW, boxH).
    void Draw(HDC dc,
              std::wstring_view text,
              float x,
              float y,
              Argb color,
              TextRendering rendering,
              TextAlign align = TextAlign::Left,
              float boxWidth = 0,
              float boxHeight = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// How many strings GdipFont::Draw has drawn on the calling thread (the page-opening benchmark compares
// a page with bare Win32 drawing as many).
[[nodiscard]] long long DrawnStringCount();
