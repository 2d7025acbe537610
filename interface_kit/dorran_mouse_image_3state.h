// interface_kit/dorran_mouse_image_3state.h — the picture button of the skinned pages: one picture at
// rest, one under the mouse, one while pressed, moving 1 pixel right and down while pressed.
//
// The press and release visuals are the control's own OnMouseDown and OnMouseUp: a page that binds its
// own handler there replaces the visual (pages rely on that for buttons whose look they handle).
#pragma once

#include "platform/forms/label.h"

class TDorranMouseImage3State : public Image {
public:
    TDorranMouseImage3State(Component* owner, std::wstring_view name);

    // Copies the picture and shows it at once.
    void SetPicture_Normal(const Bitmap32& picture);
    // Copy only: shown when the mouse enters or presses.
    void SetPicture_Highlight(const Bitmap32& picture) { highlight_ = picture; }
    void SetPicture_Pressed(const Bitmap32& picture) { pressed_ = picture; }
    const Bitmap32& Picture_Normal() const { return normal_; }
    const Bitmap32& Picture_Highlight() const { return highlight_; }
    const Bitmap32& Picture_Pressed() const { return pressed_; }
    bool Move_If_MousePressed = true;
    bool MouseIsInside() const { return mouseInside_; }

    void MouseEnter() override;
    void MouseLeave() override;
    std::wstring_view Kind() const override { return L"TDorranMouseImage3State"; }

private:
    void Press();
    void Release();
    void ShowState(const Bitmap32& picture);

    Bitmap32 normal_, highlight_, pressed_;
    bool mouseInside_ = false;
};
