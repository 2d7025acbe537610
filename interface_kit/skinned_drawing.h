// interface_kit/skinned_drawing.h — the drawing every page shares to look skinned: captions baked into
// the three pictures of an image button, label and button colours for a whole form, the module
// page's tool bar and info bar, the navigation buttons, and tab sets filled from pages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/forms/label.h"
#include "platform/graphics/bitmap32.h"

class AdvPanel;
class Component;
class OfficeTabSet;
class PageControl;
class SmoothPanel;
class TDorranMouseImage3State;
class TStripeSkinner;
class WinControl;

// One text state of a painted button.
struct TFontDescription {
    COLORREF Color = 0;
    COLORREF ShadowColor = 0;
    bool UseShadow = false;
    friend bool operator==(const TFontDescription&, const TFontDescription&) = default;
};

struct TButtonDescription {
    std::wstring PngFile_Normal;
    std::wstring PngFile_Hover;  // empty: the normal picture
    std::wstring PngFile_Down;   // empty: the hover picture
    std::wstring Text;
    int TextOffsetX = 0;  // left edge of a left-aligned caption
    int TextOffsetY = 0;
    TextAlignment TextAlign = TextAlignment::Left;
    bool TextBold = false;
    // The icon fields are carried for the callers that fill them; the painters draw no icon.
    int StripeIndex = -1;
    int IconSize = 0;
    BYTE IconAlpha = 255;
    int IconOffsetX = 0;
    int IconOffsetY = 0;
    bool DrawIcon = false;
    int FontSize = 12;  // pixels
    std::wstring FontName = L"Tahoma";
    BYTE FontAlpha = 255;
    bool FontShadowLinksOben = false;  // shadow up and left instead of down and right
    TFontDescription Font_Normal;
    TFontDescription Font_Hover;
    TFontDescription Font_Down;
    friend bool operator==(const TButtonDescription&, const TButtonDescription&) = default;
};

// With the shadow's own opacity.
struct TButtonDescription3 : TButtonDescription {
    BYTE ShadowAlpha = 255;
};

// Bakes background, state picture and caption into the button's three pictures: the rest picture at
// once, the hover and pressed ones when first shown; nothing is baked again while the description,
// the button's size and the background under it stay the same. `background` is the picture the
// button lies on, in the coordinates of the button's bounds (empty: none). The colours are added to
// the alpha as plain numbers and used as GDI+ ARGB values, as the skins expect. A picture that cannot
// be loaded is left out (and logged), the caption still drawn.
void PaintButtonDescription(TDorranMouseImage3State& button,
                            const Bitmap32& background,
                            const TButtonDescription& description);
void PaintButtonDescription3(TDorranMouseImage3State& button,
                             const Bitmap32& background,
                             const TButtonDescription3& description);
// The background a panel gives: the control's own drawing (empty for null or a control without a
// window yet).
Bitmap32 BackgroundOf(WinControl* control);

// The owner and, recursively, everything it owns: anti-aliased labels and HTML labels get the font
// and shadow colours (and the anti-aliased ones the shadow switch).
void SetLabelColors(Component& owner, COLORREF fontColor, COLORREF shadowColor, bool shadow);
// The same for the text buttons: rest and hot font colours, shadow colour and switch.
void SetButtonColors(Component& owner, COLORREF fontColor, COLORREF shadowColor, bool shadow);

// Skins a module page's tool bar and info bar from gSkin; either may be null.
void SkinControlBar(AdvPanel* controlBar, SmoothPanel* infoBar);

// Paints one navigation button of a module page from the skin's menu pictures, a 32-pixel stripe
// icon and the caption, over `background` (the picture the button lies on, in its parent's
// coordinates).
void SkinNaviButton(const Bitmap32& background,
                    TDorranMouseImage3State& button,
                    const std::wstring& caption,
                    int stripeIndex,
                    const TStripeSkinner& stripe);

// Rebuilds the tabs: one per listed page index, with its caption and the index as image; nothing
// changes for an empty list; indexes without a page are left out.
void FillTabSetFromPages(OfficeTabSet& tabSet, PageControl& pageControl, std::span<const int> pageIndexes);
