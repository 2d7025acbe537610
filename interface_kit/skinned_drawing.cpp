// interface_kit/skinned_drawing.cpp — the skinned drawing routines on the rich controls and gSkin.
#include "interface_kit/skinned_drawing.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/debug_log.h"
#include "interface_kit/dorran_mouse_image_3state.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/vesk_label_gdip.h"
#include "interface_kit/vesk_unicode_st_button.h"
#include "platform/forms/snapshot.h"
#include "platform/graphics/alpha_draw.h"
#include "platform/graphics/gdiplus_text.h"
#include "platform/graphics/image_decode.h"
#include "platform/graphics/resampler.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/page_control.h"
#include "platform/rich_controls/panels.h"

namespace {

// Names of the side images. SkinControlBar looks for them so that skinning a bar again adds no
// second image.
constexpr wchar_t kSideLeft[] = L"Image_SkinControlBarLeft";
constexpr wchar_t kSideRight[] = L"Image_SkinControlBarRight";

// Runs GDI(+) drawing on a copy of `picture` and takes the result back; pixels the drawing changed
// become opaque, so text drawn over transparent parts shows.
void DrawOnto(Bitmap32& picture, const std::function<void(HDC)>& draw) {
    // An empty picture is left as it is, and draw is not called.
    if (picture.Empty())
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP dib = MakeDib(picture, false);
    // If either object could not be made, whichever one was made is freed and the picture stays
    // unchanged.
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
    // A read-back of another size is discarded and the picture is left untouched.
    if (drawn.Width() != picture.Width() || drawn.Height() != picture.Height())
        return;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Argb before = picture.At(x, y), after = drawn.At(x, y);
            // Only the colour channels are compared. A changed pixel takes the new colour at full
            // alpha, and an unchanged one keeps its old alpha.
            if ((before & 0xFFFFFF) != (after & 0xFFFFFF))
                picture.Set(x, y, after | 0xFF000000u);
        }
    }
}

// A skin colour (0x00BBGGRR) with an alpha on top, read by GDI+ as ARGB as it stands.
Argb GdipColor(BYTE alpha, COLORREF color) {
    // Alpha 0x80 with colour 0x00332211 gives 0x80332211. The colour bytes are not reordered.
    return (static_cast<Argb>(alpha) << 24) | (color & 0xFFFFFF);
}

// The pictures of one button description over the background under the button, each state baked
// when asked for and each picture file read once.
class DescriptionBaker final : public ButtonPictureBaker {
public:
    DescriptionBaker(const TButtonDescription& d, BYTE shadowAlpha, Bitmap32 under, int width, int height)
        : d_(d), shadowAlpha_(shadowAlpha), under_(std::move(under)), width_(width), height_(height) {}

    bool SameInputs(const DescriptionBaker& o) const {
        // Compares everything Bake depends on, including every pixel of the background. The cache
        // of loaded pictures is not compared.
        return shadowAlpha_ == o.shadowAlpha_ && width_ == o.width_ && height_ == o.height_ && d_ == o.d_ &&
               under_ == o.under_;
    }

