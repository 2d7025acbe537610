// shell/navi_favorites_page.cpp — the favourites page.
#include "shell/navi_favorites_page.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <initializer_list>
#include <memory>
#include <optional>

#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skinned_drawing.h"
#include "platform/graphics/gdiplus_text.h"
#include "shell/module_catalogue.h"
#include "shell/navi_common.h"
#include "shell/shell_services.h"

using namespace navi;

namespace {
// Tiles are 192 pixels square. Their lefts are 196 apart, which leaves a 4-pixel gap between
// tiles.
constexpr int kTileSize = 192;
constexpr int kTileTop = 160;
constexpr int kTileLeft[4] = {23, 219, 415, 611};
// These keys fill up the tile list after the most-used modules and favourites, and only if they
// are not already in it.
const wchar_t* const kStandardModules[] = {L"DC", L"RC", L"DEFRAG", L"ST", L"SM", L"IC", L"TW", L"AS"};

// Keys are compared after this per-character upper-casing, so "dc" and "DC" count as the same
// module.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// A colour of the tile texts: R, G, B of the section when it has R, else the default.
Argb TileColour(std::wstring_view section, Argb fallback) {
    const SkinValues& skin = gSkin.Values();
    // Only R is checked. Each part is cast to 8 bits before the colour is built.
    if (!skin.Has(section, L"R"))
        return fallback;
    return MakeArgb(255, static_cast<std::uint8_t>(skin.Integer(section, L"R")),
                    static_cast<std::uint8_t>(skin.Integer(section, L"G")),
                    static_cast<std::uint8_t>(skin.Integer(section, L"B")));
}

// Text centred on the tile (plus 2 pixels) at `y`, shadow first.
struct CentredText {
    // The text is held by reference, so it must outlive the DrawCentred call it is listed in.
    const std::wstring& text;
    int size;
    int y;
    Argb colour;
    Argb shadow;
};

// The texts drawn in one go, in order.
void DrawCentred(Bitmap32& picture, std::initializer_list<CentredText> texts) {
    DrawOntoPicture(picture, [&](HDC dc) {
        for (const CentredText& t : texts) {
            const GdipFont font(L"Tahoma", static_cast<float>(t.size), false, false);
            const float width = font.Measure(dc, t.text).width;
            // The text is centred on the picture and moved 2 pixels right. Example: a
            // 100-pixel-wide text on 192 gives (192 - 100) / 2 + 2 = 48. Its shadow goes at 49 and
            // one pixel lower and is drawn first, so the text covers it.
            const int x = static_cast<int>(std::nearbyint((picture.Width() - std::max(0.0f, width)) / 2)) + 2;
            font.Draw(dc, t.text, static_cast<float>(x + 1), static_cast<float>(t.y + 1), t.shadow,
                      TextRendering::ClearType);
            font.Draw(dc, t.text, static_cast<float>(x), static_cast<float>(t.y), t.colour,
                      TextRendering::ClearType);
        }
    });
}

// A tile's pictures: the background under it, the rest or hover template, the module's icon, its name
// and last start, and the star of a favourite.
class TileBaker final : public ButtonPictureBaker {
public:
    struct Inputs {
        Bitmap32 behind, normalTemplate, hoverTemplate, icon, star;
        std::wstring name, lastStart;
        Argb nameColour, nameShadow, lineColour, lineShadow;
    };
    explicit TileBaker(Inputs in) : in_(std::move(in)) {}

    // The hover picture is also the pressed one.
    Bitmap32 Bake(ButtonState state) const override {
        // The normal picture is made fresh on each call. Any other state makes the hover picture
        // once and caches it in `hover_`, so later non-normal states reuse it.
        if (state == ButtonState::Normal)
            return Make(in_.normalTemplate);
        if (!hover_)
            hover_ = Make(in_.hoverTemplate);
        return *hover_;
    }

private:
    Bitmap32 Make(const Bitmap32& look) const {
        // Without a background cut, a blank tile is used. Layers go background, template, icon,
        // texts, star. The 64-pixel icon sits at x (192 - 64) / 2 = 64, y 40. The name is at y
        // 112, the last start at y 132, and the star at (160, 16).
        Bitmap32 picture = in_.behind.Empty() ? Bitmap32(kTileSize, kTileSize) : in_.behind;
        BlendOver(picture, look, 0, 0);
        BlendOver(picture, in_.icon, (kTileSize - 64) / 2, 40);
        DrawCentred(picture, {{in_.name, 14, kTileSize - 80, in_.nameColour, in_.nameShadow},
                              {in_.lastStart, 12, kTileSize - 60, in_.lineColour, in_.lineShadow}});
        if (!in_.star.Empty())
            BlendOver(picture, in_.star, kTileSize - 32, 16);
        return picture;
    }

