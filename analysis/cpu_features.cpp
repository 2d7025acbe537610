// analysis/cpu_features.cpp — CPUID reading and the feature line tables.
#include "analysis/cpu_features.h"

#include <cpuid.h>

#include <cstring>

namespace {

// Pairs a bit position in one 32-bit register word with the text listed when that bit is set.
struct FeatureLine {
    int bit;
    const wchar_t* text;
};

// Bits of the EDX word, which Read takes from CPUID leaf 1. Bits 10 and 20 have no entry and are
// never listed.
constexpr FeatureLine kEdxLines[] = {
    {0, L"Floating point unit"},
    {1, L"Virtual Mode Extension"},
    {2, L"Debugging Extension"},
    {3, L"Page Size Extension"},
    {4, L"Time-Stamp Counter"},
    {5, L"Model Specific Registers"},
    {6, L"Physical Address Extension"},
    {7, L"Machine Check Exception"},
    {8, L"CMPXCHG8 Instruction"},
    {9, L"On-chip APIC Hardware"},
    {11, L"Fast System Call"},
    {12, L"Memory Type Range Registers"},
    {13, L"Page Global Enable"},
    {14, L"Machine Check Architectur"},
    {15, L"Conditional Move Instruction"},
    {16, L"Page Attribute Table"},
    {17, L"36-bit Page Size Extension"},
    {18, L"Processor serial number is present and enabled"},
    {19, L"CLFLUSH Instruction supported"},
    {21, L"Debug Store"},
    {22, L"Thermal Monitor and Software Controlled Clock Facilities"},
    {23, L"Intel Architecture MMX technology"},
    {24, L"Fast floating point save and restore"},
    {25, L"Streaming SIMD Extensions"},
    {26, L"Streaming SIMD Extensions 2"},
    {27, L"Self-Snoop"},
    {28, L"Multi-Threading"},
    {29, L"Thermal Monitor"},
    {30, L"IA64 Capabilities"},
    {31, L"Pending Break Enable"},
};

// Bits of the ECX word from the same leaf; bits 11, 12, 16, 17, 24 and 28 to 31 have no entry.
constexpr FeatureLine kEcxLines[] = {
    {0, L"Streaming SIMD Extensions 3"},
    {1, L"PCLMULDQ Instruction"},
    {2, L"64-Bit Debug Store"},
    {3, L"MONITOR/MWAIT"},
    {4, L"CPL Qualified Debug Store"},
    {5, L"Virtual Machine Extensions"},
    {6, L"Safer Mode Extensions"},
    {7, L"Enhanced Intel SpeedStep\u00AE Technology"},
    {8, L"Thermal Monitor 2"},
    {9, L"Supplemental Streaming SIMD Extensions 3"},
    {10, L"L1 Context ID"},
    {13, L"CMPXCHG16B"},
    {14, L"xTPR Update Control"},
    {15, L"Perfmon and Debug Capability"},
    {18, L"Direct Cache Access"},
    {19, L"Streaming SIMD Extensions 4.1"},
    {20, L"Streaming SIMD Extensions 4.2"},
    {21, L"Extended xAPIC Support"},
    {22, L"MOVBE Instruction"},
    {23, L"POPCNT Instruction"},
    {25, L"AES Instruction"},
    {26, L"XSAVE/XSTOR States"},
    {27, L"OS-Enabled Extended State Managment"},
};

}  // namespace

// The raw words are kept as given. The vendor is found by exact comparison with kCpuVendorIds, and
// the matching index is cast to TCPUManufacturers, so the two must list vendors in the same order.
TCPUFeatures::TCPUFeatures(std::string_view vendorId, std::uint32_t leaf1Ecx, std::uint32_t leaf1Edx)
    : FCFeatures(leaf1Ecx), FDFeatures(leaf1Edx) {
    // With no match, the loop ends without touching FManufacturer.
    for (std::size_t i = 0; i < kCpuVendorIds.size(); ++i) {
        if (vendorId == kCpuVendorIds[i]) {
            FManufacturer = static_cast<TCPUManufacturers>(i);
            break;
        }
    }
}

std::optional<TCPUFeatures> TCPUFeatures::Read() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid_max tests the ID flag of EFLAGS on 32-bit processors and gives 0 without CPUID.
    if (__get_cpuid_max(0, nullptr) == 0)
        return std::nullopt;
    // Leaf 0 returns the highest standard leaf in EAX and the 12-character vendor text split over
    // EBX, EDX and ECX, in that order.
    __cpuid(0, eax, ebx, ecx, edx);
    // The vendor text is not NUL-terminated, so the string_view below is given its length.
    char vendor[12];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    // These stay 0 when leaf 1 is missing, so no feature lines would be listed.
    unsigned ecx1 = 0, edx1 = 0;
    if (eax >= 1)
        __cpuid(1, eax, ebx, ecx1, edx1);
    return TCPUFeatures(std::string_view(vendor, 12), ecx1, edx1);
}

// EDX lines come first, then ECX lines, each in table order; two zero words give an empty list.
std::vector<std::wstring> CpuFeatureLines(std::uint32_t edx, std::uint32_t ecx) {
    std::vector<std::wstring> lines;
    for (const FeatureLine& f : kEdxLines) {
        if ((edx >> f.bit) & 1)
            lines.emplace_back(f.text);
    }
    for (const FeatureLine& f : kEcxLines) {
        if ((ecx >> f.bit) & 1)
            lines.emplace_back(f.text);
    }
    return lines;
}
