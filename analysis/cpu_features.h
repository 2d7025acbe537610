// analysis/cpu_features.h — the processor's vendor and the feature words of CPUID leaf 1, and the
// text line of every feature bit the system information shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TCPUManufacturers : std::uint8_t {
    cmIntel,
    cmAMD,
    cmCyrix,
    cmCentaurHauls,
    cmSiS,
    cmNexGen,
    cmTransmeta,
    cmRise,
    cmUMC,
    cmNSC,
};

// The 12-character vendor ids, in the order of TCPUManufacturers.
inline constexpr std::array<std::string_view, 10> kCpuVendorIds = {
    "GenuineIntel", "AuthenticAMD", "CyrixInstead", "CentaurHauls", "SiS SiS SiS ",
    "NexGenDriven", "GenuineTMx86", "RiseRiseRise", "UMC UMC UMC ", "Geode by NSC",
};

class TCPUFeatures {
public:
    // Reads the processor with CPUID; nullopt on a processor without the instruction (the ID
    // flag of EFLAGS cannot be changed).
    static std::optional<TCPUFeatures> Read();
    // From recorded registers: the vendor id (EBX, EDX, ECX of leaf 0 in that order) and leaf 1.
    TCPUFeatures(std::string_view vendorId, std::uint32_t leaf1Ecx, std::uint32_t leaf1Edx);

    TCPUManufacturers Manufacturer() const noexcept { return FManufacturer; }
    void SetManufacturer(TCPUManufacturers value) noexcept { FManufacturer = value; }

    TCPUManufacturers FManufacturer = TCPUManufacturers::cmIntel;  // unknown vendors stay Intel
    std::uint32_t FCFeatures = 0;                                  // ECX of leaf 1
    std::uint32_t FDFeatures = 0;                                  // EDX of leaf 1
};

// One line per set bit with a name: the EDX bits in rising order, then the ECX bits.
std::vector<std::wstring> CpuFeatureLines(std::uint32_t edx, std::uint32_t ecx);
