/*
 * Drives the settings rows against a scratch registry key, using one table of eight rows: plain
 * DWORD, text, case-insensitive text, a number kept as text, one bit inside a binary mask, a key
 * that exists or not, and a value with a twin location. Every test builds its own Sandbox and
 * table and calls Read before setting or applying anything. It then inspects the registry
 * directly. The tests cover four cases: the write-and-undo round trip through the backup journal,
 * writing one bit of a mask, the no-change case that must leave no backup, and malformed values
 * that must stay untouched.
 */
#include "customization/setting_rows.h"

#include <doctest/doctest.h>

#include <windows.h>

#include "core/backup_journal.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {

// Keeps each test apart from the others. The scratch key holds the registry values, the temporary
// folder holds the backups, and the statistics location points into the scratch key for the test's
// lifetime. Member order matters: stats, data and backups are initialised from scratch and temp,
// which are declared first.
struct Sandbox {
    ScratchKey scratch;
    TempFolder temp;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring data = scratch.Sub(L"Data");
    std::wstring backups = temp.File(L"Backups");

    // Every value row of the table lives directly in the Data subkey under the current-user root;
    // only the key row builds its location by hand.
    RowLocation At(const std::wstring& name) const { return {RowRoot::CurrentUser, data, name}; }
    // Lists the backup folder by name with FindFirstFileW. A missing folder gives an empty list,
    // which the no-change test relies on.
    std::vector<std::wstring> BackupFiles() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found{};
        HANDLE h = FindFirstFileW((backups + L"\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // Skips the dot entries, and any other name starting with a dot.
                if (found.cFileName[0] != L'.') {
                    names.push_back(found.cFileName);
                }
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
        return names;
    }
};

// The tests use these row indices: 0 consent, 1 lua, 2 shadow, 3 title, 4 yes, 5 delay, 6 key, 7
// share. In each check row the first value is state 0 and the second is state 1, as the tests
// show: setting Lua to state 0 writes 0, and setting the key row to state 1 creates the key.
std::vector<SettingRow> Table(const Sandbox& s) {
    SettingRow shadow = CheckRow(L"shadow", s.At(L"Mask"), RowValue::DWord(0), RowValue::DWord(4), true);
    shadow.kind = RowKind::Bits;
    shadow.byteIndex = 2;
    shadow.bitMask = 4;
    SettingRow title = TextRow(L"title", s.At(L"Title"), L"");
    // An absent Title value reads as the empty text, so a missing value shows the same as an empty
    // one.
    title.states = {RowState{RowValue::Absent(), {RowValue::Text(L"")}}};
    SettingRow yes = CheckRow(L"yes", s.At(L"Admin"), RowValue::Text(L"NO"), RowValue::Text(L"YES"), false);
    yes.ignoreCase = true;
    SettingRow share =
        CheckRow(L"share", s.At(L"AutoShareWks"), RowValue::DWord(0), RowValue::Absent(), true);
    // Writes to this row go to AutoShareWks and also to AutoShareServer; the first test checks
    // that both get 0.
    share.twins = {s.At(L"AutoShareServer")};
    return {
        CheckRow(L"consent", s.At(L"Consent"), RowValue::DWord(2), RowValue::DWord(0), false),
        CheckRow(L"lua", s.At(L"Lua"), RowValue::DWord(0), RowValue::DWord(1), true),
        shadow,
        title,
        yes,
        NumberRow(L"delay", s.At(L"Delay"), RowKind::Text, 1, 9999, 400),
        CheckRow(L"key", {RowRoot::CurrentUser, s.data + L"\\Shell\\Delete", L""}, RowValue::Absent(),
                 RowValue::Key(), true),
        share,
    };
}

// Consent holds 5, which matches neither value of its row. Lua, Admin and Delay are set so their
// rows read as known. Other belongs to no row and must survive every apply.
void Seed(const Sandbox& s) {
    RegWriteInteger(s.scratch.Root(), s.data, L"Consent", 5);  // no state of the box
    RegWriteInteger(s.scratch.Root(), s.data, L"Lua", 1);
    // Byte 2 is 0x07, so bit mask 4 at byte index 2 is set and the shadow row reads as state 1.
    const std::uint8_t mask[8] = {0x9e, 0x3e, 0x07, 0x80, 0x12, 0, 0, 0};
    RegWriteValue(s.scratch.Root(), s.data, L"Mask", mask, sizeof mask, REG_BINARY);
    RegWriteString(s.scratch.Root(), s.data, L"Admin", L"Yes");
    RegWriteString(s.scratch.Root(), s.data, L"Delay", L"250");
    RegWriteString(s.scratch.Root(), s.data, L"Other", L"kept");
}

}  // namespace

