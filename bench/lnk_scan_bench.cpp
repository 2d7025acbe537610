// bench/lnk_scan_bench.cpp — the broken shortcut finder's scan (TLinkChecker::Scan) over 5,000
// shortcuts made through the shell-link object, a third of them to deleted targets, against a bare
// loop over the same shortcuts (listing them, then for each the shell-link object's Load and GetPath
// and the target's attributes), the two interleaved in one run.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/com_ptr.h"
#include "file_tools/link_checker.h"
#include "tests/support/fixtures.h"
#include "tests/support/shortcuts.h"

namespace {

constexpr int kLinks = 5000;

// The bare loop: one shell-link object loads each shortcut in turn; the invalid ones counted.
bool BareResolve(const std::wstring& folder, std::uint64_t& invalid) {
    std::vector<std::wstring> found;
    BareWalk(folder, &found);
    std::vector<std::wstring> paths;
    for (std::wstring& path : found) {
        if (path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".lnk") == 0)
            paths.push_back(std::move(path));
    }
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))))
        return false;
    ComPtr<IPersistFile> file = link.As<IPersistFile>();
    if (!file)
        return false;
    invalid = 0;
    wchar_t target[MAX_PATH] = {};
    for (const std::wstring& path : paths) {
        WIN32_FIND_DATAW data;
        if (FAILED(file->Load(path.c_str(), STGM_READ)) ||
            FAILED(link->GetPath(target, MAX_PATH, &data, 0)) ||
            GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES)
            ++invalid;
    }
    return paths.size() == kLinks;
}

// The 5,000 shortcuts and their targets, made once in the temporary folder and kept (making them
// takes minutes under Wine); a marker tells that they are complete. Empty when they cannot be made.
std::wstring GeneratedLinks(std::uint64_t& deleted) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring root = std::wstring(temp) + L"cx_lnk_scan_bench_5000";
    const std::wstring marker = root + L"\\complete.marker";
    deleted = (kLinks + 2) / 3;
    if (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        return root;
    // Wine starts its menu builder for every shortcut saved; the children made here need none.
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"mscoree,mshtml,winemenubuilder.exe=");
    std::printf("lnk_scan benchmark: making %d shortcuts (once)\n", kLinks);
    std::fflush(stdout);
    RemoveTree(root);
    for (int i = 0; i < kLinks; ++i) {
        const std::wstring folder = root + L"\\links\\menu" + std::to_wstring(i / 100);
        const std::wstring target = root + L"\\targets\\program" + std::to_wstring(i) + L".exe";
        if (!WriteTestFile(target, "MZ") || (i % 100 == 0 && !WriteTestFile(folder + L"\\desktop.ini", "")) ||
            !MakeShortcut(folder + L"\\Program " + std::to_wstring(i) + L".lnk", target)) {
            std::printf("lnk_scan benchmark: cannot make shortcut %d\n", i);
            return {};
        }
        if (i % 3 == 0)
            DeleteFileW(target.c_str());
    }
    if (!WriteTestFile(marker, ""))
        return {};
    return root;
}

}  // namespace

int main() {
    ComApartment apartment;
    std::uint64_t deleted = 0;
    const std::wstring root = GeneratedLinks(deleted);
    if (root.empty())
        return 1;
    const std::wstring links = root + L"\\links";

    LNKTree results;
    TLinkChecker checker(results);
    std::uint64_t oursInvalid = 0, bareInvalid = 0;
    const PairedTimes times = InterleavedMedians(
        5,
        [&] {
            const LinkScanTotals totals = checker.Scan({{links, 1}}, {});
            oursInvalid = totals.invalid;
            return totals.links == kLinks;
        },
        [&] { return BareResolve(links, bareInvalid); });
    if (times.ours < 0 || oursInvalid != deleted || bareInvalid != deleted) {
        std::printf("lnk_scan benchmark: failed (invalid: ours %llu, bare loop %llu, deleted %llu)\n",
                    static_cast<unsigned long long>(oursInvalid),
                    static_cast<unsigned long long>(bareInvalid), static_cast<unsigned long long>(deleted));
        return 1;
    }
    char details[96];
    std::snprintf(details, sizeof details, "links=%d invalid=%llu", kLinks,
                  static_cast<unsigned long long>(deleted));
    PrintBench("lnk_scan", times.ours, times.reference, details);
    return 0;
}
