// interface_kit/dorran_mouse_image_3state.h — the picture button of the skinned pages: one picture at
// rest, one under the mouse, one while pressed, moving 1 pixel right and down while pressed.
//
// The press and release visuals are the control's own OnMouseDown and OnMouseUp: a page that binds its
// own handler there replaces the visual (pages rely on that for buttons whose look they handle).
#pragma once

#include <memory>

#include "platform/forms/label.h"

enum class ButtonState {
    Normal,
    Highlight,
    Pressed,
};

// Makes a button's pictures from what it was given (pictures, caption, colours); a button asks for the
// mouse states only when it first shows or hands them out.
class ButtonPictureBaker {
public:
    virtual ~ButtonPictureBaker() = default;
    [[nodiscard]] virtual Bitmap32 Bake(ButtonState state) const = 0;
};

class TDorranMouseImage3State : public Image {
public:
    TDorranMouseImage3State(Component* owner, std::wstring_view name);

    // Copies the picture and shows it with the parent's next paint.
    void SetPicture_Normal(const Bitmap32& picture);
    // Copy only: shown when the mouse enters or presses.
    void SetPicture_Highlight(const Bitmap32& picture);
    void SetPicture_Pressed(const Bitmap32& picture);
    // The rest picture is baked now and shown with the parent's next paint; the other two when first
    // needed. Pictures set one by one afterwards replace the baker's.
    void SetPictureBaker(std::shared_ptr<const ButtonPictureBaker> baker);
    // The baker that made all three pictures (null once one was set by hand).
    const ButtonPictureBaker* PictureBaker() const { return bakerWhole_ ? baker_.get() : nullptr; }
    const Bitmap32& Picture_Normal() const { return normal_; }
    const Bitmap32& Picture_Highlight() const;
    const Bitmap32& Picture_Pressed() const;
    bool Move_If_MousePressed = true;
    bool MouseIsInside() const { return mouseInside_; }

    void MouseEnter() override;
    void MouseLeave() override;
    std::wstring_view Kind() const override { return L"TDorranMouseImage3State"; }

private:
    void Press();
    void Release();
    void ShowState(const Bitmap32& picture);
    void DropBakerIfDone();

    Bitmap32 normal_;
    mutable Bitmap32 highlight_, pressed_;
    std::shared_ptr<const ButtonPictureBaker> baker_;
    mutable bool highlightPending_ = false, pressedPending_ = false;
    bool bakerWhole_ = false;
    bool mouseInside_ = false;
};
