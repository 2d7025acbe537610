// Tests of the health calculation: conditions, states, combinations, tolerances and the guards.
#include "analysis/smart_health.h"

#include <doctest/doctest.h>
#include <algorithm>

#include "analysis/smart_test_data.h"

namespace {

constexpr SmartAttr kTemperature{194, 40, 40, 0, 38};

TTreeData_SMART Drive(std::initializer_list<SmartAttr> attrs, std::wstring model = L"WDC WD5000") {
    TTreeData_SMART r;
    r.Model = std::move(model);
    SmartSectors(attrs).StoreIn(r);
    return r;
}

}  // namespace

TEST_CASE("rounding halves to even") {
    CHECK(RoundHalfEven(2.5) == 2);
    CHECK(RoundHalfEven(3.5) == 4);
    CHECK(RoundHalfEven(12.5) == 12);
    CHECK(RoundHalfEven(-0.5) == 0);
    CHECK(RoundHalfEven(0.51) == 1);
}

TEST_CASE("condition and state of one attribute") {
    struct Case {
        std::uint8_t value, worst, threshold;
        int condition, state, failed, warnings;
    };
    const Case cases[] = {
        {100, 100, 50, 100, kAttrOk, 0, 0},
        {75, 75, 50, 50, kAttrOk, 0, 0},
        {60, 60, 50, 20, kAttrOk, 0, 0},
        {50, 50, 50, 0, kAttrFailed, 1, 1},  // failed and warning both count
        {90, 90, 20, 88, kAttrOk, 0, 0},     // 12.5 rounds to 12
        {80, 40, 50, 60, kAttrWarning, 0, 1},
        // A normalised 254 or 255 over threshold 253 leaves no span to divide: full condition.
        {254, 254, 253, 100, kAttrOk, 0, 0},
        {255, 255, 253, 100, kAttrOk, 0, 0},
        {253, 253, 253, 0, kAttrFailed, 1, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.value));
        CAPTURE(int(c.threshold));
        TTreeData_SMART r = Drive({kTemperature, {5, c.value, c.worst, c.threshold}});
        CalculateHealth(r, {});
        CHECK(r.AttributeCondition[1] == c.condition);
        CHECK(r.AttributeState[1] == c.state);
        CHECK(r.AttributesFailed == c.failed);
        CHECK(r.AttributesWarnings == c.warnings);
        CHECK(r.AttributeCondition[0] == -1);  // temperature is never evaluated
        CHECK(r.Temperature == 38);
    }
}

TEST_CASE("combination modes") {
    // Two health attributes with conditions 100 and 40.
    const auto drive = [] { return Drive({kTemperature, {5, 100, 100, 10}, {10, 70, 70, 50}}); };
    struct Case {
        HealthCombination mode;
        int health;
    };
    const Case cases[] = {
        {HealthCombination::Average, 70},
        {HealthCombination::Lowest, 40},
        {HealthCombination::Weighted, 60},
    };
    for (const Case& c : cases) {
        TTreeData_SMART r = drive();
        CalculateHealth(r, {c.mode, HealthTolerance::Mild});
        CHECK(r.Health == c.health);
        CHECK(r.Performance == 100);  // no performance attributes, health above 0
    }
}

TEST_CASE("tolerance for the error-rate attributes") {
    struct Case {
        std::uint8_t value;  // threshold 50: 80 gives condition 60, 70 gives 40
        HealthTolerance tolerance;
        int health;
    };
    const Case cases[] = {
        {80, HealthTolerance::Mild, 80},
        {80, HealthTolerance::Strong, 90},
        {80, HealthTolerance::None, 60},
        {70, HealthTolerance::Mild, 60},
        {70, HealthTolerance::Strong, 70},
        {80, HealthTolerance::Skip, 100},  // not counted while ok: nothing counted, so 100
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.value));
        CAPTURE(int(c.tolerance));
        TTreeData_SMART r = Drive({kTemperature, {7, c.value, c.value, 50}});
        CalculateHealth(r, {HealthCombination::Average, c.tolerance});
        CHECK(r.Health == c.health);
    }
}

TEST_CASE("error rates of ST models count only when not ok or perfect") {
    TTreeData_SMART quiet = Drive({kTemperature, {5, 100, 100, 10}, {7, 80, 80, 50}}, L"st3500418AS");
    CalculateHealth(quiet, {});
    CHECK(quiet.Health == 100);

    TTreeData_SMART warned = Drive({kTemperature, {5, 100, 100, 10}, {7, 80, 40, 50}}, L"ST3500418AS");
    CalculateHealth(warned, {});
    CHECK(warned.Health == 90);  // (100 + 80) / 2 with the mild tolerance
}

