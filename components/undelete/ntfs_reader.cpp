// components/undelete/ntfs_reader.cpp — the NTFS reader: boot sector, the $MFT's run list (also
// through its attribute list), every file record with its update-sequence fixups, names, standard
// information and data streams (resident and not, named and not, spread over extension records),
// the in-use flag, and the condition of deleted entries from the $Bitmap.
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>

#include "components/undelete/volume_names.h"
#include "components/undelete/volume_readers.h"
#include "components/undelete/volume_tree.h"

namespace {
// Attribute type codes, read from the first four bytes of each attribute header; kAttrEnd ends a
// record's attribute sequence.
constexpr std::uint32_t kAttrStandardInformation = 0x10;
constexpr std::uint32_t kAttrAttributeList = 0x20;
constexpr std::uint32_t kAttrFileName = 0x30;
constexpr std::uint32_t kAttrData = 0x80;
constexpr std::uint32_t kAttrEnd = 0xFFFFFFFFu;
// Each 512-byte stride of a file record ends in two bytes that ApplyFixups swaps back from the
// update sequence array.
constexpr std::size_t kFixupStride = 512;
// By NTFS layout, record 5 is the root folder and record 6 the $Bitmap.
constexpr std::int64_t kRootRecord = 5;
constexpr std::int64_t kBitmapRecord = 6;
// A file reference keeps the record number in its low 48 bits and a sequence number in the top 16;
// this mask takes the record number.
constexpr std::uint64_t kRecordMask = 0x0000FFFFFFFFFFFFull;
// Checked against the size of the run vector being filled, so it caps one piece's decoded runs.
constexpr std::size_t kMaxRuns = 1 << 20;  // per stream; more means a hostile run list

// Volume layout taken from the boot sector by ReadGeometry; recordSize is the byte size of one
// file record and mftCluster the first cluster of the $MFT.
struct Geometry {
    std::uint32_t clusterSize = 0;
    std::uint32_t recordSize = 0;
    std::int64_t clusterCount = 0;
    std::int64_t mftCluster = 0;
};

// A piece of a $DATA attribute (one per record it is spread over).
struct DataPiece {
    std::wstring name;
    bool resident = false;
    bool compressed = false;
    bool outside = false;  // runs past the volume, or an undecodable run list
    // The stream cluster this piece starts at; pieces of one stream are ordered and joined by it.
    std::int64_t startVcn = 0;
    std::int64_t size = -1;  // the real size, given by the first piece
    // Resident pieces carry their bytes in data; non-resident ones their decoded runs.
    std::vector<std::uint8_t> data;
    std::vector<ClusterRun> runs;
};

struct NameAttr {
    std::wstring name;
    std::uint8_t space = 0;  // 0 POSIX, 1 Win32, 2 DOS, 3 Win32 and DOS
    // Parent record number from the name's parent reference; -1 until a name attribute sets it.
    std::int64_t parent = -1;
    std::uint16_t parentSequence = 0;
};

// What the records of one file (its base record and extension records) say.
struct FileInfo {
    bool seen = false;  // the base record was read
    bool inUse = false;
    bool isDir = false;
    std::uint16_t sequence = 0;
    std::uint32_t attributes = 0;
    // From $STANDARD_INFORMATION offsets 0, 8 and 24: creation, modification and last access,
    // skipping the record-change time at 16.
    std::uint64_t times[3] = {};
    std::vector<NameAttr> names;
    std::vector<DataPiece> data;
};

// Validates every field it uses before building a Geometry. A sectors-per-cluster byte above 0x80
// encodes a negative exponent, and the cluster size is capped at 2 MiB (2 << 20).
std::expected<Geometry, std::wstring> ReadGeometry(BlockReader& volume) {
    std::uint8_t boot[512];
    if (!volume.Read(0, boot, sizeof boot))
        return std::unexpected(L"the boot sector cannot be read");
    if (std::memcmp(boot + 3, "NTFS    ", 8) != 0)
        return std::unexpected(L"not an NTFS volume");
    const std::uint32_t bytesPerSector = Le16(boot + 0x0B);
    if (bytesPerSector < 256 || bytesPerSector > 4096 || !std::has_single_bit(bytesPerSector))
        return std::unexpected(L"bad sector size in the boot sector");
    const std::uint8_t spc = boot[0x0D];
    std::uint64_t sectorsPerCluster = 0;
    if (spc == 0)
        return std::unexpected(L"cluster size 0 in the boot sector");
    if (spc <= 0x80) {
        if (!std::has_single_bit(static_cast<unsigned>(spc)))
            return std::unexpected(L"cluster size is not a power of two");
        sectorsPerCluster = spc;
    } else {
        // For example, 0xF7 gives shift 9, so 512 sectors; with 512-byte sectors that is a 256 KiB
        // cluster, which passes the cap.
        const unsigned shift = 256u - spc;
        if (shift > 20)
            return std::unexpected(L"cluster size too large");
        sectorsPerCluster = std::uint64_t{1} << shift;
    }
    const std::uint64_t clusterSize = sectorsPerCluster * bytesPerSector;
    if (clusterSize > (std::uint64_t{2} << 20))
        return std::unexpected(L"cluster size too large");
    Geometry g;
    g.clusterSize = static_cast<std::uint32_t>(clusterSize);
    const std::uint64_t totalSectors = Le64(boot + 0x28);
    if (totalSectors == 0 || totalSectors > (std::uint64_t{1} << 48))
        return std::unexpected(L"bad sector count in the boot sector");
    // A partial cluster at the end of the volume is dropped: 1000 sectors at 8 per cluster give
    // 125 clusters.
    g.clusterCount = static_cast<std::int64_t>(totalSectors / sectorsPerCluster);
    // A positive value counts clusters per record; a negative one gives the size as a power of
    // two, so -10 means 1024 bytes. Zero or anything below -20 leaves recordSize at 0, which the
    // check below rejects.
    const auto recordField = static_cast<std::int8_t>(boot[0x40]);
    std::uint64_t recordSize = 0;
    if (recordField > 0)
        recordSize = static_cast<std::uint64_t>(recordField) * clusterSize;
    else if (recordField < 0 && recordField >= -20)
        recordSize = std::uint64_t{1} << -recordField;
    if (recordSize < 512 || recordSize > 65536 || !std::has_single_bit(recordSize))
        return std::unexpected(L"file record size is not a power of two between 512 and 65536");
    g.recordSize = static_cast<std::uint32_t>(recordSize);
    const std::uint64_t mft = Le64(boot + 0x30);
    // Cluster 0 holds the boot sector, so an $MFT there is rejected along with one past the last
    // cluster.
    if (mft == 0 || mft >= static_cast<std::uint64_t>(g.clusterCount))
        return std::unexpected(L"the $MFT lies outside the volume");
    g.mftCluster = static_cast<std::int64_t>(mft);
    return g;
}

// Undoes the update-sequence protection of one record in place; false when it is no valid record.
bool ApplyFixups(std::uint8_t* record, std::size_t size) {
    // Rejects a record without the "FILE" signature.
    if (std::memcmp(record, "FILE", 4) != 0)
        return false;
    const std::size_t offset = Le16(record + 4);
    const std::size_t count = Le16(record + 6);
    // The array must have one entry per 512-byte stride plus the sequence number; for a 1024-byte
    // record, count is 3. The array must be even-aligned, at or after 0x28, and end within the
    // record.
    if (count != size / kFixupStride + 1 || offset < 0x28 || offset % 2 || offset + 2 * count > size)
        return false;
    const std::uint8_t* usa = record + offset;
    for (std::size_t i = 1; i < count; ++i) {
        // The last two bytes of stride i must still hold the sequence number; they are then
        // restored from entry i of the array.
        std::uint8_t* end = record + i * kFixupStride - 2;
        if (end[0] != usa[0] || end[1] != usa[1])
            return false;  // a torn write
        end[0] = usa[2 * i];
        end[1] = usa[2 * i + 1];
    }
    return true;
}

// Decodes a run list; false when it cannot be decoded. `outside` is set when a run leaves the volume.
bool DecodeRuns(const std::uint8_t* p,
                std::size_t length,
                std::int64_t clusterCount,
                std::vector<ClusterRun>& runs,
                bool& outside) {
    // Each run's offset is relative to the previous non-sparse run's start, so lcn accumulates.
    // Reaching length without a zero header also counts as success.
    std::int64_t lcn = 0;
    std::size_t i = 0;
    while (i < length) {
        const std::uint8_t header = p[i++];
        if (header == 0)
            return true;
        // A header of 0x21 means one length byte and two offset bytes, e.g. 21 18 34 56 is 0x18
        // clusters at lcn plus 0x5634.
        const unsigned lengthSize = header & 0x0F;
        const unsigned offsetSize = header >> 4;
        if (lengthSize == 0 || lengthSize > 8 || offsetSize > 8 || i + lengthSize + offsetSize > length ||
            runs.size() >= kMaxRuns)
            return false;
        std::uint64_t count = 0;
        for (unsigned b = 0; b < lengthSize; ++b)
            count |= static_cast<std::uint64_t>(p[i + b]) << (8 * b);
        i += lengthSize;
        if (count == 0 || count > (std::uint64_t{1} << 48))
            return false;
        // A run without offset bytes is sparse: stored with cluster -1, and lcn stays unchanged.
        if (offsetSize == 0) {
            runs.push_back({-1, static_cast<std::int64_t>(count)});
            continue;
        }
        std::uint64_t raw = 0;
        for (unsigned b = 0; b < offsetSize; ++b)
            raw |= static_cast<std::uint64_t>(p[i + b]) << (8 * b);
        i += offsetSize;
        // A one-byte offset of 0xF0 becomes -16, moving backwards from the previous run.
        if (offsetSize < 8 && (raw >> (8 * offsetSize - 1)) & 1)
            raw |= ~std::uint64_t{0} << (8 * offsetSize);  // sign extension
        std::int64_t next = 0;
        // An overflowing or negative start cluster makes the whole list undecodable.
        if (__builtin_add_overflow(lcn, static_cast<std::int64_t>(raw), &next) || next < 0)
            return false;
        lcn = next;
        // Written as a subtraction so that lcn plus count cannot overflow; a run that leaves the
        // volume is kept but flagged.
        if (lcn >= clusterCount || static_cast<std::int64_t>(count) > clusterCount - lcn)
            outside = true;
        runs.push_back({lcn, static_cast<std::int64_t>(count)});
    }
    return true;
}

// Sums every run length, sparse runs included, which equals the stream cluster just past the last
// run.
std::int64_t RunClusters(const std::vector<ClusterRun>& runs) {
    std::int64_t total = 0;
    for (const ClusterRun& run : runs)
        total += run.length;
    return total;
}

// Read drives the steps in order: ReadMftRuns fills mftRuns_ and mftSize_, ReadAllRecords fills
// files_ indexed by record number, MakeEntries turns those into scan_.entries, and the tree is
// linked from record 5. Read moves scan_ out when it finishes.
class NtfsReader {
public:
    NtfsReader(BlockReader& volume, const Geometry& g, std::uint32_t flags, ScanProgress* progress)
        : volume_(volume), g_(g), flags_(flags), progress_(progress) {}

