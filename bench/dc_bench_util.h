// bench/dc_bench_util.h — what the drive cleaner's benchmarks share: the median of interleaved runs
// and the bare reference walk.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/environment.h"

inline double MedianOf(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

// The files of a tree counted by a careful hand-written walk: one search per folder, no links entered.
inline std::uint64_t BareCountFiles(const std::wstring& folder) {
    const bool basic = gIsWin7OrLater;
    WIN32_FIND_DATAW data;
    HANDLE find =
        FindFirstFileExW((folder + L"\\*").c_str(), basic ? FindExInfoBasic : FindExInfoStandard, &data,
                         FindExSearchNameMatch, nullptr, basic ? FIND_FIRST_EX_LARGE_FETCH : 0);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    std::uint64_t count = 0;
    std::vector<std::wstring> subfolders;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
        else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && data.cFileName[0] != L'.')
            subfolders.emplace_back(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders)
        count += BareCountFiles(sub);
    return count;
}
