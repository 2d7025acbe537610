// core/wininet_api.h — WinINet's entry points, bound when first needed. Importing wininet.dll made
// every start of the program pay for loading it and the libraries it pulls in, while most runs
// neither download nor touch the URL cache.
#pragma once

#include <windows.h>

#include <wininet.h>

struct WinInetApi {
    decltype(&::InternetOpenW) InternetOpenW;
    decltype(&::InternetCloseHandle) InternetCloseHandle;
    decltype(&::InternetSetOptionW) InternetSetOptionW;
    decltype(&::InternetCrackUrlW) InternetCrackUrlW;
    decltype(&::InternetConnectW) InternetConnectW;
    decltype(&::InternetReadFile) InternetReadFile;
    decltype(&::HttpOpenRequestW) HttpOpenRequestW;
    decltype(&::HttpSendRequestW) HttpSendRequestW;
    decltype(&::HttpQueryInfoW) HttpQueryInfoW;
    decltype(&::FindFirstUrlCacheEntryW) FindFirstUrlCacheEntryW;
    decltype(&::FindNextUrlCacheEntryW) FindNextUrlCacheEntryW;
    decltype(&::FindFirstUrlCacheEntryExW) FindFirstUrlCacheEntryExW;
    decltype(&::FindNextUrlCacheEntryExW) FindNextUrlCacheEntryExW;
    decltype(&::FindCloseUrlCache) FindCloseUrlCache;
    decltype(&::GetUrlCacheEntryInfoExW) GetUrlCacheEntryInfoExW;
    decltype(&::DeleteUrlCacheEntryW) DeleteUrlCacheEntryW;
};

// wininet.dll from the system folder, loaded on the first call and kept for the life of the
// process. Null, with the reason in GetLastError(), when the library or one of these functions is
// missing; every later call answers the same.
[[nodiscard]] const WinInetApi* WinInet() noexcept;
