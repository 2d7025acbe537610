// The backup store: reading a backup folder (damaged backups marked), texts, sorting, ages, deleting,
// and restoring through the restore harness.
#include "shell/backups_store.h"

#include <doctest/doctest.h>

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

TEST_CASE("reading: journal backups are whole, odd files are listed as damaged") {
    Folder f;
    const std::wstring good = f.Journal(L"TW", L"TW_CHANGED", L"");
    WriteTestFile(f.File(L"ST_orphan.reg"), "\xFF\xFEW\0");                        // no descriptor
    WriteTestFile(f.File(L"RC_empty.ini"), "[Backup]\r\nModul=RC\r\nUser=x\r\n");  // nothing saved
    WriteTestFile(f.File(L"IT_garbage.ini"), std::string("\x01\x02garbage\x00\xFF", 11));
    WriteTestFile(f.File(L"IT_garbage.reg"), "x");
    WriteTestFile(
        f.File(L"FA_files.ini"),
        "[Backup]\r\nModul=FA\r\nUser=x\r\n[Files]\r\nFileCount=2\r\nA1=C:\\a.txt\r\nA2=C:\\b.txt\r\n");
    WriteTestFile(f.File(L"FA_files.A1"), "saved");  // A2 is missing
    WriteTestFile(f.File(L"AS_utf8.ini"),
                  "[Backup]\r\nModul=AS\r\nDisplay=Gr\xC3\xBC\xC3\x9F"
                  "e\r\nUser=x\r\n");
    WriteTestFile(f.File(L"AS_utf8.reg"), "r");
    WriteTestFile(f.File(L"notes.txt"), "not a backup");
    f.store.Read_Backups();
    CHECK(f.tree.TotalCount() == 6);

    struct Expect {
        std::wstring ini;
        BackupDamage damage;
    };
    const Expect expected[] = {
        {Base(good) + L".ini", BackupDamage::None},        {L"ST_orphan.ini", BackupDamage::NoDescriptor},
        {L"RC_empty.ini", BackupDamage::NothingSaved},     {L"IT_garbage.ini", BackupDamage::BadDescriptor},
        {L"FA_files.ini", BackupDamage::SavedFileMissing}, {L"AS_utf8.ini", BackupDamage::None},
    };
    for (const Expect& e : expected) {
        CAPTURE(std::string(e.ini.begin(), e.ini.end()));
        BackupTree::Node* row = f.Row(e.ini);
        REQUIRE(row != nullptr);
        CHECK(row->Data.Damage == e.damage);
        if (e.damage != BackupDamage::None)
            CHECK(TBackups::Description(row->Data) == MESSAGE_BACKUPS_DAMAGED_CX16);
    }
    CHECK(f.Row(L"AS_utf8.ini")->Data.Display == L"Gr\u00FC\u00DFe");
    const TTreeData_Backup& journal = f.Row(Base(good) + L".ini")->Data;
    CHECK(journal.User == BackupsUserName());
    CHECK(journal.SavedValues == 1);
    CHECK(f.store.Get_Days_since_Backup(journal) == 0);

    // A damaged backup is never restored, not even its files.
    f.SelectOnly(f.Row(L"FA_files.ini"));
    std::wstring why;
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK(why == MESSAGE_BACKUPS_DAMAGED_CX16);
    CHECK_FALSE(FileExists(L"C:\\a.txt"));
}

TEST_CASE("texts: sizes, descriptions by action, module names") {
    struct SizeCase {
        std::int64_t bytes;
        const wchar_t* text;
    };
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
    CHECK(f.store.Get_OldCount(7) == 2);
    CHECK(f.store.Get_OldCount(30) == 1);
    CHECK(f.store.Select_OldBackups(7) == 2);
    CHECK(f.tree.SelectedCount() == 2);
    CHECK(f.store.Select_OldBackups(30) == 1);
    CHECK(f.tree.SelectedCount() == 1);
}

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
    CHECK(order() == L"12,5,7,");
    f.store.HeaderClick(1);
    CHECK(order() == L"7,5,12,");
    f.store.HeaderClick(1);
    CHECK(order() == L"12,5,7,");
}

TEST_CASE("deleting: every file of the chosen backups goes, nothing outside the folder") {
    Folder f;
    const std::wstring keep = f.Journal(L"TW", L"TW_CHANGED", L"");
    const std::wstring gone = f.Journal(L"SM", L"SM_CHANGED", L"");
    const std::wstring outside = f.temp.File(L"outside.txt");
    WriteTestFile(outside, "stay");
    WriteTestFile(f.File(Base(gone) + L".K1"), "copy");
    IniWriteInteger(f.File(Base(gone) + L".ini"), L"Files", L"FileCount", 2);
    IniWriteString(f.File(Base(gone) + L".ini"), L"Files", L"K1", L"C:\\x.txt");
    IniWriteString(f.File(Base(gone) + L".ini"), L"Files", L"..\\outside", L"C:\\y.txt");
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(gone) + L".ini"));
    const std::int64_t deletedBefore = StatsReadCounter(L"Backups_Deleted");
    f.store.Delete_Selected_Backups();
    CHECK(StatsReadCounter(L"Backups_Deleted") == deletedBefore + 1);
    for (const wchar_t* ext : {L".ini", L".reg", L".K1"})
        CHECK_FALSE(FileExists(f.File(Base(gone) + ext)));
    CHECK(FileExists(outside));
    CHECK(FileExists(keep));
    f.store.Read_Backups();
    CHECK(f.tree.TotalCount() == 1);
}

TEST_CASE("another user's backup is recognised, ignoring case") {
    Folder f;
    TTreeData_Backup row;
    row.User = BackupsUserName();
    for (auto& c : row.User)
        c = static_cast<wchar_t>(towlower(c));
    f.SelectOnly(f.tree.AddChild(nullptr, row));
    CHECK_FALSE(f.store.created_by_different_User());
    row.User = L"SomeoneElse";
    f.SelectOnly(f.tree.AddChild(nullptr, row));
    CHECK(f.store.created_by_different_User());
    f.tree.ClearSelection();
    CHECK_FALSE(f.store.created_by_different_User());
}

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
             return BackupSetDWord(reg, root, f.data, 1, L"Kept") &&
                    BackupSetDWord(reg, root, f.data, 2, L"Kept") &&
                    BackupSetString(reg, root, f.data, L"a", L"Other");
         }},
    };
    for (const Change& change : changes) {
        CAPTURE(change.what);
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
            const bool saved = BackupAddFile(reg, target, L"F1");
            WriteTestFile(target, "changed");
            return saved;
        });
    CHECK(run.restored);
    CHECK(ReadTestFile(target) == "original");

    // The temporary file beside the target cannot be made: the copy fails, the file stays.
    WriteTestFile(target, "changed again");
    CreateDirectoryW((target + L".cxrestore").c_str(), nullptr);
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(run.regFile) + L".ini"));
    std::wstring why;
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK(ReadTestFile(target) == "changed again");
    RemoveDirectoryW((target + L".cxrestore").c_str());

    // A .reg that is not the journal's: refused before the saved file is touched.
    WriteTestFile(run.regFile, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\x]\r\n\"a\"=dword:1\r\n");
    f.store.Read_Backups();
    f.SelectOnly(f.Row(Base(run.regFile) + L".ini"));
    CHECK_FALSE(f.store.Restore_Selected(&why));
    CHECK_FALSE(why.empty());
    CHECK(ReadTestFile(target) == "changed again");
}
