// shell/planned_task_dialogs_rules.cpp — the planned-task dialogs' window-free rules.
#include "shell/planned_task_dialogs_rules.h"

#include <cstdio>

#include "core/strings.h"

// The upper-cased copy is searched again from the start after each removal, so every ".JOB" goes
// in any case, including one that the joined remainder forms: "A.JOB.Job" becomes "A.Job" and then
// "A".
std::wstring TaskDisplayName(std::wstring_view taskName) {
    std::wstring name(taskName);
    for (std::size_t at = UpperAscii(name).find(L".JOB"); at != std::wstring::npos;
         at = UpperAscii(name).find(L".JOB"))
        name.erase(at, 4);
    return name;
}

TaskAction TaskActionOf(std::wstring_view arguments) {
    TaskAction action;
    const std::wstring upper = UpperAscii(arguments);
    if (upper.find(L"CONTEXTDEFRAG") != std::wstring::npos) {
        action.kind = 2;
        // The string cannot be empty here because it holds the keyword; the drive is its last
        // character upper-cased, so "-CONTEXTDEFRAG d" gives 'D'. Any other arguments keep kind 1
        // and drive 0.
        action.driveLetter = upper.back();
    }
    return action;
}

std::wstring TaskArguments(bool defragment, wchar_t driveLetter) {
    if (!defragment)
        return L"-OCO";
    return L"-CONTEXTDEFRAG " + UpperAscii(std::wstring(1, driveLetter));
}

std::uint8_t IntervalKindFromV2(int triggerType) {
    switch (triggerType) {
        case 1:
            return kIntervalOnce;
        case 2:
            return kIntervalDaily;
        case 3:
            return kIntervalWeekly;
        case 4:
            return kIntervalMonthly;
        case 5:
            return kIntervalMonthlyDow;
        default:
            return kIntervalNone;
    }
}

std::uint8_t IntervalKindFromV1(int triggerType) {
    // The 1.0 types 0 to 4 equal the row kinds one for one, so they pass through unchanged; 7 or
    // any other value becomes kIntervalNone.
    return triggerType >= 0 && triggerType <= 4 ? static_cast<std::uint8_t>(triggerType) : kIntervalNone;
}

std::wstring IntervalText(std::uint8_t interval, const TaskAction& action, const IntervalTexts& texts) {
    std::wstring text;
    switch (interval) {
        case kIntervalOnce:
            text = texts.once;
            break;
        case kIntervalDaily:
            text = texts.daily;
            break;
        case kIntervalWeekly:
            text = texts.weekly;
            break;
        case kIntervalMonthly:
            text = texts.monthly;
            break;
        case kIntervalMonthlyDow:
            text = texts.monthly + L"*";
            break;
        default:
            text = L"UNKNOWN";
            break;
    }
    if (action.kind == 2) {
        std::wstring drive = texts.defrag;
        const std::wstring letter(1, action.driveLetter);
        // Each "%1" becomes the drive letter, and the next search starts one past it, so with 'D'
        // "(Laufwerk %1:)" becomes "(Laufwerk D:)", appended after a space.
        for (std::size_t at = drive.find(L"%1"); at != std::wstring::npos; at = drive.find(L"%1", at + 1))
            drive.replace(at, 2, letter);
        text += L" " + drive;
    }
    return text;
}

std::uint16_t WeekdayBits(const std::array<bool, 7>& mondayToSunday) {
    std::uint16_t bits = 0;
    // Box 0 is Monday. (day + 1) % 7 puts it at bit 1 and wraps Sunday, box 6, to bit 0, so Friday
    // (box 4) gives 1 << 5 = 0x20.
    for (int day = 0; day < 7; ++day)
        if (mondayToSunday[static_cast<std::size_t>(day)])
            bits |= static_cast<std::uint16_t>(1u << ((day + 1) % 7));  // Monday 0x02 ... Sunday 0x01
    return bits;
}

std::array<bool, 7> WeekdayBoxes(std::uint16_t bits) {
    std::array<bool, 7> boxes{};
    for (int day = 0; day < 7; ++day)
        boxes[static_cast<std::size_t>(day)] = (bits & (1u << ((day + 1) % 7))) != 0;
    return boxes;
}

std::uint32_t MonthDayMask(int dayOfMonth) {
    if (dayOfMonth < 1 || dayOfMonth > 31)
        return 0;
    return 1u << (dayOfMonth - 1);
}

int MonthDayOfMask(std::uint32_t mask) {
    // mask >> d equals 1 only when d is the highest bit set, so days 5 and 20 (bits 4 and 19) give
    // 20; an empty mask finds no d and gives 1.
    for (int d = 0; d <= 30; ++d)
        if ((mask >> d) == 1)
            return d + 1;
    return 1;
}

std::wstring StartBoundary(int year, int month, int day, int hour, int minute) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d-%02d-%02dT%02d:%02d:00", year, month, day, hour, minute);
    return text;
}

bool TaskNameTaken(const std::vector<std::wstring>& taskNames, std::wstring_view name) {
    const std::wstring upper = UpperAscii(name);
    for (const std::wstring& taken : taskNames) {
        const std::wstring t = UpperAscii(taken);
        // Only bare names are compared, so a name held in any folder blocks. "OTHER" matches
        // "Other.job" through the added ".JOB".
        if (t == upper || t == upper + L".JOB")
            return true;
    }
    return false;
}

bool IsBlankTaskName(std::wstring_view cleaned) {
    // Only spaces and tabs count, and the empty name is blank too.
    return cleaned.find_first_not_of(L" \t") == std::wstring_view::npos;
}
