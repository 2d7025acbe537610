// Overview scan benchmark: the start page's scan (the advisor's checks, the drive cleaner and registry
// optimizer pages driven through the cleaner page protocol, suggestions built and boxes counted) over
// a generated 20,000-file junk tree and a scratch registry with 2,000 broken entries, against the two
// pages' own searches of the same fixtures in the same run.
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
#include "maintenance/registry_optimizer_page.h"
#include "shell/fake_shell_services.h"
#include "shell/overview_scan.h"
#include "tests/support/fixtures.h"

namespace {

class ScanSettings : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"CheckBox_Overview_IC" || name == L"CheckBox_Overview_SM" ||
            name == L"CheckBox_Overview_ST")
            return false;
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
    ScanSettings options;
};

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    TempFolder folder;
    ScratchKey scratch;
    const std::wstring junk = folder.File(L"junk");
    MakeFileTree(junk, 20000, 16);
    std::string ini = "[ThisINI]\r\nMinVersion=10\r\n";
    int id = 0;
    for (const char* mask : {"*.tmp", "*.log"}) {
        ++id;
        ini += "[Cat" + std::to_string(id) + "]\r\nID=" + std::to_string(id) + "\r\nDir1=";
        for (wchar_t c : junk)
            ini += static_cast<char>(c);
        ini += std::string("\r\nFilter1=") + mask + "\r\nRecurse1=1\r\n";
    }
    WriteTestFile(folder.File(L"data\\dc.ini"), ini);
    const std::wstring shared =
        scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    for (int i = 0; i < 2000; ++i)
        RegWriteInteger(scratch.Root(), shared, folder.File(L"gone" + std::to_wstring(i) + L".dll"), 1);

    BenchShell shell;
    auto dc = MakePage<TForm_DC>(&shell);
    dc->AutoStartSearch = false;
    dc->DataFolder = folder.File(L"data");
    dc->ReloadSettings();
    auto rc = MakePage<TForm_RC>(&shell);
    rc->AutoStartSearch = false;
    RcSystem system;
    system.localDrives = std::wstring(1, folder.Path()[0]);
    system.fontsFolder = folder.Path() + L"\\Fonts";
    RcRoots roots;
    roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
    roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
    roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
    rc->UseMachine(system, roots);

    AdvisorPlaces places;
    places.machineRoot = places.productRoot = places.userRoot = scratch.Root();
    places.machinePrefix = scratch.Sub(L"HKLM\\");
    places.productKey = scratch.Sub(L"Product");
    places.userPrefix = scratch.Sub(L"HKCU\\");
    places.redirectUser = false;
    places.windowsFolder = folder.File(L"Windows");
    places.processRunning = [](const std::wstring&) { return false; };
    MaintenanceAdvisor advisor(places);
    OverviewScan scan(advisor, OverviewHost{[&](std::wstring_view name, bool) -> CleanerPage* {
                                                if (name == L"TForm_DC")
                                                    return dc.get();
                                                return name == L"TForm_RC" ? rc.get() : nullptr;
                                            },
                                            [&]() -> LiveSettings& { return shell.options; },
                                            folder.File(L"Backups"),
                                            {},
                                            [](const std::wstring&, std::int64_t) {}});

    const std::size_t expectedFiles = 4000;  // a tenth *.tmp, a tenth *.log
    auto pagesAlone = [&] {
        dc->Drives.clear();
        dc->SearchClick();
        rc->SearchClick();
        return dc->FindingCount() == expectedFiles && rc->FindingCount() == 2000;
    };
    auto overview = [&] {
        dc->Drives.clear();
        gStopRequested = 0;
        scan.SetNew();
        scan.Start();
        return scan.ScanStatus.FoundTotal_CleanUp == static_cast<int>(expectedFiles) &&
               scan.ScanStatus.FoundTotal_Optimize >= 2000;
    };
    if (!pagesAlone() || !overview()) {
        std::printf("overview_scan benchmark: found %zu files and %zu entries, scan %d and %d\n",
                    dc->FindingCount(), rc->FindingCount(), scan.ScanStatus.FoundTotal_CleanUp,
                    scan.ScanStatus.FoundTotal_Optimize);
        return 1;
    }
    std::vector<std::function<bool()>> runs = {pagesAlone, overview};
    std::vector<std::vector<double>> times(runs.size());
    for (int run = 0; run < 5; ++run)
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const double start = NowSeconds();
            if (!runs[i]()) {
                std::printf("overview_scan benchmark: run %zu missed findings\n", i);
                return 1;
            }
            times[i].push_back(NowSeconds() - start);
        }
    PrintBench("overview_scan", MedianOf(times[1]), MedianOf(times[0]),
               "(overview scan vs the drive cleaner and registry optimizer searches alone; 20000 files, 4000 "
               "found; 2000 broken entries)");
    return 0;
}
