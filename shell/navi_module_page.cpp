// shell/navi_module_page.cpp — the module page.
#include "shell/navi_module_page.h"

#include <cwctype>
#include <utility>

#include "core/product.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "platform/graphics/gdiplus_text.h"
#include "shell/module_catalogue.h"
#include "shell/navi_common.h"
#include "shell/shell_services.h"

using namespace navi;

namespace {

// A group of view 1: `header` points at a message text, which is dereferenced only in OnCreate, so
// the caption reads the text's value at that time; `keys` are upper-case module keys, with one
// button per key, top to bottom.
struct ModuleGroup {
    const std::wstring* header;
    std::vector<const wchar_t*> keys;
};
// View 1: six groups, the upper row first.
const std::vector<ModuleGroup>& AllModuleGroups() {
    // A function-local static, built on the first call. Build indexes it by group 0..5 and
    // OnCreate by header index, so it must keep six groups in the same order as the group headers
    // and category labels.
    static const std::vector<ModuleGroup> groups = {
        {&MESSAGE_MAINMENU_NAVI3, {L"OCO", L"DC", L"RC", L"IC", L"DEFRAG", L"REGDEFRAG"}},
        {&MESSAGE_MAINMENU_NAVI4, {L"SM", L"ST", L"IT", L"PM", L"UNINSTALL"}},
        {&MESSAGE_MAINMENU_NAVI5, {L"TW", L"AS", L"FA", L"IS", L"CM", L"RIGHTS"}},
        {&MESSAGE_MAINMENU_NAVI6, {L"SI", L"DS", L"SB", L"SMART", L"FONTS", L"HDDBENCHMARK"}},
        {&MESSAGE_MAINMENU_NAVI7, {L"FW", L"FM", L"DD", L"UNDELETER", L"LNKS", L"DF"}},
        {&MESSAGE_ALLGEMEIN, {L"BACKUPS", L"TASKPLANER", L"OPTIONS", L"RP"}},
    };
    return groups;
}

// View 2: the tiles of each category.
const std::vector<std::vector<const wchar_t*>> kCategoryTiles = {
    {L"OCO", L"DC", L"RC", L"IC", L"DEFRAG"},
    {L"SM", L"ST", L"IT", L"PM", L"UNINSTALL"},
    {L"TW", L"AS", L"FA", L"IS"},
    {L"SI", L"DS", L"SB", L"SMART", L"FONTS"},
    {L"FW", L"FM"},
    {L"BACKUPS", L"TASKPLANER", L"OPTIONS"},
};

// View 3: tasks phrased as functions (form texts), each leading to a module.
struct FunctionButton {
    // Shown as the button's text. SetupModuleButton is called with keepCaption true for these
    // buttons, so the catalogue's module name never replaces it.
    const wchar_t* caption;
    // The module this task opens. Two tasks may share a key, as both "FM" rows do; each still gets
    // its own button.
    const wchar_t* key;
};
struct FunctionGroup {
    const wchar_t* header;
    std::vector<FunctionButton> buttons;
};
// Build reads entries 0..5, so this table needs at least six groups. The counts 5+5+5+4+2+3 give
// 24 function buttons.
const std::vector<FunctionGroup> kFunctionGroups = {
    {L"Computer",
     {{L"System Informationen anzeigen", L"SI"},
      {L"Systemleistung ermitteln", L"SB"},
      {L"Aktive Prozesse verwalten", L"PM"},
      {L"Startvorgang optimieren", L"ST"},
      {L"Schriftarten verwalten", L"FONTS"}}},
    {L"Festplatte(n)",
     {{L"Speicherplatz freigeben", L"DC"},
      {L"Laufwerke defragmentieren", L"DEFRAG"},
      {L"Gesundheitsstatus ermitteln", L"SMART"},
      {L"Speicherfresser aufspüren", L"DS"},
      {L"Programme deinstallieren", L"UNINSTALL"}}},
    {L"Windows",
     {{L"Registrierung reinigen", L"RC"},
      {L"Dienste verwalten", L"SM"},
      {L"Systemeinstellungen verwalten", L"TW"},
      {L"Symbolanordnung verwalten", L"IS"},
      {L"Verknüpfungen bearbeiten", L"FA"}}},
    {L"Sicherheit",
     {{L"Privatsphäre konfigurieren", L"AS"},
      {L"Dateien unwiderruflich löschen", L"FW"},
      {L"Dateien verschlüsseln", L"FM"},
      {L"Dateien aufteilen", L"FM"}}},
    {L"Internet", {{L"Alle Surfspuren beseitigen", L"IC"}, {L"Internetverbindung optimieren", L"IT"}}},
    {L"Allgemein",
     {{L"Änderungen zurücknehmen", L"BACKUPS"},
      {L"Wartungspläne erstellen", L"TASKPLANER"},
      {L"Einstellungen verändern", L"OPTIONS"}}},
};

// Group g goes to column g % 3 and to the upper row when g < 3, else the lower row. For example,
// group 4 sits at x 296, y 184.
constexpr int kColumnX[3] = {28, 296, 562};
constexpr int kUpperRowY = 4;
constexpr int kLowerRowY = 184;
// A button's top is rowY + 22 + row * 25. The sixth button of group 0 is at 4 + 22 + 125 = 151 and
// ends at 175, which is above the lower row at 184.
constexpr int kButtonStep = 25;
// Matches the client size set in Build. The page control's height is derived from it: 491 - 56 =
// 435 in view 2, and 435 - 65 = 370 with the info panel.
constexpr int kClientHeight = 491;
constexpr int kPageTop = 56;
// The info panel spans 422..487, inside the 491-pixel client.
constexpr int kInfoPanelTop = 422;
constexpr int kInfoPanelHeight = 65;
// Tile i's top is 12 + i * 62, so the sixth tile is at 322 and ends at 378.
constexpr int kTileLeft = 340;
constexpr int kTileStep = 62;

// Per-character towupper under the current C locale. Keys are upper-cased before favourites
// lookups and before opening a module.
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

// Full opacity, with each channel read as an integer from the section's R, G and B entries and
// narrowed to 8 bits.
Argb SkinRgb(std::wstring_view section) {
    const SkinValues& skin = gSkin.Values();
    return MakeArgb(255, static_cast<std::uint8_t>(skin.Integer(section, L"R")),
                    static_cast<std::uint8_t>(skin.Integer(section, L"G")),
                    static_cast<std::uint8_t>(skin.Integer(section, L"B")));
}

}  // namespace

