// core/wininet_api.cpp — loading wininet.dll once, from the system folder only.
#include "core/wininet_api.h"

#include <string>

#include "core/proc_binding.h"

namespace {

// The outcome of the one load: the function table and the code WinInet() passes to SetLastError.
// The error stays ERROR_SUCCESS only when the library loaded and every slot was bound.
struct LoadedWinInet {
    WinInetApi api{};
    DWORD error = ERROR_SUCCESS;
};

// Binds one slot and folds its result into `complete`. The slot is assigned before the test, so
// every later Bind still runs, and one missing export is enough to fail the whole table.
template <class Fn>
void Bind(HMODULE module, Fn& slot, const char* name, bool& complete) noexcept {
    slot = BindProc<Fn>(module, name);
    complete = complete && slot != nullptr;
}

LoadedWinInet Load() noexcept {
    LoadedWinInet loaded;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure, with the reason in GetLastError. When MAX_PATH is
    // too small it returns the size it needs, which is not a failure with its own error code, so
    // ERROR_BUFFER_OVERFLOW is set here.
    if (length == 0 || length >= MAX_PATH) {
        loaded.error = length ? ERROR_BUFFER_OVERFLOW : GetLastError();
        return loaded;
    }
    std::wstring path;
    // Load is noexcept, so an allocation failure must become an error code here rather than
    // escape.
    try {
        path.assign(folder, length);
        path += L"\\wininet.dll";
    } catch (...) {
        loaded.error = ERROR_NOT_ENOUGH_MEMORY;
        return loaded;
    }
    // A full path keeps the loader from searching other folders. On success the module is never
    // freed, because the static table in WinInet() points into it.
    HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        loaded.error = GetLastError();
        return loaded;
    }
    WinInetApi& a = loaded.api;
    bool complete = true;
    Bind(module, a.InternetOpenW, "InternetOpenW", complete);
    Bind(module, a.InternetCloseHandle, "InternetCloseHandle", complete);
    Bind(module, a.InternetSetOptionW, "InternetSetOptionW", complete);
    Bind(module, a.InternetCrackUrlW, "InternetCrackUrlW", complete);
    Bind(module, a.InternetConnectW, "InternetConnectW", complete);
    Bind(module, a.InternetReadFile, "InternetReadFile", complete);
    Bind(module, a.HttpOpenRequestW, "HttpOpenRequestW", complete);
    Bind(module, a.HttpSendRequestW, "HttpSendRequestW", complete);
    Bind(module, a.HttpQueryInfoW, "HttpQueryInfoW", complete);
    Bind(module, a.FindFirstUrlCacheEntryW, "FindFirstUrlCacheEntryW", complete);
    Bind(module, a.FindNextUrlCacheEntryW, "FindNextUrlCacheEntryW", complete);
    Bind(module, a.FindFirstUrlCacheEntryExW, "FindFirstUrlCacheEntryExW", complete);
    Bind(module, a.FindNextUrlCacheEntryExW, "FindNextUrlCacheEntryExW", complete);
    Bind(module, a.FindCloseUrlCache, "FindCloseUrlCache", complete);
    Bind(module, a.GetUrlCacheEntryInfoExW, "GetUrlCacheEntryInfoExW", complete);
    Bind(module, a.DeleteUrlCacheEntryW, "DeleteUrlCacheEntryW", complete);
    // No partial table escapes: the slots are cleared before the library is released, so none
    // points into unloaded code.
    if (!complete) {
        loaded.api = WinInetApi{};
        loaded.error = ERROR_PROC_NOT_FOUND;
        FreeLibrary(module);
    }
    return loaded;
}

}  // namespace

const WinInetApi* WinInet() noexcept {
    // Initialised once, on the first call, even when the load failed; later calls reuse the same
    // result.
    static const LoadedWinInet loaded = Load();
    if (loaded.error != ERROR_SUCCESS) {
        // Set on every call, since the first attempt's error would otherwise be lost to whatever
        // ran in between.
        SetLastError(loaded.error);
        return nullptr;
    }
    return &loaded.api;
}
