// components/undelete/volume_types.h — what the volume readers produce: one flat list of entries
// (existing and deleted files and folders) with their names, streams and where the streams' clusters
// lie, linked into a tree. The readers read through a BlockReader, so they run on an image file as
// well as on a raw volume; no windows here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Raw byte access to a volume or an image. Read fills all of `length` bytes or answers false
// (outside the volume, or a device error); nothing beyond Size() is ever read.
class BlockReader {
public:
    BlockReader() = default;
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;
    virtual ~BlockReader() = default;

    [[nodiscard]] virtual bool Read(std::uint64_t offset, void* buffer, std::size_t length) = 0;
    [[nodiscard]] virtual std::uint64_t Size() const = 0;
};

// How much of a deleted entry's data is still there (the values of the interface's FILECONDITION).
enum class EntryCondition : std::uint8_t {
    Unknown = 0,
    Good = 1,
    Fair = 2,
    Poor = 3,
    Lost = 4,
};

enum class FileSystemKind : std::uint8_t {
    None,
    Fat12,
    Fat16,
    Fat32,
    Ntfs,
};

// A piece of a stream: `length` clusters from cluster `cluster` (-1 for a hole that reads as zeros).
struct ClusterRun {
    std::int64_t cluster = -1;
    std::int64_t length = 0;
};

struct EntryStream {
    std::wstring name;  // empty for the unnamed main stream
    std::int64_t size = 0;
    bool resident = false;    // the data lies in `data`, not in clusters
    bool unreadable = false;  // compressed, or its runs point outside the volume
    std::vector<std::uint8_t> data;
    std::vector<ClusterRun> runs;
};

struct EntryName {
    std::wstring name;                 // long name, made safe as a file name
    std::wstring dosName;              // short name, made safe; may equal `name`
    std::int64_t parent = -1;          // record number of the folder the name lies in
    std::uint16_t parentSequence = 0;  // that folder's sequence number when named (0: not checked)
};

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

struct VolumeEntry {
    std::int64_t record = -1;    // NTFS: file record number; FAT: number of the directory slot
    std::uint16_t sequence = 0;  // NTFS: raised each time the record is freed
    bool isDir = false;
    bool deleted = false;
    std::uint32_t attributes = 0;  // the system's file attribute bits
    EntryCondition condition = EntryCondition::Unknown;
    std::uint64_t times[3] = {};       // creation, last write, last access (100 ns since 1601)
    std::vector<EntryName> names;      // the first is the one the entry is listed under
    std::vector<EntryStream> streams;  // the unnamed main stream first
    // Tree: index of the folder entry it is listed in (kNoEntry for the root) and, for folders,
    // the indices of the entries listed in it.
    std::uint32_t parentIndex = kNoEntry;
    std::vector<std::uint32_t> children;
};

// A whole volume read once. `entries[root]` is the root folder. Streams' clusters lie at byte
// `clusterBase + cluster * clusterSize` of the volume.
struct VolumeScan {
    FileSystemKind kind = FileSystemKind::None;
    std::uint32_t clusterSize = 0;
    std::int64_t clusterCount = 0;
    std::int64_t clusterBase = 0;
    std::uint32_t root = kNoEntry;
    std::vector<VolumeEntry> entries;
    std::vector<std::wstring> problems;  // per-entry faults met on the way (the scan went on)
    bool stopped = false;                // the progress callback asked to end early
};

// What a scan lists and works out; bits of the interface's UpdateSnapshot flags.
enum ScanFlags : std::uint32_t {
    kScanExisting = 0x01,   // existing files (folders are always read, as the frame of the tree)
    kScanDeleted = 0x02,    // deleted entries
    kScanCondition = 0x08,  // the condition of deleted entries
};

// Called now and then during a scan with the part done in thousandths; false ends the scan early.
struct ScanProgress {
    virtual ~ScanProgress() = default;
    [[nodiscard]] virtual bool Step(int thousandths) = 0;
};
