// Drive cleaner page search benchmark: the page's search (settings read, engine search, findings in
// the tree list, icons, filter, counters and the summary painted) over the generated 100,000-file tree
// with one category (*.tmp, recursive; a tenth of the files), against a bare FindFirstFileExW walk of
// the same tree in the same run.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {
// The options as the engine benchmark runs: the in-use test off (the goal's condition).
class InUseTestOff : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"RadioButton_DC_CheckInUse_Never")
            return true;
        if (name == L"RadioButton_DC_CheckInUse_Always_CX12")
            return false;
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};
class BenchShell : public FakeShellServices {
public:
    LiveSettings& Settings() override { return options; }
    InUseTestOff options;
};
}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const std::wstring root = GeneratedBenchTree("dc_page_search");
    if (root.empty()) {
        std::printf("dc_page_search benchmark: could not generate the tree\n");
        return 1;
    }
    TempFolder data;
    std::string ini = "[ThisINI]\r\nMinVersion=10\r\n[Temp]\r\nID=12\r\nDir1=";
    for (wchar_t c : root)
        ini += static_cast<char>(c);
    ini += "\r\nFilter1=*.tmp\r\nRecurse1=1\r\n";
    if (!WriteTestFile(data.File(L"dc.ini"), ini)) {
        std::printf("dc_page_search benchmark: could not write the category file\n");
        return 1;
    }
    BenchShell shell;
    auto page = MakePage<TForm_DC>(&shell);
    page->AutoStartSearch = false;
    page->DataFolder = data.Path();
    page->SetBounds(0, 0, 800, 480);
    page->Show();
    page->ReloadSettings();
    constexpr std::size_t kMatching = kBenchTreeFiles / 10;
    auto search = [&] {
        page->Drives.clear();
        page->SearchClick();
        return page->SEARCH_COMPLETE && page->FindingCount() == kMatching;
    };
    auto bare = [&] { return BareWalk(root) == kBenchTreeFiles + 1; };

    bare();  // warm the caches
    if (!search()) {
        std::printf("dc_page_search benchmark: found %zu files, expected %zu\n", page->FindingCount(),
                    kMatching);
        return 1;
    }
    std::vector<std::function<bool()>> runs = {bare, search};
    std::vector<std::vector<double>> times(runs.size());
    for (int run = 0; run < 5; ++run) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const double start = NowSeconds();
            if (!runs[i]()) {
                std::printf("dc_page_search benchmark: run %zu missed files\n", i);
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    }
    PrintBench("dc_page_search", MedianOf(times[1]), MedianOf(times[0]),
               "(page search, in-use test off, tree filled and summary shown, 100000 files, 10000 found)");
    return 0;
}
