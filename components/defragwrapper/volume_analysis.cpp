// components/defragwrapper/volume_analysis.cpp — analysis totals and the cluster map.
#include "components/defragwrapper/volume_analysis.h"

#include <algorithm>

void AccumulateAnalysis(const VolumeLayout& layout,
                        std::size_t begin,
                        std::size_t end,
                        AnalysisTotals& totals) {
    const LcnRun* runs = layout.runs.data();
    // An end beyond the file count is clamped, so callers may pass chunk bounds freely. Files
    // without runs are skipped and not counted.
    end = std::min(end, layout.files.size());
    for (std::size_t f = begin; f < end; ++f) {
        const VolumeFileEntry& entry = layout.files[f];
        const LcnRun* run = runs + entry.firstRun;
        const LcnRun* last = run + entry.runCount;
        if (run == last)
            continue;
        std::uint64_t clusters = run->length;
        std::uint64_t breaks = 0;
        for (const LcnRun* next = run + 1; next != last; ++next) {
            clusters += next->length;
            // A break is a run that does not start where the previous one ended. Runs
            // (100,4),(104,2),(300,5) give 11 clusters and one break, so one fragment, not two.
            breaks += (next - 1)->lcn + (next - 1)->length != next->lcn;
        }
        ++totals.files;
        totals.usedClusters += clusters;
        if (breaks) {
            ++totals.fragmentedFiles;
            totals.fragments += breaks;
        }
    }
}

void FinishAnalysis(AnalysisTotals& totals) {
    // Adding half the file count rounds to the nearest value: 3 fragmented files of 8 give (300 +
    // 4) / 8 = 38. With no files the percentage keeps its value.
    if (totals.files)
        totals.fragmentationPercent =
            static_cast<std::int32_t>((totals.fragmentedFiles * 100 + totals.files / 2) / totals.files);
}

AnalysisTotals AnalyseLayout(const VolumeLayout& layout) {
    AnalysisTotals totals;
    AccumulateAnalysis(layout, 0, layout.files.size(), totals);
    FinishAnalysis(totals);
    return totals;
}

namespace {

using Entry = std::array<std::uint32_t, kClusterCategories>;

// Adds `length` clusters from `lcn` to `category` of the entries they fall into.
void AddRange(std::vector<Entry>& entries,
              std::uint64_t perEntry,
              std::uint64_t lcn,
              std::uint64_t length,
              int category) {
    // Splits the range at entry boundaries: with 10 clusters per entry, 5 clusters from 8 put 2 in
    // entry 0 and 3 in entry 1. Clusters past the last entry are dropped, and a zero length adds
    // nothing.
    while (length) {
        const std::size_t index = static_cast<std::size_t>(lcn / perEntry);
        if (index >= entries.size())
            return;
        const std::uint64_t take = std::min(length, (index + 1) * perEntry - lcn);
        entries[index][static_cast<std::size_t>(category)] += static_cast<std::uint32_t>(take);
        lcn += take;
        length -= take;
    }
}

// Fragmentation shows only for folders and normal files; MFT, system and paging-file clusters keep
// their own category.
int CategoryOf(const VolumeFileEntry& entry, bool fragmented) {
    switch (entry.kind) {
        case FileKind::Mft:
            return kClusterMft;
        case FileKind::System:
            return kClusterSystem;
        case FileKind::PagingFile:
            return kClusterPagingFile;
        case FileKind::Folder:
            return fragmented ? kClusterFragmented : kClusterFolder;
        case FileKind::Normal:
            break;
    }
    return fragmented ? kClusterFragmented : kClusterNormal;
}

}  // namespace

