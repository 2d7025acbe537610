// customization/test_fonts.h — sfnt files made in memory for the font tests: a table directory and
// "name" and "OS/2" tables with the records a case needs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_fonts {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits in big-endian order, the way sfnt fields are stored.
inline void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
inline void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}
// Overwrites two bytes in place; at + 1 must lie inside out.
inline void Set16(Bytes& out, std::size_t at, unsigned value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

struct NameRecord {
    unsigned platform, encoding, language, nameId;
    Bytes text;
};

// Each UTF-16 code unit becomes two big-endian bytes; a surrogate pair stays as two units.
inline Bytes Utf16Be(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text)
        Put16(out, c);
    return out;
}
// Copies each char as one byte, with no conversion.
inline Bytes Latin(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Lays out the header (format, count, and a string offset of 6 plus 12 per record), then the
// 12-byte records, then all strings back to back. Each record's offset is relative to the string
// area. Example: with two records of 4 and 6 bytes, the strings start at 30 and the offsets are 0
// and 4.
inline Bytes NameTable(const std::vector<NameRecord>& records, unsigned format = 0) {
    Bytes table;
    Put16(table, format);
    Put16(table, static_cast<unsigned>(records.size()));
    Put16(table, static_cast<unsigned>(6 + 12 * records.size()));
    Bytes strings;
    for (const NameRecord& r : records) {
        Put16(table, r.platform);
        Put16(table, r.encoding);
        Put16(table, r.language);
        Put16(table, r.nameId);
        Put16(table, static_cast<unsigned>(r.text.size()));
        Put16(table, static_cast<unsigned>(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

// A zeroed 78-byte table with only fsSelection set, at byte 62.
inline Bytes Os2Table(unsigned fsSelection) {
    Bytes table(78, 0);
    Set16(table, 62, fsSelection);
    return table;
}

// An sfnt file with the given tables laid one after another behind the directory.
inline Bytes Sfnt(const std::vector<std::pair<std::string, Bytes>>& tables,
                  std::uint32_t version = 0x00010000) {
    // The header holds the version and table count; the three search fields of the sfnt header
    // stay zero. Each 16-byte directory entry gets the tag bytes, a zero checksum, an offset and a
    // length, and the tables follow with no padding. Example: with two tables of 10 and 20 bytes,
    // the offsets are 44 and 54. Each tag must be four characters long for these offsets to hold.
    Bytes out;
    Put32(out, version);
    Put16(out, static_cast<unsigned>(tables.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * tables.size());
    for (const auto& [tag, bytes] : tables) {
        out.insert(out.end(), tag.begin(), tag.end());
        Put32(out, 0);
        Put32(out, offset);
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& table : tables)
        out.insert(out.end(), table.second.begin(), table.second.end());
    return out;
}

}  // namespace test_fonts
