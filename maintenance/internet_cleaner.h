// maintenance/internet_cleaner.h — the internet cleaner engine: finds the traces browsers leave in
// the user's profiles (cache, cookies, histories, sessions, icons) and removes the checked ones.
// It fills a list of findings and knows no windows; the page shows the list and drives the engine,
// passing each search and deletion its hooks (asked after each step; progress of the deletions).
// A browser that runs, or a database that cannot be read or changed, is skipped with an entry in
// Issues(); the rest of the search or deletion goes on.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/link_free_paths.h"
#include "core/operation_pump.h"
#include "maintenance/ic_findings.h"
#include "maintenance/ic_safe_cookies.h"
#include "maintenance/ic_sqlite.h"
#include "maintenance/operation_steps.h"

struct _INTERNET_CACHE_ENTRY_INFOW;

// Tells whether a process with the given executable file name runs.
class ProcessProbe {
public:
    virtual ~ProcessProbe() = default;
    virtual bool IsRunning(std::wstring_view exeName) const = 0;
};
std::unique_ptr<ProcessProbe> MakeSystemProcessProbe();

// The shell's history of visited pages (IUrlHistoryStg2). Errors come back as HRESULTs.
class UrlHistoryStore {
public:
    virtual ~UrlHistoryStore() = default;
    virtual HRESULT CountEntries(std::uint32_t& count) = 0;
    virtual HRESULT Clear() = 0;
};
std::unique_ptr<UrlHistoryStore> MakeSystemUrlHistory();

// Where the engine looks: the logged-on user's application-data folders (with trailing "\"), the
// DLL and the system facilities. Defaults are the real ones.
struct IcEnvironment {
    std::wstring roaming;    // empty: the shell's CSIDL_APPDATA
    std::wstring local;      // empty: the shell's CSIDL_LOCAL_APPDATA
    std::wstring sqliteDll;  // empty: gProgramFolder + "\sqlite3.dll"
    // The typed addresses; the key is passed through RedirectCurrentUserKey.
    HKEY typedUrlsRoot = HKEY_CURRENT_USER;
    std::wstring typedUrlsKey = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
    std::unique_ptr<ProcessProbe> processes;
    std::unique_ptr<UrlHistoryStore> urlHistory;
};

class TInternetCleaner {
public:
    explicit TInternetCleaner(IcFindings& findings, IcEnvironment environment = {});
    TInternetCleaner(const TInternetCleaner&) = delete;
    TInternetCleaner& operator=(const TInternetCleaner&) = delete;
    ~TInternetCleaner();

    void NewSearch();
    bool is_Browser_running(TBrowserType browser) const;
    std::int32_t Count_Objects_BrowserType(TBrowserType browser) const;
    std::int32_t Count_Objects_Typ(TBrowserType browser, std::int32_t typ) const;
    void UnCheck_allItems_of_thisBrowser(TBrowserType browser);
    void RemoveDeletedObjects();
    void RemoveNONDeletedObjects();
    const std::vector<IcBrowserIssue>& Issues() const { return issues_; }
    void ClearIssues() { issues_.clear(); }

