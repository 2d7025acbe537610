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

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner.h"
#include "tests/support/fixtures.h"

namespace {
constexpr std::uint64_t kFiles = 100000;
constexpr size_t kMatching = kFiles / 10;  // the tree's files cycle through ten extensions

// Shared with the walk benchmark: made once in the temporary folder, a marker tells it is complete.
std::wstring GeneratedTree() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring root = std::wstring(temp) + L"cx_walk_bench_100k";
    if (GetFileAttributesW((root + L"\\complete.marker").c_str()) != INVALID_FILE_ATTRIBUTES)
        return root;
    std::printf("dc_search benchmark: generating %llu files (once)\n",
                static_cast<unsigned long long>(kFiles));
    std::fflush(stdout);
    RemoveTree(root);
    if (MakeFileTree(root, kFiles) != kFiles || !WriteTestFile(root + L"\\complete.marker", ""))
        return {};
    return root;
}

std::uint64_t BareWalk(const std::wstring& folder) {
    const bool basic = gIsWin7OrLater;
    WIN32_FIND_DATAW data;
    HANDLE find =
        FindFirstFileExW((folder + L"\\*").c_str(), basic ? FindExInfoBasic : FindExInfoStandard, &data,
                         FindExSearchNameMatch, nullptr, basic ? FIND_FIRST_EX_LARGE_FETCH : 0);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    std::uint64_t files = 0;
    std::vector<std::wstring> subfolders;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++files;
        else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && data.cFileName[0] != L'.')
            subfolders.emplace_back(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders)
        files += BareWalk(sub);
    return files;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const std::wstring root = GeneratedTree();
    if (root.empty()) {
        std::printf("dc_search benchmark: could not generate the tree\n");
        return 1;
    }
    DCTypeTree types;
    TTreeData_DC_Type category;
    category.ID = 12;
    category.Group_Index_ComboBox = 1;
    category.Dirs = {root};
    category.Filters = {L"*.tmp"};
    category.Rekursiv = {true};
    category.RemoveEmptySubDirs = {false};
    category.DontAddTo_ManualScan_IgnoreThisFolders = {false};
    auto* node = types.AddChild(nullptr, std::move(category));
    types.SetCheckType(node, CheckType::CheckBox);
    types.WriteCheckState(node, CheckState::Checked);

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
    const double reference = Median(times[0]), off = Median(times[1]), on = Median(times[2]);
    std::printf("dc_search in-use test on ratio=%.3f ours=%.4fs reference=%.4fs\n", on / reference, on,
                reference);
    PrintBench("dc_search", off, reference, "(in-use test off, 100000 files, 10000 found)");
    return 0;
}