// Build runs first, so every control exists before the OnCreate and OnShow handlers touch them.
TForm_MainNavi_Module::TForm_MainNavi_Module(ShellServices* shell)
    : ModulePage(shell, L"Form_MainNavi_Module"), OptionsKey(std::wstring(kProductKey) + L"\\Options") {
    Build();
    // During a translation export run, none of the captions, skin or view setup below happens.
    OnCreate = [this](Form&) {
        if (TranslationExportRun())
            return;
        // GroupHeaders_Alle and Kategorien both hold six labels made in Build, so one index serves
        // both and the group table.
        for (std::size_t i = 0; i < GroupHeaders_Alle.size(); ++i) {
            GroupHeaders_Alle[i]->SetCaption(*AllModuleGroups()[i].header);
            Kategorien[i]->SetCaption(*AllModuleGroups()[i].header);
        }
        ApplySkin();
        // The form itself is not a module button, so this only resets the info panel to the
        // neutral icon and text, provided the page control shows view 1 or 3.
        DorranMouseImage3State_OCOMouseLeave(*this);
        // A missing value, or any value other than 2 or 3, opens view 1.
        int view = 1;
        if (RegValueExists(OptionsRoot, OptionsKey, L"Last_Ansicht"))
            view = RegReadInteger(OptionsRoot, OptionsKey, L"Last_Ansicht");
        VeskLabelGDIP_Ansicht1Click(view == 2   ? VeskLabelGDIP_Ansicht2
                                    : view == 3 ? VeskLabelGDIP_Ansicht3
                                                : VeskLabelGDIP_Ansicht1);
        // Fills the tiles with category 0. Unless view 2 is active, the tiles are only queued in
        // unpaintedTiles_ for painting later.
        VeskLabelGDIP_Kategorie1Click(*Kategorien[0]);
        // Marks the view as fresh, so the OnShow that follows creation does not build it a second
        // time.
        viewJustBuilt_ = true;
    };
    // Every later showing rebuilds the active view, so the stars follow the favourites page; the first
    // follows the making of the page, which has just built it.
    auto shown = OnShow;
    // Chains any OnShow handler that was set before, calling it first.
    OnShow = [this, shown](Form& form) {
        if (shown)
            shown(form);
        // std::exchange clears the flag and returns its old value, so only the first showing after
        // creation is skipped.
        if (TranslationExportRun() || std::exchange(viewJustBuilt_, false))
            return;
        TVeskLabelGDIP* labels[] = {&VeskLabelGDIP_Ansicht1, &VeskLabelGDIP_Ansicht2,
                                    &VeskLabelGDIP_Ansicht3};
        // ActiveView is 1..3, and label index 0..2 picks the matching view label.
        VeskLabelGDIP_Ansicht1Click(*labels[ActiveView() - 1]);
    };
}

