// file_tools/recording_wipe_io.h — a WipeIo for tests: does the real I/O and records every open,
// write (offset, size, pattern), rename and delete; can make a chosen write fail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file_tools/wipe_io.h"

struct RecordedWrite {
    std::wstring path;
    WipeOpen mode;
    std::int64_t offset;
    DWORD size;
    int pattern;  // the byte when all bytes are equal, else kRandomPass
};

struct WipeRecord {
    std::vector<RecordedWrite> writes;
    std::vector<std::wstring> renames;  // "from|to"
    std::vector<std::wstring> deletes;
    int failWrite = -1;  // index (in `writes`) of a write that fails without writing
    // The pattern bytes of the passes over one file, one entry per pass (first write at offset 0).
    std::vector<int> PassPatterns(const std::wstring& path) const;
};

std::unique_ptr<WipeIo> MakeRecordingWipeIo(std::shared_ptr<WipeRecord> record);
