// analysis/disk_doctor.h — the disk doctor's read-only check of a drive: every folder listed and every
// file read through to its end (through DiskDoctorFiles, which tests replace), on NTFS the metadata
// checked through the volume engine, with the deep check also every cluster of the volume read; what
// was found is kept with the system's error text and written to the log. Nothing is ever repaired or
// written to the checked volume. Knows no windows: yielding and progress go through OperationHooks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "components/undelete/volume_types.h"
#include "core/operation_hooks.h"

struct DiskDoctorEntry {
    std::wstring name;
    bool folder = false;
    bool link = false;  // a junction or mount point: listed, never entered
};

// The file-reading interface of the check.
class DiskDoctorFiles {
public:
    virtual ~DiskDoctorFiles() = default;
    // The entries of a folder (without "." and ".."), or the system's error code.
    [[nodiscard]] virtual std::expected<std::vector<DiskDoctorEntry>, DWORD> ListFolder(
        const std::wstring& folder) = 0;
    // Reads the file to its end; the bytes read, or the error code of the open or read that failed.
    [[nodiscard]] virtual std::expected<std::int64_t, DWORD> ReadThrough(const std::wstring& file,
                                                                         const OperationHooks& hooks) = 0;
};

// Through the system's find and read functions, long paths included.
class SystemDiskDoctorFiles final : public DiskDoctorFiles {
public:
    std::expected<std::vector<DiskDoctorEntry>, DWORD> ListFolder(const std::wstring& folder) override;
    std::expected<std::int64_t, DWORD> ReadThrough(const std::wstring& file,
                                                   const OperationHooks& hooks) override;
};

struct DiskDoctorFinding {
    std::wstring path;
    std::wstring problem;
};

struct DiskDoctorResult {
    std::int64_t foldersListed = 0;
    std::int64_t filesRead = 0;
    std::int64_t bytesRead = 0;
    std::vector<DiskDoctorFinding> folders;  // folders that could not be listed
    std::vector<DiskDoctorFinding> files;    // files that could not be read
    std::vector<std::wstring> volume;        // metadata and surface findings
    std::wstring volumeNote;                 // what the volume engine checked, or why nothing
    bool stopped = false;
    [[nodiscard]] std::size_t ProblemCount() const { return folders.size() + files.size() + volume.size(); }
};

// The system's text of an error code ("Access is denied. (5)").
[[nodiscard]] std::wstring DiskDoctorErrorText(DWORD code);

// Lists every folder and reads every file below `root` (ending with "\").
void CheckFiles(const std::wstring& root,
                DiskDoctorFiles& files,
                const OperationHooks& hooks,
                DiskDoctorResult& result);
// The metadata check of an NTFS volume and, with `surface`, a read of every cluster; a volume that is
// not NTFS gets its note and only the surface read.
void CheckVolume(BlockReader& volume, bool surface, const OperationHooks& hooks, DiskDoctorResult& result);

// The log's text: drive, strength, what was checked, every finding, the closing note.
[[nodiscard]] std::wstring DiskDoctorLogText(const DiskDoctorResult& result,
                                             const std::wstring& drive,
                                             bool deep,
                                             const std::wstring& when);
// Writes the text as UTF-16 with its byte-order mark (paths of every language stay whole); false when
// the file cannot be written.
bool WriteDiskDoctorLog(const std::wstring& path, const std::wstring& text);
