// Context-menu manager benchmark: reading every handler registration of a generated classes key with
// 5,000 handlers (1,000 class keys with five handlers each, both kinds, half of them switched off;
// 100 namespace extensions; the servers spread over 50 files with version resources), against a bare
// RegEnumKeyExW / RegOpenKeyExW / RegQueryValueExW walk that opens the same keys, reads the same values
// and reads the version resource of each distinct server file once, in the same run. The registry is
// generated once below HKCU\Software\TestScratch and kept; a marker says it is complete.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "customization/context_menu_manager.h"

namespace {

// Both readers must find 1,000 × 5 = 5,000 handlers plus 100 namespace extensions, 5,100 rows in
// all.
constexpr int kClassKeys = 1000;
constexpr int kPerClass = 5;
constexpr int kNamespaces = 100;
constexpr int kServers = 50;
const std::wstring kBase = L"Software\\TestScratch\\cx_cm_bench_v1";
const std::wstring kClasses = kBase + L"\\HKCR";

// Writes i as eight hex digits into a fixed GUID pattern, so 26 gives
// {0000001A-1234-5678-9ABC-DEF012345678}; namespace ids start at 0x10000000 and never meet the
// handler ids 0 to 4,999.
std::wstring Id(int i) {
    wchar_t text[64];
    std::swprintf(text, 64, L"{%08X-1234-5678-9ABC-DEF012345678}", i);
    return text;
}

// Creates the key along with any missing parents and writes its default value, with the
// terminating null included in the byte count; only a failed creation clears ok.
void Set(const std::wstring& key, const std::wstring& text, bool& ok) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        ok = false;
        return;
    }
    RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(handle);
}

// The servers: system libraries that carry version resources.
std::vector<std::wstring> Servers() {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((gSystemFolder + L"\\*.dll").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        files.push_back(gSystemFolder + L"\\" + data.cFileName);
    } while (files.size() < kServers && FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

// The marker key is written last, so an interrupted generation leaves no marker and is redone from
// a deleted tree the next time.
bool Prepare(const std::vector<std::wstring>& servers) {
    HKEY marker = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\complete").c_str(), 0, KEY_READ, &marker) ==
        ERROR_SUCCESS) {
        RegCloseKey(marker);
        return true;
    }
    std::printf("cm_read benchmark: generating the registry (once)\n");
    std::fflush(stdout);
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    bool ok = true;
    int handler = 0;
    for (int c = 0; c < kClassKeys; ++c) {
        const std::wstring handlers =
            kClasses + L"\\class" + std::to_wstring(c) + L"\\shellex\\ContextMenuHandlers";
        for (int k = 0; k < kPerClass; ++k, ++handler) {
            const std::wstring id = Id(handler);
            Set(kClasses + L"\\CLSID\\" + id, L"Handler " + std::to_wstring(handler), ok);
            Set(kClasses + L"\\CLSID\\" + id + L"\\InProcServer32", servers[handler % servers.size()], ok);
            // Odd-numbered handlers are switched off by a leading "?" on the id.
            const bool off = handler % 2 == 1;
            // When k is even, the key is named after the id; when k is odd, the key is named
            // Name<n> and its default holds the id, so handler 3 gets key Name3 with value
            // "?{00000003-...}".
            if (k % 2 == 0)
                Set(handlers + L"\\" + (off ? L"?" : L"") + id, L"", ok);
            else
                Set(handlers + L"\\Name" + std::to_wstring(handler), (off ? L"?" : L"") + id, ok);
        }
    }
    // Namespace extensions carry a ShellFolder subkey, which is how the reference finds them.
    for (int n = 0; n < kNamespaces; ++n) {
        const std::wstring id = Id(0x10000000 + n);
        Set(kClasses + L"\\CLSID\\" + id, L"Folder " + std::to_wstring(n), ok);
        Set(kClasses + L"\\CLSID\\" + id + L"\\InProcServer32", servers[n % servers.size()], ok);
        Set(kClasses + L"\\CLSID\\" + id + L"\\ShellFolder", L"", ok);
    }
    Set(kBase + L"\\complete", L"1", ok);
    return ok;
}

// Row counts from the most recent run of each reader, printed beside the result.
std::size_t ourRows = 0;
std::size_t bareRows = 0;

// Points the engine at the generated classes key, with its blocked list under the base key and
// wow64 off; success means all 5,100 rows were found.
bool OurRead() {
    TContextMenuManager::Model rows;
    ContextMenuPlaces places;
    places.classes = {HKEY_CURRENT_USER, kClasses};
    places.blockedRoot = HKEY_CURRENT_USER;
    places.blockedKey = kBase + L"\\Blocked";
    places.wow64 = false;
    TContextMenuManager engine(rows, places);
    engine.Read();
    ourRows = rows.TotalCount();
    return ourRows == kClassKeys * kPerClass + kNamespaces;
}

// --- the reference
std::vector<std::wstring> SubKeys(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    // length is in-out and must be reset before each call; any failure, including the end of the
    // list, stops the walk.
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::wstring DefaultOf(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    wchar_t buffer[1024];
    // One character is held back so a terminator fits; a 10-byte value, for example, is closed at
    // buffer[5].
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    DWORD type = 0;
    std::wstring text;
    // Only REG_SZ is taken; a missing key, a missing value or any other type gives an empty text.
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
        buffer[size / sizeof(wchar_t)] = 0;
        text = buffer;
    }
    RegCloseKey(key);
    return text;
}

bool Exists(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Loads the version block and looks up its translation table; the result is discarded, and only
// the cost is measured.
void ReadVersion(const std::wstring& file) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0)
        return;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return;
    void* value = nullptr;
    UINT length = 0;
    VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length);
}

