/*
 * Exercises the sfnt name readers on fonts built in memory with the test_fonts helpers. The tests
 * check which record's text wins and which files are refused. They also check that truncated,
 * patched and randomly mutated bytes give false or an empty name without a crash. Every in-memory
 * case goes through Read or FullName, which wrap the bytes in a MemoryFontBytes. Outside Windows,
 * a stdio-backed FontBytes reads installed fonts so the results can be compared field by field
 * with what fc-query prints, and a real font is fuzzed as well.
 */
#include "customization/font_info.h"

#include "customization/test_fonts.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace test_fonts;

// A font with an OS/2 table and one Windows Unicode record (platform 3, encoding 1, language
// 0x409) for each name id 0 to 7. The hostile-font test patches these bytes at fixed positions
// (the directory's second record, the name table's start), so changing the tables or their sizes
// moves those positions too.
Bytes SampleFont() {
    return Sfnt({{"OS/2", Os2Table(0x0021)},
                 {"name", NameTable({
                              {3, 1, 0x409, 0, Utf16Be(u"(c) Sample")},
                              {3, 1, 0x409, 1, Utf16Be(u"Sample Sans")},
                              {3, 1, 0x409, 2, Utf16Be(u"Bold Italic")},
                              {3, 1, 0x409, 3, Utf16Be(u"Sample:1")},
                              {3, 1, 0x409, 4, Utf16Be(u"Sample Sans Bold Italic")},
                              {3, 1, 0x409, 5, Utf16Be(u"Version 1.0")},
                              {3, 1, 0x409, 6, Utf16Be(u"SampleSans-BoldItalic")},
                              {3, 1, 0x409, 7, Utf16Be(u"Sample is a mark")},
                          })}});
}

// Hands back both the record and, through `ok`, the reader's verdict; `language` is the preferred
// language, 0 by default.
TFontInfoRec Read(const Bytes& bytes, bool& ok, std::uint16_t language = 0) {
    TFontInfoRec info;
    ok = ReadTrueTypeInfoFrom(MemoryFontBytes(bytes), language, info);
    return info;
}

std::wstring FullName(const Bytes& bytes) {
    return GetTrueTypeFullNameFrom(MemoryFontBytes(bytes));
}

}  // namespace

// Applying the swap twice gives back the starting value, so the swap is its own inverse.
TEST_CASE("SwapLong reverses the four bytes") {
    std::uint32_t value = 0x11223344;
    SwapLong(value);
    CHECK(value == 0x44332211u);
    SwapLong(value);
    CHECK(value == 0x11223344u);
}

// Each field comes from the matching name id of SampleFont, and its OS/2 value sets both flags;
// the full-name reader must agree with name id 4.
TEST_CASE("A font's eight names and its bold and italic flags") {
    bool ok = false;
    const TFontInfoRec info = Read(SampleFont(), ok);
    REQUIRE(ok);
    CHECK(info.Copyright == L"(c) Sample");
    CHECK(info.FontSysName == L"Sample Sans");
    CHECK(info.FontSubfamily == L"Bold Italic");
    CHECK(info.identifier == L"Sample:1");
    CHECK(info.Fullfontname == L"Sample Sans Bold Italic");
    CHECK(info.Version == L"Version 1.0");
    CHECK(info.PostscriptName == L"SampleSans-BoldItalic");
    CHECK(info.Trademark == L"Sample is a mark");
    CHECK(info.FontStyles == TFontStyles{true, true});
    CHECK(FullName(SampleFont()) == L"Sample Sans Bold Italic");
}

