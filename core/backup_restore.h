// core/backup_restore.h — restoring one backup of the journal: the saved file copies go back to
// where they came from and the .reg file is imported with reg.exe. Everything is checked first
// (place, descriptor, .reg text, saved copies), so bad input restores nothing at all.
#pragma once

#include <expected>
#include <string>

struct BackupRestoreResult {
    int filesRestored = 0;
    bool registryImported = false;  // false when the backup holds no .reg file
};

// `regFile` names the backup (<base>.reg; its descriptor <base>.ini must exist), and must lie in
// `backupFolder` itself. The error is a sentence for the user.
[[nodiscard]] std::expected<BackupRestoreResult, std::wstring> RestoreBackup(
    const std::wstring& regFile,
    const std::wstring& backupFolder);
