// bench/dupes_timer.cpp — times one duplicate search (name, size and content) over a folder; run by
// dupes_bench.sh. Prints "seconds=<s>" and "groups=<n> files=<n>".
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/environment.h"
#include "file_tools/duplicate_finder.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: dupes_timer FOLDER [name-size]\n", stderr);
        return 2;
    }
    InitEnvironmentGlobals();  // as the program starts: the listing's information level follows Windows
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
