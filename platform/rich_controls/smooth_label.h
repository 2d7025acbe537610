// platform/rich_controls/smooth_label.h — a windowless caption drawn anti-aliased through GDI+ in any
// colour and opacity, with an optional shadow.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/label.h"

class SmoothLabel : public GraphicControl {
public:
    SmoothLabel(Component* owner, std::wstring_view name);
    TextAlignment Alignment = TextAlignment::Left;
    int Opacity = 255;
    bool Shadow = false;
    COLORREF ShadowColor = RGB(128, 128, 128);
    int ShadowOffset = 1;
    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TAdvSmoothLabel"; }
};
