/*
 * Keeps a window that has both standard scroll bars in step with the extent of its unaligned
 * children, and scrolls by moving those children rather than the window's drawing. pos_ holds the
 * scroll offset. ContentSize adds the offset back so the extent is measured as if unscrolled, and
 * UpdateScrollRange feeds that extent and the client size to the bars. ScrollTo clamps a new
 * offset, shifts the children by the difference and updates the bars. Bar clicks, thumb drags and
 * wheel notches arrive through HandleMessage and all end in ScrollTo.
 */
#include "platform/forms/scroll_box.h"

#include <algorithm>

ScrollBox::ScrollBox(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(185, 41);
}

WindowSpec ScrollBox::CreateSpec() {
    // Both bars are requested at creation; SetScrollInfo later hides a bar whose page covers its
    // whole range.
    return {nullptr, WS_HSCROLL | WS_VSCROLL, WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE};
}

void ScrollBox::HandleCreated() {
    UpdateScrollRange();
}

void ScrollBox::Resized() {
    UpdateScrollRange();
}

Size ScrollBox::ContentSize() const {
    Size content;
    for (Control* c : Controls()) {
        if (!c->Visible() || c->GetAlign() != Align::None)
            continue;
        // Children sit shifted by -pos_, so adding pos_ back gives the edge at offset (0, 0): a
        // child whose right edge reads 200 while scrolled 100 across reaches 300 in the content.
        // Aligned children follow the client area, so they add no extent.
        content.width = std::max(content.width, c->Bounds().Right() + pos_.width);
        content.height = std::max(content.height, c->Bounds().Bottom() + pos_.height);
    }
    return content;
}

void ScrollBox::UpdateScrollRange() {
    if (!Handle())
        return;
    // Twice: showing one bar narrows the client area and may call for the other.
    for (int round = 0; round < 2; ++round) {
        Size content = ContentSize();
        Size client = ClientSize();
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO si = {};
            si.cbSize = sizeof(si);
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = 0;
            // The range is inclusive, hence the minus one: content 500 wide gives 0..499, and with
            // a page of 200 the bar stops at 300, the same bound ScrollTo clamps to. Empty content
            // gives 0..0.
            si.nMax = std::max(0, (bar == SB_HORZ ? content.width : content.height) - 1);
            si.nPage = static_cast<UINT>(std::max(0, bar == SB_HORZ ? client.width : client.height));
            si.nPos = bar == SB_HORZ ? pos_.width : pos_.height;
            ::SetScrollInfo(Handle(), bar, &si, TRUE);
        }
    }
    ScrollTo(pos_.width, pos_.height);  // the range may have shrunk under the position
}

void ScrollBox::ScrollTo(int x, int y) {
    Size content = ContentSize();
    Size client = ClientSize();
    // The largest offset puts the content's far edge at the client's edge; content narrower than
    // the client allows only 0.
    x = std::clamp(x, 0, std::max(0, content.width - client.width));
    y = std::clamp(y, 0, std::max(0, content.height - client.height));
    // Old minus new: scrolling from 0 to 50 gives dx = -50, which moves each child 50 pixels left.
    int dx = pos_.width - x, dy = pos_.height - y;
    if (dx == 0 && dy == 0)
        return;
    pos_ = {x, y};
    // The loop runs over a copy of the child list, so it is not disturbed if SetBounds changes the
    // list. Aligned children stay where the layout put them.
    for (Control* c : std::vector<Control*>(Controls()))
        if (c->GetAlign() == Align::None)
            c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    if (Handle()) {
        ::SetScrollPos(Handle(), SB_HORZ, x, TRUE);
        ::SetScrollPos(Handle(), SB_VERT, y, TRUE);
        // The whole client is repainted, since windowless children moved too.
        Invalidate();
    }
}

// Turns one scroll-bar request into a new offset on that axis, starting from the position the bar
// reports. SIF_ALL also fetches nTrackPos, which thumb drags need.
void ScrollBox::ScrollBar(int bar, WORD code) {
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Handle(), bar, &si);
    int pos = si.nPos;
    const int page = static_cast<int>(si.nPage);
    switch (code) {
        case SB_LINEUP:
            pos -= LineStep;
            break;
        case SB_LINEDOWN:
            pos += LineStep;
            break;
        case SB_PAGEUP:
            pos -= page;
            break;
        case SB_PAGEDOWN:
            pos += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = si.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            // nMax lies past the last scrollable offset (content minus one); ScrollTo clamps it to
            // content minus client.
            pos = si.nMax;
            break;
        // Other codes, such as the end of a scroll, change nothing.
        default:
            return;
    }
    if (bar == SB_HORZ)
        ScrollTo(pos, pos_.height);
    else
        ScrollTo(pos_.width, pos);
}

LRESULT ScrollBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_VSCROLL:
        case WM_HSCROLL:
            if (lp == 0) {  // our own bars; a child's come with its window
                ScrollBar(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wp));
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            // One wheel notch (WHEEL_DELTA) scrolls three lines, which is 3 * 16 = 48 pixels with
            // the default LineStep; a positive delta moves toward the top. The integer division
            // drops any part of a notch, so a delta of 60 scrolls nothing.
            ScrollTo(pos_.width, pos_.height - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3 * LineStep);
            return 0;
        default:
            break;
    }
    return WinControl::HandleMessage(msg, wp, lp);
}
