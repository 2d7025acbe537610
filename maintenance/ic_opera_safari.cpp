// maintenance/ic_opera_safari.cpp — Opera and Safari traces: files only, no databases, no kept
// cookies.
#include <windows.h>

#include "core/environment.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "maintenance/ic_internal.h"

// Runs per user. When an Opera path is set and Opera is not running, it lists the files of five
// cache folders under that path.
std::int32_t TInternetCleaner::SearchCacheOpera() {
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_OPERA, [&]() -> std::int32_t {
        if (OperaPath.empty())
            return 0;
        if (IsRunningNoted(bt_opera))
            return 0;
        std::int32_t count = 0;
        for (const wchar_t* folder :
             {L"\\Cache4\\", L"\\Cache\\", L"\\opCache\\", L"\\temporary_downloads\\", L"\\icons\\cache\\"}) {
            count += ListTree(OperaPath + folder, L"*.*", kIcCache, bt_opera, false, true);
        }
        return count;
    });
}

// Has no per-user iteration and uses only the current paths: cookies4.dat under the Opera path,
// and three cookie files under the roaming Opera path.
std::int32_t TInternetCleaner::SearchCookiesOpera() {
    if (SkipRunning(bt_opera))
        return 0;
    std::int32_t count = OfferFiles(OperaPath, {L"\\cookies4.dat"}, kIcCookies, bt_opera);
    count += OfferFiles(OperaPath_Roaming, {L"\\cookies4.dat", L"\\cookies", L"\\cookies-journal"},
                        kIcCookies, bt_opera);
    return count;
}

// Runs per user. It offers the older history files under both Opera paths, then journal, session,
// history and link files under the roaming path. It also offers the Local Storage journal files,
// the sessions folder, and md.dat under vps.
std::int32_t TInternetCleaner::SearchHistoryOpera() {
    if (SkipRunning(bt_opera))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_OPERA, [&]() -> std::int32_t {
        // A braced list bound to auto becomes a std::initializer_list whose array lives as long as
        // classic, so the two calls below can share it.
        const auto classic = {L"\\vlink4.dat",  L"\\opera.dir",          L"\\global.dat",
                              L"\\viewers.dat", L"\\global_history.dat", L"\\typed_history.xml"};
        std::int32_t count = OfferFiles(OperaPath, classic, kIcHistory, bt_opera);
        count += OfferFiles(OperaPath_Roaming, classic, kIcHistory, bt_opera);
        count += OfferFiles(
            OperaPath_Roaming,
            {L"\\Archived History", L"\\Archived History-journal", L"\\History", L"\\History Provider Cache",
             L"\\History-journal", L"\\session.db", L"\\session.db-journal", L"\\session.dbak",
             L"\\Visited Links", L"\\stash.db-journal", L"\\Thumbnails-journal", L"\\Thumbnails.db-journal",
             L"\\Web Data-journal", L"\\favorites.db-journal", L"\\Origin Bound Certs-journal"},
            kIcHistory, bt_opera);
        if (!OperaPath_Roaming.empty()) {
            count += OfferTree(OperaPath_Roaming + L"\\Local Storage\\", L"*.localstorage-journal",
                               kIcHistory, bt_opera);
            count += OfferTree(OperaPath_Roaming + L"\\sessions\\", L"*.*", kIcHistory, bt_opera);
        }
        if (!OperaPath.empty())
            count += OfferTree(OperaPath + L"\\vps\\", L"md.dat", kIcHistory, bt_opera);
        return count;
    });
}

