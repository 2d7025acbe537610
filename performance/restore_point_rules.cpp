/*
 * Reads the leading "yyyymmddHHMMSS" digits of a WMI date-time into parts and converts parts into
 * an OLE automation date. Whether a date exists is decided by OleDateOf, whose 0 marks an
 * impossible day.
 */
#include "performance/restore_point_rules.h"

#include "performance/uninstall_rules.h"

std::optional<DateTimeParts> ParseWmiDateTime(std::wstring_view text) {
    if (text.size() < 14)
        return std::nullopt;
    int values[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++at) {
            const wchar_t c = text[at];
            if (c < L'0' || c > L'9')
                return std::nullopt;
            values[i] = values[i] * 10 + (c - L'0');
        }
    }
    const DateTimeParts parts{values[0], values[1], values[2], values[3], values[4], values[5]};
    if (OleDateOf(parts.year, parts.month, parts.day) == 0.0 || parts.hour > 23 || parts.minute > 59 ||
        parts.second > 59)
        return std::nullopt;
    return parts;
}

double OleDateTimeOf(const DateTimeParts& parts) {
    const double day = OleDateOf(parts.year, parts.month, parts.day);
    if (day == 0.0)
        return 0.0;
    // The seconds of the day are divided by 86400, so 12:00:00 adds 0.5.
    return day + (parts.hour * 3600 + parts.minute * 60 + parts.second) / 86400.0;
}