    Inputs in_;
    mutable std::optional<Bitmap32> hover_;
};
}  // namespace

std::vector<std::wstring> FavouriteTileKeys() {
    std::vector<std::wstring> keys;
    auto find = [&](const std::wstring& key) {
        return std::find_if(keys.begin(), keys.end(),
                            [&](const std::wstring& k) { return Upper(k) == Upper(key); });
    };
    // List order: the most-used modules first. Each favourite is then moved or inserted at the
    // front, so the last favourite listed ends up first. Example: most used [DC, RC] and
    // favourites [ST, dc] give [ST, DC, RC] and then [dc, ST, RC]. Only the first match is erased,
    // so duplicates in the most-used list stay.
    for (const ModuleStartCount& module : GetMostUsedModules())
        keys.push_back(module.key);
    if (Favorites_Count() > 0)
        for (const std::wstring& name : Favorites_Names()) {
            if (auto at = find(name); at != keys.end())
                keys.erase(at);
            keys.insert(keys.begin(), name);
        }
    for (const wchar_t* key : kStandardModules)
        if (find(key) == keys.end())
            keys.emplace_back(key);
    return keys;
}

std::wstring StartShareText(std::int64_t count, std::int64_t total) {
    // A total of 0 gives a share of 0.0 instead of dividing by zero.
    const double share = total > 0 ? static_cast<double>(count) * 100.0 / static_cast<double>(total) : 0.0;
    wchar_t text[64] = {};
    swprintf(text, 64, L"%.1f", share);
    std::wstring result = text;
    wchar_t separator[8] = {};
    // swprintf writes a '.', so it is swapped for the user's decimal separator. Example: 3 of 8
    // gives "37.5", which becomes "37,5%" where the separator is a comma. If the locale query
    // fails, the '.' stays.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 0)
        if (const std::size_t dot = result.find(L'.'); dot != std::wstring::npos)
            result.replace(dot, 1, separator);
    return result + L"%";
}

TForm_MainNavi_Favorites::TForm_MainNavi_Favorites(ShellServices* shell)
    : ModulePage(shell, L"Form_MainNavi_Favorites") {
    Build();
    OnCreate = [this](Form&) {
        // In the translation export run, the page keeps its design texts and skips skin pictures
        // and colours.
        if (TranslationExportRun())
            return;
        Image_ButtonTemplate_Hover.SetPicture(gSkin.Picture(L"fav_hover.png"));
        Image_ButtonTemplate_Normal.SetPicture(gSkin.Picture(L"fav_normal.png"));
        const Bitmap32 indicator = gSkin.Picture(L"fav_indicator.png");
        Image_HoverIndicator.SetPicture(indicator);
        Image_HoverIndicator.SetBounds(0, 429, indicator.Width(), indicator.Height());
        // Tiles 2 to 4 take their caption texts from the first tile's labels. For i = 0 each label
        // is set to its own text.
        for (std::size_t i = 0; i < 4; ++i) {
            StartCountCaptions[i]->SetCaption(VeskLabelGDIP_Desc_StartCount.Caption());
            PercentCaptions[i]->SetCaption(VeskLabelGDIP_Desc_Percent.Caption());
            RemoveButtons[i]->SetCaption(RemoveButtons[0]->Caption());
        }
        Image1.SetPicture(gSkin.Picture(L"bgmain_fav.bmp"));
        const SkinValues& skin = gSkin.Values();
        SetButtonColors(*this, SkinColour(L"StartScreens", L"LinkColor"),
                        SkinColour(L"StartScreens", L"LinkColor_Shadow"),
                        skin.Integer(L"StartScreens", L"LinkColor_UseShadow") != 0);
        ApplyStartScreenLabelColours(*this);
        ApplyBigHeaderColour(VeskLabelGDIP_BigHeader);
        if (skin.Has(L"StartScreen_optional", L"FavScreen_FontColorOben")) {
            Font font = HTMLabel_FavHeader.GetFont();
            font.color = SkinColour(L"StartScreen_optional", L"FavScreen_FontColorOben");
            HTMLabel_FavHeader.SetFont(font);
        }
        // Runs after the templates and background are loaded, because PaintFavoriteTile cuts and
        // blends exactly these pictures.
        Update_FavoritenScreen();
    };
}

