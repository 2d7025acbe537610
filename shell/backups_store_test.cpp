// The backup store: reading a backup folder (damaged backups marked), texts, sorting, ages, deleting,
// and restoring through the restore harness.
#include "shell/backups_store.h"

#include <doctest/doctest.h>

#include <chrono>

#include "core/backup_journal.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

namespace {
struct Folder {
    ScratchKey scratch;
    TempFolder temp;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring backups = temp.File(L"Backups");
    std::wstring data = scratch.Sub(L"Data");
    BackupTree tree;
    TBackups store{tree, backups};

    Folder() { CreateDirectoryW(backups.c_str(), nullptr); }
    std::wstring File(const std::wstring& name) const { return backups + L"\\" + name; }
    // A backup made through the journal: one DWORD changed.
    std::wstring Journal(const std::wstring& module,
                         const std::wstring& action,
                         const std::wstring& display) {
        std::wstring reg = MakeBackupFileName(backups, module);
        BackupSetDWord(reg, scratch.Root(), data, 5, L"Value" + std::to_wstring(++made));
        BackupWriteInfo(reg, module, action, true, display);
        Sleep(2);  // distinct millisecond names
        return reg;
    }
    BackupTree::Node* Row(const std::wstring& iniName) {
        BackupTree::Node* found = nullptr;
        tree.ForEach([&](BackupTree::Node& node) {
            if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), File(iniName).c_str()) == 0)
                found = &node;
        });
        return found;
    }
    void SelectOnly(BackupTree::Node* node) {
        tree.ClearSelection();
        tree.SetSelected(node, true);
    }
    int made = 0;
};

std::wstring Base(const std::wstring& reg) {
    const size_t slash = reg.find_last_of(L'\\');
    return reg.substr(slash + 1, reg.size() - slash - 5);
}
}  // namespace

// Every damage kind, next to one whole journal backup. Of the seven names, notes.txt is not
// listed, the IT_garbage pair counts once, and the orphaned .reg is listed under its .ini name,
// which gives the six rows checked below.
TEST_CASE("reading: journal backups are whole, odd files are listed as damaged") {
    Folder f;
    const std::wstring good = f.Journal(L"TW", L"TW_CHANGED", L"");
    WriteTestFile(f.File(L"ST_orphan.reg"), "\xFF\xFEW\0");                        // no descriptor
    WriteTestFile(f.File(L"RC_empty.ini"), "[Backup]\r\nModul=RC\r\nUser=x\r\n");  // nothing saved
    // The length is given because the bytes contain a zero. A plain const char* would end the
    // string at that zero and lose the rest.
    WriteTestFile(f.File(L"IT_garbage.ini"), std::string("\x01\x02garbage\x00\xFF", 11));
    WriteTestFile(f.File(L"IT_garbage.reg"), "x");
    WriteTestFile(
        f.File(L"FA_files.ini"),
        "[Backup]\r\nModul=FA\r\nUser=x\r\n[Files]\r\nFileCount=2\r\nA1=C:\\a.txt\r\nA2=C:\\b.txt\r\n");
    WriteTestFile(f.File(L"FA_files.A1"), "saved");  // A2 is missing
    WriteTestFile(f.File(L"AS_utf8.ini"),
                  "[Backup]\r\nModul=AS\r\nDisplay=Gr\xC3\xBC\xC3\x9F"
                  "e\r\nUser=x\r\nSavedKeys=0\r\nSavedValues=1\r\n");
    WriteTestFile(f.File(L"AS_utf8.reg"), "r");
    WriteTestFile(f.File(L"notes.txt"), "not a backup");
    // Reading happens only here. The files written above are not seen until Read_Backups runs.
    f.store.Read_Backups();
    CHECK(f.tree.TotalCount() == 6);

    struct Expect {
        std::wstring ini;
        BackupDamage damage;
    };
    // Rows are found by their .ini path, so the orphaned .reg is looked up as ST_orphan.ini.
    const Expect expected[] = {
        {Base(good) + L".ini", BackupDamage::None},        {L"ST_orphan.ini", BackupDamage::NoDescriptor},
        {L"RC_empty.ini", BackupDamage::NothingSaved},     {L"IT_garbage.ini", BackupDamage::BadDescriptor},
        {L"FA_files.ini", BackupDamage::SavedFileMissing}, {L"AS_utf8.ini", BackupDamage::None},
    };
    for (const Expect& e : expected) {
        // The wide name is narrowed one character at a time, only for the failure message. This is
        // readable because the names are plain ASCII.
        CAPTURE(std::string(e.ini.begin(), e.ini.end()));
        BackupTree::Node* row = f.Row(e.ini);
        REQUIRE(row != nullptr);
        CHECK(row->Data.Damage == e.damage);
        if (e.damage != BackupDamage::None)
            CHECK(TBackups::Description(row->Data) == MESSAGE_BACKUPS_DAMAGED_CX16);
    }
    // The UTF-8 Display written above must arrive as this wide text, so the descriptor's bytes are
    // decoded rather than taken as ANSI.
    CHECK(f.Row(L"AS_utf8.ini")->Data.Display == L"Gr\u00FC\u00DFe");
    const TTreeData_Backup& journal = f.Row(Base(good) + L".ini")->Data;
    CHECK(journal.User == BackupsUserName());
    CHECK(journal.SavedValues == 1);
    // The backup was made moments ago, so its age is 0 whole days.
    CHECK(f.store.Get_Days_since_Backup(journal) == 0);

    // A damaged backup is never restored, not even its files.
    f.SelectOnly(f.Row(L"FA_files.ini"));
    std::wstring why;
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK(why == MESSAGE_BACKUPS_DAMAGED_CX16);
    // FA_files.A1 exists. A partial restore would have copied it to C:\a.txt, so the file's
    // absence shows that nothing was touched.
    CHECK_FALSE(FileExists(L"C:\\a.txt"));
}

