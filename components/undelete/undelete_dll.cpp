// components/undelete/undelete_dll.cpp — our undelete.dll: the volume reading engine behind the one
// export UndeleteDLLEntryW. A volume is a drive root ("X:\", read raw through \\.\X: when it holds
// NTFS or FAT), an image file of such a volume, or any folder (listed through the find functions,
// existing entries only; also the way for drives with other file systems). Encrypted-file import
// is not offered: NewImportContext answers nil. Nothing thrown passes an export.
#include <windows.h>

#include <memory>
#include <new>
#include <string>

#include "components/undelete/image_reader.h"
#include "components/undelete/raw_volume_win.h"
#include "components/undelete/undelete_api.h"
#include "components/undelete/undelete_snapshot.h"
#include "components/undelete/volume_readers.h"
#include "core/debug_log.h"

namespace {
// State of one opened volume. It holds a raw reader (drive or image) with its cluster size, or
// only a folder root. A drive that can be read raw has both.
struct Volume {
    std::wstring root;                 // folder route: with a trailing "\"
    std::unique_ptr<BlockReader> raw;  // raw route: the drive or the image
    std::uint32_t clusterSize = 0;     // raw route
    bool open = false;
};

// Ties a snapshot to its volume. The store owns every record, name and text that UpdateSnapshot
// hands out, until the next update or FreeSnapshot.
struct Snapshot {
    Volume* volume = nullptr;
    SnapshotStore store;
};

// raw points at the volume's reader without owning it, so that reader must outlive this object.
struct StreamReader {
    BlockReader* raw = nullptr;
    StreamClusterReader reader;
};

// True for a letter and a colon, with an optional backslash, in either case: "d:" and "D:\" pass,
// while "D:\x" and "1:" do not.
bool IsDriveRoot(const std::wstring& path) {
    return (path.size() == 2 || (path.size() == 3 && path[2] == L'\\')) && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// Asks the caller to go on (command 0) and shows the part done (command 2).
class CallbackProgress final : public ScanProgress {
public:
    CallbackProgress(TUpdateProgressCallback callback, void* userdata)
        : callback_(callback), userdata_(userdata) {}
    // A nonzero answer to command 0 means stop, and Step then returns false. The fraction done is
    // only sent when it is above zero.
    bool Step(int thousandths) override {
        if (!callback_)
            return true;
        if (callback_(0, L"", 0, userdata_))
            return false;
        if (thousandths > 0)
            callback_(2, L"", thousandths, userdata_);
        return true;
    }

private:
    TUpdateProgressCallback callback_;
    void* userdata_;
};

// Volume listing is not offered: the count is zero, the error is ERROR_CALL_NOT_IMPLEMENTED and
// the list is null.
PVOLUME_DETAILS WINAPI ListVolumes(std::uint16_t* itemCount, std::uint32_t* lastError) {
    if (itemCount)
        *itemCount = 0;
    if (lastError)
        *lastError = ERROR_CALL_NOT_IMPLEMENTED;
    return nullptr;
}

void WINAPI FreeVolumeList(PVOLUME_DETAILS) {}

void* WINAPI NewVolume() {
    return new (std::nothrow) Volume;
}

BOOL WINAPI OpenVolume(void* volume, const wchar_t* rootPath) {
    try {
        auto* v = static_cast<Volume*>(volume);
        if (!v || !rootPath || !*rootPath)
            return FALSE;
        // The raw route is dropped first, so a failed reopen leaves the volume closed.
        v->raw.reset();
        v->open = false;
        std::wstring root(rootPath);
        const DWORD attributes = GetFileAttributesW(root.c_str());
        // An existing path that is not a folder is taken as an image. If the image cannot be
        // opened or its cluster size is not found, the call fails without trying the folder route.
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // An image file of a volume.
            std::unique_ptr<BlockReader> image = ImageFileReader::Open(root);
            if (!image)
                return FALSE;
            auto clusterSize = VolumeClusterSize(*image);
            if (!clusterSize)
                return FALSE;
            v->raw = std::move(image);
            v->clusterSize = *clusterSize;
            v->open = true;
            return TRUE;
        }
        // For a drive root, the raw device is kept only when VolumeClusterSize finds a cluster
        // size. Otherwise the drive is still opened below as a folder.
        if (IsDriveRoot(root)) {
            if (std::unique_ptr<BlockReader> device = RawVolumeReader::Open(root[0])) {
                if (auto clusterSize = VolumeClusterSize(*device)) {
                    v->raw = std::move(device);
                    v->clusterSize = *clusterSize;
                }
            }
        }
        if (root.back() != L'\\')
            root.push_back(L'\\');
        // With no raw reader and a first lookup that failed, the path is checked again with its
        // trailing backslash, e.g. "D:" becomes "D:\". A missing path fails here.
        if (!v->raw && (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))) {
            if (GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES)
                return FALSE;
        }
        // root is also set on the raw drive route, which lets UpdateSnapshot fall back to the find
        // listing.
        v->root = root;
        v->open = true;
        return TRUE;
    } catch (...) {
        DebugLog(L"undelete.dll: OpenVolume failed");
        return FALSE;
    }
}

