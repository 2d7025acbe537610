// analysis/smart_identify.cpp — IDENTIFY DEVICE decoding.
#include "analysis/smart_identify.h"

#include <algorithm>
#include <bit>

namespace {

// Reads 16-bit word index (0 to 255) of the sector, low byte first.
std::uint16_t Word(const std::array<std::uint8_t, kSectorSize>& data, std::size_t index) noexcept {
    return static_cast<std::uint16_t>(data[2 * index] | (data[2 * index + 1] << 8));
}

bool Bit(std::uint16_t word, int bit) noexcept {
    return ((word >> bit) & 1) != 0;
}

bool IsBlank(std::uint8_t c) noexcept {
    return c == ' ' || c == 0;
}

// Swaps the bytes of each word in place, then trims blanks and pads with NULs.
void RewriteString(std::array<std::uint8_t, kSectorSize>& data, std::size_t offset, std::size_t length) {
    // ATA strings store each character pair with the first character in the high byte, so the swap
    // restores reading order; with an odd length the last byte is not swapped. The text is then
    // trimmed of spaces and NULs at both ends, shifted to the start and NUL-padded. Because the
    // sector is rewritten in place, a repeated call swaps the texts again.
    std::uint8_t* text = data.data() + offset;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        std::swap(text[i], text[i + 1]);
    std::size_t first = 0;
    while (first < length && IsBlank(text[first]))
        ++first;
    std::size_t last = length;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    std::copy(text + first, text + last, text);
    std::fill(text + (last - first), text + length, std::uint8_t{0});
}

struct RevisionName {
    int major;
    int minor;
    const wchar_t* text;
};
// Matched on both the major version found in word 80 and the exact value of word 81.
constexpr RevisionName kRevisionNames[] = {
    {1, 1, L"ATA (ATA-1) X3T9.2 781D prior to revision 4"},
    {1, 2, L"ATA-1 published, ANSI X3.221-1994"},
    {1, 3, L"ATA (ATA-1) X3T10 781D revision 4"},
    {2, 4, L"ATA-2 published, ANSI X3.279-1996"},
    {2, 5, L"ATA-2 X3T10 948D prior to revision 2k"},
    {3, 6, L"ATA-3 X3T10 2008D revision 1"},
    {2, 7, L"ATA-2 X3T10 948D revision 2k"},
    {3, 8, L"ATA-3 X3T10 2008D revision 0"},
    {2, 9, L"ATA-2 X3T10 948D revision 3"},
    {3, 10, L"ATA-3 published, ANSI X3.298-199x"},
    {3, 11, L"ATA-3 X3T10 2008D revision 6"},
    {3, 12, L"ATA-3 X3T13 2008D revision 7 and 7a"},
    {4, 13, L"ATA/ATAPI-4 X3T13 1153D version 6"},
    {4, 14, L"ATA/ATAPI-4 T13 1153D version 13"},
    {4, 15, L"ATA/ATAPI-4 X3T13 1153D version 7"},
    {4, 16, L"ATA/ATAPI-4 T13 1153D version 18"},
    {4, 17, L"ATA/ATAPI-4 T13 1153D version 15"},
    {4, 18, L"ATA/ATAPI-4 published, ANSI INCITS 317-1998"},
    {5, 19, L"ATA/ATAPI-5 T13 1321D version 3"},
    {4, 20, L"ATA/ATAPI-4 T13 1153D version 14"},
    {5, 21, L"ATA/ATAPI-5 T13 1321D version 1"},
    {5, 22, L"ATA/ATAPI-5 published, ANSI INCITS 340-2000"},
    {4, 23, L"ATA/ATAPI-4 T13 1153D version 17"},
    {6, 24, L"ATA/ATAPI-6 T13 1410D version 0"},
    {6, 25, L"ATA/ATAPI-6 T13 1410D version 3a"},
    {7, 26, L"ATA/ATAPI-7 T13 1532D version 1"},
    {6, 27, L"ATA/ATAPI-6 T13 1410D version 2"},
    {6, 28, L"ATA/ATAPI-6 T13 1410D version 1"},
    {7, 29, L"ATA/ATAPI-7 published ANSI INCITS 397-2005."},
    {7, 30, L"ATA/ATAPI-7 T13 1532D version 0"},
    {7, 33, L"ATA/ATAPI-7 T13 1532D version 4a"},
    {6, 34, L"ATA/ATAPI-6 published, ANSI INCITS 361-2002"},
    {8, 39, L"ATA8-ACS version 3c"},
    {8, 40, L"ATA8-ACS version 6"},
    {8, 41, L"ATA8-ACS version 4"},
    {8, 51, L"ATA8-ACS version 3e"},
    {8, 57, L"ATA8-ACS version 4c"},
    {8, 66, L"ATA8-ACS version 3f"},
    {8, 82, L"ATA8-ACS version 3b"},
    {8, 263, L"ATA8-ACS version 2d"},
};

// Only the low four bits of v select the digit.
wchar_t HexDigit(unsigned v) noexcept {
    return L"0123456789ABCDEF"[v & 15];
}

}  // namespace

// Resets every IDENTIFY-derived field to empty, false or 0 and zeroes the stored sector.
void ClearIdentifyFields(TTreeData_SMART& record) noexcept {
    record.ATA_Revision.clear();
    record.CacheSize.clear();
    record.UDMA_Max.clear();
    record.UDMA_Active.clear();
    record.WWN_Present = false;
    record.WWN.clear();
    record.AAM_Supported = record.AAM_Enabled = false;
    record.AAM_Current = record.AAM_Recommended = 0;
    record.APM_Supported = record.APM_Enabled = false;
    record.APM_Current = record.APM_Recommended = 0;
    record.IdentifyData.fill(0);
}

