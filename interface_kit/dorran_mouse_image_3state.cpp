/*
 * Shows one of three pictures on an image control as the mouse enters, leaves, presses and
 * releases. Pictures are either set one by one or made by a shared baker. The baker makes the rest
 * picture at once and the highlight and pressed pictures on first read, through mutable fields.
 * Setting any picture by hand clears bakerWhole_, and the baker is released once no picture is
 * pending. Press shifts the control one pixel right and down; release shifts it back.
 */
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
    bakerWhole_ = false;
    // The baker is kept while the highlight or pressed picture still waits to be baked.
    DropBakerIfDone();
    // Invalidated only: pages set up many buttons at once and one paint serves them all.
    SetPicture(normal_);
}

void TDorranMouseImage3State::SetPicture_Highlight(const Bitmap32& picture) {
    highlight_ = picture;
    highlightPending_ = bakerWhole_ = false;
    DropBakerIfDone();
}

void TDorranMouseImage3State::SetPicture_Pressed(const Bitmap32& picture) {
    pressed_ = picture;
    pressedPending_ = bakerWhole_ = false;
    DropBakerIfDone();
}

void TDorranMouseImage3State::SetPictureBaker(std::shared_ptr<const ButtonPictureBaker> baker) {
    if (!baker)
        return;
    baker_ = std::move(baker);
    highlight_ = pressed_ = Bitmap32();
    highlightPending_ = pressedPending_ = bakerWhole_ = true;
    normal_ = baker_->Bake(ButtonState::Normal);
    SetPicture(normal_);
}

void TDorranMouseImage3State::DropBakerIfDone() {
    if (!bakerWhole_ && !highlightPending_ && !pressedPending_)
        baker_.reset();
}

const Bitmap32& TDorranMouseImage3State::Picture_Highlight() const {
    if (highlightPending_) {
        // Pending flags are set only together with a non-null baker and cleared before it is
        // dropped, so baker_ is set here.
        highlight_ = baker_->Bake(ButtonState::Highlight);
        highlightPending_ = false;
    }
    return highlight_;
}

const Bitmap32& TDorranMouseImage3State::Picture_Pressed() const {
    if (pressedPending_) {
        pressed_ = baker_->Bake(ButtonState::Pressed);
        pressedPending_ = false;
    }
    return pressed_;
}

void TDorranMouseImage3State::Press() {
    if (!Enabled())
        return;
    if (Move_If_MousePressed)
        SetBounds(Left() + 1, Top() + 1, Width(), Height());
    ShowState(Picture_Pressed());
}

void TDorranMouseImage3State::Release() {
    if (!Enabled())
        return;
    if (Move_If_MousePressed)
        SetBounds(Left() - 1, Top() - 1, Width(), Height());
    // Released outside, the picture that MouseLeave showed stays.
    if (mouseInside_)
        ShowState(Picture_Highlight());
}

void TDorranMouseImage3State::MouseEnter() {
    // Recorded even while disabled, so that Release later knows where the mouse is.
    mouseInside_ = true;
    if (!Enabled())
        return;
    Image::MouseEnter();
    ShowState(Picture_Highlight());
}

void TDorranMouseImage3State::MouseLeave() {
    mouseInside_ = false;
    if (!Enabled())
        return;
    Image::MouseLeave();
    ShowState(normal_);
}