TEST_CASE("Which record's text wins") {
    struct Case {
        const char* what;
        std::vector<NameRecord> records;
        std::uint16_t language;
        const wchar_t* family;
    };
    // Every case asks for a language and checks only the family (name id 1), so each pair of
    // records competes for that one id.
    const Case cases[] = {
        {"Macintosh language 0 (rank 2) beats Windows 0x409 (rank 1)",
         {{1, 0, 0, 1, Latin("Mac Family")}, {3, 1, 0x409, 1, Utf16Be(u"Win Family")}},
         0x407,
         L"Mac Family"},
        {"the asked language beats language 0",
         {{1, 0, 0, 1, Latin("Mac Family")}, {3, 1, 0x407, 1, Utf16Be(u"Familie")}},
         0x407,
         L"Familie"},
        {"at equal rank the Unicode record wins, whatever comes first",
         {{0, 3, 0, 1, Utf16Be(u"Unicode Family")}, {1, 0, 0, 1, Latin("Mac Family")}},
         0x407,
         L"Unicode Family"},
        {"at equal rank a later Unicode record replaces an earlier one",
         {{1, 0, 0, 1, Latin("Mac Family")}, {0, 3, 0, 1, Utf16Be(u"Unicode Family")}},
         0x407,
         L"Unicode Family"},
        {"an empty text is not kept",
         {{3, 1, 0x409, 1, Utf16Be(u"Kept")}, {3, 1, 0x407, 1, Bytes{}}},
         0x407,
         L"Kept"},
        {"Mac OS Roman bytes become their characters",
         {{1, 0, 0, 1, Latin("Caf\x8e \xa9")}},
         0,
         L"Caf\u00e9 \u00a9"},
        {"a symbol font's Windows names are UTF-16 too",
         {{3, 0, 0x409, 1, Utf16Be(u"Symbolic")}},
         0,
         L"Symbolic"},
        {"an odd length drops the last byte", {{3, 1, 0x409, 1, Bytes{0, 'A', 0, 'B', 0}}}, 0, L"AB"},
        {"a text ends at its first NUL", {{3, 1, 0x409, 1, Bytes{0, 'A', 0, 0, 0, 'B'}}}, 0, L"A"},
        {"name ids above 7 are ignored", {{3, 1, 0x409, 16, Utf16Be(u"Typographic")}}, 0, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        bool ok = false;
        // Each font holds only a name table, so a missing OS/2 table must not make the read fail.
        const TFontInfoRec info = Read(Sfnt({{"name", NameTable(c.records)}}), ok, c.language);
        CHECK(ok);
        CHECK(info.FontSysName == c.family);
    }
}

TEST_CASE("What the info reader refuses and what it accepts") {
    // A name table of format 1 is refused outright, whereas a font with neither table still counts
    // as read, with every name empty.
    Bytes format1 = Sfnt({{"OS/2", Os2Table(0x21)}, {"name", NameTable({}, 1)}});
    Bytes bare = Sfnt({{"glyf", Bytes(8, 0)}});
    // Tags in other cases still match in the info reader, unlike in the full-name reader (see
    // upperTag below); the OS/2 value 0x20 must give bold alone.
    Bytes lowerTags =
        Sfnt({{"os/2", Os2Table(0x20)}, {"NAME", NameTable({{3, 1, 0x409, 1, Utf16Be(u"F")}})}});
    // Overwriting the leading four bytes turns the sample into a CFF-outline font or a collection
    // header without changing anything else, and the info reader refuses both.
    Bytes cff = SampleFont();
    std::memcpy(cff.data(), "OTTO", 4);
    Bytes collection = SampleFont();
    std::memcpy(collection.data(), "ttcf", 4);
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {"zero length", {}, false},
        {"CFF outlines", cff, false},
        {"a collection", collection, false},
        {"name table of format 1, even with an OS/2 table", format1, false},
        {"neither name nor OS/2", bare, true},
        {"tags compared without case", lowerTags, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // ok starts true, so the cases expecting false prove that the reader wrote its verdict.
        bool ok = true;
        const TFontInfoRec info = Read(c.bytes, ok);
        CHECK(ok == c.ok);
        // These extra checks are picked by the case's description, so renaming a `what` string
        // silently drops them.
        if (std::string(c.what) == "neither name nor OS/2")
            CHECK(info.FontSysName.empty());
        if (std::string(c.what) == "tags compared without case") {
            CHECK(info.FontSysName == L"F");
            CHECK(info.FontStyles == TFontStyles{true, false});
        }
    }
}

TEST_CASE("The full-name reader") {
    // 600 bytes exceed the 512-byte limit on the text, so the answer is empty even though the
    // record is a Windows one.
    const Bytes longName = Sfnt({{"name", NameTable({{3, 1, 0x409, 4, Bytes(600, 'x')}})}});
    const Bytes macOnly = Sfnt({{"name", NameTable({{1, 0, 0, 4, Latin("Mac Only")}})}});
    // The Macintosh record comes first and the 0x409 record last, yet the first Windows record
    // (language 0x407) wins: the full-name reader ignores language.
    const Bytes firstWindows = Sfnt({{"name", NameTable({{1, 0, 0, 4, Latin("Mac")},
                                                         {3, 1, 0x407, 4, Utf16Be(u"Schrift \u00c4")},
                                                         {3, 1, 0x409, 4, Utf16Be(u"Font")}})}});
    // The full-name reader looks up the tag with case, so a "NAME" table is not found.
    const Bytes upperTag = Sfnt({{"NAME", NameTable({{3, 1, 0x409, 4, Utf16Be(u"Hidden")}})}});
    // A collection of one font: header, one offset, then the font itself.
    Bytes collection;
    // Collection header of four 32-bit fields: tag, version, font count 1 and the offset of the
    // one font, which is 16 because the font follows the header directly.
    Put32(collection, 0x74746366);
    Put32(collection, 0x00010000);
    Put32(collection, 1);
    Put32(collection, 16);
    {
        // The font's table offsets count from the file's start, so lay it out 16 bytes further on.
        Bytes font = SampleFont();
        // numTables is the big-endian 16-bit value at bytes 4 and 5 of the sfnt header.
        const unsigned tables = static_cast<unsigned>(font[4] << 8 | font[5]);
        for (unsigned t = 0; t < tables; ++t) {
            // Directory records start after the 12-byte header, 16 bytes each, with the 32-bit
            // offset at +8; for example, the second record's offset lies at 12 + 16 + 8 = 36.
            const std::size_t at = 12 + 16 * t + 8;
            const std::uint32_t offset =
                (std::uint32_t{font[at]} << 24 | font[at + 1] << 16 | font[at + 2] << 8 | font[at + 3]) + 16;
            font[at] = static_cast<std::uint8_t>(offset >> 24);
            font[at + 1] = static_cast<std::uint8_t>(offset >> 16);
            font[at + 2] = static_cast<std::uint8_t>(offset >> 8);
            font[at + 3] = static_cast<std::uint8_t>(offset);
        }
        collection.insert(collection.end(), font.begin(), font.end());
    }
    struct Case {
        const char* what;
        Bytes bytes;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"600 bytes are too long", longName, L""},
        {"only a Macintosh full name", macOnly, L""},
        {"the first Windows record, whole UTF-16", firstWindows, L"Schrift \u00c4"},
        {"the tag is compared with case", upperTag, L""},
        {"a collection answers for its first font", collection, L"Sample Sans Bold Italic"},
        {"zero length", {}, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(FullName(c.bytes) == c.name);
    }
}

TEST_CASE("Hostile fonts: no read outside the file, false or empty") {
    const Bytes good = SampleFont();
    // The directory's second record is "name"; its offset field lies at 12 + 16 + 8.
    const std::size_t nameOffsetField = 12 + 16 + 8;
    // Start of the name table: the 12-byte header, two 16-byte directory records, then the 78
    // bytes laid out before it.
    const std::size_t nameTable = 12 + 2 * 16 + 78;
    Bytes pastEnd = good;
    // Raising the offset's top byte to 0x7F points the name table about 2 GiB on, far beyond the
    // file.
    pastEnd[nameOffsetField] = 0x7F;
    Bytes manyTables = good;
    // The table count at bytes 4 and 5 claims 65535 directory records, more than the file holds.
    Set16(manyTables, 4, 65535);
    Bytes manyNames = good;
    // The record count, the second 16-bit field of the name table, claims 65535 records.
    Set16(manyNames, nameTable + 2, 65535);
    Bytes textPastEnd = good;
    // Records begin 6 bytes into the name table and each record's text offset sits 10 bytes into
    // the record, so this moves the first record's text to 0xFFF0 past the string storage.
    Set16(textPastEnd, nameTable + 6 + 10, 0xFFF0);
    Bytes overlapping = good;  // OS/2 and name at the same offset
    // Copies the name table's offset into the first record's offset field, so both tables start at
    // the same bytes; that overlap alone must not fail the read.
    std::memcpy(overlapping.data() + 12 + 8, overlapping.data() + nameOffsetField, 4);
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {"name table past the end", pastEnd, false}, {"65535 tables", manyTables, false},
        {"65535 name records", manyNames, false},    {"a text past the end", textPastEnd, false},
        {"overlapping tables", overlapping, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // ok starts opposite to the expected verdict, so the check passes only if the reader wrote
        // it.
        bool ok = !c.ok;
        (void)Read(c.bytes, ok);
        CHECK(ok == c.ok);
        (void)FullName(c.bytes);
    }
    // Every truncation of a good font.
    for (std::size_t length = 0; length < good.size(); ++length) {
        CAPTURE(length);
        // Every prefix shorter than the sample, from zero bytes up, must be refused; the full-name
        // reader is only required not to crash.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        bool ok = true;
        (void)Read(cut, ok);
        CHECK_FALSE(ok);
        (void)FullName(cut);
    }
}

TEST_CASE("Fuzzed fonts never crash the readers") {
    // A fixed seed makes every run mutate the same bytes, so a failure reproduces.
    std::mt19937 random(29);
    const Bytes good = SampleFont();
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = good;
        // Each round overwrites 1 to 8 random bytes, and every fifth round also cuts the file to a
        // random shorter length, possibly zero; the preferred language is random too.
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        bool ok = false;
        (void)Read(bytes, ok, static_cast<std::uint16_t>(random()));
        accepted += ok ? 1 : 0;
        (void)FullName(bytes);
    }
    CHECK(accepted > 0);  // the mutations left some fonts readable, so the deep paths ran
}

