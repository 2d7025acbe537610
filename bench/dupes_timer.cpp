// bench/dupes_timer.cpp — times one duplicate search (name, size and content) over a folder; run by
// dupes_bench.sh. Prints "seconds=<s>" and "groups=<n> files=<n>". With "floor" it times instead the least
// any Win32 program must do for that search: the bare walk, then opening, reading whole and closing every
// file whose name and size another file shares (what the content comparison has to read), no comparing at
// all.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bare_walk.h"

#include "core/environment.h"
#include "file_tools/duplicate_finder.h"

namespace {

// Returns the number of files read.
std::size_t BareFloor(const std::wstring& folder) {
    std::vector<std::wstring> paths;
    std::vector<std::uint64_t> sizes;
    BareWalk(folder, &paths, &sizes);
    std::unordered_map<std::wstring, std::vector<std::size_t>> byNameAndSize;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::wstring key = paths[i].substr(paths[i].rfind(L'\\') + 1);
        CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
        key += L'|' + std::to_wstring(sizes[i]);
        byNameAndSize[key].push_back(i);
    }
    std::vector<char> buffer(2 << 20);
    std::size_t read = 0;
    for (const auto& [key, files] : byNameAndSize) {
        if (files.size() < 2)
            continue;
        for (std::size_t index : files) {
            HANDLE file = CreateFileW(paths[index].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            if (file == INVALID_HANDLE_VALUE)
                continue;
            // Read to the end, knowing the size: a short read ends it without one more call.
            DWORD got = 0;
            while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) &&
                   got == buffer.size()) {
            }
            CloseHandle(file);
            ++read;
        }
    }
    return read;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: dupes_timer FOLDER [name-size | floor]\n", stderr);
        return 2;
    }
    InitEnvironmentGlobals();
    if (argc >= 3 && std::wstring(argv[2]) == L"floor") {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t read = BareFloor(argv[1]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("seconds=%.4f\nread=%zu\n", took.count(), read);
        return 0;
    }  // as the program starts: the listing's information level follows Windows
    DuplicateSearchSettings settings;
    settings.compareSize = true;
    settings.compareContent = argc < 3 || std::wstring(argv[2]) != L"name-size";
    DFResultTree results;
    TDuplicateFinder finder(results);
    const auto start = std::chrono::steady_clock::now();
    const DuplicateSearchTotals totals = finder.Search({argv[1]}, settings, {});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("seconds=%.4f\ngroups=%llu files=%llu\n", took.count(),
                static_cast<unsigned long long>(totals.groups),
                static_cast<unsigned long long>(totals.duplicates));
    return 0;
}
