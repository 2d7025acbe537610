// The drive health engine wired to Windows: settings from a registry key, a whole run over a
// recorded drive, and a run on this machine.
#include "analysis/smart_run.h"

#include <doctest/doctest.h>

#include <algorithm>

#include "analysis/smart_fake_transport.h"
#include "core/com_ptr.h"
#include "core/registry.h"
#include "tests/support/fixtures.h"

TEST_CASE("calculation settings come from the options key") {
    ScratchKey key;
    // An empty scratch key gives the Average combination.
    CHECK(ReadHealthSettings(key.Root(), key.Path()).combination == HealthCombination::Average);
    REQUIRE(RegWriteString(key.Root(), key.Path(), std::wstring(kHealthCombinationValue),
                           L"RadioButton_Optionen_Calculation_Lowest"));
    // The values are stored radio-button names. The tolerance name is written in lower case and
    // still maps to Skip.
    REQUIRE(RegWriteString(key.Root(), key.Path(), std::wstring(kHealthToleranceValue),
                           L"radiobutton_optionen_calculation_toleranz4"));
    const HealthSettings s = ReadHealthSettings(key.Root(), key.Path());
    CHECK(s.combination == HealthCombination::Lowest);
    CHECK(s.tolerance == HealthTolerance::Skip);
}

TEST_CASE("a whole run over a recorded drive replaces the tree and follows the settings") {
    // Temperature 35 and two health attributes with conditions 100 and 40.
    const SmartSectors sectors{{194, 40, 40, 0, 35}, {5, 100, 100, 10}, {10, 70, 70, 50}};
    struct Case {
        HealthCombination combination;
        int health;
    };
    // Average gives (100 + 40) / 2 = 70, and Lowest picks 40.
    const Case cases[] = {{HealthCombination::Average, 70}, {HealthCombination::Lowest, 40}};
    for (const Case& c : cases) {
        CAPTURE(static_cast<int>(c.combination));
        FakeTransport transport;
        FakeDrive& drive = transport.devices[L"\\\\.\\PhysicalDrive0"];
        // The drive answers only ATA pass-through, so IDENTIFY and SMART are both expected on that
        // path.
        drive.answers = {kIoctlAtaPassThrough};
        drive.identify =
            IdentifyBuilder{}.Model("WDC WD5000AAKS").Serial("WD-123").Firmware("01.01A01").bytes;
        drive.smart = sectors;
        RecordedWmiSource wmi;
        // One WMI row lists PhysicalDrive0 with a size of 500107862016 bytes.
        wmi.RecordClass(kWmiCimv2, L"Win32_DiskDrive",
                        WmiTable::FromRows({L"DeviceID", L"PNPDeviceID", L"Index", L"Model", L"Size",
                                            L"InterfaceType", L"SCSIPort", L"SCSITargetId"},
                                           {{L"\\\\.\\PHYSICALDRIVE0", L"IDE\\DISK_A", L"0",
                                             L"WDC WD5000AAKS", L"500107862016", L"IDE", L"0", L"0"}}));
        // The two earlier records, one with a stale model, must be replaced by the single detected
        // drive.
        SmartDriveTree tree(2);  // an earlier run's records
        tree[0].Model = L"stale";

        RunDriveHealth(transport, wmi, tree, true, {c.combination, HealthTolerance::Mild});
        REQUIRE(tree.size() == 1);
        const TTreeData_SMART& r = tree[0];
        CHECK(r.Model == L"WDC WD5000AAKS");
        CHECK(r.SerialNumber == L"WD-123");
        CHECK(r.Interface_IDENTIFY == kSmartKindAtaPassThrough);
        CHECK(r.Interface_SMART == kSmartKindAtaPassThrough);
        CHECK(r.Temperature == 35);
        CHECK(r.Health == c.health);
        CHECK(r.Performance == 100);
        // The run must actually have sent requests to the device.
        CHECK_FALSE(transport.sent.empty());
    }
}

// Wine offers no SMART requests: every drive it lists is probed and ends unevaluated.
TEST_CASE("a whole run on this machine") {
    // RunDriveHealth needs COM initialised on this thread.
    ComApartment com;
    for (bool win8 : {false, true}) {
        CAPTURE(win8);
        SmartDriveTree tree(1);
        // Whatever drives this machine has, the stale record must be gone after the run.
        tree[0].Model = L"stale";
        RunDriveHealth(tree, win8, {});
        CHECK(std::none_of(tree.begin(), tree.end(),
                           [](const TTreeData_SMART& r) { return r.Model == L"stale"; }));
        for (const TTreeData_SMART& r : tree) {
            // Every listed drive must have been probed for IDENTIFY. A drive with no SMART path or
            // only WMI keeps Health at -1.
            CHECK(r.Interface_IDENTIFY != kSmartKindNotTested);
            if (r.Interface_SMART == kSmartKindNone || r.Interface_SMART == kSmartKindWmi)
                CHECK(r.Health == -1);
        }
    }
}
