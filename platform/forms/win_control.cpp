/*
 * Ties each WinControl object to its window. The object owns the handle's lifetime, is found from
 * an HWND through a process-wide table, and gets its messages either through the window procedure
 * of its own registered class or through a subclass on a native control. HandleNeeded makes
 * windows lazily, parent first, then the children. HandleMessage reflects child notifications and
 * colour requests back to the child's object, double-buffers the painting of custom windows and
 * draws windowless children itself. Layout, z-order, tab order and invalidation are kept in the
 * object and mirrored into the window when it exists.
 */
#include "platform/forms/win_control.h"

#include <windowsx.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/debug_log.h"
#include "core/win_handles.h"
#include "platform/forms/canvas.h"
#include "platform/forms/mouse_router.h"
#include "platform/graphics/gdi_guards.h"
#include "platform/graphics/phase_timing.h"

namespace {

constexpr wchar_t kClassName[] = L"CxWindow";
// The subclass id used for every native control subclassed here.
constexpr UINT_PTR kSubclassId = 0xC0;

// Our windows and their objects. A process-local table rather than a window property: looking an object
// up happens for every reflected notification and colour request, and must not cost a system call.
// GUI thread only, like every window of ours.
std::unordered_map<HWND, WinControl*>& Objects() {
    static std::unordered_map<HWND, WinControl*> objects;
    return objects;
}

UINT NextControlId() {
    // Ids start at 1000 and are never reused within the process; a control keeps its id when its
    // window is made again.
    static UINT next = 1000;
    return next++;
}

HBRUSH SolidBrushFor(COLORREF color) {
    // The map keeps each brush alive until exit, so the handle returned for a colour request stays
    // valid, and callers must not delete it.
    static std::map<COLORREF, UniqueGdiObject> brushes;  // GUI thread only; a few colours per run
    auto& b = brushes[color];
    if (!b)
        b.Reset(::CreateSolidBrush(color));
    return static_cast<HBRUSH>(b.Get());
}

}  // namespace

WinControl::WinControl(Component* owner, std::wstring_view name) : Control(owner, name) {}

WinControl::~WinControl() {
    // Children that outlive this object are left with no parent.
    for (Control* c : children_)
        c->parent_ = nullptr;
    children_.clear();
    tabList_.clear();
    if (hwnd_) {
        HWND h = hwnd_;
        Detach();  // messages from here on reach only the default procedure
        ::DestroyWindow(h);
    }
}

WinControl* WinControl::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto it = Objects().find(hwnd);
    return it == Objects().end() ? nullptr : it->second;
}

