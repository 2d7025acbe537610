// Drive cleaner deletion benchmark: 10,000 checked findings deleted by TDriveCleaner::DeleteFiles
// against a bare DeleteFileW loop over the same number of freshly made files of the same layout.
#include <windows.h>

#include <algorithm>
#include <cstdio>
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
// The 10,000 files are split into 100 folders of 100 files each; main checks both the bare path
// list and the engine's findings against kFiles.
constexpr int kFiles = 10000;
constexpr int kPerFolder = 100;

// Makes the files and returns their paths.
std::vector<std::wstring> MakeFiles(const std::wstring& root) {
    // Paths are collected in the order the files are made; CreateDirectoryW results are ignored,
    // so a folder left from an earlier run is reused.
    std::vector<std::wstring> paths;
    CreateDirectoryW(root.c_str(), nullptr);
    for (int folder = 0; folder < kFiles / kPerFolder; ++folder) {
        const std::wstring dir = root + L"\\d" + std::to_wstring(folder);
        CreateDirectoryW(dir.c_str(), nullptr);
        for (int i = 0; i < kPerFolder; ++i) {
            paths.push_back(dir + L"\\f" + std::to_wstring(i) + L".tmp");
            // CREATE_ALWAYS makes an empty file or truncates one left over from an earlier run.
            HANDLE file = CreateFileW(paths.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            // If any file cannot be made, the empty list fails the caller's size check against
            // kFiles.
            if (file == INVALID_HANDLE_VALUE)
                return {};
            CloseHandle(file);
        }
    }
    return paths;
}
}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    TempFolder temp;
    DCTypeTree types;
    AddCategoryNode(types, 5, {{temp.File(L"ours"), L"*.*", true}});
    DCFindingTree findings;
    TDriveCleaner dc(findings);
    // Mode 2 is the setting the search benchmark times as the in-use test off, so no finding is
    // opened again before deletion.
    dc.OPTION_MODUS_CheckInUse = 2;

    std::vector<double> ours, reference;
    // Each of the five runs makes fresh files for both sides and times the bare DeleteFileW loop
    // before the engine.
    for (int run = 0; run < 5; ++run) {
        std::vector<std::wstring> bare = MakeFiles(temp.File(L"bare"));
        if (bare.size() != kFiles) {
            std::printf("dc_delete benchmark: could not make the files\n");
            return 1;
        }
        double start = NowSeconds();
        // Results are not checked here; the next run's MakeFiles would fail if a file were left
        // locked.
        for (const std::wstring& path : bare)
            DeleteFileW(path.c_str());
        reference.push_back(NowSeconds() - start);

        if (MakeFiles(temp.File(L"ours")).size() != kFiles)
            return 1;
        // The search must report exactly kFiles findings from the freshly made tree before
        // deletion is timed.
        dc.Search(types);
        if (findings.TotalCount() != kFiles) {
            std::printf("dc_delete benchmark: found %zu findings\n", findings.TotalCount());
            return 1;
        }
        // Reset so that the check after DeleteFiles counts only this run's deletions.
        dc.Stat_DeletedFiles = 0;
        start = NowSeconds();
        dc.DeleteFiles(types, false);
        ours.push_back(NowSeconds() - start);
        if (dc.Stat_DeletedFiles != kFiles) {
            std::printf("dc_delete benchmark: deleted %u of %d\n", dc.Stat_DeletedFiles, kFiles);
            return 1;
        }
    }
    // With five runs, MedianOf returns the third-smallest time of each side.
    PrintBench("dc_delete", MedianOf(ours), MedianOf(reference), "(10000 findings, deleted for good)");
    return 0;
}
