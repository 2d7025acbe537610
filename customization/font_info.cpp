// customization/font_info.cpp — the TrueType name readers on a byte source.
#include "customization/font_info.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF (the Macintosh platform's English names).
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Only a plain TrueType header (version 1.0) is accepted by ReadTrueTypeInfoFrom; collections and
// other headers make it fail.
constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr std::size_t kMaxFullNameBytes = 512;

// Reads through a few cached blocks, so the many small reads of a name table cost one file read each
// block. Every read is checked against the source's size.
class BlockReader {
public:
    explicit BlockReader(const FontBytes& source) : source_(source), size_(source.Size()) {}

    std::uint64_t Size() const { return size_; }

    // A range is served block by block: offset 16380, length 8 takes 4 bytes from the block at 0
    // and 4 from the block at 16384. A zero-length read succeeds without touching the source.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > size_ || out.size() > size_ - offset)
            return false;
        std::size_t done = 0;
        while (done < out.size()) {
            const std::uint64_t at = offset + done;
            const Block* block = BlockAt(at - at % kBlockSize);
            if (!block)
                return false;
            const std::size_t inBlock = static_cast<std::size_t>(at - block->start);
            if (inBlock >= block->length)
                return false;
            const std::size_t n = std::min(out.size() - done, block->length - inBlock);
            std::memcpy(out.data() + done, block->bytes.data() + inBlock, n);
            done += n;
        }
        return true;
    }

    bool U16(std::uint64_t offset, std::uint16_t& value) {
        std::uint8_t b[2];
        if (!Read(offset, b))
            return false;
        // Font data is big-endian: the first byte is the high one.
        value = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
        return true;
    }

    bool U32(std::uint64_t offset, std::uint32_t& value) {
        std::uint8_t b[4];
        if (!Read(offset, b))
            return false;
        // memcpy loads the bytes in host order and SwapLong reverses them, giving the big-endian
        // value on a little-endian host.
        std::memcpy(&value, b, 4);
        SwapLong(value);
        return true;
    }

private:
    static constexpr std::size_t kBlockSize = 16384;
    static constexpr std::size_t kBlocks = 4;
    struct Block {
        std::uint64_t start = 0;
        std::size_t length = 0;
        bool valid = false;
        std::vector<std::uint8_t> bytes;  // sized when the block is read
    };

    // `start` is block-aligned and below the size, since Read bounds the range first. A cached
    // block is reused; otherwise the slot at next_ is replaced round-robin, marked invalid until
    // its read succeeds so a failed read leaves no stale block. The last block is short: with a
    // 20000-byte source, the block at 16384 holds 3616 bytes.
    const Block* BlockAt(std::uint64_t start) {
        for (Block& block : blocks_)
            if (block.valid && block.start == start)
                return &block;
        Block& block = blocks_[next_];
        next_ = (next_ + 1) % kBlocks;
        block.valid = false;
        block.start = start;
        block.length = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - start));
        block.bytes.resize(block.length);
        if (!source_.ReadAt(start, std::span(block.bytes.data(), block.length)))
            return nullptr;
        block.valid = true;
        return &block;
    }

    const FontBytes& source_;
    std::uint64_t size_;
    std::array<Block, kBlocks> blocks_;
    std::size_t next_ = 0;
};