WinControl* WinControl::NearestFromHandle(HWND hwnd) {
    // Walks from a window up through its parents to the first one that has an object, for example
    // from an inner window made by a native control. The walk stops at the first window that is
    // not a child, so the owners of top-level windows are never reached.
    for (HWND h = hwnd; h; h = ::GetParent(h)) {
        if (WinControl* w = FromHandle(h))
            return w;
        if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

WindowSpec WinControl::CreateSpec() {
    // The default is a custom window of the registered class.
    return {nullptr, 0, WS_EX_CONTROLPARENT};
}

void WinControl::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    // Once the entry exists, FromHandle finds the object for every later message.
    Objects()[hwnd] = this;
}

void WinControl::Detach() {
    if (!hwnd_)
        return;
    Objects().erase(hwnd_);
    // The whole-window-invalid flag belongs to the window, so it is cleared along with it.
    wholeInvalid_ = false;
    if (native_)
        ::RemoveWindowSubclass(hwnd_, SubclassRoute, kSubclassId);
    hwnd_ = nullptr;
}

void WinControl::HandleNeeded() {
    if (hwnd_)
        return;
    HWND parentHwnd = nullptr;
    if (Parent()) {
        // Parent windows come first; if the parent could not make one, this control makes none
        // either.
        Parent()->HandleNeeded();
        parentHwnd = Parent()->Handle();
        if (!parentHwnd)
            return;
    }
    // The class is registered once per process, on first need. Its cursor is the arrow, and
    // CS_DBLCLKS allows WM_LBUTTONDBLCLK.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = Route;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    CreatingHandle();
    WindowSpec spec = CreateSpec();
    native_ = spec.className != nullptr;
    // WS_TABSTOP comes from tabStop_ alone, whatever the spec asked for; WS_CLIPSIBLINGS keeps
    // overlapping siblings from drawing over each other.
    DWORD style =
        (spec.style & ~static_cast<DWORD>(WS_TABSTOP)) | WS_CLIPSIBLINGS | (tabStop_ ? WS_TABSTOP : 0);
    if (parentHwnd) {
        style |= WS_CHILD;
        if (!id_)
            id_ = NextControlId();
    }
    // Custom windows paint their windowless children themselves, but must not paint over child
    // windows.
    if (!native_)
        style |= WS_CLIPCHILDREN;
    // Top-level windows are made hidden.
    if (Visible() && parentHwnd)
        style |= WS_VISIBLE;
    if (!Enabled())
        style |= WS_DISABLED;
    const Rect& b = Bounds();
    std::optional<PhaseScope> timing(std::in_place, OpenPhase::Windows);
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // For a child window, the menu argument carries its control id, which the WM_COMMAND and
    // WM_MEASUREITEM lookups use.
    HMENU menuOrId = parentHwnd ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)) : nullptr;
    // Custom windows get this object as the creation parameter and attach in Route at WM_NCCREATE.
    // Native ones attach only after creation, so their earliest messages go straight to the class
    // procedure.
    HWND hwnd = ::CreateWindowExW(
        spec.exStyle, native_ ? spec.className : kClassName, Caption().c_str(), style, b.left, b.top, b.width,
        b.height, parentHwnd ? parentHwnd : topLevelOwner_, menuOrId, instance, native_ ? nullptr : this);
    if (!hwnd) {
        DebugLog(L"window not created: " + Name());
        return;
    }
    if (native_) {
        Attach(hwnd);
        ::SetWindowSubclass(hwnd, SubclassRoute, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(SharedFont(GetFont())), FALSE);
    // The timing covers only the window's creation, not HandleCreated or the children.
    timing.reset();
    HandleCreated();
    // The loop runs over a copy, since making a child window may change the list. WinControl
    // children go through MakesWindowNow; windowless ones are told that the parent now has a
    // window.
    for (Control* c : std::vector<Control*>(children_)) {
        if (auto* w = dynamic_cast<WinControl*>(c)) {
            if (MakesWindowNow(*w))
                w->HandleNeeded();
        } else {
            c->ParentHandleCreated();
        }
    }
    // Layout runs once every child that should have a window has one.
    Realign();
}

void WinControl::DestroyHandle() {
    if (hwnd_)
        ::DestroyWindow(hwnd_);  // WM_NCDESTROY clears hwnd_ of this window and of every child
}

LRESULT CALLBACK WinControl::Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {  // `this` rides in lpCreateParams
        if (auto* created = static_cast<WinControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams))
            created->Attach(hwnd);
    }
    // Messages before WM_NCCREATE, or for a window already detached, find no object and get the
    // default procedure.
    WinControl* self = FromHandle(hwnd);
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {  // the HWND dies; the object lives on
        self->Detach();
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return self->Dispatch(msg, wp, lp);
}

LRESULT CALLBACK
WinControl::SubclassRoute(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    // ref is the object that was passed to SetWindowSubclass.
    auto* self = reinterpret_cast<WinControl*>(ref);
    if (msg == WM_NCDESTROY) {
        // An object that has since moved to another window only has the subclass dropped here.
        if (self && self->hwnd_ == hwnd)
            self->Detach();
        else
            ::RemoveWindowSubclass(hwnd, SubclassRoute, kSubclassId);
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    if (!self || self->hwnd_ != hwnd)
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    return self->Dispatch(msg, wp, lp);
}

LRESULT WinControl::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    // Paint-related messages are timed under the paint phase.
    const bool painting =
        msg == WM_PAINT || msg == WM_ERASEBKGND || msg == WM_PRINTCLIENT || msg == WM_NCPAINT;
    std::optional<PhaseScope> timing;
    if (painting)
        timing.emplace(OpenPhase::Paint);
    if (msg == WM_PAINT)
        wholeInvalid_ = false;  // whatever the paint leaves out is invalidated again
    else if (msg == WM_SHOWWINDOW && wp && !native_)
        wholeInvalid_ = true;  // a window that shows is painted whole
    try {
        return HandleMessage(msg, wp, lp);
    } catch (...) {  // never unwind into user32
        DebugLog(L"exception in window procedure of " + Name());
        return DefaultMessage(msg, wp, lp);
    }
}

