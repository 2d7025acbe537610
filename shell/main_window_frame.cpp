// shell/main_window_frame.cpp — the main window's own frame: header pictures, window buttons, header
// link row, navigation bar with rendered captions, the two-pixel border, moving, maximizing, and the
// window's layout around a page switch.
#include "shell/main_window.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/ini_file.h"
#include "core/product.h"
#include "core/registry.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/translation.h"
#include "platform/forms/application.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/gdiplus_session.h"
#include "platform/graphics/gdiplus_text.h"
#include "platform/graphics/image_decode.h"
#include "shell/frame_rules.h"
#include "shell/main_window_skin.h"

namespace {

// Height of the navigation bar and of each navigation image; Panel1 starts this many pixels below
// the header whenever the bar shows.
constexpr int kNaviHeight = 30;
// Client size of fixed pages. PrepareForPage forces it for non-resizeable pages and compares
// against it when deciding whether to switch redraw off; it is also the fallback width while the
// window has no size yet.
constexpr int kFixedClientWidth = 830;
constexpr int kFixedClientHeight = 581;

// Skin files are looked up by plain file name inside gSkinFolder.
std::wstring SkinFile(const wchar_t* name) {
    return gSkinFolder + L"\\" + name;
}
// Callers treat an empty result as a missing picture and fall back to built-in sizes or colours.
Bitmap32 SkinPicture(const wchar_t* name) {
    return LoadPictureOrBlank(SkinFile(name));
}

// The three pictures of a window image, from the skin; it shows the normal one.
void SetButtonPictures(TDorranMouseImage3State& button,
                       const wchar_t* normal,
                       const wchar_t* hover,
                       const wchar_t* pressed) {
    button.SetPicture_Highlight(SkinPicture(hover));
    button.SetPicture_Pressed(SkinPicture(pressed));
    button.SetPicture_Normal(SkinPicture(normal));
}

// The navigation pictures are opaque: GDI+ text drawn on a DIB leaves the alpha byte unreliable.
void MakeOpaque(Bitmap32& picture) {
    // Forces every pixel's alpha byte to 0xFF and keeps the colour bytes; PaintNavigationButton
    // calls it both before drawing text and after reading the DIB back.
    for (int y = 0; y < picture.Height(); ++y) {
        Argb* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

constexpr int kFoldedInfoBarHeight = 12;

// CharUpperBuffW upper-cases the copy in place over its own length, so component names compare
// without regard to case; an empty name stays empty.
std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Depth-first through the owned components: the first whose upper-cased name is `upperName`.
Component* FindByUpperName(const Component& root, const std::wstring& upperName) {
    // Each child is tested before its own components, so a match deep inside an earlier child wins
    // over a later sibling; no match anywhere gives null.
    for (Component* child : root.Components()) {
        if (Upper(child->Name()) == upperName)
            return child;
        if (Component* found = FindByUpperName(*child, upperName))
            return found;
    }
    return nullptr;
}

}  // namespace

void PicturePanel::PaintWindow(Canvas& canvas) {
    Size size = ClientSize();
    // Draws copies along the top edge only, stepping by the picture width; a 100-pixel tile on an
    // 826-pixel panel draws nine copies, and the last one is clipped.
    if (!Background.Empty()) {
        for (int x = 0; x < size.width; x += Background.Width())
            canvas.Draw(x, 0, Background);
        return;
    }
    // Vertical gradient from GradientFrom to GradientTo.
    for (int y = 0; y < size.height; ++y) {
        // Linear blend per colour channel, divided by height minus one so the last row is exactly
        // GradientTo; the guard avoids dividing by zero on a one-row panel. With height 30 and red
        // going from 40 to 28, row 15 gives 40 + (-180)/29 = 34.
        auto mix = [&](int a, int b) { return a + (b - a) * y / (size.height > 1 ? size.height - 1 : 1); };
        COLORREF c = RGB(mix(GetRValue(GradientFrom), GetRValue(GradientTo)),
                         mix(GetGValue(GradientFrom), GetGValue(GradientTo)),
                         mix(GetBValue(GradientFrom), GetBValue(GradientTo)));
        // Each row is a one-pixel-high fill of the blended colour.
        canvas.FillRect(Rect{0, y, size.width, 1}, c);
    }
}

// Lays the frame out for the fixed 830-pixel client width; APPLY_Translation_and_Skin later
// resizes the header pieces to the skin pictures. The three header pieces cover 0 to 828, which
// leaves the two-pixel border free.
void TForm_CX7::BuildFrame() {
    SetColor(RGB(255, 255, 255));
    Image_Header_Links.SetBounds(0, 0, 300, 36);
    Image_Header_Mitte.SetBounds(300, 0, 288, 36);
    Image_Header_Mitte.Stretch = true;
    Image_Header_Rechts.SetBounds(588, 0, 240, 36);
    // Pressing any header picture starts moving the window (HeaderMouseDown).
    for (Image* header : {&Image_Header_Links, &Image_Header_Mitte, &Image_Header_Rechts})
        header->OnMouseDown = [this](Control&, const MouseEvent&) { HeaderMouseDown(); };
    // The middle picture keeps its anchors on both sides and stretches as the window widens; the
    // right picture, the window buttons and the header labels keep only the right-hand anchor.
    Image_Header_Mitte.SetAnchors(Anchors{true, true, true, false});
    Image_Header_Rechts.SetAnchors(Anchors{false, true, true, false});

    const int w = kFixedClientWidth;
    // The buttons sit right to left from w-2 at top 1, so the border row stays free: close at 778
    // (50 wide), maximize at 751 (27 wide), minimize at 723 (28 wide).
    DorranMouseImage3State_Close.SetBounds(w - 2 - 50, 1, 50, 21);
    DorranMouseImage3State_Maximize.SetBounds(w - 2 - 50 - 27, 1, 27, 21);
    DorranMouseImage3State_Minimize.SetBounds(w - 2 - 50 - 27 - 28, 1, 28, 21);
    for (auto* button :
         {&DorranMouseImage3State_Close, &DorranMouseImage3State_Maximize, &DorranMouseImage3State_Minimize})
        button->SetAnchors(Anchors{false, true, true, false});
    DorranMouseImage3State_Close.OnClick = [this](Control&) { Close(); };
    // Minimizing goes straight to ShowWindow; closing goes through the form's Close().
    DorranMouseImage3State_Minimize.OnClick = [this](Control&) { ShowWindow(Handle(), SW_MINIMIZE); };
    DorranMouseImage3State_Maximize.OnClick = [this](Control&) { MaximizeClick(); };

    for (TVeskLabelGDIP* label :
         {&VeskLabelGDIP_Header_Options, &VeskLabelGDIP_Header_Internet, &VeskLabelGDIP_Header_Help,
          &VeskLabelGDIP_SoftwareDeals, &VeskLabelGDIP_MoreDownloads, &VeskLabelGDIP_Version}) {
        // Placeholder position only. Auto width sizes each label to its caption, and FormShow then
        // lines the labels up leftwards from the window buttons.
        label->SetBounds(500, 24, 80, 14);
        label->SetAutoWidth(true);
        label->SetAnchors(Anchors{false, true, true, false});
        label->SetCursor(IDC_HAND);
    }
    VeskLabelGDIP_Header_Options.Tag = 1;
    VeskLabelGDIP_Header_Help.Tag = 1;
    // German defaults, replaced by the translated MESSAGE_ captions in APPLY_Translation_and_Skin.
    VeskLabelGDIP_Header_Options.SetCaption(L"Optionen");
    VeskLabelGDIP_Header_Help.SetCaption(L"Hilfe");

    // Panel1 is the host's content panel. It starts below the 36-pixel header and the 30-pixel bar
    // (top 66) and is 826 wide.
    Panel1.SetBounds(2, 36 + kNaviHeight, w - 4, 479);
    Panel1.SetAnchors(Anchors{true, true, true, true});
    // Two pixels below the header. The bar stays hidden until a navigation page is prepared or the
    // main menu is shown.
    AdvPanel_Navi.SetBounds(2, 38, w - 4, kNaviHeight);
    AdvPanel_Navi.SetAnchors(Anchors{true, true, true, false});
    AdvPanel_Navi.SetVisible(false);  // shown by the first start-page switch
    // Left edges of the five 100-pixel navigation images inside the bar.
    const int naviLeft[] = {0, 100, 200, 300, 399};
    for (int i = 1; i <= 5; ++i) {
        TDorranMouseImage3State* image = NaviImage(i);
        image->SetParent(&AdvPanel_Navi);
        image->SetBounds(naviLeft[i - 1], 0, 100, kNaviHeight);
        image->Move_If_MousePressed = false;
        // i is captured by value, so each image reports its own index 1 to 5 to NaviClick.
        image->OnClick = [this, i](Control&) { NaviClick(i); };
        image->SetCursor(IDC_HAND);
    }
    // The hidden dummy only holds the skin's hover and pressed pictures; PaintNavigationButton
    // lays them over every button's background.
    DorranMouseImage3State_NaviDummy.SetParent(&AdvPanel_Navi);
    DorranMouseImage3State_NaviDummy.SetVisible(false);
    Image_Schnellzugriff.SetParent(&AdvPanel_Navi);
    // The quick-access image is 184 wide and ends at the bar's right edge (826 - 184 = 642); the
    // module label starts 36 pixels further right and is 140 wide.
    Image_Schnellzugriff.SetBounds(w - 4 - 184, 0, 184, kNaviHeight);
    Image_Schnellzugriff.SetAnchors(Anchors{false, true, true, false});
    VeskLabelGDIP_CurrentModule.SetParent(&AdvPanel_Navi);
    VeskLabelGDIP_CurrentModule.SetBounds(w - 4 - 184 + 36, 9, 140, 14);
    VeskLabelGDIP_CurrentModule.SetAnchors(Anchors{false, true, true, false});
    VeskLabelGDIP_CurrentModule.SetEndEllipsis(true);
    frameBuilt_ = true;
}

// Maps 1 to 5 onto the navigation images; any other index gives null, which SelectNavigationButton
// checks for.
TDorranMouseImage3State* TForm_CX7::NaviImage(int index) {
    switch (index) {
        case 1:
            return &DorranMouseImage3State_Navi1;
        case 2:
            return &DorranMouseImage3State_Navi2;
        case 3:
            return &DorranMouseImage3State_Navi3;
        case 4:
            return &DorranMouseImage3State_Navi4;
        case 5:
            return &DorranMouseImage3State_Navi5;
        default:
            return nullptr;
    }
}

// TranslateForm runs first, so the two header captions set right after it win over whatever the
// translation file sets.
void TForm_CX7::APPLY_Translation_and_Skin() {
    ComponentTranslatable self(*this);
    TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
    VeskLabelGDIP_Header_Help.SetCaption(MESSAGE_HELP);
    VeskLabelGDIP_Header_Options.SetCaption(MESSAGE_OPTIONS);

    // Before the window has a size the layout assumes an 830 by 559 client area.
    Size client = ClientSize();
    if (client.width == 0)
        client = {kFixedClientWidth, 559};
    Bitmap32 logo = SkinPicture(L"head_logo.bmp");
    Bitmap32 tile = SkinPicture(L"head_tile.bmp");
    Bitmap32 right = SkinPicture(L"head_right.bmp");
    // The logo's height is the header's height, and 36 when the logo is empty. With client 830,
    // logo 300x36 and right piece 240 wide: right at 830-240-2 = 588, middle at 300 and 288 wide,
    // the same as BuildFrame.
    const int logoW = logo.Width(), logoH = logo.Empty() ? 36 : logo.Height();
    const int rightW = right.Width();
    Image_Header_Links.SetBounds(0, 0, logoW, logoH);
    Image_Header_Rechts.SetBounds(client.width - rightW - 2, 0, rightW, logoH);
    Image_Header_Mitte.SetBounds(logoW, 0, client.width - rightW - logoW - 2, logoH);
    Image_Header_Links.SetPicture(std::move(logo));
    Image_Header_Mitte.SetPicture(std::move(tile));
    Image_Header_Rechts.SetPicture(std::move(right));

    const int offsetXPre = SkinInteger(L"QuickAccess", L"TextOffsetX");
    Image_Schnellzugriff.SetPicture(SkinPicture(L"schnellzugriff_closed_normal.png"));
    // The image is as wide as the skin's picture and ends at the bar's right edge, so nothing of the
    // picture is cut off whatever the window's width.
    const int quickWidth =
        Image_Schnellzugriff.Picture().Empty() ? 184 : Image_Schnellzugriff.Picture().Width();
    // Uses the bar's current width, so the image's right edge meets the bar's right edge.
    Image_Schnellzugriff.SetBounds(AdvPanel_Navi.Width() - quickWidth, 0, quickWidth, kNaviHeight);
    // The label's width is the picture's width less a positive text offset and 16 pixels, never
    // below 40; for a 184-pixel picture and offset 36 that is 132.
    VeskLabelGDIP_CurrentModule.SetWidth(std::max(40, quickWidth - std::max(offsetXPre, 0) - 16));
    int offsetX = SkinInteger(L"QuickAccess", L"TextOffsetX");
    Font labelFont = VeskLabelGDIP_CurrentModule.GetFont();
    labelFont.color = SkinColor(L"QuickAccess", L"QuickAccess_FontColor");
    VeskLabelGDIP_CurrentModule.SetFont(labelFont);
    VeskLabelGDIP_CurrentModule.SetShadowColor(SkinColor(L"QuickAccess", L"QuickAccess_FontShadowColor"));
    // A zero or negative offset puts the label at the image's left edge; it sits 9 pixels below
    // the image's top.
    VeskLabelGDIP_CurrentModule.SetLeft(Image_Schnellzugriff.Left() + (offsetX > 0 ? offsetX : 0));
    VeskLabelGDIP_CurrentModule.SetTop(Image_Schnellzugriff.Top() + 9);

    // Here Panel1 sits directly under the header; PrepareForPage and ShowMainmenu_Real move it
    // below the bar when the bar shows.
    Panel1.SetBounds(2, logoH, client.width - 4, 479);

    // Window buttons use their normal picture for the pressed state as well.
    SetButtonPictures(DorranMouseImage3State_Close, L"but_close.png", L"but_close_hover.png",
                      L"but_close.png");
    SetButtonPictures(DorranMouseImage3State_Maximize, L"but_maximize.png", L"but_maximize_hover.png",
                      L"but_maximize.png");
    SetButtonPictures(DorranMouseImage3State_Minimize, L"but_minimize.png", L"but_minimize_hover.png",
                      L"but_minimize.png");
    // PaintNavigationButton reads these two pictures as overlays, so they must be loaded before
    // SkinNavigationBar runs.
    DorranMouseImage3State_NaviDummy.SetPicture_Highlight(SkinPicture(L"nav_start_hover.bmp"));
    DorranMouseImage3State_NaviDummy.SetPicture_Pressed(SkinPicture(L"nav_start_down.bmp"));

    const COLORREF fontColor = SkinColor(L"Header_Fonts", L"HelpAndMore_FontColor");
    const COLORREF shadowColor = SkinColor(L"Header_Fonts", L"HelpAndMore_ShadowColor");
    // The shadow is on only when the skin value is exactly 1.
    const bool shadow = SkinInteger(L"Header_Fonts", L"HelpAndMore_Shadow") == 1;
    for (TVeskLabelGDIP* label :
         {&VeskLabelGDIP_Header_Options, &VeskLabelGDIP_Header_Internet, &VeskLabelGDIP_Header_Help,
          &VeskLabelGDIP_SoftwareDeals, &VeskLabelGDIP_MoreDownloads, &VeskLabelGDIP_Version}) {
        Font font = label->GetFont();
        font.color = fontColor;
        label->SetFont(font);
        label->SetShadowColor(shadowColor);
        label->SetShadow(shadow);
        // Labels end 16 pixels above the header's bottom; with a 36-pixel header their top is 20.
        label->SetTop(Image_Header_Links.Top() + logoH - 16);
    }
    // A non-zero HideMarketingStuff value under the product key hides three of the links; FormShow
    // reads the same value when it lays out the rest.
    if (RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"HideMarketingStuff") != 0) {
        VeskLabelGDIP_SoftwareDeals.SetVisible(false);
        VeskLabelGDIP_MoreDownloads.SetVisible(false);
        VeskLabelGDIP_Header_Internet.SetVisible(false);
    }
}

void TForm_CX7::SkinNavigationBar() {
    // The bar tiles the picture when there is one and otherwise paints the skin's gradient. The
    // same picture is cropped behind each button, so the buttons match the bar.
    Bitmap32 background = SkinPicture(L"bg_MainNavi.bmp");
    if (!background.Empty()) {
        AdvPanel_Navi.Background = background;
    } else {
        AdvPanel_Navi.GradientFrom = SkinColor(L"ControlBar", L"ColorFrom");
        AdvPanel_Navi.GradientTo = SkinColor(L"ControlBar", L"ColorTo");
    }
    // Keeps the bar two pixels below the header picture, whatever the logo's height.
    AdvPanel_Navi.SetTop(Image_Header_Links.Height() + 2);
    // The numbers are icon indexes that are only stored in HelpContext.
    PaintNavigationButton(DorranMouseImage3State_Navi1, MESSAGE_MAINMENU_NAVI1, 75, background);
    PaintNavigationButton(DorranMouseImage3State_Navi2, MESSAGE_MAINMENU_NAVI_FUNCTIONS, 81, background);
    PaintNavigationButton(DorranMouseImage3State_Navi3, MESSAGE_MAINMENU_NAVI8, 82, background);
    PaintNavigationButton(DorranMouseImage3State_Navi4, MESSAGE_MAINMENU_NAVI9, 29, background);
    PaintNavigationButton(DorranMouseImage3State_Navi5, MESSAGE_STATISTIC, 30, background);
}

void TForm_CX7::PaintNavigationButton(TDorranMouseImage3State& image,
                                      const std::wstring& caption,
                                      int iconIndex,
                                      const Bitmap32& background) {
    image.HelpContext = iconIndex;  // the icon is not drawn; pages read the index
    // Falls back to Tahoma when the skin names no face, and to size 13 when the size is missing or
    // not positive.
    std::wstring face = FrameSkin().Text(L"MainNavi_Buttons_Font", L"FontName");
    if (face.empty())
        face = L"Tahoma";
    int fontSize = SkinInteger(L"MainNavi_Buttons_Font", L"FontSize");
    if (fontSize <= 0)
        fontSize = 13;
    const int offsetY = SkinInteger(L"MainNavi_Buttons", L"FontOffsetY1");
    const int w = image.Width(), h = image.Height();
    struct Look {
        const Bitmap32* overlay;
        const wchar_t* color;
        const wchar_t* shadow;
        bool bold;
    };
    // Normal: background only. Hover: the dummy's highlight picture over it. Pressed: the dummy's
    // pressed picture and bold text.
    const Look looks[] = {
        {nullptr, L"Color_Normal", L"Color_Normal_Shadow", false},
        {&DorranMouseImage3State_NaviDummy.Picture_Highlight(), L"Color_Hover", L"Color_Hover_Shadow", false},
        {&DorranMouseImage3State_NaviDummy.Picture_Pressed(), L"Color_Down", L"Color_Down_Shadow", true},
    };
    Bitmap32 pictures[3];
    // One memory DC compatible with the screen serves all three renders and is released after the
    // loop.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (int i = 0; i < 3; ++i) {
        // The crop starts at the button's left edge inside the bar, so the fifth button takes
        // columns 399 to 498. Without a background picture (gradient bar) the crop is empty and a
        // blank w by h bitmap is used.
        Bitmap32 picture = background.Crop(image.Left(), 0, w, h);
        if (picture.Empty())
            picture = Bitmap32(w, h);
        if (looks[i].overlay && !looks[i].overlay->Empty())
            BlendOver(picture, *looks[i].overlay, 0, 0);
        MakeOpaque(picture);
        // When GDI+ cannot start, the pictures keep their background but get no caption.
        if (EnsureGdiplus()) {
            HBITMAP dib = MakeDib(picture, true);
            HGDIOBJ old = SelectObject(dc, dib);
            GdipFont font(face, static_cast<float>(fontSize), looks[i].bold, false);
            const Argb shadow = FrameSkin().Color(L"MainNavi_Buttons_Font", looks[i].shadow);
            const Argb color = FrameSkin().Color(L"MainNavi_Buttons_Font", looks[i].color);
            // The shadow goes first, one pixel right and down, and the caption is drawn over it,
            // centred across the button's width.
            font.Draw(dc, caption, 1, static_cast<float>(offsetY + 1), shadow, TextRendering::ClearType,
                      TextAlign::Center, static_cast<float>(w), static_cast<float>(offsetY + 1 + fontSize));
            font.Draw(dc, caption, 0, static_cast<float>(offsetY), color, TextRendering::ClearType,
                      TextAlign::Center, static_cast<float>(w), static_cast<float>(offsetY + fontSize));
            SelectObject(dc, old);
            // The bitmap is read back after the DIB is deselected; the text leaves the alpha byte
            // unreliable, so it is made opaque again.
            picture = ReadBitmap(dc, dib, w, h);
            MakeOpaque(picture);
            DeleteObject(dib);
        }
        pictures[i] = std::move(picture);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // Normal is set last, after the hover and pressed pictures.
    image.SetPicture_Highlight(pictures[1]);
    image.SetPicture_Pressed(pictures[2]);
    image.SetPicture_Normal(pictures[0]);
}

void TForm_CX7::SelectNavigationButton(int index) {
    // Every button goes back to enabled with its normal picture first; an index outside 1 to 5
    // leaves them all like that.
    for (int i = 1; i <= 5; ++i) {
        TDorranMouseImage3State* image = NaviImage(i);
        image->SetEnabled(true);
        image->SetPicture(image->Picture_Normal());
    }
    if (TDorranMouseImage3State* selected = NaviImage(index)) {
        // The chosen button shows its pressed picture and is disabled, so it cannot be clicked
        // again.
        selected->SetEnabled(false);
        selected->SetPicture(selected->Picture_Pressed());
    }
    AdvPanel_Navi.Invalidate();
}

void TForm_CX7::FormShow() {
    // The " |" separator added below also serves as a marker: once the options caption contains
    // '|', showing the window again adds no second separator and skips the layout.
    if (gAppClosing || VeskLabelGDIP_Header_Options.Caption().find(L'|') != std::wstring::npos)
        return;
    for (TVeskLabelGDIP* label : {&VeskLabelGDIP_SoftwareDeals, &VeskLabelGDIP_MoreDownloads,
                                  &VeskLabelGDIP_Header_Options, &VeskLabelGDIP_Header_Internet})
        label->SetCaption(label->Caption() + L" |");
    TVeskLabelGDIP& help = VeskLabelGDIP_Header_Help;
    // Help ends 8 pixels left of minimize. Each further label ends 2 pixels left of the one
    // before; with minimize at 723 and help 40 wide, help sits at 675.
    help.SetLeft(DorranMouseImage3State_Minimize.Left() - help.Width() - 8);
    if (RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"HideMarketingStuff") != 0) {
        // With the marketing links hidden, only the options label is placed, to the left of help.
        VeskLabelGDIP_Header_Options.SetLeft(help.Left() - VeskLabelGDIP_Header_Options.Width() - 2);
    } else {
        int left = help.Left();
        for (TVeskLabelGDIP* label : {&VeskLabelGDIP_Header_Internet, &VeskLabelGDIP_MoreDownloads,
                                      &VeskLabelGDIP_SoftwareDeals, &VeskLabelGDIP_Header_Options}) {
            label->SetLeft(left - label->Width() - 2);
            left = label->Left();
        }
    }
    Invalidate();
    SetForegroundWindow(Handle());
    DebugLog(L"MainForm -> OnShow Done");
}

