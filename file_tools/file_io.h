// file_tools/file_io.h — file handles and checks shared by splitting, joining and the cipher
// runs: whole reads and writes that say when bytes did not move, outputs written beside their
// target and put in place only when complete, and the target drive check.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/files.h"  // FileExists
#include "core/win_handles.h"
#include "file_tools/file_tool_hooks.h"

// Read-only, not shared, sequential; invalid on failure.
[[nodiscard]] UniqueFileHandle OpenForReading(const std::wstring& path);
// Reads up to `size` bytes; false on a read error (got is then 0).
[[nodiscard]] bool ReadSome(HANDLE file, void* buffer, DWORD size, DWORD& got);
// Writes all bytes; false when fewer were written (a full disk, an I/O error).
[[nodiscard]] bool WriteAll(HANDLE file, const void* buffer, DWORD size);
[[nodiscard]] bool SeekTo(HANDLE file, std::int64_t offset);

// The text without leading and trailing blanks and tabs (as the pages' edit boxes are read).
std::wstring Trimmed(const std::wstring& text);
// The text before the last "\" (no trailing "\"); empty when there is none.
std::wstring FolderOf(const std::wstring& path);
// The text after the last "\".
std::wstring NameOf(const std::wstring& path);
// Creates every missing folder of the path; false when the folder is not there afterwards.
[[nodiscard]] bool CreateFolderPath(const std::wstring& folder);

// A new output file written beside its target under a temporary name; removed again unless
// Commit() put it in place.
class PendingOutput {
public:
    explicit PendingOutput(const std::wstring& target);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    bool IsOpen() const { return static_cast<bool>(file_); }
    HANDLE Handle() const { return file_.Get(); }
    // Flushes, closes and moves the file over the target (replacing it); false keeps the target.
    [[nodiscard]] bool Commit();

private:
    std::wstring target_, temp_;
    UniqueFileHandle file_;
};

// The drive check before writing `bytes` to `path`: false for a path whose first character gives
// no drive (a network path), an unknown, missing or CD-ROM drive, or fewer free bytes than needed.
[[nodiscard]] bool DriveCanHold(const std::wstring& path, std::int64_t bytes, const CoreFileRoutines& core);
