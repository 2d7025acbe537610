// maintenance/ic_ie.cpp — Internet Explorer and Windows history traces: cache, cookie and history
// files, URL-cache cookie and visited entries, typed addresses and the Windows history.
#include <windows.h>

#include <utility>

#include <shlobj.h>

#include <unordered_map>
#include <unordered_set>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/placeholder.h"
#include "core/registry.h"
#include "core/wininet_api.h"
#include "maintenance/ic_internal.h"
#include "maintenance/ic_url_cache.h"

namespace {

// Gives the file name after the last backslash, upper-cased for comparison without regard to case.
// A path with no backslash gives npos + 1 = 0, so the whole text is taken.
std::wstring UpperName(const std::wstring& path) {
    std::wstring name = path.substr(path.rfind(L'\\') + 1);
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

}  // namespace

std::int32_t TInternetCleaner::SearchCacheIE() {
    DebugLog(L"SEARCH_CACHE_IE_FILES");
    const auto walk = [&](const std::wstring& folder, bool skipCounters) {
        return ListTree(folder, L"*.*", kIcCache, bt_ie, true, true, [&](const std::wstring& file) {
            const std::wstring name = UpperName(file);
            return name == L"DESKTOP.INI" || name == L"INDEX.DAT" ||
                   (skipCounters && name == L"COUNTERS.DAT");
        });
    };
    std::int32_t count = 0;
    const std::wstring folderA = FUserDataPath_Local + L"Microsoft\\Windows\\Temporary Internet Files\\";
    if (!FUserDataPath_Local.empty() && IcFolderExists(folderA)) {
        count += walk(folderA, true);
    } else if (env_.local.empty()) {  // the shell's cache folder belongs to the real profile only
        std::wstring folderB = IcShellFolder(CSIDL_INTERNET_CACHE);
        // More than three characters rules out an empty result and a bare drive root such as C:\.
        if (folderB.size() > 3)
            count += walk(folderB, false);
    }
    if (!FUserDataPath_Local.empty())
        count += walk(FUserDataPath_Local + L"Microsoft\\Feeds Cache\\", false);
    return count;
}

// Every entry that reaches here counts as scanned, including rejected ones and those met by a
// deletion walk. An entry is refused when it lacks the normal flag or a source URL, when it is no
// longer in the cache, or when it is a cookie of a site on the kept list.
bool TInternetCleaner::Accept_CacheEntry(const INTERNET_CACHE_ENTRY_INFOW& entry) {
    ++Stat_ScannedDBEntries;
    if (!(entry.CacheEntryType & NORMAL_CACHE_ENTRY) || !entry.lpszSourceUrlName)
        return false;
    if (!UrlCacheEntryExists(entry.lpszSourceUrlName))
        return false;
    if ((entry.CacheEntryType & COOKIE_CACHE_ENTRY) && LIST_COOKIES_TRUST.IsSafe(entry.lpszSourceUrlName))
        return false;
    return true;
}

// Turns each accepted entry of one URL-cache walk into a finding whose kind follows kindFlag: the
// cookie and history flags map to their kinds, anything else to cache. The set starts with the
// URLs of checked, not yet deleted IE findings and gains each URL added here, so an address is
// added at most once per walk.
std::int32_t TInternetCleaner::IE_SEARCHCACHETYPE(const wchar_t* pattern,
                                                  std::uint32_t kindFlag,
                                                  std::uint32_t filter) {
    std::unordered_set<std::wstring> listed;
    findings_.ForEach([&](const IcNode& node) {
        if (node.IsChecked() && !node.Data.Deleted && node.Data.BrowserTyp == bt_ie && !node.Data.URL.empty())
            listed.insert(node.Data.URL);
    });
    UrlCacheWalk walk(pattern, filter);
    std::int32_t count = 0;
    bool first = true;
    for (const INTERNET_CACHE_ENTRY_INFOW* entry = walk.Next(); entry; entry = walk.Next()) {
        // Each entry is a step, whatever becomes of it: the hooks are asked after the one before.
        if (!std::exchange(first, false) && !KeepGoing())
            break;
        if (!Accept_CacheEntry(*entry))
            continue;
        const std::wstring url = entry->lpszSourceUrlName;
        // insert reports false for a URL already in the set, and that is how duplicates are
        // dropped.
        if (url.empty() || !listed.insert(url).second)
            continue;
        TTreeData_IC data;
        data.BrowserTyp = bt_ie;
        data.Typ = kindFlag == COOKIE_CACHE_ENTRY       ? kIcCookies
                   : kindFlag == URLHISTORY_CACHE_ENTRY ? kIcHistory
                                                        : kIcCache;
        data.Size = UrlCacheEntrySize(*entry);
        data.Details = url;
        data.URL = url;
        if (data.Typ == kIcCookies) {
            const std::wstring local = entry->lpszLocalFileName ? entry->lpszLocalFileName : L"";
            // A cookie shows its local file's name, the whole text when there is no backslash, or
            // nothing when the entry has no local file.
            data.Display =
                local.substr(local.rfind(L'\\') == std::wstring::npos ? 0 : local.rfind(L'\\') + 1);
        } else {
            // The last part of the address; a final "/" is not taken as the separator.
            const auto slash = url.size() > 1 ? url.rfind(L'/', url.size() - 2) : std::wstring::npos;
            data.Display = slash == std::wstring::npos ? url : url.substr(slash + 1);
        }
        gICFoundBytes += data.Size;
        AddFinding(std::move(data));
        ++count;
    }
    return count;
}

// Deletes the URL-cache entries whose URL belongs to a checked, not yet deleted IE finding; with
// none checked it returns 0 without walking. Matches and their sizes are gathered first, then
// deleted one by one. Only a successful deletion marks the finding deleted and adds to the counts.
std::int32_t TInternetCleaner::IE_DELETECACHETYPE(const wchar_t* pattern, std::uint32_t filter) {
    std::unordered_map<std::wstring, IcNode*> checked;
    findings_.ForEach([&](IcNode& node) {
        if (node.IsChecked() && !node.Data.Deleted && node.Data.BrowserTyp == bt_ie && !node.Data.URL.empty())
            checked.emplace(node.Data.URL, &node);
    });
    if (checked.empty())
        return 0;
    UrlCacheWalk walk(pattern, filter);
    std::vector<std::pair<std::wstring, std::int64_t>> chosen;
    for (const INTERNET_CACHE_ENTRY_INFOW* entry = walk.Next(); entry; entry = walk.Next()) {
        // Accept_CacheEntry comes first so that an entry without a source URL never reaches the
        // map lookup.
        if (Accept_CacheEntry(*entry) && checked.count(entry->lpszSourceUrlName))
            chosen.emplace_back(entry->lpszSourceUrlName, UrlCacheEntrySize(*entry));
        if (!KeepGoing())
            break;
    }
    BeginProgress(static_cast<std::int64_t>(chosen.size()));
    // Deleted after the walk: the enumeration is not disturbed by its own removals.
    std::int32_t count = 0;
    // The WinInet functions are looked up only when there is something to delete. Without them no
    // entry is deleted, but progress still steps.
    const WinInetApi* net = chosen.empty() ? nullptr : WinInet();
    for (const auto& [url, size] : chosen) {
        if (Stopped())
            break;
        TTreeData_IC& data = checked[url]->Data;
        if (net && net->DeleteUrlCacheEntryW(url.c_str())) {
            data.Deleted = true;
            ++Stat_DeletedDBEntries;
            ++Stat_DeletedTreeObjects_forWartungsScan;
            Stat_DeletedBytes += size;
            ++count;
        }
        StepProgress();
        if (!KeepGoing())
            break;
    }
    return count;
}

// Searches URL-cache cookie entries first, then the files of five folders: DOM store and user-data
// XML files and INetCookies text files. The filter drops any file whose path the kept-sites list
// calls safe.
std::int32_t TInternetCleaner::SearchCookiesIE() {
    std::int32_t count =
        IE_SEARCHCACHETYPE(L"cookie:", COOKIE_CACHE_ENTRY, COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
    const struct {
        const std::wstring* base;
        const wchar_t* folder;
        const wchar_t* mask;
    } places[] = {
        {&FUserDataPath_Local, L"Microsoft\\Internet Explorer\\DOMStore\\", L"*.xml"},
        {&FUserDataPath_LocalLow, L"Microsoft\\Internet Explorer\\DOMStore\\", L"*.xml"},
        {&FUserDataPath_Roaming, L"Microsoft\\Internet Explorer\\UserData\\Low\\", L"*.xml"},
        {&FUserDataPath_Local, L"Microsoft\\Windows\\INetCookies\\", L"*.txt"},
        {&FUserDataPath_Local, L"Microsoft\\Windows\\INetCookies\\Low\\", L"*.txt"},
    };
    for (const auto& place : places) {
        if (!place.base->empty()) {
            count += ListTree(*place.base + place.folder, place.mask, kIcCookies, bt_ie, true, true,
                              [&](const std::wstring& file) { return LIST_COOKIES_TRUST.IsSafe(file); });
        }
    }
    return count;
}

// Searches URL-cache visited entries first, then the recovery and History.IE5 folders of the local
// profile, leaving out desktop.ini. Without a local path, only the cache entries are searched.
std::int32_t TInternetCleaner::SearchHistoryIE() {
    std::int32_t count =
        IE_SEARCHCACHETYPE(L"visited:", URLHISTORY_CACHE_ENTRY, URLHISTORY_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
    if (FUserDataPath_Local.empty())
        return count;
    for (const wchar_t* folder : {L"Microsoft\\Internet Explorer\\Recovery\\High\\",
                                  L"Microsoft\\Internet Explorer\\Recovery\\Last Active\\",
                                  L"Microsoft\\Windows\\History\\Low\\History.IE5\\"}) {
        count += ListTree(FUserDataPath_Local + folder, L"*.*", kIcHistory, bt_ie, true, true,
                          [](const std::wstring& file) { return UpperName(file) == L"DESKTOP.INI"; });
    }
    return count;
}

std::int32_t TInternetCleaner::Delete_IE_Cache(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return IE_DELETECACHETYPE(nullptr, NORMAL_CACHE_ENTRY);
}

std::int32_t TInternetCleaner::Delete_IE_Cookies(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return IE_DELETECACHETYPE(L"cookie:", COOKIE_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
}

std::int32_t TInternetCleaner::Delete_IE_History(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return IE_DELETECACHETYPE(L"visited:", URLHISTORY_CACHE_ENTRY | NORMAL_CACHE_ENTRY);
}

std::int32_t TInternetCleaner::Search_IE_TypedURLs(const std::wstring& detailsTemplate,
                                                   const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    HKEY root = env_.typedUrlsRoot;
    std::wstring key = env_.typedUrlsKey;
    RedirectCurrentUserKey(root, key);
    std::vector<std::wstring> names;
    RegEnumValueNames(root, key, names);
    if (names.empty())
        return 0;
    Stat_ScannedRegValues += static_cast<std::uint32_t>(names.size());
    std::int64_t size = 0;
    for (const auto& name : names)
        size += static_cast<std::int64_t>(name.size() + RegReadString(root, key, name).size());
    const std::wstring number = std::to_wstring(names.size());
    TTreeData_IC data;
    data.BrowserTyp = bt_ie;
    data.Typ = kIcOther;
    data.Size = size;
    data.Display = number + L" URLs";
    data.Details = FillPlaceholder(detailsTemplate, L"%1", number);
    AddFinding(std::move(data));
    return static_cast<std::int32_t>(names.size());
}

// Deletes every value under the key without asking KeepGoing. A value counts only when it is gone
// afterwards, so the result does not rest on the delete call's own report.
std::int32_t TInternetCleaner::Delete_IE_TypedURLs(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    HKEY root = env_.typedUrlsRoot;
    std::wstring key = env_.typedUrlsKey;
    RedirectCurrentUserKey(root, key);
    std::vector<std::wstring> names;
    RegEnumValueNames(root, key, names);
    std::int32_t count = 0;
    for (const auto& name : names) {
        RegDeleteValue(root, key, name);
        if (!RegValueExists(root, key, name))
            ++count;
    }
    Stat_DeletedRegValues += static_cast<std::uint32_t>(count);
    return count;
}

// A failed count, such as the E_NOTIMPL that Wine answers, is taken as zero entries. All counted
// entries add to Stat_ScannedDBEntries, but one entry or none gives no finding.
std::int32_t TInternetCleaner::Search_WindowsVerlauf(const std::wstring& display,
                                                     const std::wstring& detailsTemplate,
                                                     const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    std::uint32_t entries = 0;
    if (FAILED(env_.urlHistory->CountEntries(entries)))
        entries = 0;
    Stat_ScannedDBEntries += entries;
    if (entries <= 1)
        return 0;
    TTreeData_IC data;
    data.BrowserTyp = bt_ie;
    data.Typ = kIcWindowsHistory;
    data.Display = display;
    data.Details = FillPlaceholder(detailsTemplate, L"%1", std::to_wstring(entries));
    AddFinding(std::move(data));
    return 1;
}

// Clears the whole Windows history once for each checked, undeleted Windows-history finding. A
// failure records a database-error issue and leaves the finding unmarked. The result is true when
// at least one clearing succeeded.
bool TInternetCleaner::Delete_WindowsVerlauf(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    bool handled = false;
    for (IcNode* node = findings_.GetFirst(); node; node = findings_.GetNext(node)) {
        if (!node->IsChecked() || node->Data.Typ != kIcWindowsHistory || node->Data.Deleted)
            continue;
        const HRESULT hr = env_.urlHistory->Clear();
        if (FAILED(hr)) {
            // Left checked: the history was not cleared, and saying so is better than a false mark.
            issues_.push_back(
                {bt_ie, IcBrowserIssue::kDatabaseError, {}, L"the Windows history could not be cleared"});
            continue;
        }
        node->Data.Deleted = true;
        ++Stat_DeletedTreeObjects_forWartungsScan;
        ++Stat_DeletedDBEntries;
        handled = true;
    }
    return handled;
}
