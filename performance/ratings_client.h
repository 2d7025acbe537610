// performance/ratings_client.h — the community ratings on this machine and on the ratings server:
// reading data\startup.dat and data\services.dat in any of their encodings, the HTTP download with
// its 10-second limit, the daily rating-file download that replaces a file in one step, the rating
// request and the machine id it carries. Knows no windows: the page shows the outcomes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/operation_hooks.h"
#include "performance/ratings_format.h"

// The ratings server of this program; a page or a test may point a client elsewhere.
inline constexpr wchar_t kRatingsServerBase[] = L"http://ratings.corvexa.pellior.net";

// The file's text: a UTF-8 or UTF-16 byte-order mark names its encoding, without one it is the
// system's ANSI code page. nullopt when the file cannot be read.
[[nodiscard]] std::optional<std::wstring> ReadRatingFileText(const std::wstring& path);
// The usable lines of the files; empty when a file is missing or unreadable.
[[nodiscard]] std::vector<StartupRating> LoadStartupRatings(const std::wstring& path);
[[nodiscard]] std::vector<ServiceRating> LoadServiceRatings(const std::wstring& path);

struct HttpSettings {
    std::wstring serverBase = kRatingsServerBase;  // scheme, host, port (and a path) without "/" at the end
    bool useProxy = false;
    std::wstring proxyHost;
    std::wstring proxyPort;
    bool proxyAuth = false;  // basic authentication at the proxy
    std::wstring proxyUser;
    std::wstring proxyPassword;
    DWORD timeoutMs = 10000;               // the whole request, answer included
    std::uint64_t maxBytes = 32ull << 20;  // larger answers are refused
};
// The proxy values of the options key (CheckBox_UseProxy, Edit_Host, Edit_Port, CheckBox_ProxyAuth,
// Edit_Username, Edit_Passwort); missing values mean no proxy.
[[nodiscard]] HttpSettings ReadProxySettings(HKEY root, const std::wstring& optionsKey);

struct DownloadResult {
    bool ok = false;      // the server answered 200 and every byte reached the file
    int code = 0;         // the HTTP status; 0 when no answer came (refused, unknown host, time limit, abort)
    std::wstring reason;  // the status text, or what went wrong
    bool timedOut = false;
    bool aborted = false;  // the hooks asked to stop
};

// GETs `url` into `file`, which is removed first and written only once the whole answer arrived. Redirections
// are followed, nothing is taken from a cache. Waits at most settings.timeoutMs, asking hooks.Continue()
// every 25 ms (the page serves its messages there; false aborts). Each call has its own connection.
[[nodiscard]] DownloadResult HttpDownloadToFile(const HttpSettings& settings,
                                                const std::wstring& url,
                                                const std::wstring& file,
                                                const OperationHooks& hooks);

enum class RatingKind {
    Startup,   // data\startup.dat, /startup/?encoded=, LastDownload_ST
    Services,  // data\services.dat, /services/?encoded=, LastDownload_SM
};

struct RatingFileDownload {
    DownloadResult download;
    bool replaced = false;      // the new file took the old one's place
    bool renameFailed = false;  // downloaded, but the old file could not be replaced (it is kept)
    std::wstring newFile;       // the "_new" file the download went to
};

struct RatingRequestResult {
    DownloadResult download;
    RatingAnswer answer = RatingAnswer::None;
    std::wstring reply;  // the whole answer text
    bool busy = false;   // refused: another request of this client was still waiting
};

// One page's ratings connection: at most one request at a time (the wait serves messages, so a
// second click could otherwise start another).
class RatingsClient {
public:
    RatingsClient(HttpSettings settings, std::wstring dataFolder, HKEY productRoot, std::wstring productKey);

    // Downloads /export/startup.dat (or services.dat) into <data>\startup_new.dat and, when it is not
    // empty, moves it over the rating file in one step; then stores today's day number in
    // LastDownload_ST (or _SM). A failed replacement keeps the old file and records no day.
    RatingFileDownload DownloadRatingFile(RatingKind kind, const OperationHooks& hooks);
    // Whether the automatic download is due: the last successful one was not today.
    [[nodiscard]] bool DownloadDue(RatingKind kind, std::int32_t today) const;

    // Sends the request text (converted to the ANSI code page, in Base64) and reads the answer from
    // <data>\ratingfile.dat, which is removed before and after.
    RatingRequestResult SendRating(RatingKind kind,
                                   const std::wstring& requestText,
                                   const OperationHooks& hooks);

    const HttpSettings& Settings() const noexcept { return settings_; }

private:
    HttpSettings settings_;
    std::wstring dataFolder_;
    HKEY productRoot_;
    std::wstring productKey_;
    bool busy_ = false;
};

[[nodiscard]] std::wstring RatingFilePath(const std::wstring& dataFolder, RatingKind kind);
// Today's day number (local date).
[[nodiscard]] std::int32_t TodayDayNumber();

// The machine id of a rating: MachineGuid under `cryptographyKey`, else ID under `preloadingKey`,
// else a new braced GUID stored there as ID. Empty only when none can be made.
[[nodiscard]] std::wstring RatingMachineId(HKEY root,
                                           const std::wstring& cryptographyKey,
                                           const std::wstring& preloadingKey);
