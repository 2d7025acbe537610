/*
 * Tests the counters against a scratch key: ScopedStatsLocation points the store there for each
 * case and restores the earlier location when the scope ends. Values are checked both through the
 * Stats routines and in the raw registry, including the stored value type.
 */
#include "core/statistics.h"

#include <doctest/doctest.h>

#include "core/registry.h"
#include "tests/support/fixtures.h"

TEST_CASE("counters add up as 64-bit values, whatever type they were stored as") {
    ScratchKey scratch;
    ScopedStatsLocation at({scratch.Root(), scratch.Path()});
    const std::wstring stats = scratch.Sub(L"Stats");

    StatsAddToCounter(L"Files_deleted", 5);
    StatsAddToCounter(L"Files_deleted", 7);
    CHECK(StatsReadCounter(L"Files_deleted") == 12);
    DWORD size = 0, type = 0;
    REQUIRE(RegGetValueInfo(scratch.Root(), stats, L"Files_deleted", size, type));
    CHECK(type == REG_QWORD);

    REQUIRE(RegWriteInteger(scratch.Root(), stats, L"Old", 3));  // an older DWORD counter
    // 3 plus 2^32 needs more than 32 bits, so this shows that the DWORD was read as its number and
    // rewritten as a QWORD.
    StatsAddToCounter(L"Old", 0x100000000LL);
    CHECK(StatsReadCounter(L"Old") == 0x100000003LL);
    REQUIRE(RegGetValueInfo(scratch.Root(), stats, L"Old", size, type));
    CHECK(type == REG_QWORD);

    StatsAddToCounter(L"Deleted_Bytes", -4);  // negative amounts are added like any other
    CHECK(StatsReadCounter(L"Deleted_Bytes") == -4);
    CHECK(StatsReadCounter(L"Missing") == 0);

    CHECK(StatsClearCounters());
    CHECK(StatsReadCounter(L"Files_deleted") == 0);
    CHECK_FALSE(RegKeyExists(scratch.Root(), stats));
}

TEST_CASE("module starts count per module and in total") {
    ScratchKey scratch;
    ScopedStatsLocation at({scratch.Root(), scratch.Path()});

    CHECK(StatsGetModuleStartCount(L"DC") == 0);
    CHECK(StatsGetModuleLastStart(L"DC").empty());
    // Two DC starts and one SMART start give 2, 1 and a total of 3.
    StatsCountModuleStart(L"DC");
    StatsCountModuleStart(L"DC");
    StatsCountModuleStart(L"SMART");
    CHECK(StatsGetModuleStartCount(L"DC") == 2);
    CHECK(StatsGetModuleStartCount(L"SMART") == 1);
    CHECK(StatsGetTotalStartCount() == 3);
    CHECK_FALSE(StatsGetModuleLastStart(L"DC").empty());
    DWORD size = 0, type = 0;
    REQUIRE(RegGetValueInfo(scratch.Root(), scratch.Sub(L"Stats_ModuleStarts"), L"DC_Count", size, type));
    // Module counts stay DWORDs, unlike the QWORD totals.
    CHECK(type == REG_DWORD);

    CHECK(StatsClearModuleStarts());
    CHECK(StatsGetTotalStartCount() == 0);
}
