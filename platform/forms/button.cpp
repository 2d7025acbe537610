/*
 * Maps the native BUTTON control's click notifications onto the control classes. A push button
 * fires Click and hands a nonzero ModalResult to its form. A check box flips its stored state
 * before Click. A radio button checks itself and unchecks the other buttons of its Group under the
 * same parent. The checked state lives in checked_, so it can be set before the window exists;
 * HandleCreated and each later change send it to the window.
 */
#include "platform/forms/button.h"

#include "platform/forms/form.h"

Button::Button(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(75, 25);
    SetTabStop(true);
}

WindowSpec Button::CreateSpec() {
    // Default chooses the default push button style for the window being created.
    return {L"BUTTON", static_cast<DWORD>((Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)), 0};
}

void Button::Click() {
    Control::Click();
    // A zero ModalResult leaves the form alone, and a nonzero one is dropped when ParentForm finds
    // no form.
    if (ModalResult != 0)
        if (Form* f = ParentForm(this))
            f->SetModalResult(ModalResult);
}

bool Button::Command(WORD code) {
    if (code != BN_CLICKED)
        return false;
    // A disabled button still reports the click as handled but fires nothing.
    if (Enabled())
        Click();
    return true;
}

CheckBox::CheckBox(Component* owner, std::wstring_view name) : Button(owner, name) {
    SetDefaultSize(97, 17);
}

WindowSpec CheckBox::CreateSpec() {
    // A plain BS_CHECKBOX does not toggle itself, so Command flips checked_ and pushes the new
    // state to the window.
    return {L"BUTTON", BS_CHECKBOX, 0};
}

void CheckBox::HandleCreated() {
    ::SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBox::Checked() const {
    return checked_;
}

void CheckBox::SetChecked(bool checked) {
    checked_ = checked;
    // Without a window only checked_ changes; HandleCreated applies it later.
    if (Handle())
        ::SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBox::Command(WORD code) {
    if (code != BN_CLICKED)
        return false;
    if (Enabled()) {
        // The state flips before Click, so OnClick already sees the new value.
        SetChecked(!checked_);
        Click();
    }
    return true;
}

RadioButton::RadioButton(Component* owner, std::wstring_view name) : CheckBox(owner, name) {}

WindowSpec RadioButton::CreateSpec() {
    return {L"BUTTON", BS_RADIOBUTTON, 0};
}

void RadioButton::SetChecked(bool checked) {
    CheckBox::SetChecked(checked);
    // Unchecking, or having no parent, leaves the siblings alone.
    if (!checked || !Parent())
        return;
    for (Control* c : Parent()->Controls())
        if (auto* r = dynamic_cast<RadioButton*>(c); r && r != this && r->Group == Group && r->Checked())
            r->CheckBox::SetChecked(false);
}

bool RadioButton::Command(WORD code) {
    if (code != BN_CLICKED)
        return false;
    if (Enabled()) {
        // Clicking an already checked radio button keeps it checked and still fires Click.
        SetChecked(true);
        Click();
    }
    return true;
}
