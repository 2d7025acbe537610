// analysis/disk_doctor_volume.cpp — the NTFS metadata check over one read of the volume.
#include "analysis/disk_doctor_volume.h"

#include <algorithm>
#include <unordered_map>

#include "components/undelete/volume_readers.h"

namespace {

// In NTFS, the root folder is always file record 5.
constexpr std::int64_t kRootRecord = 5;

// Adapts the stop callback to ScanProgress: the scan goes on while the callback is null or returns
// true. It keeps a reference, so the callback must outlive it; here it is the caller's argument.
class GoOnProgress final : public ScanProgress {
public:
    explicit GoOnProgress(const std::function<bool()>& goOn) : goOn_(goOn) {}
    bool Step(int) override { return !goOn_ || goOn_(); }

private:
    const std::function<bool()>& goOn_;
};

// The entry's path from the root ("\Folder\file.txt"), or its name and record where its folders do
// not lead to the root.
std::wstring PathOf(const VolumeScan& scan, std::uint32_t index) {
    const VolumeEntry& entry = scan.entries[index];
    std::vector<const std::wstring*> parts;
    std::uint32_t at = index;
    // Follows the parent links up to the root. The guard allows at most as many steps as there are
    // entries, so a cycle of parent links still ends. A nameless entry ends the walk early.
    for (std::size_t guard = 0; at != kNoEntry && at != scan.root && guard < scan.entries.size(); ++guard) {
        const VolumeEntry& e = scan.entries[at];
        if (e.names.empty())
            break;
        parts.push_back(&e.names.front().name);
        at = e.parentIndex;
    }
    // Where the walk did not reach the root, or the entry is the root itself, the result is only
    // its first name and record, as in "x.txt (record 42)".
    if (at != scan.root || index == scan.root) {
        std::wstring name = entry.names.empty() ? std::wstring(L"?") : entry.names.front().name;
        return name + L" (record " + std::to_wstring(entry.record) + L")";
    }
    std::wstring path;
    // The parts were collected from the file upward, so they are joined in reverse. For example,
    // [file.txt, Folder] gives "\Folder\file.txt".
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += L"\\" + **it;
    return path;
}

// One cluster gives "cluster 7". First 10 with count 4 gives "clusters 10-13", since the last
// cluster is first + count - 1.
std::wstring ClusterRange(std::int64_t first, std::int64_t count) {
    return count == 1 ? L"cluster " + std::to_wstring(first)
                      : L"clusters " + std::to_wstring(first) + L"-" + std::to_wstring(first + count - 1);
}

// One run of clusters claimed by an entry, as a half-open range [start, end).
struct Claim {
    std::int64_t start;
    std::int64_t end;  // one past the last cluster
    std::uint32_t entry;
};

}  // namespace

