/*
 * Wraps the native track bar, keeping range and position in the object and pushing them to the
 * window when it exists. Every change of position, whether from SetPosition, SetRange or the
 * user's scrolling, goes through Changed, which raises OnChange only when the value differs.
 */
#include "platform/forms/track_bar.h"

#include <commctrl.h>

#include <algorithm>

TrackBar::TrackBar(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(150, 45);
    SetTabStop(true);
}

WindowSpec TrackBar::CreateSpec() {
    // Vertical is read only here, when the window is made.
    return {TRACKBAR_CLASSW, static_cast<DWORD>(TBS_AUTOTICKS | (Vertical ? TBS_VERT : TBS_HORZ)), 0};
}

void TrackBar::HandleCreated() {
    ::SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min_);
    ::SendMessageW(Handle(), TBM_SETRANGEMAX, FALSE, max_);
    ::SendMessageW(Handle(), TBM_SETTICFREQ, static_cast<WPARAM>(std::max(1, Frequency)), 0);
    ::SendMessageW(Handle(), TBM_SETPOS, TRUE, position_);
}

void TrackBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    if (Handle()) {
        ::SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min_);
        ::SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, max_);
    }
    // Re-clamps the position into the new range, raising OnChange if the position had to move.
    SetPosition(position_);
}

int TrackBar::Position() const {
    return position_;
}

void TrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (Handle())
        ::SendMessageW(Handle(), TBM_SETPOS, TRUE, position);
    Changed(position);
}

bool TrackBar::Scrolled(WORD) {
    // Every scroll code reads the window's position; an unchanged position raises nothing.
    Changed(static_cast<int>(::SendMessageW(Handle(), TBM_GETPOS, 0, 0)));
    return true;
}

void TrackBar::Changed(int position) {
    if (position == position_)
        return;
    position_ = position;
    if (OnChange)
        OnChange(*this);
}