// Runs per user. It first adds the .tmp files of the two jump-list icon folders, then the stale
// icons. An .idx file whose base name appears nowhere in the text of Persistent.txt is stale. So
// is each .ico file whose name is not in that text but contains a stale base name. A missing or
// empty Persistent.txt stops the search after the jump-list icons.
std::int32_t TInternetCleaner::SEARCH_OPERA_ICONS(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_opera))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_OPERA, [&]() -> std::int32_t {
        std::int32_t count = 0;
        if (!OperaPath_Roaming.empty()) {
            for (const wchar_t* folder : {L"\\Jump List Icons\\", L"\\Jump List IconsOld\\"}) {
                std::vector<std::wstring> icons;
                FindFiles(OperaPath_Roaming + folder, L"*.tmp", icons);
                for (const auto& icon : icons)
                    count += Add_FileObject(icon, kIcOther, bt_opera) ? 1 : 0;
            }
        }
        if (OperaPath.empty())
            return count;
        // Icons the index file no longer names are stale: their .idx and the .ico files of them.
        const std::wstring folder = OperaPath + L"\\Icons\\";
        const std::wstring index = IcFileExists(folder + L"Persistent.txt")
                                       ? IcReadTextFile(folder + L"Persistent.txt")
                                       : std::wstring();
        if (index.empty())
            return count;
        std::vector<std::wstring> staleBases;
        std::vector<std::wstring> idxFiles;
        FindFiles(folder, L"*.idx", idxFiles);
        for (const auto& file : idxFiles) {
            const std::wstring name = file.substr(file.rfind(L'\\') + 1);
            // The base drops the four characters of .idx, so a name of six characters or fewer is
            // skipped: abc.idx, seven characters, leaves abc, while ab.idx is passed over.
            if (name.size() <= 6)
                continue;
            const std::wstring base = name.substr(0, name.size() - 4);
            // find matches anywhere in the index text, so a base that appears inside any longer
            // text there counts as named.
            if (index.find(base) == std::wstring::npos) {
                count += Add_FileObject(file, kIcOther, bt_opera) ? 1 : 0;
                staleBases.push_back(base);
            }
        }
        if (staleBases.empty())
            return count;
        std::vector<std::wstring> icoFiles;
        FindFiles(folder, L"*.ico", icoFiles);
        for (const auto& file : icoFiles) {
            const std::wstring name = file.substr(file.rfind(L'\\') + 1);
            if (index.find(name) != std::wstring::npos)
                continue;
            for (const auto& base : staleBases) {
                // The break adds each .ico file once, even when its name contains several stale
                // base names.
                if (name.find(base) != std::wstring::npos) {
                    count += Add_FileObject(file, kIcOther, bt_opera) ? 1 : 0;
                    break;
                }
            }
        }
        return count;
    });
}

std::int32_t TInternetCleaner::SEARCH_Opera_DownloadHistory(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_opera))
        return 0;
    return ForEachUser(FLAG_SEARCHOTHERUSERFOLDERS_OPERA, [&]() -> std::int32_t {
        return OfferFiles(OperaPath, {L"\\download.dat"}, kIcHistory, bt_opera) +
               OfferFiles(OperaPath_Roaming, {L"\\download.dat"}, kIcHistory, bt_opera);
    });
}

// Offers only cache.db, and only when the local path has at least four characters. The Safari
// names are joined to the path with no separator, so the path is used as ending in a backslash.
std::int32_t TInternetCleaner::SearchCacheSafari() {
    if (SkipRunning(bt_Safari))
        return 0;
    if (FUserDataPath_Local.size() < 4)
        return 0;
    return OfferFiles(FUserDataPath_Local, {L"Apple Computer\\Safari\\cache.db"}, kIcCache, bt_Safari);
}

// Both trees are added whole with AddTree: LocalStorage from the local path and Cookies from the
// roaming path. No kept-sites filter is applied.
std::int32_t TInternetCleaner::SearchCookiesSafari() {
    if (SkipRunning(bt_Safari))
        return 0;
    std::int32_t count = 0;
    if (!FUserDataPath_Local.empty())
        count += AddTree(FUserDataPath_Local + L"Apple Computer\\Safari\\LocalStorage\\", L"*.*", kIcCookies,
                         bt_Safari);
    if (!FUserDataPath_Roaming.empty())
        count += AddTree(FUserDataPath_Roaming + L"Apple Computer\\Safari\\Cookies\\", L"*.*", kIcCookies,
                         bt_Safari);
    return count;
}

// Offers four property lists from the roaming path and downloads.plist from the local path, then
// adds the History and Webpage Previews trees of the local path. All of this uses only the current
// paths.
std::int32_t TInternetCleaner::SearchHistorySafari() {
    if (SkipRunning(bt_Safari))
        return 0;
    std::int32_t count =
        OfferFiles(FUserDataPath_Roaming,
                   {L"Apple Computer\\Safari\\History.plist", L"Apple Computer\\Safari\\LastSession.plist",
                    L"Apple Computer\\Safari\\TopSites.plist", L"Apple Computer\\Safari\\downloads.plist"},
                   kIcHistory, bt_Safari);
    count +=
        OfferFiles(FUserDataPath_Local, {L"Apple Computer\\Safari\\downloads.plist"}, kIcHistory, bt_Safari);
    if (!FUserDataPath_Local.empty()) {
        count += AddTree(FUserDataPath_Local + L"Apple Computer\\Safari\\History\\", L"*.*", kIcHistory,
                         bt_Safari);
        count += AddTree(FUserDataPath_Local + L"Apple Computer\\Safari\\Webpage Previews\\", L"*.*",
                         kIcHistory, bt_Safari);
    }
    return count;
}

// Returns true when the form-values list was offered at least once; a running Safari gives false.
bool TInternetCleaner::SEARCH_FORMDATA_SAFARI(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    if (SkipRunning(bt_Safari))
        return false;
    return OfferFiles(FUserDataPath_Roaming, {L"Apple Computer\\Safari\\Form Values.plist"}, kIcOther,
                      bt_Safari) > 0;
}