TEST_CASE("temperature, reallocated sectors and solid-state detection") {
    TTreeData_SMART cold = Drive({{194, 100, 100, 0, 1}, {5, 100, 100, 10}});
    CalculateHealth(cold, {});
    CHECK(cold.Temperature == -1);
    CHECK(cold.IsSSD);

    TTreeData_SMART named = Drive({kTemperature, {5, 100, 100, 10}}, L"Samsung SSD 850");
    CalculateHealth(named, {});
    CHECK(named.IsSSD);
    CHECK(named.Temperature == -1);

    TTreeData_SMART reallocated = Drive({kTemperature, {5, 100, 100, 10, 3}});
    CalculateHealth(reallocated, {});
    CHECK(reallocated.ReallocatedSectors == 3);
    CHECK(reallocated.Health == 99);
    CHECK_FALSE(reallocated.IsSSD);
}

TEST_CASE("penalties and fallbacks") {
    // A failed health attribute: the average is 0, the fallback finds nothing (all thresholds
    // set) and gives 100, and the penalty halves it.
    TTreeData_SMART failed = Drive({kTemperature, {5, 50, 50, 50}});
    CalculateHealth(failed, {});
    CHECK(failed.Health == 50);
    CHECK(failed.AttributesFailed == 1);

    // Thresholds all 0: the normalised values alone give the figures.
    TTreeData_SMART noThresholds = Drive({kTemperature, {5, 90, 90, 0}, {1, 80, 80, 0}});
    CalculateHealth(noThresholds, {});
    CHECK(noThresholds.Health == 85);
    CHECK(noThresholds.AttributeCondition[1] == 90);
    CHECK(noThresholds.Performance == 100);
}

TEST_CASE("drives that cannot be evaluated stay unknown") {
    TTreeData_SMART none;
    CalculateHealth(none, {});
    CHECK(none.Health == -1);
    CHECK(none.Performance == -1);
    CHECK(none.Temperature == -1);
    CHECK(none.AttributeCount == 0);

    // A threshold entry that names another attribute does not belong to this entry: the entry stays
    // unevaluated and counts as one without a threshold (its normalised value alone).
    TTreeData_SMART mixed = Drive({kTemperature, {5, 50, 50, 50}});
    mixed.SmartThresholds[2 + 12] = 9;
    CalculateHealth(mixed, {});
    CHECK(mixed.Health == 50);
    CHECK(mixed.Performance == 100);
    CHECK(mixed.AttributesFailed == 0);
    CHECK(mixed.AttributeState[1] == kAttrNotEvaluated);
    CHECK(mixed.Temperature == 38);  // read from the data sector alone
}

TEST_CASE("thresholds pair with the data by attribute id") {
    // A failing drive with one stray threshold entry still shows its failure; only the stray entry
    // stays unevaluated.
    TTreeData_SMART stray = Drive({{1, 100, 100, 50}, {5, 3, 3, 36}, {9, 90, 90, 20}});
    stray.SmartThresholds[2 + 12 * 2] = 77;
    CalculateHealth(stray, {});
    CHECK(stray.AttributesFailed == 1);
    CHECK(stray.AttributeState[1] == kAttrFailed);
    CHECK(stray.AttributeState[2] == kAttrNotEvaluated);
    CHECK(stray.AttributeCondition[2] == -1);
    CHECK(stray.Health >= 0);
    CHECK(PairedThreshold(stray, 2) == -1);

    // Threshold entries in another order than the data pair by id.
    TTreeData_SMART shuffled = Drive({{1, 100, 100, 50}, {5, 3, 3, 36}});
    std::swap_ranges(shuffled.SmartThresholds.begin() + 2, shuffled.SmartThresholds.begin() + 14,
                     shuffled.SmartThresholds.begin() + 14);
    CHECK(PairedThreshold(shuffled, 0) == 50);
    CHECK(PairedThreshold(shuffled, 1) == 36);
    CalculateHealth(shuffled, {});
    CHECK(shuffled.AttributeState[0] == kAttrOk);
    CHECK(shuffled.AttributeState[1] == kAttrFailed);

    // Threshold entries without ids pair by position.
    TTreeData_SMART plain = Drive({{5, 3, 3, 36}});
    plain.SmartThresholds[2] = 0;
    CHECK(PairedThreshold(plain, 0) == 36);
}

TEST_CASE("settings texts") {
    struct Case {
        std::wstring_view combination, tolerance;
        HealthCombination mode;
        HealthTolerance tol;
    };
    const Case cases[] = {
        {L"", L"", HealthCombination::Average, HealthTolerance::Mild},
        {L"radiobutton_optionen_calculation_lowest", L"RadioButton_Optionen_Calculation_Toleranz2",
         HealthCombination::Lowest, HealthTolerance::Strong},
        {L"RadioButton_Optionen_Calculation_Default", L"RADIOBUTTON_OPTIONEN_CALCULATION_TOLERANZ3",
         HealthCombination::Weighted, HealthTolerance::None},
        {L"garbage", L"RadioButton_Optionen_Calculation_Toleranz4", HealthCombination::Average,
         HealthTolerance::Skip},
        {L"x", L"RadioButton_Optionen_Calculation_Toleranz1", HealthCombination::Average,
         HealthTolerance::Mild},
    };
    for (const Case& c : cases) {
        const HealthSettings s = ParseHealthSettings(c.combination, c.tolerance);
        CHECK(s.combination == c.mode);
        CHECK(s.tolerance == c.tol);
    }
}