void TForm_MainNavi_Favorites::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"favorites";
    Image1.SetAlign(Align::Client);
    VeskLabelGDIP_BigHeader.SetBounds(23, 20, 400, 30);
    VeskLabelGDIP_BigHeader.SetCaption(L"Favoriten");
    Font big = VeskLabelGDIP_BigHeader.GetFont();
    big.height = -22;
    VeskLabelGDIP_BigHeader.SetFont(big);
    HTMLabel_FavHeader.SetBounds(23, 64, 560, 60);
    HTMLabel_FavHeader.SetHTMLText(
        L"Hier sehen Sie die Module, die Sie am häufigsten verwenden. Eigene Favoriten legen Sie mit den "
        L"Sternen "
        L"in der <a href=\"modules\">Modulübersicht</a> fest.");
    HTMLabel_FavHeader.OnAnchorClick = [this](HtmlLabel&, const std::wstring&) {
        if (Shell())
            Shell()->ChangeModule(L"TForm_MainNavi_Module", false);
    };
    VeskUnicodeSTButton_ChangeProfile.SetBounds(640, 110, 160, 22);
    VeskUnicodeSTButton_ChangeProfile.SetCaption(L"Zurücksetzen");
    VeskUnicodeSTButton_ChangeProfile.OnClick = [this](Control&) { VeskUnicodeSTButton_Remove1Click(); };
    for (Image* hidden : {&Image_ButtonTemplate_Normal, &Image_ButtonTemplate_Hover, &Image_HoverIndicator})
        hidden->SetVisible(false);
    VeskLabelGDIP_Desc_StartCount.SetCaption(L"Anzahl Starts:");
    VeskLabelGDIP_Desc_Percent.SetCaption(L"Häufigkeit:");
    for (Component* text : std::initializer_list<Component*>{
             &VeskLabelGDIP_BigHeader, &HTMLabel_FavHeader, &VeskUnicodeSTButton_ChangeProfile,
             &VeskLabelGDIP_Desc_StartCount, &VeskLabelGDIP_Desc_Percent})
        text->Tag = 1;

    // Each tile's labels sit under it: start count at y 360, share at y 380, remove button at y
    // 406. Tile 1 reuses the designed description labels; tiles 2 to 4 get new ones held in
    // extraCaptions_.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::wstring n = std::to_wstring(i + 1);
        const int left = kTileLeft[i];
        auto& tile =
            *(Tiles[i] = std::make_unique<TDorranMouseImage3State>(this, L"DorranMouseImage3State_Fav" + n));
        tile.SetBounds(left, kTileTop, kTileSize, kTileSize);
        tile.SetCursor(IDC_HAND);
        // All four tiles share one click handler, which finds the module from the clicked tile's
        // HelpKeyword.
        tile.OnClick = [this](Control& c) { DorranMouseImage3State_Module1Click(c); };
        tile.OnMouseEnter = [this](Control& c) {
            // The hidden indicator follows the hovered tile, one pixel left of its edge.
            Image_HoverIndicator.SetLeft(c.Left() - 1);
            Image_HoverIndicator.SetVisible(true);
        };
        tile.OnMouseLeave = [this](Control&) { Image_HoverIndicator.SetVisible(false); };
        TVeskLabelGDIP* startCaption = &VeskLabelGDIP_Desc_StartCount;
        TVeskLabelGDIP* percentCaption = &VeskLabelGDIP_Desc_Percent;
        if (i > 0) {
            startCaption = (extraCaptions_[0][i - 1] =
                                std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Desc_StartCount" + n))
                               .get();
            percentCaption = (extraCaptions_[1][i - 1] =
                                  std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Desc_Percent" + n))
                                 .get();
        }
        StartCountCaptions[i] = startCaption;
        PercentCaptions[i] = percentCaption;
        startCaption->SetBounds(left + 8, kTileTop + kTileSize + 8, 100, 18);
        percentCaption->SetBounds(left + 8, kTileTop + kTileSize + 28, 100, 18);
        auto& count =
            *(StartCounts[i] = std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_StartCount" + n));
        count.SetBounds(left + 110, kTileTop + kTileSize + 8, 80, 18);
        auto& percent = *(Percents[i] = std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Percent" + n));
        percent.SetBounds(left + 110, kTileTop + kTileSize + 28, 80, 18);
        auto& remove = *(RemoveButtons[i] =
                             std::make_unique<TVeskUnicodeSTButton>(this, L"VeskUnicodeSTButton_Remove" + n));
        remove.SetBounds(left + 8, kTileTop + kTileSize + 54, 180, 20);
        remove.SetCaption(L"Als Favorit entfernen");
        remove.Tag = i == 0 ? 1 : 0;  // the others copy the first one's text
        remove.SetVisible(false);
        remove.OnClick = [this](Control& c) { VeskUnicodeSTButton_Remove2Click(c); };
    }
}

void TForm_MainNavi_Favorites::Update_FavoritenScreen() {
    Image1.SetPicture(gSkin.Picture(L"bgmain_fav.bmp"));
    const std::vector<std::wstring> keys = FavouriteTileKeys();
    for (std::size_t i = 0; i < 4; ++i)
        PaintFavoriteTile(i, i < keys.size() ? keys[i] : std::wstring());
}

void TForm_MainNavi_Favorites::PaintFavoriteTile(std::size_t index, const std::wstring& key) {
    TDorranMouseImage3State& tile = *Tiles[index];
    TileBaker::Inputs in;
    // The page background under the tile is cut out, so the baked tile blends into the page.
    in.behind = CutPicture(Image1.Picture(), tile.Left(), tile.Top(), kTileSize, kTileSize);
    in.normalTemplate = Image_ButtonTemplate_Normal.Picture();
    in.hoverTemplate = Image_ButtonTemplate_Hover.Picture();
    // Cleared first, so a tile whose key is empty or unknown gets no keyword and its click is
    // ignored.
    tile.HelpKeyword.clear();

    std::wstring countText = L"0", shareText = StartShareText(0, 0);
    in.lastStart = MESSAGE_MAINMENU_FAV_NOTSTARTEDEVER;
    int icon = 0;
    const std::wstring upper = Upper(key);
    if (!key.empty()) {
        const std::int32_t count = StatsGetModuleStartCount(key);
        countText = std::to_wstring(count);
        if (std::wstring last = StatsGetModuleLastStart(key); !last.empty())
            in.lastStart = std::move(last);
        shareText = StartShareText(count, StatsGetTotalStartCount());
        in.name = GetModuleName(upper);
        icon = GetModuleIconIndex(upper);
        // An unknown name or icon -1 shows "(Unknown - key)" with icon 0 and leaves HelpKeyword
        // empty. The start count and share are still shown.
        if (in.name.empty() || icon == -1) {
            in.name = L"(Unknown - " + key + L")";
            icon = 0;
        } else {
            tile.HelpKeyword = upper;
        }
    }
    in.nameColour = TileColour(L"Fav_Kacheln_Font1_Normal", MakeArgb(255, 0, 0, 0));
    in.nameShadow = TileColour(L"Fav_Kacheln_Font1_Shadow", MakeArgb(255, 255, 255, 255));
    in.lineColour = TileColour(L"Fav_Kacheln_Font2_Normal", MakeArgb(255, 0, 0, 0));
    in.lineShadow = TileColour(L"Fav_Kacheln_Font2_Shadow", MakeArgb(255, 255, 255, 255));
    in.icon = StripeIcon(icon, 64);
    // The star and the remove button appear only for favourites. An empty key is never a
    // favourite.
    const bool favourite = !key.empty() && Favorites_IsFavorite(upper);
    if (favourite)
        in.star = StripeIcon(kFavouriteStarIcon, 16);
    RemoveButtons[index]->SetVisible(favourite);
    StartCounts[index]->SetCaption(countText);
    Percents[index]->SetCaption(shareText);
    // The hover picture also stands for the pressed one: baked once, when first shown.
    tile.SetPictureBaker(std::make_shared<const TileBaker>(std::move(in)));
}

void TForm_MainNavi_Favorites::DorranMouseImage3State_Module1Click(Control& sender) {
    // HelpKeyword holds the upper-cased key. The help keyword is passed on lower-cased.
    const std::wstring key = sender.HelpKeyword;
    if (key.empty())
        return;
    if (Shell())
        Shell()->SetLastHelpKeyword(Lower(key));
    // The start is counted before the module opens, which also holds for OPTIONS, the one key that
    // opens the options instead.
    StatsCountModuleStart(key);
    if (key == L"OPTIONS") {
        if (Shell())
            Shell()->OpenOptions();
        return;
    }
    if (Shell())
        Shell()->OpenModule(key);
}

void TForm_MainNavi_Favorites::VeskUnicodeSTButton_Remove2Click(Control& sender) {
    // Only the button that sent the click acts, and only if its tile has a known module key. The
    // screen is repainted in every case.
    for (std::size_t i = 0; i < 4; ++i)
        if (RemoveButtons[i].get() == &sender && !Tiles[i]->HelpKeyword.empty())
            Favorites_Set(Tiles[i]->HelpKeyword, true);
    Update_FavoritenScreen();
}

void TForm_MainNavi_Favorites::VeskUnicodeSTButton_Remove1Click() {
    // Any answer other than 6 leaves the start statistics and favourites untouched.
    if (AskYesOrNo(MESSAGEHTML_ASK_FAVORITES_RESET, 6, 7) != 6)
        return;
    StatsClearModuleStarts();
    Favorites_Clear();
    Update_FavoritenScreen();
}
