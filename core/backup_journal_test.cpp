/*
 * Tests the journal from change to restore. Each test builds a Journal, sets up raw registry
 * values, changes them through the Backup* routines and then checks either the .reg file's bytes
 * or the registry after RestoreBackup imports the backup. The round-trip table pairs each value
 * type with a change routine that makes the value differ, so an exact restore proves the recorded
 * line is correct. Later cases check the refusals: no writable backup, a blocked temporary file,
 * bad keys for saved files, and damaged or misplaced backups that RestoreBackup must reject before
 * importing anything.
 */
#include "core/backup_journal.h"

#include <doctest/doctest.h>

#include "core/backup_names.h"
#include "core/backup_reg_text.h"
#include "core/backup_restore.h"
#include "core/file_bytes.h"
#include "core/ini_file.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "tests/support/fixtures.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Copies the string's code units as they sit in memory and adds the two zero bytes of the
// terminating NUL that a stored REG_SZ carries.
Bytes Utf16z(std::wstring_view text) {
    Bytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                reinterpret_cast<const std::uint8_t*>(text.data() + text.size()));
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

bool WriteRaw(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const Bytes& bytes) {
    return RegWriteValue(root, key, name, bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

// Returns a copy of the value's type and bytes, or nullopt when the key cannot be opened or the
// value is not there.
std::optional<RegValueData> ReadRaw(HKEY root, const std::wstring& key, const std::wstring& name) {
    auto opened = OpenKey(root, key, KEY_READ);
    if (!opened)
        return std::nullopt;
    auto value = QueryValue(*opened, name);
    return value ? std::optional<RegValueData>(*value) : std::nullopt;
}

// One backup in a temporary Backups folder, with the statistics kept in the scratch key.
struct Journal {
    // Members are initialized in declaration order, so stats can use scratch and file can use
    // folder.
    ScratchKey scratch;
    TempFolder temp;
    // Statistics go to the scratch key's "Product" subkey, so the counters checked in the
    // descriptor test start from nothing in each fixture.
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring folder = temp.File(L"Backups");
    // Creates the Backups folder and zeroes gBackupSavedKeys and gBackupSavedValues. The counter
    // checks below rely on that, because every test starts from a new Journal.
    std::wstring file = MakeBackupFileName(folder, L"TW");
    std::wstring key = scratch.Sub(L"Data");

    // Writes the descriptor and restores the backup as the backups page does.
    std::expected<BackupRestoreResult, std::wstring> Restore() {
        // The descriptor must exist before RestoreBackup accepts the backup (see the last test),
        // so it is written first and its result is not checked.
        BackupWriteInfo(file, L"TW", L"TW_CHANGED", true, L"");
        return RestoreBackup(file, folder);
    }
};

struct RoundTrip {
    const char* what;
    std::wstring name;
    DWORD type;
    Bytes bytes;
    // The change made through the journal.
    bool (*change)(const std::wstring& file, HKEY root, const std::wstring& key, const std::wstring& name);
};

bool SetDWord(const std::wstring& f, HKEY r, const std::wstring& k, const std::wstring& n) {
    return BackupSetDWord(f, r, k, 0x12345678, n);
}
bool SetString(const std::wstring& f, HKEY r, const std::wstring& k, const std::wstring& n) {
    return BackupSetString(f, r, k, L"new text", n);
}
bool SetBinary(const std::wstring& f, HKEY r, const std::wstring& k, const std::wstring& n) {
    gRegBinaryBuffer[0] = 9;
    gRegBinaryBuffer[1] = 8;
    return BackupSetBinary(f, r, k, 2, n);
}
bool DeleteValue(const std::wstring& f, HKEY r, const std::wstring& k, const std::wstring& n) {
    return BackupDeleteValue(f, r, k, n);
}
}  // namespace

TEST_CASE("every value type comes back with its type and bytes after change and import") {
    // 9000 bytes is more than 8,192. The i * 7 pattern wraps modulo 256, so i = 37 gives 259,
    // which is stored as 3.
    Bytes large(9000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    // Each routine was chosen so that the value really differs afterwards. For REG_QWORD, SetDWord
    // also changes the type, so the import must bring back type 11 through a hex(b) line. The
    // default value holding a REG_DWORD is not a string, so SetString replaces it. The name with
    // U+1D11E checks surrogate pairs.
    const RoundTrip cases[] = {
        {"REG_SZ", L"s", REG_SZ, Utf16z(L"old text"), SetString},
        {"REG_SZ of 0 bytes", L"s0", REG_SZ, {}, SetString},
        {"REG_EXPAND_SZ", L"e", REG_EXPAND_SZ, Utf16z(L"%SystemRoot%\\x"), SetString},
        {"REG_MULTI_SZ", L"m", REG_MULTI_SZ, Utf16z(L"one\0two\0"), DeleteValue},
        {"REG_DWORD", L"d", REG_DWORD, {1, 2, 3, 4}, SetDWord},
        {"REG_QWORD", L"q", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}, SetDWord},
        {"REG_BINARY of 0 bytes", L"b0", REG_BINARY, {}, SetBinary},
        {"REG_BINARY of a few bytes", L"b", REG_BINARY, {0x01, 0xAB, 0x00}, SetBinary},
        {"REG_BINARY of more than 8,192 bytes", L"big", REG_BINARY, large, SetBinary},
        {"REG_NONE", L"n", REG_NONE, {5, 6}, DeleteValue},
        {"REG_NONE of 0 bytes", L"n0", REG_NONE, {}, SetDWord},
        {"quotes, backslashes, = and non-Latin-1", L"q\"u\\o=t\u20AC\u0416\U0001D11E", REG_SZ,
         Utf16z(L"C:\\a\"b=c \u20AC\u0416\U0001D11E\\"), SetString},
        {"the default value", L"", REG_SZ, Utf16z(L"default"), SetString},
        {"a default value of another type", L"", REG_DWORD, {9, 0, 0, 0}, SetString},
    };
    for (const RoundTrip& c : cases) {
        CAPTURE(c.what);
        // A new Journal for each case keeps each backup to a single entry and keeps the counters
        // separate.
        Journal journal;
        REQUIRE(WriteRaw(journal.scratch.Root(), journal.key, c.name, c.type, c.bytes));
        REQUIRE(c.change(journal.file, journal.scratch.Root(), journal.key, c.name));
        auto changed = ReadRaw(journal.scratch.Root(), journal.key, c.name);
        // Without this check a routine that changed nothing would pass the restore checks below.
        CHECK_FALSE((changed && changed->type == c.type && changed->bytes == c.bytes));  // it did change

        auto restored = journal.Restore();
        REQUIRE_MESSAGE(restored.has_value(), std::string(restored.error().begin(), restored.error().end()));
        CHECK(restored->registryImported);
        auto back = ReadRaw(journal.scratch.Root(), journal.key, c.name);
        REQUIRE(back);
        CHECK(back->type == c.type);
        // Byte equality also covers the trailing NUL of the string cases and the zero-length
        // cases.
        CHECK(back->bytes == c.bytes);
    }
}

TEST_CASE("the change routines write the new data and leave equal values alone") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    REQUIRE(WriteRaw(root, journal.key, L"bin", REG_BINARY, {1, 2, 3}));
    REQUIRE(WriteRaw(root, journal.key, L"exp", REG_EXPAND_SZ, Utf16z(L"%A%")));
    REQUIRE(RegWriteString(root, journal.key, L"case", L"x"));

    // "%A%" equals the REG_EXPAND_SZ text, so nothing is written and the type stays REG_EXPAND_SZ.
    CHECK(BackupSetString(journal.file, root, journal.key, L"%A%", L"exp"));  // equal: kept as it is
    CHECK(ReadRaw(root, journal.key, L"exp")->type == REG_EXPAND_SZ);
    // An equal value records nothing, so not even the .reg file is created.
    CHECK(GetFileAttributesW(journal.file.c_str()) == INVALID_FILE_ATTRIBUTES);  // nothing recorded

    gRegBinaryBuffer[0] = 9;
    gRegBinaryBuffer[1] = 8;
    CHECK(BackupSetBinary(journal.file, root, journal.key, 2, L"bin"));
    CHECK(ReadRaw(root, journal.key, L"bin")->bytes == Bytes{9, 8});         // the new data, not the recorded
    // "x" and "X" differ because the comparison keeps case, so this one is recorded and written.
    CHECK(BackupSetString(journal.file, root, journal.key, L"X", L"case"));  // case counts
    CHECK(RegReadString(root, journal.key, L"case") == L"X");
    // Two values were recorded, bin and case. The equal exp added nothing.
    CHECK(gBackupSavedValues == 2);
}

