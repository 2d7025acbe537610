/*
 * Checks the System Restore helpers and the in-memory fake: UTC to local time with explicit zones,
 * the frequency value in a scratch registry key around CreateCheckpoint, the fake's listing,
 * roll-back and removal rules, and that the WMI-based access reports failures with text where
 * System Restore is missing.
 */
#include "performance/restore_points.h"

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "core/registry.h"
#include "performance/restore_points_fake.h"
#include "tests/support/fixtures.h"

namespace {
// Bias is the minutes added to local time to get UTC, so -60 is one hour east; DaylightBias -60
// makes summer two hours east. Year 0 makes the dates yearly rules, and day 5 means the last such
// weekday of the month.
TIME_ZONE_INFORMATION CentralEurope() {
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -60;
    zone.StandardBias = 0;
    zone.DaylightBias = -60;
    zone.StandardDate = {0, 10, 0, 5, 3, 0, 0, 0};  // last Sunday of October, 03:00
    zone.DaylightDate = {0, 3, 0, 5, 2, 0, 0, 0};   // last Sunday of March, 02:00
    return zone;
}
}  // namespace

TEST_CASE("each point's time is local time by the rules of its own date") {
    TIME_ZONE_INFORMATION west{};
    west.Bias = 60;  // one hour west of UTC, no daylight saving time
    // Bias 60 with no daylight rule: 03:04:05 UTC is 02:04:05 local.
    CHECK(UtcToLocalDateTime({2016, 1, 2, 3, 4, 5}, &west) ==
          doctest::Approx(OleDateTimeOf({2016, 1, 2, 2, 4, 5})));
    const TIME_ZONE_INFORMATION europe = CentralEurope();
    // A winter point and a summer point, whatever season it is now.
    CHECK(UtcToLocalDateTime({2016, 1, 15, 10, 0, 0}, &europe) ==
          doctest::Approx(OleDateTimeOf({2016, 1, 15, 11, 0, 0})));
    // July lies inside the daylight rule, so 10:00 UTC gains two hours; January gained one.
    CHECK(UtcToLocalDateTime({2016, 7, 15, 10, 0, 0}, &europe) ==
          doctest::Approx(OleDateTimeOf({2016, 7, 15, 12, 0, 0})));
}

TEST_CASE("a checkpoint lifts the daily limit for its own creation only") {
    ScratchKey scratch;
    const RestoreFrequencySetting setting{scratch.Root(), scratch.Sub(L"SystemRestore"), true};
    FakeRestorePoints fake;
    std::int32_t during = -1;
    fake.onCreate = [&] {
        during = RegReadInteger(setting.root, setting.key, L"SystemRestorePointCreationFrequency");
    };

    REQUIRE(RegWriteInteger(setting.root, setting.key, L"SystemRestorePointCreationFrequency", 1440));
    auto created = CreateCheckpoint(fake, L"Before tuning", setting);
    REQUIRE(created.has_value());
    CHECK(*created == 0);
    // during was read inside the fake's creation call, so the value was 0 exactly while the point
    // was made.
    CHECK(during == 0);
    CHECK(RegReadInteger(setting.root, setting.key, L"SystemRestorePointCreationFrequency") == 1440);
    REQUIRE(fake.points.size() == 1);
    CHECK(fake.points[0].RestorePointType == TRPT_RestorePointType::rpttCHECKPOINT);
    CHECK(fake.points[0].EventType == kBeginSystemChange);

    // A value that was missing is missing again, also when the creation fails.
    REQUIRE(RegDeleteValue(setting.root, setting.key, L"SystemRestorePointCreationFrequency"));
    fake.unavailable = L"no System Restore";
    // The fake fails before creating anything, and the deleted value must not come back.
    CHECK_FALSE(CreateCheckpoint(fake, L"x", setting).has_value());
    CHECK_FALSE(RegValueExists(setting.root, setting.key, L"SystemRestorePointCreationFrequency"));

    // Before Windows 8 the value is not touched.
    fake.unavailable.clear();
    during = -1;
    // With applies false the value is left missing.
    CHECK(CreateCheckpoint(fake, L"y", {setting.root, setting.key, false}).has_value());
    CHECK_FALSE(RegValueExists(setting.root, setting.key, L"SystemRestorePointCreationFrequency"));
}

TEST_CASE("the fake lists, restores and removes as the system would") {
    FakeRestorePoints fake;
    REQUIRE(fake.CreateRestorePoint(L"one", TRPT_RestorePointType::rpttCHECKPOINT, kBeginSystemChange)
                .has_value());
    REQUIRE(
        fake.CreateRestorePoint(L"gone", TRPT_RestorePointType::rpttCANCELLED_OPERATION, kBeginSystemChange)
            .has_value());
    CHECK(fake.ReadRestorePoints(false)->size() == 1);
    // The cancelled point appears only when invalid points are asked for.
    CHECK(fake.ReadRestorePoints(true)->size() == 2);
    CHECK(*fake.RestoreToPoint(1) == 0);
    CHECK(fake.restoredSequence == 1);
    CHECK(*fake.RemoveRestorePoint(1) == 0);
    // The second removal of the same number finds nothing.
    CHECK(*fake.RemoveRestorePoint(1) == ERROR_FILE_NOT_FOUND);
}

TEST_CASE("where the system has no System Restore every call says so") {
    // Holds a COM apartment for the WMI calls during this test.
    ComApartment apartment;
    WmiRestorePoints system;
    // The outcome depends on the machine, so only a failure is checked, and it must carry text.
    auto points = system.ReadRestorePoints(true);
    if (!points)
        CHECK_FALSE(points.error().empty());
    // Wine's srclient.dll exports SRRemoveRestorePoint as a stub that ends the process: asked only on
    // Windows (the page removes only listed points, and Wine lists none).
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        auto removed = system.RemoveRestorePoint(999999);
        if (!removed)
            CHECK(removed.error() == L"Not able to initilize srclient.dll functions");
    }
    // A value is accepted as it is; only a failure must bring non-empty text.
    auto created = system.RestoreToPoint(-1);
    if (!created)
        CHECK_FALSE(created.error().empty());
}