void TForm_MainNavi_Module::Build() {
    SetClientSize(826, 491);
    PageHelpKeyword = L"modules";
    Image1.SetAlign(Align::Client);

    VeskLabelGDIP_AnsichtDESC.SetBounds(28, 20, 60, 18);
    VeskLabelGDIP_AnsichtDESC.SetCaption(L"Ansicht:");
    VeskLabelGDIP_AnsichtDESC.Tag = 1;
    // The three view labels land at x 96, 220 and 344.
    int x = 96;
    for (auto [label, caption] : {std::pair{&VeskLabelGDIP_Ansicht1, L"Alle Module"},
                                  std::pair{&VeskLabelGDIP_Ansicht2, L"Kategorien"},
                                  std::pair{&VeskLabelGDIP_Ansicht3, L"Funktionen"}}) {
        label->SetBounds(x, 20, 100, 18);
        label->SetCaption(caption);
        label->Tag = 1;
        label->SetCursor(IDC_HAND);
        // All three labels share one handler, which tells the views apart by the sender's
        // identity.
        label->OnClick = [this](Control& sender) { VeskLabelGDIP_Ansicht1Click(sender); };
        x += 124;
    }
    Image_CurrentAnsicht.SetVisible(false);
    VeskLabelGDIP_BigHeader.SetAutoWidth(false);
    VeskLabelGDIP_BigHeader.SetAlignment(TextAlignment::Right);
    VeskLabelGDIP_BigHeader.SetBounds(486, 12, 320, 30);
    Font big = VeskLabelGDIP_BigHeader.GetFont();
    big.height = -22;
    VeskLabelGDIP_BigHeader.SetFont(big);

    // Until a view is chosen, the page control fills the space from 56 down to the info panel, 366
    // pixels high.
    PageControl1.SetBounds(0, kPageTop, 826, kInfoPanelTop - kPageTop);
    for (TabSheet* sheet : {&TabSheet1, &TabSheet2, &TabSheet3})
        PageControl1.AddPage(*sheet);
    // Each sheet gets a client-aligned background. TakeBackground gives a picture only to the
    // active sheet's background.
    Image* backgrounds[] = {&Image_Background_Page1, &Image_Background_Page2, &Image_Background_Page3};
    TabSheet* sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3};
    for (int i = 0; i < 3; ++i) {
        backgrounds[i]->SetParent(sheets[i]);
        backgrounds[i]->SetAlign(Align::Client);
    }
    // Hover frames are parented to sheets 1 and 3, so button coordinates on those sheets place
    // them directly. They stay hidden until the mouse enters a button.
    Image_ModulHover_Alle.SetParent(&TabSheet1);
    Image_ModulHover_Alle.SetVisible(false);
    Image_ModulHover_Funktionen.SetParent(&TabSheet3);
    Image_ModulHover_Funktionen.SetVisible(false);

    Font headerFont;
    headerFont.height = -14;
    headerFont.bold = true;
    // Appends to `list`, which owns the label, and returns a raw pointer to it. It is placed like
    // group `index`, and headerFont is captured by reference.
    auto groupHeader = [&](std::vector<std::unique_ptr<TVeskLabelGDIP>>& list, const std::wstring& name,
                           TabSheet& sheet, int index) {
        auto& label = *list.emplace_back(std::make_unique<TVeskLabelGDIP>(this, name));
        label.SetParent(&sheet);
        label.SetFont(headerFont);
        label.SetBounds(kColumnX[index % 3], index < 3 ? kUpperRowY : kLowerRowY, 254, 20);
        return &label;
    };
    // Every module and function button shares these mouse handlers. They find the module through
    // HelpKeyword, not through the control's name.
    auto moduleButton = [&](std::vector<std::unique_ptr<TVeskUnicodeSTButton>>& list,
                            const std::wstring& name, TabSheet& sheet, int group, int row) {
        auto& button = *list.emplace_back(std::make_unique<TVeskUnicodeSTButton>(this, name));
        button.SetParent(&sheet);
        button.AutoWidth = false;
        button.SetBounds(kColumnX[group % 3], (group < 3 ? kUpperRowY : kLowerRowY) + 22 + row * kButtonStep,
                         254, 24);
        button.SetCursor(IDC_HAND);
        button.OnMouseEnter = [this](Control& c) { DorranMouseImage3State_OCOMouseEnter(c); };
        button.OnMouseLeave = [this](Control& c) { DorranMouseImage3State_OCOMouseLeave(c); };
        button.OnMouseUp = [this](Control& c, const MouseEvent& e) {
            DorranMouseImage3State1MouseUp(c, e.x, e.y);
        };
        return &button;
    };
    // Views 1 and 3 both have six groups, so one loop builds both. View 2 is built separately
    // below.
    for (int g = 0; g < 6; ++g) {
        groupHeader(GroupHeaders_Alle, L"VeskLabelGDIP_GroupHeader" + std::to_wstring(g + 1) + L"_Alle",
                    TabSheet1, g);
        const ModuleGroup& group = AllModuleGroups()[static_cast<std::size_t>(g)];
        for (std::size_t row = 0; row < group.keys.size(); ++row) {
            TVeskUnicodeSTButton* button =
                moduleButton(ModuleButtons, std::wstring(L"VeskUnicodeSTButton_") + group.keys[row],
                             TabSheet1, g, static_cast<int>(row));
            // HelpKeyword carries the module key. SetupModuleButton, the mouse handlers and
            // opening a module all read it from there.
            button->HelpKeyword = group.keys[row];
        }
        // View 3 headers take their text straight from the table here. View 1 headers get theirs
        // from the messages in OnCreate.
        const FunctionGroup& functions = kFunctionGroups[static_cast<std::size_t>(g)];
        groupHeader(GroupHeaders_Funktionen,
                    L"VeskLabelGDIP_GroupHeader" + std::to_wstring(g + 1) + L"_Funktionen", TabSheet3, g)
            ->SetCaption(functions.header);
        GroupHeaders_Funktionen.back()->Tag = 1;
        for (std::size_t row = 0; row < functions.buttons.size(); ++row) {
            // The name uses a running count across groups, taken before the append, giving
            // VeskUnicodeSTButton_Funktion1 to Funktion24.
            TVeskUnicodeSTButton* button =
                moduleButton(FunctionButtons,
                             L"VeskUnicodeSTButton_Funktion" + std::to_wstring(FunctionButtons.size() + 1),
                             TabSheet3, g, static_cast<int>(row));
            button->SetCaption(functions.buttons[row].caption);
            button->Tag = 1;
            button->HelpKeyword = functions.buttons[row].key;
        }
    }

    // View 2: category labels on the left, tiles on the right.
    Image_CurrentKategorie_Hover.SetParent(&TabSheet2);
    // Both category bars start hidden. The hover bar appears on mouse enter, and the active bar on
    // the first category click.
    Image_CurrentKategorie_Hover.SetVisible(false);
    Image_CurrentKategorie.SetParent(&TabSheet2);
    Image_CurrentKategorie.SetVisible(false);
    // The dummy holds the three skin state pictures set in ApplySkin and is never shown.
    DorranMouseImage3State_ModuleDummy.SetParent(&TabSheet2);
    DorranMouseImage3State_ModuleDummy.SetVisible(false);
    Font categoryFont;
    categoryFont.height = -15;
    categoryFont.bold = true;
    // One category label and one tile per index. Six tiles cover the largest category, which has
    // five keys.
    for (int i = 0; i < 6; ++i) {
        auto& label = *Kategorien.emplace_back(
            std::make_unique<TVeskLabelGDIP>(this, L"VeskLabelGDIP_Kategorie" + std::to_wstring(i + 1)));
        label.SetParent(&TabSheet2);
        label.SetFont(categoryFont);
        // The category labels stand 40 pixels apart, from y 24 to 224.
        label.SetBounds(28, 24 + i * 40, 300, 22);
        label.SetCursor(IDC_HAND);
        label.OnClick = [this](Control& c) { VeskLabelGDIP_Kategorie1Click(c); };
        // The hover bar sits 4 pixels above the label under the mouse, at x -1, keeping its own
        // picture size.
        label.OnMouseEnter = [this](Control& c) {
            Image_CurrentKategorie_Hover.SetBounds(-1, c.Top() - 4, Image_CurrentKategorie_Hover.Width(),
                                                   Image_CurrentKategorie_Hover.Height());
            Image_CurrentKategorie_Hover.SetVisible(true);
        };
        label.OnMouseLeave = [this](Control&) { Image_CurrentKategorie_Hover.SetVisible(false); };
        auto& tile = *Tiles.emplace_back(std::make_unique<TDorranMouseImage3State>(
            this, L"DorranMouseImage3State" + std::to_wstring(i + 1)));
        tile.SetParent(&TabSheet2);
        // Tiles are placed from kTileLeft/kTileStep, 375 by 56 each.
        tile.SetBounds(kTileLeft, 12 + i * kTileStep, 375, 56);
        tile.Move_If_MousePressed = false;
        tile.SetCursor(IDC_HAND);
        tile.OnMouseUp = [this](Control& c, const MouseEvent& e) {
            DorranMouseImage3State1MouseUp(c, e.x, e.y);
        };
    }

    // The bottom info panel shows the icon and long description of the module under the mouse in
    // views 1 and 3.
    AdvSmoothPanel_Unten.SetBounds(0, kInfoPanelTop, 826, kInfoPanelHeight);
    Image_SelectedModule.SetParent(&AdvSmoothPanel_Unten);
    Image_SelectedModule.SetBounds(28, 8, 48, 48);
    HTMLabel_SelectedModule.SetParent(&AdvSmoothPanel_Unten);
    HTMLabel_SelectedModule.SetBounds(90, 6, 710, 54);
}

