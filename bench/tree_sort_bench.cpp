// bench/tree_sort_bench.cpp — sorting 200,000 findings in the tree model with a page's compare
// handler, against std::stable_sort of the same records with the same comparison.
#include "bench/bench_util.h"
#include "bench/tree_sort_fixture.h"

#include <cstdint>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace tree_sort_fixture;

// Binds the fixture's compare to _wcsicmp as the case-blind text comparison, so the model and
// std::stable_sort order records identically. The result is negative, zero or positive.
int CompareFindings(const Finding& a, const Finding& b, int column) {
    return tree_sort_fixture::CompareFindings(a, b, column, [](const std::wstring& x, const std::wstring& y) {
        return _wcsicmp(x.c_str(), y.c_str());
    });
}
}  // namespace

int main() {
    // The findings are generated once; each run copies them, so every run sorts the same input.
    const std::vector<Finding> original = MakeFindings(kCount);
    std::vector<double> ours, reference;
    double oursByColumn[3] = {}, referenceByColumn[3] = {};
    for (int run = 0; run < 5; ++run) {
        std::vector<Finding> records = original;
        TreeModel<Finding> model;
        // Records are added as top-level children in the same order as records, so both sides
        // start alike.
        for (const Finding& f : original)
            model.AddChild(nullptr, f);

        double total = 0;
        // The five steps are applied one after another to the data already sorted by the previous
        // step. Ties, which are common in size and group, keep the order the earlier step left.
        for (const SortStep& step : kSteps) {
            auto compare = [&](const Finding& x, const Finding& y) {
                return CompareFindings(x, y, step.column);
            };
            const double start = NowSeconds();
            // Only the Sort call is timed; building the model lies outside the measurement.
            model.Sort(nullptr, compare, step.direction);
            const double took = NowSeconds() - start;
            // Columns 0 and 1 appear twice in kSteps, so their totals cover two sorts per run.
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
            // For descending order the arguments are swapped instead of reversing an ascending
            // result. This keeps equal records in their existing order, as a stable sort must.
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

        // After all five steps, the model's order must match records in FileName, Size and Group.
        // Counting nodes with i also catches a model holding more or fewer findings.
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
    // Each kind of sort on its own line (sums over all runs).
    const char* names[] = {"tree_sort_name", "tree_sort_size", "tree_sort_group"};
    const char* kinds[] = {"(by name: case-blind text, sum of all runs)",
                           "(by size: number, sum of all runs)", "(by group: number, sum of all runs)"};
    for (int column = 0; column < 3; ++column)
        PrintBench(names[column], oursByColumn[column], referenceByColumn[column], kinds[column]);
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    // After sorting, index 2 of the five run totals is their median.
    PrintBench("tree_sort", ours[2], reference[2],
               "(200000 findings, five sorts by name, size and group, median of 5)");
    return 0;
}
