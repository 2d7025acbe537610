// components/undelete/fat_reader.cpp — the FAT12/16/32 reader: the boot sector's layout, the first
// FAT, a walk of every directory (also the deleted entries, marked 0xE5, with their long names),
// the cluster chains of existing files, and for deleted files the contiguous run from their first
// cluster with a condition from how much of it the FAT shows taken again. An entry's record number
// is the number of its directory slot counted from the start of the data area, plus 3 (the root is 2).
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "components/undelete/volume_names.h"
#include "components/undelete/volume_readers.h"
#include "components/undelete/volume_tree.h"

namespace {
// The root is record 2 and directory slots are numbered from 3 upward by SlotRecord.
constexpr std::int64_t kRootRecord = 2;
constexpr std::int64_t kFirstSlotRecord = 3;
// Limits how deep subfolders are followed, so a very deep or self-nested tree cannot recurse
// without bound.
constexpr int kMaxDepth = 256;
constexpr std::uint8_t kAttrLongName = 0x0F;
constexpr std::uint8_t kAttrVolume = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;

// Byte offsets and counts that ReadLayout derives once from the boot sector; FatReader only reads
// them.
struct Layout {
    FileSystemKind kind = FileSystemKind::None;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t clusterSize = 0;
    std::uint64_t fatOffset = 0;
    std::uint64_t fatBytes = 0;
    std::uint64_t firstDataSector = 0;  // where the root folder (FAT12/16) or the clusters begin
    std::uint64_t rootOffset = 0;       // FAT12/16: the fixed root folder
    std::uint32_t rootBytes = 0;
    std::uint64_t clusterOffset = 0;  // cluster 2
    std::int64_t clusterCount = 0;    // data clusters (numbered 2 .. clusterCount + 1)
    std::uint32_t rootCluster = 0;    // FAT32
};

std::expected<Layout, std::wstring> ReadLayout(BlockReader& volume) {
    std::uint8_t boot[512];
    if (!volume.Read(0, boot, sizeof boot))
        return std::unexpected(L"the boot sector cannot be read");
    // Bytes 510 and 511 must hold 0x55 0xAA.
    if (boot[510] != 0x55 || boot[511] != 0xAA)
        return std::unexpected(L"no boot sector signature");
    Layout l;
    l.bytesPerSector = Le16(boot + 11);
    const std::uint32_t sectorsPerCluster = boot[13];
    const std::uint32_t reserved = Le16(boot + 14);
    const std::uint32_t fats = boot[16];
    const std::uint32_t rootEntries = Le16(boot + 17);
    // The 16-bit total at offset 19 is zero on large volumes, which use the 32-bit field at offset
    // 32 instead; the FAT size likewise falls back from offset 22 to the FAT32 field at 36.
    std::uint64_t totalSectors = Le16(boot + 19);
    if (totalSectors == 0)
        totalSectors = Le32(boot + 32);
    std::uint64_t fatSectors = Le16(boot + 22);
    if (fatSectors == 0)
        fatSectors = Le32(boot + 36);
    if (l.bytesPerSector < 512 || l.bytesPerSector > 4096 || !std::has_single_bit(l.bytesPerSector))
        return std::unexpected(L"bad sector size in the boot sector");
    if (sectorsPerCluster == 0 || !std::has_single_bit(sectorsPerCluster))
        return std::unexpected(L"cluster size is zero or not a power of two");
    l.clusterSize = l.bytesPerSector * sectorsPerCluster;
    // Caps a cluster at 2 MiB; for example 4096-byte sectors with 128 sectors per cluster (512
    // KiB) pass.
    if (l.clusterSize > (1u << 21))
        return std::unexpected(L"cluster size too large");
    if (reserved == 0 || fats == 0 || fats > 4 || fatSectors == 0 || totalSectors == 0)
        return std::unexpected(L"not a FAT volume");
    // Root sectors are rounded up: 224 entries × 32 bytes = 7168 bytes = 14 sectors of 512. FAT32
    // has 0 entries and so 0 sectors.
    const std::uint64_t rootSectors =
        (static_cast<std::uint64_t>(rootEntries) * 32 + l.bytesPerSector - 1) / l.bytesPerSector;
    // The data area follows the reserved sectors and every FAT copy. With 1 reserved sector and 2
    // FATs of 9 sectors it starts at sector 19; a 14-sector root then puts cluster 2 at sector 33.
    l.firstDataSector = reserved + fats * fatSectors;
    const std::uint64_t firstCluster = l.firstDataSector + rootSectors;
    if (firstCluster >= totalSectors)
        return std::unexpected(L"the FAT areas are larger than the volume");
    const std::uint64_t clusters = (totalSectors - firstCluster) / sectorsPerCluster;
    // The type follows only from the cluster count: below 4085 is FAT12, below 65525 is FAT16,
    // anything else FAT32. For example, 2847 clusters is FAT12.
    if (clusters < 4085)
        l.kind = FileSystemKind::Fat12;
    else if (clusters < 65525)
        l.kind = FileSystemKind::Fat16;
    else
        l.kind = FileSystemKind::Fat32;
    // FAT32 needs a root entry count of zero, and FAT12/16 a nonzero one.
    if ((l.kind == FileSystemKind::Fat32) != (rootEntries == 0))
        return std::unexpected(L"the root folder does not fit the FAT type");
    const std::uint64_t entryBits = l.kind == FileSystemKind::Fat12   ? 12
                                    : l.kind == FileSystemKind::Fat16 ? 16
                                                                      : 32;
    // Counts the bytes for every entry, including the two reserved ones. For 2847 FAT12 clusters
    // that is (2849 × 12 + 7) / 8 = 4274 bytes, which fits in 9 sectors of 512 (4608).
    const std::uint64_t needBytes = ((clusters + 2) * entryBits + 7) / 8;
    if (needBytes > fatSectors * l.bytesPerSector)
        return std::unexpected(L"the FAT is too small for the volume");
    l.clusterCount = static_cast<std::int64_t>(clusters);
    l.fatOffset = static_cast<std::uint64_t>(reserved) * l.bytesPerSector;
    // Only the bytes the entries need are kept, so later sectors and further FAT copies are never
    // loaded.
    l.fatBytes = needBytes;
    l.rootOffset = l.firstDataSector * l.bytesPerSector;
    l.rootBytes = static_cast<std::uint32_t>(rootSectors * l.bytesPerSector);
    l.clusterOffset = firstCluster * l.bytesPerSector;
    if (l.kind == FileSystemKind::Fat32) {
        l.rootCluster = Le32(boot + 44);
        // The FAT32 root cluster, read from offset 44, must be a data cluster in 2 .. clusters +
        // 1.
        if (l.rootCluster < 2 || l.rootCluster >= clusters + 2)
            return std::unexpected(L"the root folder's cluster lies outside the volume");
    }
    return l;
}

// Rotates right by one bit and adds each of the 11 short-name bytes; long-name slots store this
// sum at byte 13 to tie them to their short entry.
std::uint8_t ShortNameChecksum(const std::uint8_t* name) {
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

// Used once per scan. Read loads the FAT, seeds the root, walks the folders recursively and links
// the tree. The FAT copy, cluster stamps, walked clusters and pending long-name parts are shared
// by the whole walk.
class FatReader {
public:
    FatReader(BlockReader& volume, const Layout& l, std::uint32_t flags, ScanProgress* progress)
        : volume_(volume), l_(l), flags_(flags), progress_(progress) {}

    std::expected<VolumeScan, std::wstring> Read() {
        scan_.kind = l_.kind;
        scan_.clusterSize = l_.clusterSize;
        scan_.clusterCount = l_.clusterCount;
        // clusterBase is the byte offset cluster 0 would have, so cluster c lies at clusterBase +
        // c × clusterSize; clusters starting at byte 16896 with 512-byte clusters give a base of
        // 15872.
        scan_.clusterBase = static_cast<std::int64_t>(l_.clusterOffset) - 2 * std::int64_t{l_.clusterSize};
        fat_.resize(static_cast<std::size_t>(l_.fatBytes));
        if (!volume_.Read(l_.fatOffset, fat_.data(), fat_.size()))
            return std::unexpected(L"the FAT cannot be read");
        VolumeEntry root;
        root.record = kRootRecord;
        root.isDir = true;
        root.attributes = kAttrDirectory;
        root.condition = EntryCondition::Good;
        // The root's one name has empty texts and parent -1.
        root.names.push_back({L"", L"", -1, 0});
        scan_.entries.push_back(std::move(root));
        // The FAT32 root is a cluster chain, limited like any folder; the FAT12/16 root is the
        // fixed area after the FATs.
        if (l_.kind == FileSystemKind::Fat32)
            WalkFolder(ChainRuns(l_.rootCluster, FolderLimit()), kRootRecord, false, 0);
        else
            WalkSlots(l_.rootOffset, l_.rootBytes, kRootRecord, false, 0);
        // Linking runs only after every folder, subfolders included, has added its entries.
        LinkVolumeTree(scan_, kRootRecord);
        return std::move(scan_);
    }

private:
    std::uint32_t Next(std::uint32_t cluster) const {
        switch (l_.kind) {
            case FileSystemKind::Fat12: {
                // FAT12 packs two 12-bit entries into three bytes, so entry c starts at byte c × 3
                // / 2. Odd entries take the high 12 bits of the 16-bit read and even entries the
                // low 12; cluster 5 reads bytes 7–8 and shifts right by 4.
                const std::size_t at = cluster + cluster / 2;
                const std::uint32_t pair = Le16(fat_.data() + at);
                return (cluster & 1) ? pair >> 4 : pair & 0x0FFF;
            }
            case FileSystemKind::Fat16:
                return Le16(fat_.data() + 2 * std::size_t{cluster});
            default:
                // Only the low 28 bits of a FAT32 entry are used.
                return Le32(fat_.data() + 4 * std::size_t{cluster}) & 0x0FFFFFFF;
        }
    }
    // A folder holds at most 65,536 slots.
    std::int64_t FolderLimit() const { return (65536 * 32 + l_.clusterSize - 1) / l_.clusterSize; }
    // Free (0), reserved (1), end-of-chain and bad-cluster values all fail this test, and that is
    // how chain walks stop.
    bool IsData(std::uint32_t cluster) const {
        return cluster >= 2 && cluster < static_cast<std::uint64_t>(l_.clusterCount) + 2;
    }

    // The chain from `first`, as runs; stops at its end, at a cluster outside the volume, or where it
    // loops; at most `limit` clusters.
    std::vector<ClusterRun> ChainRuns(std::uint32_t first, std::int64_t limit) {
        std::vector<ClusterRun> runs;
        // Allocated on first use, with one slot per cluster number, including the unused numbers 0
        // and 1.
        if (stamps_.empty())
            stamps_.assign(static_cast<std::size_t>(l_.clusterCount) + 2, 0);
        // Each chain gets a new stamp, so marks from earlier chains need no clearing; meeting the
        // current stamp again means this chain revisits a cluster.
        const std::uint32_t stamp = ++chains_;
        std::int64_t count = 0;
        // count also stops the walk after clusterCount + 1 clusters, as a second bound.
        for (std::uint32_t c = first; IsData(c) && count <= l_.clusterCount; c = Next(c)) {
            if (stamps_[c] == stamp) {
                Problem(L"a cluster chain loops");
                break;
            }
            stamps_[c] = stamp;
            // Consecutive clusters extend the last run, so the chain 10→11→12→20 becomes runs
            // {10,3} and {20,1}.
            if (!runs.empty() && runs.back().cluster + runs.back().length == c)
                ++runs.back().length;
            else
                runs.push_back({static_cast<std::int64_t>(c), 1});
            if (++count == limit)
                break;
        }
        return runs;
    }

    // At most 1000 messages are kept; later ones are dropped.
    void Problem(std::wstring text) {
        if (scan_.problems.size() < 1000)
            scan_.problems.push_back(std::move(text));
    }

    // Calls Step only every 64th time. Once Step returns false, stopped stays set and every walk
    // unwinds.
    bool Continue() {
        if (scan_.stopped)
            return false;
        if (progress_ && ++steps_ % 64 == 0 && !progress_->Step(0))
            scan_.stopped = true;
        return !scan_.stopped;
    }

    // A folder kept in clusters.
    void WalkFolder(const std::vector<ClusterRun>& runs, std::int64_t folderRecord, bool deleted, int depth) {
        for (const ClusterRun& run : runs) {
            for (std::int64_t i = 0; i < run.length; ++i) {
                const std::uint32_t cluster = static_cast<std::uint32_t>(run.cluster + i);
                // If any cluster of this folder was walked before, the whole folder is skipped;
                // this also ends cycles through folder clusters.
                if (!walkedClusters_.insert(cluster).second)
                    return;  // a folder reached twice (crossed chains): read once
            }
        }
        // Slots are read cluster by cluster, with the long-name state carried over.
        pendingLong_.clear();
        for (const ClusterRun& run : runs) {
            const std::uint64_t at =
                static_cast<std::uint64_t>(scan_.clusterBase + run.cluster * std::int64_t{l_.clusterSize});
            if (!WalkSlotsKeepingNames(at, static_cast<std::uint64_t>(run.length) * l_.clusterSize,
                                       folderRecord, deleted, depth))
                return;
        }
    }

    void WalkSlots(std::uint64_t at,
                   std::uint64_t bytes,
                   std::int64_t folderRecord,
                   bool deleted,
                   int depth) {
        // A fresh folder starts with no pending long-name parts from the previous one.
        pendingLong_.clear();
        WalkSlotsKeepingNames(at, bytes, folderRecord, deleted, depth);
    }

    struct LongPart {
        std::uint8_t order = 0;
        std::uint8_t checksum = 0;
        std::wstring text;  // 13 characters
    };

    // False once the folder's end marker was met (or the walk stopped).
    bool WalkSlotsKeepingNames(std::uint64_t at,
                               std::uint64_t bytes,
                               std::int64_t folderRecord,
                               bool deletedFolder,
                               int depth) {
        // The whole span is read at once; if that fails, a problem is recorded and this folder
        // ends.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
        if (!volume_.Read(at, data.data(), data.size())) {
            Problem(L"a folder cannot be read");
            return false;
        }
        // Subfolders are collected here and walked only after this folder's slots. Walking them
        // mid-loop would clear pendingLong_, which is shared, while this folder still needs it.
        // Each item holds the runs, the record, and whether the folder is deleted.
        std::vector<std::pair<std::vector<ClusterRun>, std::pair<std::int64_t, bool>>> subfolders;
        bool ended = false;
        for (std::size_t off = 0; off + 32 <= data.size(); off += 32) {
            const std::uint8_t* slot = data.data() + off;
            const std::int64_t record = SlotRecord(at + off);
            if (slot[0] == 0x00) {
                ended = true;  // nothing used beyond this slot
                break;
            }
            // Every slot inside a deleted folder counts as deleted, even one not marked 0xE5.
            const bool deleted = slot[0] == 0xE5 || deletedFolder;
            if (slot[11] == kAttrLongName) {
                LongPart part;
                part.order = slot[0];
                part.checksum = slot[13];
                // The 13 UTF-16 units of a long-name slot sit around the order byte 0, attribute
                // byte 11, type byte 12, checksum byte 13 and the zero cluster field at 26.
                static constexpr int kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
                for (int k : kOffsets)
                    part.text.push_back(static_cast<wchar_t>(Le16(slot + k)));
                pendingLong_.push_back(std::move(part));
                continue;
            }
            std::vector<LongPart> parts;
            // This short entry takes the pending parts even if it is skipped below, so they never
            // attach to the next entry.
            parts.swap(pendingLong_);
            if (slot[0] == 0x2E || (slot[11] & kAttrVolume))
                continue;  // "." and "..", the volume label
            const bool isDir = (slot[11] & kAttrDirectory) != 0;
            // Slots marked 0xE5 need kScanDeleted, and existing files need kScanExisting. Existing
            // folders are always kept so their contents get walked.
            if (slot[0] == 0xE5 && !(flags_ & kScanDeleted))
                continue;
            if (!deleted && !isDir && !(flags_ & kScanExisting))
                continue;
            VolumeEntry entry;
            entry.record = record;
            entry.isDir = isDir;
            entry.deleted = deleted;
            // The mask 0x37 keeps the read-only, hidden, system, directory and archive bits and
            // drops the volume bit and the bits above archive.
            entry.attributes = slot[11] & 0x37;
            // In a deleted entry the first byte was overwritten with 0xE5, so ShortName shows it
            // as '_'.
            const std::wstring shortName = ShortName(slot, slot[0] == 0xE5);
            std::wstring longName = LongName(parts, slot, slot[0] == 0xE5);
            // The shown name is the long name when its checks pass, otherwise the short name; both
            // go through SafeEntryName.
            entry.names.push_back({SafeEntryName(longName.empty() ? shortName : longName),
                                   SafeEntryName(shortName), folderRecord, 0});
            // FAT32 keeps the high 16 bits of the first cluster at offset 20; FAT12/16 use only
            // the low half at offset 26.
            std::uint32_t first = Le16(slot + 26);
            if (l_.kind == FileSystemKind::Fat32)
                first |= static_cast<std::uint32_t>(Le16(slot + 20)) << 16;
            const std::uint32_t size = Le32(slot + 28);
            if (!isDir) {
                EntryStream stream;
                stream.size = size;
                // Clusters needed, rounded up: 5000 bytes in 4096-byte clusters need 2.
                const std::int64_t need = (std::int64_t{size} + l_.clusterSize - 1) / l_.clusterSize;
                if (need > 0) {
                    if (!deleted) {
                        stream.runs = ChainRuns(first, need);
                        // A chain shorter than the size marks the stream unreadable, but the entry
                        // is still rated Good.
                        if (RunLength(stream.runs) < need) {
                            stream.unreadable = true;
                            Problem(L"a file's cluster chain is shorter than its size");
                        }
                        entry.condition = EntryCondition::Good;
                    } else {
                        // The chain is gone: assume the file lay in one piece from its first cluster.
                        const bool fits =
                            IsData(first) && need <= static_cast<std::int64_t>(l_.clusterCount) + 2 - first;
                        if (fits)
                            stream.runs.push_back({first, need});
                        else
                            stream.unreadable = true;
                        // Without kScanCondition the FAT is not consulted and the condition is
                        // Unknown. With it, ConditionFromReuse gets the run length and how many of
                        // its clusters are taken again.
                        entry.condition = !fits ? EntryCondition::Lost
                                          : (flags_ & kScanCondition)
                                              ? ConditionFromReuse(need, Taken(first, need))
                                              : EntryCondition::Unknown;
                    }
                } else {
                    // An empty file has no clusters to lose.
                    entry.condition = EntryCondition::Good;
                }
                entry.streams.push_back(std::move(stream));
            } else {
                entry.condition = deleted ? EntryCondition::Unknown : EntryCondition::Good;
                if (depth < kMaxDepth && IsData(first)) {
                    // A deleted folder's chain is gone; its first cluster is read while still free.
                    if (!deleted)
                        subfolders.push_back({ChainRuns(first, FolderLimit()), {record, false}});
                    else if ((flags_ & kScanDeleted) && Next(first) == 0)
                        subfolders.push_back({{{first, 1}}, {record, true}});
                }
            }
            scan_.entries.push_back(std::move(entry));
            // Progress is checked after each entry that is kept.
            if (!Continue())
                return false;
        }
        for (auto& [runs, folder] : subfolders) {
            if (scan_.stopped)
                return false;
            // A deleted folder whose first cluster no longer starts with "." and ".." has been
            // reused and is skipped.
            if (folder.second && !LooksLikeFolder(runs.front().cluster))
                continue;
            WalkFolder(runs, folder.first, folder.second, depth + 1);
        }
        pendingLong_.clear();
        // Returns false both at the end marker and on a stop, so WalkFolder reads no further runs.
        return !ended && !scan_.stopped;
    }

    // A deleted folder's first cluster still begins with "." and "..".
    bool LooksLikeFolder(std::int64_t cluster) {
        std::uint8_t head[64];
        const auto at =
            static_cast<std::uint64_t>(scan_.clusterBase + cluster * std::int64_t{l_.clusterSize});
        // Short names are padded with spaces to 11 bytes, hence the padded comparison strings.
        return volume_.Read(at, head, sizeof head) && std::memcmp(head, ".          ", 11) == 0 &&
               std::memcmp(head + 32, "..         ", 11) == 0;
    }

    static std::int64_t RunLength(const std::vector<ClusterRun>& runs) {
        std::int64_t total = 0;
        for (const ClusterRun& run : runs)
            total += run.length;
        return total;
    }

    std::int64_t Taken(std::uint32_t first, std::int64_t count) const {
        std::int64_t taken = 0;
        for (std::int64_t i = 0; i < count; ++i)
            taken += Next(static_cast<std::uint32_t>(first + i)) != 0 ? 1 : 0;
        return taken;
    }

    // Counts 32-byte slots from firstDataSector. With 512-byte sectors (16 slots each), the second
    // slot of data sector 1 is record 1 × 16 + 1 + 3 = 20.
    std::int64_t SlotRecord(std::uint64_t byte) const {
        const std::uint64_t sector = byte / l_.bytesPerSector;
        const std::uint64_t index = (byte % l_.bytesPerSector) / 32;
        return static_cast<std::int64_t>((sector - l_.firstDataSector) * (l_.bytesPerSector / 32) + index) +
               kFirstSlotRecord;
    }

    static std::wstring ShortName(const std::uint8_t* slot, bool deleted) {
        auto text = [&](int from, int count, bool lower) {
            std::wstring part;
            for (int i = from; i < from + count; ++i) {
                std::uint8_t c = slot[i];
                // In a deleted entry the original first byte is lost, so it shows as '_'; a stored
                // 0x05 stands for a first byte of 0xE5.
                if (i == 0 && deleted)
                    c = '_';
                else if (i == 0 && c == 0x05)
                    c = 0xE5;
                // Byte-12 flags 0x08 and 0x10 ask for a lower-case base and extension.
                if (lower && c >= 'A' && c <= 'Z')
                    c = static_cast<std::uint8_t>(c - 'A' + 'a');
                // Bytes outside printable ASCII become '_', and trailing padding spaces are
                // trimmed afterwards.
                part.push_back(c >= 0x20 && c < 0x7F ? static_cast<wchar_t>(c) : L'_');
            }
            while (!part.empty() && part.back() == L' ')
                part.pop_back();
            return part;
        };
        const std::wstring base = text(0, 8, (slot[12] & 0x08) != 0);
        const std::wstring ext = text(8, 3, (slot[12] & 0x10) != 0);
        // A blank extension adds no dot: "README  " with "   " gives "README".
        return ext.empty() ? base : base + L"." + ext;
    }

    // The long name from the slots before the short entry (last part first); empty when they do not
    // belong to it. A deleted entry's slots lost their order numbers: they are taken as they lie.
    static std::wstring LongName(const std::vector<LongPart>& parts, const std::uint8_t* slot, bool deleted) {
        // More than 20 parts (over 260 characters) is rejected.
        if (parts.empty() || parts.size() > 20)
            return {};
        // For a deleted entry the parts are checked only against each other, through the checksum
        // of the part stored first, because the short name's first byte is lost.
        const std::uint8_t sum = deleted ? parts.front().checksum : ShortNameChecksum(slot);
        std::wstring name;
        // Parts lie on disk in reverse name order. Walking from the back puts them in name order
        // and expects order 1 next to the short entry, with the 0x40 last-part flag only on
        // parts[0].
        for (std::size_t i = parts.size(); i-- > 0;) {
            const LongPart& part = parts[i];
            if (part.checksum != sum)
                return {};
            if (!deleted) {
                const std::size_t expected = parts.size() - i;
                if ((part.order & 0x1F) != expected || ((part.order & 0x40) != 0) != (i == 0))
                    return {};
            }
            for (wchar_t c : part.text) {
                // A part's text ends at its first 0 or 0xFFFF padding unit.
                if (c == 0 || c == 0xFFFF)
                    break;
                name.push_back(c);
            }
        }
        return name;
    }

    BlockReader& volume_;
    const Layout l_;
    const std::uint32_t flags_;
    ScanProgress* progress_;
    VolumeScan scan_;
    std::vector<std::uint8_t> fat_;
    // Clusters of every folder walked so far in this scan, used to read each folder only once.
    std::unordered_set<std::uint32_t> walkedClusters_;
    std::vector<std::uint32_t> stamps_;  // per cluster: the last chain that passed it
    std::uint32_t chains_ = 0;
    // Long-name parts read since the last short entry.
    std::vector<LongPart> pendingLong_;
    // Counts Continue calls, for the step-of-64 progress check.
    std::uint64_t steps_ = 0;
};
}  // namespace

// Parses only the boot sector; no FAT or folder is read.
std::expected<std::uint32_t, std::wstring> FatClusterSize(BlockReader& volume) {
    auto layout = ReadLayout(volume);
    if (!layout)
        return std::unexpected(layout.error());
    return layout->clusterSize;
}

std::expected<VolumeScan, std::wstring> ReadFatVolume(BlockReader& volume,
                                                      std::uint32_t flags,
                                                      ScanProgress* progress) {
    auto layout = ReadLayout(volume);
    if (!layout)
        return std::unexpected(layout.error());
    // An allocation failure anywhere in the walk, such as the FAT buffer or a large folder span,
    // becomes an error message instead of an exception.
    try {
        return FatReader(volume, *layout, flags, progress).Read();
    } catch (const std::bad_alloc&) {
        return std::unexpected(L"not enough memory for the volume's folders");
    } catch (const std::length_error&) {
        return std::unexpected(L"not enough memory for the volume's folders");
    }
}