// Each image is resized to its picture, so later SetBounds calls that pass Width()/Height() keep
// the picture's size.
void TForm_MainNavi_Module::ApplySkin() {
    const SkinValues& skin = gSkin.Values();
    Image1.SetPicture(gSkin.Picture(L"bgmain_modules.bmp"));
    const Bitmap32 hover = gSkin.Picture(L"Module_Selector_Hover.png");
    for (Image* frame : {&Image_ModulHover_Alle, &Image_ModulHover_Funktionen}) {
        frame->SetPicture(hover);
        frame->SetBounds(frame->Left(), frame->Top(), hover.Width(), hover.Height());
    }
    auto load = [](Image& image, const wchar_t* name) {
        const Bitmap32 picture = gSkin.Picture(name);
        image.SetPicture(picture);
        image.SetBounds(image.Left(), image.Top(), picture.Width(), picture.Height());
    };
    load(Image_CurrentAnsicht, L"tab_ansicht_hover.png");
    load(Image_CurrentKategorie, L"tab_kategorie_active.png");
    load(Image_CurrentKategorie_Hover, L"tab_kategorie_hover.png");
    // These three pictures are kept as members because PaintCategoryTile lays each one over the
    // background cut for every tile.
    tileNormal_ = gSkin.Picture(L"button_kategorie_module_normal.png");
    tileHover_ = gSkin.Picture(L"button_kategorie_module_hover.png");
    tileDown_ = gSkin.Picture(L"button_kategorie_module_down.png");
    DorranMouseImage3State_ModuleDummy.SetPicture_Normal(tileNormal_);
    DorranMouseImage3State_ModuleDummy.SetPicture_Highlight(tileHover_);
    DorranMouseImage3State_ModuleDummy.SetPicture_Pressed(tileDown_);

    // The view labels' colour changes only if the skin has this entry; otherwise their fonts stay
    // as they are.
    if (skin.Has(L"StartScreens", L"FontColor_Ansicht"))
        for (TVeskLabelGDIP* label : {&VeskLabelGDIP_AnsichtDESC, &VeskLabelGDIP_Ansicht1,
                                      &VeskLabelGDIP_Ansicht2, &VeskLabelGDIP_Ansicht3}) {
            Font font = label->GetFont();
            font.color = SkinColour(L"StartScreens", L"FontColor_Ansicht");
            label->SetFont(font);
        }
    ApplyBigHeaderColour(VeskLabelGDIP_BigHeader);
    // Headers of views 1 and 3 and the category labels all get the group header colour.
    for (auto* list : {&GroupHeaders_Alle, &GroupHeaders_Funktionen, &Kategorien})
        for (auto& label : *list)
            ApplyGroupHeaderColour(*label);
    HTMLabel_SelectedModule.SetFont(
        Font{L"Tahoma", -12, false, false, false, false, SkinColour(L"StartScreens", L"FontColor_Normal")});
    SmoothFill fill;
    fill.Color = SkinColour(L"VorlagePanel", L"ColorFrom");
    fill.ColorTo = SkinColour(L"VorlagePanel", L"ColorTo");
    AdvSmoothPanel_Unten.Fill = fill;
}

