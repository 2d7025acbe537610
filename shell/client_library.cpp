// shell/client_library.cpp — run-time binding of pel_inet2.dll.
#include "shell/client_library.h"

#include "components/pel_inet2/pel_inet2.h"
#include "core/debug_log.h"
#include "core/product.h"

// This is set once by ShutDownClientLibrary, so a second shutdown returns at once.
BYTE gClientLibraryShutDown = 0;

namespace {

// Null until LoadClientLibrary succeeds and again after UnloadClientLibrary. While it is null,
// every wrapper below does nothing and returns 0, null or an empty text.
HMODULE gLibrary = nullptr;

// The export is looked up by name on every call. The result goes through void* to the function
// type, and it is null when the library is not loaded or lacks that export.
template <class Fn>
Fn Bind(const char* name) {
    if (!gLibrary)
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gLibrary, name)));
}

void CallText(const char* name, const std::wstring& text) {
    if (auto fn = Bind<pinet_SetText_t>(name))
        fn(text.c_str());
}

void CallKey(const char* name, const std::wstring& key) {
    // The predefined HKEY_LOCAL_MACHINE handle is passed as an int, along with the key path.
    if (auto fn = Bind<pinet_SetKey_t>(name))
        fn(static_cast<int>(reinterpret_cast<INT_PTR>(HKEY_LOCAL_MACHINE)), key.c_str());
}

int CallWindow(const char* name, HWND window) {
    auto fn = Bind<pinet_Window_t>(name);
    return fn ? fn(window) : 0;
}

}  // namespace

// A second call keeps the module already loaded. With an absolute path,
// LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve from its folder
// first.
bool LoadClientLibrary(const std::wstring& folder) {
    if (gLibrary)
        return true;
    std::wstring path = folder + L"\\" + kClientLibraryFile;
    gLibrary = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!gLibrary)
        DebugLog(L"client library not loaded: " + path);
    return gLibrary != nullptr;
}

void UnloadClientLibrary() {
    if (gLibrary)
        FreeLibrary(gLibrary);
    // The handle is cleared even when nothing was loaded, so a later LoadClientLibrary loads
    // afresh.
    gLibrary = nullptr;
}

// LoadClientLibrary must come first. Otherwise each call here finds no export and nothing is set
// up. pinet_Init runs first and the checks start last, after the texts and keys.
void SetUpClientLibrary(const std::wstring& programFolder,
                        const std::wstring& localeCode,
                        HWND checksWindow) {
    if (auto init = Bind<pinet_Init_t>("pinet_Init"))
        init(2);
    CallText("pinet_SetBaseFolder", programFolder + L"\\");
    CallText("pinet_SetProductID", kClientProductId);
    CallText("pinet_SetProductVersion", kProductVersion);
    CallText("pinet_SetProductName", kProductTitle);
    CallText("pinet_SetProductName", kProductTitle);
    CallText("pinet_SetProductLang", localeCode);
    // The same subkey under the product key is given for all three registry settings.
    const std::wstring key = std::wstring(kProductKey) + L"\\pel_inet";
    CallKey("pinet_SetRegistryKey", key);
    CallKey("pinet_SetUserRegistryKey", key);
    CallKey("pinet_SetSystemRegistryKey", key);
    if (auto fn = Bind<pinet_Void_t>("pinet_InitAnalyticsManager"))
        fn();
    // With no checks window, the desktop window is passed instead.
    CallWindow("pinet_StartAllChecks", checksWindow ? checksWindow : GetDesktopWindow());
}

void ShutDownClientLibrary() {
    if (gClientLibraryShutDown)
        return;
    // The flag is set before the library is called, so shutdown is not run again, even if the
    // library was never loaded.
    gClientLibraryShutDown = 1;
    CallWindow("pinet_Shutdown", GetDesktopWindow());
    if (auto fn = Bind<pinet_Void_t>("pinet_Destroy"))
        fn();
}

void pinet_AnalyticsManagerAddFeature(const std::wstring& feature) {
    if (auto fn = Bind<pinet_AddFeature_t>("pinet_AnalyticsManagerAddFeature"))
        fn(feature.c_str(), 1);
}

int pinet_GetMenuItemsCount(int menu) {
    auto fn = Bind<pinet_MenuCount_t>("pinet_GetMenuItemsCount");
    return fn ? fn(menu) : 0;
}

std::wstring pinet_GetMenuItemsText(int menu, int index) {
    auto fn = Bind<pinet_MenuText_t>("pinet_GetMenuItemsText");
    if (!fn)
        return {};
    // The returned text is copied first and then handed back to pinet_FreeWideString when that
    // export exists. A null text gives an empty string.
    wchar_t* text = fn(menu, index);
    std::wstring copy = text ? text : L"";
    if (auto release = Bind<pinet_FreeWideString_t>("pinet_FreeWideString"); release && text)
        release(text);
    return copy;
}

int pinet_GetMenuItemsID(int menu, int index) {
    auto fn = Bind<pinet_MenuId_t>("pinet_GetMenuItemsID");
    return fn ? fn(menu, index) : 0;
}

HICON pinet_GetMenuItemsImage(int menu, int index) {
    auto fn = Bind<pinet_MenuImage_t>("pinet_GetMenuItemsImage");
    return fn ? fn(menu, index) : nullptr;
}

int pinet_ProcessMenuItem(HWND window, int id) {
    auto fn = Bind<pinet_ProcessMenuItem_t>("pinet_ProcessMenuItem");
    return fn ? fn(window, id) : 0;
}

void pinet_StartAnalyticsConfig(HWND owner) {
    CallWindow("pinet_StartAnalyticsConfig", owner);
}
void pinet_StartInfoChannelsConfig(HWND owner) {
    CallWindow("pinet_StartInfoChannelsConfig", owner);
}
void pinet_ProblemReportSend(HWND owner) {
    CallWindow("pinet_ProblemReportSend", owner);
}

void pinet_OpenLinkTargetInBrowser(const std::wstring& target,
                                   const std::wstring& localeCode,
                                   const std::wstring& query) {
    if (auto fn = Bind<pinet_OpenLink_t>("pinet_OpenLinkTargetInBrowser"))
        fn(target.c_str(), kClientProductId, kProductVersion, 0, localeCode.c_str(), query.c_str());
}
