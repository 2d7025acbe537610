// bench/bare_walk.h — the reference of the walking benchmarks: a careful hand-written
// FindFirstFileExW walk (one search per folder, no links entered), and the median of timings.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/environment.h"

// Counts the files below `folder`; with `paths`, it also collects every file's full path.
inline std::uint64_t BareWalk(const std::wstring& folder, std::vector<std::wstring>* paths = nullptr) {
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
        } else if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && data.cFileName[0] != L'.')
            subfolders.emplace_back(folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders)
        files += BareWalk(sub, paths);
    return files;
}

inline double MedianOf(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}