// All these helpers are static, so each case can build a bare row with no store or folder.
TEST_CASE("texts: sizes, descriptions by action, module names") {
    struct SizeCase {
        std::int64_t bytes;
        const wchar_t* text;
    };
    // The cases show at least 1 KB for any size, including 0 and negative ones, and whole
    // kilobytes rounded down: 2047 bytes gives 1 KB and 2048 bytes gives 2 KB.
    for (const SizeCase& c :
         {SizeCase{200, L"1 KB"}, {2047, L"1 KB"}, {2048, L"2 KB"}, {0, L"1 KB"}, {-3, L"1 KB"}}) {
        TTreeData_Backup row;
        row.size = c.bytes;
        CHECK(TBackups::SizeText(row) == c.text);
    }
    struct ActionCase {
        const wchar_t* modul;
        const wchar_t* action;
        const wchar_t* display;
        std::wstring expected;
    };
    const ActionCase actions[] = {
        {L"RC", L"rc_deleted", L"12", L"12 Einträge gelöscht"},
        {L"AS", L"", L"x", MESSAGE_BACKUPACTION_AS_CHANGED},
        {L"as", L"", L"x", L"x"},
        {L"AS", L"AS_USER", L"by hand", L"by hand"},
        {L"IT", L"IT_AUTO", L"DSL", L"Automatisch eingestellt auf \"DSL\""},
    };
    for (const ActionCase& c : actions) {
        TTreeData_Backup row;
        row.Modul = c.modul;
        row.Action = c.action;
        row.Display = c.display;
        CHECK(TBackups::Description(row) == c.expected);
    }
    TTreeData_Backup row;
    // Icon starts at 5, so each check shows that ModuleCaption overwrote it.
    int icon = 5;
    row.Modul = L"auto";
    CHECK(TBackups::ModuleCaption(row, icon) == MESSAGE_MODULENAME_MAINMENU);
    CHECK(icon == 0);
    row.Modul = L"TA";
    CHECK(TBackups::ModuleCaption(row, icon) == MESSAGE_MODULE_RATGEBER);
    CHECK(icon == 40);
    row.Modul = L"dc";
    CHECK(TBackups::ModuleCaption(row, icon) == MESSAGE_MODULNAME_DC);
    CHECK(icon == 85);
}

