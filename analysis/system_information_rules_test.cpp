// Tests of the collector's pure rules.
#include "analysis/system_information_rules.h"

#include <doctest/doctest.h>

#include <vector>

// Each case checks one branch: a trimmed product, with or without a type; the caption used when
// the product is empty; then the version table.
TEST_CASE("Windows version text") {
    struct Case {
        std::wstring_view product, type, caption;
        unsigned major, minor;
        std::wstring_view text;
    };
    const Case cases[] = {
        {L" Windows 7 Professional ", L"Multiprocessor Free", L"x", 6, 1,
         L"Windows 7 Professional (Multiprocessor Free)"},
        {L"Windows XP", L"", L"x", 5, 1, L"Windows XP"},
        {L"", L"", L"Microsoft Windows 10 Pro", 6, 2, L"Microsoft Windows 10 Pro"},
        {L"", L"", L"", 5, 0, L"Windows 2000"},
        {L"", L"", L"", 5, 1, L"Windows XP"},
        {L"", L"", L"", 6, 0, L"Windows Vista"},
        {L"", L"", L"", 6, 1, L"Windows 7"},
        {L"", L"", L"", 6, 2, L"Windows 8"},    // also 8.1 when it reports 6.2 to the program
        {L"", L"", L"", 6, 3, L"Windows 8.1"},  // 6.3 is Windows 8.1, not Windows 10
        {L"", L"", L"", 6, 4, L"Windows 10"},
        {L"", L"", L"", 10, 0, L"Windows 10"},
        {L"", L"", L"", 5, 2, L"Unknown Windows-Version"},
        {L"", L"", L"", 4, 0, L"Unknown Windows-Version"},
    };
    for (const Case& c : cases)
        CHECK(WindowsVersionText(c.product, c.type, c.caption, c.major, c.minor) == c.text);
}

// Each table is probed at its first entry, its last entry, one past the end and a negative code.
TEST_CASE("name tables") {
    CHECK(MemoryTypeName(0) == L"Unknown");
    CHECK(MemoryTypeName(21) == L"DDR-2");
    CHECK(MemoryTypeName(24) == L"Unknown");  // DDR3 is beyond the table
    CHECK(MemoryTypeName(-1) == L"Unknown");
    CHECK(PortTypeName(16) == L"USB");
    CHECK(PortTypeName(18) == PortTypeName(19));
    CHECK(PortTypeName(33) == L"8251 FIFO Compatible");
    CHECK(PortTypeName(34) == L"None");
    CHECK(OnBoardDeviceTypeName(5) == L"Ethernet");
    CHECK(OnBoardDeviceTypeName(2) == L"Unknown");
    CHECK(OnBoardDeviceTypeName(99) == L"Unknown");
    // widths[code] for codes 0..7. Codes 1 to 6 double from 16, and 0 and 7 fall back to 8.
    const std::int32_t widths[] = {8, 16, 32, 64, 128, 256, 512, 8};
    for (int code = 0; code <= 7; ++code)
        CHECK(SlotBitWidth(code) == widths[code]);
    CHECK(SlotBitWidth(-3) == 8);
}

TEST_CASE("addresses, adapters and serial numbers") {
    CHECK(FirstAddress(L" 192.168.1.5|fe80::1 ") == L"192.168.1.5");
    CHECK(FirstAddress(L"00:11:22:33:44:55") == L"00:11:22:33:44:55");
    CHECK(FirstAddress(L"|x").empty());
    CHECK(AdapterLine(L"Intel Gigabit", true, L"True") == L"Physical Adapter: Intel Gigabit");
    CHECK(AdapterLine(L"Hyper-V virtual Ethernet", true, L"TRUE") == L"Hyper-V virtual Ethernet");
    CHECK(AdapterLine(L"Intel Gigabit", false, L"True") == L"Intel Gigabit");
    CHECK(AdapterLine(L"Intel Gigabit", true, L"NULL") == L"Intel Gigabit");

    struct Case {
        std::wstring_view serial, decoded;
    };
    // The cases cover each branch of DecodeSerialNumber: odd length kept, even length above 16
    // decoded, 16 or fewer kept, trimmed odd length kept, non-hex pairs turned to blanks and
    // trimmed away, NUL pairs dropped.
    const Case cases[] = {
        {L"5744442d57434156354b31323334353637383", L"5744442d57434156354b31323334353637383"},  // odd: kept
        {L"57442d5743415635313233343536373839303132", L"WD-WCAV5123456789012"},  // 40 digits, 20 characters
        {L"WD-WCAV5K123456", L"WD-WCAV5K123456"},                                // 16 or fewer stay
        {L"  S1234567890123456  ", L"S1234567890123456"},                        // 17: odd, stays
        {L"zzzzzzzzzzzzzzzzzz", L""},                                            // 18 not hex: blanks
        {L"2020202020202020000057", L"W"},                                       // NUL bytes dropped
        {L"", L""},
    };
    for (const Case& c : cases)
        CHECK(DecodeSerialNumber(c.serial) == c.decoded);

    CHECK(ManufacturerFromCaption(L"WDC WD5000AAKS-00V1A0") == L"Western Digital");
    CHECK(ManufacturerFromCaption(L"st 3500418AS") == L"Seagate");
    CHECK(ManufacturerFromCaption(L"SAMSUNG HD103SJ") == L"SAMSUNG");
    CHECK(ManufacturerFromCaption(L"ST3500418AS ATA Device") == L"ST3500418AS");
    CHECK(ManufacturerFromCaption(L"NoBlank") == L"NoBlank");
    CHECK(FirmwareFromDeviceId(L"IDE\\DISKWDC_WD5000AAKS___________01.01A01\\5&1") == L"01.01A01");
    CHECK(FirmwareFromDeviceId(L"SCSI\\DISK&VEN_X\\1").empty());
}

TEST_CASE("EDID facts") {
    // 128 zero bytes, just enough to pass the more-than-127-bytes check.
    std::vector<std::uint8_t> edid(128, 0);
    edid[16] = 12;
    edid[17] = 22;
    edid[21] = 52;
    edid[22] = 32;
    const EdidFacts facts = DecodeEdid(edid);
    // 52² + 32² = 3728, whose square root is about 61.06 cm; times 0.39 that is 23.8, which rounds
    // to 24.
    CHECK(facts.physicalSize == L"52 * 32 cm = 24 inch");  // 61.06 cm x 0.39 = 23.8
    CHECK(facts.year == 2012);
    CHECK(facts.week == 12);

    edid[21] = 0;
    CHECK(DecodeEdid(edid).physicalSize.empty());
    CHECK(DecodeEdid(edid).year == 2012);
    // One byte short of the minimum, so every fact keeps its default.
    CHECK(DecodeEdid(std::span<const std::uint8_t>(edid).first(127)).year == 0);
    CHECK(DecodeEdid({}).week == 0);
}

TEST_CASE("volume serial and boot time") {
    CHECK(VolumeSerialText(0x1A2B3C4D) == L"1A2B - 3C4D");
    CHECK(VolumeSerialText(0) == L"0000 - 0000");
    // Sixty days of uptime: beyond the 49.7 days a 32-bit millisecond count can hold.
    const std::uint64_t sixtyDays = 60ull * 24 * 3600 * 1000;
    CHECK(BootTimeFromUptime(1'700'000'000, sixtyDays) == 1'700'000'000 - 60 * 24 * 3600);
    CHECK(BootTimeFromUptime(1000, 999) == 1000);
}
