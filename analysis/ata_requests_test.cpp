// Golden bytes of the four request layouts (32-bit, as the program sends them) and the 64-bit
// variants of the pass-through structures.
#include "analysis/ata_requests.h"

#include <doctest/doctest.h>

#include <string>

namespace {

// Bytes from hex text; blanks and dots are ignored ("00*19" repeats a byte).
std::vector<std::uint8_t> Hex(std::string_view text) {
    // Takes two hex digits per byte, skips blanks and dots, and a '*' with a decimal count repeats
    // the byte. For example "00 00*19" gives 20 zero bytes, which makes the DFP input 12 + 20 = 32
    // bytes.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '.') {
            ++i;
            continue;
        }
        // std::stoul throws on text that isn't hex, so a malformed golden string fails the test
        // with an exception.
        const auto value = static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16));
        i += 2;
        std::size_t repeat = 1;
        if (i < text.size() && text[i] == '*') {
            std::size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            repeat = std::stoul(std::string(text.substr(i + 1, end - i - 1)));
            i = end;
        }
        bytes.insert(bytes.end(), repeat, value);
    }
    return bytes;
}

// Uppercase digits with no separators, so both sides of a byte comparison become strings that
// doctest prints readably on a mismatch.
std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        text += "0123456789ABCDEF"[b >> 4];
        text += "0123456789ABCDEF"[b & 15];
    }
    return text;
}

// Fields in order are length, parameter, feature, command and device. Device 3 in kReadData shows
// up in the SAT device byte and the miniport drive byte.
const AtaCommand kIdentify{512, 1, 0, kAtaIdentifyDevice, 0};
const AtaCommand kEnable{0, 0, kSmartEnableOperations, kAtaSmart, 0};
const AtaCommand kReadData{512, 0, kSmartReadData, kAtaSmart, 3};

}  // namespace

// Output sizes trace as data offset plus length: ATA 44 + 512 = 556, SAT 80 + 512 = 592, miniport
// 512 + 28 + 17 = 557, and 17 or 45 for ENABLE.
TEST_CASE("golden request bytes, 32-bit layouts") {
    struct Case {
        const char* name;
        IoctlPacket packet;
        std::uint32_t code;
        const char* input;
        std::size_t outputSize;
        std::size_t dataOffset;
    };
    const Case cases[] = {
        {"DFP IDENTIFY", BuildDfpRequest(kIdentify), 0x7C088, "00020000 00010100 00A0EC00 00 00*19", 529, 16},
        {"DFP READ DATA", BuildDfpRequest(kReadData), 0x7C088, "00020000 D001014F C2A0B000 00 00*19", 529,
         16},
        {"DFP ENABLE", BuildDfpRequest(kEnable), 0x7C088, "00020000 D801014F C2A0B000 00 00*19", 17, 16},
        {"ATA ENABLE", BuildAtaPassThrough(kEnable, 4), 0x4D02C,
         "2800 0000 00000000 00000000 0A000000 00000000 2C000000 00*8 D801004FC2E0B000 00000000", 44, 44},
        {"ATA IDENTIFY", BuildAtaPassThrough(kIdentify, 4), 0x4D02C,
         "2800 0200 00000000 00020000 0A000000 00000000 2C000000 00*8 0001000000 00EC00 00000000 CF 00*511",
         556, 44},
        {"ATA READ DATA", BuildAtaPassThrough(kReadData, 4), 0x4D02C,
         "2800 0200 00000000 00020000 0A000000 00000000 2C000000 00*8 D001004FC2E0B000 00000000 CF 00*511",
         556, 44},
        {"SAT ENABLE", BuildScsiPassThroughSat(kEnable, 4), 0x4D004,
         "2C00 00 000000 0C 18 01 000000 00000000 0A000000 50000000 30000000 A1060ED8 00004FC2 00B00000 "
         "00000000",
         80, 80},
        {"SAT IDENTIFY", BuildScsiPassThroughSat(kIdentify, 4), 0x4D004,
         "2C00 00 000000 0C 18 01 000000 00020000 0A000000 50000000 30000000 A1080E00 01000000 00EC0000 "
         "00000000",
         592, 80},
        {"SAT READ DATA", BuildScsiPassThroughSat(kReadData, 4), 0x4D004,
         "2C00 00 000000 0C 18 01 000000 00020000 0A000000 50000000 30000000 A1080ED0 01004FC2 03B00000 "
         "00000000",
         592, 80},
        {"MINIPORT IDENTIFY", *BuildScsiMiniport(kIdentify), 0x4D008,
         "1C000000 534353494449534B 05000000 01051B00 00000000 11020000 00000000 0000000000 00EC00 00 00*19",
         557, 44},
        {"MINIPORT READ DATA", *BuildScsiMiniport(kReadData), 0x4D008,
         "1C000000 534353494449534B 05000000 02051B00 00000000 11020000 00000000 D001004FC2 00B000 03 00*19",
         557, 44},
        {"MINIPORT ENABLE", *BuildScsiMiniport(kEnable), 0x4D008,
         "1C000000 534353494449534B 05000000 04051B00 00000000 11000000 00000000 D800004FC2 00B000 00 00*19",
         45, 44},
    };
    // CAPTURE attaches the case name to any failing CHECK in this iteration.
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(c.packet.code == c.code);
        // Both sides go through hex text, so a wrong byte shows its position in the message.
        CHECK(ToHex(c.packet.input) == ToHex(Hex(c.input)));
        CHECK(c.packet.outputSize == c.outputSize);
        CHECK(c.packet.dataOffset == c.dataOffset);
    }
}

TEST_CASE("64-bit pass-through layouts") {
    CHECK(AtaPassThroughExSize(4) == 40);
    CHECK(AtaPassThroughExSize(8) == 48);
    CHECK(ScsiPassThroughSize(4) == 44);
    CHECK(ScsiPassThroughSize(8) == 56);

    // 48-byte structure plus the 4-byte filler gives data at 52.
    const IoctlPacket ata = BuildAtaPassThrough(kReadData, 8);
    CHECK(ata.dataOffset == 52);
    CHECK(ata.input.size() == 52 + 512);
    // Checks only the low byte of each multi-byte field.
    CHECK(ata.input[0] == 48);
    CHECK(ata.input[24] == 52);              // DataBufferOffset, 8 bytes at 24
    CHECK(ata.input[40] == kSmartReadData);  // CurrentTaskFile at 40
    CHECK(ata.input[46] == kAtaSmart);

    const IoctlPacket sat = BuildScsiPassThroughSat(kReadData, 8);
    CHECK(sat.input.size() == 56);
    // 56 + 4 + 32 = 92, with the sense bytes at 56 + 4 = 60.
    CHECK(sat.dataOffset == 92);
    CHECK(sat.input[24] == 92);    // DataBufferOffset
    CHECK(sat.input[32] == 60);    // SenseInfoOffset
    CHECK(sat.input[36] == 0xA1);  // Cdb
    CHECK(sat.input[45] == kAtaSmart);
}

TEST_CASE("the miniport has no request for unknown SMART features") {
    // 0xD9 is not one of the five features the miniport maps.
    CHECK_FALSE(BuildScsiMiniport({0, 0, 0xD9, kAtaSmart, 0}).has_value());
    // Byte 16 is the low byte of the control code 0x1B050B.
    CHECK(BuildScsiMiniport({512, 0, kSmartReadLog, kAtaSmart, 0})->input[16] == 0x0B);
}
