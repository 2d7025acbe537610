// file_tools/file_tool_hooks.cpp — the core routines behind CoreFileRoutines.
#include "file_tools/file_tool_hooks.h"

#include "core/file_walks.h"
#include "core/files.h"
#include "core/recycle_bin.h"
#include "core/statistics.h"

// Fills every routine with the core function of the same name, so production callers get the real
// disk, recycle bin and statistics.
CoreFileRoutines DefaultCoreFileRoutines() {
    CoreFileRoutines core;
    core.GetDriveSpace = GetDriveSpace;
    core.GetFileSizeByName = GetFileSizeByName;
    core.IsFileInUse = IsFileInUse;
    core.GetLocalDriveLetters = GetLocalDriveLetters;
    // FindFilesRecursiveStoppable is wrapped in a lambda so that the stoppable walk fits the
    // std::function signature the struct declares.
    core.FindFilesRecursive = [](const std::wstring& folder, const std::wstring& mask,
                                 std::vector<std::wstring>& files, const OperationHooks& hooks) {
        FindFilesRecursiveStoppable(folder, mask, files, hooks);
    };
    core.RecycleFile = RecycleFile;
    core.StatsAddToCounter = StatsAddToCounter;
    return core;
}