TEST_CASE("values and keys that did not exist are removed again by the import") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    // The key exists but its values do not, so both are recorded as deletions ("new"=- and @=-).
    REQUIRE(RegCreateKey(root, journal.key));
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 1, L"new"));
    REQUIRE(BackupSetString(journal.file, root, journal.key, L"x", L""));
    const std::wstring newKey = journal.key + L"\\Fresh";
    // Fresh does not exist yet, so it is recorded as "[-ROOT\...\Fresh]" and counts as one key.
    REQUIRE(BackupRegistryKey(root, newKey, journal.file));
    REQUIRE(RegWriteString(root, newKey, L"v", L"made later"));
    CHECK(gBackupSavedKeys == 1);
    CHECK(gBackupSavedValues == 2);
    REQUIRE(journal.Restore());
    CHECK_FALSE(RegValueExists(root, journal.key, L"new"));
    CHECK_FALSE(RegValueExists(root, journal.key, L""));
    CHECK_FALSE(RegKeyExists(root, newKey));
}

TEST_CASE("a deleted key comes back with its subkeys; a value changed twice gets its first state") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    const std::wstring tree = journal.key + L"\\Tree";
    REQUIRE(RegWriteString(root, tree, L"top", L"T"));
    REQUIRE(RegWriteInteger(root, tree + L"\\Sub\\Deeper", L"n", 42));
    REQUIRE(WriteRaw(root, tree + L"\\Sub", L"bin", REG_BINARY, {1, 2, 3}));
    REQUIRE(RegWriteInteger(root, journal.key, L"twice", 1));

    // The first change records twice = 1 and the second records twice = 2 in front of it. The
    // import reads top to bottom, so the line for 1, which is last in the file, is applied last.
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 2, L"twice"));
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 3, L"twice"));
    // The whole Tree, with Sub\Deeper and its REG_BINARY value, is exported before deletion and
    // ends up at the top of the file.
    REQUIRE(BackupDeleteKey(journal.file, root, tree));
    CHECK_FALSE(RegKeyExists(root, tree));

    REQUIRE(journal.Restore());
    CHECK(RegReadString(root, tree, L"top") == L"T");
    CHECK(RegReadInteger(root, tree + L"\\Sub\\Deeper", L"n") == 42);
    CHECK(ReadRaw(root, tree + L"\\Sub", L"bin")->bytes == Bytes{1, 2, 3});
    CHECK(RegReadInteger(root, journal.key, L"twice") == 1);
}