    std::expected<VolumeScan, std::wstring> Read() {
        scan_.kind = FileSystemKind::Ntfs;
        scan_.clusterSize = g_.clusterSize;
        scan_.clusterCount = g_.clusterCount;
        scan_.clusterBase = 0;
        if (auto mft = ReadMftRuns(); !mft)
            return std::unexpected(mft.error());
        const std::int64_t mftClusters = RunClusters(mftRuns_);
        // The record count is the smallest of the $MFT's stated size, the clusters its runs cover,
        // and the whole volume, each in records. With a 256 MiB size and 1024-byte records that is
        // 262144, but runs of 16384 clusters of 4096 bytes cap it at 65536.
        std::uint64_t records = static_cast<std::uint64_t>(mftSize_) / g_.recordSize;
        const std::uint64_t byClusters =
            static_cast<std::uint64_t>(mftClusters) * g_.clusterSize / g_.recordSize;
        records = std::min(records, byClusters);
        const std::uint64_t volumeRecords =
            static_cast<std::uint64_t>(g_.clusterCount) * g_.clusterSize / g_.recordSize;
        records = std::min(records, volumeRecords);
        // At least six records are needed, so that the root's record 5 exists.
        if (records <= kRootRecord)
            return std::unexpected(L"the $MFT is too small");
        files_.resize(static_cast<std::size_t>(records));
        // Runs even after a stop from the progress callback, so entries come from the records read
        // until then.
        ReadAllRecords();
        MakeEntries();
        LinkVolumeTree(scan_, kRootRecord);
        if (scan_.root == kNoEntry)
            return std::unexpected(L"the root folder's record is missing");
        return std::move(scan_);
    }

private:
    // Record 0 describes the $MFT itself; an attribute list sends its $DATA to other records.
    std::expected<void, std::wstring> ReadMftRuns() {
        // Reads record 0 straight from mftCluster. While readingMft_ is set, ParseAttribute
        // collects the attribute list's $DATA records into attributeListRecords_; that happens
        // only for this record.
        std::vector<std::uint8_t> record(g_.recordSize);
        const std::uint64_t offset = static_cast<std::uint64_t>(g_.mftCluster) * g_.clusterSize;
        if (!volume_.Read(offset, record.data(), record.size()) || !ApplyFixups(record.data(), record.size()))
            return std::unexpected(L"the $MFT's own record cannot be read");
        FileInfo self;
        readingMft_ = true;
        ParseRecord(record.data(), self, true);
        readingMft_ = false;
        std::vector<DataPiece> pieces;
        // Only unnamed $DATA pieces make up the $MFT's contents.
        for (DataPiece& piece : self.data) {
            if (piece.name.empty())
                pieces.push_back(std::move(piece));
        }
        std::vector<ClusterRun> initial;
        if (!pieces.empty() && !pieces.front().resident)
            initial = pieces.front().runs;
        // Pieces kept in extension records: found through the attribute list, read with the runs
        // known so far (the first piece always holds the start of the $MFT).
        for (std::int64_t extension : attributeListRecords_) {
            // Skips record 0, which can list itself in its own attribute list.
            if (extension <= 0)
                continue;
            std::vector<std::uint8_t> other(g_.recordSize);
            if (!ReadRecordThrough(initial, extension, other.data()))
                continue;
            FileInfo part;
            ParseRecord(other.data(), part, false);
            for (DataPiece& piece : part.data) {
                if (piece.name.empty())
                    pieces.push_back(std::move(piece));
            }
        }
        if (pieces.empty())
            return std::unexpected(L"the $MFT has no data");
        std::sort(pieces.begin(), pieces.end(),
                  [](const DataPiece& a, const DataPiece& b) { return a.startVcn < b.startVcn; });
        // After sorting, the first piece must be non-resident, start at cluster 0 and give a
        // positive size, which becomes the $MFT's size.
        if (pieces.front().resident || pieces.front().startVcn != 0 || pieces.front().size <= 0)
            return std::unexpected(L"the $MFT's data is damaged");
        mftSize_ = pieces.front().size;
        for (const DataPiece& piece : pieces) {
            if (piece.resident || piece.outside)
                return std::unexpected(L"the $MFT's run list points outside the volume");
            // A duplicate or overlapping piece also ends the list here, since its start lies below
            // the clusters gathered so far; records past the gap are then excluded by Read's
            // count.
            if (piece.startVcn != RunClusters(mftRuns_))
                break;  // a gap: keep what is continuous
            mftRuns_.insert(mftRuns_.end(), piece.runs.begin(), piece.runs.end());
        }
        // A sparse run is rejected because ReadAllRecords reads every run's cluster directly.
        for (const ClusterRun& run : mftRuns_) {
            if (run.cluster < 0)
                return std::unexpected(L"the $MFT has a hole");
        }
        return {};
    }