// The clock is fixed at 45000.5. Traced: 0.9 days earlier is 0, 7.5 earlier is 7, 8.0 earlier is
// 8, and 40 days ahead is 0.
TEST_CASE("ages: whole days, a future date is new, old means strictly more days") {
    Folder f;
    const double now = 45000.5;
    f.store.Now = [now] { return now; };
    const double dates[] = {now, now - 0.9, now - 7.0, now - 7.5, now - 8.0, now + 40.0, now - 31.0};
    for (double date : dates) {
        TTreeData_Backup row;
        row.DateTime = date;
        f.tree.AddChild(nullptr, row);
    }
    std::vector<std::uint32_t> days;
    f.tree.ForEach([&](BackupTree::Node& node) { days.push_back(f.store.Get_Days_since_Backup(node.Data)); });
    CHECK(days == std::vector<std::uint32_t>{0, 0, 7, 7, 8, 0, 31});
    // Only the 8 and 31 day rows are strictly older than 7 days, and only the 31 day row is older
    // than 30.
    CHECK(f.store.Get_OldCount(7) == 2);
    CHECK(f.store.Get_OldCount(30) == 1);
    CHECK(f.store.Select_OldBackups(7) == 2);
    CHECK(f.tree.SelectedCount() == 2);
    // The count falls from 2 to 1, so Select_OldBackups replaces the earlier selection instead of
    // adding to it.
    CHECK(f.store.Select_OldBackups(30) == 1);
    CHECK(f.tree.SelectedCount() == 1);
}

// The rows are added straight to the tree, without a folder read, so only Display differs between
// them.
TEST_CASE("sorting: header clicks toggle, the description column sorts the raw display text") {
    Folder f;
    for (const wchar_t* display : {L"5", L"12", L"7"}) {
        TTreeData_Backup row;
        row.Display = display;
        f.tree.AddChild(nullptr, row);
    }
    auto order = [&] {
        std::wstring text;
        f.tree.ForEach([&](BackupTree::Node& node) { text += node.Data.Display + L","; });
        return text;
    };
    f.store.HeaderClick(1);
    CHECK(f.store.Direction == SortDirection::Ascending);
    // The order is text order, not number order. The first characters compare as 1 < 5 < 7, which
    // puts "12" first.
    CHECK(order() == L"12,5,7,");
    // A second click on the same column turns the order round. A third click turns it back to
    // ascending.
    f.store.HeaderClick(1);
    CHECK(order() == L"7,5,12,");
    f.store.HeaderClick(1);
    CHECK(order() == L"12,5,7,");
}

// One backup is removed while a second backup and a file beside the folder must survive.
TEST_CASE("deleting: every file of the chosen backups goes, nothing outside the folder") {
    Folder f;
    const std::wstring keep = f.Journal(L"TW", L"TW_CHANGED", L"");
    const std::wstring gone = f.Journal(L"SM", L"SM_CHANGED", L"");
    const std::wstring outside = f.temp.File(L"outside.txt");
    WriteTestFile(outside, "stay");
    WriteTestFile(f.File(Base(gone) + L".K1"), "copy");
    // FileCount is set to 2 and two keys are added. One of them climbs out of the folder with
    // "..", which checks that deleting follows only usable <base>.<key> names.
    IniWriteInteger(f.File(Base(gone) + L".ini"), L"Files", L"FileCount", 2);
    IniWriteString(f.File(Base(gone) + L".ini"), L"Files", L"K1", L"C:\\x.txt");
    IniWriteString(f.File(Base(gone) + L".ini"), L"Files", L"..\\outside", L"C:\\y.txt");
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(gone) + L".ini"));
    // The statistics counter is read before and after, so the test does not depend on earlier runs
    // sharing the same statistics location.
    const std::int64_t deletedBefore = StatsReadCounter(L"Backups_Deleted");
    f.store.Delete_Selected_Backups();
    CHECK(StatsReadCounter(L"Backups_Deleted") == deletedBefore + 1);
    for (const wchar_t* ext : {L".ini", L".reg", L".K1"})
        CHECK_FALSE(FileExists(f.File(Base(gone) + ext)));
    CHECK(FileExists(outside));
    CHECK(FileExists(keep));
    f.store.Read_Backups();
    // A fresh read lists only the backup that was kept, so no file of the deleted one is left
    // behind to be picked up.
    CHECK(f.tree.TotalCount() == 1);
}

