// Registry optimizer benchmark: a full scan (every family the page runs over the classes root,
// the class ids, type libraries, interfaces and application paths) of a generated registry with
// 50,000 class ids, 20,000 file extensions with their types and 10,000 application paths, against
// a bare RegEnumKeyExW / RegQueryValueExW walk that opens the same keys and reads the same values.
// The registry is generated once below HKCU\Software\TestScratch and kept; a marker says it is
// complete. The files it names lie in the temporary folder (one in ten is missing).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/rc_bench_registry.h"
#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "maintenance/registry_optimizer.h"
#include "tests/support/fixtures.h"

namespace {
// --- ours: every scan the page runs, in its order
std::size_t findings = 0;

bool FullScan(const std::wstring& folder) {
    TRegistryCleaner::Model model;
    RcSystem system;
    system.localDrives = std::wstring(1, folder[0]);
    system.windowsMajor = 6;
    system.fontsFolder = folder + L"\\Fonts";
    RcRoots roots;
    roots.machine = {HKEY_CURRENT_USER, kBase + L"\\HKLM", false};
    roots.classes = {HKEY_CURRENT_USER, kBase + L"\\HKCR", false};
    roots.user = {HKEY_CURRENT_USER, kBase + L"\\HKCU", false};
    TRegistryCleaner rc(model, system, roots);
    TreeUpdateBracket bracket(model);
    rc_bench_fixture::RunFileTypeAndClassSearches(rc);
    rc.SEARCH_APPPATHS(3, 7);
    rc.SEARCH_APPPATHS_EMPTY(14, 7);
    findings = model.TotalCount();
    return findings > 0;
}
}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    LoadPathFolders();
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder = std::wstring(temp) + L"cx_rc_bench_files";
    if (!Prepare(folder)) {
        std::printf("rc_scan benchmark: could not generate the registry\n");
        return 1;
    }
    BareWalk();  // warm the caches
    FullScan(folder);
    std::vector<double> ours, reference;
    for (int run = 0; run < 3; ++run) {
        double start = NowSeconds();
        if (!BareWalk())
            return 1;
        reference.push_back(NowSeconds() - start);
        start = NowSeconds();
        if (!FullScan(folder))
            return 1;
        ours.push_back(NowSeconds() - start);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    char details[160];
    std::snprintf(details, sizeof(details),
                  "(%d class ids, %d extensions, %d application paths; %zu findings)", kClasses, kExtensions,
                  kAppPaths, findings);
    PrintBench("rc_scan", ours[1], reference[1], details);
    return 0;
}
