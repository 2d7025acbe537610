// platform/forms/font.h — font descriptions and the shared GDI fonts made from them.
#pragma once

#include <windows.h>

#include <string>

struct Font {
    std::wstring name = L"Tahoma";
    int height = -11;  // pixels; negative = character height (8 pt at 96 dpi)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF color = RGB(0, 0, 0);

    bool SameFace(const Font& o) const {
        return name == o.name && height == o.height && bold == o.bold && italic == o.italic &&
               underline == o.underline && strikeOut == o.strikeOut;
    }
    friend bool operator==(const Font&, const Font&) = default;
};

// The GDI font of that description, made once and shared for the rest of the run (pages name a
// handful of faces; 300 controls must not make 300 fonts). Never null: falls back to the GUI font.
HFONT SharedFont(const Font& font);
