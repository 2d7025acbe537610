// Tests of the CPU feature reader: vendor table, feature lines, and a real read.
#include "analysis/cpu_features.h"

#include <doctest/doctest.h>

// Checks the CPU feature reader in three ways: vendor ids against TCPUManufacturers through the
// recorded-register constructor, the lines CpuFeatureLines builds from chosen EDX and ECX masks,
// and a real Read on the processor running the tests. Ids that are not in kCpuVendorIds are
// expected to keep the default cmIntel.
TEST_CASE("vendor ids select the manufacturer") {
    struct Case {
        std::string_view id;
        TCPUManufacturers maker;
    };
    const Case cases[] = {
        {"GenuineIntel", TCPUManufacturers::cmIntel},
        {"AuthenticAMD", TCPUManufacturers::cmAMD},
        {"SiS SiS SiS ", TCPUManufacturers::cmSiS},
        {"Geode by NSC", TCPUManufacturers::cmNSC},
        {"UMC UMC UMC ", TCPUManufacturers::cmUMC},
        {"KVMKVMKVM\0\0\0", TCPUManufacturers::cmIntel},
        {"", TCPUManufacturers::cmIntel},
    };
    for (const Case& c : cases)
        CHECK(TCPUFeatures(c.id, 0, 0).Manufacturer() == c.maker);
}

TEST_CASE("feature lines") {
    CHECK(CpuFeatureLines(0, 0).empty());
    // Unnamed bits add nothing.
    CHECK(
        CpuFeatureLines((1u << 10) | (1u << 20), (1u << 11) | (1u << 12) | (1u << 24) | 0xF0000000u).empty());

    // The ECX mask is written out of bit order, yet the expected lines follow rising bits: EDX 0
    // and 31 first, then ECX 7, 20, 23 and 25.
    const auto lines = CpuFeatureLines(1u << 0 | 1u << 31, 1u << 20 | 1u << 23 | 1u << 25 | 1u << 7);
    const std::vector<std::wstring> expected = {
        L"Floating point unit",
        L"Pending Break Enable",
        L"Enhanced Intel SpeedStep\u00AE Technology",
        L"Streaming SIMD Extensions 4.2",
        L"POPCNT Instruction",
        L"AES Instruction",
    };
    CHECK(lines == expected);
    // With every bit set, each named bit gives one line; the test expects 30 named EDX bits and 23
    // named ECX bits.
    CHECK(CpuFeatureLines(0xFFFFFFFFu, 0xFFFFFFFFu).size() == 30 + 23);
}

TEST_CASE("this processor reads") {
    const auto cpu = TCPUFeatures::Read();
    REQUIRE(cpu.has_value());
    CHECK((cpu->FDFeatures & 1) == 1);  // every x86 processor that runs this has an FPU
}