    Bitmap32 Bake(ButtonState state) const override {
        // Any state other than Normal or Highlight uses Font_Down.
        const TFontDescription& look = state == ButtonState::Normal      ? d_.Font_Normal
                                       : state == ButtonState::Highlight ? d_.Font_Hover
                                                                         : d_.Font_Down;
        // Layers from the bottom up: transparent canvas, background under the button, state
        // picture, then the text with its optional shadow.
        Bitmap32 work(width_, height_);
        if (!under_.Empty())
            BlendOver(work, under_, 0, 0);
        BlendOver(work, StatePicture(state), 0, 0);
        if (d_.Text.empty())
            return work;
        const GdipFont font(d_.FontName, static_cast<float>(d_.FontSize), d_.TextBold, false);
        // If the font cannot be made, the picture is returned without text.
        if (!font.Ok())
            return work;
        const TextAlign align = d_.TextAlign == TextAlignment::Right    ? TextAlign::Right
                                : d_.TextAlign == TextAlignment::Center ? TextAlign::Center
                                                                        : TextAlign::Left;
        // With FontShadowLinksOben set, the shadow sits one pixel up and left of the text;
        // otherwise it sits one pixel down and right.
        const float s = d_.FontShadowLinksOben ? -1.0f : 1.0f;
        DrawOnto(work, [&](HDC dc) {
            const Argb text = GdipColor(d_.FontAlpha, look.Color);
            const Argb shadow = GdipColor(shadowAlpha_, look.ShadowColor);
            // Left-aligned text is drawn at the offset point with a zero-size box. Centred and
            // right-aligned text use the whole button as the box, so TextOffsetX is not applied to
            // them but TextOffsetY is.
            const float x = align == TextAlign::Left ? static_cast<float>(d_.TextOffsetX) : 0.0f;
            const float y = static_cast<float>(d_.TextOffsetY);
            const float boxW = align == TextAlign::Left ? 0.0f : static_cast<float>(width_);
            const float boxH = align == TextAlign::Left ? 0.0f : static_cast<float>(height_);
            // The shadow is drawn first so the text lies on top of it.
            if (look.UseShadow)
                font.Draw(dc, d_.Text, x + s, y + s, shadow, TextRendering::ClearType, align, boxW, boxH);
            font.Draw(dc, d_.Text, x, y, text, TextRendering::ClearType, align, boxW, boxH);
        });
        return work;
    }

private:
    // The file of a state: the hover picture stands in for a missing pressed one, the rest picture
    // for a missing hover one.
    const std::wstring& PathOf(ButtonState state) const {
        if (state == ButtonState::Pressed && !d_.PngFile_Down.empty())
            return d_.PngFile_Down;
        if (state != ButtonState::Normal && !d_.PngFile_Hover.empty())
            return d_.PngFile_Hover;
        // For example, a description with only PngFile_Normal uses that file for all three states,
        // and StatePicture loads it once.
        return d_.PngFile_Normal;
    }

    const Bitmap32& StatePicture(ButtonState state) const {
        const std::wstring& path = PathOf(state);
        // A linear search by path. An empty path is cached as an empty bitmap, so it is not looked
        // up again.
        for (const auto& [file, picture] : loaded_)
            if (file == path)
                return picture;
        // push_back on a deque leaves references to existing elements valid, and StatePicture
        // returns references. A vector could move its elements and make earlier results dangle.
        loaded_.push_back({path, path.empty() ? Bitmap32() : LoadPictureOrBlank(path)});
        return loaded_.back().second;
    }

    TButtonDescription d_;
    BYTE shadowAlpha_;
    Bitmap32 under_;
    int width_, height_;
    // mutable because the cache is filled from the const Bake.
    mutable std::deque<std::pair<std::wstring, Bitmap32>> loaded_;
};

// A navigation button: the background under it, the skin's hover or pressed picture stretched over
// it, the icon and the caption.
class NaviButtonBaker final : public ButtonPictureBaker {
public:
    NaviButtonBaker(Bitmap32 under, std::wstring caption, Bitmap32 icon, NaviColors colors)
        : under_(std::move(under)),
          caption_(std::move(caption)),
          icon_(std::move(icon)),
          colors_(colors),
          hover_(gSkin.Picture(L"menu_hover.png")),
          active_(gSkin.Picture(L"menu_active.png")) {}

    Bitmap32 Bake(ButtonState state) const override {
        // The button's size is taken from the background crop. An empty crop gives 0 x 0, and the
        // stretch step is then skipped.
        const int w = under_.Width(), h = under_.Height();
        Bitmap32 picture(w, h);
        BlendOver(picture, under_, 0, 0);
        if (state != ButtonState::Normal && w > 0 && h > 0) {
            const Bitmap32& look = state == ButtonState::Pressed ? active_ : hover_;
            if (!look.Empty())
                BlendOver(picture, ResampleLanczos3(look, w, h), 0, 0);
        }
        BlendOver(picture, icon_, 8, 5);
        // Captions always use Tahoma 13, whatever the skin's font settings are.
        const GdipFont font(L"Tahoma", 13, false, false);
        if (font.Ok()) {
            const bool down = state == ButtonState::Pressed;
            const Argb text = down ? colors_.Down : colors_.Normal;
            const Argb shadow = down ? colors_.DownShadow : colors_.NormalShadow;
            DrawOnto(picture, [&](HDC dc) {
                // The shadow is drawn one pixel right of and below the text, before the text, so
                // the text lies on top.
                font.Draw(dc, caption_, 43, 12, shadow, TextRendering::ClearType);
                font.Draw(dc, caption_, 42, 11, text, TextRendering::ClearType);
            });
        }
        return picture;
    }

private:
    Bitmap32 under_;
    std::wstring caption_;
    Bitmap32 icon_;
    NaviColors colors_;
    Bitmap32 hover_, active_;  // the skin's, as it was when the button was skinned
};

