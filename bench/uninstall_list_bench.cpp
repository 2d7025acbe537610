// bench/uninstall_list_bench.cpp — the installed-programs reader over 2,000 entries in scratch
// Uninstall keys (both hives, both branches) against a bare walk opening each entry's key once and
// reading the same values. As on a real machine, half the entries are Windows Installer products
// removed through MsiExec and half name an uninstaller of their own in a folder of their own.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "performance/uninstall_manager.h"
#include "tests/support/fixtures.h"

namespace {

// Both the reader and the bare walk must find exactly this many entries for a pass to count.
constexpr int kEntries = 2000;
// BareWalk queries all of these in each entry. Several are never written by the fixture, so those
// queries fail without reading data.
constexpr const wchar_t* kValues[] = {
    L"DisplayName",   L"SystemComponent", L"DisplayVersion", L"UninstallString", L"LocalPackage",
    L"InstallSource", L"Publisher",       L"URLInfoAbout",   L"ParentKeyName",   L"WindowsInstaller",
    L"EstimatedSize", L"InstallDate",     L"DisplayIcon"};

// For example, UninstallKey(machine, true) gives machine +
// "\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall".
std::wstring UninstallKey(const std::wstring& software, bool view32) {
    return software + (view32 ? L"\\Wow6432Node" : L"") + L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
}

// Adds to entries one count per subkey that opens. A missing list key adds none, and the function
// returns true in every case.
bool BareWalk(HKEY root, const std::wstring& key, std::size_t& entries) {
    HKEY list = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &list) != ERROR_SUCCESS)
        return true;  // a pass without entries
    wchar_t name[256];
    BYTE data[2048];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        // The length is reset on every iteration because RegEnumKeyExW overwrites it with the
        // length of the name it returned.
        if (RegEnumKeyExW(list, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(list, name, 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        for (const wchar_t* value : kValues) {
            DWORD size = sizeof data, type = 0;
            // The result is discarded. A value larger than the 2048-byte buffer fails with
            // ERROR_MORE_DATA and is not retried.
            RegQueryValueExW(entry, value, nullptr, &type, data, &size);
        }
        RegCloseKey(entry);
        ++entries;
    }
    RegCloseKey(list);
    return true;
}

}  // namespace

int main() {
    InitEnvironmentGlobals();
    ScratchKey scratch;
    TempFolder temp;
    const std::wstring machine = scratch.Sub(L"HKLM\\SOFTWARE"), user = scratch.Sub(L"HKU\\SOFTWARE");
    for (int i = 0; i < kEntries; ++i) {
        // Odd i selects the machine branch and even i the user branch. The next line puts i % 4 of
        // 2 or 3 under Wow6432Node. So 0 is user native, 1 machine native, 2 user 32-bit, 3
        // machine 32-bit, and each of the four keys gets 500 entries.
        const std::wstring software = i % 2 ? machine : user;
        const std::wstring key = UninstallKey(software, i % 4 >= 2) + L"\\Program" + std::to_wstring(i);
        const std::wstring name = L"Program " + std::to_wstring(i);
        const std::wstring program = temp.File(L"Program " + std::to_wstring(i) + L"\\uninst.exe");
        // Installer entries are the even ones, so all of them land in the user branch and all
        // own-uninstaller entries land in the machine branch.
        const bool installer = i % 2 == 0;
        // Only entries with their own uninstaller get a file on disk, a two-byte stub.
        if (!installer)
            WriteTestFile(program, "MZ");
        const std::wstring productCode =
            L"{6F1E2D3C-0000-4000-8000-" + std::to_wstring(100000000000 + i) + L"}";
        const std::wstring command =
            installer ? L"MsiExec.exe /X" + productCode : L"\"" + program + L"\" /uninstall";
        // The chain stops at the first failed write. Installer entries get WindowsInstaller=1 and
        // no DisplayIcon; the others get a DisplayIcon ending in ",0" and no WindowsInstaller.
        bool ok =
            RegWriteString(scratch.Root(), key, L"DisplayName", name) &&
            RegWriteString(scratch.Root(), key, L"DisplayVersion", L"1.2." + std::to_wstring(i)) &&
            RegWriteString(scratch.Root(), key, L"Publisher", L"Publisher " + std::to_wstring(i % 50)) &&
            RegWriteString(scratch.Root(), key, L"UninstallString", command) &&
            RegWriteString(scratch.Root(), key, L"InstallDate", L"20160305") &&
            RegWriteInteger(scratch.Root(), key, L"EstimatedSize", 1000 + i) &&
            (installer || RegWriteString(scratch.Root(), key, L"DisplayIcon", program + L",0")) &&
            (!installer || RegWriteInteger(scratch.Root(), key, L"WindowsInstaller", 1));
        if (!ok) {
            std::fprintf(stderr, "uninstall_list: writing the fixture failed\n");
            return 1;
        }
    }
    // The bare walk reads the same passes, so both sides read the same keys.
    const UninstallPlaces places = UninstallPlacesBelow(scratch.Root(), machine, scratch.Root(), user, true);

    std::size_t rows = 0, entries = 0;
    const PairedTimes times = InterleavedMedians(
        5,
        [&] {
            TUninstallManager::Model tree;
            TUninstallManager engine(tree, places);
            engine.Read();
            rows = tree.TotalCount();
            return rows == kEntries;
        },
        [&] {
            // This is reset because the lambda runs once per repetition.
            entries = 0;
            for (const UninstallPass& pass : places.passes)
                BareWalk(pass.root, pass.key, entries);
            return entries == kEntries;
        });
    const double ours = times.ours, reference = times.reference;
    // A negative time is treated as a failed pass. Both counts are printed to show which side fell
    // short.
    if (ours < 0 || reference < 0) {
        std::fprintf(stderr, "uninstall_list: rows %zu, bare entries %zu of %d\n", rows, entries, kEntries);
        return 1;
    }
    PrintBench("uninstall_list", ours, reference, "entries=2000");
    return 0;
}
