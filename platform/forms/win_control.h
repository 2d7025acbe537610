// platform/forms/win_control.h — a control that owns an HWND: our own window class, or a native control
// of the system subclassed with `this` as reference data. It lays out its children, paints its windowless
// children double-buffered, routes the mouse to them, and hands WM_COMMAND and WM_NOTIFY back to the
// child control they came from.
//
// Lifetime: the HWND dies with the object at the latest. An owner ends a form with DestroyHandle() while
// every object still lives; the destructor's fallback detaches the object from its window before
// destroying it, because by then the derived parts are gone.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/mouse_router.h"

struct WindowSpec {
    const wchar_t* className = nullptr;  // null: our own class
    DWORD style = 0;
    DWORD exStyle = 0;
};

class WinControl : public Control {
public:
    WinControl(Component* owner, std::wstring_view name);
    ~WinControl() override;

    HWND Handle() const override { return hwnd_; }
    bool HandleAllocated() const { return hwnd_ != nullptr; }
    // Creates the window once the parent has one (a top-level window needs none), then the windows of
    // the children, and lays them out.
    void HandleNeeded();
    // Destroys the window (and so the children's) while the objects live; the objects stay usable.
    void DestroyHandle();
    // The object behind one of our windows, or null.
    static WinControl* FromHandle(HWND hwnd);

    const std::vector<Control*>& Controls() const { return children_; }
    Size ClientSize() const;
    // Places aligned and anchored children for the current client size (once the window exists).
    void Realign();
    void InvalidateArea(const Rect& r);
    void Invalidate() override;
    void SetFocus();
    bool Focused() const;
    // The colour the control paints with: its own, else its parent's, else the system face colour.
    COLORREF EffectiveColor() const;
    // The windowless child at (x, y) in client coordinates (topmost first), or null.
    Control* ControlAt(int x, int y) const;
    void SetParent(WinControl* parent) override;

    // Tab order: the place among the parent's windowed children that Tab and Shift+Tab walk (creation
    // order at first); -1 without a parent. Setting it moves the control there (clamped).
    int TabOrder() const;
    void SetTabOrder(int order);
    // Whether Tab stops here (the kinds that take input say so at construction).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool stop);
    // The windowed children in tab order.
    const std::vector<WinControl*>& TabList() const { return tabList_; }
    // The object behind `hwnd` or behind its nearest window of ours up the parent chain (the edit
    // inside a combo box answers for the combo box), or null.
    static WinControl* NearestFromHandle(HWND hwnd);

    // Draws the client area's part `area` (client coordinates) with the windowless children into `dc`,
    // whose (0, 0) stands for the area's top-left corner. Native child windows are not drawn.
    void RenderInto(HDC dc, const RECT& area);
    // Only the windowless children, with the same coordinates as RenderInto.
    void PaintGraphicChildren(HDC dc, const RECT& area);

    std::wstring_view Kind() const override { return L"TWinControl"; }

protected:
    virtual WindowSpec CreateSpec();
    // Just before the window is made (the parent's window exists): last chance to gather children.
    virtual void CreatingHandle() {}
    // The window exists (and has its font): load items, set states.
    virtual void HandleCreated() {}
    // Our window procedure; the base handles painting, layout, the mouse and reflection.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The default processing: DefWindowProc for our class, the native control's own otherwise.
    LRESULT DefaultMessage(UINT msg, WPARAM wp, LPARAM lp);
    // WM_COMMAND / WM_NOTIFY / owner-draw messages sent to the parent about this control.
    virtual bool Command(WORD /*code*/) { return false; }
    virtual std::optional<LRESULT> Notify(NMHDR* /*header*/) { return std::nullopt; }
    virtual bool DrawItem(DRAWITEMSTRUCT* /*item*/) { return false; }
    virtual bool MeasureItem(MEASUREITEMSTRUCT* /*item*/) { return false; }
    // WM_HSCROLL / WM_VSCROLL a native child (track bar, up-down) sent to the parent about this control.
    virtual bool Scrolled(WORD /*code*/) { return false; }
    // Whether `child`'s window is made with this one's (and when the child is added or reparented
    // here). A container may hold a hidden child's window back: it is made when the child is shown.
    virtual bool MakesWindowNow(const WinControl& /*child*/) const { return true; }
    // Own drawing under the windowless children (client coordinates).
    virtual void PaintWindow(Canvas& /*canvas*/) {}
    // After the client area changed size and the children were laid out.
    virtual void Resized() {}
    void BoundsChanged(const Rect& old) override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void CaptionChanged() override;
    void FontChanged() override;
    bool native() const { return native_; }
    UINT ControlId() const { return id_; }
    // Window bounds as the system reports them (for windows moved or sized by the user).
    void SyncBoundsFromWindow();
    // Set by the derived class for a top-level window: the parent window to own it (null = none).
    HWND topLevelOwner_ = nullptr;

private:
    friend class Control;
    static LRESULT CALLBACK Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK
    SubclassRoute(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void Attach(HWND hwnd);
    void Detach();
    void AddChild(Control* child);
    void RemoveChild(Control* child);
    void Restack(Control* child, bool toFront);
    void PaintBuffered();
    bool RouteMouse(UINT msg, WPARAM wp, LPARAM lp);
    void PropagateFont();
    static WinControl* ChildFromCommand(HWND parent, WPARAM wp, LPARAM lp);

    // No invalidating needed: the window is hidden (it is painted whole when it shows), or it waits
    // for a paint of all of it (our own windows only). Spares a round trip to the window server each.
    bool PaintPending() const;

    HWND hwnd_ = nullptr;
    bool native_ = false;
    bool wholeInvalid_ = false;  // invalidated or shown whole, and not painted since
    UINT id_ = 0;
    std::vector<Control*> children_;
    std::vector<WinControl*> tabList_;
    bool tabStop_ = false;
    MouseRouter mouse_;
};
