// platform/forms/button.h — the native push button, check box and radio button.
#pragma once

#include "platform/forms/win_control.h"

class Button : public WinControl {
public:
    Button(Component* owner, std::wstring_view name);
    bool Default = false;  // answers Enter when no other push button has the focus
    bool Cancel = false;   // answers Escape
    int ModalResult = 0;   // set on the form when clicked
    virtual bool IsPushButton() const { return true; }
    std::wstring_view Kind() const override { return L"TButton"; }
    void Click() override;

protected:
    WindowSpec CreateSpec() override;
    bool Command(WORD code) override;
};

class CheckBox : public Button {
public:
    CheckBox(Component* owner, std::wstring_view name);
    bool Checked() const;
    void SetChecked(bool checked);
    bool IsPushButton() const override { return false; }
    std::wstring_view Kind() const override { return L"TCheckBox"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    bool Command(WORD code) override;
    bool checked_ = false;
};

// Radio buttons are grouped explicitly: checking one unchecks the others of the same Group under the
// same parent (the system's grouping by tab order is not used).
class RadioButton : public CheckBox {
public:
    RadioButton(Component* owner, std::wstring_view name);
    int Group = 0;
    void SetChecked(bool checked);
    std::wstring_view Kind() const override { return L"TRadioButton"; }

protected:
    WindowSpec CreateSpec() override;
    bool Command(WORD code) override;
};