    // Walks the runs in byte terms to the run holding the record's first byte and reads recordSize
    // bytes from there. With 4096-byte clusters and 1024-byte records, record 40 is byte 40960;
    // runs of 8 clusters at 100 and 8 at 500 put it in the second, at 500*4096+8192. False for a
    // sparse run, a record past the runs, or a failed read or fixup.
    bool ReadRecordThrough(const std::vector<ClusterRun>& runs, std::int64_t index, std::uint8_t* out) {
        const std::uint64_t byte = static_cast<std::uint64_t>(index) * g_.recordSize;
        std::uint64_t vcnStart = 0;
        for (const ClusterRun& run : runs) {
            const std::uint64_t runBytes = static_cast<std::uint64_t>(run.length) * g_.clusterSize;
            if (byte < vcnStart + runBytes) {
                if (run.cluster < 0)
                    return false;
                const std::uint64_t at =
                    static_cast<std::uint64_t>(run.cluster) * g_.clusterSize + (byte - vcnStart);
                return volume_.Read(at, out, g_.recordSize) && ApplyFixups(out, g_.recordSize);
            }
            vcnStart += runBytes;
        }
        return false;
    }

    void ReadAllRecords() {
        // Records are read in chunks of at most 1 MiB, rounded down to whole records and never
        // past the counted total.
        constexpr std::uint64_t kChunk = 1 << 20;
        const std::uint64_t total = files_.size();
        std::vector<std::uint8_t> buffer;
        std::uint64_t index = 0;
        int lastShown = -1;
        for (const ClusterRun& run : mftRuns_) {
            std::uint64_t at = static_cast<std::uint64_t>(run.cluster) * g_.clusterSize;
            std::uint64_t left = static_cast<std::uint64_t>(run.length) * g_.clusterSize;
            // Index counts records across runs in order, so it stays equal to the record number
            // even when a record is skipped.
            while (left >= g_.recordSize && index < total) {
                const std::uint64_t want =
                    std::min({left, kChunk, (total - index) * g_.recordSize}) / g_.recordSize * g_.recordSize;
                buffer.resize(want);
                const bool read = volume_.Read(at, buffer.data(), want);
                for (std::uint64_t off = 0; off < want; off += g_.recordSize, ++index) {
                    std::uint8_t* record = buffer.data() + off;
                    // A failed chunk read or bad fixups skip the record but still advance index,
                    // leaving its FileInfo unseen.
                    if (!read || !ApplyFixups(record, g_.recordSize))
                        continue;
                    TakeRecord(index, record);
                }
                at += want;
                left -= want;
                if (progress_) {
                    // Progress is in thousandths of the records and is reported only when that
                    // value changes; a false Step stops the reading and marks the scan stopped.
                    const int shown = static_cast<int>(index * 1000 / total);
                    if (shown != lastShown) {
                        lastShown = shown;
                        if (!progress_->Step(shown)) {
                            scan_.stopped = true;
                            return;
                        }
                    }
                }
            }
            if (index >= total)
                return;
        }
    }

