// maintenance/ic_internal.h — helpers the internet cleaner's source files share.
#pragma once

#include <string>

#include "maintenance/internet_cleaner.h"

// A shell folder with a trailing "\"; empty on failure.
std::wstring IcShellFolder(int csidl);
bool IcFolderExists(const std::wstring& folder);
bool IcFileExists(const std::wstring& file);
// Whole texts equal without regard to case.
bool IcSameText(const std::wstring& a, const std::wstring& b);

// The per-user iteration: the logged-on user, then (when asked) each other profile folder; the
// logged-on user's paths are in place again afterwards, also when a step throws.
template <class Step>
std::int32_t TInternetCleaner::ForEachUser(bool otherUsers, Step step) {
    struct Restore {
        TInternetCleaner& engine;
        ~Restore() { engine.SwitchToUserProfile({}); }
    } restore{*this};
    SwitchToUserProfile({});
    std::int32_t count = step();
    if (otherUsers) {
        for (const auto& user : FUserFolders) {
            if (Stopped())
                break;
            SwitchToUserProfile(user);
            count += step();
        }
    }
    return count;
}

// The whole file as text (UTF-8 or the ANSI code page when not valid UTF-8); empty when unreadable.
std::wstring IcReadTextFile(const std::wstring& file);

// From prefs.js text: the folder of the last "browser.cache.disk.parent_directory" preference,
// with doubled backslashes made single; empty when absent or two characters or fewer.
std::wstring FirefoxCacheParentFromPrefs(const std::wstring& prefs);
