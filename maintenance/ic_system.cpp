// maintenance/ic_system.cpp — the system facilities behind the engine's interfaces: the process
// list (running browsers) and the shell's URL history object.
#include <windows.h>

#include <tlhelp32.h>
#include <urlhist.h>

#include "core/debug_log.h"
#include "core/win_handles.h"
#include "maintenance/internet_cleaner.h"

namespace {

// CLSID_CUrlHistory, the shell's URL history object.
constexpr CLSID kClsidUrlHistory = {0x3C374A40,
                                    0xBAE4,
                                    0x11CF,
                                    {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

class ToolhelpProcessProbe final : public ProcessProbe {
public:
    // The executable name is matched exactly but case-insensitively. A failed snapshot reports
    // nothing running.
    bool IsRunning(std::wstring_view exeName) const override {
        UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        // On failure the snapshot call returns INVALID_HANDLE_VALUE. It is released so the owner
        // does not try to close that value.
        if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) {
            (void)snapshot.Release();
            return false;
        }
        PROCESSENTRY32W entry{};
        // dwSize must be set before Process32FirstW, or the call fails.
        entry.dwSize = sizeof(entry);
        const std::wstring wanted(exeName);
        for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
             more = Process32NextW(snapshot.Get(), &entry)) {
            if (lstrcmpiW(entry.szExeFile, wanted.c_str()) == 0)
                return true;
        }
        return false;
    }
};

// COM is initialised for the call's duration where the thread has not done it yet.
class ComScope {
public:
    // S_FALSE, meaning the thread was already initialised, counts as success. Each successful call
    // is paired with one CoUninitialize.
    ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

// Release runs at scope end. Declared after the ComScope, these wrappers are destroyed first, so
// interfaces are released before COM is uninitialised.
template <class T>
struct ComRelease {
    T* p = nullptr;
    ~ComRelease() {
        if (p)
            p->Release();
    }
};

class ShellUrlHistory final : public UrlHistoryStore {
public:
    HRESULT CountEntries(std::uint32_t& count) override {
        // count is zeroed first, so every failure path reports 0.
        count = 0;
        try {
            ComScope com;
            ComRelease<IUrlHistoryStg2> history;
            HRESULT hr = CoCreateInstance(kClsidUrlHistory, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IUrlHistoryStg2, reinterpret_cast<void**>(&history.p));
            if (FAILED(hr))
                return hr;
            ComRelease<IEnumSTATURL> urls;
            hr = history.p->EnumUrls(&urls.p);
            if (FAILED(hr) || !urls.p)
                return FAILED(hr) ? hr : E_FAIL;
            hr = urls.p->SetFilter(L"", 0);
            if (FAILED(hr))
                return hr;
            std::uint32_t entries = 0;
            for (;;) {
                STATURL item{};
                item.cbSize = sizeof(item);
                ULONG fetched = 0;
                // The loop stops on any result other than S_OK, or when no item came back.
                if (urls.p->Next(1, &item, &fetched) != S_OK || fetched == 0)
                    break;
                // The enumerator allocates both strings for each item, and they are freed here.
                CoTaskMemFree(item.pwcsUrl);
                CoTaskMemFree(item.pwcsTitle);
                ++entries;
            }
            count = entries;
            return S_OK;
        } catch (...) {
            DebugLog(L"CX: IC exception while counting the Windows history");
            return E_UNEXPECTED;
        }
    }

    HRESULT Clear() override {
        try {
            ComScope com;
            ComRelease<IUrlHistoryStg2> history;
            const HRESULT hr = CoCreateInstance(kClsidUrlHistory, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IUrlHistoryStg2, reinterpret_cast<void**>(&history.p));
            // History is cleared only if the object was created; otherwise its creation error is
            // returned.
            return FAILED(hr) ? hr : history.p->ClearHistory();
        } catch (...) {
            return E_UNEXPECTED;
        }
    }
};

}  // namespace

// Each call returns a new, independent probe.
std::unique_ptr<ProcessProbe> MakeSystemProcessProbe() {
    return std::make_unique<ToolhelpProcessProbe>();
}

std::unique_ptr<UrlHistoryStore> MakeSystemUrlHistory() {
    return std::make_unique<ShellUrlHistory>();
}
