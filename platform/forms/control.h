// platform/forms/control.h — what every visible part of a form has: bounds in its parent, visibility,
// enabled state, alignment and anchors, font, colour, cursor, caption, help and mouse events.
// Windowed controls (WinControl) own an HWND; windowless ones are painted and hit-tested by their parent.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/component.h"
#include "platform/forms/font.h"
#include "platform/forms/layout.h"

class Canvas;
class WinControl;

enum class MouseButton {
    Left,
    Right,
    Middle,
};

struct MouseEvent {
    MouseButton button = MouseButton::Left;
    int x = 0;  // client coordinates of the control
    int y = 0;
    UINT keys = 0;  // MK_* flags
};

// The shift state of key events: which of Shift, Alt and Ctrl are held.
inline constexpr UINT kShiftShift = 1;
inline constexpr UINT kShiftAlt = 2;
inline constexpr UINT kShiftCtrl = 4;

constexpr COLORREF kColorDefault = 0xFF000000;  // not set: the parent's colour (the face colour at the top)

class Control : public Component {
public:
    Control(Component* owner, std::wstring_view name);
    ~Control() override;

    virtual HWND Handle() const { return nullptr; }
    bool Windowed() const { return Handle() != nullptr; }

    // Geometry, in the parent's client coordinates.
    const Rect& Bounds() const { return bounds_; }
    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, bounds_.top, bounds_.width, bounds_.height); }
    void SetTop(int v) { SetBounds(bounds_.left, v, bounds_.width, bounds_.height); }
    void SetWidth(int v) { SetBounds(bounds_.left, bounds_.top, v, bounds_.height); }
    void SetHeight(int v) { SetBounds(bounds_.left, bounds_.top, bounds_.width, v); }

    WinControl* Parent() const { return parent_; }
    virtual void SetParent(WinControl* parent);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to a shown top-level window.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    Align GetAlign() const { return align_; }
    void SetAlign(Align align);
    const Anchors& GetAnchors() const { return anchors_; }
    void SetAnchors(Anchors anchors);
    // The anchoring origin: captured at the first layout after the control was placed.
    const AnchorOrigin& Origin() const { return origin_; }
    bool HasOrigin() const { return hasOrigin_; }

    // The parent's font unless one was set here.
    const Font& GetFont() const;
    void SetFont(const Font& font);
    bool ParentFont() const { return parentFont_; }
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);
    LPCWSTR Cursor() const { return cursor_; }
    void SetCursor(LPCWSTR systemCursor) { cursor_ = systemCursor; }

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(std::wstring_view text);

    std::wstring HelpKeyword;
    int HelpContext = 0;

    // The hint shown after the mouse rested on the control for the application's hint pause (one hint
    // window for the whole application); nothing shows for an empty text or with ShowHint off. Translated
    // with the control under "<name>.Hint".
    std::wstring Hint;
    bool ShowHint = true;

    // Stacking among the parent's children: windowless children paint first to last and are hit-tested
    // last to first; windowed children are moved in the window stack.
    void BringToFront();
    void SendToBack();

    // Events are fields: bind, don't subclass. Mouse events reach only enabled controls, enter and leave
    // reach every control.
    std::function<void(Control&)> OnClick;
    std::function<void(Control&)> OnDblClick;
    std::function<void(Control&, const MouseEvent&)> OnMouseDown;
    std::function<void(Control&, const MouseEvent&)> OnMouseUp;
    std::function<void(Control&, const MouseEvent&)> OnMouseMove;
    std::function<void(Control&)> OnMouseEnter;
    std::function<void(Control&)> OnMouseLeave;
    // Keys reach the focused windowed control (after its form's, when the form has KeyPreview). A key
    // marked handled goes no further (no WM_CHAR follows); a key press set to 0 is dropped, and one
    // replaced by another character is typed as that one.
    std::function<void(Control&, WORD vk, UINT shiftState, bool& handled)> OnKeyDown;
    std::function<void(Control&, wchar_t& ch)> OnKeyPress;

    // Redraw requests: Invalidate marks the area, Repaint also draws it now.
    virtual void Invalidate();
    void Repaint();
    // Windowless controls draw themselves here, in their own coordinates, on the parent's buffer.
    virtual void Paint(Canvas& canvas);

    // The mouse as the parent (windowless) or the window procedure (windowed) delivers it; the defaults
    // call the events. Overrides call the base to keep them.
    virtual void MouseDown(const MouseEvent& e);
    virtual void MouseUp(const MouseEvent& e);
    virtual void MouseMove(const MouseEvent& e);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Click();
    virtual void DblClick();
    // The keys as the form's key routing delivers them; the defaults call the events.
    virtual void DoKeyDown(WORD vk, UINT shiftState, bool& handled);
    virtual void DoKeyPress(wchar_t& ch);
    // Whether the parent delivers presses, releases, moves and clicks (enter and leave always come).
    virtual bool ReceivesMouse() const { return Enabled(); }

    std::wstring_view Kind() const override { return L"TControl"; }

protected:
    // Sets bounds from the parent's layout: the anchoring origin stays.
    void PlaceBy(const Rect& r);
    virtual void BoundsChanged(const Rect& old);
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void CaptionChanged() {}
    virtual void FontChanged() {}
    virtual void ColorChanged() {}
    // The parent's window now exists (windowless controls that measure text with it re-measure).
    virtual void ParentHandleCreated() {}
    void SetDefaultSize(int width, int height) { bounds_.width = width, bounds_.height = height; }

private:
    friend class WinControl;
    void RequestParentLayout();
    void CaptureOrigin();

    WinControl* parent_ = nullptr;
    Rect bounds_;
    AnchorOrigin origin_;
    bool hasOrigin_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    Align align_ = Align::None;
    Anchors anchors_;
    Font font_;
    bool parentFont_ = true;
    COLORREF color_ = kColorDefault;
    LPCWSTR cursor_ = nullptr;
    std::wstring caption_;
};

// A windowless control: drawn by Paint on its parent's buffer, hit-tested by its parent.
class GraphicControl : public Control {
public:
    using Control::Control;
    std::wstring_view Kind() const override { return L"TGraphicControl"; }
};
