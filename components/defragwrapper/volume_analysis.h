// components/defragwrapper/volume_analysis.h — what an analysis reports of a layout (files, fragmented
// files, fragments, fragmentation percent) in one pass over the run lists, and the cluster map: the
// volume cut into at most 10000 stretches, each counting its clusters per category, encoded with the
// narrowest counter width that holds them. Knows no windows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "components/defragwrapper/defrag_api.h"
#include "components/defragwrapper/volume.h"

struct AnalysisTotals {
    std::uint64_t files = 0;
    std::uint64_t fragmentedFiles = 0;
    std::uint64_t fragments = 0;  // runs beyond the first, of fragmented files
    std::uint64_t usedClusters = 0;
    std::int32_t fragmentationPercent = 0;  // fragmented files × 100 / files, rounded
};

AnalysisTotals AnalyseLayout(const VolumeLayout& layout);
// The same in pieces: files [begin, end) added to `totals`, then the percentage computed once.
void AccumulateAnalysis(const VolumeLayout& layout,
                        std::size_t begin,
                        std::size_t end,
                        AnalysisTotals& totals);
void FinishAnalysis(AnalysisTotals& totals);

// A stretch being read or written by the running move (painted over everything else).
struct ClusterActivity {
    std::uint64_t readLcn = 0, readLength = 0;
    std::uint64_t writeLcn = 0, writeLength = 0;
};

struct ClusterMap {
    std::uint64_t clustersPerEntry = 1;
    std::vector<std::array<std::uint32_t, kClusterCategories>> entries;
};

// The map of `layout` in at most `maxEntries` entries (at least 1).
ClusterMap BuildClusterMap(const VolumeLayout& layout,
                           const ClusterActivity& activity,
                           std::uint32_t maxEntries);

// The width (44, 22 or 11) that holds every counter, and the entries encoded little-endian in it.
int ClusterMapEntryWidth(const ClusterMap& map);
std::vector<std::uint8_t> EncodeClusterMap(const ClusterMap& map, int width);