    // Offset 0x20 holds the base record reference; a nonzero one marks an extension record.
    // References to itself or past files_ are ignored.
    void TakeRecord(std::uint64_t index, std::uint8_t* record) {
        const std::uint64_t base = Le64(record + 0x20) & kRecordMask;
        if (base != 0) {
            // An extension record: its attributes belong to the base record's file.
            if (base < files_.size() && base != index) {
                const bool inUse = (Le16(record + 0x16) & 1) != 0;
                FileInfo& owner = files_[static_cast<std::size_t>(base)];
                // Once the base has been seen, an extension whose in-use flag differs is left out.
                // Records are taken in index order, so an extension below its base merges whatever
                // its state.
                if (!owner.seen || owner.inUse == inUse)
                    ParseRecord(record, owner, false);
            }
            return;
        }
        FileInfo& info = files_[static_cast<std::size_t>(index)];
        info.seen = true;
        ParseRecord(record, info, true);
    }

    // Adds the record's attributes to `info`; `header` also takes the record's own flags.
    void ParseRecord(const std::uint8_t* record, FileInfo& info, bool header) {
        const std::size_t size = g_.recordSize;
        const std::uint16_t flags = Le16(record + 0x16);
        if (header) {
            info.inUse = (flags & 1) != 0;
            info.isDir = (flags & 2) != 0;
            info.sequence = Le16(record + 0x10);
        }
        const std::size_t used = std::min<std::size_t>(Le32(record + 0x18), size);
        std::size_t offset = Le16(record + 0x14);
        while (offset + 16 <= used) {
            const std::uint8_t* attr = record + offset;
            const std::uint32_t type = Le32(attr);
            if (type == kAttrEnd)
                break;
            const std::uint32_t length = Le32(attr + 4);
            // An attribute length below 16, not a multiple of 8, or past the used bytes ends the
            // walk; the attributes before it are kept.
            if (length < 16 || length % 8 || length > used - offset)
                break;
            ParseAttribute(attr, length, info);
            offset += length;
        }
    }

