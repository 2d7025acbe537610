// maintenance/ic_url_cache.cpp — the URL-cache walk with its fallback.
#include "maintenance/ic_url_cache.h"

#include <cwctype>

#include "core/debug_log.h"
#include "core/wininet_api.h"

namespace {

// Enumerates WinINet URL-cache entries into one reusable, 8-byte aligned buffer that starts at 4
// MiB and grows on demand. Next() drives Fetch(), which tries the filtered Ex enumeration first.
// When that first call fails with an error other than no-more-items or a short buffer, fallback_
// switches to the plain enumeration, and Matches() then applies the type and prefix tests itself.
// An entry Next() returns lives in the buffer, so the next call overwrites it. Two free helpers
// size an entry for display and probe whether an address is still cached.
constexpr size_t kStartBufferBytes = 4 * 1024 * 1024;

// Folds case one character at a time over the whole prefix. A null text fails, and a text shorter
// than the prefix stops at its terminator, so it is never read past its end. "COOKIE:bob@x"
// matches "cookie:".
bool StartsWithIgnoringCase(const wchar_t* text, const std::wstring& prefix) {
    if (!text)
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] == L'\0' || std::towlower(text[i]) != std::towlower(prefix[i]))
            return false;
    }
    return true;
}

}  // namespace

UrlCacheWalk::UrlCacheWalk(const wchar_t* pattern, DWORD filter)
    : pattern_(pattern ? pattern : L""),
      filter_(filter),
      buffer_(kStartBufferBytes / sizeof(std::uint64_t), 0) {}

UrlCacheWalk::~UrlCacheWalk() {
    if (find_)
        WinInet()->FindCloseUrlCache(find_);  // a handle was found, so the library is loaded
}

bool UrlCacheWalk::Matches(const INTERNET_CACHE_ENTRY_INFOW& entry) const {
    if (!fallback_)
        return true;
    // The filtered walk's rule: every type bit of the filter beyond the normal entry is present.
    const DWORD wanted = filter_ & ~static_cast<DWORD>(NORMAL_CACHE_ENTRY);
    if (wanted ? (entry.CacheEntryType & wanted) != wanted
               : (entry.CacheEntryType & (COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY)) != 0) {
        return false;
    }
    return pattern_.empty() || StartsWithIgnoringCase(entry.lpszSourceUrlName, pattern_);
}

bool UrlCacheWalk::Fetch(bool first) {
    const WinInetApi* net = WinInet();
    if (!net) {
        DebugLog(L"CX: IC URL cache not readable: WinINet missing, error " + std::to_wstring(GetLastError()));
        return false;
    }
    // Four tries at most: each retry follows either a grown buffer or the switch to the plain
    // walk.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer_.size() * sizeof(std::uint64_t));
        bool ok;
        if (first) {
            const wchar_t* pattern = pattern_.empty() ? nullptr : pattern_.c_str();
            // The plain walk gets no pattern: not every system matches it as the filtered one does.
            find_ = fallback_ ? net->FindFirstUrlCacheEntryW(nullptr, Entry(), &size)
                              : net->FindFirstUrlCacheEntryExW(pattern, 0, filter_, 0, Entry(), &size,
                                                               nullptr, nullptr, nullptr);
            ok = find_ != nullptr;
        } else {
            ok = fallback_ ? net->FindNextUrlCacheEntryW(find_, Entry(), &size) != FALSE
                           : net->FindNextUrlCacheEntryExW(find_, Entry(), &size, nullptr, nullptr,
                                                           nullptr) != FALSE;
        }
        if (ok)
            return true;
        const DWORD error = GetLastError();
        if (!first)
            DebugLog(L"CX: IC IE_SEARCHCACHETYPE FindNextUrlCacheEntryEx -> Error " + std::to_wstring(error));
        if (error == ERROR_NO_MORE_ITEMS)
            return false;
        // Grows only when the system asks for more than the buffer holds, adding one word to cover
        // the division's remainder: a request of 5,000,001 bytes gives 625,001 words, which is
        // 5,000,008 bytes.
        if (error == ERROR_INSUFFICIENT_BUFFER && size > buffer_.size() * sizeof(std::uint64_t)) {
            buffer_.assign(size / sizeof(std::uint64_t) + 1, 0);
            continue;
        }
        // Only the first call of the filtered walk may fall back; any later error ends the walk,
        // so one handle is never used by both enumerations.
        if (first && !fallback_ && error != ERROR_INSUFFICIENT_BUFFER) {
            fallback_ = true;  // the filtered walk is not offered here
            continue;
        }
        return false;
    }
    return false;
}

const INTERNET_CACHE_ENTRY_INFOW* UrlCacheWalk::Next() {
    for (;;) {
        const bool first = !started_;
        started_ = true;
        // After the first call, a null handle means the first fetch failed, so later calls end at
        // once and FindNext is never called with a null handle.
        if (!first && !find_)
            return nullptr;
        if (!Fetch(first))
            return nullptr;
        // Entries that Matches rejects, which happens only in the fallback, are skipped by
        // fetching again.
        if (Matches(*Entry()))
            return Entry();
    }
}

std::int64_t UrlCacheEntrySize(const INTERNET_CACHE_ENTRY_INFOW& entry) {
    // Joins the two 32-bit size halves. An entry with no data, with header size 0 and record size
    // 80, shows 80.
    const std::int64_t data = (static_cast<std::int64_t>(entry.dwSizeHigh) << 32) | entry.dwSizeLow;
    return data != 0 ? data : static_cast<std::int64_t>(entry.dwHeaderInfoSize) + entry.dwStructSize;
}

bool UrlCacheEntryExists(const std::wstring& url) {
    const WinInetApi* net = WinInet();
    if (!net)
        return false;
    // A 4 KiB probe: ERROR_INSUFFICIENT_BUFFER still proves the entry exists, so the buffer never
    // has to grow. Any other failure counts as absent.
    std::vector<std::uint64_t> buffer(512);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
    if (net->GetUrlCacheEntryInfoExW(url.c_str(),
                                     reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size,
                                     nullptr, nullptr, nullptr, 0)) {
        return true;
    }
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}
