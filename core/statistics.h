// core/statistics.h — the usage counters: 64-bit running totals under the product key's `Stats`
// and module openings under `Stats_ModuleStarts`. No state in memory; registry failures are
// silent (a count that cannot be written stays as it was, readers answer 0 or the empty text).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

// Where the two keys live: HKLM\<product key> unless a test points the store at a scratch key.
// GUI thread only, like every routine here.
struct StatsLocation {
    HKEY root;
    std::wstring productKey;
};
const StatsLocation& GetStatsLocation();
void SetStatsLocation(StatsLocation location);

// Points the store elsewhere for one scope (tests: a scratch key) and restores it afterwards.
class ScopedStatsLocation {
public:
    explicit ScopedStatsLocation(StatsLocation location) : saved_(GetStatsLocation()) {
        SetStatsLocation(std::move(location));
    }
    ~ScopedStatsLocation() { SetStatsLocation(std::move(saved_)); }
    ScopedStatsLocation(const ScopedStatsLocation&) = delete;
    ScopedStatsLocation& operator=(const ScopedStatsLocation&) = delete;

private:
    StatsLocation saved_;
};

// Adds `amount` (negative amounts too) to the counter and stores it as REG_QWORD; a missing
// counter starts at 0, a DWORD or decimal-text counter is read as its number.
void StatsAddToCounter(const std::wstring& counter, std::int64_t amount);
std::int64_t StatsReadCounter(const std::wstring& counter);
// Deletes `Stats` with everything in it; true when it is gone.
bool StatsClearCounters();

// <module>_Count + 1 and TotalStartCount + 1 (DWORDs), <module>_Last = now as text.
void StatsCountModuleStart(const std::wstring& module);
std::int32_t StatsGetModuleStartCount(const std::wstring& module);
std::wstring StatsGetModuleLastStart(const std::wstring& module);
std::int32_t StatsGetTotalStartCount();
bool StatsClearModuleStarts();
