// File associator benchmark: reading 20,000 extensions with their types (description, open command,
// icon, the broken test of the command's program) from the registry optimizer benchmarks' generated
// classes key, against a bare RegEnumKeyExW / RegOpenKeyExW / RegQueryValueExW walk that opens the same
// keys, reads the same values and asks the file system about the same programs, in the same run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/rc_bench_registry.h"
#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "customization/file_associator.h"

namespace {

// Row counts from the latest run of each read, printed in the result's details.
std::size_t ourRows = 0;
std::size_t bareRows = 0;

// Builds a fresh model and engine on each call, reading the copied classes key under kBase in
// HKEY_CURRENT_USER; it succeeds when at least kExtensions rows are read.
bool OurRead() {
    TFileAssociator::Model rows;
    TFileAssociator engine(rows, {HKEY_CURRENT_USER, kBase + L"\\HKCR"});
    engine.Read();
    ourRows = rows.TotalCount();
    return ourRows >= static_cast<std::size_t>(kExtensions);
}

// Returns the default value of parent\path, or an empty string when the key cannot be opened, the
// value is missing, or its type is not REG_SZ or REG_EXPAND_SZ; expandable text comes back
// unexpanded.
std::wstring DefaultOf(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    wchar_t buffer[1024];
    // One wchar_t is held back so the terminator written below always fits: 2048 bytes minus 2
    // leaves at most 1023 characters, and index 1023 is the last slot.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    std::wstring text;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        buffer[size / sizeof(wchar_t)] = 0;
        text = buffer;
    }
    RegCloseKey(key);
    return text;
}

// The program of a quoted command line.
std::wstring QuotedProgram(const std::wstring& command) {
    // For "\"C:\\x.exe\" %1" it returns C:\x.exe; an unquoted command or one with no closing quote
    // gives an empty string, so no file system query is made for it.
    if (command.size() < 2 || command[0] != L'"')
        return {};
    const std::size_t end = command.find(L'"', 1);
    return end == std::wstring::npos ? std::wstring() : command.substr(1, end - 1);
}

bool BareRead() {
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\HKCR").c_str(), 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return false;
    std::vector<std::wstring> names;
    wchar_t name[256];
    // Enumeration stops at the first error, normally when the keys run out; a name too long for
    // the 256-character buffer ends it early as well.
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (name[0] == L'.')
            names.emplace_back(name, length);
    }
    bareRows = 0;
    // Each extension reads the same values the engine does: its type, the type's shell, open
    // command and DefaultIcon defaults, then the command's program. The values are discarded, and
    // a row counts even when the extension names no type.
    for (const std::wstring& ext : names) {
        const std::wstring type = DefaultOf(classes, ext);
        if (!type.empty()) {
            (void)DefaultOf(classes, type);
            (void)DefaultOf(classes, type + L"\\shell");
            const std::wstring command = DefaultOf(classes, type + L"\\shell\\open\\command");
            (void)DefaultOf(classes, type + L"\\DefaultIcon");
            const std::wstring program = QuotedProgram(command);
            if (!program.empty())
                (void)GetFileAttributesW(program.c_str());
        }
        ++bareRows;
    }
    RegCloseKey(classes);
    return bareRows >= static_cast<std::size_t>(kExtensions);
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
        std::printf("fa_read benchmark: could not generate the registry\n");
        return 1;
    }
    BareWalk();  // the registry optimizer's walk over the same key warms the caches
    // One untimed read of each side before timing.
    BareRead();
    OurRead();
    std::vector<double> ours, reference;
    // Three runs with the reference first each time; after sorting, index 1 is the median of each
    // side.
    for (int run = 0; run < 3; ++run) {
        double start = NowSeconds();
        if (!BareRead())
            return 1;
        reference.push_back(NowSeconds() - start);
        start = NowSeconds();
        if (!OurRead())
            return 1;
        ours.push_back(NowSeconds() - start);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    char details[160];
    std::snprintf(details, sizeof(details), "(%zu extensions with their types; reference %zu)", ourRows,
                  bareRows);
    PrintBench("fa_read", ours[1], reference[1], details);
    return 0;
}
