// platform/forms/form.h — a top-level window or, parented into another control, an embedded page.
// Forms are created hidden; Show, ShowModal (with its own loop), Close with the close query, and the
// handlers the pages bind: OnCreate, OnShow, OnActivate, OnCloseQuery, OnClose, OnDestroy, OnResize.
// F1 asks the application's help handler about the focused control's help keyword or context.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/win_control.h"

enum class BorderStyle {
    Sizeable,
    Single,  // fixed frame with a caption
    Dialog,  // fixed dialog frame with a caption
    None,
};

enum class FormPosition {
    Designed,      // Bounds as given
    ScreenCenter,  // centred on the work area at the first showing
    OwnerCenter,   // centred on the owner window (screen when none)
};

enum class CloseAction {
    None,  // stays open
    Hide,
    Free,  // the window is destroyed (a main form ends the application)
};

// Modal results, as the buttons of a form set them.
inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

class Form : public WinControl {
public:
    Form(Component* owner, std::wstring_view name);
    ~Form() override;

    // The orderly end: OnDestroy while every member lives, then the window goes. A derived form calls it
    // first thing in its destructor (or its owner before deleting it): the base destructor only
    // destroys the window, after the derived members are gone.
    void Destroy();

    void SetClientSize(int width, int height);
    BorderStyle Border = BorderStyle::Sizeable;
    bool SystemMenu = true;  // close box and system menu in the caption
    bool MinimizeBox = true;
    bool MaximizeBox = true;
    bool StayOnTop = false;
    FormPosition Position = FormPosition::Designed;

    void Show();
    void Hide();
    // Runs the form's own loop until ModalResult is set (and the close query agrees) or the application
    // ends; other windows of the thread are disabled meanwhile. Returns the modal result.
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Asks OnCloseQuery, then OnClose with the proposed action, and carries the action out.
    void Close();
    // Fires OnCreate: called once the derived form has set itself up (CreateForm does it).
    void DoCreate();

    std::function<void(Form&)> OnCreate;
    std::function<void(Form&)> OnShow;
    std::function<void(Form&)> OnActivate;
    std::function<void(Form&, bool& canClose)> OnCloseQuery;
    std::function<void(Form&, CloseAction& action)> OnClose;
    std::function<void(Form&)> OnDestroy;
    std::function<void(Form&)> OnResize;

    // The form's key events come before those of the focused control.
    bool KeyPreview = false;
    // Moves the focus to the next (or previous) tab stop after `from` in tab order, through nested
    // containers and embedded pages, wrapping around; from null, the first (or last). False when the
    // form has no tab stop that can take the focus.
    bool SelectNext(WinControl* from, bool forward);
    // The tab stops that can take the focus now (shown, enabled), in the order Tab walks them.
    std::vector<WinControl*> TabStops();

    static bool IsFormWindow(HWND hwnd);
    std::wstring_view Kind() const override { return L"TForm"; }

protected:
    WindowSpec CreateSpec() override;
    // Owned controls that were given no parent sit on the form.
    void CreatingHandle() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Resized() override;
    void VisibleChanged() override;

private:
    bool CloseQuery();
    void PlaceAtFirstShow();
    void ApplyClientSize();
    void Help(HWND focus);

    Size clientSize_;
    bool hasClientSize_ = false;
    bool modal_ = false;
    bool placed_ = false;
    bool destroyed_ = false;
    int modalResult_ = kModalNone;
    HWND lastFocus_ = nullptr;  // the child that had the focus when the form was last deactivated
};

// The form a control sits on (the nearest form up the parent chain), or null.
Form* ParentForm(Control* control);

// The form side of the message loop for keys: the key events (form preview first, then the focused
// control) and Tab / Shift+Tab in tab order. True when the message was used up.
bool RouteKeyMessage(MSG& msg);

// Makes a form as the application's CreateForm does: constructed, then OnCreate.
template <class T, class... Args>
std::unique_ptr<T> CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    form->DoCreate();
    return form;
}
