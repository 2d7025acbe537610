// shell/navi_common.cpp — shared drawing and skin colours of the navigation pages.
#include "shell/navi_common.h"

#include <shellapi.h>

#include <cwctype>

#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/vesk_label_gdip.h"
#include "platform/graphics/alpha_draw.h"

namespace navi {

// Any negative index, not just -1, gives an empty picture, as does a missing global stripe
// skinner.
Bitmap32 StripeIcon(int index, int size, float opacity) {
    Bitmap32 picture;
    if (gStripeSkinner && index >= 0)
        gStripeSkinner->CopyToPicture(size, picture, index, false, opacity);
    return picture;
}

void DrawOntoPicture(Bitmap32& picture, const std::function<void(HDC)>& draw) {
    if (picture.Empty())
        return;
    // If either the memory DC or the DIB cannot be made, the one that was made is released and
    // `picture` stays as it was.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP dib = MakeDib(picture, false);
    if (!dc || !dib) {
        if (dc)
            ::DeleteDC(dc);
        if (dib)
            ::DeleteObject(dib);
        return;
    }
    HGDIOBJ old = ::SelectObject(dc, dib);
    draw(dc);
    ::GdiFlush();
    Bitmap32 drawn = ReadBitmap(dc, dib, picture.Width(), picture.Height());
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
    ::DeleteDC(dc);
    // If the read-back size differs from the picture's size, nothing is copied and the picture
    // stays as it was.
    if (drawn.Width() != picture.Width() || drawn.Height() != picture.Height())
        return;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const Argb before = picture.At(x, y), after = drawn.At(x, y);
            // Only the RGB parts are compared. A pixel becomes opaque only if its colour changed,
            // so black drawn onto a clear 0x00000000 pixel leaves it clear.
            if ((before & 0xFFFFFF) != (after & 0xFFFFFF))
                picture.Set(x, y, after | 0xFF000000u);
        }
}

Bitmap32 CutPicture(const Bitmap32& source, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    // A rectangle wholly outside the source gives a clear picture of the asked size. For example,
    // x = 900 on an 826-wide source gives a blank width × height picture.
    if (x >= source.Width() || y >= source.Height() || x + width <= 0 || y + height <= 0)
        return Bitmap32(width, height);
    return source.Crop(x, y, width, height);
}

bool TranslationExportRun() {
    int count = 0;
    // args[0] is the program itself, so count > 1 means there is at least one argument. It is
    // upper-cased, so "-save" also counts. The array must be freed with LocalFree.
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool save = false;
    if (args && count > 1) {
        std::wstring first = args[1];
        for (wchar_t& c : first)
            c = static_cast<wchar_t>(std::towupper(c));
        save = first == L"-SAVE";
    }
    if (args)
        LocalFree(args);
    return save;
}

COLORREF SkinColour(std::wstring_view section, std::wstring_view key) {
    return gSkin.Values().Color(section, key) & 0xFFFFFF;
}

void ApplyStartScreenLabelColours(Component& owner) {
    const SkinValues& skin = gSkin.Values();
    SetLabelColors(owner, SkinColour(L"StartScreens", L"FontColor_Normal"),
                   SkinColour(L"StartScreens", L"FontColor_Shadow"),
                   skin.Integer(L"StartScreens", L"FontColor_UseShadow") != 0);
}

void ApplyBigHeaderColour(TVeskLabelGDIP& header) {
    const SkinValues& skin = gSkin.Values();
    // Without a FontColor key the header keeps both its font and its opacity. Alpha is applied
    // only in 0..255, so a value outside that range leaves the opacity as it is.
    if (!skin.Has(L"StartScreens_BIGHeaderObenRechts", L"FontColor"))
        return;
    Font font = header.GetFont();
    font.color = SkinColour(L"StartScreens_BIGHeaderObenRechts", L"FontColor");
    header.SetFont(font);
    const int alpha = skin.Integer(L"StartScreens_BIGHeaderObenRechts", L"Alpha");
    if (alpha >= 0 && alpha <= 255)
        header.SetAlphaChannel(alpha);
}

void ApplyGroupHeaderColour(TVeskLabelGDIP& header) {
    const SkinValues& skin = gSkin.Values();
    Font font = header.GetFont();
    font.color = SkinColour(L"StartScreens", L"FontColor_GroupHeader");
    header.SetFont(font);
    header.SetShadowColor(SkinColour(L"StartScreens", L"FontColor_GroupHeader_Shadow"));
    header.SetShadow(skin.Integer(L"StartScreens", L"FontColor_GroupHeader_UseShadow") != 0);
}

}  // namespace navi
