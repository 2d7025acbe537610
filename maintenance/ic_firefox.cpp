// maintenance/ic_firefox.cpp — Firefox traces: disk cache and jump-list icons, cookie rows, history
// files and the visit history of places.sqlite, download, form and session files.
#include <windows.h>

#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/text_file.h"
#include "maintenance/ic_internal.h"

// Reads the whole file and decodes it. The share flags let it open a file that another process
// still holds open for writing. A file over 64 MiB (64 << 20 = 67,108,864 bytes), a file that
// cannot be opened, or one that reads as zero bytes gives an empty text. The bytes are first tried
// as strict UTF-8 and, only if that fails, as the ANSI code page.
std::wstring IcReadTextFile(const std::wstring& file) {
    UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!handle || !GetFileSizeEx(handle.Get(), &size) || size.QuadPart > (64 << 20))
        return {};
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        !ReadFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return {};
    // Only the bytes actually read are kept, so a file that shrank between the size query and the
    // read is not padded with zeros.
    bytes.resize(read);
    if (bytes.empty())
        return {};
    UINT codePage = CP_UTF8;
    // With MB_ERR_INVALID_CHARS, this sizing call returns 0 on any invalid UTF-8 sequence, and
    // that 0 is what switches the decoding to CP_ACP.
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, 0);
    if (length == 0) {
        codePage = CP_ACP;
        length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    }
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

// Each line is matched against the key without regard to case by upper-casing both. Upper-casing
// keeps lengths and positions equal, so the offset found in the upper copy also cuts the original
// line. A later match replaces an earlier one, so the last preference wins. Example:
// user_pref("browser.cache.disk.parent_directory", "D:\\FF"); leaves the text between the quotes,
// D:\\FF, which then becomes D:\FF.
std::wstring FirefoxCacheParentFromPrefs(const std::wstring& prefs) {
    const std::wstring key = L"user_pref(\"browser.cache.disk.parent_directory\",";
    std::wstring found;
    for (const auto& line : SplitLines(prefs)) {
        std::wstring upper = line;
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        std::wstring upperKey = key;
        CharUpperBuffW(upperKey.data(), static_cast<DWORD>(upperKey.size()));
        if (const auto at = upper.find(upperKey); at != std::wstring::npos)
            found = line.substr(at + key.size());
    }
    const auto open = found.find(L'"');
    if (open == std::wstring::npos)
        return {};
    std::wstring value = found.substr(open + 1);
    value = value.substr(0, value.find(L'"'));
    // Each doubled backslash loses one character and the search resumes just past the one that
    // remains, so four backslashes become two rather than one.
    for (auto at = value.find(L"\\\\"); at != std::wstring::npos; at = value.find(L"\\\\", at + 1))
        value.erase(at, 1);
    while (!value.empty() && value.back() == L' ')
        value.pop_back();
    while (!value.empty() && value.front() == L' ')
        value.erase(0, 1);
    // A value of two characters or fewer, such as an empty one or a bare drive like D:, counts as
    // no folder.
    return value.size() > 2 ? value : std::wstring();
}

// Runs once per user. For each Firefox profile it adds the Cache tree under both the roaming and
// the local base and lists jump-list .ico files from both. It then adds the Cache tree under any
// custom parent folder read from the roaming prefs.js. No profiles or a running Firefox gives 0
// for that user, and KeepGoing is asked once per profile.
std::int32_t TInternetCleaner::SearchCacheFirefox() {
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX, [&]() -> std::int32_t {
        if (FireFox_ProfileDirs.empty())
            return 0;
        if (IsRunningNoted(bt_FireFox))
            return 0;
        std::int32_t count = 0;
        for (const auto& profile : FireFox_ProfileDirs) {
            if (!KeepGoing())
                break;
            for (const auto* base : {&FUserDataPath_Roaming, &FUserDataPath_Local}) {
                if (!base->empty())
                    count += AddTree(FirefoxProfilePath(*base, profile) + L"\\Cache\\", L"*.*", kIcCache,
                                     bt_FireFox);
            }
            for (const auto* base : {&FUserDataPath_Roaming, &FUserDataPath_Local}) {
                if (!base->empty())
                    count += ListTree(FirefoxProfilePath(*base, profile) + L"\\jumpListCache\\", L"*.ico",
                                      kIcCache, bt_FireFox, false, true);
            }
            if (FUserDataPath_Roaming.empty())
                continue;
            const std::wstring prefs = FirefoxProfilePath(FUserDataPath_Roaming, profile) + L"\\prefs.js";
            if (IcFileExists(prefs)) {
                const std::wstring parent = FirefoxCacheParentFromPrefs(IcReadTextFile(prefs));
                if (!parent.empty())
                    count += AddTree(parent + L"\\Cache\\", L"*.*", kIcCache, bt_FireFox);
            }
        }
        return count;
    });
}

