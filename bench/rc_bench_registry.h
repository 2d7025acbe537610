// bench/rc_bench_registry.h — the registry optimizer benchmarks' fixture: a generated registry with
// 50,000 class ids, 20,000 file extensions with their types and 10,000 application paths below
// HKCU\Software\TestScratch (made once and kept; a marker says it is complete), the files it names in
// a temporary folder (one in ten missing), and the bare RegEnumKeyExW / RegQueryValueExW walk that
// opens the same keys and reads the same values as the scans.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/rc_bench_fixture.h"
#include "tests/support/fixtures.h"

namespace {
using rc_bench_fixture::FileOf;
using rc_bench_fixture::kFiles;
using rc_bench_fixture::Number;

constexpr int kClasses = 50000;
constexpr int kExtensions = 20000;
constexpr int kAppPaths = 10000;
const std::wstring kBase = L"Software\\TestScratch\\cx_rc_bench_v1";

bool Prepare(const std::wstring& folder) {
    if (!rc_bench_fixture::MakeFiles(folder))
        return false;
    HKEY marker = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\complete").c_str(), 0, KEY_READ, &marker) ==
        ERROR_SUCCESS) {
        RegCloseKey(marker);
        return true;
    }
    std::printf("rc_scan benchmark: generating the registry (once)\n");
    std::fflush(stdout);
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    if (!rc_bench_fixture::WriteRegistry(HKEY_CURRENT_USER, kBase, folder, kClasses, kExtensions, kAppPaths))
        return false;
    rc_bench_fixture::Writer w{HKEY_CURRENT_USER};
    w.Set(kBase + L"\\complete", L"", L"1");
    return w.ok;
}

// --- the reference: the same keys opened and the same values read, nothing else
std::size_t readCount = 0;

void ReadDefault(HKEY key) {
    wchar_t buffer[300];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS)
        ++readCount;
}

void ReadSub(HKEY parent, const std::wstring& name, bool counts) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    ReadDefault(key);
    if (counts) {
        DWORD subKeys = 0, values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr);
    }
    RegCloseKey(key);
}

std::vector<std::wstring> Enumerate(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

bool BareWalk() {
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\HKCR").c_str(), 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return false;
    for (const std::wstring& name : Enumerate(classes)) {
        if (name[0] == L'{')
            continue;
        ReadSub(classes, name, true);
        if (name[0] == L'.')
            continue;
        ReadSub(classes, name + L"\\shell", false);
        ReadSub(classes, name + L"\\shell\\open\\command", false);
        ReadSub(classes, name + L"\\DefaultIcon", false);
    }
    HKEY clsid = nullptr;
    if (RegOpenKeyExW(classes, L"CLSID", 0, KEY_READ, &clsid) == ERROR_SUCCESS) {
        for (const std::wstring& id : Enumerate(clsid)) {
            ReadSub(clsid, id, false);
            ReadSub(clsid, id + L"\\InprocServer32", true);
            ReadSub(clsid, id + L"\\ToolBoxBitmap32", true);
            ReadSub(clsid, id + L"\\InprocServer", true);
            ReadSub(clsid, id + L"\\TypeLib", false);
        }
        RegCloseKey(clsid);
    }
    RegCloseKey(classes);
    HKEY appPaths = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER,
                      (kBase + L"\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths").c_str(), 0,
                      KEY_READ, &appPaths) == ERROR_SUCCESS) {
        for (const std::wstring& name : Enumerate(appPaths))
            ReadSub(appPaths, name, true);
        RegCloseKey(appPaths);
    }
    return readCount > 0;
}

}  // namespace
