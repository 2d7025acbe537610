// Disk space explorer benchmark: the engine's whole reading of the generated 100,000-file tree
// (undelete.dll's find-function snapshot, then the hidden tree with every folder's totals) against the
// bare FindFirstFileExW walk collecting every file's path over the same tree, interleaved in one run.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/disk_space_explorer.h"
#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "tests/support/fixtures.h"

namespace {

// `--image PATH`: the engine's reading of an NTFS image through undelete.dll's NTFS reader, three
// runs, the middle time printed for dse_scan_ntfs_bench.sh to compare with sleuthkit's fls.
int TimeImage(const std::wstring& image) {
    TDiskSpaceExplorer dse(TestDistFolder() + L"\\undelete.dll",
                           [](const std::wstring&) { std::printf("dse_scan benchmark: engine error\n"); });
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        const double start = NowSeconds();
        if (!dse.DO_Drive(image, {}))
            return 1;
        times.push_back(NowSeconds() - start);
    }
    std::printf("dse_scan_ntfs ours=%.4f files=%lld folders=%lld\n", MedianOf(times),
                static_cast<long long>(dse.TotalFiles), static_cast<long long>(dse.TotalFolders));
    return 0;
}

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        const std::vector<std::wstring> args(argv, argv + argc);
        LocalFree(argv);
        if (args.size() == 3 && args[1] == L"--image")
            return TimeImage(args[2]);
    }
    const std::wstring root = GeneratedBenchTree("dse_scan");
    if (root.empty()) {
        std::printf("dse_scan benchmark: could not generate the tree\n");
        return 1;
    }
    const std::uint64_t expected = kBenchTreeFiles + 1;  // the marker file too
    TDiskSpaceExplorer dse(TestDistFolder() + L"\\undelete.dll",
                           [](const std::wstring&) { std::printf("dse_scan benchmark: engine error\n"); });
    if (!dse.LibraryLoaded()) {
        std::printf("dse_scan benchmark: undelete.dll not found\n");
        return 1;
    }
    auto bare = [&] {
        std::vector<std::wstring> list;
        return BareWalk(root, &list) == expected;
    };
    auto scan = [&] {
        return dse.DO_Drive(root + L"\\", {}) && dse.TotalFiles == static_cast<std::int64_t>(expected);
    };
    bare();  // warm the caches
    scan();
    std::vector<std::function<bool()>> walks = {bare, scan};
    std::vector<std::vector<double>> times(walks.size());
    for (int run = 0; run < 5; ++run) {
        for (std::size_t i = 0; i < walks.size(); ++i) {
            const double start = NowSeconds();
            if (!walks[i]()) {
                std::printf("dse_scan benchmark: a walk missed files (engine: %lld)\n",
                            static_cast<long long>(dse.TotalFiles));
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    }
    std::printf("dse_scan: hidden tree %.1f MB for %zu entries\n",
                static_cast<double>(dse.MemoryBytes()) / (1 << 20), dse.Count());
    PrintBench("dse_scan", MedianOf(times[1]), MedianOf(times[0]),
               "(find-function snapshot and totals against a bare walk collecting paths, 100000 files)");
    return 0;
}
