/*
 * Tests the .reg text builder and the backup naming helpers with doctest. Each test runs a table
 * of cases through ValueEntry, CheckRegFile, PrependRegContent, BackupSiblingName and the key and
 * user-name checks, and compares each result with an exact expected value. The value table also
 * feeds every entry it builds back through RegFileBytes and CheckRegFile, so any line the writer
 * produces that the import check would reject fails here. Two helpers build RecordedValue objects
 * and NUL-terminated UTF-16LE string data, which is the form the registry stores string values in.
 */
#include "core/backup_reg_text.h"

#include <doctest/doctest.h>

#include "core/backup_names.h"

namespace {
RecordedValue Value(std::uint32_t type, std::vector<std::uint8_t> bytes) {
    return RecordedValue{type, std::move(bytes)};
}

// Writes each UTF-16 unit low byte first, then appends a two-byte NUL, so L"x" gives {0x78,0,0,0};
// only data ending in that NUL is expected back as quoted text.
std::vector<std::uint8_t> Utf16z(std::wstring_view text) {
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Every expected entry in the value table begins with this key under HKEY_LOCAL_MACHINE.
const wchar_t kKey[] = L"SYSTEM\\CurrentControlSet\\Services\\X";
}  // namespace

TEST_CASE("value entries in the registry editor's syntax, one per type") {
    struct Case {
        const char* what;
        std::wstring_view name;
        std::optional<RecordedValue> value;
        std::wstring_view line;
    };
    // Most of these cases are fallbacks to hex(<type>) so the import restores the exact bytes: a
    // dword that is not four bytes, a string without its NUL or holding a line break, and
    // expandable or multi strings. A dword reads its bytes little-endian, so {0xEF,0xBE,0xAD,0xDE}
    // prints DEADBEEF. Type numbers are written in hexadecimal, so 11 gives hex(b) and 0x100 gives
    // hex(100).
    const Case cases[] = {
        {"dword", L"Start", Value(4, {3, 0, 0, 0}), L"\"Start\"=dword:00000003"},
        {"dword upper hex", L"d", Value(4, {0xEF, 0xBE, 0xAD, 0xDE}), L"\"d\"=dword:DEADBEEF"},
        {"dword of odd size", L"d", Value(4, {1, 2}), L"\"d\"=hex(4):01,02"},
        {"missing", L"ImagePath", std::nullopt, L"\"ImagePath\"=-"},
        {"missing default", L"", std::nullopt, L"@=-"},
        {"binary", L"b", Value(3, {0x01, 0xAB}), L"\"b\"=hex:01,AB"},
        {"empty binary", L"b", Value(3, {}), L"\"b\"=hex:"},
        {"none", L"n", Value(0, {7}), L"\"n\"=hex(0):07"},
        {"empty none", L"n", Value(0, {}), L"\"n\"=hex(0):"},
        {"string", L"s", Value(1, Utf16z(L"C:\\a\"b")), L"\"s\"=\"C:\\\\a\\\"b\""},
        {"default string", L"", Value(1, Utf16z(L"x")), L"@=\"x\""},
        {"empty string", L"s", Value(1, Utf16z(L"")), L"\"s\"=\"\""},
        {"string without NUL", L"s", Value(1, {0x41, 0}), L"\"s\"=hex(1):41,00"},
        {"string of 0 bytes", L"s", Value(1, {}), L"\"s\"=hex(1):"},
        {"string with a line break", L"s", Value(1, Utf16z(L"a\nb")),
         L"\"s\"=hex(1):61,00,0A,00,62,00,00,00"},
        {"expandable", L"e", Value(2, Utf16z(L"%A%")), L"\"e\"=hex(2):25,00,41,00,25,00,00,00"},
        {"multi", L"m", Value(7, {0x61, 0, 0, 0, 0, 0}), L"\"m\"=hex(7):61,00,00,00,00,00"},
        {"qword", L"q", Value(11, {1, 0, 0, 0, 0, 0, 0, 0x80}), L"\"q\"=hex(b):01,00,00,00,00,00,00,80"},
        {"odd type", L"t", Value(0x100, {1}), L"\"t\"=hex(100):01"},
        {"escaped name", L"a\\b\"c=d", Value(4, {0, 0, 0, 0}), L"\"a\\\\b\\\"c=d\"=dword:00000000"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        auto entry = ValueEntry(L"HKEY_LOCAL_MACHINE", kKey, c.name, c.value);
        REQUIRE(entry);
        // An entry is the key line, the value line and one empty line, each ended by CR LF.
        CHECK(*entry == L"[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\X]\r\n" +
                            std::wstring(c.line) + L"\r\n\r\n");
        CHECK_FALSE(CheckRegFile(RegFileBytes(*entry)));  // every line we write passes the import check
    }
    // A name with a line break cannot be written as one importable line, so ValueEntry yields
    // nullopt instead of text.
    CHECK_FALSE(ValueEntry(L"HKEY_CURRENT_USER", L"k", L"line\nbreak", std::nullopt));
    // 9000 bytes give 9000 two-digit pairs plus 8999 commas, which is 26999 characters with no
    // continuation lines.
    CHECK(HexList(std::vector<std::uint8_t>(9000, 0xA5)).size() == 9000 * 3 - 1);  // one line
}

TEST_CASE("entries go in front of earlier ones, under one header") {
    // An empty text gives only the header: the mark FF FE plus 40 characters of two bytes each, 82
    // bytes in all.
    const std::vector<std::uint8_t> header = RegFileBytes(L"");
    CHECK(header.size() == kRegHeaderBytes);
    CHECK(kRegHeaderBytes == 82);
    CHECK(header[0] == 0xFF);
    CHECK(header[1] == 0xFE);

    const std::wstring first = *ValueEntry(L"HKEY_LOCAL_MACHINE", kKey, L"Start", Value(4, {3, 0, 0, 0}));
    const std::wstring second = *ValueEntry(L"HKEY_LOCAL_MACHINE", kKey, L"ImagePath", std::nullopt);
    // Prepending to nothing yields the first file alone. Each later file goes in front, so the
    // newest entries come first under a single header.
    const std::vector<std::uint8_t> once = PrependRegContent(RegFileBytes(first), {});
    const std::vector<std::uint8_t> twice = PrependRegContent(RegFileBytes(second), once);
    CHECK(twice == RegFileBytes(second + first));
    const std::vector<std::uint8_t> missing =
        RegFileBytes(MissingKeyEntry(L"HKEY_CURRENT_USER", L"Software\\X"));
    CHECK(PrependRegContent(missing, twice) ==
          RegFileBytes(L"[-HKEY_CURRENT_USER\\Software\\X]\r\n" + second + first));
    // Earlier content without the header (a foreign file) is kept whole.
    const std::vector<std::uint8_t> foreign{0x41, 0x00};
    // The two foreign bytes are no header, so they end the result unchanged.
    auto joined = PrependRegContent(missing, foreign);
    CHECK(std::vector<std::uint8_t>(joined.end() - 2, joined.end()) == foreign);
}

TEST_CASE("a .reg file is checked before it is imported") {
    // This sound file mixes a key, a dword, and a hex value wrapped by a trailing backslash onto
    // an indented line. It also has a default value with an escaped quote and a key deletion.
    const std::wstring good =
        L"[HKEY_CURRENT_USER\\Software\\X]\r\n\"a\"=dword:00000001\r\n\"b\"=hex:00,01,\\\r\n"
        L"  02,03\r\n@=\"x\\\"y\"\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Y]\r\n";
    CHECK_FALSE(CheckRegFile(RegFileBytes(good)));
    // A header with no entries passes too.
    CHECK_FALSE(CheckRegFile(RegFileBytes(L"")));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Each broken variant starts from the good file's bytes. Dropping two bytes removes the mark,
    // dropping one leaves an odd count, and dropping eight (four characters) removes the closing
    // bracket and line end of the final line.
    std::vector<std::uint8_t> noMark = RegFileBytes(good);
    noMark.erase(noMark.begin(), noMark.begin() + 2);
    std::vector<std::uint8_t> odd = RegFileBytes(good);
    odd.pop_back();
    std::vector<std::uint8_t> cut = RegFileBytes(good);
    cut.resize(cut.size() - 8);
    std::vector<std::uint8_t> otherHeader = RegFileBytes(good);
    // Changes the first header character; the byte-order mark stays intact.
    otherHeader[2] = 'X';
    // The line faults are: a value before any key or under a deletion line, and a name without its
    // closing quote. The rest are a dword that is not eight hex digits, a non-hex byte, a
    // continuation with no line after it, and an unescaped quote inside text.
    const Case bad[] = {
        {"no byte-order mark", noMark},
        {"odd byte count", odd},
        {"cut inside the last line", cut},
        {"too short for the header", {0xFF, 0xFE, 0x57, 0x00}},
        {"another header", otherHeader},
        {"value before any key", RegFileBytes(L"\"a\"=dword:00000001\r\n")},
        {"value under a deleted key", RegFileBytes(L"[-HKEY_CURRENT_USER\\X]\r\n\"a\"=-\r\n")},
        {"unterminated name", RegFileBytes(L"[HKEY_CURRENT_USER\\X]\r\n\"a=dword:00000001\r\n")},
        {"short dword", RegFileBytes(L"[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:1\r\n")},
        {"bad hex", RegFileBytes(L"[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:0G\r\n")},
        {"wrapped value without end", RegFileBytes(L"[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:00,\\\r\n")},
        {"unescaped quote in text", RegFileBytes(L"[HKEY_CURRENT_USER\\X]\r\n\"a\"=\"x\"y\"\r\n")},
    };
    for (const Case& c : bad) {
        CAPTURE(c.what);
        CHECK(CheckRegFile(c.bytes));
    }
}

// Folder, prefix and time fields are joined by underscores with a .reg extension; month, day and
// time fields are padded to two digits, milliseconds to three.
TEST_CASE("backup file names, descriptor names and user names") {
    CHECK(BackupFileNameAt(L"C:\\P\\Backups", L"TW", {2016, 3, 5, 14, 7, 9, 123}) ==
          L"C:\\P\\Backups\\TW_2016_03_05_14_07_09_123.reg");
    struct Sibling {
        std::wstring_view regFile;
        std::wstring_view extension;
        std::wstring_view sibling;
    };
    // Only a final .reg of the file name itself, compared without case, is swapped for the
    // extension. Otherwise the extension is appended after a dot.
    const Sibling siblings[] = {
        {L"C:\\B\\TW_2016_03_05_14_07_09_123.reg", L"ini", L"C:\\B\\TW_2016_03_05_14_07_09_123.ini"},
        {L"C:\\B\\x.REG", L"hosts", L"C:\\B\\x.hosts"},
        // A ".reg" in a folder name belongs to the folder.
        {L"C:\\My.Registry\\Backups\\TW_1.reg", L"ini", L"C:\\My.Registry\\Backups\\TW_1.ini"},
        {L"C:\\x.reg\\TW_1.reg", L"hosts", L"C:\\x.reg\\TW_1.hosts"},
        {L"C:\\x.reg.d\\a.reg.reg", L"ini", L"C:\\x.reg.d\\a.reg.ini"},
        // Without an own ".reg" the extension is appended: the sibling never is the file itself.
        {L"C:\\x.reg\\", L"ini", L"C:\\x.reg\\.ini"},
        {L"C:\\My.Registry\\TW_1.txt", L"ini", L"C:\\My.Registry\\TW_1.txt.ini"},
        {L"C:\\B\\x.regx", L"ini", L"C:\\B\\x.regx.ini"},
        {L"", L"ini", L".ini"},
    };
    for (const Sibling& c : siblings) {
        CAPTURE(c.regFile.size());
        CHECK(BackupSiblingName(c.regFile, c.extension) == c.sibling);
    }
    struct Case {
        std::wstring_view key;
        bool ok;
    };
    // "hosts" is accepted. The empty key, "FileCount", and keys holding '.', '\' or '=' are
    // refused.
    const Case keys[] = {{L"hosts", true}, {L"", false},     {L"FileCount", false},
                         {L"a.b", false},  {L"a\\b", false}, {L"a=b", false}};
    for (const Case& c : keys)
        CHECK(IsValidSavedFileKey(c.key) == c.ok);
    // A two-letter name, one starting with a digit and one starting with a non-ASCII letter fall
    // back to Default, while alice is kept.
    CHECK(BackupUserNameFrom(L"Al") == L"Default");
    CHECK(BackupUserNameFrom(L"1user") == L"Default");
    CHECK(BackupUserNameFrom(L"\u00C4rger") == L"Default");
    CHECK(BackupUserNameFrom(L"alice") == L"alice");
}
