// platform/rich_controls/html_label.h — the windowless HTML label of the pages (see html_text.h for
// the tags): word wrap, vertical centring, drawn transparently over whatever lies behind unless told
// otherwise, anchors that light up under the mouse and report their href when clicked.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/forms/control.h"
#include "platform/rich_controls/html_text.h"

class ImageList;

class HtmlLabel : public GraphicControl {
public:
    HtmlLabel(Component* owner, std::wstring_view name);

    void SetHTMLText(std::wstring_view html);
    const std::wstring& HTMLText() const { return html_; }
    bool WordWrap = true;
    bool VAlignCenter = false;
    bool Transparent = true;  // else the label's colour is filled first
    COLORREF ShadowColor = RGB(128, 128, 128);
    int ShadowOffset = 1;
    COLORREF URLColor = RGB(0, 0, 255);
    COLORREF HoverColor = RGB(255, 0, 0);  // an anchor under the mouse
    ImageList* Images = nullptr;           // IMG src="idx:n"; not owned
    // The href of the clicked anchor.
    std::function<void(HtmlLabel&, const std::wstring& anchor)> OnAnchorClick;

    // The anchor at (x, y) in the label's coordinates after the last paint; -1 for none.
    int AnchorAt(int x, int y) const;
    int HoveredAnchor() const { return hovered_; }
    // The size the text takes at the label's width (for auto-sizing callers).
    Size TextExtent();

    void Paint(Canvas& canvas) override;
    void MouseMove(const MouseEvent& e) override;
    void MouseDown(const MouseEvent& e) override;
    void MouseLeave() override;
    void Click() override;
    std::wstring_view Kind() const override { return L"THTMLabel"; }

private:
    Font FontFor(const HtmlStyle& style) const;
    HtmlLayout Layout(HDC dc) const;

    std::wstring html_;
    HtmlDocument document_;
    HtmlLayout layout_;  // of the last paint, for hit tests
    int offsetY_ = 0;
    int hovered_ = -1;
    int pressed_ = -1;
};
