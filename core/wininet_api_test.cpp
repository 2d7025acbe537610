/*
 * Checks that WinInet() loads wininet.dll only on the first request and takes it from the system
 * folder. It also checks that each slot is the export GetProcAddress finds in that module, and
 * that a call through the table works.
 */
#include "core/wininet_api.h"

#include <doctest/doctest.h>

#include <string>

TEST_CASE("WinINet is loaded when first asked for, from the system folder, with every entry point") {
    // Nothing in this test program imports it, so only the first request loads it.
    CHECK(GetModuleHandleW(L"wininet.dll") == nullptr);
    // The first request, which must load the library.
    const WinInetApi* net = WinInet();
    REQUIRE(net != nullptr);
    const HMODULE module = GetModuleHandleW(L"wininet.dll");
    REQUIRE(module != nullptr);
    CHECK(WinInet() == net);  // bound once

    wchar_t loadedPath[MAX_PATH] = {};
    wchar_t systemFolder[MAX_PATH] = {};
    REQUIRE(GetModuleFileNameW(module, loadedPath, MAX_PATH) > 0);
    const UINT folderLength = GetSystemDirectoryW(systemFolder, MAX_PATH);
    REQUIRE(folderLength > 0);
    // Only the first folderLength characters of the module path are compared, ignoring case, so
    // the system folder must be a prefix of the path. With a 19-character system folder, the first
    // 19 characters of the path must match it.
    CHECK(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, loadedPath, static_cast<int>(folderLength),
                         systemFolder, static_cast<int>(folderLength)) == CSTR_EQUAL);

    // Every slot is the library's own export.
    const struct {
        const void* bound;
        const char* name;
    } slots[] = {
        {reinterpret_cast<const void*>(net->InternetOpenW), "InternetOpenW"},
        {reinterpret_cast<const void*>(net->InternetCloseHandle), "InternetCloseHandle"},
        {reinterpret_cast<const void*>(net->InternetSetOptionW), "InternetSetOptionW"},
        {reinterpret_cast<const void*>(net->InternetCrackUrlW), "InternetCrackUrlW"},
        {reinterpret_cast<const void*>(net->InternetConnectW), "InternetConnectW"},
        {reinterpret_cast<const void*>(net->InternetReadFile), "InternetReadFile"},
        {reinterpret_cast<const void*>(net->HttpOpenRequestW), "HttpOpenRequestW"},
        {reinterpret_cast<const void*>(net->HttpSendRequestW), "HttpSendRequestW"},
        {reinterpret_cast<const void*>(net->HttpQueryInfoW), "HttpQueryInfoW"},
        {reinterpret_cast<const void*>(net->FindFirstUrlCacheEntryW), "FindFirstUrlCacheEntryW"},
        {reinterpret_cast<const void*>(net->FindNextUrlCacheEntryW), "FindNextUrlCacheEntryW"},
        {reinterpret_cast<const void*>(net->FindFirstUrlCacheEntryExW), "FindFirstUrlCacheEntryExW"},
        {reinterpret_cast<const void*>(net->FindNextUrlCacheEntryExW), "FindNextUrlCacheEntryExW"},
        {reinterpret_cast<const void*>(net->FindCloseUrlCache), "FindCloseUrlCache"},
        {reinterpret_cast<const void*>(net->GetUrlCacheEntryInfoExW), "GetUrlCacheEntryInfoExW"},
        {reinterpret_cast<const void*>(net->DeleteUrlCacheEntryW), "DeleteUrlCacheEntryW"},
    };
    // CAPTURE names any slot that fails. Each slot must be non-null and equal to the export the
    // loaded module gives for that name.
    for (const auto& slot : slots) {
        CAPTURE(slot.name);
        CHECK(slot.bound != nullptr);
        CHECK(slot.bound == reinterpret_cast<const void*>(GetProcAddress(module, slot.name)));
    }

    // A call through the table reaches the library.
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    // The host comes back as a pointer and a length into the input, not as its own terminated
    // string, so it is copied using that length.
    parts.dwHostNameLength = 1;  // ask for a pointer into the address
    REQUIRE(net->InternetCrackUrlW(L"http://example.invalid:8080/a?b", 0, 0, &parts));
    // The explicit port in the address must be parsed, not the HTTP default.
    CHECK(parts.nPort == 8080);
    CHECK(std::wstring(parts.lpszHostName, parts.dwHostNameLength) == L"example.invalid");
}
