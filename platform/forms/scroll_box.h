// platform/forms/scroll_box.h — a container that scrolls its children: scroll bars appear when the
// children reach past the client area; scrolling moves every unaligned child.
#pragma once

#include "platform/forms/win_control.h"

class ScrollBox : public WinControl {
public:
    ScrollBox(Component* owner, std::wstring_view name);
    int HorzPosition() const { return pos_.width; }
    int VertPosition() const { return pos_.height; }
    // Scrolls to (x, y) of the content, clamped to what the children need.
    void ScrollTo(int x, int y);
    // The content's size: the children's far edges at scroll position (0, 0).
    Size ContentSize() const;
    // After children were added, moved or resized at run time: the scroll bars follow.
    void UpdateScrollRange();
    int LineStep = 16;
    std::wstring_view Kind() const override { return L"TScrollBox"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    void Resized() override;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ScrollBar(int bar, WORD code);
    Size pos_;  // width: horizontal, height: vertical
};