// The user name is lowered one character at a time. It must still count as the current user, so
// the comparison ignores case.
TEST_CASE("another user's backup is recognised, ignoring case") {
    Folder f;
    TTreeData_Backup row;
    row.User = BackupsUserName();
    for (auto& c : row.User)
        c = static_cast<wchar_t>(towlower(c));
    // AddChild returns the new node. Selecting only that node makes it the row that
    // created_by_different_User looks at.
    f.SelectOnly(f.tree.AddChild(nullptr, row));
    CHECK_FALSE(f.store.created_by_different_User());
    row.User = L"SomeoneElse";
    f.SelectOnly(f.tree.AddChild(nullptr, row));
    CHECK(f.store.created_by_different_User());
    f.tree.ClearSelection();
    // With nothing selected there is no backup to compare, and the answer is false.
    CHECK_FALSE(f.store.created_by_different_User());
}

// The four values seeded here are changed one way or another by the cases below. Each round trip
// must bring the key back to how it was before its own change.
TEST_CASE("restore harness: journal changes come back exactly, new values are removed again") {
    Folder f;
    const HKEY root = f.scratch.Root();
    RegWriteInteger(root, f.data, L"Kept", 1);
    RegWriteString(root, f.data, L"Text", L"old");
    RegWriteInteger(root, f.data, L"Doomed", 3);
    RegWriteString(root, f.data + L"\\Sub", L"Deep", L"x");
    struct Change {
        const char* what;
        std::function<bool(const std::wstring&)> run;
    };
    const Change changes[] = {
        {"dword changed",
         [&](const std::wstring& reg) { return BackupSetDWord(reg, root, f.data, 9, L"Kept"); }},
        {"new value",
         [&](const std::wstring& reg) { return BackupSetDWord(reg, root, f.data, 9, L"Fresh"); }},
        {"text changed",
         [&](const std::wstring& reg) { return BackupSetString(reg, root, f.data, L"new", L"Text"); }},
        {"value deleted",
         [&](const std::wstring& reg) { return BackupDeleteValue(reg, root, f.data, L"Doomed"); }},
        {"key deleted",
         [&](const std::wstring& reg) { return BackupDeleteKey(reg, root, f.data + L"\\Sub"); }},
        {"several",
         [&](const std::wstring& reg) {
             // The same value is changed twice before a new one is added. The restore must return
             // the value to its state before the first change, not between the two. The && also
             // stops at the first failed write.
             return BackupSetDWord(reg, root, f.data, 1, L"Kept") &&
                    BackupSetDWord(reg, root, f.data, 2, L"Kept") &&
                    BackupSetString(reg, root, f.data, L"a", L"Other");
         }},
    };
    // The cases run in order on the same key. Each one relies on the previous restore having put
    // the seeded values back.
    for (const Change& change : changes) {
        CAPTURE(change.what);
        // The harness records the change in a TW backup, applies it, compares, restores and
        // compares again, and reports each stage in the fields checked here.
        RestoreRun run = RunRestoreRoundTrip(root, f.data, f.backups, L"TW", change.run);
        CHECK(run.changed);
        CHECK_FALSE(run.differenceAfterChange.empty());
        CHECK(run.restored);
        CAPTURE(std::string(run.restoreError.begin(), run.restoreError.end()));
        CAPTURE(std::string(run.differenceAfterRestore.begin(), run.differenceAfterRestore.end()));
        CHECK(run.differenceAfterRestore.empty());
    }
}