LRESULT WinControl::DefaultMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return native_ ? ::DefSubclassProc(hwnd_, msg, wp, lp) : ::DefWindowProcW(hwnd_, msg, wp, lp);
}

// For control notifications, lp holds the control's window. Without one, a nonzero id in the low
// word is looked up among this window's children.
WinControl* WinControl::ChildFromCommand(HWND parent, WPARAM wp, LPARAM lp) {
    if (lp)
        return FromHandle(reinterpret_cast<HWND>(lp));
    return LOWORD(wp) ? FromHandle(::GetDlgItem(parent, LOWORD(wp))) : nullptr;
}

LRESULT WinControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            // The message is reflected to the child's own Command. A child that handles it ends
            // the message; otherwise the default runs. A window never reflects to itself.
            if (WinControl* child = ChildFromCommand(hwnd_, wp, lp); child && child != this) {
                if (child->Command(HIWORD(wp)))
                    return 0;
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lp);
            // Notify returning nullopt means the child left the message to default handling.
            if (WinControl* child = FromHandle(header->hwndFrom); child && child != this)
                if (auto r = child->Notify(header))
                    return *r;
            break;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (WinControl* child = FromHandle(item->hwndItem); child && child->DrawItem(item))
                return TRUE;
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (WinControl* child = FromHandle(reinterpret_cast<HWND>(lp)); child && child != this)
                if (child->Scrolled(LOWORD(wp)))
                    return 0;
            break;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            // The child is found through the control id, the only link to it that the structure
            // gives.
            if (WinControl* child = FromHandle(::GetDlgItem(hwnd_, static_cast<int>(item->CtlID)));
                child && child->MeasureItem(item))
                return TRUE;
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Check boxes, radio buttons, group boxes and read-only edits take their parent's colour.
            WinControl* child = FromHandle(reinterpret_cast<HWND>(lp));
            // A window that has no object gets this window's colour.
            COLORREF color = child ? child->EffectiveColor() : EffectiveColor();
            HDC dc = reinterpret_cast<HDC>(wp);
            ::SetBkColor(dc, color);
            if (child)
                ::SetTextColor(dc, child->GetFont().color);
            // The cached brush paints the rest of the control's background in the same colour.
            return reinterpret_cast<LRESULT>(SolidBrushFor(color));
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // Only a child with its own colour is coloured; otherwise the system colours apply.
            if (WinControl* child = FromHandle(reinterpret_cast<HWND>(lp));
                child && child->Color() != kColorDefault) {
                HDC dc = reinterpret_cast<HDC>(wp);
                ::SetBkColor(dc, child->Color());
                ::SetTextColor(dc, child->GetFont().color);
                return reinterpret_cast<LRESULT>(SolidBrushFor(child->Color()));
            }
            break;
        case WM_SIZE:
            // Native controls are placed only from the object side, in BoundsChanged. A custom
            // window reads its new bounds back, lays out its children, then calls Resized.
            if (!native_) {
                SyncBoundsFromWindow();
                Realign();
                Resized();
            }
            break;
        case WM_MOVE:
            if (!native_)
                SyncBoundsFromWindow();
            break;
        case WM_ERASEBKGND:
            // Erasing is skipped because the buffered paint fills the whole area, so no background
            // flashes first.
            if (!native_)
                return 1;
            break;
        case WM_PRINTCLIENT:
            if (!native_) {
                Size client = ClientSize();
                // Draws the whole client into the DC the message provides.
                RenderInto(reinterpret_cast<HDC>(wp), RECT{0, 0, client.width, client.height});
                return 0;
            }
            break;
        case WM_PAINT:
            if (!native_) {
                PaintBuffered();
                return 0;
            }
            break;
        case WM_SETCURSOR:
            // Acts only for the client area of this window itself. Over a windowless child, that
            // child's cursor wins, otherwise this control's; with neither, the default processing
            // chooses the cursor.
            if (reinterpret_cast<HWND>(wp) == hwnd_ && LOWORD(lp) == HTCLIENT) {
                POINT pt;
                ::GetCursorPos(&pt);
                ::ScreenToClient(hwnd_, &pt);
                Control* c = native_ ? nullptr : ControlAt(pt.x, pt.y);
                LPCWSTR cursor = c && c->Cursor() ? c->Cursor() : Cursor();
                if (cursor) {
                    ::SetCursor(::LoadCursorW(nullptr, cursor));
                    return TRUE;
                }
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSELEAVE:
        case WM_CAPTURECHANGED:
            // A routed message that was consumed is not passed on.
            if (RouteMouse(msg, wp, lp))
                return 0;
            break;
        default:
            break;
    }
    return DefaultMessage(msg, wp, lp);
}

