// Registry optimizer page scan benchmark: the page's search (every category in its order, findings in
// the tree list, exceptions, filter, counters and the summary painted) over the registry benchmark's
// generated registry, against the bare walk of the same keys in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/rc_bench_registry.h"
#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/fake_shell_services.h"

// Prepares the generated registry and its files, builds the page over it, then times the page's
// search against the bare walk and prints the median of each.
int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    LoadPathFolders();
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW's result ends in a backslash, so the folder name is appended with no separator.
    const std::wstring folder = std::wstring(temp) + L"cx_rc_bench_files";
    if (!Prepare(folder)) {
        std::printf("rc_page_scan benchmark: could not generate the registry\n");
        return 1;
    }
    TempFolder work;
    FakeShellServices shell;
    auto page = MakePage<TForm_RC>(&shell);
    page->AutoStartSearch = false;
    RcSystem system;
    // Only the drive letter of the temporary folder is given as a local drive.
    system.localDrives = std::wstring(1, folder[0]);
    system.windowsMajor = 6;
    system.fontsFolder = folder + L"\\Fonts";
    RcRoots roots;
    // All three roots point into HKCU below kBase, so the page scans the generated keys rather
    // than the machine's own.
    roots.machine = {HKEY_CURRENT_USER, kBase + L"\\HKLM", false};
    roots.classes = {HKEY_CURRENT_USER, kBase + L"\\HKCR", false};
    roots.user = {HKEY_CURRENT_USER, kBase + L"\\HKCU", false};
    page->UseMachine(system, roots);
    page->ExceptionsFile = work.File(L"rc_exceptions.txt");
    page->SetBounds(0, 0, 800, 480);
    page->Show();
    std::size_t findings = 0;
    auto search = [&] {
        page->SearchClick();
        findings = page->FindingCount();
        // A search counts only if the page reports it complete and it found something.
        return page->SEARCH_COMPLETE && findings > 0;
    };
    BareWalk();  // warm the caches
    // This first search is untimed and only checks that the page works before measuring.
    if (!search()) {
        std::printf("rc_page_scan benchmark: the page found nothing\n");
        return 1;
    }
    std::vector<double> ours, reference;
    // Each run times the bare walk and then the page search.
    for (int run = 0; run < 3; ++run) {
        double start = NowSeconds();
        if (!BareWalk())
            return 1;
        reference.push_back(NowSeconds() - start);
        start = NowSeconds();
        if (!search())
            return 1;
        ours.push_back(NowSeconds() - start);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    char details[200];
    std::snprintf(details, sizeof(details),
                  "(page search, tree filled and summary shown; %d class ids, %d extensions, %d application "
                  "paths; %zu findings)",
                  kClasses, kExtensions, kAppPaths, findings);
    // With three sorted samples, index 1 is the median.
    PrintBench("rc_page_scan", ours[1], reference[1], details);
    return 0;
}
