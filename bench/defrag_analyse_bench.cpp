// bench/defrag_analyse_bench.cpp — the engine's analysis of a simulated volume of 1,000,000 clusters and
// 100,000 files (files, fragmented files, fragments, fragmentation) against a bare pass over the same
// run lists that only sums run lengths and counts breaks; both on the same layout in the same run.
#include <cstdio>

#include "bench/bench_util.h"
#include "components/defragwrapper/simulated_volume.h"
#include "components/defragwrapper/volume_analysis.h"

namespace {

// The reference: one pass over every file's runs, nothing else.
std::uint64_t BarePass(const VolumeLayout& layout, std::uint64_t& breaks) {
    std::uint64_t clusters = 0;
    breaks = 0;
    for (const VolumeFileEntry& entry : layout.files) {
        const LcnRun* run = layout.runs.data() + entry.firstRun;
        for (std::uint32_t r = 0; r < entry.runCount; ++r) {
            clusters += run[r].length;
            if (r)
                breaks += run[r - 1].lcn + run[r - 1].length != run[r].lcn;
        }
    }
    return clusters;
}

}  // namespace

int main() {
    SimulatedVolumeSpec spec;
    spec.clusters = 1'000'000;
    spec.files = 100'000;
    spec.fragmentedPercent = 20;
    spec.seed = 2016;
    const VolumeLayout layout = MakeSimulatedLayout(spec);

    AnalysisTotals totals;
    std::uint64_t bareClusters = 0, bareBreaks = 0;
    std::vector<double> ours, reference;
    for (int round = 0; round < 9; ++round) {
        double start = NowSeconds();
        for (int i = 0; i < 20; ++i)
            totals = AnalyseLayout(layout);
        ours.push_back(NowSeconds() - start);
        start = NowSeconds();
        for (int i = 0; i < 20; ++i)
            bareClusters = BarePass(layout, bareBreaks);
        reference.push_back(NowSeconds() - start);
    }
    if (totals.usedClusters != bareClusters || totals.fragments != bareBreaks) {
        std::printf("defrag analyse benchmark: the analysis and the bare pass disagree\n");
        return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    char details[160];
    std::snprintf(details, sizeof(details),
                  "(1000000 clusters, %llu files, %llu fragmented, 20 analyses per run, median of 9)",
                  static_cast<unsigned long long>(totals.files),
                  static_cast<unsigned long long>(totals.fragmentedFiles));
    PrintBench("defrag_analyse", ours[4], reference[4], details);
    return 0;
}