bool WinControl::RouteMouse(UINT msg, WPARAM wp, LPARAM lp) {
    if (!native_)
        return mouse_.Route(*this, msg, wp, lp);
    // Native controls keep their own behaviour; the events are only reported.
    MouseEvent e{MouseButtonOf(msg), GET_X_LPARAM(lp), GET_Y_LPARAM(lp), static_cast<UINT>(wp)};
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            MouseDown(e);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            MouseUp(e);
            break;
        case WM_MOUSEMOVE:
            MouseMove(e);
            break;
        default:
            break;
    }
    // Always false, so the native control still receives the message.
    return false;
}

Control* WinControl::ControlAt(int x, int y) const {
    // The last child is tested first: later children are painted over earlier ones, so the topmost
    // hit wins. Child windows are skipped because they get their own mouse messages.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control* c = *it;
        if (c->Windowed() || !c->Visible() || dynamic_cast<WinControl*>(c))
            continue;
        const Rect& b = c->Bounds();
        if (x >= b.left && x < b.Right() && y >= b.top && y < b.Bottom())
            return c;
    }
    return nullptr;
}

void WinControl::PaintBuffered() {
    // Guarded: a paint that throws still ends the paint and frees the buffer.
    PaintDc screen(hwnd_);
    // Only the update area is rendered, into a buffer of its size, and then copied with one
    // BitBlt.
    RECT area = screen.Area();
    int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return;
    BufferDc buffer(screen.Get(), w, h);
    // Without a buffer nothing is drawn, and the PaintDc still ends the paint.
    if (!buffer.Valid())
        return;
    RenderInto(buffer.Get(), area);
    ::BitBlt(screen.Get(), area.left, area.top, w, h, buffer.Get(), 0, 0, SRCCOPY);
}

void WinControl::RenderInto(HDC dc, const RECT& area) {
    // The viewport is shifted so client coordinates land at the DC's origin: with area.left at 50,
    // client x 50 is drawn at x 0.
    SavedDc saved(dc);
    ::SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
    {
        Canvas canvas(dc);
        canvas.SetFont(GetFont());
        Size client = ClientSize();
        // The full client is filled; for a buffer smaller than the client, the rest falls outside
        // it.
        canvas.FillRect({0, 0, client.width, client.height}, EffectiveColor());
        PaintWindow(canvas);
    }
    // Windowless children come after the control's own painting, so they appear on top.
    PaintGraphicChildren(dc, area);
}

void WinControl::PaintGraphicChildren(HDC dc, const RECT& area) {
    SavedDc saved(dc);
    for (Control* c : std::vector<Control*>(children_)) {
        if (c->Windowed() || !c->Visible() || dynamic_cast<WinControl*>(c))
            continue;
        const Rect& b = c->Bounds();
        RECT rc = {b.left, b.top, b.Right(), b.Bottom()}, hit;
        // Children outside the area are skipped.
        if (!::IntersectRect(&hit, &rc, &area))
            continue;
        // Each child draws at its own origin, clipped to its size; the saved DC restores both
        // afterwards.
        SavedDc inner(dc);
        ::SetViewportOrgEx(dc, b.left - area.left, b.top - area.top, nullptr);
        ::IntersectClipRect(dc, 0, 0, b.width, b.height);
        Canvas canvas(dc);
        canvas.SetFont(c->GetFont());
        // An exception from one child is logged, and the remaining children still paint.
        try {
            c->Paint(canvas);
        } catch (...) {
            DebugLog(L"exception while painting " + c->Name());
        }
    }
}

