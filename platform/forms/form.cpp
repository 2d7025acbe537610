/*
 * Implements the top-level or embedded Form and the keyboard routing shared by all controls.
 * CreatingHandle makes the form the parent of every parentless control it owns before its window
 * is made. Show places the form once, creates the window and raises OnShow on the step from hidden
 * to visible. RouteKeyMessage takes a queued message and returns true when it has consumed it:
 * keys go first to key-previewing forms, outermost first, then to the target, and a plain Tab
 * moves through the form's tab stops. Close and ShowModal share modal_ and modalResult_: while the
 * form is modal, Close only sets a result, which the modal loop picks up, checks with CloseQuery
 * and answers by restoring the windows it disabled.
 */
#include "platform/forms/form.h"

#include <algorithm>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/button.h"

namespace {

// Depth-first over child controls: the first visible, enabled Button that passes pred wins, and it
// is tested before its own children are searched.
template <class Pred>
Button* FindButton(const WinControl& root, Pred pred) {
    for (Control* c : root.Controls()) {
        if (auto* b = dynamic_cast<Button*>(c); b && pred(*b) && b->Visible() && b->Enabled())
            return b;
        if (auto* w = dynamic_cast<WinControl*>(c))
            if (Button* found = FindButton(*w, pred))
                return found;
    }
    return nullptr;
}

struct DisabledWindows {
    HWND self;
    std::vector<HWND> windows;
};

// EnumThreadWindows callback. Each window is recorded before it is disabled, so every window
// disabled here is in the list that ShowModal re-enables.
BOOL CALLBACK DisableOther(HWND hwnd, LPARAM lp) {
    auto* c = reinterpret_cast<DisabledWindows*>(lp);
    if (hwnd != c->self && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)) {
        try {
            c->windows.push_back(hwnd);
        } catch (...) {  // out of memory: leave the rest enabled rather than unwind into user32
            return FALSE;
        }
        ::EnableWindow(hwnd, FALSE);
    }
    return TRUE;
}

}  // namespace

Form* ParentForm(Control* control) {
    // Starts at the control itself, so for a form it returns that form.
    for (Control* c = control; c; c = c->Parent())
        if (auto* f = dynamic_cast<Form*>(c))
            return f;
    return nullptr;
}

Form::Form(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(320, 240);
    Hide();  // forms are created hidden
}

Form::~Form() = default;

namespace {

void ParentOrphans(Form& form, Component& owner) {
    // Iterates a copy of the owner's list, so reparenting inside the loop does not disturb it;
    // recursion reaches controls owned by controls.
    for (Component* component : std::vector<Component*>(owner.Components())) {
        if (dynamic_cast<Form*>(component))
            continue;  // a form owned by this one is a window of its own, or placed by its owner
        // Only controls with no parent are given the form; those already placed keep their parent.
        if (auto* control = dynamic_cast<Control*>(component); control && !control->Parent())
            control->SetParent(&form);
        ParentOrphans(form, *component);
    }
}

void CollectTabStops(const WinControl& parent, std::vector<WinControl*>& out) {
    // A window with no handle, or one that is hidden or disabled, is skipped together with all its
    // children; a container that is no stop itself still adds its children.
    for (WinControl* w : parent.TabList()) {
        HWND h = w->Handle();
        if (!h || !::IsWindowVisible(h) || !::IsWindowEnabled(h))
            continue;
        if (w->TabStop())
            out.push_back(w);
        CollectTabStops(*w, out);
    }
}

UINT CurrentShiftState() {
    UINT state = 0;
    // GetKeyState sets the high bit, which makes the SHORT negative, while the key is down.
    if (::GetKeyState(VK_SHIFT) < 0)
        state |= kShiftShift;
    if (::GetKeyState(VK_MENU) < 0)
        state |= kShiftAlt;
    if (::GetKeyState(VK_CONTROL) < 0)
        state |= kShiftCtrl;
    return state;
}

// The forms up the chain of `target` that preview keys, outermost first.
std::vector<Form*> PreviewingForms(WinControl& target) {
    std::vector<Form*> forms;
    // The target itself is left out, so a form that is the target gets the key once, as target;
    // the reverse puts, say, a main form before a page form embedded in it.
    for (Control* c = &target; c; c = c->Parent())
        if (auto* f = dynamic_cast<Form*>(c); f && f->KeyPreview && f != &target)
            forms.push_back(f);
    std::reverse(forms.begin(), forms.end());
    return forms;
}

}  // namespace

