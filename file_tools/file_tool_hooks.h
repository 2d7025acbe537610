// file_tools/file_tool_hooks.h — how the file tools' long operations yield to the page, show
// progress and ask before replacing a file, and the core routines they call (passed in).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/operation_hooks.h"

// The operation contract of every engine (after each step: go on?; progress; status), plus the one
// question only the file tools ask.
struct FileToolHooks : OperationHooks {
    // Asked before an existing output file is replaced; false keeps it and ends the operation.
    std::function<bool(const std::wstring& path)> confirmReplace;

    bool ConfirmReplace(const std::wstring& path) const { return confirmReplace && confirmReplace(path); }
};

// The core file, disk and statistics routines the file tools use, with their contracts; tests
// replace the ones that would touch the real recycle bins or statistics.
struct CoreFileRoutines {
    // Free bytes available to the caller and total bytes of the drive; false (both -1) on failure.
    std::function<bool(wchar_t drive, std::int64_t& freeBytes, std::int64_t& totalBytes)> GetDriveSpace;
    // Size from the find data; -1 for a missing path or a folder.
    std::function<std::int64_t(const std::wstring& path)> GetFileSizeByName;
    // True when an exclusive read-write open fails (also for a missing file).
    std::function<bool(const std::wstring& path)> IsFileInUse;
    // Letters of the fixed and RAM drives, B to Z.
    std::function<std::wstring()> GetLocalDriveLetters;
    // Appends every matching file below the folder (ending in "\"); asks `hooks` after every entry
    // and stops when they say so (a recycle bin may hold a hundred thousand files).
    std::function<void(const std::wstring& folder,
                       const std::wstring& mask,
                       std::vector<std::wstring>& files,
                       const OperationHooks& hooks)>
        FindFilesRecursive;
    // Moves an existing file to the Recycle Bin without confirmation.
    std::function<bool(const std::wstring& path)> RecycleFile;
    // Adds to a 64-bit usage counter.
    std::function<void(const std::wstring& counter, std::int64_t amount)> StatsAddToCounter;
};

// The core's own routines.
CoreFileRoutines DefaultCoreFileRoutines();