    // A resident attribute needs a 24-byte header with its value inside the attribute; a
    // non-resident one needs a 0x40-byte header. The name is only used for $DATA.
    void ParseAttribute(const std::uint8_t* attr, std::uint32_t length, FileInfo& info) {
        const std::uint32_t type = Le32(attr);
        const bool nonResident = attr[8] != 0;
        const std::size_t nameLength = attr[9];
        const std::size_t nameOffset = Le16(attr + 10);
        std::wstring name;
        if (nameLength) {
            if (nameOffset + 2 * nameLength > length)
                return;
            name = SafeEntryName(Utf16LeText(attr + nameOffset, nameLength));
        }
        const std::uint8_t* value = nullptr;
        std::size_t valueLength = 0;
        if (!nonResident) {
            if (length < 24)
                return;
            valueLength = Le32(attr + 0x10);
            const std::size_t valueOffset = Le16(attr + 0x14);
            if (valueOffset > length || valueLength > length - valueOffset)
                return;
            value = attr + valueOffset;
        } else if (length < 0x40) {
            return;
        }
        switch (type) {
            case kAttrStandardInformation:
                // The value must reach the file attribute flags at 0x20, which end at 0x24.
                if (value && valueLength >= 0x24) {
                    info.times[0] = Le64(value);
                    info.times[1] = Le64(value + 8);
                    info.times[2] = Le64(value + 24);
                    info.attributes = Le32(value + 0x20);
                }
                break;
            case kAttrAttributeList:
                // Other files' lists need no reading: their extension records name their base.
                if (value && readingMft_)
                    ReadAttributeList(value, valueLength);
                break;
            case kAttrFileName:
                // A file name value holds the parent reference at 0, the name's length in UTF-16
                // units at 0x40, its namespace at 0x41 and the name from 0x42. Empty names are
                // dropped.
                if (value && valueLength >= 0x42) {
                    const std::size_t units = value[0x40];
                    if (0x42 + 2 * units > valueLength || units == 0)
                        break;
                    NameAttr n;
                    const std::uint64_t parent = Le64(value);
                    n.parent = static_cast<std::int64_t>(parent & kRecordMask);
                    n.parentSequence = static_cast<std::uint16_t>(parent >> 48);
                    n.space = value[0x41];
                    n.name = SafeEntryName(Utf16LeText(value + 0x42, units));
                    info.names.push_back(std::move(n));
                }
                break;
            case kAttrData: {
                DataPiece piece;
                piece.name = std::move(name);
                if (!nonResident) {
                    piece.resident = true;
                    piece.size = static_cast<std::int64_t>(valueLength);
                    piece.data.assign(value, value + valueLength);
                } else {
                    // The start cluster is at 0x10 and the run list offset at 0x20. The
                    // compression bits are the low byte of the flags at 0x0C, and the real size is
                    // at 0x30; a size above 2^62 is kept as unknown (-1).
                    piece.startVcn = static_cast<std::int64_t>(Le64(attr + 0x10));
                    piece.compressed = (Le16(attr + 0x0C) & 0x00FF) != 0;
                    const std::uint64_t real = Le64(attr + 0x30);
                    piece.size = real > (std::uint64_t{1} << 62) ? -1 : static_cast<std::int64_t>(real);
                    const std::size_t runsOffset = Le16(attr + 0x20);
                    // Any decoding failure marks the piece outside, keeping the runs decoded
                    // before it.
                    if (runsOffset >= length || piece.startVcn < 0 ||
                        !DecodeRuns(attr + runsOffset, length - runsOffset, g_.clusterCount, piece.runs,
                                    piece.outside))
                        piece.outside = true;
                }
                info.data.push_back(std::move(piece));
                break;
            }
            default:
                break;
        }
    }