// The callback changes every known row, checks the written values while still inside the run, and
// returns whether ApplyChanged reported zero failed rows. The harness then restores from the
// journal and compares the result with the first snapshot.
TEST_CASE("setting rows: every row to its other state, the values written, and the backup undoes it") {
    Sandbox s;
    Seed(s);
    SettingRows rows(Table(s));
    const RestoreRun run =
        RunRestoreRoundTrip(s.scratch.Root(), s.data, s.backups, L"TW", [&](const std::wstring& reg) {
            rows.Read(601);
            // Consent's seeded 5 is neither 2 nor 0, so row 0 is unknown and is left out of the
            // changes below.
            CHECK_FALSE(rows.Known(0));
            rows.SetState(1, 0);
            rows.SetState(2, 0);
            rows.SetText(3, L"Mein Fenster");
            rows.SetState(4, 0);
            rows.SetNumber(5, 0);  // out of the control's range never comes from the page; 1 does
            rows.SetNumber(5, 1);
            rows.SetState(6, 1);
            rows.SetState(7, 0);
            // Must come after every Set call, because only rows that differ from what Read saw are
            // written.
            const bool written = rows.ApplyChanged(reg) == 0;
            const HKEY root = s.scratch.Root();
            CHECK(RegReadInteger(root, s.data, L"Consent") == 5);  // unknown: untouched
            CHECK(RegReadInteger(root, s.data, L"Lua") == 0);
            CHECK(RegReadString(root, s.data, L"Title") == L"Mein Fenster");
            // The written text is the row's own spelling, not the seeded mixed-case Yes that
            // ignoreCase let it read as checked.
            CHECK(RegReadString(root, s.data, L"Admin") == L"NO");
            CHECK(RegReadString(root, s.data, L"Delay") == L"1");
            CHECK(RegKeyExists(root, s.data + L"\\Shell\\Delete"));
            CHECK(RegReadInteger(root, s.data, L"AutoShareWks") == 0);
            CHECK(RegReadInteger(root, s.data, L"AutoShareServer") == 0);
            return written;
        });
    CHECK(run.changed);
    CAPTURE(std::string(run.differenceAfterChange.begin(), run.differenceAfterChange.end()));
    CAPTURE(std::string(run.differenceAfterRestore.begin(), run.differenceAfterRestore.end()));
    CHECK(run.restored);
    CHECK(run.differenceAfterRestore.empty());
}

// Here the Delete key exists before Read, so the key row starts at state 1, and state 0 must
// delete the key through the journal.
TEST_CASE("setting rows: only the changed bit of a binary mask, the key row and the twins") {
    Sandbox s;
    Seed(s);
    RegCreateKey(s.scratch.Root(), s.data + L"\\Shell\\Delete");
    SettingRows rows(Table(s));
    rows.Read(601);
    CHECK(rows.Shown(2).state == 1);
    CHECK(rows.Shown(6).state == 1);
    rows.SetState(2, 0);
    rows.SetState(6, 0);
    const std::wstring reg = MakeBackupFileName(s.backups, L"TW");
    CHECK(rows.ApplyChanged(reg) == 0);
    // RegReadBinary returns the value's size and leaves the bytes in gRegBinaryBuffer, which the
    // next line copies.
    CHECK(RegReadBinary(s.scratch.Root(), s.data, L"Mask") == 8);
    const std::vector<std::uint8_t> bytes(gRegBinaryBuffer.begin(), gRegBinaryBuffer.begin() + 8);
    // Only bit 4 of byte 2 is cleared, turning 0x07 into 0x03; the other seven bytes stay as
    // seeded.
    CHECK(bytes == std::vector<std::uint8_t>{0x9e, 0x3e, 0x03, 0x80, 0x12, 0, 0, 0});
    CHECK_FALSE(RegKeyExists(s.scratch.Root(), s.data + L"\\Shell\\Delete"));
    CHECK_FALSE(rows.AnyChanged());  // what was written counts as read
}

