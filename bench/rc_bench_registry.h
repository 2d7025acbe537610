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

#include "tests/support/fixtures.h"

namespace {
constexpr int kClasses = 50000;
constexpr int kExtensions = 20000;
constexpr int kAppPaths = 10000;
constexpr int kFiles = 2000;  // distinct programs and libraries the entries name
const std::wstring kBase = L"Software\\TestScratch\\cx_rc_bench_v1";

std::wstring Number(int value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%05d", value);
    return text;
}

struct Writer {
    HKEY root;
    bool ok = true;
    void Set(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS) {
            ok = false;
            return;
        }
        RegSetValueExW(handle, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(handle);
    }
};

// The file of entry i: present except for every tenth.
std::wstring FileOf(const std::wstring& folder, int i, const wchar_t* extension) {
    const int file = i % kFiles;
    return folder + (file % 10 == 9 ? L"\\gone\\f" : L"\\here\\f") + Number(file) + extension;
}

bool Prepare(const std::wstring& folder) {
    for (int file = 0; file < kFiles; ++file) {
        if (file % 10 == 9)
            continue;
        for (const wchar_t* extension : {L".exe", L".dll"}) {
            const std::wstring path = folder + L"\\here\\f" + Number(file) + extension;
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && !WriteTestFile(path, "x"))
                return false;
        }
    }
    HKEY marker = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\complete").c_str(), 0, KEY_READ, &marker) ==
        ERROR_SUCCESS) {
        RegCloseKey(marker);
        return true;
    }
    std::printf("rc_scan benchmark: generating the registry (once)\n");
    std::fflush(stdout);
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    Writer w{HKEY_CURRENT_USER};
    const std::wstring classes = kBase + L"\\HKCR";
    for (int i = 0; i < kClasses; ++i) {
        const std::wstring id = L"{" + Number(i) + L"000-0000-0000-0000-000000000000}";
        const std::wstring key = classes + L"\\CLSID\\" + id;
        w.Set(key, L"", L"Class " + Number(i));
        w.Set(key + L"\\InprocServer32", L"", FileOf(folder, i, L".dll"));
        w.Set(key + L"\\InprocServer32", L"ThreadingModel", L"Both");
        if (i % 10 == 0)
            w.Set(key + L"\\ToolBoxBitmap32", L"", FileOf(folder, i, L".dll") + L",1");
        if (i % 20 == 0)
            w.Set(key + L"\\TypeLib", L"", L"{" + Number(i % 100) + L"000-1111-1111-1111-111111111111}");
    }
    for (int i = 0; i < kExtensions; ++i) {
        const std::wstring type = L"type" + Number(i);
        w.Set(classes + L"\\.e" + Number(i), L"", type);
        w.Set(classes + L"\\" + type, L"", L"Type " + Number(i));
        w.Set(classes + L"\\" + type + L"\\shell\\open\\command", L"",
              L"\"" + FileOf(folder, i, L".exe") + L"\" \"%1\"");
        w.Set(classes + L"\\" + type + L"\\DefaultIcon", L"", FileOf(folder, i, L".dll") + L",0");
    }
    for (int i = 0; i < kAppPaths; ++i)
        w.Set(kBase + L"\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\app" + Number(i) +
                  L".exe",
              L"", FileOf(folder, i, L".exe"));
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