std::expected<VolumeCheckResult, std::wstring> CheckNtfsMetadata(BlockReader& volume,
                                                                 const std::function<bool()>& goOn) {
    // A volume that is not NTFS is not scanned at all; the reason comes back as the error.
    if (DetectFileSystem(volume) != FileSystemKind::Ntfs)
        return std::unexpected(L"the volume is not NTFS");
    GoOnProgress progress(goOn);
    auto read = ReadNtfsVolume(volume, kScanExisting, &progress);
    if (!read)
        return std::unexpected(read.error());
    const VolumeScan& scan = *read;
    VolumeCheckResult result;
    // The scan's own problems are reported even when the scan was stopped, and only then does the
    // function return early.
    result.stopped = scan.stopped;
    // Findings beyond kMaxVolumeFindings are dropped without notice, while the counters keep
    // counting.
    auto find = [&](std::wstring text) {
        if (result.findings.size() < kMaxVolumeFindings)
            result.findings.push_back(std::move(text));
    };
    for (const std::wstring& problem : scan.problems)
        find(L"File record: " + problem);
    if (result.stopped)
        return result;

    // Maps record numbers to entry indexes for entries in use. If a record appears twice, emplace
    // keeps the first index.
    std::unordered_map<std::int64_t, std::uint32_t> byRecord;
    for (std::uint32_t i = 0; i < scan.entries.size(); ++i)
        if (!scan.entries[i].deleted)
            byRecord.emplace(scan.entries[i].record, i);

    // $Bitmap: one bit per cluster.
    std::vector<std::uint8_t> bitmap = ReadNtfsBitmap(volume, scan);
    // The bitmap needs one bit per cluster, rounded up to whole bytes: 20000 clusters need 2500
    // bytes, 20001 need 2501. If it is shorter, it is cleared and the free-cluster comparison is
    // skipped for every run.
    if (static_cast<std::int64_t>(bitmap.size()) < (scan.clusterCount + 7) / 8) {
        find(L"$Bitmap cannot be read: the clusters in use cannot be compared with it.");
        bitmap.clear();
    }
    auto used = [&](std::int64_t cluster) {
        // Cluster c is bit c % 8 of byte c / 8. For example, cluster 13 is bit 5 of byte 1.
        return (bitmap[static_cast<std::size_t>(cluster / 8)] >> (cluster % 8)) & 1;
    };

    // Every in-use record's clusters, against $Bitmap, and collected for the overlap test.
    std::vector<Claim> claims;
    for (std::uint32_t i = 0; i < scan.entries.size(); ++i) {
        const VolumeEntry& entry = scan.entries[i];
        if (entry.deleted)
            continue;
        ++result.recordsChecked;
        // The stop callback is asked once every 1024 entries, starting with the first entry.
        if (i % 1024 == 0 && goOn && !goOn()) {
            result.stopped = true;
            return result;
        }
        for (const EntryStream& stream : entry.streams) {
            // Resident streams keep their data inside the record and hold no clusters.
            if (stream.resident)
                continue;
            if (stream.unreadable) {
                // Streams whose runs could not be read are counted, not judged.
                ++result.streamsNotChecked;
                continue;
            }
            for (const ClusterRun& run : stream.runs) {
                // Runs with a negative cluster or a length of zero or less are skipped without a
                // finding.
                if (run.cluster < 0 || run.length <= 0)
                    continue;
                // For example, with 1000 clusters, a run from 990 of length 20 ends at 1010. It is
                // reported, and it is neither claimed nor compared with the bitmap.
                if (run.cluster + run.length > scan.clusterCount) {
                    find(PathOf(scan, i) + L": its data points past the end of the volume (" +
                         ClusterRange(run.cluster, run.length) + L").");
                    continue;
                }
                claims.push_back({run.cluster, run.cluster + run.length, i});
                // These clusters are counted even when there is no bitmap to compare them with.
                result.clustersChecked += run.length;
                if (bitmap.empty())
                    continue;
                // A run yields at most one finding: how many of its clusters are marked free, and
                // the first of them.
                std::int64_t freeCount = 0, firstFree = -1;
                for (std::int64_t c = run.cluster; c < run.cluster + run.length; ++c) {
                    if (!used(c)) {
                        if (firstFree < 0)
                            firstFree = c;
                        ++freeCount;
                    }
                }
                if (freeCount > 0)
                    find(PathOf(scan, i) + L": " + std::to_wstring(freeCount) +
                         L" of its clusters in use (from " + ClusterRange(firstFree, 1) +
                         L") are marked free in $Bitmap.");
            }
        }
    }

    // No cluster claimed twice.
    std::sort(claims.begin(), claims.end(), [](const Claim& a, const Claim& b) { return a.start < b.start; });
    // `widest` is the claim with the largest end seen so far. Each claim is compared only against
    // it. For example, A [100,200) and then B [150,180) from another entry gives "clusters
    // 150-179"; a later C [190,250) still meets A and gives "clusters 190-199". Overlaps within
    // one entry are not reported.
    const Claim* widest = nullptr;
    for (const Claim& claim : claims) {
        if (widest && claim.start < widest->end && claim.entry != widest->entry) {
            const std::int64_t end = std::min(claim.end, widest->end);
            find(PathOf(scan, widest->entry) + L" and " + PathOf(scan, claim.entry) + L" both claim " +
                 ClusterRange(claim.start, end - claim.start) + L".");
        }
        if (!widest || claim.end > widest->end)
            widest = &claim;
    }

    // Every name's folder reference leads to an existing folder record of the same use.
    if (byRecord.find(kRootRecord) == byRecord.end())
        find(L"The root folder's record (5) is missing.");
    for (std::uint32_t i = 0; i < scan.entries.size(); ++i) {
        const VolumeEntry& entry = scan.entries[i];
        // The root is skipped because its folder reference points to itself.
        if (entry.deleted || entry.record == kRootRecord)
            continue;
        for (const EntryName& name : entry.names) {
            // Each name's folder must be in use and be a folder. Unless the name's sequence is 0,
            // that sequence must also match the folder record's current sequence.
            const auto parent = byRecord.find(name.parent);
            const std::wstring who = name.name + L" (record " + std::to_wstring(entry.record) + L")";
            if (parent == byRecord.end()) {
                find(who + L": its folder, record " + std::to_wstring(name.parent) + L", is not in use.");
            } else if (!scan.entries[parent->second].isDir) {
                find(who + L": its folder, record " + std::to_wstring(name.parent) + L", is not a folder.");
            } else if (name.parentSequence != 0 &&
                       name.parentSequence != scan.entries[parent->second].sequence) {
                find(who + L": its folder, record " + std::to_wstring(name.parent) +
                     L", has been reused for another folder since.");
            }
        }
    }
    return result;
}
