/*
 * Exercises the INI routines on files written into a temporary folder: lookups by section and key
 * regardless of case, integer parsing with its -1 and 0 failure values, colours with and without
 * alpha, writes through read-only and hidden attributes, date-time round trips, raw section lines
 * in several encodings, and the failure results for paths too long for the profile functions.
 */
#include "core/ini_file.h"

#include <cmath>

#include <doctest/doctest.h>

#include "tests/support/fixtures.h"

namespace {
// Mixed-case names and a trailing header without keys let the tests tell a listed section from one
// that counts as existing.
const char kSample[] =
    "[Main]\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$10\r\n"
    "Word=abc\r\n"
    "Name=Value\r\n"
    "[Colors]\r\n"
    "Text=$FF8000\r\n"
    "Glow=$80FF8000\r\n"
    "Empty=\r\n"
    "[Header only]\r\n";
}  // namespace

TEST_CASE("reading values") {
    TempFolder temp;
    const std::wstring ini = temp.File(L"a.ini");
    REQUIRE(WriteTestFile(ini, kSample));
    CHECK(IniReadString(ini, L"main", L"NAME") == L"Value");
    CHECK(IniReadString(ini, L"Main", L"Missing").empty());
    CHECK(IniReadString(temp.File(L"missing.ini"), L"Main", L"Name").empty());
    CHECK(IniReadInteger(ini, L"Main", L"Hex") == 31);
    CHECK(IniReadInteger(ini, L"Main", L"Dollar") == 16);
    CHECK(IniReadInteger(ini, L"Main", L"Word") == -1);
    CHECK(IniReadInteger(ini, L"Main", L"Missing") == -1);
    CHECK(IniIntegerEquals(ini, L"Main", L"Hex", 31));
    CHECK(IniIntegerEquals(ini, L"Main", L"Missing", 0));
    CHECK_FALSE(IniIntegerEquals(temp.File(L"missing.ini"), L"Main", L"Missing", 0));

    CHECK(IniSectionExists(ini, L"MAIN"));
    CHECK_FALSE(IniSectionExists(ini, L"Header only"));  // a header without keys
    CHECK_FALSE(IniSectionExists(temp.File(L"missing.ini"), L"Main"));
    CHECK(IniValueExists(ini, L"Main", L"word"));
    CHECK_FALSE(IniValueExists(ini, L"Main", L"Nope"));
    CHECK(IniReadSectionValues(ini, L"Main") ==
          std::vector<std::wstring>{L"Hex=0x1F", L"Dollar=$10", L"Word=abc", L"Name=Value"});
    CHECK(IniReadSections(ini) == std::vector<std::wstring>{L"Main", L"Colors", L"Header only"});
    CHECK(IniReadSections(temp.File(L"missing.ini")).empty());

    // Stored $FF8000 comes back as 0x000080FF: the lowest and highest bytes of the colour part
    // change places.
    CHECK(IniReadColor(ini, L"Colors", L"Text") == 0x000080FF);
    CHECK(IniReadColor(ini, L"Colors", L"Glow") == 0x800080FF);
    CHECK(IniReadColorNoAlpha(ini, L"Colors", L"Glow") == 0x000080FF);
    CHECK(IniReadColor(ini, L"Colors", L"Empty") == 0);
    CHECK(IniReadColor(temp.File(L"missing.ini"), L"Colors", L"Text") == 0);
}

TEST_CASE("writing needs the file, goes through its attributes and is read back") {
    TempFolder temp;
    const std::wstring ini = temp.File(L"w.ini");
    REQUIRE(WriteTestFile(ini, kSample));
    REQUIRE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = GetFileAttributesW(ini.c_str());  // Wine may add the archive bit
    REQUIRE((before & FILE_ATTRIBUTE_READONLY));
    CHECK(IniWriteString(ini, L"Main", L"Name", L"New value"));
    CHECK(IniWriteInteger(ini, L"New", L"Count", -42));
    // Both writes must leave the attribute bits exactly as they were found, read-only and hidden
    // included.
    CHECK(GetFileAttributesW(ini.c_str()) == before);
    CHECK(IniReadString(ini, L"Main", L"Name") == L"New value");
    CHECK(IniReadInteger(ini, L"New", L"Count") == -42);
    CHECK_FALSE(IniWriteString(ini, L"Main", L"Padded", L" x "));  // read back trimmed
    SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_NORMAL);

    const std::wstring missing = temp.File(L"missing.ini");
    CHECK_FALSE(IniWriteInteger(missing, L"A", L"B", 1));
    CHECK_FALSE(IniWriteString(missing, L"A", L"B", L"x"));
    CHECK_FALSE(IniWriteDateTime(missing, L"A", L"B", 1.0));
    CHECK(GetFileAttributesW(missing.c_str()) == INVALID_FILE_ATTRIBUTES);  // nothing created
}

