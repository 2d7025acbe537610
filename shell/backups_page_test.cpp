// The backups module page over a real backup folder: opening selects the newest, restore asks and
// restores, another user's backup is refused, delete old uses the menu's age.
#include "shell/backups_page.h"

#include <doctest/doctest.h>

#include "core/backup_journal.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {
// The member order matters: the stats location is set up after the scratch key it points into
// exists.
struct Scene {
    ScratchKey scratch;
    TempFolder temp;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring folder = temp.File(L"Backups");
    std::wstring data = scratch.Sub(L"Data");
    FakeShellServices shell;

    // Writes a backup that records the current V and then sets V to value, sets its descriptor
    // date to daysAgo days before now, and writes the user only when one is given.
    std::wstring Backup(DWORD value, double daysAgo, const std::wstring& user = L"") {
        std::wstring reg = MakeBackupFileName(folder, L"TW");
        BackupSetDWord(reg, scratch.Root(), data, value, L"V");
        BackupWriteInfo(reg, L"TW", L"TW_CHANGED", true, L"");
        // The descriptor sits beside the export, with ".reg" replaced by ".ini".
        IniWriteDateTime(reg.substr(0, reg.size() - 4) + L".ini", L"Backup", L"DateTime",
                         LocalNowAsDateTime() - daysAgo);
        if (!user.empty())
            IniWriteString(reg.substr(0, reg.size() - 4) + L".ini", L"Backup", L"User", user);
        Sleep(2);
        return reg;
    }
};
}  // namespace

// Opening the page selects the newest backup, and Restore is enabled.
TEST_CASE("backups page: opens on the newest backup, restores it after asking") {
    Scene s;
    RegWriteInteger(s.scratch.Root(), s.data, L"V", 1);
    s.Backup(2, 0.01);
    s.Backup(3, 0.0);  // newest: records 2, sets 3
    auto page = MakePage<TForm_Backups>(&s.shell, s.folder);
    REQUIRE(page->Rows.TotalCount() == 2);
    CHECK(page->Rows.SelectedCount() == 1);
    CHECK(page->Label_Status_Total.Caption() == L"2");
    CHECK(page->AdvToolBarButton_Restore.Enabled());
    CHECK(page->Backups.FirstSelected() == &BackupTree::Data(*page->Rows.GetFirst()));

    // Answer 7 leaves V at 3; answer 6 restores the newest backup's recorded 2 and reports success
    // without errors.
    s.shell.answer = 7;
    page->AdvToolBarButton_RestoreClick();
    CHECK(RegReadInteger(s.scratch.Root(), s.data, L"V") == 3);
    s.shell.answer = 6;
    page->AdvToolBarButton_RestoreClick();
    CHECK(s.shell.errors.empty());
    CHECK(RegReadInteger(s.scratch.Root(), s.data, L"V") == 2);
    CHECK(s.shell.infos.back() == MESSAGEHTML_BACKUPS_RESTORE_OK);
}

// The first backup carries another user's name.
TEST_CASE("backups page: another user's backup is never restored; old backups by the menu's age") {
    Scene s;
    RegWriteInteger(s.scratch.Root(), s.data, L"V", 1);
    s.Backup(2, 0.0, L"SomeoneElse");
    auto page = MakePage<TForm_Backups>(&s.shell, s.folder);
    // The restore only warns: it asks nothing and V keeps the 2 that the backup set.
    page->AdvToolBarButton_RestoreClick();
    CHECK(s.shell.warnings.size() == 1);
    CHECK(s.shell.questions.empty());
    CHECK(RegReadInteger(s.scratch.Root(), s.data, L"V") == 2);

    // The default age is 14 days, and a backup 0 days old is not older than that.
    CHECK(page->DeleteOldDays() == 14);
    page->AdvGlowButton_DeleteOldClick();  // nothing old: information, no question
    CHECK(s.shell.questions.empty());
    REQUIRE(s.shell.infos.size() == 1);
    CHECK(s.shell.infos[0].find(L"14") != std::wstring::npos);
    // Twenty days later the backup is old: asked, then deleted.
    page->Backups.Now = [] { return LocalNowAsDateTime() + 20.0; };
    page->AdvGlowButton_DeleteOldClick();
    CHECK(s.shell.questions.size() == 1);
    CHECK(page->Rows.TotalCount() == 0);
    // The row count drops to 0 and the deletion counter rises by one.
    CHECK(StatsReadCounter(L"Backups_Deleted") == 1);
}

TEST_CASE("backups page: damaged and undeletable backups are shown, nothing is restored or lost") {
    Scene s;
    RegWriteInteger(s.scratch.Root(), s.data, L"V", 1);
    const std::wstring kept = s.Backup(2, 0.0);
    const std::wstring broken = s.Backup(3, 0.0);  // records 2, sets 3
    const std::wstring brokenIni = broken.substr(0, broken.size() - 4) + L".ini";
    DeleteFileW(brokenIni.c_str());
    // The length is passed explicitly so that the embedded zero byte is written as well.
    REQUIRE(WriteTestFile(brokenIni, std::string("\x01\x02[Backup]\x00garbage", 18)));
    auto page = MakePage<TForm_Backups>(&s.shell, s.folder);
    REQUIRE(page->Rows.TotalCount() == 2);
    CHECK(page->Label_Status_Total.Caption() == L"2");

    auto selectOnly = [&](const std::wstring& reg) {
        page->Rows.ClearSelection();
        page->Rows.ForEach([&](BackupTree::Node& node) {
            if (_wcsicmp(node.Data.FullPath_regfile.c_str(), reg.c_str()) == 0)
                page->Rows.SetSelected(&node, true);
        });
        REQUIRE(page->Rows.SelectedCount() == 1);
    };
    selectOnly(broken);
    // The unreadable descriptor is shown as BadDescriptor instead of being hidden.
    CHECK(page->Backups.FirstSelected()->Damage == BackupDamage::BadDescriptor);
    s.shell.answer = 6;
    page->AdvToolBarButton_RestoreClick();
    // The garbage names no user, so the page refuses it before asking, as another user's backup.
    CHECK(s.shell.warnings.size() == 1);
    CHECK(s.shell.questions.empty());
    CHECK(RegReadInteger(s.scratch.Root(), s.data, L"V") == 3);

    // Both chosen for deletion while one export is held open: the other goes, the held one stays listed.
    page->Rows.ClearSelection();
    page->Rows.ForEach([&](BackupTree::Node& node) { page->Rows.SetSelected(&node, true); });
    {
        // Opened with read sharing only, so deleting kept's export fails while the handle is open.
        HANDLE held =
            CreateFileW(kept.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        page->AdvGlowButton_DeleteClick();
        CloseHandle(held);
    }
    // Because the export goes first, the held backup stays whole and undamaged, and the broken one
    // is removed.
    REQUIRE(page->Rows.TotalCount() == 1);
    CHECK(page->Rows.GetFirst() != nullptr);
    CHECK(BackupTree::Data(*page->Rows.GetFirst()).FullPath_regfile == kept);
    CHECK(BackupTree::Data(*page->Rows.GetFirst()).Damage == BackupDamage::None);
    CHECK(page->Label_Status_Total.Caption() == L"1");
}