// Only the logged-on user's profiles are read, since no other user folders are visited. Missing or
// locked cookies.sqlite files are skipped. The running check is repeated just before each database
// is read, so a Firefox started during the loop ends it.
std::int32_t TInternetCleaner::SearchCookiesFirefox() {
    SwitchToUserProfile({});
    if (FireFox_ProfileDirs.empty())
        return 0;
    if (IsRunningNoted(bt_FireFox))
        return 0;
    std::int32_t count = 0;
    for (const auto& profile : FireFox_ProfileDirs) {
        if (!KeepGoing())
            break;
        if (FUserDataPath_Roaming.empty())
            continue;
        const std::wstring file = FirefoxProfilePath(FUserDataPath_Roaming, profile) + L"\\cookies.sqlite";
        if (!IcFileExists(file) || IsFileLocked(file))
            continue;
        if (IsRunningNoted(bt_FireFox))
            break;
        count += ReadCookieRows(bt_FireFox, file);
    }
    return count;
}

// Yields one summary finding per places.sqlite rather than one per visit, and returns 1 for it.
// Example: 42 rows and the message History give the details 42 History (places.sqlite). The
// database counts once toward Stat_ScannedDBEntries, and an empty table or any database error adds
// nothing.
std::int32_t TInternetCleaner::CountFirefoxVisits(const std::wstring& file, const std::wstring& message) {
    auto db = OpenWithTable(bt_FireFox, file, "moz_historyvisits");
    if (!db)
        return 0;
    auto stmt = db->Prepare("SELECT count(*) FROM moz_historyvisits");
    if (!stmt) {
        NoteDatabaseError(bt_FireFox, file, stmt.error());
        return 0;
    }
    auto row = stmt->Step();
    if (!row || !*row) {
        NoteDatabaseError(bt_FireFox, file, db->ErrorText());
        return 0;
    }
    ++Stat_ScannedDBEntries;
    const std::int64_t visits = stmt->Int64(0);
    if (visits <= 0)
        return 0;
    TTreeData_IC data;
    data.BrowserTyp = bt_FireFox;
    data.Typ = kIcHistory;
    data.Display = message;
    data.Details = std::to_wstring(visits) + L" " + message + L" (places.sqlite)";
    data.DBFile = std::make_shared<const std::wstring>(file);
    AddFinding(std::move(data));
    return 1;
}

// The running check is made once, before any user. For each profile it offers history.dat and
// history.sqlite, then summarizes the visits in places.sqlite. An empty roaming base ends the
// profile loop for that user, because every profile path is built from it.
std::int32_t TInternetCleaner::SearchHistoryFirefox() {
    if (SkipRunning(bt_FireFox))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX, [&]() -> std::int32_t {
        std::int32_t count = 0;
        for (const auto& profile : FireFox_ProfileDirs) {
            if (!KeepGoing() || FUserDataPath_Roaming.empty())
                break;
            const std::wstring base = FirefoxProfilePath(FUserDataPath_Roaming, profile);
            count += OfferFiles(base, {L"\\history.dat", L"\\history.sqlite"}, kIcHistory, bt_FireFox);
            const std::wstring places = base + L"\\places.sqlite";
            if (!IcFileExists(places))
                continue;
            if (IsRunningNoted(bt_FireFox))
                break;
            count += CountFirefoxVisits(places, Text_History);
        }
        return count;
    });
}

std::int32_t TInternetCleaner::Search_FireFox_DownloadHistory(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_FireFox))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX,
                       [&] { return OfferFirefoxProfileFiles({L"\\downloads.sqlite"}); });
}

std::int32_t TInternetCleaner::Search_FireFox_FormHistory(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_FireFox))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX, [&] {
        return OfferFirefoxProfileFiles({L"\\formhistory.dat", L"\\formhistory.sqlite"});
    });
}

// The session store is listed also while Firefox runs; the deletion leaves it alone then.
std::int32_t TInternetCleaner::SEARCH_FireFox_Other(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX, [&] {
        return OfferFirefoxProfileFiles({L"\\sessionstore.js", L"\\sessionstore.bak"});
    });
}

// Offers the named files of every profile under the roaming base, all as kind kIcOther. It is
// shared by the download, form and session searches.
std::int32_t TInternetCleaner::OfferFirefoxProfileFiles(std::initializer_list<const wchar_t*> names) {
    std::int32_t count = 0;
    for (const auto& profile : FireFox_ProfileDirs) {
        if (!KeepGoing() || FUserDataPath_Roaming.empty())
            break;
        count += OfferFiles(FirefoxProfilePath(FUserDataPath_Roaming, profile), names, kIcOther, bt_FireFox);
    }
    return count;
}
