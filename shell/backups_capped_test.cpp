// The backup store with its folder on a full drive (R:, a 24 MiB drive the harness script
// file_tools/capped_drive_test.sh maps; without it the cases are skipped): the backups are listed and
// none is marked damaged, a restore that needs room fails and keeps the file it would replace, a
// restore that needs none works, no new backup and so no change can be made, and deleting works.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/backup_journal.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "shell/backups_store.h"
#include "tests/support/fixtures.h"

namespace {

// Writes filler files on the drive until nothing more fits.
void FillDrive(const std::wstring& root) {
    std::vector<char> block(1 << 20, 'x');
    for (int n = 0; block.size() >= 512; ++n) {
        const std::wstring file = root + L"filler" + std::to_wstring(n) + L".bin";
        HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        while (WriteFile(out, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
               written == block.size()) {
        }
        CloseHandle(out);
        block.resize(block.size() / 2);  // then smaller pieces into what is left
    }
}

BackupTree::Node* RowOf(BackupTree& tree, const std::wstring& regFile) {
    const std::wstring ini = regFile.substr(0, regFile.size() - 4) + L".ini";
    BackupTree::Node* found = nullptr;
    tree.ForEach([&](BackupTree::Node& node) {
        if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), ini.c_str()) == 0)
            found = &node;
    });
    return found;
}

}  // namespace

TEST_CASE("a backup folder on a full drive: listed, restored where no room is needed, nothing lost") {
    const char* letter = std::getenv("CX_CAPPED_DRIVE");
    if (!letter) {
        MESSAGE("no capped drive here: skipped");
        return;
    }
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter[0])) + L":\\";
    ScratchKey scratch;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    const std::wstring data = scratch.Sub(L"Data");
    const std::wstring backups = root + L"Backups";
    const std::wstring target = root + L"hosts.txt";
    REQUIRE(WriteTestFile(target, "original"));

    // Made while there is room: a registry change, and a saved file changed afterwards.
    REQUIRE(RegWriteInteger(scratch.Root(), data, L"Value", 1));
    const std::wstring registryBackup = MakeBackupFileName(backups, L"TW");
    REQUIRE(BackupSetDWord(registryBackup, scratch.Root(), data, 5, L"Value"));
    REQUIRE(BackupWriteInfo(registryBackup, L"TW", L"TW_CHANGED", true, L""));
    Sleep(2);
    const std::wstring fileBackup = MakeBackupFileName(backups, L"FA");
    REQUIRE(BackupWriteInfo(fileBackup, L"FA", L"FA_CHANGED", true, L""));
    REQUIRE(BackupAddFile(fileBackup, target, L"F1"));
    BackupFinishInfo(fileBackup);
    REQUIRE(WriteTestFile(target, "changed"));

    FillDrive(root);

    BackupTree tree;
    TBackups store(tree, backups);
    store.Read_Backups();
    CHECK(tree.TotalCount() == 2);
    BackupTree::Node* fileRow = RowOf(tree, fileBackup);
    BackupTree::Node* registryRow = RowOf(tree, registryBackup);
    REQUIRE(fileRow);
    REQUIRE(registryRow);
    CHECK(fileRow->Data.Damage == BackupDamage::None);
    CHECK(registryRow->Data.Damage == BackupDamage::None);

    // The saved file needs a temporary copy beside the target: no room, the file stays as it is.
    tree.ClearSelection();
    tree.SetSelected(fileRow, true);
    std::wstring why;
    CHECK_FALSE(store.Restore_Selected(&why));
    CHECK_FALSE(why.empty());
    CHECK(ReadTestFile(target) == "changed");

    // The registry backup needs no room on the drive.
    store.Read_Backups();
    tree.ClearSelection();
    tree.SetSelected(RowOf(tree, registryBackup), true);
    CHECK(store.Restore_Selected(&why));
    CHECK(RegReadInteger(scratch.Root(), data, L"Value") == 1);

    // No backup can be written, so the change is not made.
    const std::wstring noRoom = MakeBackupFileName(backups, L"TW");
    if (!noRoom.empty())
        CHECK_FALSE(BackupSetDWord(noRoom, scratch.Root(), data, 9, L"Value"));
    CHECK(RegReadInteger(scratch.Root(), data, L"Value") == 1);

    // Deleting needs no room.
    store.Read_Backups();
    tree.ClearSelection();
    tree.SetSelected(RowOf(tree, fileBackup), true);
    CHECK(store.Delete_Selected_Backups());
    store.Read_Backups();
    CHECK(RowOf(tree, fileBackup) == nullptr);
    CHECK(RowOf(tree, registryBackup) != nullptr);
}
