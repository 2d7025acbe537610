// The drive health engine wired to Windows: settings from a registry key, and a whole run on this
// machine, where Wine offers no SMART requests (every drive ends unevaluated, nothing fails).
#include "analysis/smart_run.h"

#include <doctest/doctest.h>

#include "core/com_ptr.h"
#include "core/registry.h"
#include "tests/support/fixtures.h"

TEST_CASE("calculation settings come from the options key") {
    ScratchKey key;
    CHECK(ReadHealthSettings(key.Root(), key.Path()).combination == HealthCombination::Average);
    REQUIRE(RegWriteString(key.Root(), key.Path(), std::wstring(kHealthCombinationValue),
                           L"RadioButton_Optionen_Calculation_Lowest"));
    REQUIRE(RegWriteString(key.Root(), key.Path(), std::wstring(kHealthToleranceValue),
                           L"radiobutton_optionen_calculation_toleranz4"));
    const HealthSettings s = ReadHealthSettings(key.Root(), key.Path());
    CHECK(s.combination == HealthCombination::Lowest);
    CHECK(s.tolerance == HealthTolerance::Skip);
}

TEST_CASE("a whole run on this machine") {
    ComApartment com;
    for (bool win8 : {false, true}) {
        SmartDriveTree tree;
        RunDriveHealth(tree, win8, {});
        for (const TTreeData_SMART& r : tree) {
            CHECK(r.Interface_IDENTIFY != kSmartKindNotTested);
            if (r.Interface_SMART == kSmartKindNone || r.Interface_SMART == kSmartKindWmi)
                CHECK(r.Health == -1);
        }
    }
}