TEST_CASE("restore: saved files come back, a failed copy keeps the file, bad exports restore nothing") {
    Folder f;
    const std::wstring target = f.temp.File(L"hosts.txt");
    WriteTestFile(target, "original");
    RestoreRun run =
        RunRestoreRoundTrip(f.scratch.Root(), f.data, f.backups, L"FA", [&](const std::wstring& reg) {
            // The copy is taken before the target is overwritten. If saving failed, the lambda
            // reports false and the change counts as not made.
            const bool saved = BackupAddFile(reg, target, L"F1");
            WriteTestFile(target, "changed");
            return saved;
        });
    CHECK(run.restored);
    CHECK(ReadTestFile(target) == "original");

    // The temporary file beside the target cannot be made: the copy fails, the file stays.
    WriteTestFile(target, "changed again");
    // A directory with the temporary file's name stands in the way, so the restore copy cannot be
    // started.
    CreateDirectoryW((target + L".cxrestore").c_str(), nullptr);
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(run.regFile) + L".ini"));
    std::wstring why;
    // The same backup is selected again from a fresh read, and this time it must fail.
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK(ReadTestFile(target) == "changed again");
    // The blocking directory is removed, so the .reg check that follows fails for its own reason.
    RemoveDirectoryW((target + L".cxrestore").c_str());

    // A .reg that is not the journal's: refused before the saved file is touched.
    WriteTestFile(run.regFile, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\x]\r\n\"a\"=dword:1\r\n");
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(run.regFile) + L".ini"));
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK_FALSE(why.empty());
    CHECK(ReadTestFile(target) == "changed again");
}