// The major version is the highest set bit from 8 down to 1 of word 80; only versions 4 to 8 have
// names, so anything else reads "Unknown". For example, word 80 = 0x00F0 gives major 7. A table
// match on both words returns that entry's full text, while a nonzero word 81 with no match leaves
// the major name followed by a space.
std::wstring AtaRevisionText(std::uint16_t word80, std::uint16_t word81) {
    // 0000h and FFFFh both mean "not reported".
    if (word80 == 0xFFFF)
        word80 = 0;
    if (word81 == 0xFFFF)
        word81 = 0;
    int major = 0;
    for (int bit = 8; bit >= 1; --bit) {
        if (Bit(word80, bit)) {
            major = bit;
            break;
        }
    }
    static constexpr const wchar_t* kMajorNames[] = {L"ATA/ATAPI-4", L"ATA/ATAPI-5", L"ATA/ATAPI-6",
                                                     L"ATA/ATAPI-7", L"ATA8-ACS"};
    std::wstring text = major >= 4 ? kMajorNames[major - 4] : L"Unknown";
    if (word81 != 0) {
        text += L' ';
        for (const RevisionName& r : kRevisionNames) {
            if (r.major == major && r.minor == word81)
                return r.text;
        }
    }
    return text;
}

std::wstring CacheSizeText(std::uint16_t word21) {
    // Word 21 counts 512-byte units: 0x4000 gives 8192 KB, which is shown as 8 MB. Sizes up to
    // 1024 KB stay in KB, and megabyte counts one away from 16, 32 or 64 are rounded onto them.
    const unsigned kb = word21 * 512u / 1024u;
    if (kb <= 1024)
        return std::to_wstring(kb) + L" KB";
    unsigned mb = kb / 1024;
    if (mb == 15 || mb == 17)
        mb = 16;
    else if (mb == 31 || mb == 33)
        mb = 32;
    else if (mb == 63 || mb == 65)
        mb = 64;
    return std::to_wstring(mb) + L" MB";
}

std::wstring UdmaModeText(std::uint8_t modeBits) {
    if (modeBits == 0)
        return L"Unknown";
    // The mode is the index of the highest set bit; for example, 0x7F gives bit_width 7 and UDMA
    // mode 6.
    return L"UDMA mode " + std::to_wstring(std::bit_width(modeBits) - 1);
}

// The string fields are rewritten in place first, so IdentifyText and IdentifyHasModel read the
// texts in order afterwards.
void DecodeIdentifySector(TTreeData_SMART& record) {
    auto& data = record.IdentifyData;
    RewriteString(data, kIdentifySerialOffset, kIdentifySerialLength);
    RewriteString(data, kIdentifyFirmwareOffset, kIdentifyFirmwareLength);
    RewriteString(data, kIdentifyModelOffset, kIdentifyModelLength);

    SetCapped(record.ATA_Revision, AtaRevisionText(Word(data, 80), Word(data, 81)), kCapAtaRevision);
    const std::uint16_t udma = Word(data, 88);
    // The low byte of word 88 holds the supported UDMA modes and the high byte the active mode.
    SetCapped(record.UDMA_Max, UdmaModeText(static_cast<std::uint8_t>(udma & 0xFF)), kCapUdma);
    SetCapped(record.UDMA_Active, UdmaModeText(static_cast<std::uint8_t>(udma >> 8)), kCapUdma);
    SetCapped(record.CacheSize, CacheSizeText(Word(data, 21)), kCapCacheSize);

    // Bit 8 of word 84 flags a World Wide Name. Words 108 to 111 then give four hex digits each,
    // 16 characters in all.
    record.WWN_Present = Bit(Word(data, 84), 8);
    record.WWN.clear();
    if (record.WWN_Present) {
        // The name is four words, most significant word first, each word high byte first (the
        // NAA nibble leads), as the ATA standard and disk tools print it.
        for (std::size_t w = 108; w <= 111; ++w) {
            const unsigned word = Word(data, w);
            for (int shift = 12; shift >= 0; shift -= 4)
                record.WWN += HexDigit(word >> shift);
        }
    }
    // Bit 9 of words 83 and 86 marks AAM as supported and enabled, and bit 3 does the same for
    // APM. Words 94 and 91 carry the current level in the low byte and the recommended level in
    // the high byte.
    const std::uint16_t supported = Word(data, 83);
    const std::uint16_t enabled = Word(data, 86);
    record.AAM_Supported = Bit(supported, 9);
    record.AAM_Enabled = Bit(enabled, 9);
    record.AAM_Current = static_cast<std::uint8_t>(Word(data, 94) & 0xFF);
    record.AAM_Recommended = static_cast<std::uint8_t>(Word(data, 94) >> 8);
    record.APM_Supported = Bit(supported, 3);
    record.APM_Enabled = Bit(enabled, 3);
    record.APM_Current = static_cast<std::uint8_t>(Word(data, 91) & 0xFF);
    record.APM_Recommended = static_cast<std::uint8_t>(Word(data, 91) >> 8);
}

std::wstring IdentifyText(const std::array<std::uint8_t, kSectorSize>& data,
                          std::size_t offset,
                          std::size_t length) {
    std::wstring text;
    // Bytes are widened one by one and reading stops at the first NUL, the end of the field or the
    // end of the sector.
    for (std::size_t i = offset; i < offset + length && i < data.size() && data[i] != 0; ++i)
        text += static_cast<wchar_t>(data[i]);
    return text;
}

bool IdentifyHasModel(const std::array<std::uint8_t, kSectorSize>& data) noexcept {
    // Treats the model as present when any of its first three bytes is nonzero.
    return data[kIdentifyModelOffset] != 0 || data[kIdentifyModelOffset + 1] != 0 ||
           data[kIdentifyModelOffset + 2] != 0;
}