// Sets the form background and cuts from it the part under kPageTop, as wide as the page control
// and as tall as the picture minus 56 (never below 0). Only `sheetBackground` gets that cut; the
// other sheets are cleared. PaintCategoryTile cuts tile backgrounds from PageControlBitmap. For
// example, a 491-pixel-high picture gives a 435-pixel cut.
void TForm_MainNavi_Module::TakeBackground(const wchar_t* picture, Image& sheetBackground) {
    const Bitmap32 background = gSkin.Picture(picture);
    Image1.SetPicture(background);
    PageControlBitmap = CutPicture(background, 0, kPageTop, PageControl1.Width(),
                                   std::max(0, background.Height() - kPageTop));
    for (Image* image : {&Image_Background_Page1, &Image_Background_Page2, &Image_Background_Page3})
        image->SetPicture(image == &sheetBackground ? PageControlBitmap : Bitmap32());
    sheetBackground.SendToBack();
}

// Moves the marker under the clicked label and copies its caption into the big header. Any sender
// that is neither the second nor the third label counts as view 1.
void TForm_MainNavi_Module::VeskLabelGDIP_Ansicht1Click(Control& sender) {
    Image_CurrentAnsicht.SetBounds(sender.Left(), sender.Top() - 1, Image_CurrentAnsicht.Width(),
                                   Image_CurrentAnsicht.Height());
    Image_CurrentAnsicht.SetVisible(true);
    VeskLabelGDIP_BigHeader.SetCaption(sender.Caption());
    const int view = &sender == &VeskLabelGDIP_Ansicht2 ? 2 : &sender == &VeskLabelGDIP_Ansicht3 ? 3 : 1;
    // The order matters here: PageControlBitmap must come from the category background before the
    // queued tiles are painted from it. The active page must be 2 so later SetupCategoryTile calls
    // paint at once instead of queueing.
    if (view == 2) {
        TakeBackground(L"bgmain_modules_category.bmp", Image_Background_Page2);
        PageControl1.SetActivePageIndex(1);
        // std::exchange empties the queue before painting, so each queued tile is painted once.
        for (TDorranMouseImage3State* tile : std::exchange(unpaintedTiles_, {}))
            PaintCategoryTile(*tile, tile->HelpKeyword);
        // View 2 has no info panel, so the page control takes the full 435 pixels.
        AdvSmoothPanel_Unten.SetVisible(false);
        PageControl1.SetBounds(0, kPageTop, 826, kClientHeight - kPageTop);
    } else {
        TakeBackground(L"bgmain_modules.bmp", view == 1 ? Image_Background_Page1 : Image_Background_Page3);
        PageControl1.SetActivePageIndex(view - 1);
        AdvSmoothPanel_Unten.SetVisible(true);
        AdvSmoothPanel_Unten.SetTop(kInfoPanelTop);
        // With the info panel shown, the page control's height is 491 - 56 - 65 = 370.
        PageControl1.SetBounds(0, kPageTop, 826, kClientHeight - kPageTop - AdvSmoothPanel_Unten.Height());
    }
    // Written on every view change, including the one from OnCreate, so the next start opens this
    // view.
    RegWriteInteger(OptionsRoot, OptionsKey, L"Last_Ansicht", view);
    // Re-set on every change to view 1 or 3, so captions, icons and stars follow favourites
    // changed elsewhere.
    if (view == 1)
        for (auto& button : ModuleButtons)
            SetupModuleButton(button->HelpKeyword, false, *button);
    else if (view == 3)
        for (auto& button : FunctionButtons)
            SetupModuleButton(button->HelpKeyword, true, *button);
}

