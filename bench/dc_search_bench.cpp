// Drive cleaner search benchmark: one category (*.tmp, recursive) over a generated 100,000-file tree
// where a tenth of the files match, against a bare FindFirstFileExW walk of the same tree that only
// counts. The result line is with the in-use test off (the goal); the line before it has the test on,
// which opens every matching file once more.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner.h"
#include "maintenance/drive_cleaner_test_support.h"
#include "tests/support/fixtures.h"

namespace {
constexpr std::uint64_t kFiles = kBenchTreeFiles;
constexpr size_t kMatching = kFiles / 10;  // the tree's files cycle through ten extensions

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const std::wstring root = GeneratedBenchTree("dc_search");
    if (root.empty()) {
        std::printf("dc_search benchmark: could not generate the tree\n");
        return 1;
    }
    DCTypeTree types;
    AddCategoryNode(types, 12, {{root, L"*.tmp", true}});

    DCFindingTree findings;
    TDriveCleaner dc(findings);
    auto search = [&](int inUseMode) {
        return [&, inUseMode] {
            dc.OPTION_MODUS_CheckInUse = inUseMode;
            dc.Search(types);
            return findings.TotalCount() == kMatching;
        };
    };
    auto bare = [&] { return BareWalk(root) == kFiles + 1; };

    bare();  // warm the caches
    if (!search(2)()) {
        std::printf("dc_search benchmark: found %zu files, expected %zu\n", findings.TotalCount(), kMatching);
        return 1;
    }
    std::vector<std::function<bool()>> runs = {bare, search(2), search(0)};
    std::vector<std::vector<double>> times(runs.size());
    for (int run = 0; run < 5; ++run) {
        for (size_t i = 0; i < runs.size(); ++i) {
            const double start = NowSeconds();
            if (!runs[i]()) {
                std::printf("dc_search benchmark: run %zu missed files\n", i);
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    }
    const double reference = MedianOf(times[0]), off = MedianOf(times[1]), on = MedianOf(times[2]);
    std::printf("dc_search in-use test on ratio=%.3f ours=%.4fs reference=%.4fs\n", on / reference, on,
                reference);
    PrintBench("dc_search", off, reference, "(in-use test off, 100000 files, 10000 found)");
    return 0;
}
