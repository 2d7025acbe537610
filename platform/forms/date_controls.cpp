/*
 * Wraps the common-controls month calendar, time picker and progress bar so that each keeps its
 * value in a field that can be set before the window exists. The constructor seeds the value and
 * HandleCreated pushes it into the new window. Setters update the field, and the window when there
 * is one; getters read the window when there is one and the field otherwise. The two pickers
 * refresh their field from the window on their change notification, then raise OnChange.
 */
#include "platform/forms/date_controls.h"

#include <commctrl.h>

#include <algorithm>

MonthCalendar::MonthCalendar(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(225, 160);
    SetTabStop(true);
    ::GetLocalTime(&date_);
}

WindowSpec MonthCalendar::CreateSpec() {
    return {MONTHCAL_CLASSW, 0, 0};
}

// SetDate may have run before the window existed, so the kept date is pushed here.
void MonthCalendar::HandleCreated() {
    ::SendMessageW(Handle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date_));
}

SYSTEMTIME MonthCalendar::Date() const {
    // Copied first so that a call without a window returns the kept date unchanged.
    SYSTEMTIME t = date_;
    if (Handle())
        ::SendMessageW(Handle(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&t));
    return t;
}

void MonthCalendar::SetDate(const SYSTEMTIME& date) {
    date_ = date;
    if (Handle())
        ::SendMessageW(Handle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&date_));
}

// Only MCN_SELCHANGE is taken; nullopt leaves every other notification to the default handling,
// and 0 is the result for the handled one.
std::optional<LRESULT> MonthCalendar::Notify(NMHDR* header) {
    if (header->code != MCN_SELCHANGE)
        return std::nullopt;
    // The field is refreshed before OnChange, so it holds the new selection even after the window
    // is gone.
    date_ = Date();
    if (OnChange)
        OnChange(*this);
    return 0;
}

TimePicker::TimePicker(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(100, 21);
    SetTabStop(true);
    ::GetLocalTime(&time_);
}

WindowSpec TimePicker::CreateSpec() {
    // DTS_TIMEFORMAT shows only the time, and DTS_UPDOWN gives arrows instead of a drop-down
    // calendar.
    return {DATETIMEPICK_CLASSW, DTS_TIMEFORMAT | DTS_UPDOWN, 0};
}

// GDT_VALID marks the sent time as set rather than empty.
void TimePicker::HandleCreated() {
    ::SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time_));
}

SYSTEMTIME TimePicker::Time() const {
    SYSTEMTIME t = time_;
    if (Handle())
        ::SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
    return t;
}

void TimePicker::SetTime(const SYSTEMTIME& time) {
    time_ = time;
    if (Handle())
        ::SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time_));
}

std::optional<LRESULT> TimePicker::Notify(NMHDR* header) {
    if (header->code != DTN_DATETIMECHANGE)
        return std::nullopt;
    time_ = Time();
    if (OnChange)
        OnChange(*this);
    return 0;
}

ProgressBar::ProgressBar(Component* owner, std::wstring_view name) : WinControl(owner, name) {
    SetDefaultSize(150, 17);
}

WindowSpec ProgressBar::CreateSpec() {
    return {PROGRESS_CLASSW, PBS_SMOOTH, 0};
}

// The range is sent before the position, so the position is not clamped against the bar's previous
// range; SetRange reuses this to resend both.
void ProgressBar::HandleCreated() {
    ::SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void ProgressBar::SetRange(int min, int max) {
    min_ = min;
    // Keeps max_ >= min_, which std::clamp requires: SetRange(5, 2) gives 5..5, and every position
    // becomes 5.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    if (Handle())
        HandleCreated();
}

void ProgressBar::SetPosition(int position) {
    // With range 0..200, SetPosition(250) stores 200.
    position_ = std::clamp(position, min_, max_);
    if (Handle())
        ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}