namespace {
// Little-endian UTF-16 with the byte-order mark in front: each wchar_t gives its low byte and then
// its high byte.
std::string Utf16Bytes(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// All the keys the journal writes except the date (the file's own date stands in for it).
const std::string kWholeDescriptor =
    "[Backup]\r\nModul=TW\r\nAction=TW_CHANGED\r\nDisplay=x\r\nUser=u\r\nSavedKeys=0\r\nSavedValues=1\r\n";

// Holds a file open without sharing its deletion, as a read-only medium or a scanner would.
struct HeldFile {
    // The handle shares reading only. While it is open, other opens that would delete or write the
    // file fail. An invalid handle is checked by the test and ignored by the destructor.
    HANDLE handle;
    explicit HeldFile(const std::wstring& path)
        : handle(
              CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};
}  // namespace

// Each case gets a fresh folder with one journal backup, and its .ini is replaced by the case's
// bytes. The .reg stays sound, so any refusal comes from the descriptor alone.
TEST_CASE("bad descriptors: marked damaged, never restored, deleted cleanly") {
    struct Case {
        const char* what;
        std::string bytes;
        BackupDamage damage;
        const wchar_t* display = nullptr;  // as listed, for the sound ones
    };
    const Case cases[] = {
        {"garbage bytes", std::string("\x00\xFF\x13[Back\x00up]\x01Modul", 17), BackupDamage::BadDescriptor},
        {"empty file", "", BackupDamage::BadDescriptor},
        {"no [Backup] section", "Modul=TW\r\nUser=u\r\nSavedKeys=0\r\nSavedValues=1\r\n",
         BackupDamage::BadDescriptor},
        {"Modul empty", "[Backup]\r\nModul=\r\nUser=u\r\nSavedKeys=0\r\nSavedValues=1\r\n",
         BackupDamage::BadDescriptor},
        {"no User", "[Backup]\r\nModul=TW\r\nSavedKeys=0\r\nSavedValues=1\r\n", BackupDamage::BadDescriptor},
        {"no SavedKeys", "[Backup]\r\nModul=TW\r\nUser=u\r\nSavedValues=1\r\n", BackupDamage::BadDescriptor},
        {"no SavedValues", "[Backup]\r\nModul=TW\r\nUser=u\r\nSavedKeys=0\r\n", BackupDamage::BadDescriptor},
        {"larger than any descriptor", kWholeDescriptor + std::string(300 * 1024, ';'),
         BackupDamage::BadDescriptor},
        {"saved copy named outside the folder",
         kWholeDescriptor + "[Files]\r\nFileCount=1\r\n..\\..\\evil=C:\\x.txt\r\n",
         BackupDamage::SavedFileMissing},
        {"saved copy missing", kWholeDescriptor + "[Files]\r\nFileCount=1\r\nF1=C:\\x.txt\r\n",
         BackupDamage::SavedFileMissing},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + kWholeDescriptor, BackupDamage::None, L"x"},
        {"UTF-8 display",
         "[Backup]\r\nModul=TW\r\nDisplay=\xE2\x82\xAC \xC3\xBC\r\nUser=u\r\nSavedKeys=0\r\n"
         "SavedValues=1\r\n",
         BackupDamage::None, L"\u20AC \u00FC"},
        {"UTF-16 with mark",
         Utf16Bytes(L"[Backup]\r\nModul=TW\r\nDisplay=\u20AC\r\nUser=u\r\nSavedKeys=0\r\n"
                    L"SavedValues=1\r\n"),
         BackupDamage::None, L"\u20AC"},
        {"no date", kWholeDescriptor, BackupDamage::None, L"x"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Folder f;
        const std::wstring reg = f.Journal(L"TW", L"TW_CHANGED", L"");
        // The journal backup is the folder's first, so the value it recorded as new is Value1. The
        // name is rebuilt from made so the check stays in step with Journal.
        const std::wstring value = L"Value" + std::to_wstring(f.made);
        const std::wstring ini = Base(reg) + L".ini";
        // The old descriptor is removed first, so a failed write cannot leave the journal's sound
        // .ini in place. The REQUIRE on the next line catches that failure.
        DeleteFileW(f.File(ini).c_str());
        REQUIRE(WriteTestFile(f.File(ini), c.bytes));
        f.store.Read_Backups();
        REQUIRE(f.tree.TotalCount() == 1);
        BackupTree::Node* row = f.Row(ini);
        REQUIRE(row != nullptr);
        CHECK(row->Data.Damage == c.damage);
        // None of the cases writes a DateTime, yet every row has a date.
        CHECK(row->Data.DateTime != 0);
        // Even a damaged row has a description, the damaged text checked in the first case.
        CHECK_FALSE(TBackups::Description(row->Data).empty());

        f.SelectOnly(row);
        std::wstring why;
        const bool restored = f.store.Restore_Selected(&why);
        CHECK(restored == (c.damage == BackupDamage::None));
        // Restoring takes the value the backup recorded as new away again; a refused restore leaves it.
        CHECK(RegValueExists(f.scratch.Root(), f.data, value) == !restored);
        if (c.display)
            CHECK(row->Data.Display == c.display);

        // Damaged or not, the backup deletes fully, and the next read lists nothing.
        CHECK(f.store.Delete_Selected_Backups());
        for (const wchar_t* ext : {L".ini", L".reg"})
            CHECK_FALSE(FileExists(f.File(Base(reg) + ext)));
        f.store.Read_Backups();
        CHECK(f.tree.TotalCount() == 0);
    }
}

// The 50 MB export is checked in two forms. In both, the saved file and the registry value must
// come back together or not at all.
TEST_CASE("a .reg of 50 MB is listed; the journal's checker decides, nothing is restored halfway") {
    constexpr size_t kFiftyMegabytes = 50u * 1024 * 1024;
    struct Case {
        const char* what;
        bool cutLastLine;
        bool restores;
    };
    const Case cases[] = {
        {"sound export padded with comments", false, true},
        {"export whose last line is cut off", true, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Folder f;
        const std::wstring target = f.temp.File(L"hosts.txt");
        WriteTestFile(target, "original");
        const std::wstring reg = MakeBackupFileName(f.backups, L"FA");
        // The journal's calls are used in order: descriptor, saved file, registry change, then
        // BackupFinishInfo to close the descriptor.
        BackupWriteInfo(reg, L"FA", L"FA_CHANGED", true, L"");
        REQUIRE(BackupAddFile(reg, target, L"F1"));
        REQUIRE(BackupSetDWord(reg, f.scratch.Root(), f.data, 7, L"Big"));
        BackupFinishInfo(reg);
        WriteTestFile(target, "changed");

        std::string bytes = ReadTestFile(reg);
        // Each padding line is ';', 1000 x and CR LF, which is 1003 UTF-16 units or 2006 bytes.
        const std::wstring comment = L";" + std::wstring(1000, L'x') + L"\r\n";
        // The byte-order mark is cut off, so the lines join the file's existing UTF-16 text
        // without a second mark in the middle.
        const std::string line = Utf16Bytes(comment).substr(2);
        // Reserving once keeps about 26,000 appends from reallocating the 50 MB buffer again and
        // again.
        bytes.reserve(kFiftyMegabytes + line.size());
        while (bytes.size() < kFiftyMegabytes)
            bytes += line;
        if (c.cutLastLine)
            bytes.resize(bytes.size() - 4);  // the final CR LF
        REQUIRE(WriteTestFile(reg, bytes));

        f.store.Read_Backups();
        BackupTree::Node* row = f.Row(Base(reg) + L".ini");
        REQUIRE(row != nullptr);
        CHECK(row->Data.Damage == BackupDamage::None);
        // The bound allows for the 4 bytes cut off in the second case.
        CHECK(row->Data.size >= static_cast<std::int64_t>(kFiftyMegabytes) - 4);
        // 52,428,800 bytes / 1024 = 51200 KB, which is at least 8 characters of text.
        CHECK(TBackups::SizeText(row->Data).size() >= 8);  // "51200 KB"

        f.SelectOnly(row);
        std::wstring why;
        const auto started = std::chrono::steady_clock::now();
        CHECK(f.store.Restore_Selected(&why) == c.restores);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        MESSAGE(std::string(c.what) << ": restore answered in " << seconds << " s");
        // "original" means the saved copy came back. "changed" means the refused restore left the
        // file alone as well as the registry.
        CHECK(ReadTestFile(target) == (c.restores ? "original" : "changed"));
        CHECK(RegValueExists(f.scratch.Root(), f.data, L"Big") == !c.restores);
        if (!c.restores)
            CHECK_FALSE(why.empty());
    }
}

TEST_CASE("a read-only backup folder: listed, deleting reports failure and loses nothing") {
    Folder f;
    const std::wstring held = f.Journal(L"TW", L"TW_CHANGED", L"");
    const std::wstring free = f.Journal(L"SM", L"SM_CHANGED", L"");
    WriteTestFile(f.File(Base(held) + L".K1"), "copy");
    IniWriteInteger(f.File(Base(held) + L".ini"), L"Files", L"FileCount", 1);
    IniWriteString(f.File(Base(held) + L".ini"), L"Files", L"K1", f.temp.File(L"x.txt"));
    // held is the folder's first journal backup, so its new value is Value1, which a whole restore
    // takes away.
    const std::wstring value = L"Value1";

    // The folder and one backup's files are marked read-only; that backup's .reg is also held open,
    // since the tests may run as a user the file system lets delete anything.
    SetFileAttributesW(f.backups.c_str(), FILE_ATTRIBUTE_READONLY);
    for (const wchar_t* ext : {L".ini", L".reg", L".K1"})
        SetFileAttributesW(f.File(Base(held) + ext).c_str(), FILE_ATTRIBUTE_READONLY);
    {
        HeldFile lock(held);
        REQUIRE(lock.handle != INVALID_HANDLE_VALUE);
        f.store.Read_Backups();
        REQUIRE(f.tree.TotalCount() == 2);
        CHECK(f.Row(Base(held) + L".ini")->Data.Damage == BackupDamage::None);

        f.tree.ClearSelection();
        // Every listed row is selected, so one delete call meets one backup that can go and one
        // that cannot.
        f.tree.ForEach([&](BackupTree::Node& node) { f.tree.SetSelected(&node, true); });
        const std::int64_t deletedBefore = StatsReadCounter(L"Backups_Deleted");
        CHECK_FALSE(f.store.Delete_Selected_Backups());
        // The counter goes up by one for the call in which one backup went and one stayed.
        CHECK(StatsReadCounter(L"Backups_Deleted") == deletedBefore + 1);
        for (const wchar_t* ext : {L".ini", L".reg"})
            CHECK_FALSE(FileExists(f.File(Base(free) + ext)));
        // The held backup keeps its descriptor and export and stays listed whole.
        CHECK(FileExists(held));
        CHECK(FileExists(f.File(Base(held) + L".ini")));
        f.store.Read_Backups();
        REQUIRE(f.tree.TotalCount() == 1);
        BackupTree::Node* row = f.Row(Base(held) + L".ini");
        REQUIRE(row != nullptr);
        CHECK(row->Data.Damage == BackupDamage::None);
        // The saved copy is also kept, so the backup that stayed can still restore fully.
        CHECK(FileExists(f.File(Base(held) + L".K1")));
    }
    // Once the folder can be written again, the kept backup restores whole.
    SetFileAttributesW(f.backups.c_str(), FILE_ATTRIBUTE_NORMAL);
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(held) + L".ini"));
    std::wstring why;
    CHECK(f.store.Restore_Selected(&why));
    CAPTURE(std::string(why.begin(), why.end()));
    // The saved copy K1 is written back to x.txt, the path the [Files] key named.
    CHECK(ReadTestFile(f.temp.File(L"x.txt")) == "copy");
    CHECK_FALSE(RegValueExists(f.scratch.Root(), f.data, value));

    // Full disk: making a small full volume needs rights the tests do not have.
    MESSAGE("a backup folder on a full disk is not tested: no small volume can be made here");
}

// The names are TW_1000000 to TW_1009999, all the same width, so sorting by name matches creation
// order.
TEST_CASE("10,000 backups are listed in reasonable time") {
    constexpr int kBackups = 10000;
    Folder f;
    // Each export is just the UTF-16 header line, which is enough for a backup to count as whole.
    const std::string reg = Utf16Bytes(L"Windows Registry Editor Version 5.00\r\n\r\n");
    for (int i = 0; i < kBackups; ++i) {
        const std::wstring base = f.File(L"TW_" + std::to_wstring(1000000 + i));
        // One descriptor in seven has an unreadable DateTime, and the rest have an empty one. No
        // row may count as damaged for that.
        REQUIRE(WriteTestFile(base + L".ini",
                              "[Backup]\r\nModul=TW\r\nAction=TW_CHANGED\r\nUser=u\r\n"
                              "SavedKeys=0\r\nSavedValues=1\r\nDateTime=" +
                                  std::string(i % 7 == 0 ? "garbage" : "") + "\r\n"));
        REQUIRE(WriteTestFile(base + L".reg", reg));
    }
    const auto started = std::chrono::steady_clock::now();
    f.store.Read_Backups();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    MESSAGE("listing " << kBackups << " backups took " << seconds << " s");
    CHECK(f.tree.TotalCount() == static_cast<size_t>(kBackups));
    CHECK(seconds < 20.0);
    size_t damaged = 0;
    f.tree.ForEach([&](BackupTree::Node& node) { damaged += node.Data.Damage != BackupDamage::None; });
    CHECK(damaged == 0);
    // Sorting all 10,000 rows by column 0 must keep every row.
    f.store.HeaderClick(0);
    CHECK(f.tree.TotalCount() == static_cast<size_t>(kBackups));
}