ClusterMap BuildClusterMap(const VolumeLayout& layout,
                           const ClusterActivity& activity,
                           std::uint32_t maxEntries) {
    ClusterMap map;
    maxEntries = std::max<std::uint32_t>(1, maxEntries);
    if (layout.clusterCount == 0)
        return map;
    // Both divisions round up. 20000 clusters in at most 10000 entries give 2 per entry and 10000
    // entries; 20001 give 3 per entry and 6667 entries, the last one short.
    map.clustersPerEntry = (layout.clusterCount + maxEntries - 1) / maxEntries;
    const std::uint64_t count = (layout.clusterCount + map.clustersPerEntry - 1) / map.clustersPerEntry;
    map.entries.assign(static_cast<std::size_t>(count), Entry{});
    for (std::uint32_t f = 0; f < layout.files.size(); ++f) {
        const VolumeFileEntry& entry = layout.files[f];
        const int category = CategoryOf(entry, layout.IsFragmented(f));
        for (std::uint32_t r = 0; r < entry.runCount; ++r) {
            const LcnRun& run = layout.runs[entry.firstRun + r];
            AddRange(map.entries, map.clustersPerEntry, run.lcn, run.length, category);
        }
    }
    // What the bitmap holds beyond the files is of unknown use; the free part of the MFT zone is
    // reserved; the rest is free.
    for (std::size_t i = 0; i < map.entries.size(); ++i) {
        Entry& e = map.entries[i];
        const std::uint64_t start = i * map.clustersPerEntry;
        // The last entry may cover fewer clusters than clustersPerEntry.
        const std::uint64_t length = std::min(map.clustersPerEntry, layout.clusterCount - start);
        std::uint64_t inFiles = 0;
        // Only the file categories have counts yet, so this sum is the number of clusters that
        // files cover in the entry.
        for (int c = kClusterReserved; c < kClusterWriting; ++c)
            inFiles += e[static_cast<std::size_t>(c)];
        const std::uint64_t used = layout.CountUsed(start, length);
        // Used bits that no file covers become unknown. If files claim more than the bitmap marks,
        // nothing is subtracted.
        if (used > inFiles)
            e[kClusterUnknown] += static_cast<std::uint32_t>(used - inFiles);
        std::uint64_t freeClusters = length > used ? length - used : 0;
        // Free clusters inside the zone count as reserved instead, never more than the entry's
        // free count.
        if (layout.InMftZone(start, length)) {
            const std::uint64_t zoneStart = std::max(start, layout.mftZoneStart);
            const std::uint64_t zoneEnd =
                std::min(start + length, layout.mftZoneStart + layout.mftZoneLength);
            const std::uint64_t zoneFree =
                (zoneEnd - zoneStart) - layout.CountUsed(zoneStart, zoneEnd - zoneStart);
            const std::uint64_t reserved = std::min(zoneFree, freeClusters);
            e[kClusterReserved] += static_cast<std::uint32_t>(reserved);
            freeClusters -= reserved;
        }
        e[kClusterFree] += static_cast<std::uint32_t>(freeClusters);
    }
    // Activity is added on top of the counts already present rather than replacing them.
    AddRange(map.entries, map.clustersPerEntry, activity.readLcn, activity.readLength, kClusterReading);
    AddRange(map.entries, map.clustersPerEntry, activity.writeLcn, activity.writeLength, kClusterWriting);
    return map;
}

int ClusterMapEntryWidth(const ClusterMap& map) {
    std::uint32_t largest = 0;
    for (const Entry& e : map.entries)
        for (std::uint32_t v : e)
            largest = std::max(largest, v);
    // The largest counter picks the width: up to 255 gives 11, up to 65535 gives 22, and anything
    // larger gives 44. An empty map gives 11.
    return largest <= 0xFF ? 11 : largest <= 0xFFFF ? 22 : 44;
}

std::vector<std::uint8_t> EncodeClusterMap(const ClusterMap& map, int width) {
    // The width divided by the category count is the number of bytes per counter. Each counter is
    // written low byte first, so 0x1234 in two bytes becomes 0x34, 0x12.
    const int bytes = width / kClusterCategories;
    std::vector<std::uint8_t> out;
    out.reserve(map.entries.size() * static_cast<std::size_t>(width));
    for (const Entry& e : map.entries)
        for (std::uint32_t v : e)
            for (int b = 0; b < bytes; ++b)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    return out;
}