// Toggles: a zoomed window is restored; otherwise maxHeight_ is computed from the work-area height
// and the screen height before maximizing. The button's pictures follow the new state afterwards.
void TForm_CX7::MaximizeClick() {
    if (IsZoomed(Handle())) {
        ShowWindow(Handle(), SW_RESTORE);
    } else {
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        maxHeight_ = MaximizedHeightLimit(work.bottom - work.top, GetSystemMetrics(SM_CYSCREEN));
        ShowWindow(Handle(), SW_MAXIMIZE);
    }
    Update_MaximizeButtons_and_Sizegrip();
}

void TForm_CX7::HeaderMouseDown() {
    // Dropping the mouse capture and sending SC_MOVE with HTCAPTION makes the system drag the
    // borderless window as though its caption had been grabbed.
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

// Locked: the disabled quick-access picture, the image disabled, the skin's disabled font colour
// (white if the skin has none), no shadow and the arrow cursor. Unlocked reverses each of these.
void TForm_CX7::ApplySwitchLockLook(bool locked) {
    Image_Schnellzugriff.SetPicture(
        SkinPicture(locked ? L"schnellzugriff_closed_disabled.png" : L"schnellzugriff_closed_normal.png"));
    Image_Schnellzugriff.SetEnabled(!locked);
    Font font = VeskLabelGDIP_CurrentModule.GetFont();
    if (locked) {
        font.color = SkinHas(L"QuickAccess", L"QuickAccess_DisabledFontColor")
                         ? SkinColor(L"QuickAccess", L"QuickAccess_DisabledFontColor")
                         : RGB(255, 255, 255);
    } else {
        font.color = SkinColor(L"QuickAccess", L"QuickAccess_FontColor");
    }
    VeskLabelGDIP_CurrentModule.SetFont(font);
    VeskLabelGDIP_CurrentModule.SetShadow(!locked);
    LPCWSTR cursor = locked ? IDC_ARROW : IDC_HAND;
    Image_Schnellzugriff.SetCursor(cursor);
    VeskLabelGDIP_CurrentModule.SetCursor(cursor);
}

void TForm_CX7::PrepareForPage(const PageInfo& page, bool resizeable) {
    // Makes sure a handle exists, so the window calls below work even before the window is first
    // shown.
    HandleNeeded();
    Close_SchnellzugriffPanel();  // pages requested during the start-up are embedded in the still hidden
                                  // window
    if (page.className == L"TForm_TW")
        ShowPleaseWait();
    HWND h = Handle();
    Size client = ClientSize();
    bool redrawOff = false;
    // Redraw goes off only while a visible window already shows a page, and only if the client is
    // exactly 830 by 581 or both the old and new pages are fixed. redrawOff_ records this so
    // PageEmbedded turns redraw on only when it was turned off here.
    if (h && IsWindowVisible(h) && host_.CurrentModuleForm()) {
        const bool bothFixed = !host_.CurrentModuleForm_resizeable && !resizeable;
        if ((client.width == kFixedClientWidth && client.height == kFixedClientHeight) || bothFixed) {
            SendMessageW(h, WM_SETREDRAW, FALSE, 0);
            redrawOff = true;
        }
    }
    redrawOff_ = redrawOff;
    const int headerBottom = Image_Header_Links.Top() + Image_Header_Links.Height();
    // Navigation pages show the bar and push Panel1 below it.
    if (page.kind == PageKind::Navigation) {
        AdvPanel_Navi.SetVisible(true);
        Panel1.SetTop(kNaviHeight + headerBottom);
    }
    // A fixed page cannot stay maximized: the window is restored and moved back to its last
    // remembered position.
    if (h && IsZoomed(h) && !resizeable) {
        ShowWindow(h, SW_RESTORE);
        SetWindowPos(h, nullptr, LastKnownPos_X, LastKnownPos_Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Zeroed, so without a handle the remembered position becomes 0,0.
    RECT window{};
    if (h)
        GetWindowRect(h, &window);
    LastKnownPos_X = window.left;
    LastKnownPos_Y = window.top;
    maxHeight_ = 0;
    // Resizeable pages get an 800 by 480 minimum; fixed pages drop the minimum and force the fixed
    // client size.
    if (resizeable) {
        minWidth_ = 800;
        minHeight_ = 480;
    } else {
        minWidth_ = 0;
        minHeight_ = 0;
        SetClientSize(kFixedClientWidth, kFixedClientHeight);
    }
    client = ClientSize();
    if (client.width == 0)
        client = {kFixedClientWidth, kFixedClientHeight};
    const int naviHeight = AdvPanel_Navi.Visible() ? AdvPanel_Navi.Height() : 0;
    // Panel height is the client height less the header, the bar and 4 border pixels.
    // Non-navigation pages always subtract kNaviHeight. Fixed example: 581 - 36 - 30 - 4 = 511.
    const int height = page.kind == PageKind::Navigation
                           ? client.height - Image_Header_Links.Height() - naviHeight - 4
                           : client.height - Image_Header_Links.Height() - 4 - kNaviHeight;
    Panel1.SetBounds(2, Panel1.Top(), client.width - 4, height);
}

void TForm_CX7::PageEmbedded(const PageInfo& page, Form&) {
    Update_MaximizeButtons_and_Sizegrip();
    if (HWND h = Handle()) {
        // Only undo what PrepareForPage did: redraw on for a hidden window would mark it visible.
        if (redrawOff_)
            SendMessageW(h, WM_SETREDRAW, TRUE, 0);
        redrawOff_ = false;
        // Pending messages are handled before the whole window is invalidated, and the border is
        // painted over the result afterwards.
        App().ProcessMessages();
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        DrawWindowFrame();
    }
    // The quick-access label shows the new page's caption; module pages are named through
    // GetModuleName.
    VeskLabelGDIP_CurrentModule.SetCaption(CurrentPageCaption(
        &page, [this](std::wstring_view key) { return GetModuleName(key); }, MESSAGE_MODULENAME_MAINMENU,
        MESSAGE_MODULE_BACKUPS));
}

WinControl* TForm_CX7::FindInfoBar() const {
    Form* page = host_.CurrentModuleForm();
    if (!page)
        return nullptr;
    // Case-insensitive search: first depth-first through the owned components, then a direct child
    // control of the same name overrides it. A match that is not a WinControl gives null.
    static const std::wstring kName = L"ADVSMOOTHPANEL_INFOBAR";
    WinControl* found = dynamic_cast<WinControl*>(FindByUpperName(*page, kName));
    // A direct child control of that name wins.
    for (Control* child : page->Controls())
        if (Upper(child->Name()) == kName)
            if (auto* direct = dynamic_cast<WinControl*>(child))
                found = direct;
    return found;
}

void TForm_CX7::Update_MaximizeButtons_and_Sizegrip() {
    TDorranMouseImage3State& button = DorranMouseImage3State_Maximize;
    // Only resizeable pages with an information bar get the grip and the fold button. Both are
    // made once and named so the next call finds them; their handlers are assigned again on every
    // call.
    if (host_.CurrentModuleForm_resizeable) {
        const bool zoomed = Handle() && IsZoomed(Handle());
        if (WinControl* bar = FindInfoBar()) {
            Image* grip = nullptr;
            Image* fold = nullptr;
            for (Control* child : bar->Controls()) {
                const std::wstring name = Upper(child->Name());
                if (name == L"IMAGE_SIZEGRIP")
                    grip = dynamic_cast<Image*>(child);
                else if (name == L"IMAGE_INFOBARKLAPP")
                    fold = dynamic_cast<Image*>(child);
            }
            const Size barSize = bar->ClientSize();
            if (!grip) {
                grip = &bar->Adopt(std::make_unique<Image>(bar, L"Image_Sizegrip"));
                grip->SetParent(bar);
                grip->AutoSize = true;
                grip->SetPicture(SkinPicture(L"grip.png"));
                grip->SetLeft(barSize.width - grip->Width() - 1);
                grip->SetTop(barSize.height - grip->Height() - 1);
                grip->SetCursor(IDC_SIZENWSE);
                grip->SetAnchors(Anchors{false, false, true, true});
                grip->BringToFront();
            }
            grip->OnMouseDown = [this](Control&, const MouseEvent& e) {
                if (e.button == MouseButton::Left)
                    SizeGripMouseDown();
            };
            // The grip is hidden while the window is maximized, because a zoomed window cannot be
            // sized.
            grip->SetVisible(!zoomed);
            if (!fold) {
                fold = &bar->Adopt(std::make_unique<Image>(bar, L"Image_Infobarklapp"));
                fold->SetParent(bar);
                fold->AutoSize = true;
                fold->SetPicture(SkinPicture(barSize.height > kFoldedInfoBarHeight
                                                 ? L"infobar_klapp_close.png"
                                                 : L"infobar_klapp_open.png"));
                fold->SetLeft((barSize.width - grip->Width()) / 2);
                fold->SetTop(barSize.height - fold->Height());
                fold->SetCursor(IDC_HAND);
                fold->BringToFront();
            }
            // Open bar (taller than 12): the close picture, at the top. Folded bar: the open
            // picture, at the bottom edge.
            if (barSize.height > kFoldedInfoBarHeight) {
                fold->SetPicture(SkinPicture(L"infobar_klapp_close.png"));
                fold->SetTop(0);
                fold->SetAnchors(Anchors{false, false, true, true});
            } else {
                fold->SetPicture(SkinPicture(L"infobar_klapp_open.png"));
                fold->SetTop(barSize.height - fold->Height());
                fold->SetAnchors(Anchors{false, true, true, false});
            }
            fold->OnClick = [this](Control&) { ToggleInfoBar(); };
            fold->SetVisible(true);
        }
        // A maximized window shows the restore pictures; pressed uses the same picture as normal.
        const wchar_t* normal = zoomed ? L"but_unmax_normal.png" : L"but_maximize.png";
        SetButtonPictures(button, normal, zoomed ? L"but_unmax_hover.png" : L"but_maximize_hover.png",
                          normal);
        button.SetEnabled(true);
    } else {
        // Fixed pages show the disabled picture in all three states, and the button ignores
        // clicks.
        const wchar_t* disabled = L"but_maximize_disabled.png";
        SetButtonPictures(button, disabled, disabled, disabled);
        button.SetEnabled(false);
    }
    App().ProcessMessages();
}

void TForm_CX7::SizeGripMouseDown() {
    ReleaseCapture();
    // Like HeaderMouseDown, but SC_SIZE with WMSZ_BOTTOMRIGHT starts sizing from the bottom-right
    // corner.
    SendMessageW(Handle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, 0);
}

void TForm_CX7::ToggleInfoBar() {
    WinControl* bar = FindInfoBar();
    if (!bar)
        return;
    const Size size = bar->ClientSize();
    // extra is the bar's non-client height and is kept when setting the height. Bar 62 high with
    // client 60: folding gives 14, unfolding gives 62 again.
    const int extra = bar->Height() - size.height;
    if (size.height > kFoldedInfoBarHeight) {
        FLast_Infobar_Height = size.height;
        bar->SetHeight(kFoldedInfoBarHeight + extra);
    } else if (FLast_Infobar_Height > kFoldedInfoBarHeight) {
        bar->SetHeight(FLast_Infobar_Height + extra);
    }
    Update_MaximizeButtons_and_Sizegrip();
}

void TForm_CX7::FormResize() {
    Close_SchnellzugriffPanel();
    // The flyout closes on every resize; only resizeable pages then re-centre the fold button.
    if (!host_.CurrentModuleForm_resizeable)
        return;
    WinControl* bar = FindInfoBar();
    if (!bar)
        return;
    for (Control* child : bar->Controls())
        if (Upper(child->Name()) == L"IMAGE_INFOBARKLAPP")
            child->SetLeft((bar->ClientSize().width - child->Width()) / 2);
}

// Paints straight onto the client DC, outside WM_PAINT: a black outer rectangle and a white one
// inside it, which make the two-pixel border the other layouts keep free.
void TForm_CX7::DrawWindowFrame() {
    HWND h = Handle();
    if (!h)
        return;
    RECT rc;
    GetClientRect(h, &rc);
    HDC dc = GetDC(h);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &rc, black);
    RECT inner{1, 1, rc.right - 1, rc.bottom - 1};
    FrameRect(dc, &inner, white);
    ReleaseDC(h, dc);
}

void TForm_CX7::ShowMainmenu_Real() {
    // Shows the bar across the full client width and places Panel1 under it.
    AdvPanel_Navi.SetBounds(2, AdvPanel_Navi.Top(), ClientSize().width - 4, kNaviHeight);
    AdvPanel_Navi.SetVisible(true);
    Panel1.SetTop(Image_Header_Links.Top() + Image_Header_Links.Height() + kNaviHeight);
    // On the first call the start tab comes from the registry option: Startpage2 gives 2,
    // Startpage3 gives 3, any other value or no value gives 1. Later calls reopen the last tab.
    if (Current_MainNavi_Index < 1) {
        Current_MainNavi_Index = 1;
        std::wstring choice =
            RegReadString(HKEY_LOCAL_MACHINE, std::wstring(kProductKey) + L"\\Options",
                          L"RadioButton_Overview_Startpage1-RadioButton_Overview_Startpage3");
        if (choice == L"RadioButton_Overview_Startpage2")
            Current_MainNavi_Index = 2;
        else if (choice == L"RadioButton_Overview_Startpage3")
            Current_MainNavi_Index = 3;
    }
    NaviClick(Current_MainNavi_Index);
}

void TForm_CX7::NaviClick(int index) {
    static constexpr const wchar_t* kNaviPages[] = {L"TForm_MainNavi_Start", L"TForm_MainNavi_Module",
                                                    L"TForm_MainNavi_Favorites", L"TForm_MainNavi_Backups",
                                                    L"TForm_MainNavi_Stats"};
    // Ignored for indexes outside 1 to 5 and while the quick-access image is disabled by the
    // switch lock (ApplySwitchLockLook).
    if (index < 1 || index > 5 || !Image_Schnellzugriff.Enabled())
        return;
    if (index > 1)
        gStopRequested = 1;
    Current_MainNavi_Index = index;
    App().ProcessMessages();
    SelectNavigationButton(index);
    // Navigation pages are always fixed-size; index 2 opens TForm_MainNavi_Module.
    host_.ChangeModule_Real(kNaviPages[index - 1], false);
    // Module switching is re-enabled after any tab but the start tab.
    if (index > 1)
        host_.EnableDisable_Modulwechsel(true);
}

// The tweaking page takes long to make: a box without buttons says so meanwhile.
void TForm_CX7::ShowPleaseWait() {
    // The box background is loaded once into the shared picture and reused afterwards.
    if (gAskerBackground.Empty())
        gAskerBackground = LoadPictureOrBlank(SkinFile(L"Background_Asker.bmp"));
    // Replacing the pointer destroys any earlier wait box.
    pleaseWait_ = std::make_unique<TForm_YesNo>();
    pleaseWait_->StayOnTop = true;
    Bitmap32 icon;
    // Without the stripe skinner the box gets an empty icon.
    if (gStripeSkinner)
        icon = gStripeSkinner->GetOnePngImage(48, 71, false, 1.0f);
    AskerRequest request;
    request.kind = AskerKind::Info;
    request.image = &icon;
    request.text = MESSAGE_PLEASEWAIT;
    request.caption = L"Tweaking";
    pleaseWait_->Configure(request);
    // Hiding every button and the check box leaves a box that only informs. Show does not block,
    // and ProcessMessages lets it paint before the slow page is built.
    for (Control* button :
         {static_cast<Control*>(&pleaseWait_->Button_Ok), static_cast<Control*>(&pleaseWait_->Button_Ja),
          static_cast<Control*>(&pleaseWait_->Button_Nein),
          static_cast<Control*>(&pleaseWait_->CheckBox_Remember)})
        button->SetVisible(false);
    pleaseWait_->Show();
    App().ProcessMessages();
}
