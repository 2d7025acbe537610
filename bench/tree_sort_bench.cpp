// bench/tree_sort_bench.cpp — sorting 200,000 findings in the tree model with a page's compare
// handler, against std::stable_sort of the same records with the same comparison.
#include "bench/bench_util.h"
#include "platform/tree_list/tree_model.h"

#include <cstdint>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

struct Finding {
    std::wstring FileName;
    std::wstring Folder;
    std::int64_t Size = 0;
    int Group = 0;
};

// A page's compare handler: by name ignoring case, by size, or by group.
int CompareFindings(const Finding& a, const Finding& b, int column) {
    switch (column) {
        case 0:
            return _wcsicmp(a.FileName.c_str(), b.FileName.c_str());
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
const SortStep kSteps[] = {
    {1, SortDirection::Ascending},  {0, SortDirection::Ascending},  {2, SortDirection::Descending},
    {1, SortDirection::Descending}, {0, SortDirection::Descending},
};

std::vector<Finding> MakeFindings(std::size_t count) {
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

}  // namespace

int main() {
    constexpr std::size_t kCount = 200000;
    const std::vector<Finding> original = MakeFindings(kCount);
    std::vector<double> ours, reference;
    double oursByColumn[3] = {}, referenceByColumn[3] = {};
    for (int run = 0; run < 5; ++run) {
        std::vector<Finding> records = original;
        TreeModel<Finding> model;
        for (const Finding& f : original)
            model.AddChild(nullptr, f);

        double total = 0;
        for (const SortStep& step : kSteps) {
            auto compare = [&](const Finding& x, const Finding& y) {
                return CompareFindings(x, y, step.column);
            };
            const double start = NowSeconds();
            model.Sort(nullptr, compare, step.direction);
            const double took = NowSeconds() - start;
            oursByColumn[step.column] += took;
            total += took;
        }
        ours.push_back(total);

        total = 0;
        for (const SortStep& step : kSteps) {
            auto compare = [&](const Finding& x, const Finding& y) {
                return CompareFindings(x, y, step.column);
            };
            const double start = NowSeconds();
            if (step.direction == SortDirection::Ascending)
                std::stable_sort(records.begin(), records.end(),
                                 [&](const Finding& x, const Finding& y) { return compare(x, y) < 0; });
            else
                std::stable_sort(records.begin(), records.end(),
                                 [&](const Finding& x, const Finding& y) { return compare(y, x) < 0; });
            const double took = NowSeconds() - start;
            referenceByColumn[step.column] += took;
            total += took;
        }
        reference.push_back(total);

        std::size_t i = 0;
        bool same = true;
        model.ForEach([&](TreeModel<Finding>::Node& node) {
            same = same && node.Data.FileName == records[i].FileName && node.Data.Size == records[i].Size &&
                   node.Data.Group == records[i].Group;
            ++i;
        });
        if (!same || i != kCount) {
            std::printf("tree sort benchmark: the model's order differs from std::stable_sort's\n");
            return 1;
        }
    }
    const char* kinds[] = {"name (case-blind text)", "size (number)", "group (number)"};
    for (int column = 0; column < 3; ++column)
        std::printf("tree sort by %s: ratio=%.2f ours=%.4fs reference=%.4fs (sum of all runs)\n",
                    kinds[column], oursByColumn[column] / referenceByColumn[column], oursByColumn[column],
                    referenceByColumn[column]);
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    PrintBench("tree_sort", ours[2], reference[2],
               "(200000 findings, five sorts by name, size and group, median of 5)");
    return 0;
}
