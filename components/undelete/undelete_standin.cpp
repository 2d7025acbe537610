// components/undelete/undelete_standin.cpp — our stand-in for the volume reading engine undelete.dll.
// Its snapshot lists the existing files and folders of a volume (or of any folder given as the root)
// through the system's find functions; junctions, directory links and mount points are listed as
// entries but never entered. Deleted entries, stream reading and encrypted-file import come with the
// undeleter; until then those members answer failure. Nothing thrown passes an export.
#include <windows.h>

#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "components/undelete/undelete_api.h"

namespace {
// Opened by OpenVolume; root always ends in "\" so ListFolder can append "*" and entry names
// directly, and open gates NewSnapshot and UpdateSnapshot.
struct Volume {
    std::wstring root;  // with a trailing "\"
    bool open = false;
};

// Owns everything a snapshot hands out; deques are used because emplace_back on a deque never
// moves existing elements, so the pointers that records hold into records, names, texts and
// streams stay valid as the tree grows, until Clear. volume is borrowed, so the Volume must
// outlive the snapshot.
struct Snapshot {
    Volume* volume = nullptr;
    std::deque<TFILE_RECORD> records;
    std::deque<TFILE_NAME> names;
    std::deque<std::wstring> texts;
    std::deque<TDATA_STREAM> streams;
    // Each folder's item array is its own heap block; moving its unique_ptr into the vector leaves
    // the raw DirItems pointer valid.
    std::vector<std::unique_ptr<TDIR_ITEM[]>> itemArrays;

    // Drops every record at once, so any PFILE_RECORD from an earlier update dangles afterwards;
    // the volume pointer is kept.
    void Clear() {
        records.clear();
        names.clear();
        texts.clear();
        streams.clear();
        itemArrays.clear();
    }
};

// Reads a folder tree into a snapshot; stops when the caller's callback asks for it.
class SnapshotBuilder {
public:
    SnapshotBuilder(Snapshot& snapshot, TUpdateProgressCallback callback, void* userdata)
        : snapshot_(snapshot), callback_(callback), userdata_(userdata) {}

    // The root record has an empty name and parent 0; the result of ReadFolder is not checked
    // here, so a stopped read still returns the root with whatever was listed so far.
    PFILE_RECORD Build(const std::wstring& root) {
        TFILE_RECORD& record = NewRecord(true, FILE_ATTRIBUTE_DIRECTORY);
        record.FileNames = NewName(L"", 0);
        ReadFolder(root, record, true);
        return &record;
    }

private:
    struct Entry {
        std::wstring name;
        std::wstring shortName;
        DWORD attributes;
        std::int64_t size;
    };

    // Appends a zeroed record; the deleted flag is masked out of the find attributes and every
    // record is marked FC_GOOD, since find only reports existing entries.
    TFILE_RECORD& NewRecord(bool isDir, DWORD attributes) {
        TFILE_RECORD& record = snapshot_.records.emplace_back();
        record = TFILE_RECORD{};
        record.IsDir = isDir ? TRUE : FALSE;
        record.Attr = attributes & ~kFileRecordDeleted;
        record.Condition = FC_GOOD;
        return record;
    }

    // The text goes into its own deque first so both name pointers can point at a string that
    // never moves; the DOS name starts equal to the long name, and ReadFolder replaces it when a
    // short name exists.
    PFILE_NAME NewName(const std::wstring& name, std::int64_t parent) {
        const std::wstring& text = snapshot_.texts.emplace_back(name);
        TFILE_NAME& entry = snapshot_.names.emplace_back();
        entry = TFILE_NAME{text.c_str(), text.c_str(), parent, nullptr};
        return &entry;
    }

    // False when the caller asked to stop.
    bool Continue() { return !callback_ || !callback_(0, L"", 0, userdata_); }

    // Reports per mille of the top folder's entries with code 2: 3 of 12 done gives 3 * 1000 / 12
    // = 250. A zero total is skipped, which also avoids dividing by zero.
    void Progress(size_t done, size_t total) {
        if (callback_ && total)
            callback_(2, L"", static_cast<int>(done * 1000 / total), userdata_);
    }

    // Collects one folder's entries without "." and ".."; returns false when the folder cannot be
    // opened (for example access denied), which ReadFolder treats as an empty folder rather than
    // as a stop.
    static bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries) {
        WIN32_FIND_DATAW data;
        const std::wstring pattern = folder + L"*";
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)  // before Windows 7
            find = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch,
                                    nullptr, 0);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        do {
            if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0)
                continue;
            // The size joins the two 32-bit halves: high 1 and low 16 give 4294967312.
            entries.push_back({data.cFileName, data.cAlternateFileName, data.dwFileAttributes,
                               (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return true;
    }

    // Returns false when stopped.
    bool ReadFolder(const std::wstring& folder, TFILE_RECORD& record, bool top) {
        if (!Continue())
            return false;
        std::vector<Entry> entries;
        if (!ListFolder(folder, entries) || entries.empty())
            return true;
        // First pass: every child record and the whole item array are created before any
        // recursion, so a folder's children are appended together and its array is complete before
        // descendants are added.
        auto items = std::make_unique<TDIR_ITEM[]>(entries.size());
        record.DirItems = items.get();
        record.NumDirItems = static_cast<std::int32_t>(entries.size());
        TDIR_ITEM* array = items.get();
        snapshot_.itemArrays.push_back(std::move(items));
        const std::int64_t parentNumber = static_cast<std::int64_t>(snapshot_.records.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            const bool isDir = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            TFILE_RECORD& child = NewRecord(isDir, entry.attributes);
            child.FileNames = NewName(entry.name, parentNumber);
            if (!entry.shortName.empty())
                child.FileNames->DOSName = snapshot_.texts.emplace_back(entry.shortName).c_str();
            // Only files get a stream record, and it carries just the size; folders get none.
            if (!isDir) {
                TDATA_STREAM& stream = snapshot_.streams.emplace_back();
                stream = TDATA_STREAM{nullptr, nullptr, nullptr, entry.size, nullptr};
                child.Streams = &stream;
            }
            array[i] = TDIR_ITEM{child.FileNames, &child};
        }
        // Second pass descends through the item array's record pointers, which stay valid because
        // records is a deque. A false from any depth unwinds all the way up without reading
        // further siblings.
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            // A link's target lies elsewhere (or loops back): the entry is listed, not entered.
            if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                if (!ReadFolder(folder + entry.name + L"\\", *array[i].aRecord, false))
                    return false;
            }
            // Only the top level advances progress, so the count moves once per top-level entry
            // whatever the size of its subtree.
            if (top)
                Progress(i + 1, entries.size());
        }
        return true;
    }

    Snapshot& snapshot_;
    TUpdateProgressCallback callback_;
    void* userdata_;
};

