// shell/page_backups.cpp — the pages' backup folder.
#include "shell/page_backups.h"

#include "core/environment.h"

void UseProgramBackupFolderIfEmpty(std::wstring& folder) {
    if (folder.empty())
        folder = gProgramFolder + L"\\Backups";
}