void Form::CreatingHandle() {
    ParentOrphans(*this, *this);
}

std::vector<WinControl*> Form::TabStops() {
    std::vector<WinControl*> stops;
    CollectTabStops(*this, stops);
    return stops;
}

bool Form::SelectNext(WinControl* from, bool forward) {
    std::vector<WinControl*> stops = TabStops();
    if (stops.empty())
        return false;
    auto n = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t at = -1;
    // `from` or the stop that contains it (the focus may sit in a container's child that is no stop).
    for (Control* c = from; c && at < 0; c = c->Parent()) {
        auto it = std::find(stops.begin(), stops.end(), c);
        if (it != stops.end())
            at = it - stops.begin();
    }
    // Wraps both ways: with 3 stops, forward from 2 gives (2+1)%3 = 0 and backward from 0 gives
    // (0+2)%3 = 2. When from lies in no stop, forward starts at the first stop and backward at the
    // last.
    std::ptrdiff_t next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
    WinControl* target = stops[static_cast<std::size_t>(next)];
    target->SetFocus();
    // As dialogs do: an edit entered by Tab has its text selected.
    if (::SendMessageW(target->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(target->Handle(), EM_SETSEL, 0, -1);
    return true;
}

// Only key-down and character messages are examined; false lets normal dispatch go on, possibly
// with a changed character.
bool RouteKeyMessage(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR)
        return false;
    WinControl* target = WinControl::NearestFromHandle(msg.hwnd);
    if (!target)
        return false;
    if (msg.message == WM_CHAR) {
        auto ch = static_cast<wchar_t>(msg.wParam);
        for (Form* f : PreviewingForms(*target)) {
            f->DoKeyPress(ch);
            // A handler that sets the character to 0 swallows it, so later forms and the target
            // never see it.
            if (ch == 0)
                return true;
        }
        target->DoKeyPress(ch);
        if (ch == 0)
            return true;
        // A character replaced by a handler is written back so the window receives the new one.
        msg.wParam = ch;
        return false;
    }
    auto vk = static_cast<WORD>(msg.wParam);
    UINT shift = CurrentShiftState();
    bool handled = false;
    for (Form* f : PreviewingForms(*target)) {
        f->DoKeyDown(vk, shift, handled);
        if (handled)
            return true;
    }
    target->DoKeyDown(vk, shift, handled);
    if (handled)
        return true;
    // Only plain Tab or Shift+Tab on WM_KEYDOWN moves focus; Tab with Ctrl or Alt, and system
    // key-downs, pass through.
    if (msg.message == WM_KEYDOWN && vk == VK_TAB && !(shift & (kShiftCtrl | kShiftAlt))) {
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        auto* form = dynamic_cast<Form*>(WinControl::FromHandle(root));
        // Tab stays with the control when the root window is no Form, or when the control asks for
        // Tab through DLGC_WANTTAB, as a multi-line edit can.
        if (!form ||
            (::SendMessageW(msg.hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTTAB))
            return false;
        form->SelectNext(target, !(shift & kShiftShift));
        return true;
    }
    return false;
}

void Form::Destroy() {
    // Runs only once; OnDestroy fires while the window still exists.
    if (destroyed_)
        return;
    destroyed_ = true;
    if (OnDestroy)
        OnDestroy(*this);
    DestroyHandle();
}

bool Form::IsFormWindow(HWND hwnd) {
    return dynamic_cast<Form*>(FromHandle(hwnd)) != nullptr;
}

void Form::DoCreate() {
    if (OnCreate)
        OnCreate(*this);
}

WindowSpec Form::CreateSpec() {
    // WS_EX_CONTROLPARENT lets dialog-style navigation step into the form's children; an embedded
    // form gets no frame or caption bits.
    WindowSpec spec{nullptr, 0, WS_EX_CONTROLPARENT};
    if (Parent())
        return spec;  // an embedded page: a plain child
    switch (Border) {
        case BorderStyle::Sizeable:
            spec.style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
            break;
        case BorderStyle::Single:
            spec.style = WS_OVERLAPPED | WS_CAPTION | WS_BORDER;
            break;
        case BorderStyle::Dialog:
            spec.style = WS_POPUP | WS_CAPTION | WS_BORDER;
            spec.exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case BorderStyle::None:
            spec.style = WS_POPUP;
            break;
    }
    // Dialog borders never get minimize or maximize boxes, and BorderStyle::None gets no system
    // menu.
    if (Border != BorderStyle::None && SystemMenu) {
        spec.style |= WS_SYSMENU;
        if (MinimizeBox && Border != BorderStyle::Dialog)
            spec.style |= WS_MINIMIZEBOX;
        if (MaximizeBox && Border != BorderStyle::Dialog)
            spec.style |= WS_MAXIMIZEBOX;
    }
    if (StayOnTop)
        spec.exStyle |= WS_EX_TOPMOST;
    return spec;
}

void Form::SetClientSize(int width, int height) {
    clientSize_ = {width, height};
    hasClientSize_ = true;
    ApplyClientSize();
}

// Computed again from the current CreateSpec each time, so PlaceAtFirstShow picks up border
// changes made after SetClientSize.
void Form::ApplyClientSize() {
    if (!hasClientSize_)
        return;
    // An embedded form has no frame, so its bounds equal the client size.
    if (Parent()) {
        SetBounds(Left(), Top(), clientSize_.width, clientSize_.height);
        return;
    }
    WindowSpec spec = CreateSpec();
    // AdjustWindowRectEx grows the client rectangle by the frame of these styles, with no menu bar
    // (FALSE), to give the outer size.
    RECT rc = {0, 0, clientSize_.width, clientSize_.height};
    ::AdjustWindowRectEx(&rc, spec.style, FALSE, spec.exStyle);
    SetBounds(Left(), Top(), rc.right - rc.left, rc.bottom - rc.top);
}

void Form::PlaceAtFirstShow() {
    if (placed_)
        return;
    placed_ = true;
    // The client size is applied first so the centering uses the final Width and Height: a work
    // area 0..1920 and a width of 520 give left = (1920 - 520) / 2 = 700.
    ApplyClientSize();
    if (Parent() || Position == FormPosition::Designed)
        return;
    RECT area;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // topLevelOwner_ is set only by ShowModal; without it, OwnerCenter centers on the work area.
    if (Position == FormPosition::OwnerCenter && topLevelOwner_)
        ::GetWindowRect(topLevelOwner_, &area);
    SetBounds(area.left + (area.right - area.left - Width()) / 2,
              area.top + (area.bottom - area.top - Height()) / 2, Width(), Height());
}

void Form::Show() {
    PlaceAtFirstShow();
    HandleNeeded();
    // Read after HandleNeeded and before SetVisible, so OnShow fires only on the step from hidden
    // to visible, and a second Show raises nothing.
    bool wasVisible = Visible() && Handle() && ::IsWindowVisible(Handle());
    SetVisible(true);
    if (!wasVisible && OnShow)
        OnShow(*this);
}

void Form::Hide() {
    SetVisible(false);
}

void Form::VisibleChanged() {
    if (!Handle())
        return;
    // An embedded form uses SW_SHOWNA, so showing a page does not activate it.
    if (Parent())
        ::ShowWindow(Handle(), Visible() ? SW_SHOWNA : SW_HIDE);
    else
        ::ShowWindow(Handle(), Visible() ? SW_SHOW : SW_HIDE);
}

bool Form::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(*this, canClose);
    return canClose;
}

void Form::Close() {
    if (!CloseQuery())
        return;
    bool isMain = App().MainForm() == this;
    // By default the main form is freed and other forms are hidden; OnClose may change this, and
    // None keeps the form open.
    CloseAction action = isMain ? CloseAction::Free : CloseAction::Hide;
    if (OnClose)
        OnClose(*this, action);
    if (action == CloseAction::None)
        return;
    // While modal, only the result is set; ShowModal's loop sees it, asks CloseQuery and hides the
    // form.
    if (modal_) {
        if (modalResult_ == kModalNone)
            modalResult_ = kModalCancel;
        return;  // the modal loop hides the form
    }
    // Any action other than None ends the application for the main form; here its window is
    // hidden, not destroyed.
    if (isMain) {
        App().Terminate();
        Hide();
        return;
    }
    Hide();
    if (action == CloseAction::Free)
        DestroyHandle();
}

int Form::ShowModal() {
    // A nested ShowModal on the same form returns kModalNone at once.
    if (modal_)
        return kModalNone;
    // The owner is captured only for a top-level form that has no window yet, as whichever window
    // is active now.
    if (!Handle() && !Parent())
        topLevelOwner_ = ::GetActiveWindow();
    HandleNeeded();
    if (!Handle())
        return kModalNone;
    // Every other enabled window of this thread is disabled while the form runs.
    DisabledWindows collect{Handle(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&collect));

    modal_ = true;
    modalResult_ = kModalNone;
    Show();
    ::SetForegroundWindow(Handle());
    // A set result is checked first on each pass; a CloseQuery veto clears it and keeps the loop
    // running. Termination, or HandleMessage returning false, also ends the loop.
    while (!App().Terminated()) {
        if (modalResult_ != kModalNone) {
            if (CloseQuery())
                break;
            modalResult_ = kModalNone;
        }
        if (!App().HandleMessage())
            break;
    }
    // Ending without a result, as on termination, counts as Cancel.
    if (modalResult_ == kModalNone)
        modalResult_ = kModalCancel;
    // Windows destroyed meanwhile are skipped.
    for (HWND w : collect.windows)
        if (::IsWindow(w))
            ::EnableWindow(w, TRUE);
    Hide();
    modal_ = false;
    return modalResult_;
}

void Form::Resized() {
    if (OnResize)
        OnResize(*this);
}

void Form::Help(HWND focus) {
    // The first control up the chain with a keyword or context is reported, and the search stops
    // there even if App().OnHelp is not set.
    for (Control* c = FromHandle(focus); c; c = c->Parent()) {
        if (!c->HelpKeyword.empty() || c->HelpContext != 0) {
            if (App().OnHelp)
                App().OnHelp({c->HelpKeyword, c->HelpContext});
            return;
        }
    }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // WM_CLOSE goes through Close so that CloseQuery and OnClose decide; the default handling
        // would destroy the window.
        case WM_CLOSE:
            Close();
            return 0;
        case WM_ACTIVATE:
            // Focus is remembered and restored only for top-level forms; embedded ones fall
            // through to the base handling.
            if (Parent())
                break;
            if (LOWORD(wp) == WA_INACTIVE) {
                // Remember the focused control, as dialogs do, to give it back on return.
                HWND focus = ::GetFocus();
                // Focus outside this form is not remembered.
                lastFocus_ = focus && ::IsChild(Handle(), focus) ? focus : nullptr;
            } else {
                HWND focus = lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(Handle(), lastFocus_)
                                 ? lastFocus_
                                 : nullptr;
                if (!focus) {
                    std::vector<WinControl*> stops = TabStops();
                    focus = stops.empty() ? nullptr : stops.front()->Handle();
                }
                // Default activation runs first and focus is set after it, so the remembered
                // control, or else the first tab stop, ends up focused.
                LRESULT r = DefaultMessage(msg, wp, lp);
                if (focus && HIWORD(wp) == 0)  // not while minimized
                    ::SetFocus(focus);
                if (OnActivate)
                    OnActivate(*this);
                return r;
            }
            break;
        case WM_HELP: {
            auto* info = reinterpret_cast<HELPINFO*>(lp);
            // For a window context the item's own handle is used, otherwise the focused window.
            Help(info->iContextType == HELPINFO_WINDOW ? static_cast<HWND>(info->hItemHandle) : ::GetFocus());
            return TRUE;
        }
        case DM_GETDEFID: {
            // Enter: the focused push button, else the form's default button.
            auto* focused = dynamic_cast<Button*>(FromHandle(::GetFocus()));
            // Only a push button inside this form counts; failing that, the first visible, enabled
            // Default button found depth-first.
            if (focused && ParentForm(focused) == this && focused->IsPushButton())
                return MAKELRESULT(::GetDlgCtrlID(focused->Handle()), DC_HASDEFID);
            if (Button* b = FindButton(*this, [](const Button& x) { return x.Default; }); b && b->Handle())
                return MAKELRESULT(::GetDlgCtrlID(b->Handle()), DC_HASDEFID);
            return 0;
        }
        case WM_COMMAND:
            if (lp == 0 && LOWORD(wp) == IDCANCEL) {  // Escape
                // lp == 0 means the command came from no control; a visible, enabled Cancel button
                // is clicked as if pressed, and with none the form closes as on WM_CLOSE.
                if (Button* b = FindButton(*this, [](const Button& x) { return x.Cancel; }))
                    b->Click();
                else
                    Close();
                return 0;
            }
            break;
        default:
            break;
    }
    return WinControl::HandleMessage(msg, wp, lp);
}