#ifndef _WIN32
namespace {

// FontBytes over a stdio file: the size is measured once at open, and each read seeks before it
// reads, so every read moves the shared file position.
class StdioFontBytes : public FontBytes {
public:
    // If the open or the seek to the end fails, size_ stays 0, so every later read of a nonempty
    // span is refused.
    explicit StdioFontBytes(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (file_ && std::fseek(file_, 0, SEEK_END) == 0)
            size_ = static_cast<std::uint64_t>(std::ftell(file_));
    }
    ~StdioFontBytes() override {
        if (file_)
            std::fclose(file_);
    }
    std::uint64_t Size() const override { return size_; }
    // A read is refused unless the whole span lies within the size measured at open; a short fread
    // also counts as failure.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        return file_ && offset + out.size() <= size_ &&
               std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(out.data(), 1, out.size(), file_) == out.size();
    }

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

// Decodes UTF-8 into wide characters by the lead byte: 0xF0 and up takes 3 continuation bytes,
// 0xE0 takes 2, 0xC0 takes 1, and any other byte stands alone. For example, C3 84 gives (0x03 <<
// 6) | 0x04 = 0xC4. A sequence cut short at the end uses only the bytes present.
std::wstring Widen(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        int extra = 0;
        if (c >= 0xF0)
            code = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            code = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            code = c & 0x1F, extra = 1;
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(static_cast<wchar_t>(code));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Always returns at least one part: an empty text gives one empty string, and "a||b" gives "a", ""
// and "b".
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts(1);
    for (wchar_t c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// fc-query's reading of the file's first face: families, full name, PostScript name, weight, slant.
std::vector<std::wstring> FcQuery(const std::filesystem::path& font) {
    // -i 0 picks the file's first face, and the format joins five fields with '|'; the path goes
    // to the shell inside single quotes.
    const std::string command =
        "fc-query -i 0 -f '%{family}|%{fullname[0]}|%{postscriptname}|%{weight}|%{slant}' '" + font.string() +
        "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the result is empty, which fails the caller's five-field check.
    if (!pipe)
        return {};
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return Split(Widen(out), L'|');
}

}  // namespace

TEST_CASE("Debian's fonts read as fc-query reads them") {
    // fc-query must be installed; a missing font folder is skipped quietly through the error code,
    // but fewer than 30 .ttf files fail the test.
    REQUIRE_MESSAGE(std::system("fc-query --version >/dev/null 2>&1") == 0,
                    "fc-query (fontconfig) is missing");
    std::vector<std::filesystem::path> fonts;
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation",
                               "/usr/share/wine/fonts"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".ttf")
                fonts.push_back(entry.path());
    }
    REQUIRE(fonts.size() >= 30);
    std::size_t withFullName = 0;
    for (const auto& font : fonts) {
        CAPTURE(font.string());
        const std::vector<std::wstring> tool = FcQuery(font);
        REQUIRE(tool.size() == 5);
        // fc-query may list several family names separated by commas, and the reader's family must
        // be one of them.
        const std::vector<std::wstring> families = Split(tool[0], L',');
        StdioFontBytes bytes(font);
        TFontInfoRec info;
        REQUIRE(ReadTrueTypeInfoFrom(bytes, 0, info));
        CHECK(std::find(families.begin(), families.end(), info.FontSysName) != families.end());
        CHECK(info.Fullfontname == tool[1]);
        CHECK(info.PostscriptName == tool[2]);
        const bool boldByWeight = std::stoi(tool[3]) >= 200;  // FC_WEIGHT_BOLD
        // Any positive fontconfig slant counts as italic.
        const bool italicBySlant = std::stoi(tool[4]) > 0;
        CHECK(info.FontStyles.bold == boldByWeight);
        CHECK(info.FontStyles.italic == italicBySlant);
        // The face name the page draws with: fontconfig's full name, wherever a Windows record exists.
        const std::wstring full = GetTrueTypeFullNameFrom(bytes);
        // An empty full name is allowed, since the full-name reader answers only from a Windows
        // record; the count kept here must still reach nine tenths of the fonts.
        CHECK((full.empty() || full == tool[1]));
        withFullName += full.empty() ? 0 : 1;
    }
    CHECK(withFullName * 10 >= fonts.size() * 9);
}
TEST_CASE("A fuzzed real font never crashes the readers") {
    // The test needs DejaVuSans.ttf at this path and fails rather than skips without it.
    std::FILE* file = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
    REQUIRE(file);
    Bytes original;
    std::uint8_t buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
        original.insert(original.end(), buffer, buffer + n);
    std::fclose(file);
    // The header, the directory and the name table hold what the readers follow.
    std::mt19937 random(2016);
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = original;
        for (int f = 0; f < 16; ++f) {
            // Even rounds change only the first 1024 bytes and odd rounds change bytes anywhere,
            // 16 bytes per round; neither reader's answer is checked, only that it returns.
            const std::size_t at = round % 2 == 0 ? random() % 1024 : random() % bytes.size();
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        const MemoryFontBytes source(std::move(bytes));
        TFontInfoRec info;
        (void)ReadTrueTypeInfoFrom(source, 0x409, info);
        (void)GetTrueTypeFullNameFrom(source);
    }
}
#endif