void WinControl::AddChild(Control* child) {
    children_.push_back(child);
    // Tab order starts as the order in which child windows were added.
    if (auto* w = dynamic_cast<WinControl*>(child))
        tabList_.push_back(w);
    if (!hwnd_)
        return;
    if (auto* w = dynamic_cast<WinControl*>(child)) {
        // A child that already has a window is moved under this one; otherwise it gets a window
        // now if MakesWindowNow says so.
        if (w->hwnd_)
            ::SetParent(w->hwnd_, hwnd_);
        else if (MakesWindowNow(*w))
            w->HandleNeeded();
    }
    Realign();
}

void WinControl::RemoveChild(Control* child) {
    std::erase(children_, child);
    // By pointer, not by kind: a dying control is no longer a WinControl when it leaves.
    std::erase_if(tabList_, [child](WinControl* w) { return static_cast<Control*>(w) == child; });
    mouse_.Forget(child);
}

void WinControl::SetParent(WinControl* parent) {
    Control::SetParent(parent);
    if (hwnd_ && parent && parent->hwnd_) {
        // Turns a top-level window into a child: the popup style, caption and sizing frame are
        // removed, and SWP_FRAMECHANGED makes the system recompute the frame at the control's
        // bounds.
        LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
        ::SetWindowLongPtrW(
            hwnd_, GWL_STYLE,
            (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
        ::SetParent(hwnd_, parent->hwnd_);
        const Rect& b = Bounds();
        ::SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (!hwnd_ && parent && parent->hwnd_ && parent->MakesWindowNow(*this)) {
        // A control without a window gets one once its new parent has one.
        HandleNeeded();
    }
}

Size WinControl::ClientSize() const {
    if (hwnd_) {
        RECT rc;
        ::GetClientRect(hwnd_, &rc);
        return {rc.right, rc.bottom};
    }
    // Without a window, the full bounds count as the client.
    return {Width(), Height()};
}

void WinControl::Realign() {
    if (!hwnd_ || children_.empty())
        return;
    PhaseScope timing(OpenPhase::Layout);
    Size client = ClientSize();
    std::vector<LayoutItem> items;
    items.reserve(children_.size());
    for (Control* c : children_) {
        // A child's first layout records its bounds and the client size it was placed in, the
        // reference its anchors are measured from.
        if (!c->hasOrigin_) {
            c->origin_ = {c->Bounds(), client};
            c->hasOrigin_ = true;
        }
        items.push_back({c->Bounds(), c->GetAlign(), c->GetAnchors(), c->origin_, c->Visible()});
    }
    // placed[i] belongs to children_[i]. Only changed bounds are applied, and over a copy, since
    // PlaceBy may change the list.
    std::vector<Rect> placed = ComputeLayout(client, items);
    std::vector<Control*> snapshot = children_;
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (placed[i] != snapshot[i]->Bounds())
            snapshot[i]->PlaceBy(placed[i]);
}

bool WinControl::PaintPending() const {
    // There is nothing to add when the whole window is already waiting for a paint, or when it is
    // hidden.
    return wholeInvalid_ || !::IsWindowVisible(hwnd_);
}

void WinControl::InvalidateArea(const Rect& r) {
    if (!hwnd_ || PaintPending())
        return;
    RECT rc = {r.left, r.top, r.Right(), r.Bottom()};
    ::InvalidateRect(hwnd_, &rc, FALSE);
}

void WinControl::Invalidate() {
    if (!hwnd_ || PaintPending())
        return;
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    // Only custom windows record a whole invalidation; for native ones, later invalidations still
    // go through.
    wholeInvalid_ = !native_;
}

void WinControl::SetFocus() {
    HandleNeeded();
    if (hwnd_)
        ::SetFocus(hwnd_);
}

bool WinControl::Focused() const {
    return hwnd_ && ::GetFocus() == hwnd_;
}

COLORREF WinControl::EffectiveColor() const {
    if (Color() != kColorDefault)
        return Color();
    // The colour is inherited up the parent chain; a root with the default colour uses the system
    // button face.
    return Parent() ? Parent()->EffectiveColor() : ::GetSysColor(COLOR_BTNFACE);
}

void WinControl::SyncBoundsFromWindow() {
    if (!hwnd_)
        return;
    RECT rc;
    ::GetWindowRect(hwnd_, &rc);
    // A child's rectangle is mapped from the screen into its parent's client coordinates; a
    // top-level window keeps screen coordinates.
    if (HWND p = ::GetParent(hwnd_); p && (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&rc), 2);
    Rect r{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
    // Only a real change is applied, so WM_SIZE does not echo a move back.
    if (r != Bounds())
        PlaceBy(r);
}

void WinControl::BoundsChanged(const Rect& old) {
    if (!hwnd_) {
        Control::BoundsChanged(old);
        return;
    }
    RECT rc;
    ::GetWindowRect(hwnd_, &rc);
    const Rect& b = Bounds();
    if (HWND p = ::GetParent(hwnd_); p && (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(HWND_DESKTOP, p, reinterpret_cast<POINT*>(&rc), 2);
    // The window is moved only when it differs, so bounds read back in SyncBoundsFromWindow do not
    // set off another move.
    if (rc.left != b.left || rc.top != b.top || rc.right - rc.left != b.width ||
        rc.bottom - rc.top != b.height)
        ::SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SW_SHOWNA shows the window without activating it.
void WinControl::VisibleChanged() {
    if (hwnd_) {
        ::ShowWindow(hwnd_, Visible() ? SW_SHOWNA : SW_HIDE);
    } else if (Visible() && Parent() && Parent()->hwnd_) {
        // A window held back while hidden: placed by the parent's layout first, so that it is made
        // at its place and its children measure their anchors from its final size.
        Parent()->Realign();
        HandleNeeded();
    }
}

void WinControl::EnabledChanged() {
    if (hwnd_)
        ::EnableWindow(hwnd_, Enabled());
}

void WinControl::CaptionChanged() {
    if (hwnd_)
        ::SetWindowTextW(hwnd_, Caption().c_str());
}

void WinControl::FontChanged() {
    PropagateFont();
}

void WinControl::PropagateFont() {
    // Sends the shared font for GetFont(); children with ParentFont follow, and each of them is
    // repainted.
    if (hwnd_)
        ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(SharedFont(GetFont())), TRUE);
    for (Control* c : children_) {
        if (!c->ParentFont())
            continue;
        if (auto* w = dynamic_cast<WinControl*>(c))
            w->PropagateFont();
        c->Invalidate();
    }
}

void WinControl::Restack(Control* child, bool toFront) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    // Front means last in children_, so painted last and hit first; back means first.
    if (toFront)
        std::rotate(it, it + 1, children_.end());
    else
        std::rotate(children_.begin(), it, it + 1);
    if (HWND h = child->Handle())
        ::SetWindowPos(h, toFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    child->Invalidate();
    // Realign is rerun for an aligned child, so the layout takes the new order into account.
    if (child->GetAlign() != Align::None)
        Realign();
}

int WinControl::TabOrder() const {
    if (!Parent())
        return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    // The index in the parent's tab list, or -1 without a parent or when the control is not in the
    // list.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void WinControl::SetTabOrder(int order) {
    if (!Parent())
        return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    // Out-of-range orders clamp to the ends. With [A, B, C, D], moving D to 1 rotates the list to
    // [A, D, B, C]; moving B to 3 gives [A, C, D, B].
    auto to = list.begin() + std::clamp(order, 0, static_cast<int>(list.size()) - 1);
    if (to < it)
        std::rotate(to, it, it + 1);
    else
        std::rotate(it, it + 1, to + 1);
}

void WinControl::SetTabStop(bool stop) {
    tabStop_ = stop;
    if (!hwnd_)
        return;
    LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    // The window's style is updated at once, so tab navigation sees the change while the window
    // exists.
    style = stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
}