void PaintDescription(TDorranMouseImage3State& button,
                      const Bitmap32& background,
                      const TButtonDescription& d,
                      BYTE shadowAlpha) {
    const int w = button.Width(), h = button.Height();
    // The crop is taken at the button's Left and Top, so background must be a picture of the
    // surface those positions are measured on.
    Bitmap32 under = background.Empty() ? Bitmap32() : background.Crop(button.Left(), button.Top(), w, h);
    auto baker = std::make_shared<const DescriptionBaker>(d, shadowAlpha, std::move(under), w, h);
    // When the current baker has the same inputs, it is kept with its loaded pictures, and the
    // button is not re-baked.
    if (const auto* baked = dynamic_cast<const DescriptionBaker*>(button.PictureBaker()))
        if (baked->SameInputs(*baker))
            return;
    button.SetPictureBaker(std::move(baker));
}

void SetFontColor(Control& control, COLORREF color) {
    // The font is copied, its colour changed and the whole font set back.
    Font font = control.GetFont();
    font.color = color;
    control.SetFont(font);
}

template <class Visit>
void ForOwnedTree(Component& owner, Visit&& visit) {
    // Visits the owner first, then each owned component and its own components in turn, depth
    // first. Each level walks a copy of its list.
    visit(owner);
    for (Component* child : std::vector<Component*>(owner.Components()))
        ForOwnedTree(*child, visit);
}

}  // namespace

void PaintButtonDescription(TDorranMouseImage3State& button,
                            const Bitmap32& background,
                            const TButtonDescription& description) {
    // The text's own alpha is used for the shadow too. TButtonDescription3 has a separate
    // ShadowAlpha.
    PaintDescription(button, background, description, description.FontAlpha);
}

void PaintButtonDescription3(TDorranMouseImage3State& button,
                             const Bitmap32& background,
                             const TButtonDescription3& description) {
    PaintDescription(button, background, description, description.ShadowAlpha);
}

Bitmap32 BackgroundOf(WinControl* control) {
    // A null control, or one without a window handle, gives an empty bitmap. Buttons painted on it
    // then get no background under them.
    if (!control || !control->HandleAllocated())
        return {};
    return RenderToBitmap(*control);
}

void SetLabelColors(Component& owner, COLORREF fontColor, COLORREF shadowColor, bool shadow) {
    // GDI+ labels get the colour, the shadow colour and the shadow switch. HTML labels get only
    // the two colours, so shadow does not affect them, and they are repainted.
    ForOwnedTree(owner, [&](Component& c) {
        if (auto* label = dynamic_cast<TVeskLabelGDIP*>(&c)) {
            SetFontColor(*label, fontColor);
            label->SetShadowColor(shadowColor);
            label->SetShadow(shadow);
        } else if (auto* html = dynamic_cast<HtmlLabel*>(&c)) {
            SetFontColor(*html, fontColor);
            html->ShadowColor = shadowColor;
            html->Invalidate();
        }
    });
}

void SetButtonColors(Component& owner, COLORREF fontColor, COLORREF shadowColor, bool shadow) {
    ForOwnedTree(owner, [&](Component& c) {
        // The hot font gets the same colour as the normal one, so the text colour does not change
        // on hover.
        if (auto* button = dynamic_cast<TVeskUnicodeSTButton*>(&c)) {
            SetFontColor(*button, fontColor);
            Font hot = button->FontHOT();
            hot.color = fontColor;
            button->SetFontHOT(hot);
            button->SetShadowColor(shadowColor);
            button->SetShadow(shadow);
        }
    });
}