    // Each entry gives its type at 0 and its length at 4; a $DATA entry's record reference at 0x10
    // is kept once per distinct record, in list order. An entry shorter than 0x1A bytes or running
    // past the list ends the walk.
    void ReadAttributeList(const std::uint8_t* value, std::size_t length) {
        std::size_t offset = 0;
        while (offset + 0x1A <= length) {
            const std::uint8_t* item = value + offset;
            const std::uint16_t itemLength = Le16(item + 4);
            if (itemLength < 0x1A || itemLength > length - offset)
                break;
            if (Le32(item) == kAttrData) {
                const auto record = static_cast<std::int64_t>(Le64(item + 0x10) & kRecordMask);
                if (std::find(attributeListRecords_.begin(), attributeListRecords_.end(), record) ==
                    attributeListRecords_.end())
                    attributeListRecords_.push_back(record);
            }
            offset += itemLength;
        }
    }

    // One stream from its pieces (sorted by their first cluster).
    EntryStream MakeStream(std::vector<DataPiece*>& pieces) {
        std::sort(pieces.begin(), pieces.end(),
                  [](const DataPiece* a, const DataPiece* b) { return a->startVcn < b->startVcn; });
        EntryStream stream;
        const DataPiece& first = *pieces.front();
        stream.name = first.name;
        stream.size = std::max<std::int64_t>(first.size, 0);
        if (first.resident) {
            stream.resident = true;
            stream.data = first.data;
            return stream;
        }
        std::int64_t next = 0;
        for (const DataPiece* piece : pieces) {
            if (piece->resident || piece->outside || piece->compressed)
                stream.unreadable = true;
            // If one piece covers clusters 0 to 99 and the next starts at 150, a 50-cluster sparse
            // run fills the gap.
            if (piece->startVcn > next)
                stream.runs.push_back({-1, piece->startVcn - next});  // a missing piece reads as a hole
            else if (piece->startVcn < next)
                continue;  // overlapping pieces: keep the first
            stream.runs.insert(stream.runs.end(), piece->runs.begin(), piece->runs.end());
            next = RunClusters(stream.runs);
        }
        // A stream whose first piece does not start at cluster 0, or whose size is unknown, is
        // still built but marked unreadable.
        if (first.startVcn != 0 || first.size < 0)
            stream.unreadable = true;
        // The size must fit into the clusters the runs describe.
        // Compared by division: a hostile run list can describe more clusters than bytes fit in 64 bits.
        const std::int64_t covered = next;
        const auto clusterSize = static_cast<std::int64_t>(g_.clusterSize);
        // With 4096-byte clusters and 3 covered clusters, sizes up to 12288 fit; 12289 gives
        // quotient 3 with remainder 1, and 16384 gives quotient 4, so both are marked unreadable.
        if (covered < 0 || clusterSize <= 0 || stream.size / clusterSize > covered ||
            (stream.size / clusterSize == covered && stream.size % clusterSize != 0))
            stream.unreadable = true;
        return stream;
    }