// UTF-16 big-endian units up to the first NUL; an odd last byte is ignored.
std::wstring FromUtf16Be(std::span<const std::uint8_t> bytes) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Each big-endian pair becomes one wchar_t; surrogate pairs pass through as two units.
        const wchar_t unit = static_cast<wchar_t>(bytes[i] << 8 | bytes[i + 1]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

// One byte per character up to the first NUL: Mac OS Roman for the Macintosh platform's Roman
// encoding, else the byte's own code.
std::wstring FromSingleBytes(std::span<const std::uint8_t> bytes, bool macRoman) {
    std::wstring text;
    text.reserve(bytes.size());
    for (std::uint8_t byte : bytes) {
        if (byte == 0)
            break;
        text.push_back(macRoman && byte >= 0x80 ? static_cast<wchar_t>(kMacRoman[byte - 0x80])
                                                : static_cast<wchar_t>(byte));
    }
    return text;
}

// Compares four bytes; with ignoreCase only ASCII letters are folded, so "NAME" matches "name".
bool TagIs(const std::uint8_t* tag, const char* name, bool ignoreCase) {
    for (int i = 0; i < 4; ++i) {
        char a = static_cast<char>(tag[i]);
        char b = name[i];
        if (ignoreCase) {
            if (a >= 'a' && a <= 'z')
                a = static_cast<char>(a - 'a' + 'A');
            if (b >= 'a' && b <= 'z')
                b = static_cast<char>(b - 'a' + 'A');
        }
        if (a != b)
            return false;
    }
    return true;
}

// Maps the descriptive name IDs 0 to 7 to their fields; any other ID gives nullptr, and callers
// pass only 0 to 7.
std::wstring* NameField(TFontInfoRec& info, int nameId) {
    switch (nameId) {
        case 0:
            return &info.Copyright;
        case 1:
            return &info.FontSysName;
        case 2:
            return &info.FontSubfamily;
        case 3:
            return &info.identifier;
        case 4:
            return &info.Fullfontname;
        case 5:
            return &info.Version;
        case 6:
            return &info.PostscriptName;
        case 7:
            return &info.Trademark;
        default:
            return nullptr;
    }
}

}  // namespace

bool MemoryFontBytes::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    // The requested range must lie wholly inside the buffer; nothing is copied otherwise.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
        return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
}

void SwapLong(std::uint32_t& value) noexcept {
    // Reverses the byte order: 0x11223344 becomes 0x44332211.
    value = (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

// The header version is checked, the table directory (16-byte records from offset 12, each table's
// offset at +8) is scanned for "name" and "OS/2", the best record per name ID is kept, and then
// the style bits are read. Any failed read returns false.
bool ReadTrueTypeInfoFrom(const FontBytes& source, std::uint16_t language, TFontInfoRec& info) {
    info = {};
    BlockReader reader(source);
    std::uint32_t version = 0;
    std::uint16_t numTables = 0;
    if (!reader.U32(0, version) || version != kTrueTypeVersion || !reader.U16(4, numTables))
        return false;

    std::uint64_t nameOffset = 0, os2Offset = 0;
    bool hasName = false, hasOs2 = false;
    for (std::uint32_t i = 0; i < numTables; ++i) {
        std::uint8_t record[16];
        if (!reader.Read(12 + 16ull * i, record))
            return false;
        std::uint32_t offset = 0;
        std::memcpy(&offset, record + 8, 4);
        SwapLong(offset);
        // Table tags are matched ignoring case here.
        if (TagIs(record, "name", true)) {
            nameOffset = offset;
            hasName = true;
        } else if (TagIs(record, "OS/2", true)) {
            os2Offset = offset;
            hasOs2 = true;
        }
    }

    if (hasName) {
        // The name table starts with format, record count and string-storage offset; only format 0
        // is accepted.
        std::uint16_t format = 0, count = 0, stringOffset = 0;
        if (!reader.U16(nameOffset, format) || format != 0 || !reader.U16(nameOffset + 2, count) ||
            !reader.U16(nameOffset + 4, stringOffset))
            return false;
        std::array<std::wstring, 8> kept;
        std::array<int, 8> rank{};
        std::vector<std::uint8_t> text;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t record[12];
            if (!reader.Read(nameOffset + 6 + 12ull * i, record))
                return false;
            auto field = [&](int index) {
                return static_cast<std::uint16_t>(record[index] << 8 | record[index + 1]);
            };
            const std::uint16_t platform = field(0), encoding = field(2), lang = field(4), nameId = field(6),
                                length = field(8), offset = field(10);
            if (nameId > 7)
                continue;  // only the eight descriptive names are kept: their texts alone are read
            text.resize(length);
            // A record's text lies at the table start plus the storage offset plus its own offset;
            // the buffer is reused for each record.
            if (!reader.Read(nameOffset + stringOffset + offset, text))
                return false;
            // Windows records of symbol (0), BMP (1) and full-repertoire (10) fonts are all UTF-16.
            const bool unicode =
                platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10));
            std::wstring value =
                unicode ? FromUtf16Be(text) : FromSingleBytes(text, platform == 1 && encoding == 0);
            if (value.empty())
                continue;
            // Rank 3 for the requested language, 2 for language ID 0 (the Macintosh English ID), 1
            // for any other: asking for 0x0409, a Windows US English name outranks a Macintosh
            // English one.
            const int r = lang == language ? 3 : (lang == 0 ? 2 : 1);
            // On a tie a Unicode record replaces the kept one, so a Unicode text is preferred over
            // a single-byte one of the same rank.
            if (r > rank[nameId] || (r == rank[nameId] && unicode)) {
                kept[nameId] = std::move(value);
                rank[nameId] = r;
            }
        }
        // Only IDs with a kept record overwrite their field; the others stay empty from the reset.
        for (int id = 0; id < 8; ++id)
            if (rank[static_cast<std::size_t>(id)] > 0)
                *NameField(info, id) = kept[static_cast<std::size_t>(id)];
    }

    if (hasOs2) {
        std::uint16_t selection = 0;
        // fsSelection sits at offset 62 of the OS/2 table: bit 0 italic, bit 5 bold.
        if (!reader.U16(os2Offset + 62, selection))
            return false;
        info.FontStyles.italic = (selection & 0x0001) != 0;
        info.FontStyles.bold = (selection & 0x0020) != 0;
    }
    return true;
}

