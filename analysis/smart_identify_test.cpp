// Tests of IDENTIFY decoding, checked against Debian's hdparm reading the same words.
#include "analysis/smart_identify.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "analysis/smart_test_data.h"
#include "testdata/identify_sample.h"

namespace {

// Reads whitespace-separated hex words into a sector, low byte first, so word 0 lands in bytes 0
// and 1; for example "4A50" becomes bytes 0x50 then 0x4A. Reading stops after 256 words, and the
// REQUIRE fails the test when the text holds fewer.
std::array<std::uint8_t, kSectorSize> ParseHexWords(const char* text) {
    std::array<std::uint8_t, kSectorSize> bytes{};
    std::istringstream in(text);
    std::string word;
    std::size_t index = 0;
    while (in >> word && index < 256) {
        // strtoul parses base 16, and the cast keeps only the low 16 bits of each word.
        const auto value = static_cast<std::uint16_t>(std::strtoul(word.c_str(), nullptr, 16));
        bytes[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
        ++index;
    }
    REQUIRE(index == 256);
    return bytes;
}

// Strips leading blanks and tabs, and trailing blanks, tabs and carriage returns, so CRLF sample
// text compares cleanly; an all-blank string gives an empty result.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// The text after `label` on hdparm's line that holds it.
std::string HdparmField(const std::string& label) {
    // Uses the first place the label appears anywhere in the sample and takes the rest of that
    // line; when there is no newline after it, npos makes substr take the remaining text.
    const std::string all = kIdentifySampleHdparm;
    const auto at = all.find(label);
    REQUIRE_MESSAGE(at != std::string::npos, label);
    const auto from = at + label.size();
    return Trim(all.substr(from, all.find('\n', from) - from));
}

// Widens one byte per character, which matches only for ASCII text such as hdparm's output.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

}  // namespace

// The same 256 words are decoded here and parsed from hdparm's text, so each CHECK compares the
// decoder's field with hdparm's reading of it.
TEST_CASE("IDENTIFY decoding agrees with hdparm on the same words") {
    TTreeData_SMART r;
    r.IdentifyData = ParseHexWords(kIdentifySampleWords);
    DecodeIdentifySector(r);

    CHECK(IdentifyText(r.IdentifyData, kIdentifyModelOffset, kIdentifyModelLength) ==
          Wide(HdparmField("Model Number:")));
    CHECK(IdentifyText(r.IdentifyData, kIdentifySerialOffset, kIdentifySerialLength) ==
          Wide(HdparmField("Serial Number:")));
    CHECK(IdentifyText(r.IdentifyData, kIdentifyFirmwareOffset, kIdentifyFirmwareLength) ==
          Wide(HdparmField("Firmware Revision:")));

    // "Supported: 8 7 6 5": the highest major version is 8.
    CHECK(HdparmField("Supported:").starts_with("8 "));
    CHECK(r.ATA_Revision == L"ATA8-ACS version 4");

    // "cache/buffer size  = 8192 KBytes"
    const int cacheKb = std::atoi(HdparmField("cache/buffer size  =").c_str());
    // hdparm gives kilobytes while the record holds whole megabytes, so the expected value uses
    // integer division: 8192 KB gives "8 MB".
    CHECK(r.CacheSize == std::to_wstring(cacheKb / 1024) + L" MB");

    // "DMA: ... udma4 *udma5 udma6": the last listed mode is the highest, the starred one active.
    const std::string dma = HdparmField("DMA:");
    // The digit right after "*udma" is the active mode; only single-digit modes can be read this
    // way.
    const auto active = dma.find("*udma");
    REQUIRE(active != std::string::npos);
    CHECK(r.UDMA_Active == L"UDMA mode " + Wide(dma.substr(active + 5, 1)));
    // rfind finds the last listed mode, which is taken as the highest one.
    CHECK(r.UDMA_Max == L"UDMA mode " + Wide(dma.substr(dma.rfind("udma") + 4, 1)));

    CHECK(r.APM_Supported);
    CHECK(r.APM_Enabled);
    CHECK(r.APM_Current == std::atoi(HdparmField("Advanced power management level:").c_str()));
    CHECK(r.AAM_Supported);
    CHECK(r.AAM_Enabled);
    CHECK(HdparmField("Recommended acoustic management value:") ==
          std::to_string(r.AAM_Recommended) + ", current value: " + std::to_string(r.AAM_Current));

    // The upper-cased text is compared with r.WWN.
    std::wstring wwn = Wide(HdparmField("Logical Unit WWN Device Identifier:"));
    for (wchar_t& c : wwn)
        c = static_cast<wchar_t>(std::towupper(c));
    CHECK(r.WWN_Present);
    CHECK(r.WWN == wwn);
}

// Each row pairs word 80 (major version bits) and word 81 (minor code) with the exact text,
// trailing blank included.
TEST_CASE("ATA revision texts") {
    struct Case {
        std::uint16_t w80, w81;
        std::wstring_view text;
    };
    const Case cases[] = {
        {0x00A0, 26, L"ATA/ATAPI-7 T13 1532D version 1"},  // bits 5 and 7
        {0x00A0, 99, L"ATA/ATAPI-7 "},                     // unlisted minor keeps a trailing blank
        {0x00A0, 0, L"ATA/ATAPI-7"},
        {0x000E, 0, L"Unknown"},  // bits 1 to 3
        {0x0006, 7, L"ATA-2 X3T10 948D revision 2k"},
        {0x01F0, 263, L"ATA8-ACS version 2d"},
        {0x0000, 0, L"Unknown"},
        {0xFFFF, 0xFFFF, L"Unknown"},  // not reported
    };
    // CAPTURE shows both words when a row fails.
    for (const Case& c : cases) {
        CAPTURE(c.w80);
        CAPTURE(c.w81);
        CHECK(AtaRevisionText(c.w80, c.w81) == c.text);
    }
}

// The cache table pins down how CacheSizeText rounds: 30720 and 34816 both give "16 MB", 2048
// gives "1024 KB", and 0 gives "0 KB".
TEST_CASE("cache size and UDMA texts") {
    struct CacheCase {
        std::uint16_t w21;
        std::wstring_view text;
    };
    const CacheCase caches[] = {
        {4096, L"2 MB"},   {2048, L"1024 KB"}, {30720, L"16 MB"},
        {34816, L"16 MB"}, {0, L"0 KB"},       {65535, L"32 MB"},
    };
    for (const CacheCase& c : caches)
        CHECK(CacheSizeText(c.w21) == c.text);
    // The UDMA cases show that the highest set bit picks the mode: 0x7F gives mode 6, 0x80 gives
    // mode 7, and no bits gives "Unknown".
    CHECK(UdmaModeText(0) == L"Unknown");
    CHECK(UdmaModeText(0x01) == L"UDMA mode 0");
    CHECK(UdmaModeText(0x7F) == L"UDMA mode 6");
    CHECK(UdmaModeText(0x80) == L"UDMA mode 7");
}

TEST_CASE("strings come back in reading order, NUL-padded") {
    TTreeData_SMART r;
    // The model is built with two leading blanks to check that decoding trims them.
    r.IdentifyData = IdentifyBuilder{}.Model("  Some Disk 123").Serial("SN42").Firmware("FW1").bytes;
    DecodeIdentifySector(r);
    CHECK(IdentifyText(r.IdentifyData, kIdentifyModelOffset, kIdentifyModelLength) == L"Some Disk 123");
    // "Some Disk 123" has 13 characters, so every byte from there to the end of the 40-byte model
    // field must be NUL.
    for (std::size_t i = kIdentifyModelOffset + 13; i < kIdentifyModelOffset + kIdentifyModelLength; ++i)
        CHECK(r.IdentifyData[i] == 0);
    CHECK(IdentifyText(r.IdentifyData, kIdentifySerialOffset, kIdentifySerialLength) == L"SN42");
    CHECK(IdentifyText(r.IdentifyData, kIdentifyFirmwareOffset, kIdentifyFirmwareLength) == L"FW1");
    CHECK(IdentifyHasModel(r.IdentifyData));
    // The builder writes no world wide name, so none must be reported.
    CHECK_FALSE(r.WWN_Present);
    CHECK(r.WWN.empty());

    // A default record is decoded without any builder data, and its sector must still show no
    // model.
    TTreeData_SMART empty;
    DecodeIdentifySector(empty);
    CHECK_FALSE(IdentifyHasModel(empty.IdentifyData));
}