    // Runs at most once: the flag is set first, so a failed load is not retried. On any failure
    // bitmap_ stays empty, which Condition reads as Unknown.
    void LoadBitmap() {
        if (bitmapLoaded_)
            return;
        bitmapLoaded_ = true;
        if (files_.size() <= kBitmapRecord)
            return;
        FileInfo& info = files_[kBitmapRecord];
        std::vector<DataPiece*> pieces;
        for (DataPiece& piece : info.data) {
            if (piece.name.empty())
                pieces.push_back(&piece);
        }
        if (pieces.empty())
            return;
        EntryStream stream = MakeStream(pieces);
        // One bit per cluster, rounded up: 1000001 clusters need 125001 bytes.
        const std::int64_t need = (g_.clusterCount + 7) / 8;
        if (stream.unreadable || stream.size < need)
            return;
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(need));
        if (stream.resident) {
            std::memcpy(bits.data(), stream.data.data(), bits.size());
        } else {
            StreamClusterReader reader(volume_, scan_, stream);
            std::vector<std::uint8_t> cluster(g_.clusterSize);
            // Reads one cluster at a time through StreamClusterReader; only the needed part of the
            // last cluster is copied.
            for (std::size_t done = 0; done < bits.size(); done += cluster.size()) {
                if (!reader.ReadClusters(cluster.data(), 1))
                    return;
                std::memcpy(bits.data() + done, cluster.data(), std::min(cluster.size(), bits.size() - done));
            }
        }
        bitmap_ = std::move(bits);
    }

    // Counts set bits for clusters from to from+count, where cluster c is bit c%8 of byte c/8.
    // Whole zero bytes aligned inside the range are skipped, so from 5 with count 20 checks bits
    // 5-7 singly, bytes 1 and 2 whole, and bit 24 singly.
    std::int64_t UsedClusters(std::int64_t from, std::int64_t count) const {
        std::int64_t used = 0;
        for (std::int64_t c = from; c < from + count; ++c) {
            if (c % 8 == 0 && c + 8 <= from + count && bitmap_[static_cast<std::size_t>(c / 8)] == 0) {
                c += 7;
                continue;
            }
            used += (bitmap_[static_cast<std::size_t>(c / 8)] >> (c % 8)) & 1;
        }
        return used;
    }

    // Counts the clusters each non-resident stream's size needs that lie in allocated runs, and
    // how many of them the bitmap now marks in use. Sparse runs use up the size but add no
    // clusters. A size of 10000 with 4096-byte clusters needs 3.
    EntryCondition Condition(const VolumeEntry& entry) {
        std::int64_t clusters = 0;
        std::int64_t reused = 0;
        for (const EntryStream& stream : entry.streams) {
            // Readable streams had no run outside the volume, so UsedClusters stays inside the
            // bitmap.
            if (stream.unreadable)
                return EntryCondition::Unknown;
            if (stream.resident)
                continue;
            LoadBitmap();
            if (bitmap_.empty())
                return EntryCondition::Unknown;
            std::int64_t left = (stream.size + g_.clusterSize - 1) / g_.clusterSize;
            for (const ClusterRun& run : stream.runs) {
                if (left <= 0)
                    break;
                const std::int64_t take = std::min(left, run.length);
                left -= take;
                if (run.cluster < 0)
                    continue;
                clusters += take;
                reused += UsedClusters(run.cluster, take);
            }
        }
        return ConditionFromReuse(clusters, reused);
    }