TEST_CASE("setting rows: Apply without changes writes nothing and makes no backup") {
    Sandbox s;
    Seed(s);
    const RegistrySnapshot before = SnapshotRegistry(s.scratch.Root(), s.data);
    SettingRows rows(Table(s));
    rows.Read(601);
    rows.SetState(1, rows.Shown(1).state);  // touched but not changed
    // ApplyWithBackup first asks each family whether anything changed; when nothing has, it
    // returns before creating a backup name.
    const ApplyOutcome outcome = ApplyWithBackup({&rows}, s.backups, L"TW", L"TW_CHANGED");
    CHECK_FALSE(outcome.backupMade);
    CHECK(s.BackupFiles().empty());
    CHECK(DescribeDifferences(before, SnapshotRegistry(s.scratch.Root(), s.data)).empty());

    rows.SetState(1, 0);  // one change: one backup with one .reg and its descriptor
    const ApplyOutcome changed = ApplyWithBackup({&rows}, s.backups, L"TW", L"TW_CHANGED");
    CHECK(changed.backupMade);
    CHECK(changed.failedRows == 0);
    CHECK(s.BackupFiles().size() == 2);
}

// Values of the wrong type or shape must disable their rows. They must then survive SetDefaults,
// state changes and ApplyChanged without being rewritten.
TEST_CASE("setting rows: hostile values are left as they are") {
    Sandbox s;
    const HKEY root = s.scratch.Root();
    RegWriteString(root, s.data, L"Lua", L"1");  // text where a DWORD belongs
    const std::uint8_t shortMask[2] = {1, 2};
    RegWriteValue(root, s.data, L"Mask", shortMask, 2, REG_BINARY);   // too short for its byte
    RegWriteInteger(root, s.data, L"Admin", 1);                       // DWORD where a text belongs
    RegWriteString(root, s.data, L"Delay", L"99999999999999999999");  // no number
    RegWriteInteger(root, s.data, L"Title", 7);
    const RegistrySnapshot before = SnapshotRegistry(root, s.data);
    SettingRows rows(Table(s));
    rows.Read(601);
    // Rows 1 to 5 each got a malformed value. Row 0 has no value in this test, and rows 6 and 7
    // stay usable.
    for (int i : {1, 2, 3, 4, 5}) {
        CAPTURE(i);
        CHECK_FALSE(rows.Enabled(i));
    }
    // Defaults and then state 0 are pushed onto every row, enabled or not, so any write to a
    // disabled row would show in the difference.
    rows.SetDefaults();
    for (size_t i = 0; i < rows.Count(); ++i) {
        rows.SetState(i, 0);
    }
    const std::wstring reg = MakeBackupFileName(s.backups, L"TW");
    rows.ApplyChanged(reg);
    const std::wstring diff = DescribeDifferences(before, SnapshotRegistry(root, s.data));
    // Only the well-formed rows (the key and the shares) changed.
    CHECK(diff.find(L"LUA") == std::wstring::npos);
    CHECK(diff.find(L"MASK") == std::wstring::npos);
    CHECK(diff.find(L"ADMIN") == std::wstring::npos);
    CHECK(diff.find(L"DELAY") == std::wstring::npos);
    CHECK(diff.find(L"TITLE") == std::wstring::npos);
}
