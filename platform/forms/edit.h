// platform/forms/edit.h — the native edit (with password character) and the spin edit (edit + up-down).
#pragma once

#include "platform/forms/win_control.h"

class Edit : public WinControl {
public:
    Edit(Component* owner, std::wstring_view name);
    // The text as typed (read back from the window while it exists).
    std::wstring Text() const;
    // Also replaces what the user typed since the last SetText.
    void SetText(std::wstring_view text);
    wchar_t PasswordChar = 0;  // 0 = plain text
    bool ReadOnly = false;
    int MaxLength = 0;  // 0 = no limit
    std::function<void(Edit&)> OnChange;
    std::wstring_view Kind() const override { return L"TEdit"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    bool Command(WORD code) override;
};

class SpinEdit : public Edit {
public:
    SpinEdit(Component* owner, std::wstring_view name);
    ~SpinEdit() override;
    int MinValue = 0;
    int MaxValue = 100;
    // The number in the edit, clamped to MinValue..MaxValue (MinValue for a text that is no number).
    int Value() const;
    void SetValue(int value);
    std::wstring_view Kind() const override { return L"TSpinEdit"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    void BoundsChanged(const Rect& old) override;
    void VisibleChanged() override;

private:
    HWND upDown_ = nullptr;  // a child of our parent; destroyed with it or by us
};
