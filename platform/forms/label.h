// platform/forms/label.h — the windowless label and picture: drawn on the parent, so they stay
// transparent over skinned backgrounds and cost no window each.
#pragma once

#include <memory>

#include "platform/forms/control.h"
#include "platform/graphics/bitmap32.h"

enum class TextAlignment {
    Left,
    Right,
    Center,
};

class Label : public GraphicControl {
public:
    Label(Component* owner, std::wstring_view name);
    TextAlignment Alignment = TextAlignment::Left;
    bool WordWrap = false;
    bool Transparent = true;
    // Sizes the label to its text on every caption or font change (not with WordWrap).
    bool AutoSize = true;
    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TLabel"; }

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();
};

// A picture, drawn at its size, or stretched to the control (Stretch).
class Image : public GraphicControl {
public:
    Image(Component* owner, std::wstring_view name);
    const Bitmap32& Picture() const { return picture_; }
    void SetPicture(Bitmap32 picture);
    bool Stretch = false;
    bool Center = false;
    bool AutoSize = false;  // takes the picture's size when one is set
    void Paint(Canvas& canvas) override;
    std::wstring_view Kind() const override { return L"TImage"; }

private:
    Bitmap32 picture_;
    std::shared_ptr<const Bitmap32> scaled_;  // the stretched picture, made once per picture and size
};
