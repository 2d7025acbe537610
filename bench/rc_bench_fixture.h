// bench/rc_bench_fixture.h — the registry the registry optimizer benchmarks scan, at any size: class
// ids with server libraries, toolbox bitmaps and type libraries, file extensions with their types
// (open command, icon) and application paths, below `base`\HKCR and `base`\HKLM, naming files in
// `folder` (one in ten missing). The benchmarks make it once at full size; the engine's tests make
// a small one.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace rc_bench_fixture {

// The file-type and class-id searches of the registry optimizer's engine `rc`, in the page's order and
// with its group numbers: what both scanning benchmarks time.
template <class Engine>
void RunFileTypeAndClassSearches(Engine& rc) {
    const std::vector<std::wstring> keys = rc.ClassesKeyList();
    rc.SEARCH_FILEFORMAT_WRONGEXE(keys, 30, 1);
    rc.SEARCH_FILEFORMAT_EMPTY(keys, 31, 1);
    rc.SEARCH_FILEFORMAT_LINKMISSING(keys, 32, 1);
    rc.SEARCH_FILEFORMAT_WRONGICON(keys, 33, 1);
    rc.SEARCH_EMPTYOPENWITH(7, 1);
    rc.SEARCH_INVALID_OPENWITH(11, 1);
    rc.SEARCH_FILEFORMAT_APPLICATIONS(34, 1);
    const std::vector<std::wstring> ids = rc.ClsidKeyList(false);
    rc.SEARCH_COM_TOOLBOXBITMAP(ids, 41, 2, false);
    rc.SEARCH_COM_INPROCSERVER32(ids, 40, 2, false);
    rc.SEARCH_COM_EMPTY_INPROCSERVER32(ids, 42, 2, false);
    rc.SEARCH_COM_EMPTY_INPROCSERVER(ids, 44, 2, false);
    rc.SEARCH_COM_EMPTY_TOOLBOXBITMAP(ids, 43, 2, false);
    rc.SEARCH_COM_TYPELIB_INVALID(ids, 46, 2, false);
    rc.SEARCH_TYPELIB_EMPTY_HELPDIR(50, 2, false);
    rc.SEARCH_INTERFACE_TYPELIB_INVALID(51, 2, false);
}

inline constexpr int kFiles = 2000;  // distinct programs and libraries the entries name

inline std::wstring Number(int value) {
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
inline std::wstring FileOf(const std::wstring& folder, int i, const wchar_t* extension) {
    const int file = i % kFiles;
    return folder + (file % 10 == 9 ? L"\\gone\\f" : L"\\here\\f") + Number(file) + extension;
}

// The present files (those missing are never made).
inline bool MakeFiles(const std::wstring& folder) {
    for (int file = 0; file < kFiles; ++file) {
        if (file % 10 == 9)
            continue;
        for (const wchar_t* extension : {L".exe", L".dll"}) {
            const std::wstring path = folder + L"\\here\\f" + Number(file) + extension;
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && !WriteTestFile(path, "x"))
                return false;
        }
    }
    return true;
}

inline bool WriteRegistry(HKEY root,
                          const std::wstring& base,
                          const std::wstring& folder,
                          int classCount,
                          int extensionCount,
                          int appPathCount) {
    Writer w{root};
    const std::wstring classes = base + L"\\HKCR";
    for (int i = 0; i < classCount; ++i) {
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
    for (int i = 0; i < extensionCount; ++i) {
        const std::wstring type = L"type" + Number(i);
        w.Set(classes + L"\\.e" + Number(i), L"", type);
        w.Set(classes + L"\\" + type, L"", L"Type " + Number(i));
        w.Set(classes + L"\\" + type + L"\\shell\\open\\command", L"",
              L"\"" + FileOf(folder, i, L".exe") + L"\" \"%1\"");
        w.Set(classes + L"\\" + type + L"\\DefaultIcon", L"", FileOf(folder, i, L".dll") + L",0");
    }
    for (int i = 0; i < appPathCount; ++i)
        w.Set(base + L"\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\app" + Number(i) +
                  L".exe",
              L"", FileOf(folder, i, L".exe"));
    return w.ok;
}

}  // namespace rc_bench_fixture
