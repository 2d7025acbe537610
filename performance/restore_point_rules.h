// performance/restore_point_rules.h — the restore points' own data: their types, one point as the
// restore points page lists it, and the WMI date-time text of a point's creation. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows' restore point types.
enum class TRPT_RestorePointType : std::uint8_t {
    rpttAPPLICATION_INSTALL = 0,
    rpttAPPLICATION_UNINSTALL = 1,
    rpttDESKTOP_SETTING = 2,
    rpttACCESSIBILITY_SETTING = 3,
    rpttOE_SETTING = 4,
    rpttAPPLICATION_RUN = 5,
    rpttRESTORE = 6,
    rpttCHECKPOINT = 7,
    rpttWINDOWS_SHUTDOWN = 8,
    rpttWINDOWS_BOOT = 9,
    rpttDEVICE_DRIVER_INSTALL = 10,
    rpttFIRSTRUN = 11,
    rpttMODIFY_SETTINGS = 12,
    rpttCANCELLED_OPERATION = 13,
    rpttBACKUP_RECOVERY = 14,
};

// Windows' event type of a new point: the beginning of a system change.
inline constexpr std::uint8_t kBeginSystemChange = 100;

struct TRestorePoint {
    std::wstring CreationTime;  // as WMI gives it (UTC)
    std::wstring Description;
    TRPT_RestorePointType RestorePointType = TRPT_RestorePointType::rpttAPPLICATION_INSTALL;
    std::uint8_t EventType = 0;
    std::int32_t SequenceNumber = 0;
    double dtCreationTime = 0.0;  // local time, OLE automation date
    bool Valid = false;           // not a cancelled operation
};

struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The first 14 characters "yyyymmddHHMMSS" of a WMI date-time; nullopt when they are not a valid
// date and time.
[[nodiscard]] std::optional<DateTimeParts> ParseWmiDateTime(std::wstring_view text);
// The OLE automation date of a date and time; 0 for an impossible one.
[[nodiscard]] double OleDateTimeOf(const DateTimeParts& parts);
