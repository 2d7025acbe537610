/*
 * Keeps usage counters in the registry at a location that tests can swap. Every routine rebuilds
 * its key path from Location() on each call, so a change made through SetStatsLocation applies
 * from the next call on; nothing else is kept in memory. Totals are 64-bit values under Stats;
 * module starts are DWORD counts plus a time text under Stats_ModuleStarts.
 */
#include "core/statistics.h"

#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/product.h"
#include "core/registry.h"

namespace {
StatsLocation& Location() {
    // HKLM and the product key until SetStatsLocation replaces them.
    static StatsLocation location{HKEY_LOCAL_MACHINE, kProductKey};
    return location;
}

std::wstring StatsKey() {
    return Location().productKey + L"\\Stats";
}

std::wstring StartsKey() {
    return Location().productKey + L"\\Stats_ModuleStarts";
}

// A missing value starts at 0. Adding in unsigned arithmetic wraps instead of overflowing a signed
// int: 0x7FFFFFFF plus one is stored as -2147483648.
void AddOneToDword(const std::wstring& name) {
    const std::int32_t count = RegValueExists(Location().root, StartsKey(), name)
                                   ? RegReadInteger(Location().root, StartsKey(), name)
                                   : 0;
    RegWriteInteger(Location().root, StartsKey(), name,
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u));
}
}  // namespace

const StatsLocation& GetStatsLocation() {
    return Location();
}

void SetStatsLocation(StatsLocation location) {
    Location() = std::move(location);
}

void StatsAddToCounter(const std::wstring& counter, std::int64_t amount) {
    const std::int64_t old = RegReadInt64(Location().root, StatsKey(), counter);  // 0 when missing
    // The same unsigned wrap in 64 bits; a negative amount becomes a large unsigned value that
    // subtracts, so 0 plus -4 gives -4.
    const auto sum =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(old) + static_cast<std::uint64_t>(amount));
    RegWriteInt64(Location().root, StatsKey(), counter, sum);
}

std::int64_t StatsReadCounter(const std::wstring& counter) {
    return RegReadInt64(Location().root, StatsKey(), counter);
}

bool StatsClearCounters() {
    return RegDeleteKey(Location().root, StatsKey());
}

void StatsCountModuleStart(const std::wstring& module) {
    AddOneToDword(module + L"_Count");
    AddOneToDword(L"TotalStartCount");
    // The time text is written only when the current time could be turned into text; the counts
    // are kept either way.
    const std::wstring now = DateTimeToText(LocalNowAsDateTime());
    if (!now.empty())
        RegWriteString(Location().root, StartsKey(), module + L"_Last", now);
}

std::int32_t StatsGetModuleStartCount(const std::wstring& module) {
    return RegReadInteger(Location().root, StartsKey(), module + L"_Count");
}

std::wstring StatsGetModuleLastStart(const std::wstring& module) {
    return RegReadString(Location().root, StartsKey(), module + L"_Last");
}

std::int32_t StatsGetTotalStartCount() {
    return RegReadInteger(Location().root, StartsKey(), L"TotalStartCount");
}

bool StatsClearModuleStarts() {
    return RegDeleteKey(Location().root, StartsKey());
}
