// bench/st_refresh_bench.cpp — the startup tuner's listing of 500 Run entries with their file facts
// (description and company from each program's version resource, existence, exceptions) against a
// bare pass reading the same Run values and version resources, in the same run. The entries name
// the programs of the system folder in turn, so most of them carry a version resource.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "performance/autostart_manager.h"
#include "tests/support/fixtures.h"

namespace {

// The Search pass succeeds only when the manager returns exactly this many rows, one for every Run
// value written below.
constexpr int kEntries = 500;

// Returns the full paths of the .exe files in the system folder itself (subfolders are not
// searched), in the order the find calls report them. If nothing matches, the list is empty, and
// main stops on that.
std::vector<std::wstring> SystemPrograms() {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::vector<std::wstring> programs;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((std::wstring(system) + L"\\*.exe").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return programs;
    // A do-while is used because FindFirstFileW has already filled found with the first match.
    do
        programs.push_back(std::wstring(system) + L"\\" + found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    return programs;
}

// Reads one Run key's values and each program's description and company.
std::size_t BareRunKey(HKEY root, const std::wstring& key) {
    HKEY run = nullptr;
    // A Run key that cannot be opened adds no facts instead of failing the pass.
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &run) != ERROR_SUCCESS)
        return 0;
    std::size_t facts = 0;
    std::vector<BYTE> version;
    // Enumeration stops at the first failing RegEnumValueW. Normally that is the end of the
    // values, but a name or value too large for the buffers below also ends it.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256], command[1024];
        DWORD nameLength = 256, size = sizeof command, type = 0;
        if (RegEnumValueW(run, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(command),
                          &size) != ERROR_SUCCESS)
            break;
        // The returned size is in bytes, so it is divided by sizeof(wchar_t). Any stored
        // terminating nulls are trimmed on the next lines.
        std::wstring file(command, size / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0')
            file.pop_back();
        // For "\"C:\\dir\\a.exe\" /background", the text between the first and second quote is
        // kept, giving C:\dir\a.exe. If there is no closing quote, find returns npos and substr
        // runs to the end. An unquoted value is kept whole, arguments included.
        if (file.size() > 1 && file.front() == L'"')
            file = file.substr(1, file.find(L'"', 1) - 1);
        DWORD handle = 0;
        const DWORD length = GetFileVersionInfoSizeW(file.c_str(), &handle);
        // A file with no version resource, or one that does not exist, is skipped and adds no
        // facts.
        if (length == 0 || GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        // One buffer is reused for every entry; assign resizes it and zero-fills it to this file's
        // length.
        version.assign(length, 0);
        if (!GetFileVersionInfoW(file.c_str(), 0, length, version.data()))
            continue;
        struct Translation {
            WORD language, codePage;
        }* translations = nullptr;
        UINT translationSize = 0;
        // Only the first translation entry is used. A Translation block smaller than one entry
        // leaves no language to look up, so the file is skipped.
        if (!VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translations), &translationSize) ||
            translationSize < sizeof(Translation))
            continue;
        for (const wchar_t* item : {L"FileDescription", L"CompanyName"}) {
            wchar_t path[96];
            // Each number is printed as four lowercase hex digits, so language 0x409 and code page
            // 0x4b0 give "\\StringFileInfo\\040904b0\\FileDescription".
            swprintf(path, 96, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language,
                     translations->codePage, item);
            wchar_t* text = nullptr;
            UINT textLength = 0;
            // A string counts only if it is found with a nonzero length, so each entry adds zero,
            // one or two facts.
            if (VerQueryValueW(version.data(), path, reinterpret_cast<void**>(&text), &textLength) &&
                textLength)
                ++facts;
        }
    }
    RegCloseKey(run);
    return facts;
}

}  // namespace

int main() {
    InitEnvironmentGlobals();
    ScratchKey scratch;
    TempFolder temp;
    const std::vector<std::wstring> programs = SystemPrograms();
    if (programs.empty()) {
        std::fprintf(stderr, "st_refresh: no programs in the system folder\n");
        return 1;
    }
    AutostartPlaces places;
    // Every root and key in places points below the scratch key, so the values written below are
    // the Run entries the manager sees.
    places.machineRoot = places.userRoot = places.exceptionsRoot = places.classesRoot = scratch.Root();
    places.machineSoftware = scratch.Sub(L"HKLM\\SOFTWARE");
    places.userSoftware = scratch.Sub(L"HKU\\SOFTWARE");
    places.exceptionsKey = scratch.Sub(L"Exceptions");
    places.classesPrefix = scratch.Sub(L"Classes") + L"\\";
    places.programFolder = temp.Path();
    // The bare pass reads exactly these two keys, one under each scratch software branch.
    const std::wstring runKeys[] = {places.machineSoftware + L"\\Microsoft\\Windows\\CurrentVersion\\Run",
                                    places.userSoftware + L"\\Microsoft\\Windows\\CurrentVersion\\Run"};
    // Even entries go to the machine key and odd entries to the user key. Programs are reused
    // cyclically: with 300 programs, entry 300 names programs[0] again.
    for (int i = 0; i < kEntries; ++i) {
        const std::wstring& program = programs[static_cast<std::size_t>(i) % programs.size()];
        // The quoted path followed by an argument matches the quote stripping in BareRunKey.
        if (!RegWriteString(scratch.Root(), runKeys[i % 2], L"Entry " + std::to_wstring(i),
                            L"\"" + program + L"\" /background")) {
            std::fprintf(stderr, "st_refresh: writing the fixture failed\n");
            return 1;
        }
    }

    int rows = 0;
    std::size_t facts = 0;
    const PairedTimes times = InterleavedMedians(
        5,
        [&] {
            TAutoStartManager::Model tree;
            TAutoStartManager engine(tree, places);
            rows = engine.Search();
            // The pass counts as correct only when the engine reports one row per entry.
            return rows == kEntries;
        },
        [&] {
            // This is reset because the lambda runs once per repetition and must not accumulate
            // across them.
            facts = 0;
            for (const std::wstring& key : runKeys)
                facts += BareRunKey(scratch.Root(), key);
            // At least one fact is enough, since programs without a version resource add none.
            return facts > 0;
        });
    const double ours = times.ours, reference = times.reference;
    // A negative time is treated as a failed pass. The last row and fact counts are printed so it
    // can be seen which side failed.
    if (ours < 0 || reference < 0) {
        std::fprintf(stderr, "st_refresh: %d rows, %zu version facts\n", rows, facts);
        return 1;
    }
    char details[96];
    std::snprintf(details, sizeof details, "entries=%d programs=%zu facts=%zu", kEntries, programs.size(),
                  facts);
    PrintBench("st_refresh", ours, reference, details);
    return 0;
}