TEST_CASE("the .reg file holds the header and the newest entry first, byte for byte") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    const std::wstring rootName = RegRootKeyName(root);
    REQUIRE(RegWriteInteger(root, journal.key, L"Start", 3));
    REQUIRE(BackupRegistryValue(root, journal.key, L"Start", journal.file));
    // The leading backslash does not change the key line, as the expected bytes show. ImagePath
    // does not exist, so it is recorded as a deletion.
    REQUIRE(BackupRegistryValue(root, L"\\" + journal.key, L"ImagePath", journal.file));
    REQUIRE(BackupRegistryKey(root, journal.scratch.Sub(L"Missing"), journal.file));
    const std::wstring keyLine = L"[" + rootName + L"\\" + journal.key + L"]\r\n";
    // The newest entry comes first: the missing-key deletion, then ImagePath=-, then Start as
    // dword:00000003. A missing-key line has no blank line after it, while each value entry ends
    // with one.
    const Bytes expected =
        RegFileBytes(L"[-" + rootName + L"\\" + journal.scratch.Sub(L"Missing") + L"]\r\n" + keyLine +
                     L"\"ImagePath\"=-\r\n\r\n" + keyLine + L"\"Start\"=dword:00000003\r\n\r\n");
    CHECK(*ReadFileBytes(journal.file) == expected);
    // An empty file name means no backup is kept, so appending reports success without doing
    // anything.
    CHECK(BackupAppendText(L"anything", L""));  // no backup file: nothing to do
}

