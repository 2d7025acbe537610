/*
 * Derives the hibernation file's path from the first letter of gSystemFolder and switches
 * hibernation by starting powercfg. The path, existence and size routines give an empty text,
 * false or 0 while gSystemFolder is empty.
 */
#include "core/hibernation.h"

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/run_process.h"

std::wstring HiberfilPath() {
    if (gSystemFolder.empty())
        return {};
    return std::wstring(1, gSystemFolder[0]) + L":\\hiberfil.sys";
}

bool HiberfilExists() {
    const std::wstring path = HiberfilPath();
    return !path.empty() && FileExists(path);
}

std::int64_t GetHiberfilSize() {
    const std::wstring path = HiberfilPath();
    const std::int64_t size = path.empty() ? -1 : GetFileSizeByName(path);
    // An empty path gives -1, and any size that is not positive reports as 0.
    return size > 0 ? size : 0;
}

bool SetHibernation(bool enable) {
    const std::wstring command = enable ? L"powercfg -h on" : L"powercfg -h off";
    DebugLog(L"SetHibernate = " + command);
    const int result = RunProcess(command, gSystemFolder, kShowHidden);
    DebugLog(L"SetHibernate result = " + std::to_wstring(result));
    return result != -1;
}