bool BareRead() {
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kClasses.c_str(), 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return false;
    std::set<std::wstring> versions;
    bareRows = 0;
    auto handler = [&](const std::wstring& id) {
        (void)DefaultOf(classes, L"CLSID\\" + id);
        const std::wstring server = DefaultOf(classes, L"CLSID\\" + id + L"\\InProcServer32");
        if (server.empty())
            return;
        // The set lets each distinct server file have its version read once per run.
        if (versions.insert(server).second)
            ReadVersion(server);
        ++bareRows;
    };
    for (const std::wstring& name : SubKeys(classes)) {
        // Names with a leading dot are skipped; CLSID itself passes this check but has no handlers
        // key, so the open below fails and it is skipped too.
        if (name[0] == L'.')
            continue;
        const std::wstring path = name + L"\\shellex\\ContextMenuHandlers";
        HKEY handlers = nullptr;
        if (RegOpenKeyExW(classes, path.c_str(), 0, KEY_READ, &handlers) != ERROR_SUCCESS)
            continue;
        for (const std::wstring& key : SubKeys(handlers)) {
            // A key name holding '{' is the id itself; otherwise the id is the key's default
            // value.
            std::wstring id = key.find(L'{') != std::wstring::npos ? key : DefaultOf(handlers, key);
            if (!id.empty() && id[0] == L'?')
                id.erase(0, 1);
            handler(id);
        }
        RegCloseKey(handlers);
    }
    HKEY clsid = nullptr;
    if (RegOpenKeyExW(classes, L"CLSID", 0, KEY_READ, &clsid) == ERROR_SUCCESS) {
        for (const std::wstring& id : SubKeys(clsid)) {
            // The second pass finds namespace extensions by their ShellFolder subkey.
            if (Exists(clsid, id + L"\\ShellFolder"))
                handler(id);
        }
        RegCloseKey(clsid);
    }
    RegCloseKey(classes);
    return bareRows == kClassKeys * kPerClass + kNamespaces;
}

}  // namespace

int main() {
    // Both initialisations run before Servers, which reads gSystemFolder.
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const std::vector<std::wstring> servers = Servers();
    if (servers.empty() || !Prepare(servers)) {
        std::printf("cm_read benchmark: could not generate the registry\n");
        return 1;
    }
    // One untimed pass of each reader warms the registry and file caches.
    BareRead();  // warm the caches
    OurRead();
    std::vector<double> ours, reference;
    // Three rounds alternate the readers, reference first, so a busy moment hits both.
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
    std::snprintf(details, sizeof(details), "(%zu handler rows; reference %zu)", ourRows, bareRows);
    // Index 1 of three sorted times is the median.
    PrintBench("cm_read", ours[1], reference[1], details);
    return 0;
}
