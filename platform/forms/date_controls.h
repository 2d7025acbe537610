// platform/forms/date_controls.h — the native month calendar, time picker and progress bar.
#pragma once

#include "platform/forms/win_control.h"

class MonthCalendar : public WinControl {
public:
    MonthCalendar(Component* owner, std::wstring_view name);
    SYSTEMTIME Date() const;  // the date part is meaningful
    void SetDate(const SYSTEMTIME& date);
    std::function<void(MonthCalendar&)> OnChange;
    std::wstring_view Kind() const override { return L"TMonthCalendar"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    std::optional<LRESULT> Notify(NMHDR* header) override;

private:
    SYSTEMTIME date_ = {};
};

// A time of day with up-down arrows.
class TimePicker : public WinControl {
public:
    TimePicker(Component* owner, std::wstring_view name);
    SYSTEMTIME Time() const;  // hour, minute and second are meaningful
    void SetTime(const SYSTEMTIME& time);
    std::function<void(TimePicker&)> OnChange;
    std::wstring_view Kind() const override { return L"TDateTimePicker"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;
    std::optional<LRESULT> Notify(NMHDR* header) override;

private:
    SYSTEMTIME time_ = {};
};

class ProgressBar : public WinControl {
public:
    ProgressBar(Component* owner, std::wstring_view name);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetRange(int min, int max);
    // Clamped to the range.
    void SetPosition(int position);
    std::wstring_view Kind() const override { return L"TProgressBar"; }

protected:
    WindowSpec CreateSpec() override;
    void HandleCreated() override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
};
