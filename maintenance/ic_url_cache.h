// maintenance/ic_url_cache.h — walking the WinINet URL cache. The filtered enumeration
// (FindFirstUrlCacheEntryExW) is tried first; where the system does not offer it (it fails with an
// error other than "no more items") the plain enumeration is used and the type and address prefix
// are tested here instead.
#pragma once

#include <windows.h>

#include <wininet.h>

#include <cstdint>
#include <string>
#include <vector>

class UrlCacheWalk {
public:
    // pattern: address prefix such as "cookie:", or null for all; filter: entry type bits.
    UrlCacheWalk(const wchar_t* pattern, DWORD filter);
    UrlCacheWalk(const UrlCacheWalk&) = delete;
    UrlCacheWalk& operator=(const UrlCacheWalk&) = delete;
    ~UrlCacheWalk();

    // The next entry, or null at the end (or after an error, written to the debugger output).
    const INTERNET_CACHE_ENTRY_INFOW* Next();
    bool UsedFallback() const { return fallback_; }

private:
    bool Matches(const INTERNET_CACHE_ENTRY_INFOW& entry) const;
    bool Fetch(bool first);
    INTERNET_CACHE_ENTRY_INFOW* Entry() {
        return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer_.data());
    }

    std::wstring pattern_;
    DWORD filter_;
    HANDLE find_ = nullptr;
    bool fallback_ = false;
    bool started_ = false;
    std::vector<std::uint64_t> buffer_;  // 8-byte aligned entry records
};

// The entry's size as a finding shows it: its data size, or its header and record sizes when it
// has no data.
std::int64_t UrlCacheEntrySize(const INTERNET_CACHE_ENTRY_INFOW& entry);
// Whether the cache still knows the address.
bool UrlCacheEntryExists(const std::wstring& url);
