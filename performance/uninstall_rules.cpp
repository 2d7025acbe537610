/*
 * Converts the texts that installed-program registry values hold into display values. Install
 * dates become OLE automation day numbers, and 0.0 stands for any text that is not a real date.
 * Kilobyte counts become a short KB, MB or GB text. %PROGRAMFILES% in a path is replaced by a
 * given directory, and the path is left as it came when no replacement applies. All functions are
 * pure, and the helpers in the anonymous namespace validate digits and calendar days before any
 * arithmetic.
 */
#include "performance/uninstall_rules.h"

#include <cmath>
#include <cstdio>

#include "core/strings.h"
#include "performance/ratings_format.h"

namespace {
// Empty text is refused, so a zero-length field never parses as the number 0.
bool Digits(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return !text.empty();
}

// Only called on text that Digits accepted and at most four characters long, so no sign handling
// or overflow is possible.
int Number(std::wstring_view text) {
    int value = 0;
    for (wchar_t c : text)
        value = value * 10 + (c - L'0');
    return value;
}

bool ValidDate(int year, int month, int day) {
    // February is listed with 29 days so the table check passes leap days, and the leap-year rule
    // below rejects 29 February otherwise, as in 1900.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}
}  // namespace

double OleDateOf(int year, int month, int day) {
    if (!ValidDate(year, month, day))
        return 0.0;
    // Days between the date and 1899-12-30; the test pins 2015-03-01 at 42064.
    return static_cast<double>(DayNumber(year, month, day) - DayNumber(1899, 12, 30));
}

double ParseInstallDate(std::wstring_view text) {
    if (text.size() != 8)
        return 0.0;
    // No slash means the compact yyyymmdd form, read as 4+2+2 digits.
    if (text.find(L'/') == std::wstring_view::npos) {
        if (!Digits(text))
            return 0.0;
        return OleDateOf(Number(text.substr(0, 4)), Number(text.substr(4, 2)), Number(text.substr(6, 2)));
    }
    if (text[2] != L'/' || text[5] != L'/' || !Digits(text.substr(0, 2)) || !Digits(text.substr(3, 2)) ||
        !Digits(text.substr(6, 2)))
        return 0.0;
    const int first = Number(text.substr(0, 2));
    const int second = Number(text.substr(3, 2));
    const int year = 2000 + Number(text.substr(6, 2));
    const double monthFirst = OleDateOf(year, first, second);
    // Month first wins; only when that date is impossible, as with "13/01/15", are the two fields
    // swapped so the date reads as 13 January.
    return monthFirst != 0.0 ? monthFirst : OleDateOf(year, second, first);
}

std::wstring FormatEstimatedSize(std::uint32_t kilobytes, wchar_t decimalSeparator) {
    if (kilobytes == 0)
        return {};
    if (kilobytes < 10240)
        return std::to_wstring(kilobytes) + L" KB";
    const bool megabytes = kilobytes < 1048576;
    double value = kilobytes / (megabytes ? 1024.0 : 1048576.0);
    // The count of integer digits decides the rounding to four significant digits. For 123456 KB
    // the value is 120.5625, which has 3 digits, so the factor is 10 and the result is 120.6,
    // printed "120.60". At 1048575 KB, 1023.999 rounds to 1024.
    const int digits = static_cast<int>(std::floor(std::log10(value))) + 1;
    const double factor = std::pow(10.0, 4 - digits);
    value = std::round(value * factor) / factor;
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", value);
    std::wstring out = text;
    const size_t point = out.find(L'.');
    // Only the first point is swapped, and %.2f yields at most one.
    if (point != std::wstring::npos)
        out[point] = decimalSeparator;
    return out + (megabytes ? L" MB" : L" GB");
}

std::wstring FixProgramFilesPath(std::wstring_view text, std::wstring_view programW6432, bool active) {
    static constexpr std::wstring_view kVariable = L"%PROGRAMFILES%";
    std::wstring out(text);
    // The search runs on an upper-cased copy, so any spelling of the variable matches.
    if (!active || programW6432.empty() || UpperAscii(out).find(kVariable) == std::wstring::npos)
        return out;
    // The next search starts after the inserted directory, so a directory that itself contains the
    // variable is not expanded again.
    for (size_t at = UpperAscii(out).find(kVariable); at != std::wstring::npos;
         at = UpperAscii(out).find(kVariable, at + programW6432.size()))
        out.replace(at, kVariable.size(), programW6432);
    // The leading '@' is removed only when a replacement happened; text without the variable
    // returns earlier with its '@' intact.
    if (!out.empty() && out.front() == L'@')
        out.erase(0, 1);
    return out;
}
