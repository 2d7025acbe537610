// analysis/system_information_rules.cpp — pure rules of the system information collector.
#include "analysis/system_information_rules.h"

#include <array>
#include <cmath>
#include <cwctype>

#include "analysis/smart_health.h"
#include "analysis/text_helpers.h"

namespace {

// Indexed by the memory type code, from 0 "Unknown" to 21 "DDR-2". MemoryTypeName falls back to
// "Unknown" outside 0..21.
constexpr std::array<std::wstring_view, 22> kMemoryTypeNames = {
    L"Unknown",    L"Other",  L"DRAM",  L"Synchronous DRAM",
    L"Cache DRAM", L"EDO",    L"EDRAM", L"VRAM",
    L"SRAM",       L"RAM",    L"ROM",   L"Flash",
    L"EEPROM",     L"FEPROM", L"EPROM", L"CDRAM",
    L"3DRAM",      L"SDRAM",  L"SGRAM", L"RDRAM",
    L"DDR",        L"DDR-2",
};

// Indexed by the port type code 0..33. Entries 18 and 19 hold the same text, as the test checks.
constexpr std::array<std::wstring_view, 34> kPortTypeNames = {
    L"None",
    L"Parallel Port XT/AT Compatible",
    L"Parallel Port PS/2",
    L"Parallel Port ECP",
    L"Parallel Port EPP",
    L"Parallel Port ECP/EPP",
    L"Serial Port XT/AT Compatible",
    L"Serial Port 16450 Compatible",
    L"Serial Port 16550 Compatible",
    L"Serial Port 16550A Compatible",
    L"SCSI Port",
    L"MIDI Port",
    L"Joy Stick Port",
    L"Keyboard Port",
    L"Mouse Port",
    L"SSA SCSI",
    L"USB",
    L"FireWire (IEEE P1394)",
    L"PCMCIA Type II",
    L"PCMCIA Type II",
    L"PCMCIA Type III",
    L"CardBus-2",
    L"Access Bus Port",
    L"SCSI II",
    L"SCSI Wide",
    L"PC-98",
    L"PC-98-Hireso",
    L"PC-H98",
    L"Video Port",
    L"Audio Port",
    L"Modem Port",
    L"Network Port",
    L"8251 Compatible",
    L"8251 FIFO Compatible",
};

// Returns -1 for any character that is not a hexadecimal digit. DecodeSerialNumber turns such a
// pair into a blank.
int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

}  // namespace

// The product and type are trimmed, and the type is added only when it is non-empty after
// trimming. The caption is used only when the product is empty, and it is used untrimmed. Without
// both, 6.x above 6.3 and 10.x give "Windows 10", and 5.2, 4.0 and others give the unknown text.
std::wstring WindowsVersionText(std::wstring_view productName,
                                std::wstring_view currentType,
                                std::wstring_view wmiCaption,
                                unsigned major,
                                unsigned minor) {
    const std::wstring product = TrimText(productName);
    const std::wstring type = TrimText(currentType);
    if (!product.empty())
        return type.empty() ? product : product + L" (" + type + L")";
    if (!wmiCaption.empty())
        return std::wstring(wmiCaption);
    if (major == 5 && minor == 0)
        return L"Windows 2000";
    if (major == 5 && minor == 1)
        return L"Windows XP";
    if (major == 6) {
        switch (minor) {
            case 0:
                return L"Windows Vista";
            case 1:
                return L"Windows 7";
            case 2:
                return L"Windows 8";
            case 3:
                return L"Windows 8.1";
            default:
                return L"Windows 10";
        }
    }
    if (major == 10)
        return L"Windows 10";
    return L"Unknown Windows-Version";
}

std::wstring_view MemoryTypeName(std::int64_t code) {
    // Negatives are rejected before the cast to std::size_t, so -1 cannot wrap into a huge index.
    return code >= 0 && code < static_cast<std::int64_t>(kMemoryTypeNames.size())
               ? kMemoryTypeNames[static_cast<std::size_t>(code)]
               : L"Unknown";
}

std::wstring_view PortTypeName(std::int64_t code) {
    return code >= 0 && code < static_cast<std::int64_t>(kPortTypeNames.size())
               ? kPortTypeNames[static_cast<std::size_t>(code)]
               : L"None";
}

std::wstring_view OnBoardDeviceTypeName(std::int64_t code) {
    switch (code) {
        case 1:
            return L"Other";
        case 3:
            return L"Video";
        case 4:
            return L"SCSI Controller";
        case 5:
            return L"Ethernet";
        case 6:
            return L"Token Ring";
        case 7:
            return L"Sound";
        default:
            return L"Unknown";
    }
}