// View 1 buttons take the catalogue's module name, while view 3 buttons keep their task text. A
// negative icon index falls back to icon 0.
void TForm_MainNavi_Module::SetupModuleButton(const std::wstring& key,
                                              bool keepCaption,
                                              TVeskUnicodeSTButton& button) {
    const std::wstring caption = keepCaption ? button.Caption() : GetModuleName(key);
    const int icon = std::max(0, GetModuleIconIndex(key));
    // HelpContext keeps the icon index, which the mouse-enter handler reads to show the 48-pixel
    // icon.
    button.HelpContext = icon;
    button.SetCaption(caption);
    button.SetGlyph(StripeIcon(icon, 16));
    const SkinValues& skin = gSkin.Values();
    Font font = button.GetFont();
    font.color = SkinColour(L"Modulbuttons", L"FontColor_Normal");
    button.SetFont(font);
    button.SetFontHOT(font);
    // A shadow is used only when the skin's Shadow entry equals 1.
    const bool shadow = skin.Color(L"Modulbuttons", L"Shadow") == 1;
    button.SetShadow(shadow);
    if (shadow)
        button.SetShadowColor(SkinColour(L"Modulbuttons", L"FontColor_Normal_Shadow"));
    button.HelpKeyword = key;
    // The star glyph sits 20 pixels from the right edge and 2 from the top. This is the area
    // DorranMouseImage3State1MouseUp treats as the star.
    button.GlyphRightSide_OffsetX = button.Width() - 20;
    button.GlyphRightSide_OffsetY = 2;
    button.SetGlyphRightSide(Favorites_IsFavorite(Upper(key)) ? StripeIcon(kFavouriteStarIcon, 16)
                                                              : Bitmap32());
}

// Linear search of both button lists. It returns null for any other control, such as the form or a
// tile.
TVeskUnicodeSTButton* TForm_MainNavi_Module::ButtonOf(Control& sender) const {
    for (const auto* list : {&ModuleButtons, &FunctionButtons})
        for (const auto& button : *list)
            if (button.get() == &sender)
                return button.get();
    return nullptr;
}

TDorranMouseImage3State* TForm_MainNavi_Module::TileOf(Control& sender) const {
    for (const auto& tile : Tiles)
        if (tile.get() == &sender)
            return tile.get();
    return nullptr;
}

