// platform/forms/panel.h — containers: a plain panel (our own window) and the native group box.
#pragma once

#include "platform/forms/win_control.h"

class Panel : public WinControl {
public:
    Panel(Component* owner, std::wstring_view name);
    bool Border = false;
    std::wstring_view Kind() const override { return L"TPanel"; }

protected:
    void PaintWindow(Canvas& canvas) override;
};

class GroupBox : public WinControl {
public:
    GroupBox(Component* owner, std::wstring_view name);
    std::wstring_view Kind() const override { return L"TGroupBox"; }

protected:
    WindowSpec CreateSpec() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};