std::int32_t SlotBitWidth(std::int64_t code) {
    // 8 shifted left by the code: code 1 gives 16, 3 gives 64, 6 gives 512. Code 0, code 7 and
    // negatives give 8.
    return code >= 1 && code <= 6 ? 8 << code : 8;
}

std::wstring FirstAddress(std::wstring_view value) {
    const std::wstring trimmed = TrimText(value);
    // Without a "|", find returns npos and substr keeps the whole text. A leading "|" gives an
    // empty result.
    return TrimText(std::wstring_view(trimmed).substr(0, trimmed.find(L'|')));
}

std::wstring AdapterLine(std::wstring_view description, bool hasPhysicalColumn, std::wstring_view physical) {
    // Both tests ignore case, so "True" and "TRUE" match but "NULL" does not. Any "virtual" in the
    // description keeps the plain text.
    if (hasPhysicalColumn && UpperCase(physical) == L"TRUE" &&
        UpperCase(description).find(L"VIRTUAL") == std::wstring::npos)
        return L"Physical Adapter: " + std::wstring(description);
    return std::wstring(description);
}

std::wstring DecodeSerialNumber(std::wstring_view serial) {
    const std::wstring trimmed = TrimText(serial);
    // Even length guarantees that trimmed[i + 1] exists in the loop below. Example: 40 digits
    // "57442d57..." decode to the 20 characters "WD-WCAV5123456789012".
    if (trimmed.size() <= 16 || trimmed.size() % 2 != 0)
        return trimmed;
    std::wstring decoded;
    for (std::size_t i = 0; i < trimmed.size(); i += 2) {
        const int high = HexValue(trimmed[i]);
        const int low = HexValue(trimmed[i + 1]);
        // A non-hexadecimal pair yields a blank, which the final trim removes at either end. A
        // "00" pair yields code 0 and adds nothing.
        const int code = high < 0 || low < 0 ? L' ' : high * 16 + low;
        if (code != 0)
            decoded += static_cast<wchar_t>(code);
    }
    return TrimText(decoded);
}

std::wstring ManufacturerFromCaption(std::wstring_view caption) {
    // The word runs up to the first blank, or is the whole caption when there is none.
    // "ST3500418AS" stays as it is because the whole word must equal "ST".
    const std::wstring word(caption.substr(0, caption.find(L' ')));
    const std::wstring upper = UpperCase(word);
    if (upper == L"WDC")
        return L"Western Digital";
    if (upper == L"ST")
        return L"Seagate";
    return word;
}

std::wstring FirmwareFromDeviceId(std::wstring_view pnpDeviceId) {
    // The last "__" is used. In "...___________01.01A01\5&1" this is the final two underscores,
    // leaving "01.01A01\5&1", which is cut at the backslash to "01.01A01".
    const auto at = pnpDeviceId.rfind(L"__");
    if (at == std::wstring_view::npos)
        return {};
    const std::wstring_view after = pnpDeviceId.substr(at + 2);
    return std::wstring(after.substr(0, after.find(L'\\')));
}

EdidFacts DecodeEdid(std::span<const std::uint8_t> edid) {
    EdidFacts facts;
    // A block of up to 127 bytes returns the defaults: an empty size, year 0 and week 0.
    if (edid.size() <= 127)
        return facts;
    const unsigned h = edid[21];
    const unsigned v = edid[22];
    if (h != 0 && v != 0) {
        // Bytes 21 and 22 give the horizontal and vertical size in cm; h and v are at most 255, so
        // h*h + v*v cannot overflow. The diagonal in cm times 0.39 is rounded half to even.
        // Example: 52 and 32 give sqrt(3728) = 61.06, times 0.39 = 23.81, which rounds to 24.
        const int inch = RoundHalfEven(std::sqrt(static_cast<double>(h * h + v * v)) * 0.39);
        facts.physicalSize =
            std::to_wstring(h) + L" * " + std::to_wstring(v) + L" cm = " + std::to_wstring(inch) + L" inch";
    }
    // Byte 17 is the year counted from 1990, and byte 16 is the week.
    facts.year = edid[17] + 1990u;
    facts.week = edid[16];
    return facts;
}

std::wstring VolumeSerialText(std::uint32_t serial) {
    const wchar_t* digits = L"0123456789ABCDEF";
    std::wstring text;
    // Eight hex digits, from the highest nibble down. The separator follows the digit at shift 16,
    // the fourth one. Example: 0x1A2B3C4D gives "1A2B - 3C4D".
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(serial >> shift) & 15];
        if (shift == 16)
            text += L" - ";
    }
    return text;
}

std::int64_t BootTimeFromUptime(std::int64_t nowLocalSeconds, std::uint64_t uptimeMs) noexcept {
    // Integer division truncates the uptime to whole seconds, so 999 ms subtracts nothing.
    return nowLocalSeconds - static_cast<std::int64_t>(uptimeMs / 1000);
}
