/*
 * Checks that ParseWmiDateTime reads the first 14 digits with or without fraction and zone. It
 * must reject texts that are short, hold non-digits, name an impossible date or have an
 * out-of-range hour. OleDateTimeOf must give 0 for an impossible date.
 */
#include "performance/restore_point_rules.h"

#include <doctest/doctest.h>

TEST_CASE("WMI date-times of restore points") {
    const struct {
        std::wstring_view text;
        bool valid;
        DateTimeParts parts;
    } cases[] = {
        {L"20160102030405.123456-000", true, {2016, 1, 2, 3, 4, 5}},
        {L"20160102030405", true, {2016, 1, 2, 3, 4, 5}},
        {L"20160230030405.000000-000", false, {}},  // no 30 February
        {L"20160102250405.000000-000", false, {}},
        {L"2016010203040", false, {}},  // too short
        {L"2016-01-02 03:04:05", false, {}},
        {L"", false, {}},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.text.begin(), c.text.end()));
        const auto parts = ParseWmiDateTime(c.text);
        REQUIRE(parts.has_value() == c.valid);
        if (c.valid) {
            CHECK(parts->year == c.parts.year);
            CHECK(parts->month == c.parts.month);
            CHECK(parts->day == c.parts.day);
            CHECK(parts->hour == c.parts.hour);
            CHECK(parts->minute == c.parts.minute);
            CHECK(parts->second == c.parts.second);
        }
    }
    // Noon adds 0.5 to the day number.
    CHECK(OleDateTimeOf({2016, 1, 2, 12, 0, 0}) == doctest::Approx(42371.5));
    CHECK(OleDateTimeOf({2016, 2, 30, 0, 0, 0}) == 0.0);
}
