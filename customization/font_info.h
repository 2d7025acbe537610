// customization/font_info.h — the descriptive names of a TrueType font, read straight from the file's
// sfnt tables ("name" and "OS/2"); nothing is loaded into the system. Only the bytes needed are read,
// through a small block cache, and every read is checked against the file's size: truncated or crafted
// files give false or an empty name, never a read outside the file.
//
// The readers work on a FontBytes source, so they run on a file (font_file.h on Windows, a stdio file
// natively) or on bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Random access to a font's bytes.
class FontBytes {
public:
    virtual ~FontBytes() = default;
    // The file's size in bytes.
    [[nodiscard]] virtual std::uint64_t Size() const = 0;
    // Fills `out` from `offset`; false when the bytes are not all there (or the read fails).
    [[nodiscard]] virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

// Bytes held in memory (tests, crafted fonts).
class MemoryFontBytes : public FontBytes {
public:
    explicit MemoryFontBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::vector<std::uint8_t> bytes_;
};

struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool operator==(const TFontStyles&) const = default;
};

// The eight descriptive names (name ids 0 to 7) and the bold and italic flags of "OS/2".
struct TFontInfoRec {
    std::wstring Copyright;       // 0
    std::wstring FontSysName;     // 1, family
    std::wstring FontSubfamily;   // 2
    std::wstring identifier;      // 3, unique identifier
    std::wstring Fullfontname;    // 4
    std::wstring Version;         // 5
    std::wstring PostscriptName;  // 6
    std::wstring Trademark;       // 7
    TFontStyles FontStyles;
};

// Reverses the four bytes of a 32-bit value (big-endian to machine order).
void SwapLong(std::uint32_t& value) noexcept;

// True when the source is a TrueType font (version 00 01 00 00) whose table directory could be read
// and whose "name" table, if present, has format 0 and could be read whole. Info is cleared first.
// For each name id the text of the best record wins: language `language` (rank 3) over language 0
// (rank 2) over any other (rank 1); at equal rank a Unicode record (platform 0, or 3 with encoding 1)
// replaces an earlier one. Collections and CFF-outline fonts give false.
bool ReadTrueTypeInfoFrom(const FontBytes& source, std::uint16_t language, TFontInfoRec& info);

// The full name (name id 4) of the first Windows-platform record, or empty. A collection (.ttc) answers
// for its first font. Texts longer than 512 bytes give empty.
std::wstring GetTrueTypeFullNameFrom(const FontBytes& source);
