// bench/bare_walk.h — the reference of the walking benchmarks: a careful hand-written
// FindFirstFileExW walk (one search per folder, no links entered), and the median of timings.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <cstdio>

#include "core/environment.h"
#include "tests/support/fixtures.h"

// Counts the files below `folder`; with `paths`, it also collects every file's full path, and with `sizes`
// every file's size beside it.
inline std::uint64_t BareWalk(const std::wstring& folder,
                              std::vector<std::wstring>* paths = nullptr,
                              std::vector<std::uint64_t>* sizes = nullptr) {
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
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ++files;
            if (paths)
                paths->push_back(folder + L"\\" + data.cFileName);
            if (sizes)
                sizes->push_back((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
        } else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && data.cFileName[0] != L'.')
            subfolders.emplace_back(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders)
        files += BareWalk(sub, paths, sizes);
    return files;
}

inline constexpr std::uint64_t kBenchTreeFiles = 100000;

// The walking benchmarks' 100,000-file tree (plus its marker file), made once in the temporary
// folder and kept; a marker tells that it is complete. Empty when it cannot be made.
inline std::wstring GeneratedBenchTree(const char* benchName) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring root = std::wstring(temp) + L"cx_walk_bench_100k";
    const std::wstring marker = root + L"\\complete.marker";
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        return root;
    std::printf("%s benchmark: generating %llu files (once)\n", benchName,
                static_cast<unsigned long long>(kBenchTreeFiles));
    std::fflush(stdout);
    RemoveTree(root);
    if (MakeFileTree(root, kBenchTreeFiles) != kBenchTreeFiles || !WriteTestFile(marker, ""))
        return {};
    return root;
}

inline double MedianOf(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}