// Reads only the first font of a collection, takes the first "name" table, and returns the first
// Windows-platform (3) full-name (ID 4) record as UTF-16 big-endian, whatever its encoding or
// language.
std::wstring GetTrueTypeFullNameFrom(const FontBytes& source) {
    BlockReader reader(source);
    std::uint32_t tag = 0;
    std::uint64_t base = 0;
    if (!reader.U32(0, tag))
        return {};
    // A collection header gives the font count at 8 and the first font's offset at 12; that font's
    // header is read at `base`.
    if (tag == kCollectionTag) {
        std::uint32_t fonts = 0, first = 0;
        if (!reader.U32(8, fonts) || fonts == 0 || !reader.U32(12, first))
            return {};
        base = first;
    }
    std::uint16_t numTables = 0;
    if (!reader.U16(base + 4, numTables))
        return {};
    for (std::uint32_t i = 0; i < numTables; ++i) {
        std::uint8_t record[16];
        if (!reader.Read(base + 12 + 16ull * i, record))
            return {};
        // Here the "name" tag must match exactly.
        if (!TagIs(record, "name", false))
            continue;
        std::uint32_t table = 0;
        std::memcpy(&table, record + 8, 4);
        SwapLong(table);
        std::uint16_t count = 0, stringOffset = 0;
        if (!reader.U16(table + 2ull, count) || !reader.U16(table + 4ull, stringOffset))
            return {};
        for (std::uint32_t n = 0; n < count; ++n) {
            std::uint8_t name[12];
            if (!reader.Read(table + 6ull + 12ull * n, name))
                return {};
            auto field = [&](int index) {
                return static_cast<std::uint16_t>(name[index] << 8 | name[index + 1]);
            };
            if (field(0) != 3 || field(6) != 4)
                continue;
            const std::uint16_t length = field(8);
            // An empty or over-long first full-name record makes the whole result empty; later
            // records are not tried.
            if (length == 0 || length > kMaxFullNameBytes)
                return {};
            std::vector<std::uint8_t> text(length);
            if (!reader.Read(std::uint64_t{table} + stringOffset + field(10), text))
                return {};
            return FromUtf16Be(text);
        }
        // Only the first "name" table is examined; without a matching record the result is empty.
        return {};
    }
    return {};
}