void SkinControlBar(AdvPanel* controlBar, SmoothPanel* infoBar) {
    // Either bar may be null; only the given ones are skinned.
    const SkinValues& skin = gSkin.Values();
    if (controlBar) {
        const ControlBarColors colors = ReadControlBarColors(skin);
        // A background picture is stretched over the bar. Without one, the bar falls back to a
        // gradient from the skin's colours.
        if (gSkin.HasPicture(L"bg_controlbar.bmp")) {
            controlBar->SetBackground(gSkin.Picture(L"bg_controlbar.bmp"), PicturePosition::Stretched);
        } else {
            // The mask keeps only the colour bytes, dropping any alpha from an eight-digit value.
            controlBar->SetColor(colors.ColorFrom & 0xFFFFFF);
            controlBar->ColorTo = colors.ColorTo & 0xFFFFFF;
        }
        // The side pictures, once per bar however often the bar is skinned.
        auto side = [&](const wchar_t* file, const wchar_t* name, Align align, int left) {
            if (!gSkin.HasPicture(file))
                return;
            // The search covers only the bar's own components, by name.
            for (Component* c : controlBar->Components())
                if (c->Name() == name)
                    return;
            // Adopt makes the bar the image's owner, so the name search above finds it next time.
            Image& image = controlBar->Adopt(std::make_unique<Image>(controlBar, name));
            image.SetPicture(gSkin.Picture(file));
            image.SetBounds(left, 0, image.Picture().Width(), image.Picture().Height());
            image.SetParent(controlBar);
            image.SetAlign(align);
        };
        side(L"bg_controlbar_Left.bmp", kSideLeft, Align::Left, 0);
        side(L"bg_controlbar_Right.bmp", kSideRight, Align::Right, 9999);
        const COLORREF font = colors.FontColor & 0xFFFFFF;
        // The loop walks a copy of the bar's control list.
        for (Control* child : std::vector<Control*>(controlBar->Controls())) {
            if (auto* button = dynamic_cast<GlowButton*>(child)) {
                SetFontColor(*button, font);
                button->Rounded = false;
                GlowAppearance& a = button->Appearance;
                a.ColorHot = colors.HotFrom & 0xFFFFFF;
                a.ColorHotTo = colors.HotTo & 0xFFFFFF;
                a.ColorMirrorHot = colors.HotMirrorFrom & 0xFFFFFF;
                a.ColorMirrorHotTo = colors.HotMirrorTo & 0xFFFFFF;
                a.ColorDown = colors.DownFrom & 0xFFFFFF;
                a.ColorDownTo = colors.DownTo & 0xFFFFFF;
                a.ColorMirrorDown = colors.DownMirrorFrom & 0xFFFFFF;
                a.ColorMirrorDownTo = colors.DownMirrorTo & 0xFFFFFF;
                button->Invalidate();
            } else if (child->Kind() == L"TLabel") {
                SetFontColor(*child, font);
            } else if (child->Kind() == L"TBevel") {
                child->Hide();
            }
        }
        controlBar->Invalidate();
    }
    if (infoBar) {
        const InfoBarColors colors = ReadInfoBarColors(skin);
        infoBar->Fill.Color = colors.ColorFrom & 0xFFFFFF;
        infoBar->Fill.ColorTo = colors.ColorTo & 0xFFFFFF;
        // FontColor may be absent or 0; either way the labels keep their own colours, as the
        // settings tests check.
        if (colors.FontColor) {
            for (Control* child : infoBar->Controls()) {
                if (child->Kind() == L"TLabel" || dynamic_cast<HtmlLabel*>(child))
                    SetFontColor(*child, *colors.FontColor & 0xFFFFFF);
            }
        }
        infoBar->Invalidate();
    }
}

void SkinNaviButton(const Bitmap32& background,
                    TDorranMouseImage3State& button,
                    const std::wstring& caption,
                    int stripeIndex,
                    const TStripeSkinner& stripe) {
    const int w = button.Width(), h = button.Height();
    // A navigation button shows the hand cursor and does not shift its picture while pressed.
    button.SetCursor(IDC_HAND);
    button.Move_If_MousePressed = false;
    // The background crop, the icon and the colours are fixed when the baker is made.
    button.SetPictureBaker(std::make_shared<const NaviButtonBaker>(
        background.Crop(button.Left(), button.Top(), w, h), caption,
        stripe.GetOnePngImage(32, stripeIndex, false, 1.0f), ReadNaviColors(gSkin.Values())));
}

void FillTabSetFromPages(OfficeTabSet& tabSet, PageControl& pageControl, std::span<const int> pageIndexes) {
    // An empty list leaves the existing tabs untouched.
    if (pageIndexes.empty())
        return;
    tabSet.AdvOfficeTabs.clear();
    for (int index : pageIndexes) {
        // An index without a page is logged and skipped, and the other tabs are still added.
        if (index < 0 || index >= pageControl.PageCount()) {
            DebugLog(L"FillTabSetFromPages: no page " + std::to_wstring(index));
            continue;
        }
        tabSet.AdvOfficeTabs.push_back({pageControl.Page(index).Caption(), true, 0, index});
    }
    // TabsChanged is called once, after all the tabs are in place.
    tabSet.TabsChanged();
}