    // Skips records never seen or without names. Deleted files are listed only with kScanDeleted;
    // in-use files need kScanExisting, except folders and records below 16, which are always
    // listed.
    void MakeEntries() {
        const bool listExisting = flags_ & kScanExisting;
        const bool listDeleted = flags_ & kScanDeleted;
        scan_.entries.reserve(files_.size() / 2 + 16);
        for (std::size_t index = 0; index < files_.size(); ++index) {
            FileInfo& info = files_[index];
            if (!info.seen || info.names.empty())
                continue;
            if (!info.inUse && !listDeleted)
                continue;
            if (info.inUse && !info.isDir && !listExisting && index >= 16)
                continue;
            VolumeEntry entry;
            entry.record = static_cast<std::int64_t>(index);
            entry.sequence = info.sequence;
            entry.isDir = info.isDir;
            entry.deleted = !info.inUse;
            // 0x10 is the folder bit of the file attributes, added for directories.
            entry.attributes = info.attributes | (info.isDir ? 0x10u : 0u);
            std::copy(std::begin(info.times), std::end(info.times), std::begin(entry.times));
            // Long names first (Win32, then POSIX), the DOS name beside the first one.
            std::wstring dosName;
            for (const NameAttr& n : info.names) {
                if (n.space == 2 || n.space == 3) {
                    dosName = n.name;
                    break;
                }
            }
            // The first pass that finds any name wins, and each of its names becomes one of the
            // entry's names: Win32 names, else POSIX, else DOS only.
            for (int pass = 0; pass < 3; ++pass) {
                for (const NameAttr& n : info.names) {
                    const bool take = pass == 0   ? (n.space == 1 || n.space == 3)
                                      : pass == 1 ? n.space == 0
                                                  : n.space == 2;
                    if (take)
                        entry.names.push_back({n.name, n.name, n.parent, n.parentSequence});
                }
                if (!entry.names.empty())
                    break;
            }
            // Reached when every name has a namespace above 3.
            if (entry.names.empty())
                continue;
            if (!dosName.empty())
                entry.names.front().dosName = dosName;
            // Streams: the unnamed one first.
            std::map<std::wstring, std::vector<DataPiece*>> byName;
            for (DataPiece& piece : info.data)
                byName[piece.name].push_back(&piece);
            if (!entry.isDir) {
                for (auto& [name, pieces] : byName)
                    entry.streams.push_back(MakeStream(pieces));
            }
            // Condition is worked out only for deleted entries and only with kScanCondition;
            // in-use entries are always Good.
            if (entry.deleted)
                entry.condition = (flags_ & kScanCondition) ? Condition(entry) : EntryCondition::Unknown;
            else
                entry.condition = EntryCondition::Good;
            scan_.entries.push_back(std::move(entry));
        }
    }

    BlockReader& volume_;
    const Geometry g_;
    const std::uint32_t flags_;
    ScanProgress* progress_;
    VolumeScan scan_;
    std::vector<FileInfo> files_;
    std::vector<ClusterRun> mftRuns_;
    std::int64_t mftSize_ = 0;
    std::vector<std::int64_t> attributeListRecords_;
    bool readingMft_ = false;
    std::vector<std::uint8_t> bitmap_;
    bool bitmapLoaded_ = false;
};
}  // namespace

// Reads only the boot sector.
std::expected<std::uint32_t, std::wstring> NtfsClusterSize(BlockReader& volume) {
    auto geometry = ReadGeometry(volume);
    if (!geometry)
        return std::unexpected(geometry.error());
    return geometry->clusterSize;
}

// Nothing allocated or nothing reused is Good, and everything reused is Lost. Otherwise 5 of 10
// clusters reused is Fair and 6 of 10 is Poor.
EntryCondition ConditionFromReuse(std::int64_t clusters, std::int64_t reused) {
    if (clusters <= 0 || reused <= 0)
        return EntryCondition::Good;
    if (reused >= clusters)
        return EntryCondition::Lost;
    return reused * 2 <= clusters ? EntryCondition::Fair : EntryCondition::Poor;
}

std::expected<VolumeScan, std::wstring> ReadNtfsVolume(BlockReader& volume,
                                                       std::uint32_t flags,
                                                       ScanProgress* progress) {
    auto geometry = ReadGeometry(volume);
    if (!geometry)
        return std::unexpected(geometry.error());
    // A record count from a damaged boot sector or $MFT can make the allocations fail; both
    // exceptions become an error message instead.
    try {
        return NtfsReader(volume, *geometry, flags, progress).Read();
    } catch (const std::bad_alloc&) {
        return std::unexpected(L"not enough memory for the volume's records");
    } catch (const std::length_error&) {
        return std::unexpected(L"not enough memory for the volume's records");
    }
}
