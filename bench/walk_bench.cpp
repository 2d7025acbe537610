// Walk benchmark: the recursive file walk over a generated 100,000-file tree against a bare
// FindFirstFileExW loop over the same tree, with the same information level and fetch flags.
// The result line compares ForEachFileRecursive with a loop that counts; the line before it
// compares FindFilesRecursive with a loop that collects the same list of paths, since building
// 100,000 path strings costs the same in either.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/file_walks.h"
#include "core/registry.h"
#include "tests/support/fixtures.h"

namespace {
constexpr std::uint64_t kFiles = kBenchTreeFiles;

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const std::wstring root = GeneratedBenchTree("walk");
    if (root.empty()) {
        std::printf("walk benchmark: could not generate the tree\n");
        return 1;
    }
    const std::uint64_t expected = kFiles + 1;  // the marker file too

    std::uint64_t found = 0;
    auto bare = [&] { return (found = BareWalk(root)) == expected; };
    auto bareListing = [&] {
        std::vector<std::wstring> list;
        return BareWalk(root, &list) == expected && list.size() == expected;
    };
    auto listing = [&] {
        std::vector<std::wstring> list;
        FindFilesRecursive(root + L"\\", L"*.*", list);
        return list.size() == expected;
    };
    auto forEach = [&] {
        std::uint64_t count = 0;
        ForEachFileRecursive(
            {[&count](const std::wstring&, const WIN32_FIND_DATAW&, std::uintptr_t) { ++count; }, 0},
            root + L"\\", L"*.*");
        return count == expected;
    };

    bare();  // warm the caches
    listing();
    // Interleaved runs, so drift of the machine hits all four alike.
    std::vector<std::function<bool()>> walks = {bare, forEach, bareListing, listing};
    std::vector<std::vector<double>> times(walks.size());
    for (int run = 0; run < 7; ++run) {
        for (size_t i = 0; i < walks.size(); ++i) {
            const double start = NowSeconds();
            if (!walks[i]()) {
                std::printf("walk benchmark: a walk missed files (bare found %llu)\n",
                            static_cast<unsigned long long>(found));
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    }
    const double bareListingTime = MedianOf(times[2]), listingTime = MedianOf(times[3]);
    std::printf("walk FindFilesRecursive ratio=%.3f ours=%.4fs reference=%.4fs (both collect the paths)\n",
                listingTime / bareListingTime, listingTime, bareListingTime);
    PrintBench("walk", MedianOf(times[1]), MedianOf(times[0]),
               "(ForEachFileRecursive, 100000 files, mask *.*)");
    return 0;
}
