// platform/rich_controls/glow_button.h — the glow button and the tool-bar button: an image-list icon
// (greyed when disabled) and a caption, a two-part glow under the mouse and while pressed (upper half
// and mirrored lower half, each a gradient), and an optional drop-down menu.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

class ImageList;
class PopupMenu;

// The looks of a glow button; kColorDefault leaves a part unfilled (transparent at rest).
struct GlowAppearance {
    COLORREF Color = kColorDefault, ColorTo = kColorDefault;
    COLORREF ColorMirror = kColorDefault, ColorMirrorTo = kColorDefault;
    COLORREF ColorHot = RGB(255, 244, 204), ColorHotTo = RGB(255, 231, 162);
    COLORREF ColorMirrorHot = RGB(255, 215, 95), ColorMirrorHotTo = RGB(255, 231, 150);
    COLORREF ColorDown = RGB(254, 225, 152), ColorDownTo = RGB(252, 200, 120);
    COLORREF ColorMirrorDown = RGB(250, 175, 80), ColorMirrorDownTo = RGB(252, 205, 120);
    COLORREF BorderColorHot = RGB(194, 169, 120), BorderColorDown = RGB(142, 129, 101);
};

// The caption lines of a button: the caption on one line when it is no wider than `width` or only
// one line is allowed; else broken at blanks onto two lines, the first holding as many words as fit
// (at least one). `cut` when a line is still wider than `width`: the painter ends it with "...".
struct GlowCaptionLines {
    std::vector<std::wstring> lines;
    bool cut = false;
};
[[nodiscard]] GlowCaptionLines LayOutGlowCaption(std::wstring_view caption,
                                                 int width,
                                                 int maxLines,
                                                 const std::function<int(std::wstring_view)>& textWidth);

enum class GlowLayout {
    ImageLeft,
    ImageTop,  // the caption centred under the image, on two lines when one is too narrow
};

class GlowButton : public GraphicControl {
public:
    GlowButton(Component* owner, std::wstring_view name);

    GlowAppearance Appearance;    // call Invalidate after changing it
    ImageList* Images = nullptr;  // not owned
    int ImageIndex = -1;
    GlowLayout Layout = GlowLayout::ImageLeft;
    bool Rounded = true;
    // Not owned; a click on the arrow (or anywhere, without OnClick) opens it below the button.
    PopupMenu* DropDownMenu = nullptr;
    bool Hot() const { return hot_; }
    bool Down() const { return down_; }

    void Paint(Canvas& canvas) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(const MouseEvent& e) override;
    void MouseUp(const MouseEvent& e) override;
    void Click() override;
    std::wstring_view Kind() const override { return L"TAdvGlowButton"; }

private:
    bool hot_ = false;
    bool down_ = false;
    int downX_ = 0;
};

class ToolBarButton : public GlowButton {
public:
    ToolBarButton(Component* owner, std::wstring_view name);
    std::wstring_view Kind() const override { return L"TAdvToolBarButton"; }
};
