// shell/page_backups.h — what the pages that record a backup before every change share: the folder
// the backups go to unless the page is pointed elsewhere, and what the user is told when the backup
// file cannot be made (nothing is changed then).
#pragma once

#include <string>

inline constexpr wchar_t kBackupFileError[] =
    L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk full\r\n-Insufficient "
    L"rights\r\n- Operation blocked by another Software (Security-Software)";

// An empty `folder` becomes the program's own backup folder (<program folder>\Backups); any other
// stays as it is.
void UseProgramBackupFolderIfEmpty(std::wstring& folder);