// Raw volumes answer the cluster size found when opening. Folders ask the system for sectors per
// cluster times bytes per sector of their mount point, e.g. 8 × 512 = 4096. 4096 is also the
// answer when both fail.
std::int32_t WINAPI GetVolumeClusterSize(void* volume) {
    auto* v = static_cast<Volume*>(volume);
    if (v && v->open && v->raw && v->clusterSize > 0)
        return static_cast<std::int32_t>(v->clusterSize);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    wchar_t mount[MAX_PATH + 1] = {};
    if (v && v->open && GetVolumePathNameW(v->root.c_str(), mount, MAX_PATH + 1) &&
        GetDiskFreeSpaceW(mount, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
        sectorsPerCluster * bytesPerSector > 0)
        return static_cast<std::int32_t>(sectorsPerCluster * bytesPerSector);
    return 4096;
}

// Drops the raw reader but keeps root. The Volume itself lives until FreeVolume.
void WINAPI CloseVolume(void* volume) {
    if (auto* v = static_cast<Volume*>(volume)) {
        v->raw.reset();
        v->open = false;
    }
}

void WINAPI FreeVolume(void* volume) {
    delete static_cast<Volume*>(volume);
}

HICON WINAPI GetDriveIcon(const wchar_t*, std::uint32_t, BOOL, BOOL) {
    return nullptr;
}

void WINAPI GetVolumeName(const wchar_t*, wchar_t* volumeName) {
    if (volumeName)
        volumeName[0] = L'\0';
}

// Only an opened volume gets a snapshot. The snapshot keeps a pointer to the volume, which must
// therefore outlive it.
void* WINAPI NewSnapshot(void* volume) {
    auto* v = static_cast<Volume*>(volume);
    if (!v || !v->open)
        return nullptr;
    auto* snapshot = new (std::nothrow) Snapshot;
    if (snapshot)
        snapshot->volume = v;
    return snapshot;
}

BOOL WINAPI UpdateSnapshot(void* snapshot,
                           std::uint32_t flags,
                           PPFILE_RECORD root,
                           TUpdateProgressCallback callback,
                           void* userdata) {
    auto* s = static_cast<Snapshot*>(snapshot);
    if (!s || !s->volume || !s->volume->open)
        return FALSE;
    try {
        // Every update starts from an empty store, so records from an earlier update are invalid
        // once this call begins.
        s->store.Clear();
        PFILE_RECORD top = nullptr;
        if (s->volume->raw) {
            CallbackProgress progress(callback, userdata);
            // flags of zero scan with kScanExisting. The progress adapter lets the callback stop
            // the scan.
            auto scan = ReadVolume(*s->volume->raw, flags ? flags : kScanExisting, &progress);
            if (scan) {
                top = BuildScanSnapshot(s->store, std::make_unique<VolumeScan>(std::move(*scan)));
            } else {
                DebugLog(L"undelete.dll: the volume cannot be read raw: " + scan.error());
                // Without a folder root there is nothing to fall back on.
                if (s->volume->root.empty())
                    return FALSE;
            }
        }
        // Reached when there is no raw reader or the raw scan found no root entry; the folder is
        // then listed instead.
        if (!top && !s->volume->root.empty())
            top = BuildFindSnapshot(s->store, s->volume->root, callback, userdata);
        // *root is written on failure too, as null.
        if (root)
            *root = top;
        return top ? TRUE : FALSE;
    } catch (...) {
        DebugLog(L"undelete.dll: UpdateSnapshot failed");
        // A throw may leave a partly built store. Clearing it and nulling *root keeps the caller
        // from seeing half a tree.
        s->store.Clear();
        if (root)
            *root = nullptr;
        return FALSE;
    }
}

void WINAPI FreeSnapshot(void* snapshot) {
    delete static_cast<Snapshot*>(snapshot);
}

// Only streams from a raw scan carry a StreamPlace in Ptrs. Folder listings leave Ptrs null, so
// those streams get no reader, and neither do streams marked unreadable.
void* WINAPI NewStreamReader(void* volume, PDATA_STREAM stream) {
    try {
        auto* v = static_cast<Volume*>(volume);
        if (!v || !v->raw || !stream || !stream->Ptrs)
            return nullptr;
        const auto* place = static_cast<const StreamPlace*>(stream->Ptrs);
        if (!place->scan || !place->stream || place->stream->unreadable)
            return nullptr;
        return new StreamReader{v->raw.get(), StreamClusterReader(*v->raw, *place->scan, *place->stream)};
    } catch (...) {
        return nullptr;
    }
}

BOOL WINAPI ReadStreamClusters(void* reader, std::uint8_t* buffer, std::int32_t num) {
    try {
        auto* r = static_cast<StreamReader*>(reader);
        // A negative count or a null buffer fails before any read; a count of zero is passed on.
        return r && buffer && num >= 0 && r->reader.ReadClusters(buffer, num) ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

void WINAPI FreeStreamReader(void* reader) {
    delete static_cast<StreamReader*>(reader);
}

void* WINAPI
NewImportContext(void*, PDATA_STREAM, std::uint8_t*, std::int32_t, TImportProgressCallback, void*) {
    return nullptr;
}

std::uint32_t WINAPI EncryptedFileImportCallback(std::uint8_t*, void*, std::uint32_t*) {
    return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI FreeImportContext(void*) {}

// Answers the cluster of the first run whose cluster number is zero or more. It returns -1 when
// the stream has no place or no such run.
std::int64_t WINAPI GetFirstCluster(PDATA_STREAM stream) {
    if (!stream || !stream->Ptrs)
        return -1;
    const auto* place = static_cast<const StreamPlace*>(stream->Ptrs);
    for (const ClusterRun& run : place->stream->runs) {
        if (run.cluster >= 0)
            return run.cluster;
    }
    return -1;
}

// The initialiser is positional, so its order must follow TUNDELETE_EXPORT_TABLE. The error texts
// stay empty and the error numbers zero.
TUNDELETE_EXPORT_TABLE gTable = {
    ListVolumes,
    FreeVolumeList,
    NewVolume,
    OpenVolume,
    GetVolumeClusterSize,
    CloseVolume,
    FreeVolume,
    GetDriveIcon,
    GetVolumeName,
    NewSnapshot,
    UpdateSnapshot,
    FreeSnapshot,
    NewStreamReader,
    ReadStreamClusters,
    FreeStreamReader,
    NewImportContext,
    EncryptedFileImportCallback,
    FreeImportContext,
    GetFirstCluster,
    L"",
    L"",
    0,
    0,
};
}  // namespace

// Every call returns the same static table.
extern "C" __declspec(dllexport) PUNDELETE_EXPORT_TABLE WINAPI UndeleteDLLEntryW() {
    return &gTable;
}
