// components/undelete/volume_readers.cpp — which reader a volume needs, and reading a stream's
// clusters back from a scan.
#include "components/undelete/volume_readers.h"

#include <algorithm>
#include <cstring>

// Checks the NTFS id at offset 3 first. A FAT answer needs the 0x55 0xAA signature plus a 0xEB or
// 0xE9 jump at byte 0, and then a whole ReadFatVolume with no flags, whose scan kind tells FAT12,
// FAT16 or FAT32 apart. A failed FAT read gives None.
FileSystemKind DetectFileSystem(BlockReader& volume) {
    std::uint8_t boot[512];
    if (!volume.Read(0, boot, sizeof boot))
        return FileSystemKind::None;
    // This test does not look at bytes 510-511, so a sector with the NTFS id counts as NTFS even
    // without the signature.
    if (std::memcmp(boot + 3, "NTFS    ", 8) == 0)
        return FileSystemKind::Ntfs;
    if (boot[510] == 0x55 && boot[511] == 0xAA && (boot[0] == 0xEB || boot[0] == 0xE9)) {
        const auto fat = ReadFatVolume(volume, 0, nullptr);
        return fat ? fat->kind : FileSystemKind::None;
    }
    return FileSystemKind::None;
}

// Chooses the reader in the same order as DetectFileSystem, but the FAT branch needs only the
// signature, not the jump byte. Any further error text comes from the reader that was chosen.
std::expected<VolumeScan, std::wstring> ReadVolume(BlockReader& volume,
                                                   std::uint32_t flags,
                                                   ScanProgress* progress) {
    std::uint8_t boot[512];
    if (!volume.Read(0, boot, sizeof boot))
        return std::unexpected(L"the boot sector cannot be read");
    if (std::memcmp(boot + 3, "NTFS    ", 8) == 0)
        return ReadNtfsVolume(volume, flags, progress);
    if (boot[510] == 0x55 && boot[511] == 0xAA)
        return ReadFatVolume(volume, flags, progress);
    return std::unexpected(L"neither an NTFS nor a FAT volume");
}

std::expected<std::uint32_t, std::wstring> VolumeClusterSize(BlockReader& volume) {
    std::uint8_t boot[512];
    if (!volume.Read(0, boot, sizeof boot))
        return std::unexpected(L"the boot sector cannot be read");
    if (std::memcmp(boot + 3, "NTFS    ", 8) == 0)
        return NtfsClusterSize(volume);
    // Everything that is not NTFS goes to FatClusterSize, which gives the error text for a volume
    // that is neither.
    return FatClusterSize(volume);
}

StreamClusterReader::StreamClusterReader(BlockReader& volume,
                                         const VolumeScan& scan,
                                         const EntryStream& stream)
    : volume_(volume), scan_(scan), stream_(stream) {}

// run_, inRun_ and residentDone_ persist between calls, so each call goes on where the last one
// ended. When a call fails partway, the pieces before the failing one stay consumed and written to
// the buffer.
bool StreamClusterReader::ReadClusters(std::uint8_t* buffer, std::int64_t count) {
    const std::int64_t clusterSize = scan_.clusterSize;
    if (count < 0 || clusterSize <= 0 || stream_.unreadable)
        return false;
    if (stream_.resident) {
        // Whole clusters the resident data takes up, rounded up. With 5000 bytes and 4096-byte
        // clusters this is 2, and the second cluster gets 904 bytes followed by zeros.
        const std::int64_t clusters =
            (static_cast<std::int64_t>(stream_.data.size()) + clusterSize - 1) / clusterSize;
        // Asking past the last cluster fails without consuming anything.
        if (count > clusters - residentDone_)
            return false;
        const std::size_t bytes = static_cast<std::size_t>(count * clusterSize);
        std::memset(buffer, 0, bytes);
        const std::size_t from = static_cast<std::size_t>(residentDone_ * clusterSize);
        // `from` reaches or passes the data size only when every cluster is already read (count
        // 0), so no copy happens then.
        if (from < stream_.data.size())
            std::memcpy(buffer, stream_.data.data() + from, std::min(bytes, stream_.data.size() - from));
        residentDone_ += count;
        return true;
    }
    while (count > 0) {
        if (run_ >= stream_.runs.size())
            return false;
        const ClusterRun& run = stream_.runs[run_];
        // Bounded by what is left of the current run. A run of length 0 gives take 0 and is
        // skipped by the advance below.
        const std::int64_t take = std::min(count, run.length - inRun_);
        const auto bytes = static_cast<std::size_t>(take * clusterSize);
        if (run.cluster < 0) {
            std::memset(buffer, 0, bytes);
        } else {
            const std::int64_t cluster = run.cluster + inRun_;
            // The read fails when the run's clusters reach past clusterCount + 2.
            if (cluster + take > scan_.clusterCount + 2)
                return false;
            // For example, clusterBase 16384, cluster 10 and 4096-byte clusters give byte 16384 +
            // 40960 = 57344.
            const std::int64_t at = scan_.clusterBase + cluster * clusterSize;
            // A negative offset is refused before it is cast to unsigned.
            if (at < 0 || !volume_.Read(static_cast<std::uint64_t>(at), buffer, bytes))
                return false;
        }
        buffer += bytes;
        count -= take;
        inRun_ += take;
        if (inRun_ == run.length) {
            ++run_;
            inRun_ = 0;
        }
    }
    return true;
}

// Looks only at the first live entry with record 6, using its last unnamed stream. Any shortfall
// leaves the result empty, never a partial bitmap.
std::vector<std::uint8_t> ReadNtfsBitmap(BlockReader& volume, const VolumeScan& scan) {
    constexpr std::int64_t kBitmapRecord = 6;
    // Rounded up to whole bytes: 100000 clusters need 12500 bytes, and 100001 need 12501.
    const std::int64_t need = (scan.clusterCount + 7) / 8;
    std::vector<std::uint8_t> bitmap;
    for (const VolumeEntry& entry : scan.entries) {
        if (entry.deleted || entry.record != kBitmapRecord)
            continue;
        const EntryStream* stream = nullptr;
        for (const EntryStream& s : entry.streams)
            if (s.name.empty())
                stream = &s;
        // Stops at the first live record 6 even when it fails here, and no later entry is tried.
        if (!stream || stream->unreadable || stream->size < need)
            break;
        if (stream->resident) {
            // A resident stream shorter than `need` leaves the bitmap empty.
            if (static_cast<std::int64_t>(stream->data.size()) >= need)
                bitmap.assign(stream->data.begin(), stream->data.begin() + static_cast<std::ptrdiff_t>(need));
            break;
        }
        StreamClusterReader reader(volume, scan, *stream);
        std::vector<std::uint8_t> cluster(scan.clusterSize);
        // Reads one cluster at a time and trims the last one to `need`. When the stream's clusters
        // run out first, the loop ends and the check below clears the bitmap.
        while (static_cast<std::int64_t>(bitmap.size()) < need && reader.ReadClusters(cluster.data(), 1)) {
            const std::size_t take =
                std::min<std::size_t>(cluster.size(), static_cast<std::size_t>(need) - bitmap.size());
            bitmap.insert(bitmap.end(), cluster.begin(), cluster.begin() + static_cast<std::ptrdiff_t>(take));
        }
        break;
    }
    if (static_cast<std::int64_t>(bitmap.size()) < need)
        bitmap.clear();
    return bitmap;
}