// Tiles and the form get no info-panel update. In view 2 nothing changes, because that view has no
// panel.
void TForm_MainNavi_Module::DorranMouseImage3State_OCOMouseEnter(Control& sender) {
    TVeskUnicodeSTButton* button = ButtonOf(sender);
    if (!button)
        return;
    const std::wstring key = Upper(button->HelpKeyword);
    const int view = ActiveView();
    if (view != 1 && view != 3)
        return;
    Image_SelectedModule.SetPicture(StripeIcon(button->HelpContext, 48));
    HTMLabel_SelectedModule.SetHTMLText(GetModuleLongDescription(key));
    // The hover frame sits 4 pixels left of and 1 above the button in the active view's sheet.
    Image& frame = view == 1 ? Image_ModulHover_Alle : Image_ModulHover_Funktionen;
    frame.SetBounds(button->Left() - 4, button->Top() - 1, frame.Width(), frame.Height());
    frame.SetVisible(true);
    // A non-favourite shows a half-faint star while the mouse is over it, which mouse leave
    // removes again.
    if (!Favorites_IsFavorite(key))
        button->SetGlyphRightSide(StripeIcon(kFavouriteStarIcon, 16, 0.5f));
}

// A favourite keeps its full star. Buttons with no keyword are left alone.
void TForm_MainNavi_Module::DorranMouseImage3State_OCOMouseLeave(Control& sender) {
    if (TVeskUnicodeSTButton* button = ButtonOf(sender);
        button && !button->HelpKeyword.empty() && !Favorites_IsFavorite(Upper(button->HelpKeyword)))
        button->SetGlyphRightSide(Bitmap32());
    const int view = ActiveView();
    if (view != 1 && view != 3)
        return;
    Image_SelectedModule.SetPicture(StripeIcon(kNeutralModuleIcon, 48));
    HTMLabel_SelectedModule.SetHTMLText(MESSAGEHTML_MODULE_DESC_NONE);
    Image_ModulHover_Alle.SetVisible(false);
    Image_ModulHover_Funktionen.SetVisible(false);
}

// An empty key, as on the hidden dummy tile, does nothing at all.
void TForm_MainNavi_Module::DorranMouseImage3State1MouseUp(Control& sender, int x, int y) {
    const std::wstring key = Upper(sender.HelpKeyword);
    if (key.empty())
        return;
    if (Shell())
        Shell()->SetLastHelpKeyword(Lower(key));
    TDorranMouseImage3State* tile = TileOf(sender);
    const int w = sender.Width();
    // The star areas match where stars are drawn: at width - 20 on both, y 4 on tiles and y 2 on
    // buttons. For a 254-wide button, x runs from 234 to 250 and y from 2 to 18.
    const bool star = x >= w - 20 && x <= w - 4 && (tile ? (y >= 4 && y <= 20) : (y >= 2 && y <= 18));
    if (star) {
        const bool favourite = Favorites_IsFavorite(key);
        // Adding past kMaxFavourites only warns and changes nothing. Removing a favourite is never
        // blocked.
        if (!favourite && Favorites_Count() >= kMaxFavourites) {
            ShowWarning(MESSAGE_FAVORITEN_MAXFAVS_REACHED);
            return;
        }
        // Favorites_Set receives the state from before the click.
        Favorites_Set(key, favourite);
        if (tile) {
            // Re-set and repainted (or queued if view 2 is not active). The highlight picture is
            // shown because the mouse is still over the tile.
            SetupCategoryTile(*tile, key);
            tile->SetPicture(tile->Picture_Highlight());
        } else if (TVeskUnicodeSTButton* button = ButtonOf(sender)) {
            // With the mouse still on the button, a removed favourite shows the faint hover star
            // and a new favourite the full star.
            button->SetGlyphRightSide(StripeIcon(kFavouriteStarIcon, 16, favourite ? 0.5f : 1.0f));
            button->Invalidate();
        }
        return;
    }
    // Options open through the shell and are neither counted nor reported as a module start.
    if (key == L"OPTIONS") {
        if (Shell())
            Shell()->OpenOptions();
        return;
    }
    // The start is counted before it is reported and before the module opens.
    StatsCountModuleStart(key);
    if (ReportFeature)
        ReportFeature(L"CX12." + key);
    if (Shell())
        Shell()->OpenModule(key);
}

// Finds the index of the clicked label. A sender that is not a category label falls back to
// category 0.
void TForm_MainNavi_Module::VeskLabelGDIP_Kategorie1Click(Control& sender) {
    std::size_t category = 0;
    for (std::size_t i = 0; i < Kategorien.size(); ++i)
        if (Kategorien[i].get() == &sender)
            category = i;
    category_ = static_cast<int>(category);
    Image_CurrentKategorie.SetBounds(-1, sender.Top() - 4, Image_CurrentKategorie.Width(),
                                     Image_CurrentKategorie.Height());
    Image_CurrentKategorie.SetVisible(true);
    const std::vector<const wchar_t*>& keys = kCategoryTiles[category];
    // Tiles past the category's key count are hidden. For example, category 4 ("FW", "FM") shows
    // two tiles and hides four.
    for (std::size_t i = 0; i < Tiles.size(); ++i) {
        if (i < keys.size())
            SetupCategoryTile(*Tiles[i], keys[i]);
        else
            Tiles[i]->SetVisible(false);
    }
}

