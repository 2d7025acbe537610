// Tests of the planned-task dialogs' window-free rules.
#include <doctest/doctest.h>

#include "shell/planned_task_dialogs_rules.h"

TEST_CASE("a task's row: display name, kind, drive and the interval line") {
    CHECK(TaskDisplayName(L"Backup.job") == L"Backup");
    // Removal repeats, so both suffixes go, whatever their case.
    CHECK(TaskDisplayName(L"A.JOB.Job") == L"A");
    CHECK(TaskDisplayName(L"Weekly") == L"Weekly");

    struct Case {
        const wchar_t* arguments;
        std::uint8_t interval;
        const wchar_t* line;
    };
    // The second and third cases show a lower-case drive upper-cased and lower-case arguments
    // still read as defragmentation; kind 4 adds the asterisk to the monthly text.
    const Case cases[] = {
        {L"-OCO", kIntervalDaily, L"Täglich"},
        {L"-CONTEXTDEFRAG d", kIntervalMonthly, L"Monatlich (Laufwerk D:)"},
        {L"-contextdefrag C", kIntervalMonthlyDow, L"Monatlich* (Laufwerk C:)"},
        {L"-OCO", kIntervalNone, L"UNKNOWN"},
        {L"-OCO", kIntervalOnce, L"Einmal"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.line);
        CHECK(IntervalText(c.interval, TaskActionOf(c.arguments), IntervalTexts{}) == c.line);
    }
    CHECK(TaskActionOf(L"-OCO").kind == 1);
    CHECK(TaskActionOf(L"-CONTEXTDEFRAG d").driveLetter == L'D');
    CHECK(TaskArguments(true, L'd') == L"-CONTEXTDEFRAG D");
    CHECK(TaskArguments(false, L'd') == L"-OCO");
}

TEST_CASE("triggers: interval kinds of both schedulers, week days, month days, start boundaries") {
    // 0 and 6 lie outside the 2.0 types 1 .. 5 and so map to kIntervalNone.
    const int v2[] = {1, 2, 3, 4, 5, 0, 6};
    const std::uint8_t fromV2[] = {kIntervalOnce,       kIntervalDaily, kIntervalWeekly, kIntervalMonthly,
                                   kIntervalMonthlyDow, kIntervalNone,  kIntervalNone};
    for (std::size_t i = 0; i < std::size(v2); ++i)
        CHECK(IntervalKindFromV2(v2[i]) == fromV2[i]);
    CHECK(IntervalKindFromV1(0) == kIntervalOnce);
    CHECK(IntervalKindFromV1(4) == kIntervalMonthlyDow);
    CHECK(IntervalKindFromV1(7) == kIntervalNone);

    // Box 0, Monday, is bit 0x02 and box 6, Sunday, bit 0x01, so together they make 0x03.
    CHECK(WeekdayBits({true, false, false, false, false, false, true}) == 0x03);   // Monday and Sunday
    CHECK(WeekdayBits({false, false, false, false, true, false, false}) == 0x20);  // Friday
    // 0x40 is Saturday, box 5, and 0x01 is Sunday, box 6.
    CHECK(WeekdayBoxes(0x41) == std::array<bool, 7>{false, false, false, false, false, true, true});

    CHECK(MonthDayMask(1) == 1u);
    CHECK(MonthDayMask(31) == 0x40000000u);
    CHECK(MonthDayMask(0) == 0u);
    // Only the highest day of the mask comes back; an empty mask comes back as day 1.
    CHECK(MonthDayOfMask((1u << 4) | (1u << 19)) == 20);  // days 5 and 20 load as 20
    CHECK(MonthDayOfMask(0) == 1);

    CHECK(StartBoundary(2016, 3, 7, 9, 5) == L"2016-03-07T09:05:00");
}

TEST_CASE("a new task's name is refused when a task or a .job file holds it") {
    const std::vector<std::wstring> names = {L"Backup", L"Other.job"};
    CHECK(TaskNameTaken(names, L"backup"));
    // "OTHER" is taken through "Other.job", because the rule also compares the name with ".JOB"
    // added.
    CHECK(TaskNameTaken(names, L"OTHER"));
    CHECK_FALSE(TaskNameTaken(names, L"Other2"));
    CHECK_FALSE(TaskNameTaken({}, L"x"));
}

TEST_CASE("a name of spaces only is no name") {
    CHECK(IsBlankTaskName(L"  "));
    // The empty name counts as blank as well.
    CHECK(IsBlankTaskName(L""));
    CHECK_FALSE(IsBlankTaskName(L" a "));
}
