/*
 * Tests the program's own controls. The text button's layout and the label's caption helpers are
 * checked directly as pure calculations. The rest runs on a real white form: mouse messages are
 * sent to the form's window, and results are judged by counting pixel colours in a rendered
 * bitmap. Each control is checked for what it paints in each state, which events it raises and how
 * being disabled changes both.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/form.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"

namespace {

// Owns a shown 300x200 white form; against white, any coloured pixel in a count comes from the
// control.
struct WhiteForm {
    Form form{nullptr, L"Form_Own"};
    WhiteForm() {
        form.SetClientSize(300, 200);
        form.SetColor(RGB(255, 255, 255));
        form.Show();
    }
    ~WhiteForm() { form.Destroy(); }
    // SendMessageW delivers synchronously, so the control has handled the message by the time the
    // call returns; MK_LBUTTON is set only for a button press.
    void Mouse(UINT msg, int x, int y) {
        ::SendMessageW(form.Handle(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
};

struct PixelCount {
    int text = 0;     // strongly red: the text colour
    // Pure red and white both fall outside this band, white because its green is 255.
    int partial = 0;  // between the text colour and white: anti-aliased edges or transparency
    int dark = 0;     // near black: the shadow
};

PixelCount Count(const Bitmap32& b, const Rect& r) {
    PixelCount c;
    for (int y = r.top; y < r.Bottom(); ++y)
        for (int x = r.left; x < r.Right(); ++x) {
            Argb p = b.At(x, y);
            if (RedOf(p) > 200 && GreenOf(p) < 40)
                ++c.text;
            else if (RedOf(p) > 200 && GreenOf(p) >= 60 && GreenOf(p) <= 200)
                ++c.partial;
            // Not an else branch: a pixel counts as dark independently of the red counts.
            if (RedOf(p) < 60 && GreenOf(p) < 60 && BlueOf(p) < 60)
                ++c.dark;
        }
    return c;
}

// A bold, pure red font; its red is what the text count looks for.
Font RedFont(int height = -20) {
    Font f;
    f.height = height;
    f.bold = true;
    f.color = RGB(255, 0, 0);
    return f;
}

}  // namespace

TEST_CASE("text button layout") {
    struct Case {
        const char* what;
        StButtonMetrics m;
        int width, textX, glyphX;
    };
    auto metrics = [](int width, int caption, bool autoWidth, bool shadow, TextAlignment a, int glyph,
                      int image) {
        StButtonMetrics m;
        m.width = width;
        m.height = 25;
        m.restFontHeight = 11;
        m.captionWidth = caption;
        m.autoWidth = autoWidth;
        m.shadow = shadow;
        m.alignment = a;
        m.glyphWidth = m.glyphHeight = glyph;
        m.imageWidth = m.imageHeight = image;
        return m;
    };
    // Traced from the rows: auto width is caption plus 4 (60 gives 64), one more with a shadow and
    // 20 more with an image (84). Centre puts text at half the free width plus half the glyph,
    // (100 − 50) / 2 + 8 = 33, but not below 0. Right puts it at width − caption, 50. In every row
    // glyphX is textX − glyph width − 4, e.g. 33 − 16 − 4 = 13.
    const Case cases[] = {
        {"default: text from 4", metrics(88, 40, false, false, TextAlignment::Left, 0, 0), 88, 4, 0},
        {"auto width", metrics(88, 60, true, false, TextAlignment::Left, 0, 0), 64, 4, 0},
        {"auto width with shadow", metrics(88, 60, true, true, TextAlignment::Left, 0, 0), 65, 4, 0},
        {"centre with a glyph", metrics(100, 50, false, false, TextAlignment::Center, 16, 0), 100, 33, 13},
        {"right ignores the glyph", metrics(100, 50, false, false, TextAlignment::Right, 16, 0), 100, 50, 30},
        {"left with glyph and image", metrics(100, 50, false, false, TextAlignment::Left, 16, 16), 100, 40,
         20},
        {"auto width makes room for the image", metrics(88, 60, true, false, TextAlignment::Left, 0, 16), 84,
         24, 20},
        {"centre never below 0", metrics(20, 80, false, false, TextAlignment::Center, 0, 0), 20, 0, -4},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        StButtonLayout l = LayoutStButton(c.m);
        CHECK(l.width == c.width);
        CHECK(l.textX == c.textX);
        CHECK(l.glyphX == c.glyphX);
        CHECK(l.textY == 5);  // (25 - 11) / 2 - 2
    }
}

TEST_CASE("text button: defaults, hot state, disabled hover is silent") {
    WhiteForm host;
    TVeskUnicodeSTButton button(&host.form, L"VeskUnicodeSTButton_Navi0");
    CHECK(button.Width() == 88);
    CHECK(button.Height() == 25);
    CHECK(button.Caption() == L"xxxxxx");
    button.AutoWidth = false;
    button.SetParent(&host.form);
    button.SetBounds(10, 10, 88, 25);
    Font hot = RedFont(-11);
    button.SetFontHOT(hot);
    std::vector<std::wstring> log;
    button.OnMouseEnter = [&](Control&) { log.push_back(L"enter"); };
    button.OnMouseLeave = [&](Control&) { log.push_back(L"leave"); };
    button.OnClick = [&](Control&) { log.push_back(L"click"); };

    CHECK(Count(RenderToBitmap(host.form), button.Bounds()).text == 0);  // black at rest
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    CHECK(button.MouseIsInside());
    CHECK(Count(RenderToBitmap(host.form), button.Bounds()).text > 0);  // hot font: red
    host.Mouse(WM_LBUTTONDOWN, 20, 20);
    host.Mouse(WM_LBUTTONUP, 20, 20);
    host.Mouse(WM_MOUSEMOVE, 200, 150);
    // Disabled only after the mouse has left, so the next move inside would be a fresh enter.
    button.SetEnabled(false);
    host.Mouse(WM_MOUSEMOVE, 20, 20);
    CHECK(button.MouseIsInside());
    // The disabled move inside counts as inside but raises no second enter.
    CHECK(log == std::vector<std::wstring>{L"enter", L"click", L"leave"});
    // Disabled paints like enabled, and the hot font shows while the mouse is inside.
    CHECK(Count(RenderToBitmap(host.form), button.Bounds()).text > 0);
}

TEST_CASE("label text: <BR> in any case splits lines, ellipsis fits the width") {
    // Other tags stay in the text, and a break alone gives an empty line on each side.
    CHECK(SplitLabelLines(L"one<br>two<BR>three") == std::vector<std::wstring>{L"one", L"two", L"three"});
    CHECK(SplitLabelLines(L"no break <B>x") == std::vector<std::wstring>{L"no break <B>x"});
    CHECK(SplitLabelLines(L"<Br>") == std::vector<std::wstring>{L"", L""});

    // A fake measure of 10 pixels per character; "twe..." is 6 characters, exactly 60.
    auto tenPerChar = [](std::wstring_view s) { return static_cast<int>(s.size()) * 10; };
    struct Case {
        std::wstring_view caption;
        int width;
        std::wstring_view shown;
    };
    const Case cases[] = {
        {L"short", 60, L"short"},          // fits: unchanged
        {L"twelve chars", 60, L"twe..."},  // shortened until it fits
        {L"abcdef", 20, L"..."},           // not even "..." fits
    };
    for (const Case& c : cases)
        CHECK(EllipsizeCaption(c.caption, c.width, tenPerChar) == c.shown);
}

TEST_CASE("anti-aliased label: opacity, shadow and emboss are painted as set") {
    WhiteForm host;
    TVeskLabelGDIP label(&host.form, L"VeskLabelGDIP_Title");
    label.SetParent(&host.form);
    label.SetBounds(10, 10, 200, 30);
    label.SetFont(RedFont());
    label.SetCaption(L"Heading");
    label.SetAntiAliasingType(TAntiAliasingType::at_antialiasing);
    Size measured = label.MeasureCaption();
    CHECK(measured.width > 40);
    CHECK(label.Width() == measured.width);  // auto width
    Rect area{0, 0, 300, 60};

    // The area spans the form's top 60 rows: the label, its edges and any shadow.
    PixelCount solid = Count(RenderToBitmap(host.form), area);
    CHECK(solid.text > 50);
    CHECK(solid.partial > 0);  // anti-aliased edges
    CHECK(solid.dark == 0);

    label.SetAlphaChannel(128);
    PixelCount half = Count(RenderToBitmap(host.form), area);
    // At half opacity over white, no pixel stays strongly red; they land in the partial band
    // instead.
    CHECK(half.text == 0);
    CHECK(half.partial > 50);
    label.SetAlphaChannel(256);  // only the low byte counts: invisible
    CHECK(Count(RenderToBitmap(host.form), area).partial == 0);
    // Opaque again, so the shadow checks below see full colour.
    label.SetAlphaChannel(255);

    label.SetShadow(true);
    // The shadow widens the auto width by one pixel.
    CHECK(label.Width() == measured.width + 1);
    CHECK(Count(RenderToBitmap(host.form), area).dark > 10);
    label.SetShadow(false);
    label.SetShadowEmboss(true);  // emboss alone draws no shadow
    CHECK(Count(RenderToBitmap(host.form), area).dark == 0);
}

TEST_CASE("anti-aliased label set up before its parent's window exists is measured when it comes") {
    Form form(nullptr, L"Form_Later");
    form.SetClientSize(200, 100);
    TVeskLabelGDIP label(&form, L"VeskLabelGDIP_Early");
    label.SetParent(&form);
    label.SetFont(RedFont());
    label.SetCaption(L"Early caption");
    CHECK(label.Width() == 100);  // nothing to measure with yet
    // The width follows the measured caption only once HandleNeeded has made the window.
    form.HandleNeeded();
    CHECK(label.Width() == label.MeasureCaption().width);
    CHECK(label.Width() > 60);
    // There is no WhiteForm here, so the form is destroyed by hand.
    form.Destroy();
}

TEST_CASE("anti-aliased label: its Enabled gates hover events only; two lines one font height apart") {
    WhiteForm host;
    TVeskLabelGDIP label(&host.form, L"VeskLabelGDIP_Menu");
    label.SetParent(&host.form);
    label.SetFont(RedFont(-13));
    label.SetCaption(L"one<br>two");
    label.SetAutoWidth(false);
    label.SetBounds(0, 0, 120, 40);
    // With a 13-pixel font, the first line lies in rows 0–13 and the second in 13–26, and nothing
    // is drawn from row 28 on.
    Bitmap32 shot = RenderToBitmap(host.form);
    auto rowHasText = [&](int top, int bottom) { return Count(shot, {0, top, 120, bottom - top}).text > 0; };
    CHECK(rowHasText(0, 13));
    CHECK(rowHasText(13, 26));
    CHECK_FALSE(rowHasText(28, 40));

    std::vector<std::wstring> log;
    label.OnMouseEnter = [&](Control&) { log.push_back(L"enter"); };
    label.OnMouseMove = [&](Control&, const MouseEvent&) { log.push_back(L"move"); };
    label.OnMouseDown = [&](Control&, const MouseEvent& e) { log.push_back(L"down" + std::to_wstring(e.x)); };
    label.OnClick = [&](Control&) { log.push_back(L"click"); };
    label.SetEnabled(false);
    host.Mouse(WM_MOUSEMOVE, 30, 5);
    host.Mouse(WM_LBUTTONDOWN, 30, 5);
    host.Mouse(WM_LBUTTONUP, 30, 5);
    CHECK(label.MouseIsInside());
    // Disabled, the label raises no enter or move, yet it still reports the press and the click;
    // the press is expected with x 0.
    CHECK(log == std::vector<std::wstring>{L"down0", L"click"});
}

TEST_CASE("image button: pressed look moves 1 pixel, release restores, states follow the mouse") {
    WhiteForm host;
    TDorranMouseImage3State button(&host.form, L"DorranMouseImage3State_Start");
    button.SetParent(&host.form);
    button.SetBounds(50, 50, 20, 20);
    // Solid 20x20 pictures in three distinct colours, so one pixel tells which picture shows.
    Bitmap32 normal(20, 20), hot(20, 20), pressed(20, 20);
    normal.Fill(0xFF00FF00);
    hot.Fill(0xFFFFFF00);
    pressed.Fill(0xFF0000FF);
    button.SetPicture_Normal(normal);
    button.SetPicture_Highlight(hot);
    button.SetPicture_Pressed(pressed);
    CHECK(RenderToBitmap(host.form).At(55, 55) == 0xFF00FF00);  // normal shows at once

    host.Mouse(WM_MOUSEMOVE, 55, 55);
    CHECK(RenderToBitmap(host.form).At(55, 55) == 0xFFFFFF00);
    host.Mouse(WM_LBUTTONDOWN, 55, 55);
    // Pressed, the control itself moves to 51,51: the form's white shows in column 50, and the
    // pressed picture now reaches 70,70.
    Bitmap32 down = RenderToBitmap(host.form);
    CHECK(button.Bounds() == Rect{51, 51, 20, 20});
    CHECK(down.At(50, 55) == 0xFFFFFFFF);  // the left column is bare: shifted by one
    CHECK(down.At(51, 51) == 0xFF0000FF);
    CHECK(down.At(70, 70) == 0xFF0000FF);
    host.Mouse(WM_LBUTTONUP, 55, 55);
    CHECK(button.Bounds() == Rect{50, 50, 20, 20});
    // Released with the mouse still inside: back at 50,50, showing the hot picture.
    CHECK(RenderToBitmap(host.form).At(50, 50) == 0xFFFFFF00);

    // Press, drag out, release: back in place, normal picture.
    host.Mouse(WM_LBUTTONDOWN, 55, 55);
    host.Mouse(WM_MOUSEMOVE, 150, 150);
    host.Mouse(WM_LBUTTONUP, 150, 150);
    CHECK(button.Bounds() == Rect{50, 50, 20, 20});
    CHECK(RenderToBitmap(host.form).At(55, 55) == 0xFF00FF00);

    // A page's own OnMouseUp replaces the release visual: the pressed picture stays.
    button.OnMouseUp = [](Control&, const MouseEvent&) {};
    host.Mouse(WM_MOUSEMOVE, 55, 55);
    host.Mouse(WM_LBUTTONDOWN, 55, 55);
    host.Mouse(WM_LBUTTONUP, 55, 55);
    CHECK(RenderToBitmap(host.form).At(60, 60) == 0xFF0000FF);
    // Leaves the button, so the disabled check below starts with the mouse outside.
    host.Mouse(WM_MOUSEMOVE, 150, 150);

    // Disabled: ignores the mouse, keeps its picture.
    button.SetEnabled(false);
    Argb before = RenderToBitmap(host.form).At(60, 60);
    host.Mouse(WM_MOUSEMOVE, 60, 60);
    host.Mouse(WM_LBUTTONDOWN, 60, 60);
    // MouseIsInside still follows the mouse while disabled; only the picture is held.
    CHECK(button.MouseIsInside());
    CHECK(RenderToBitmap(host.form).At(60, 60) == before);
}
