// components/undelete/undelete_snapshot.h — the records a snapshot of undelete.dll hands out, and the
// two ways to fill them: from a raw read of the volume (NTFS, FAT) or, for other file systems and
// for folders, from the system's find functions (existing entries only).
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "components/undelete/undelete_api.h"
#include "components/undelete/volume_types.h"

// What a stream's Ptrs points at: the reader's description of the stream in its scan.
struct StreamPlace {
    const VolumeScan* scan = nullptr;
    const EntryStream* stream = nullptr;
};

// Owns every record, name, text and stream handed out; pointers stay valid until Clear.
struct SnapshotStore {
    std::unique_ptr<VolumeScan> scan;  // the raw read, when there was one
    std::deque<TFILE_RECORD> records;
    std::deque<TFILE_NAME> names;
    std::deque<std::wstring> texts;
    std::deque<TDATA_STREAM> streams;
    std::deque<StreamPlace> places;
    std::vector<std::unique_ptr<TDIR_ITEM[]>> itemArrays;

    void Clear() {
        records.clear();
        names.clear();
        texts.clear();
        streams.clear();
        places.clear();
        itemArrays.clear();
        scan.reset();
    }
};

// Lists `root` (with a trailing "\") and everything below it; null when stopped before anything
// was read. Junctions and mount points are listed, never entered.
PFILE_RECORD BuildFindSnapshot(SnapshotStore& store,
                               const std::wstring& root,
                               TUpdateProgressCallback callback,
                               void* userdata);

// Hands out the records of a raw read (kept in store.scan); returns the root record.
PFILE_RECORD BuildScanSnapshot(SnapshotStore& store, std::unique_ptr<VolumeScan> scan);
