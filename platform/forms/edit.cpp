/*
 * Implements the single-line edit and the spin edit, which is an edit plus a separate up-down
 * window. Both keep settings in public fields that are read when the window is created: CreateSpec
 * turns them into styles and HandleCreated sends the rest. Text is read from the window while it
 * exists and from the kept caption before that, and EN_CHANGE reaches OnChange through Command.
 * The spin edit creates its up-down as a sibling right after its own window and ties it to itself
 * as buddy. It keeps the up-down in step on move and show or hide, and destroys it in its
 * destructor if it still exists.
 */
#include "platform/forms/edit.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

Edit::Edit(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(121, 21);
    SetTabStop(true);
}

WindowSpec Edit::CreateSpec() {
    // These styles apply only to properties set before the window exists; ES_AUTOHSCROLL lets text
    // scroll past the right edge.
    DWORD style = ES_AUTOHSCROLL | (PasswordChar ? ES_PASSWORD : 0) | (ReadOnly ? ES_READONLY : 0);
    return {L"EDIT", style, WS_EX_CLIENTEDGE};
}

// ES_PASSWORD alone would use the default mask, so the chosen character is sent explicitly.
void Edit::HandleCreated() {
    if (PasswordChar)
        ::SendMessageW(Handle(), EM_SETPASSWORDCHAR, PasswordChar, 0);
    if (MaxLength > 0)
        ::SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(MaxLength), 0);
}

std::wstring Edit::Text() const {
    if (!Handle())
        return Caption();
    // The buffer has room for the terminator GetWindowTextW writes; the string is then cut to the
    // count actually copied.
    int n = ::GetWindowTextLengthW(Handle());
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(Handle(), text.data(), n + 1)));
    return text;
}

void Edit::SetText(std::wstring_view text) {
    // The caption is always updated, so the value is kept and returned by Text until a window
    // exists.
    SetCaption(text);
    if (Handle() && Text() != text)  // the kept caption matched, the window's text did not
        ::SetWindowTextW(Handle(), std::wstring(text).c_str());
}

// Returning true marks the notification handled; other codes go back to the caller's default
// handling.
bool Edit::Command(WORD code) {
    if (code != EN_CHANGE)
        return false;
    if (OnChange)
        OnChange(*this);
    return true;
}

SpinEdit::SpinEdit(Component* owner, std::wstring_view name) : Edit(owner, name) {
    // Starts at "0" so Value() yields a number before any SetValue.
    SetCaption(L"0");
}

SpinEdit::~SpinEdit() {
    // The up-down is a child of the edit's parent and may already be gone with it, hence the
    // IsWindow check.
    if (upDown_ && ::IsWindow(upDown_))
        ::DestroyWindow(upDown_);
}

WindowSpec SpinEdit::CreateSpec() {
    WindowSpec spec = Edit::CreateSpec();
    // ES_NUMBER only stops typed non-digits; text set by code can still be non-numeric, which
    // Value handles.
    spec.style |= ES_NUMBER;
    return spec;
}

void SpinEdit::HandleCreated() {
    Edit::HandleCreated();
    // UDS_ALIGNRIGHT with UDS_SETBUDDYINT places the arrows at the edit's right and writes their
    // position into the edit's text. The range is sent only here, so MinValue and MaxValue must be
    // set before the window is created.
    upDown_ =
        ::CreateWindowExW(0, UPDOWN_CLASSW, L"",
                          WS_CHILD | (Visible() ? WS_VISIBLE : 0) | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                              UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                          0, 0, 0, 0, ::GetParent(Handle()), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // If creation fails, the spin edit still works as a numeric edit without arrows; every later
    // use checks upDown_.
    if (!upDown_)
        return;
    ::SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
    ::SendMessageW(upDown_, UDM_SETRANGE32, static_cast<WPARAM>(MinValue), MaxValue);
    ::SendMessageW(upDown_, UDM_SETPOS32, 0, Value());
}

int SpinEdit::Value() const {
    std::wstring text = Text();
    wchar_t* end = nullptr;
    long v = std::wcstol(text.c_str(), &end, 10);
    // No digits consumed means no number, so "abc" yields MinValue.
    if (end == text.c_str())
        return MinValue;
    // Clamped as long before narrowing: with 1..10, "42" gives 10.
    return static_cast<int>(std::clamp<long>(v, MinValue, MaxValue));
}

void SpinEdit::SetValue(int value) {
    // Clamped before the text is written, so SetValue never shows an out-of-range number.
    value = std::clamp(value, MinValue, MaxValue);
    SetText(std::to_wstring(value));
    if (upDown_)
        ::SendMessageW(upDown_, UDM_SETPOS32, 0, value);
}

void SpinEdit::BoundsChanged(const Rect& old) {
    Edit::BoundsChanged(old);
    if (upDown_)  // the up-down re-attaches itself to the buddy's new place
        ::SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
}

void SpinEdit::VisibleChanged() {
    Edit::VisibleChanged();
    // SW_SHOWNA shows the arrows without activating them.
    if (upDown_)
        ::ShowWindow(upDown_, Visible() ? SW_SHOWNA : SW_HIDE);
}