TEST_CASE("date-times round-trip in the user's format") {
    TempFolder temp;
    const std::wstring ini = temp.File(L"d.ini");
    REQUIRE(WriteTestFile(ini, "[Backup]\r\nBad=not a date\r\n"));
    const double noon = 45000.5;      // 2023-03-15 12:00:00
    const double midnight = 45000.0;  // written without a time
    // 45000.75 is 18:00, and 17 seconds more make the text carry non-zero seconds.
    const double withSeconds = 45000.75 + 17.0 / 86400.0;
    for (double value : {noon, midnight, withSeconds}) {
        CHECK(IniWriteDateTime(ini, L"Backup", L"DateTime", value));
        // The difference must stay under one second, that is 1/86400 of a day.
        CHECK(std::fabs(IniReadDateTime(ini, L"Backup", L"DateTime") - value) < 1.0 / 86400.0);
    }
    // The midnight text has no colon, so no time part was written.
    CHECK(DateTimeToText(midnight).find(L':') == std::wstring::npos);
    CHECK(IniReadDateTime(ini, L"Backup", L"Bad") == 0);
    CHECK(IniReadDateTime(ini, L"Backup", L"Missing") == 0);
    CHECK(IniReadDateTime(temp.File(L"missing.ini"), L"Backup", L"DateTime") == 0);
}

TEST_CASE("raw section lines take the encoding from the byte-order mark") {
    TempFolder temp;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    // A UTF-16LE mark followed by "[S]\r\n" and "ä=1" in two-byte units; explicit lengths are
    // needed because the bytes hold NULs.
    const std::string utf16 =
        std::string("\xFF\xFE", 2) + std::string("[\0S\0]\0\r\0\n\0\xE4\0=\0\x31\0", 16);
    const Case cases[] = {
        {"ansi", "[S]\r\nk=v\r\n; note\r\n\r\nlater=1\r\n", {L"k=v", L"; note"}},
        {"utf-8", "\xEF\xBB\xBF[s]\nk=\xC3\xA4\n[T]\n", {L"k=\u00E4"}},
        {"utf-16le", utf16, {L"\u00E4=1"}},
        {"utf-16le broken (odd length)", utf16 + "x", {L"\u00E4=1"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const std::wstring file = temp.File(L"lines.ini");
        REQUIRE(WriteTestFile(file, c.bytes));
        std::vector<std::wstring> list;
        // The return value must equal the number of lines appended to the empty list.
        CHECK(IniReadSectionLines(list, file, L"S") == static_cast<int>(c.lines.size()));
        CHECK(list == c.lines);
    }
    std::vector<std::wstring> list;
    CHECK(IniReadSectionLines(list, temp.File(L"missing.ini"), L"S") == 0);
}

TEST_CASE("paths beyond MAX_PATH give the failure results and change nothing") {
    // A folder name of 300 characters takes the path past MAX_PATH; every routine must return its
    // failure value without throwing.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'x') + L"\\a.ini";
    CHECK(IniReadString(deep, L"S", L"K").empty());
    CHECK(IniReadInteger(deep, L"S", L"K") == -1);
    CHECK_FALSE(IniWriteString(deep, L"S", L"K", L"v"));
    CHECK_FALSE(IniWriteInteger(deep, L"S", L"K", 1));
    CHECK_FALSE(IniSectionExists(deep, L"S"));
    CHECK(IniReadSections(deep).empty());
    std::vector<std::wstring> list;
    CHECK(IniReadSectionLines(list, deep, L"S") == 0);
    CHECK(IniReadColor(deep, L"S", L"K") == 0);
}
