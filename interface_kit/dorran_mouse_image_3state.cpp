#include "interface_kit/dorran_mouse_image_3state.h"

TDorranMouseImage3State::TDorranMouseImage3State(Component* owner, std::wstring_view name)
    : Image(owner, name) {
    Stretch = true;
    OnMouseDown = [this](Control&, const MouseEvent&) { Press(); };
    OnMouseUp = [this](Control&, const MouseEvent&) { Release(); };
}

void TDorranMouseImage3State::ShowState(const Bitmap32& picture) {
    SetPicture(picture);
    Repaint();
}

void TDorranMouseImage3State::SetPicture_Normal(const Bitmap32& picture) {
    normal_ = picture;
    ShowState(normal_);
}

void TDorranMouseImage3State::Press() {
    if (!Enabled())
        return;
    if (Move_If_MousePressed)
        SetBounds(Left() + 1, Top() + 1, Width(), Height());
    ShowState(pressed_);
}

void TDorranMouseImage3State::Release() {
    if (!Enabled())
        return;
    if (Move_If_MousePressed)
        SetBounds(Left() - 1, Top() - 1, Width(), Height());
    if (mouseInside_)
        ShowState(highlight_);
}

void TDorranMouseImage3State::MouseEnter() {
    mouseInside_ = true;
    if (!Enabled())
        return;
    Image::MouseEnter();
    ShowState(highlight_);
}

void TDorranMouseImage3State::MouseLeave() {
    mouseInside_ = false;
    if (!Enabled())
        return;
    Image::MouseLeave();
    ShowState(normal_);
}