TEST_CASE("no change is made when the old state cannot be recorded") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    // The folder does not exist and nothing creates it, so every attempt to record fails.
    const std::wstring unwritable = journal.temp.File(L"no such folder\\x.reg");
    REQUIRE(RegWriteInteger(root, journal.key, L"d", 1));
    REQUIRE(RegWriteString(root, journal.key + L"\\Sub", L"s", L"keep"));

    // Each routine must return false and leave d and Sub\s as they were, as checked below.
    CHECK_FALSE(BackupSetDWord(unwritable, root, journal.key, 2, L"d"));
    CHECK_FALSE(BackupSetString(unwritable, root, journal.key, L"x", L"d"));
    gRegBinaryBuffer[0] = 1;
    CHECK_FALSE(BackupSetBinary(unwritable, root, journal.key, 1, L"d"));
    CHECK_FALSE(BackupDeleteValue(unwritable, root, journal.key, L"d"));
    CHECK_FALSE(BackupDeleteKey(unwritable, root, journal.key + L"\\Sub"));
    CHECK(RegReadInteger(root, journal.key, L"d") == 1);
    CHECK(RegReadString(root, journal.key + L"\\Sub", L"s") == L"keep");

    // No backup file at all: nothing is changed either.
    CHECK_FALSE(BackupSetDWord(L"", root, journal.key, 2, L"d"));
    CHECK_FALSE(BackupDeleteKey(L"", root, journal.key + L"\\Sub"));
    CHECK(RegReadInteger(root, journal.key, L"d") == 1);
    // A plain file named "a file" stands where a parent folder would have to be created, so no
    // backup name can be produced.
    REQUIRE(WriteTestFile(journal.temp.File(L"a file"), "x"));
    CHECK(MakeBackupFileName(journal.temp.File(L"a file\\Backups"), L"TW").empty());

    // Equal values need no backup and are not touched.
    CHECK(BackupSetDWord(unwritable, root, journal.key, 1, L"d"));
    CHECK(BackupDeleteValue(unwritable, root, journal.key, L"missing"));
}

TEST_CASE("a failed rewrite keeps the earlier entries") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 1, L"a"));
    const Bytes before = *ReadFileBytes(journal.file);
    REQUIRE(
        CreateDirectoryW((journal.file + L".tmp").c_str(), nullptr));  // the temporary file cannot be made
    // Recording fails, so b is never written and the earlier bytes remain as they were.
    CHECK_FALSE(BackupSetDWord(journal.file, root, journal.key, 1, L"b"));
    CHECK_FALSE(RegValueExists(root, journal.key, L"b"));
    CHECK(*ReadFileBytes(journal.file) == before);
    RemoveDirectoryW((journal.file + L".tmp").c_str());
}

