// shell/planned_task_dialogs_rules.h — the window-free rules of the planned-tasks dialog and its task
// editor: a task's row (display name, kind, drive, interval), the arguments a task runs with, the day
// bits of weekly triggers, the day mask of monthly ones, the start boundary of Task Scheduler 2.0
// triggers and the test for a name that is taken. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Interval kinds of a row: 0 once, 1 daily, 2 weekly, 3 monthly by date, 4 monthly by day of week,
// 255 none or other.
inline constexpr std::uint8_t kIntervalOnce = 0;
inline constexpr std::uint8_t kIntervalDaily = 1;
inline constexpr std::uint8_t kIntervalWeekly = 2;
inline constexpr std::uint8_t kIntervalMonthly = 3;
inline constexpr std::uint8_t kIntervalMonthlyDow = 4;
inline constexpr std::uint8_t kIntervalNone = 255;

// The task name with every ".JOB" removed (case ignored).
[[nodiscard]] std::wstring TaskDisplayName(std::wstring_view taskName);

struct TaskAction {
    int kind = 1;             // 1 one-click optimization, 2 defragmentation
    wchar_t driveLetter = 0;  // of a defragmentation task, upper case
};
// Kind 2 when the arguments, upper-cased, contain "CONTEXTDEFRAG" (the drive: their last character).
[[nodiscard]] TaskAction TaskActionOf(std::wstring_view arguments);
// "-OCO", or "-CONTEXTDEFRAG " and the drive letter in upper case.
[[nodiscard]] std::wstring TaskArguments(bool defragment, wchar_t driveLetter);

// Trigger 1's type of Task Scheduler 2.0 (1 time, 2 daily, 3 weekly, 4 monthly, 5 monthly by day of
// week) and trigger 0's type of 1.0 (0 once ... 4 monthly by day of week) as a row's interval kind.
[[nodiscard]] std::uint8_t IntervalKindFromV2(int triggerType);
[[nodiscard]] std::uint8_t IntervalKindFromV1(int triggerType);

struct IntervalTexts {
    std::wstring once = L"Einmal", daily = L"Täglich", weekly = L"Wöchentlich", monthly = L"Monatlich";
    std::wstring defrag = L"(Laufwerk %1:)";
};
// The row's second line: the interval ("Monatlich*" for kind 4, "UNKNOWN" for 255), for a
// defragmentation task followed by the drive text.
[[nodiscard]] std::wstring IntervalText(std::uint8_t interval,
                                        const TaskAction& action,
                                        const IntervalTexts& texts);

// Day-of-week bits (Sunday 0x01 ... Saturday 0x40) from the editor's boxes Monday .. Sunday, and back.
[[nodiscard]] std::uint16_t WeekdayBits(const std::array<bool, 7>& mondayToSunday);
[[nodiscard]] std::array<bool, 7> WeekdayBoxes(std::uint16_t bits);
// A monthly trigger's day mask for "Tag im Monat" (1 .. 31), and the day shown for a mask: the
// highest day set (1 when none).
[[nodiscard]] std::uint32_t MonthDayMask(int dayOfMonth);
[[nodiscard]] int MonthDayOfMask(std::uint32_t mask);

// "yyyy-mm-ddThh:nn:00".
[[nodiscard]] std::wstring StartBoundary(int year, int month, int day, int hour, int minute);

// A name of nothing but spaces after cleaning (CleanTaskName, start_page_rules.h) is no name.
[[nodiscard]] bool IsBlankTaskName(std::wstring_view cleaned);

// A new task's name is refused when a task holds it or it followed by ".job" (case ignored).
[[nodiscard]] bool TaskNameTaken(const std::vector<std::wstring>& taskNames, std::wstring_view name);
