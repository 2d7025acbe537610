// components/undelete/volume_readers.h — reads a whole NTFS or FAT12/16/32 volume through a
// BlockReader: every existing and deleted entry with its names, attributes, streams and condition,
// linked into a tree (volume_tree.h). Hostile input gives a per-volume error or per-entry problems,
// never a read outside the volume or an endless loop. No windows here.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "components/undelete/volume_types.h"

// The file system in the boot sector, or None.
[[nodiscard]] FileSystemKind DetectFileSystem(BlockReader& volume);

// Reads the volume; `flags` are ScanFlags bits; `progress` may be null. An error text names why the
// volume cannot be read at all.
[[nodiscard]] std::expected<VolumeScan, std::wstring> ReadVolume(BlockReader& volume,
                                                                 std::uint32_t flags,
                                                                 ScanProgress* progress);
[[nodiscard]] std::expected<VolumeScan, std::wstring> ReadNtfsVolume(BlockReader& volume,
                                                                     std::uint32_t flags,
                                                                     ScanProgress* progress);
[[nodiscard]] std::expected<VolumeScan, std::wstring> ReadFatVolume(BlockReader& volume,
                                                                    std::uint32_t flags,
                                                                    ScanProgress* progress);

// The bytes per cluster from the boot sector alone (cheap; the volume is not read), or why the
// volume is neither NTFS nor FAT.
[[nodiscard]] std::expected<std::uint32_t, std::wstring> VolumeClusterSize(BlockReader& volume);
[[nodiscard]] std::expected<std::uint32_t, std::wstring> NtfsClusterSize(BlockReader& volume);
[[nodiscard]] std::expected<std::uint32_t, std::wstring> FatClusterSize(BlockReader& volume);

// Share of a deleted entry's clusters that something else took since: none Good, all Lost, up to
// half Fair, more Poor.
[[nodiscard]] EntryCondition ConditionFromReuse(std::int64_t clusters, std::int64_t reused);

// The NTFS volume's $Bitmap (one bit per cluster, cluster 0 in the lowest bit of the first byte),
// exactly (clusterCount + 7) / 8 bytes; empty when the scan lacks it or it cannot be read whole.
[[nodiscard]] std::vector<std::uint8_t> ReadNtfsBitmap(BlockReader& volume, const VolumeScan& scan);

// Reads one stream of a scanned volume from its start, whole clusters at a time.
class StreamClusterReader {
public:
    StreamClusterReader(BlockReader& volume, const VolumeScan& scan, const EntryStream& stream);
    // The next `count` clusters into `buffer` (count * clusterSize bytes); false on a read error,
    // past the stream's clusters, or for a stream that cannot be read. Holes read as zeros.
    [[nodiscard]] bool ReadClusters(std::uint8_t* buffer, std::int64_t count);

private:
    BlockReader& volume_;
    const VolumeScan& scan_;
    const EntryStream& stream_;
    std::size_t run_ = 0;
    std::int64_t inRun_ = 0;         // clusters of the current run already read
    std::int64_t residentDone_ = 0;  // clusters of a resident stream already read
};
