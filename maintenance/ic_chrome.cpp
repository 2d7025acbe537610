// maintenance/ic_chrome.cpp — Chrome traces of the default profile: cache and local storage,
// cookie rows, history files and jump-list icons, session files and Flash cookies.
#include <windows.h>

#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "maintenance/ic_internal.h"

// For each user, when the flag allows: a whole cache walk plus two local-storage walks, one for
// journal files and one for http* files. Each walk counts as a folder walk, and the three counts
// are summed.
std::int32_t TInternetCleaner::SearchCacheChrome() {
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_CHROME, [&]() -> std::int32_t {
        if (FUserDataPath_Local.empty())
            return 0;
        // A Chrome that IsRunningNoted reports gives that user no cache findings.
        if (IsRunningNoted(bt_Chrome))
            return 0;
        const std::wstring profile = ChromeDefaultFolder();
        std::int32_t count = AddTree(profile + L"\\Cache\\", L"*.*", kIcCache, bt_Chrome);
        count += AddTree(profile + L"\\Local Storage\\", L"*.localstorage-journal", kIcCache, bt_Chrome);
        count += AddTree(profile + L"\\Local Storage\\", L"http*.localstorage", kIcCache, bt_Chrome);
        return count;
    });
}

// Cookies are read only from the profile that SwitchToUserProfile({}) selects; other users are not
// searched. A missing or locked Cookies file returns 0 before the running check, so it raises no
// running message.
std::int32_t TInternetCleaner::SearchCookiesChrome() {
    SwitchToUserProfile({});
    if (FUserDataPath_Local.empty() || !IcFolderExists(ChromeDefaultFolder()))
        return 0;
    const std::wstring file = ChromeDefaultFolder() + L"\\Cookies";
    if (!IcFileExists(file) || IsFileLocked(file))
        return 0;
    if (IsRunningNoted(bt_Chrome))
        return 0;
    return ReadCookieRows(bt_Chrome, file);
}

// The per-user iteration over the users' Chrome default profiles that exist.
template <class Step>
std::int32_t TInternetCleaner::ForEachChromeProfile(Step step) {
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_CHROME, [&]() -> std::int32_t {
        const std::wstring profile = ChromeDefaultFolder();
        if (FUserDataPath_Local.empty() || !IcFolderExists(profile))
            return 0;
        return step(profile);
    });
}

std::int32_t TInternetCleaner::SearchHistoryChrome() {
    // Checked once, before the per-user loop, so a running Chrome skips every user's history.
    if (SkipRunning(bt_Chrome))
        return 0;
    return ForEachChromeProfile([&](const std::wstring& profile) {
        // Each name starts with a backslash because OfferFiles appends it to the profile as it
        // stands; missing or locked files add nothing.
        std::int32_t count = OfferFiles(
            profile,
            {L"\\History", L"\\Archived History", L"\\Visited Links", L"\\Current Tabs", L"\\Last Tabs",
             L"\\Top Sites", L"\\History Provider Cache", L"\\Network Action Predictor"},
            kIcHistory, bt_Chrome);
        // OfferTree walks do not count as folder walks, so history adds nothing to
        // Stat_ScannedFolders.
        count += OfferTree(profile + L"\\", L"History Index*", kIcHistory, bt_Chrome);
        count += OfferTree(profile + L"\\JumpListIcons\\", L"*.tmp", kIcHistory, bt_Chrome);
        count += OfferTree(profile + L"\\JumpListIconsOld\\", L"*.tmp", kIcHistory, bt_Chrome);
        return count;
    });
}

std::int32_t TInternetCleaner::SEARCH_Chrome_SessionFiles(const OperationHooks& hooks) {
    // Binds these hooks to steps_ for this call only.
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_Chrome))
        return 0;
    return ForEachChromeProfile([&](const std::wstring& profile) {
        return OfferFiles(profile, {L"\\Current Session", L"\\Last Session"}, kIcOther, bt_Chrome);
    });
}

// Listed also while Chrome runs; the deletion skips the files it holds open.
std::int32_t TInternetCleaner::SEARCH_CHROME_FLASHCOOKIES(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    // AddTree tests no lock and counts a folder walk for each user searched.
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_CHROME, [&]() -> std::int32_t {
        if (FUserDataPath_Local.empty())
            return 0;
        return AddTree(ChromeDefaultFolder() + L"\\Pepper Data\\Shockwave Flash\\", L"*.sol", kIcOther,
                       bt_Chrome);
    });
}