// The keyword and visibility apply at once. Erasing first keeps any tile from being queued twice.
void TForm_MainNavi_Module::SetupCategoryTile(TDorranMouseImage3State& tile, const std::wstring& key) {
    tile.HelpKeyword = key;
    tile.SetVisible(true);
    std::erase(unpaintedTiles_, &tile);
    if (ActiveView() == 2)
        PaintCategoryTile(tile, key);
    else
        unpaintedTiles_.push_back(&tile);
}

// Builds three state pictures. Each layers the background cut at the tile's place, the skin state
// picture, the icon, the module name and two description lines. Sizes fall back to 15 and 11 when
// the skin gives none above zero, and both fonts use the name font's face, or Arial if none is
// set.
void TForm_MainNavi_Module::PaintCategoryTile(TDorranMouseImage3State& tile, const std::wstring& key) {
    const int icon = GetModuleIconIndex(key);
    std::wstring line1, line2;
    GetModuleTitleAndDescription(key, line1, line2);
    const std::wstring name = GetModuleName(key);

    const SkinValues& skin = gSkin.Values();
    auto offset = [&](const wchar_t* entry) { return skin.Integer(L"Modulbuttons_Categories", entry); };
    const SkinFont nameFont = ReadSkinFont(skin, L"Modulbuttons_Categories_Font");
    const SkinFont subFont = ReadSkinFont(skin, L"Modulbuttons_Categories_SubFont");
    const std::wstring face = nameFont.FontName.empty() ? L"Arial" : nameFont.FontName;
    const GdipFont big(face, static_cast<float>(nameFont.FontSize > 0 ? nameFont.FontSize : 15), false,
                       false);
    const GdipFont small(face, static_cast<float>(subFont.FontSize > 0 ? subFont.FontSize : 11), false,
                         false);
    const Argb nameColour = SkinRgb(L"Modulbuttons_Categories_Font");
    const Argb subColour = SkinRgb(L"Modulbuttons_Categories_SubFont");
    const bool favourite = Favorites_IsFavorite(Upper(key));
    // The cut is one pixel to the right of the tile's left edge. An empty cut is replaced below by
    // a blank bitmap of the tile's size.
    const Bitmap32 behind =
        CutPicture(PageControlBitmap, tile.Left() + 1, tile.Top(), tile.Width(), tile.Height());
    const Bitmap32 iconPicture = StripeIcon(icon, 32);
    const Bitmap32 starFull = StripeIcon(kFavouriteStarIcon, 16);
    const Bitmap32 starFaint = StripeIcon(kFavouriteStarIcon, 16, 0.25f);

    const Bitmap32* states[] = {&tileNormal_, &tileHover_, &tileDown_};
    Bitmap32 pictures[3];
    for (int state = 0; state < 3; ++state) {
        Bitmap32 work = behind;
        if (work.Empty())
            work = Bitmap32(tile.Width(), tile.Height());
        BlendOver(work, *states[state], 0, 0);
        if (!iconPicture.Empty())
            BlendOver(work, iconPicture, offset(L"IconOffsetX"), offset(L"IconOffsetY"));
        // In the pressed state, only the name moves one pixel right and down.
        const int shift = state == 2 ? 1 : 0;
        DrawOntoPicture(work, [&](HDC dc) {
            big.Draw(dc, name, static_cast<float>(offset(L"FontOffsetX1") + shift),
                     static_cast<float>(offset(L"FontOffsetY1") + shift), nameColour,
                     TextRendering::ClearType);
            small.Draw(dc, line1, static_cast<float>(offset(L"FontOffsetX2")),
                       static_cast<float>(offset(L"FontOffsetY2")), subColour, TextRendering::ClearType);
            small.Draw(dc, line2, static_cast<float>(offset(L"FontOffsetX3")),
                       static_cast<float>(offset(L"FontOffsetY3")), subColour, TextRendering::ClearType);
        });
        // A favourite shows the full star in all states. Otherwise a faint star appears only in
        // the hover and pressed pictures.
        if (favourite)
            BlendOver(work, starFull, tile.Width() - 20, 4);
        else if (state > 0)
            BlendOver(work, starFaint, tile.Width() - 20, 4);
        pictures[state] = std::move(work);
    }
    tile.SetPicture_Highlight(pictures[1]);
    tile.SetPicture_Pressed(pictures[2]);
    tile.SetPicture_Normal(pictures[0]);
}
