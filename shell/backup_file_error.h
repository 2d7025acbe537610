// shell/backup_file_error.h — what a page tells the user when it cannot make the backup file that
// comes before every change, and so changes nothing.
#pragma once

inline constexpr wchar_t kBackupFileError[] =
    L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk full\r\n-Insufficient "
    L"rights\r\n- Operation blocked by another Software (Security-Software)";