PVOLUME_DETAILS WINAPI ListVolumes(std::uint16_t* itemCount, std::uint32_t* lastError) {
    if (itemCount)
        *itemCount = 0;
    if (lastError)
        *lastError = ERROR_CALL_NOT_IMPLEMENTED;
    return nullptr;
}

void WINAPI FreeVolumeList(PVOLUME_DETAILS) {}

// nothrow new: a failed allocation returns null instead of throwing across the export.
void* WINAPI NewVolume() {
    return new (std::nothrow) Volume;
}

// Accepts any existing folder, not just a drive root; a missing trailing "\" is added, so "C:"
// becomes "C:\" and "D:\data" becomes "D:\data\". Null, empty or non-folder paths leave the volume
// unchanged and return FALSE.
BOOL WINAPI OpenVolume(void* volume, const wchar_t* rootPath) {
    try {
        auto* v = static_cast<Volume*>(volume);
        if (!v || !rootPath || !*rootPath)
            return FALSE;
        std::wstring root(rootPath);
        if (root.back() != L'\\')
            root.push_back(L'\\');
        const DWORD attributes = GetFileAttributesW(root.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FALSE;
        v->root = root;
        v->open = true;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Resolves the mount point that holds root, then multiplies sectors per cluster by bytes per
// sector, e.g. 8 * 512 = 4096; when the volume is not open or any call fails, 4096 is returned.
std::int32_t WINAPI GetVolumeClusterSize(void* volume) {
    auto* v = static_cast<Volume*>(volume);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    wchar_t mount[MAX_PATH + 1] = {};
    if (v && v->open && GetVolumePathNameW(v->root.c_str(), mount, MAX_PATH + 1) &&
        GetDiskFreeSpaceW(mount, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
        sectorsPerCluster * bytesPerSector > 0)
        return static_cast<std::int32_t>(sectorsPerCluster * bytesPerSector);
    return 4096;
}

// Only clears the flag: NewSnapshot and UpdateSnapshot then fail, but records from earlier updates
// stay readable until their snapshot is freed.
void WINAPI CloseVolume(void* volume) {
    if (auto* v = static_cast<Volume*>(volume))
        v->open = false;
}

// delete on null does nothing. Snapshots still pointing at this volume must be freed before it.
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

// The snapshot borrows the volume pointer and refuses a volume that is not open.
void* WINAPI NewSnapshot(void* volume) {
    auto* v = static_cast<Volume*>(volume);
    if (!v || !v->open)
        return nullptr;
    auto* snapshot = new (std::nothrow) Snapshot;
    if (snapshot)
        snapshot->volume = v;
    return snapshot;
}

// Rebuilds from scratch on each call: Clear first invalidates every record from the previous
// update. An exception, for example out of memory, clears the partial tree and sets *root to null
// so no dangling pointer is handed out.
BOOL WINAPI UpdateSnapshot(void* snapshot,
                           std::uint32_t /*flags: existing entries are always listed*/,
                           PPFILE_RECORD root,
                           TUpdateProgressCallback callback,
                           void* userdata) {
    auto* s = static_cast<Snapshot*>(snapshot);
    if (!s || !s->volume || !s->volume->open)
        return FALSE;
    try {
        s->Clear();
        SnapshotBuilder builder(*s, callback, userdata);
        PFILE_RECORD top = builder.Build(s->volume->root);
        if (root)
            *root = top;
        return TRUE;
    } catch (...) {
        s->Clear();
        if (root)
            *root = nullptr;
        return FALSE;
    }
}

void WINAPI FreeSnapshot(void* snapshot) {
    delete static_cast<Snapshot*>(snapshot);
}

void* WINAPI NewStreamReader(void*, PDATA_STREAM) {
    return nullptr;
}

BOOL WINAPI ReadStreamClusters(void*, std::uint8_t*, std::int32_t) {
    return FALSE;
}

void WINAPI FreeStreamReader(void*) {}

void* WINAPI
NewImportContext(void*, PDATA_STREAM, std::uint8_t*, std::int32_t, TImportProgressCallback, void*) {
    return nullptr;
}

std::uint32_t WINAPI EncryptedFileImportCallback(std::uint8_t*, void*, std::uint32_t*) {
    return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI FreeImportContext(void*) {}

std::int64_t WINAPI GetFirstCluster(PDATA_STREAM) {
    return -1;
}

// Aggregate initialization is positional, so these entries must stay in the field order of
// TUNDELETE_EXPORT_TABLE.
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

// Returns the address of the static table, valid for as long as the module is loaded.
extern "C" __declspec(dllexport) PUNDELETE_EXPORT_TABLE WINAPI UndeleteDLLEntryW() {
    return &gTable;
}