TEST_CASE("the descriptor, saved files and statistics") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    const std::wstring descriptor = BackupSiblingName(journal.file, L"ini");
    const std::wstring hosts = journal.temp.File(L"hosts");
    REQUIRE(WriteTestFile(hosts, "original"));

    // BackupAddFile needs the descriptor, which BackupWriteInfo creates next.
    CHECK_FALSE(BackupAddFile(journal.file, hosts, L"hosts"));  // no descriptor yet
    // The display text includes non-Latin-1 characters to check that the UTF-16 descriptor keeps
    // them.
    REQUIRE(BackupWriteInfo(journal.file, L"UNINSTALL", L"UNINSTALL_DELETED", true, L"Program \u0416\u20AC"));
    CHECK(IniReadString(descriptor, L"Backup", L"Display") == L"Program \u0416\u20AC");
    CHECK(IniReadString(descriptor, L"Backup", L"Modul") == L"UNINSTALL");
    CHECK(IniReadInteger(descriptor, L"Backup", L"SavedKeys") == 0);
    CHECK(IniReadDateTime(descriptor, L"Backup", L"DateTime") > 40000);
    CHECK(IniReadString(descriptor, L"Backup", L"User") == BackupUserName());
    CHECK(BackupAddFile(journal.file, hosts, L"hosts"));
    // "bad.key" contains '.', which IsValidSavedFileKey rejects, so FileCount stays at 1.
    CHECK_FALSE(BackupAddFile(journal.file, hosts, L"bad.key"));
    CHECK(IniReadInteger(descriptor, L"Files", L"FileCount") == 1);
    // The copy is named <base>.hosts, beside the .reg file.
    CHECK(ReadTestFile(BackupSiblingName(journal.file, L"hosts")) == "original");

    // v is missing, so one value deletion and one missing key are recorded. The counters were
    // zeroed by BackupWriteInfo above, so both come to 1.
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 5, L"v"));
    REQUIRE(BackupRegistryKey(root, journal.key + L"\\Gone", journal.file));
    BackupFinishInfo(journal.file);
    CHECK(IniReadInteger(descriptor, L"Backup", L"SavedKeys") == 1);
    CHECK(IniReadInteger(descriptor, L"Backup", L"SavedValues") == 1);
    // Backups_Created was counted once, by BackupWriteInfo. BackupFinishInfo adds only the key and
    // value counts.
    CHECK(StatsReadCounter(L"Backups_Created") == 1);
    CHECK(StatsReadCounter(L"Backups_SavedKeys") == 1);
    CHECK(StatsReadCounter(L"Backups_SavedValues") == 1);
    CHECK(gBackupSavedValues == 0);

    REQUIRE(WriteTestFile(hosts, "changed"));
    auto restored = RestoreBackup(journal.file, journal.folder);
    REQUIRE(restored);
    CHECK(restored->filesRestored == 1);
    CHECK(ReadTestFile(hosts) == "original");
    CHECK_FALSE(RegValueExists(root, journal.key, L"v"));

    // An operation that recorded nothing leaves no files behind.
    const std::wstring empty = MakeBackupFileName(journal.folder, L"SM");
    BackupWriteInfo(empty, L"SM", L"SM_CHANGED", true, L"");
    BackupFinishInfo(empty);
    CHECK(GetFileAttributesW(BackupSiblingName(empty, L"ini").c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK(GetFileAttributesW(empty.c_str()) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("bad backups are refused before anything is restored") {
    Journal journal;
    const HKEY root = journal.scratch.Root();
    REQUIRE(RegWriteInteger(root, journal.key, L"d", 1));
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 2, L"d"));
    REQUIRE(BackupSetDWord(journal.file, root, journal.key, 3, L"e"));
    BackupWriteInfo(journal.file, L"TW", L"TW_CHANGED", true, L"");
    const Bytes good = *ReadFileBytes(journal.file);
    const std::wstring descriptor = BackupSiblingName(journal.file, L"ini");
    const std::string goodDescriptor = ReadTestFile(descriptor);

    struct Case {
        const char* what;
        Bytes reg;
        std::string descriptor;
        std::wstring folder;
    };
    // Dropping the last 10 bytes leaves the last line without its \r\n.
    Bytes truncated(good.begin(), good.end() - 10);
    // Dropping the first two bytes removes the FF FE mark.
    Bytes noMark(good.begin() + 2, good.end());
    // The descriptor is UTF-16LE, so the search looks for "Saved" in two-byte form. The cut falls
    // before the first Saved entry, so the remaining entries are missing.
    const std::string cutDescriptor = goodDescriptor.substr(0, goodDescriptor.find("S\0a\0v\0e\0d\0", 0, 10));
    // The last two folders check that the backup must lie in the given folder. "Backups2" only
    // begins with the same name, and the temporary root contains the file only at a deeper level.
    const Case cases[] = {
        {"truncated .reg", truncated, goodDescriptor, journal.folder},
        {".reg without byte-order mark", noMark, goodDescriptor, journal.folder},
        {"truncated descriptor", good, cutDescriptor, journal.folder},
        {"outside the Backups folder", good, goodDescriptor, journal.temp.Path()},
        {"another folder named alike", good, goodDescriptor, journal.folder + L"2"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        REQUIRE(ReplaceFileBytes(journal.file, c.reg));
        REQUIRE(WriteTestFile(descriptor, c.descriptor));
        auto restored = RestoreBackup(journal.file, c.folder);
        CHECK_FALSE(restored.has_value());
        if (!restored)
            CHECK_FALSE(restored.error().empty());
        // The two recorded changes (d = 2 and e created) are still in place, so no case imported
        // anything.
        CHECK(RegReadInteger(root, journal.key, L"d") == 2);  // nothing restored
        CHECK(RegValueExists(root, journal.key, L"e"));
    }
    DeleteFileW(descriptor.c_str());
    // Without its descriptor, an otherwise good backup is also refused.
    CHECK_FALSE(RestoreBackup(journal.file, journal.folder).has_value());
}
