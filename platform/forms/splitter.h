// platform/forms/splitter.h — the bar between two aligned controls: dragging it resizes the control
// aligned to the same edge just before it, keeping that control and the space beyond the splitter at
// least MinSize pixels.
#pragma once

#include "platform/forms/control.h"

class Splitter : public GraphicControl {
public:
    Splitter(Component* owner, std::wstring_view name);  // aligned left, 3 pixels wide
    int MinSize = 30;
    std::function<void(Splitter&)> OnMoved;
    // The sibling the splitter resizes: aligned to the same edge and nearest before it (null: none).
    Control* Neighbour() const;
    std::wstring_view Kind() const override { return L"TSplitter"; }

protected:
    void MouseDown(const MouseEvent& e) override;
    void MouseMove(const MouseEvent& e) override;
    void MouseUp(const MouseEvent& e) override;
    void BoundsChanged(const Rect& old) override;

private:
    bool Horizontal() const;               // moves left and right
    int Along(const MouseEvent& e) const;  // the mouse in the parent, along the moving axis

    Control* dragged_ = nullptr;
    int start_ = 0;      // mouse position at the press
    int startSize_ = 0;  // the neighbour's size at the press
    int maxSize_ = 0;
};
