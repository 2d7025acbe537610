/*
 * Tests the shared skinned drawing against the default skin: tool bar and info bar skinning,
 * colour spreading through ownership, button pictures baked from a description, navigation
 * buttons, tab sets, column fitting and a rendered showcase page. Most cases hold a DefaultSkin
 * for their length, so gSkin is loaded only while they run. Pixels are judged with CountIf and
 * channel thresholds, which tolerate anti-aliased edges. Every case ends with form.Destroy(). The
 * lazy-bake case reads a counter of drawn strings to tell which state pictures were baked by each
 * step.
 */
#include "interface_kit/skinned_drawing.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"
#include "platform/graphics/gdiplus_text.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"
#include "platform/tree_list/tree_list_view.h"
#include "tests/support/fixtures.h"

namespace {

const std::wstring kSkins = L"" CX_SKINS_FOLDER_W;

// Sets the global gSkin for one test case and puts back an empty Skin on destruction, so later
// cases do not see this skin.
struct DefaultSkin {
    DefaultSkin() { gSkin = Skin::Load(kSkins + L"\\default", kSkins + L"\\default"); }
    ~DefaultSkin() { gSkin = Skin(); }
};

// Counts the pixels that pass match. The tests pass capture-less lambdas, which convert to this
// function pointer.
int CountIf(const Bitmap32& b, bool (*match)(Argb)) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += match(b.At(x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST_CASE("skinning a module page's tool bar and info bar") {
    DefaultSkin skin;
    Form form(nullptr, L"Form_Page");
    AdvPanel bar(&form, L"AdvPanel_Toolbar");
    bar.SetParent(&form);
    GlowButton search(&form, L"AdvToolBarButton_Search");
    search.SetParent(&bar);
    Label caption(&form, L"Label_Bar");
    caption.SetParent(&bar);
    SmoothPanel info(&form, L"AdvSmoothPanel_Info");
    info.SetParent(&form);
    Label infoText(&form, L"Label_Info");
    infoText.SetParent(&info);

    // Both bars at once; the next call reskins the tool bar alone.
    SkinControlBar(&bar, &info);
    SkinControlBar(&bar, nullptr);           // a second time adds no second pair of side pictures
    CHECK(bar.Background().Height() == 70);  // bg_controlbar.bmp, stretched
    int sides = 0;
    for (Component* c : bar.Components())
        sides += c->Kind() == L"TImage" ? 1 : 0;
    // Counted over the components the bar owns: two TImage side pictures after two calls.
    CHECK(sides == 2);
    CHECK(caption.GetFont().color == 0x40342Bu);
    CHECK(search.GetFont().color == 0x40342Bu);
    CHECK_FALSE(search.Rounded);
    CHECK(search.Appearance.ColorHot == 0xFDF2EAu);  // $EAF2FD
    CHECK(search.Appearance.ColorMirrorDownTo == 0xF4CCB0u);
    CHECK(info.Fill.Color == 0xFBF9F7u);
    CHECK(info.Fill.ColorTo == 0xF4EEE9u);
    CHECK(infoText.GetFont().color == 0x40342Bu);
    // Both null must be a no-op.
    SkinControlBar(nullptr, nullptr);
    form.Destroy();
}

TEST_CASE("label and button colours reach everything the owner owns") {
    Form form(nullptr, L"Form_Colors");
    SmoothPanel panel(&form, L"Panel");
    TVeskLabelGDIP label(&panel, L"Label_Deep");  // owned by the panel, not the form
    HtmlLabel html(&form, L"HTMLabel_X");
    TVeskUnicodeSTButton button(&panel, L"Button_X");
    // Called on the form, yet it must reach the label owned by the panel, which the form owns.
    SetLabelColors(form, RGB(1, 2, 3), RGB(4, 5, 6), true);
    CHECK(label.GetFont().color == RGB(1, 2, 3));
    CHECK(label.Shadow());
    CHECK(html.GetFont().color == RGB(1, 2, 3));
    CHECK(html.ShadowColor == RGB(4, 5, 6));
    CHECK(button.GetFont().color != RGB(1, 2, 3));  // labels only
    SetButtonColors(form, RGB(7, 8, 9), RGB(10, 11, 12), true);
    CHECK(button.GetFont().color == RGB(7, 8, 9));
    CHECK(button.FontHOT().color == RGB(7, 8, 9));
    // The shadow switch also reaches the text button.
    CHECK(button.Shadow());
    form.Destroy();
}

TEST_CASE("a button description bakes three states; colours reach GDI+ as ARGB") {
    DefaultSkin skin;
    Form form(nullptr, L"Form_Button");
    TDorranMouseImage3State button(&form, L"Image_Button");
    // The button is 181 wide, so every baked picture is 181 wide.
    button.SetBounds(10, 10, 181, 40);
    // Opaque white, read under the button's bounds at (10,10).
    Bitmap32 background(300, 100);
    background.Fill(MakeArgb(255, 255, 255, 255));
    TButtonDescription d;
    d.PngFile_Normal = kSkins + L"\\default\\menu_hover.png";  // empty hover and down: the same picture
    d.Text = L"Überprüfen";
    d.TextOffsetX = 10;
    d.TextOffsetY = 10;
    d.FontSize = 16;
    d.TextBold = true;
    // 0x00BBGGRR values read as 0x00RRGGBB by GDI+: 0x00FF0000 shows red.
    d.Font_Normal = {0x00FF0000, 0, false};
    d.Font_Hover = {0x0000FF00, 0, false};
    d.Font_Down = {0x000000FF, 0, false};
    PaintButtonDescription(button, background, d);
    auto red = [](Argb p) { return RedOf(p) > 200 && GreenOf(p) < 80 && BlueOf(p) < 80; };
    auto green = [](Argb p) { return GreenOf(p) > 200 && RedOf(p) < 80 && BlueOf(p) < 80; };
    auto blue = [](Argb p) { return BlueOf(p) > 200 && RedOf(p) < 80 && GreenOf(p) < 80; };
    // Reading Picture_Highlight and Picture_Pressed bakes those pictures on demand, as the string
    // counts in the next case show.
    CHECK(CountIf(button.Picture_Normal(), red) > 30);
    CHECK(CountIf(button.Picture_Highlight(), green) > 30);
    CHECK(CountIf(button.Picture_Pressed(), blue) > 30);
    // No hover colour leaks into the rest picture.
    CHECK(CountIf(button.Picture_Normal(), green) == 0);
    CHECK(button.Picture_Normal().Width() == 181);
    // The background shows where the picture is transparent: fully opaque everywhere.
    CHECK(AlphaOf(button.Picture_Normal().At(0, 0)) == 255);

    // A missing picture leaves the caption on the background instead of failing.
    d.PngFile_Normal = kSkins + L"\\default\\no_such_button.png";
    // The description changed, so this bakes again.
    PaintButtonDescription(button, background, d);
    CHECK(CountIf(button.Picture_Normal(), red) > 30);
    form.Destroy();
}

TEST_CASE("a picture button bakes its mouse states when first shown and shows them at once") {
    DefaultSkin skin;
    Form form(nullptr, L"Form_Lazy");
    // The background below has the form's size, so the button's bounds can move within it.
    form.SetBounds(0, 0, 320, 160);
    TDorranMouseImage3State button(&form, L"Image_Lazy");
    button.SetParent(&form);
    button.SetBounds(10, 10, 181, 40);
    Bitmap32 background(320, 160);
    background.Fill(MakeArgb(255, 255, 255, 255));
    for (int x = 0; x < 320; ++x)
        background.Set(x, 100, MakeArgb(255, 0, 0, 0));  // a line where the button later moves
    TButtonDescription3 d;
    d.PngFile_Normal = kSkins + L"\\default\\menu_hover.png";
    d.PngFile_Down = kSkins + L"\\default\\menu_active.png";
    d.Text = L"Optimieren";
    d.TextOffsetX = 10;
    d.TextOffsetY = 10;
    d.FontSize = 16;
    d.Font_Normal = {0x00FF0000, 0, false};
    d.Font_Hover = {0x0000FF00, 0, false};
    d.Font_Down = {0x000000FF, 0, true};  // with a shadow: two strings
    form.Show();
    ::UpdateWindow(form.Handle());
    // True while the form has a non-empty update region, that is, a paint still waiting.
    auto pending = [&] { return ::GetUpdateRect(form.Handle(), nullptr, FALSE) != FALSE; };
    auto green = [](Argb p) { return GreenOf(p) > 200 && RedOf(p) < 80 && BlueOf(p) < 80; };
    auto blue = [](Argb p) { return BlueOf(p) > 200 && RedOf(p) < 80 && GreenOf(p) < 80; };
    // The form as actually drawn, cut to the button's rectangle, for comparison with a baked
    // picture.
    auto shownOnForm = [&] { return RenderToBitmap(form).Crop(button.Left(), button.Top(), 181, 40); };

    // Each drawn() call returns the strings drawn since the previous call and moves the baseline.
    long long strings = DrawnStringCount();
    auto drawn = [&] {
        const long long now = DrawnStringCount(), n = now - strings;
        strings = now;
        return n;
    };
    PaintButtonDescription3(button, background, d);
    CHECK(drawn() == 1);  // the rest picture only
    CHECK(pending());     // left to the form's next paint
    const Bitmap32 normal = button.Picture_Normal();
    // The rest picture is the one shown.
    CHECK(button.Picture() == normal);
    ::UpdateWindow(form.Handle());

    SUBCASE("hover and press: baked once, painted at once") {
        // Hover bakes one string and shows it without leaving an invalidated region behind.
        button.MouseEnter();
        CHECK(drawn() == 1);
        CHECK_FALSE(pending());
        CHECK(CountIf(button.Picture(), green) > 30);
        CHECK(shownOnForm() == button.Picture_Highlight());
        // Pressed has a shadow, so its bake draws two strings.
        button.OnMouseDown(button, MouseEvent{});
        CHECK(drawn() == 2);
        CHECK_FALSE(pending());
        CHECK(CountIf(button.Picture(), blue) > 30);
        CHECK(shownOnForm() == button.Picture_Pressed());
        button.OnMouseUp(button, MouseEvent{});
        button.MouseLeave();
        button.MouseEnter();
        button.OnMouseDown(button, MouseEvent{});
        button.OnMouseUp(button, MouseEvent{});
        // A second enter, press and release cycle uses the cached pictures: nothing is drawn.
        CHECK(drawn() == 0);
        // After release with the mouse still inside, the hover picture is shown.
        CHECK(button.Picture() == button.Picture_Highlight());
    }
    SUBCASE("the same description again bakes nothing; a changed one bakes anew") {
        const Bitmap32 hover = button.Picture_Highlight();
        // This read baked the hover picture: one string.
        CHECK(drawn() == 1);
        PaintButtonDescription3(button, background, d);
        CHECK(button.Picture_Normal() == normal);
        CHECK(button.Picture_Highlight() == hover);
        CHECK(drawn() == 0);
        d.Text = L"Neu suchen";
        // Two strings: the new rest and hover pictures, one each. The pressed picture, never
        // shown, stays unbaked, or its two shadow strings would be added.
        PaintButtonDescription3(button, background, d);
        CHECK(button.Picture_Normal() != normal);
        CHECK(button.Picture_Highlight() != hover);
        CHECK(drawn() == 2);
        const Bitmap32 renamed = button.Picture_Normal();
        button.SetTop(90);  // over the line of the background
        PaintButtonDescription3(button, background, d);
        // Same description and size, but a different background under the button: only the rest
        // picture is baked again.
        CHECK(drawn() == 1);
        CHECK(button.Picture_Normal() != renamed);
    }
    SUBCASE("a picture set by hand is replaced by the next bake") {
        const Bitmap32 red(181, 40);
        button.SetPicture_Normal(red);
        // A picture set by hand detaches the baker.
        CHECK(button.PictureBaker() == nullptr);
        PaintButtonDescription3(button, background, d);
        CHECK(drawn() == 1);
        // The next bake restores exactly the earlier rest picture.
        CHECK(button.Picture_Normal() == normal);
        button.SetPicture_Highlight(red);
        CHECK(button.Picture_Highlight() == red);
        // Setting the hover picture by hand bakes nothing.
        CHECK(drawn() == 0);
        CHECK(CountIf(button.Picture_Pressed(), blue) > 30);  // still the baker's
    }
    form.Destroy();
}

TEST_CASE("navigation buttons and tab sets from pages") {
    DefaultSkin skin;
    Form form(nullptr, L"Form_Navi");
    TDorranMouseImage3State navi(&form, L"Image_Navi_DC");
    // The button lies at y 40 of its parent, so it reads the background from y 40 on.
    navi.SetBounds(0, 40, 181, 40);
    Bitmap32 background(200, 200);
    background.Fill(MakeArgb(255, 30, 40, 50));
    TStripeSkinner stripe;
    // Without the stripe there is no icon to check, so stop here.
    REQUIRE(stripe.LoadFromStripeFile(kSkins + L"\\stripe.png") > 0);
    SkinNaviButton(background, navi, L"Laufwerksreiniger", 3, stripe);
    // Navigation buttons must not shift when pressed.
    CHECK_FALSE(navi.Move_If_MousePressed);
    CHECK(navi.Picture_Normal() != navi.Picture_Pressed());
    CHECK(navi.Picture_Normal() != navi.Picture_Highlight());
    CHECK(navi.Picture_Normal().At(24, 21) == navi.Picture_Pressed().At(24, 21));  // the icon: on top of all
    auto white = [](Argb p) { return RedOf(p) > 200 && GreenOf(p) > 200 && BlueOf(p) > 200; };
    // The caption lies right of the icon. Opaque white-ish pixels there show it was drawn.
    CHECK(CountIf(navi.Picture_Normal().Crop(42, 8, 130, 24), white) > 20);  // the caption

    OfficeTabSet tabs(&form, L"AdvOfficeTabSet_Pages");
    PageControl pages(&form, L"PageControl_Pages");
    std::vector<std::unique_ptr<TabSheet>> sheets;
    for (int i = 0; i < 5; ++i) {
        sheets.push_back(std::make_unique<TabSheet>(&form, L"TabSheet_" + std::to_wstring(i)));
        sheets.back()->SetCaption(L"Seite " + std::to_wstring(i));
        pages.AddPage(*sheets.back());
    }
    // Index 9 has no page, so three tabs come out. The third tab is page 4, with 4 as its image
    // index.
    const int listed[] = {0, 1, 4, 9};
    FillTabSetFromPages(tabs, pages, listed);
    REQUIRE(tabs.AdvOfficeTabs.size() == 3);
    CHECK(tabs.AdvOfficeTabs[2].ImageIndex == 4);
    CHECK(tabs.AdvOfficeTabs[2].Caption == L"Seite 4");
    // An empty list keeps the three earlier tabs.
    FillTabSetFromPages(tabs, pages, {});
    CHECK(tabs.AdvOfficeTabs.size() == 3);
    form.Destroy();
}

TEST_CASE("fitting the tree list's columns to its width") {
    Form form(nullptr, L"Form_Fit");
    TreeListView tree(&form, L"VirtualDrawTree_Fit");
    tree.SetBounds(0, 0, 600, 200);
    tree.AddColumn(L"Name", 100);
    tree.AddColumn(L"Größe", 200);
    tree.AddColumn(L"Pfad", 150);
    const int listed[] = {0, 1};
    // Only columns 0 and 1 are fitted.
    FitColumnsToTreeWidth(&tree, listed);
    // The two listed columns widen from 100 and 200, keeping roughly their 1:2 ratio.
    CHECK(tree.Column(0).Width == 141);
    CHECK(tree.Column(1).Width == 281);
    // Column 2 is not listed and keeps its 150.
    CHECK(tree.Column(2).Width == 150);
    // A null tree must be a no-op.
    FitColumnsToTreeWidth(nullptr, listed);
    form.Destroy();
}

// With CX_SHOW_MS set, a skinned tool bar, info bar and navigation column stay on screen that long.
TEST_CASE("a module page skinned with the default skin shows the skin's pictures and colours") {
    DefaultSkin skin;
    Form form(nullptr, L"Form_Showcase");
    form.SetClientSize(640, 300);
    form.SetColor(RGB(255, 255, 255));
    AdvPanel bar(&form, L"AdvPanel_Toolbar");
    bar.SetParent(&form);
    bar.SetBounds(0, 0, 640, 70);
    GlowButton search(&form, L"AdvToolBarButton_Search");
    search.SetParent(&bar);
    search.SetBounds(200, 10, 120, 50);
    search.SetCaption(L"Suchen");
    GlowButton remove(&form, L"AdvToolBarButton_Delete");
    remove.SetParent(&bar);
    remove.SetBounds(330, 10, 120, 50);
    remove.SetCaption(L"Löschen");
    remove.SetEnabled(false);
    Label caption(&form, L"Label_Bar");
    caption.SetParent(&bar);
    caption.SetBounds(20, 28, 160, 16);
    caption.SetCaption(L"Laufwerksreiniger");
    SmoothPanel info(&form, L"AdvSmoothPanel_Info");
    info.SetParent(&form);
    info.SetBounds(190, 80, 450, 60);
    HtmlLabel status(&form, L"HTMLabel_Status");
    status.SetParent(&info);
    status.SetBounds(10, 10, 430, 40);
    status.SetHTMLText(L"<b>Bereit.</b> Klicken Sie auf <u>Suchen</u>, um überflüssige Dateien zu finden.");
    SkinControlBar(&bar, &info);
    Bitmap32 column(190, 230);
    column.Fill(MakeArgb(255, 27, 36, 48));
    TStripeSkinner stripe;
    stripe.LoadFromStripeFile(kSkins + L"\\stripe.png");
    std::vector<std::unique_ptr<TDorranMouseImage3State>> navi;
    const wchar_t* names[] = {L"Übersicht", L"Dateitypen", L"Ausnahmen"};
    for (int i = 0; i < 3; ++i) {
        navi.push_back(std::make_unique<TDorranMouseImage3State>(&form, L"Image_Navi" + std::to_wstring(i)));
        navi.back()->SetParent(&form);
        navi.back()->SetBounds(4, 80 + i * 44, 181, 40);
        // The whole column is passed, in the form's coordinates; the button at y 80 + i * 44 reads
        // its own strip of it.
        SkinNaviButton(column.Crop(0, 0, 190, 230), *navi.back(), names[i], 3 + i, stripe);
    }
    // The second button is shown as the active page by using its pressed picture at rest.
    navi[1]->SetPicture_Normal(navi[1]->Picture_Pressed());
    form.Show();
    // Pumps messages so the page can be watched; without the variable the test runs straight on.
    if (const char* ms = std::getenv("CX_SHOW_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(ms)));

    // Between its controls the bar shows the skin's bar picture, row by row (a gradient).
    const Bitmap32 barPixels = RenderToBitmap(bar);
    // Column 190 lies between the caption, which ends at 180, and the search button, which starts
    // at 200, so only the bar's own background shows there.
    REQUIRE(barPixels.Height() == 70);
    REQUIRE(bar.Background().Height() == 70);
    int differing = 0;
    for (int y = 0; y < 70; ++y)
        differing += barPixels.At(190, y) == (bar.Background().At(0, y) | 0xFF000000u) ? 0 : 1;
    CHECK(differing == 0);
    // Top and bottom rows differ, so the picture is a gradient and not one colour.
    CHECK(barPixels.At(190, 0) != barPixels.At(190, 69));
    // The info panel runs from the skin's top colour to its bottom colour.
    auto opaque = [](COLORREF c) { return MakeArgb(255, GetRValue(c), GetGValue(c), GetBValue(c)); };
    const Bitmap32 infoPixels = RenderToBitmap(info);
    CHECK(infoPixels.At(2, 0) == opaque(info.Fill.Color));
    CHECK(infoPixels.At(2, infoPixels.Height() - 1) == opaque(info.Fill.ColorTo));
    // The navigation column shows each button's baked picture.
    const Bitmap32 page = RenderToBitmap(form);
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        // The rendered form must match each baked rest picture pixel for pixel.
        CHECK(page.Crop(4, 80 + i * 44, 181, 40) == navi[static_cast<size_t>(i)]->Picture_Normal());
    }
    form.Destroy();
}