    // Searches; each returns the number of findings added.
    std::int32_t Search_Cache(TBrowserType browser, const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_Cookies(TBrowserType browser, const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_History(TBrowserType browser, const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_IE_TypedURLs(const std::wstring& detailsTemplate,
                                     const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_WindowsVerlauf(const std::wstring& display,
                                       const std::wstring& detailsTemplate,
                                       const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_FireFox_DownloadHistory(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Search_FireFox_FormHistory(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t SEARCH_FireFox_Other(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t SEARCH_Chrome_SessionFiles(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t SEARCH_CHROME_FLASHCOOKIES(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t SEARCH_OPERA_ICONS(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t SEARCH_Opera_DownloadHistory(const OperationHooks& hooks = DefaultOperationHooks());
    bool SEARCH_FORMDATA_SAFARI(const OperationHooks& hooks = DefaultOperationHooks());

    // Deletions; each returns the number of findings (or statements) it handled.
    std::int32_t Delete(bool onlyVisible, const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_FireFox_Cookies(bool onlyVisible,
                                        const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_Chrome_Cookies(bool onlyVisible,
                                       const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_FireFox_HistoryVisits(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_IE_Cache(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_IE_Cookies(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_IE_History(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Delete_IE_TypedURLs(const OperationHooks& hooks = DefaultOperationHooks());
    bool Delete_WindowsVerlauf(const OperationHooks& hooks = DefaultOperationHooks());
    std::int32_t Uncheck_Safe_Cookies_inTree(bool onlyVisible);

    // Profile switching for the searches of other users; empty = the logged-on user.
    void SwitchToUserProfile(const std::wstring& profileFolder);
    const std::vector<std::wstring>& UserFolders() const { return FUserFolders; }
    const std::vector<std::wstring>& FireFoxProfileDirs() const { return FireFox_ProfileDirs; }

    SafeCookieList LIST_COOKIES_TRUST;
    // Caption of the Firefox visit-history finding; the page sets its translated text.
    std::wstring Text_History = L"History";
    bool Status_Search = false;
    bool Status_Delete = false;
    std::uint32_t Stat_DeletedFiles = 0;
    std::int64_t Stat_DeletedBytes = 0;
    std::uint32_t Stat_DeletedRegValues = 0;
    std::uint32_t Stat_DeletedDBEntries = 0;
    std::uint32_t Stat_ScannedFiles = 0;
    std::uint32_t Stat_ScannedFolders = 0;
    std::uint32_t Stat_ScannedRegValues = 0;
    std::uint32_t Stat_ScannedDBEntries = 0;
    std::uint32_t Stat_DeletedTreeObjects_forWartungsScan = 0;
    bool FLAG_RECYCLEFILES = false;
    bool FLAG_SEARCHOTHERUSERFOLDERS_FIREFOX = false;
    bool FLAG_SEARCHOTHERUSERFOLDERS_CHROME = false;
    bool FLAG_SEARCHOTHERUSERFOLDERS_OPERA = false;

private:
    friend class IcTestAccess;

    // Adding findings.
    bool Add_FileObject(const std::wstring& path, std::int32_t typ, TBrowserType browser);
    bool Add_FileObject_IfFree(const std::wstring& path, std::int32_t typ, TBrowserType browser);
    void Add_FileObject_FromEnum(const std::wstring& folder,
                                 std::int32_t typ,
                                 TBrowserType browser,
                                 std::int64_t size,
                                 const std::wstring& name);
    std::int32_t AddTree(const std::wstring& folder,
                         const std::wstring& mask,
                         std::int32_t typ,
                         TBrowserType browser);
    std::int32_t OfferTree(const std::wstring& folder,
                           const std::wstring& mask,
                           std::int32_t typ,
                           TBrowserType browser);
    // Lists a folder's tree and adds its files: offered (only when free) or added; `counted` makes
    // the walk count in Stat_ScannedFolders; `skip` leaves files out by path.
    std::int32_t ListTree(const std::wstring& folder,
                          const std::wstring& mask,
                          std::int32_t typ,
                          TBrowserType browser,
                          bool offer,
                          bool counted,
                          const std::function<bool(const std::wstring&)>& skip = {});
    std::int32_t OfferFiles(const std::wstring& base,
                            std::initializer_list<const wchar_t*> names,
                            std::int32_t typ,
                            TBrowserType browser);
    IcNode* AddFinding(TTreeData_IC data);
    // True when no folder from the file's own up to the folder its search walk started from (that
    // one included; else up to the drive's root) is a junction, link or mount point now.

    // Runs `step` for the logged-on user and, when asked, for every other profile folder.
    template <class Step>
    std::int32_t ForEachUser(bool otherUsers, Step step);
    template <class Step>
    std::int32_t ForEachChromeProfile(Step step);
    void NoteRunning(TBrowserType browser);
    // The running test with its message, for the profile the fields point at.
    bool IsRunningNoted(TBrowserType browser);
    // The same for the logged-on user, whose paths it puts in place.
    bool SkipRunning(TBrowserType browser);
    void NoteDatabaseError(TBrowserType browser, const std::wstring& file, const std::wstring& message);
    [[nodiscard]] const SqliteApi* Sqlite(TBrowserType browser, const std::wstring& file);
    // After a step: false once the hooks asked to stop.
    bool KeepGoing() { return steps_.Continue(); }
    bool Stopped() const { return steps_.Stopped(); }
    // Hooks for the core's file walks that ask this operation's hooks.
    OperationHooks WalkHooks();

    // Per-browser work (ic_*.cpp).
    std::int32_t SearchCacheIE();
    std::int32_t SearchCookiesIE();
    std::int32_t SearchHistoryIE();
    std::int32_t SearchCacheFirefox();
    std::int32_t SearchCookiesFirefox();
    std::int32_t SearchHistoryFirefox();
    std::int32_t SearchCacheChrome();
    std::int32_t SearchCookiesChrome();
    std::int32_t SearchHistoryChrome();
    std::int32_t SearchCacheOpera();
    std::int32_t SearchCookiesOpera();
    std::int32_t SearchHistoryOpera();
    std::int32_t SearchCacheSafari();
    std::int32_t SearchCookiesSafari();
    std::int32_t SearchHistorySafari();
    std::optional<SqliteDb> OpenWithTable(TBrowserType browser,
                                          const std::wstring& file,
                                          const std::string& table);
    std::int32_t ReadCookieRows(TBrowserType browser, const std::wstring& file);
    std::int32_t OfferFirefoxProfileFiles(std::initializer_list<const wchar_t*> names);
    std::int32_t CountFirefoxVisits(const std::wstring& file, const std::wstring& message);
    bool Accept_CacheEntry(const _INTERNET_CACHE_ENTRY_INFOW& entry);
    std::int32_t IE_SEARCHCACHETYPE(const wchar_t* pattern, std::uint32_t kindFlag, std::uint32_t filter);
    std::int32_t IE_DELETECACHETYPE(const wchar_t* pattern, std::uint32_t filter);
    std::int32_t DeleteDatabaseRows(TBrowserType browser, std::int32_t typ, bool onlyVisible, bool visits);
    std::int32_t DeleteRowsOfDatabase(TBrowserType browser,
                                      const std::wstring& file,
                                      const std::vector<IcNode*>& rows,
                                      bool visits);
    // A deletion's progress: BeginProgress(maximum) at its start, StepProgress per finding handled.
    void BeginProgress(std::int64_t maximum);
    void StepProgress();
    std::wstring FirefoxProfilePath(const std::wstring& base, const std::wstring& profile) const;
    std::wstring ChromeDefaultFolder() const;

    IcFindings& findings_;
    OperationSteps steps_;               // the hooks of the running search or deletion
    LinkFreePaths linkFreePaths_;        // the walks' roots, and the link check before each deletion
    std::wstring currentWalkRootUpper_;  // of the running walk
    std::int64_t progressPosition_ = 0;
    std::int64_t progressMaximum_ = 0;
    IcEnvironment env_;
    SqliteLibrary sqlite_;
    std::vector<IcBrowserIssue> issues_;

    std::wstring OperaPath;
    std::wstring OperaPath_Roaming;
    std::wstring FUserDataPath_Roaming;
    std::wstring FUserDataPath_Local;
    std::wstring FUserDataPath_LocalLow;
    std::vector<std::wstring> FireFox_ProfileDirs;
    std::wstring Cached_OperaPath;
    std::wstring Cached_OperaPath_Roaming;
    std::wstring Cached_FUserDataPath_Roaming;
    std::wstring Cached_FUserDataPath_Local;
    std::wstring Cached_FUserDataPath_LocalLow;
    std::wstring FCurrentUser;
    std::vector<std::wstring> FUserFolders;
};

// The text that names a cookie finding's site, for keeping it (SafeCookieList::Add) and for testing
// it (SafeCookieList::IsSafe): the file of a cookie file, the address of a URL-cache cookie, the
// host of a cookie row.
std::wstring CookieSiteText(const TTreeData_IC& finding);

// Bytes of the file and URL-cache findings added since the last NewSearch.
extern std::int64_t gICFoundBytes;
