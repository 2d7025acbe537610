/*
 * Base behaviour of every control. It stores bounds, visibility, enabled state, alignment,
 * anchors, font, colour and caption. Each change becomes the matching virtual hook plus a repaint
 * request for the control's area in the parent, and aligned controls also request a parent
 * relayout. The parent WinControl is reached only through AddChild, RemoveChild, InvalidateArea,
 * Realign and Restack. The mouse and key virtuals only call the bound event fields.
 */
#include "platform/forms/control.h"

#include "platform/forms/win_control.h"

namespace {
const Font& DefaultFont() {
    // Used by controls that inherit their font but have no parent.
    static const Font font;
    return font;
}
}  // namespace

Control::Control(Component* owner, std::wstring_view name) : Component(owner, name) {}

Control::~Control() {
    // Unlinks from the parent so it keeps no pointer to a destroyed child.
    if (parent_)
        parent_->RemoveChild(this);
}

void Control::SetBounds(int left, int top, int width, int height) {
    Rect old = bounds_;
    bounds_ = {left, top, width, height};
    // Unlike PlaceBy, an explicit placement always recaptures the anchor origin.
    CaptureOrigin();
    if (old != bounds_)
        BoundsChanged(old);
    // Only aligned controls request a relayout; unchanged bounds cause neither a repaint nor a
    // relayout.
    if (align_ != Align::None && old != bounds_)
        RequestParentLayout();
}

void Control::CaptureOrigin() {
    // Anchors measure from here. Before the parent has a window its size is not final yet: the first
    // layout captures the origin then.
    hasOrigin_ = parent_ && parent_->Handle();
    if (hasOrigin_)
        origin_ = {bounds_, parent_->ClientSize()};
}

// Used by the parent's layout: it keeps the origin and requests no relayout, so layout does not
// trigger itself again.
void Control::PlaceBy(const Rect& r) {
    Rect old = bounds_;
    bounds_ = r;
    if (old != bounds_)
        BoundsChanged(old);
}

void Control::BoundsChanged(const Rect& old) {
    // Both the vacated and the new area are invalidated; nothing happens while hidden or before
    // the parent has a window.
    if (parent_ && parent_->Handle() && visible_) {
        parent_->InvalidateArea(old);
        parent_->InvalidateArea(bounds_);
    }
}

void Control::RequestParentLayout() {
    if (parent_)
        parent_->Realign();
}

void Control::SetParent(WinControl* parent) {
    if (parent == parent_)
        return;
    if (parent_) {
        // Invalidates while still under the old parent, then again under the new one, so both
        // areas get redrawn.
        Invalidate();
        parent_->RemoveChild(this);
    }
    parent_ = parent;
    CaptureOrigin();
    if (parent_) {
        parent_->AddChild(this);
        Invalidate();
    }
}

void Control::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    // Invalidate does nothing while visible_ is false, so it runs before hiding and after showing.
    if (!visible)
        Invalidate();
    visible_ = visible;
    VisibleChanged();
    if (visible)
        Invalidate();
    if (align_ != Align::None)
        RequestParentLayout();
}

bool Control::Showing() const {
    if (!visible_)
        return false;
    // A parentless windowed control asks the window itself; otherwise the answer comes from the
    // parent chain, and a parentless windowless control is never showing.
    if (HWND h = Handle(); h && !parent_)
        return ::IsWindowVisible(h) != FALSE;
    return parent_ && parent_->Showing();
}

void Control::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    EnabledChanged();
    Invalidate();
}

void Control::SetAlign(Align align) {
    if (align == align_)
        return;
    align_ = align;
    RequestParentLayout();
}

void Control::SetAnchors(Anchors anchors) {
    anchors_ = anchors;
    CaptureOrigin();
}

const Font& Control::GetFont() const {
    if (!parentFont_)
        return font_;
    // Inherited fonts walk up the parents; the top of the chain falls back to the default font.
    return parent_ ? parent_->GetFont() : DefaultFont();
}

void Control::SetFont(const Font& font) {
    font_ = font;
    parentFont_ = false;
    FontChanged();
    Invalidate();
}

void Control::SetColor(COLORREF color) {
    color_ = color;
    ColorChanged();
    Invalidate();
}

void Control::SetCaption(std::wstring_view text) {
    if (text == caption_)
        return;
    caption_ = text;
    CaptionChanged();
    Invalidate();
}

void Control::Invalidate() {
    if (parent_ && visible_)
        parent_->InvalidateArea(bounds_);
}

void Control::Repaint() {
    Invalidate();
    // UpdateWindow paints the pending invalid area at once instead of waiting for WM_PAINT.
    if (parent_ && parent_->Handle())
        ::UpdateWindow(parent_->Handle());
}

void Control::Paint(Canvas&) {}

void Control::MouseDown(const MouseEvent& e) {
    if (OnMouseDown)
        OnMouseDown(*this, e);
}

void Control::MouseUp(const MouseEvent& e) {
    if (OnMouseUp)
        OnMouseUp(*this, e);
}

void Control::MouseMove(const MouseEvent& e) {
    if (OnMouseMove)
        OnMouseMove(*this, e);
}

void Control::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void Control::MouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

void Control::Click() {
    if (OnClick)
        OnClick(*this);
}

void Control::DblClick() {
    if (OnDblClick)
        OnDblClick(*this);
}

void Control::DoKeyDown(WORD vk, UINT shiftState, bool& handled) {
    if (OnKeyDown)
        OnKeyDown(*this, vk, shiftState, handled);
}

void Control::DoKeyPress(wchar_t& ch) {
    if (OnKeyPress)
        OnKeyPress(*this, ch);
}

void Control::BringToFront() {
    if (parent_)
        parent_->Restack(this, true);
}

void Control::SendToBack() {
    if (parent_)
        parent_->Restack(this, false);
}
