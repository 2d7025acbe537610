// performance/restore_points.h — System Restore behind one interface: list, create, roll back and
// remove restore points. WmiRestorePoints talks to WMI's root\default SystemRestore class and to
// srclient.dll; where neither exists (older systems, Wine) every call says so. The creation of a
// checkpoint lifts Windows 8's one-point-a-day limit for that one call only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "performance/restore_point_rules.h"

class RestorePointAccess {
public:
    virtual ~RestorePointAccess() = default;
    // Every point in the order the system lists them; cancelled ones only when asked.
    [[nodiscard]] virtual std::expected<std::vector<TRestorePoint>, std::wstring> ReadRestorePoints(
        bool includeInvalid) = 0;
    // The system's status: 0 when the point was made.
    [[nodiscard]] virtual std::expected<std::int32_t, std::wstring> CreateRestorePoint(
        const std::wstring& description,
        TRPT_RestorePointType type,
        std::uint8_t eventType) = 0;
    // 0 when Windows will roll back to the point at the next start.
    [[nodiscard]] virtual std::expected<std::int64_t, std::wstring> RestoreToPoint(std::int32_t sequence) = 0;
    // 0 when the point is gone.
    [[nodiscard]] virtual std::expected<std::uint32_t, std::wstring> RemoveRestorePoint(
        std::int32_t sequence) = 0;
};

class WmiRestorePoints final : public RestorePointAccess {
public:
    std::expected<std::vector<TRestorePoint>, std::wstring> ReadRestorePoints(bool includeInvalid) override;
    std::expected<std::int32_t, std::wstring> CreateRestorePoint(const std::wstring& description,
                                                                 TRPT_RestorePointType type,
                                                                 std::uint8_t eventType) override;
    std::expected<std::int64_t, std::wstring> RestoreToPoint(std::int32_t sequence) override;
    std::expected<std::uint32_t, std::wstring> RemoveRestorePoint(std::int32_t sequence) override;
};

// A UTC time as local time with the rules that applied on its own date (daylight saving time of a
// summer point, standard time of a winter one), in `zone` or the machine's zone when null. The time
// unchanged when the system cannot convert it.
[[nodiscard]] double UtcToLocalDateTime(const DateTimeParts& utc,
                                        const TIME_ZONE_INFORMATION* zone = nullptr);

// Where Windows 8 and later keep the minimum minutes between two restore points.
struct RestoreFrequencySetting {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring key = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\SystemRestore";
    bool applies = true;  // Windows 8 or later
};
// Creates a checkpoint ("begin system change") with `description`. Where the setting applies,
// SystemRestorePointCreationFrequency is 0 for the call and afterwards as it was (removed again
// when it was missing).
[[nodiscard]] std::expected<std::int32_t, std::wstring> CreateCheckpoint(
    RestorePointAccess& access,
    const std::wstring& description,
    const RestoreFrequencySetting& setting);
