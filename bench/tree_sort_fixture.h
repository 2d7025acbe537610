// bench/tree_sort_fixture.h — the tree sort benchmark's data: findings as a page holds them, the
// page's compare handler and the five sorts the benchmark runs; the tree model's tests sort the
// same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/tree_list/tree_model.h"

namespace tree_sort_fixture {

struct Finding {
    std::wstring FileName;
    std::wstring Folder;
    std::int64_t Size = 0;
    int Group = 0;
};

// A page's compare handler: by name ignoring case (compareText, the platform's case-blind
// comparison), by size, or by group.
template <class CompareText>
int CompareFindings(const Finding& a, const Finding& b, int column, CompareText&& compareText) {
    switch (column) {
        case 0:
            return compareText(a.FileName, b.FileName);
        case 1:
            return a.Size < b.Size ? -1 : a.Size > b.Size ? 1 : 0;
        default:
            return a.Group - b.Group;
    }
}

struct SortStep {
    int column;
    SortDirection direction;
};
inline constexpr SortStep kSteps[] = {
    {1, SortDirection::Ascending},  {0, SortDirection::Ascending},  {2, SortDirection::Descending},
    {1, SortDirection::Descending}, {0, SortDirection::Descending},
};
inline constexpr std::size_t kCount = 200000;

inline std::vector<Finding> MakeFindings(std::size_t count) {
    std::mt19937 random(2016);
    std::vector<Finding> findings(count);
    for (Finding& f : findings) {
        f.FileName = L"File_" + std::to_wstring(random() % 50000) + (random() % 2 ? L".tmp" : L".LOG");
        f.Folder = L"C:\\Users\\Anwender\\AppData\\Local\\Temp\\" + std::to_wstring(random() % 300) + L"\\";
        f.Size = static_cast<std::int64_t>(random() % 100000);  // many ties
        f.Group = static_cast<int>(random() % 12);
    }
    return findings;
}

}  // namespace tree_sort_fixture

// The page's compares read only the two findings.
template <>
struct TreeSortsRecordsApart<tree_sort_fixture::Finding> : std::true_type {};
