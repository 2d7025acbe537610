/*
 * Fetches rating files and sends ratings over HTTP through WinINet, and reads the local rating
 * files. HttpDownloadToFile runs Fetch on a worker thread that shares a Transfer record with the
 * caller. The caller polls until the thread is done, the time limit passes or the hooks stop it;
 * if the thread is not done, the caller cancels by closing the session and detaching the thread.
 * RatingsClient builds on it: DownloadRatingFile fetches into a _new file, moves it over the
 * current one and records the day in the registry, and SendRating puts the request in the address
 * and parses the answer file. Its busy flag allows one request at a time.
 */
#include "performance/ratings_client.h"

#include <objbase.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "core/debug_log.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings_win.h"
#include "core/text_file.h"
#include "core/trim.h"
#include "core/unique_resource.h"
#include "core/wininet_api.h"

namespace {
// Only a loaded WinINet hands out handles, so closing one finds it loaded.
void CloseInternet(HINTERNET handle) noexcept {
    if (const WinInetApi* net = WinInet())
        net->InternetCloseHandle(handle);
}

struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { CloseInternet(h); }
};
using UniqueInternet = UniqueResource<InternetHandleTraits>;

// Looks the code up in wininet.dll's message table as well as the system's, trims the text, and
// falls back to "Network error <code>" when no text is found.
std::wstring InternetErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        GetModuleHandleW(L"wininet.dll"), error, 0,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length ? Trim(std::wstring_view(text, length)) : std::wstring();
    LocalFree(text);
    if (result.empty())
        result = L"Network error " + std::to_wstring(error);
    return result;
}

// What the download thread and the waiting caller share. The caller cancels by closing the session
// and stops waiting; the thread leaves the handles alone then, and ends whenever the network lets it
// (it touches nothing but this record, which it co-owns).
struct Transfer {
    // Guards every other field; the thread and the caller touch them only while holding it.
    std::mutex lock;
    // Set by the thread once the session is open, and cleared by whichever side closes it; once
    // cancelled is set, the thread no longer closes it.
    HINTERNET session = nullptr;
    bool cancelled = false;
    // Set by the thread last, after result and body are stored, so the caller reads them only once
    // it sees done.
    bool done = false;
    DownloadResult result;
    std::vector<std::uint8_t> body;
};

// Gives the connect, send and receive timeouts each the full timeoutMs, while the caller's
// deadline uses the same value for the whole transfer.
void SetTimeouts(const WinInetApi& net, HINTERNET handle, DWORD ms) {
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        net.InternetSetOptionW(handle, option, &ms, sizeof(ms));
}

// Runs on the worker thread. Every early return leaves result.ok as constructed; only a complete
// body within the limit sets it.
DownloadResult Fetch(const HttpSettings& settings,
                     const std::wstring& url,
                     std::vector<std::uint8_t>& body,
                     Transfer& transfer) {
    DownloadResult result;
    const WinInetApi* loaded = WinInet();
    if (!loaded) {
        result.reason = InternetErrorText(GetLastError());
        return result;
    }
    const WinInetApi& net = *loaded;
    // Host and port as "host:port", so "proxy" and "8080" give "proxy:8080"; an empty port leaves
    // the host alone.
    const std::wstring proxy =
        settings.proxyHost + (settings.proxyPort.empty() ? L"" : L":" + settings.proxyPort);
    HINTERNET session =
        net.InternetOpenW(L"CX2016", settings.useProxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT,
                          settings.useProxy ? proxy.c_str() : nullptr, nullptr, 0);
    if (!session) {
        result.reason = InternetErrorText(GetLastError());
        return result;
    }
    {
        // Publishing the session lets the caller abort by closing it. If the caller already gave
        // up, no one else would close this session, so it is closed here.
        std::lock_guard guard(transfer.lock);
        if (transfer.cancelled) {
            net.InternetCloseHandle(session);
            return result;
        }
        transfer.session = session;
    }
    SetTimeouts(net, session, settings.timeoutMs);

    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    // InternetCrackUrlW copies the parts into these buffers. Path and extra are each one longer
    // than the whole URL, so they cannot be too short, and on success each length holds the
    // characters copied.
    std::wstring host(1024, L'\0'), path(url.size() + 1, L'\0'), extra(url.size() + 1, L'\0');
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!net.InternetCrackUrlW(url.c_str(), 0, 0, &parts)) {
        result.reason = L"Invalid address: " + url;
        return result;
    }
    host.resize(parts.dwHostNameLength);
    // The request target is path plus extra info: "/startup/?encoded=abc" cracks into "/startup/"
    // and "?encoded=abc", which are joined again here.
    const std::wstring object =
        path.substr(0, parts.dwUrlPathLength) + extra.substr(0, parts.dwExtraInfoLength);
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    UniqueInternet connection(net.InternetConnectW(session, host.c_str(), parts.nPort, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0));
    // Fetch from the server every time and cache nothing, keep the connection, show no dialogs,
    // and use TLS for https addresses.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                  INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_UI | (secure ? INTERNET_FLAG_SECURE : 0);
    UniqueInternet request(connection ? net.HttpOpenRequestW(connection.Get(), L"GET", object.c_str(),
                                                             nullptr, nullptr, nullptr, flags, 0)
                                      : nullptr);
    // A cancelled transfer had its session closed by the caller, which closed these handles too.
    struct ForgetWhenCancelled {
        Transfer& transfer;
        UniqueInternet& connection;
        UniqueInternet& request;
        // Declared after connection and request, so it is destroyed first. On cancel it releases
        // both handles without closing them, before their own destructors would close them a
        // second time.
        ~ForgetWhenCancelled() {
            std::lock_guard guard(transfer.lock);
            if (transfer.cancelled) {
                (void)connection.Release();
                (void)request.Release();
            }
        }
    } forget{transfer, connection, request};
    if (!request) {
        result.reason = InternetErrorText(GetLastError());
        return result;
    }
    // Proxy credentials go on the request only when a proxy and proxy authentication are both
    // chosen.
    if (settings.useProxy && settings.proxyAuth) {
        net.InternetSetOptionW(request.Get(), INTERNET_OPTION_PROXY_USERNAME,
                               const_cast<wchar_t*>(settings.proxyUser.c_str()),
                               static_cast<DWORD>(settings.proxyUser.size()));
        net.InternetSetOptionW(request.Get(), INTERNET_OPTION_PROXY_PASSWORD,
                               const_cast<wchar_t*>(settings.proxyPassword.c_str()),
                               static_cast<DWORD>(settings.proxyPassword.size()));
    }
    if (!net.HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) {
        result.reason = InternetErrorText(GetLastError());
        return result;
    }
    // An unreadable status leaves code as constructed. Any code but 200 returns with the status
    // text as reason and an empty body.
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (net.HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                           nullptr))
        result.code = static_cast<int>(status);
    // The size goes in and comes out in bytes; on success it counts the text without its
    // terminator, hence the division.
    std::wstring reason(256, L'\0');
    size = static_cast<DWORD>(reason.size() * sizeof(wchar_t));
    if (net.HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_TEXT, reason.data(), &size, nullptr))
        result.reason = reason.substr(0, size / sizeof(wchar_t));
    if (result.code != 200)
        return result;
    // An answer announced larger than the limit is refused before a byte of it is read.
    ULONGLONG announced = 0;
    // A missing or unreadable Content-Length leaves announced at 0, so such answers are limited
    // only while reading.
    wchar_t lengthText[32] = {};
    DWORD lengthSize = sizeof(lengthText);
    if (net.HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr))
        announced = _wcstoui64(lengthText, nullptr, 10);
    if (announced > settings.maxBytes) {
        result.reason = L"The answer is larger than " + std::to_wstring(settings.maxBytes) + L" bytes.";
        return result;
    }

    // Reads 64 KiB at a time until a successful read returns 0 bytes. The total is checked before
    // appending: with maxBytes 100000, the second chunk brings it to 131072 and the transfer fails
    // with only the first chunk in body.
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (;;) {
        DWORD read = 0;
        if (!net.InternetReadFile(request.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
            result.reason = InternetErrorText(GetLastError());
            return result;
        }
        if (read == 0)
            break;
        total += read;
        if (total > settings.maxBytes) {
            result.reason = L"The answer is larger than " + std::to_wstring(settings.maxBytes) + L" bytes.";
            return result;
        }
        body.insert(body.end(), buffer.begin(), buffer.begin() + read);
    }
    result.ok = true;
    return result;
}
}  // namespace

// Returns nullopt only when the file cannot be read. Text that DecodeMarkedText recognises is
// returned as decoded, and anything else is read as ANSI.
std::optional<std::wstring> ReadRatingFileText(const std::wstring& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    if (auto decoded = DecodeMarkedText(*bytes))
        return decoded;
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::vector<StartupRating> LoadStartupRatings(const std::wstring& path) {
    auto text = ReadRatingFileText(path);
    return text ? ParseStartupRatings(*text) : std::vector<StartupRating>{};
}

std::vector<ServiceRating> LoadServiceRatings(const std::wstring& path) {
    auto text = ReadRatingFileText(path);
    return text ? ParseServiceRatings(*text) : std::vector<ServiceRating>{};
}

// Each flag is true only for the stored value 1. Fields not read here keep what HttpSettings is
// constructed with.
HttpSettings ReadProxySettings(HKEY root, const std::wstring& optionsKey) {
    HttpSettings settings;
    settings.useProxy = RegReadInteger(root, optionsKey, L"CheckBox_UseProxy") == 1;
    settings.proxyHost = RegReadString(root, optionsKey, L"Edit_Host");
    settings.proxyPort = RegReadString(root, optionsKey, L"Edit_Port");
    settings.proxyAuth = RegReadInteger(root, optionsKey, L"CheckBox_ProxyAuth") == 1;
    settings.proxyUser = RegReadString(root, optionsKey, L"Edit_Username");
    settings.proxyPassword = RegReadString(root, optionsKey, L"Edit_Passwort");
    return settings;
}

DownloadResult HttpDownloadToFile(const HttpSettings& settings,
                                  const std::wstring& url,
                                  const std::wstring& file,
                                  const OperationHooks& hooks) {
    DownloadResult result;
    // The target is made writable and deleted first, so a failed download does not leave the
    // previous file behind unless the deletion itself fails.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(file.c_str());
    auto transfer = std::make_shared<Transfer>();
    // The thread takes copies of settings and url and a share of transfer, so everything it uses
    // outlives a caller that stops waiting and detaches it.
    std::thread worker([settings, url, transfer] {
        DownloadResult fetched;
        std::vector<std::uint8_t> body;
        try {
            fetched = Fetch(settings, url, body, *transfer);
        } catch (...) {
            fetched.ok = false;
            fetched.reason = L"The download failed.";
        }
        // After a cancel the caller has already closed the session, so it is closed here only
        // otherwise; done is set last.
        std::lock_guard guard(transfer->lock);
        if (!transfer->cancelled && transfer->session)
            CloseInternet(transfer->session);
        transfer->session = nullptr;
        transfer->result = std::move(fetched);
        transfer->body = std::move(body);
        transfer->done = true;
    });

    // The deadline counts from the start, so timeoutMs bounds the whole wait, not each step.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timeoutMs);
    bool timedOut = false;
    bool aborted = false;
    // Each turn checks done first, then the deadline, then the hooks, and sleeps 25 ms between
    // turns. A transfer that has finished wins over a deadline reached at the same time.
    for (;;) {
        {
            std::lock_guard guard(transfer->lock);
            if (transfer->done)
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        if (!hooks.Continue()) {
            aborted = true;
            break;
        }
        Sleep(25);
    }
    bool finished = false;
    {
        // done is read again under the lock, since the thread may have finished after the loop's
        // last check. If it has, its result is used even after a timeout or abort.
        std::lock_guard guard(transfer->lock);
        finished = transfer->done;
        if (!finished) {
            // cancelled is set before the session closes, so the thread, taking the same lock,
            // sees it and leaves the handles alone.
            transfer->cancelled = true;
            if (transfer->session)
                CloseInternet(std::exchange(transfer->session, nullptr));
        }
    }
    if (!finished) {
        // Closing the session does not end every blocking call at once; the thread is left to end
        // by itself, so the caller never waits past the limit.
        worker.detach();
        result.timedOut = timedOut;
        result.aborted = aborted;
        // Whole seconds by integer division: 15000 ms gives 15 and 1500 gives 1.
        result.reason = timedOut
                            ? L"No answer within " + std::to_wstring(settings.timeoutMs / 1000) + L" seconds."
                            : L"Aborted.";
        return result;
    }
    worker.join();
    result = std::move(transfer->result);
    // The body reaches the file only after a successful transfer, and a failed write turns the
    // result into a failure.
    if (result.ok && !ReplaceFileBytes(file, transfer->body)) {
        result.ok = false;
        result.reason = L"The file " + file + L" cannot be written.";
    }
    return result;
}

std::wstring RatingFilePath(const std::wstring& dataFolder, RatingKind kind) {
    return dataFolder + (kind == RatingKind::Startup ? L"\\startup.dat" : L"\\services.dat");
}

std::int32_t TodayDayNumber() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DayNumber(now.wYear, now.wMonth, now.wDay);
}

namespace {
const wchar_t* LastDownloadValue(RatingKind kind) {
    return kind == RatingKind::Startup ? L"LastDownload_ST" : L"LastDownload_SM";
}

// Marks the client busy for one request.
class BusyScope {
public:
    // Sets the flag on construction and clears it on destruction, so every return path of a
    // request frees the client.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};
}  // namespace

RatingsClient::RatingsClient(HttpSettings settings,
                             std::wstring dataFolder,
                             HKEY productRoot,
                             std::wstring productKey)
    : settings_(std::move(settings)),
      dataFolder_(std::move(dataFolder)),
      productRoot_(productRoot),
      productKey_(std::move(productKey)) {}

// A missing value counts as 0. Any stored day other than today makes a download due, including a
// later day after the clock was set back.
bool RatingsClient::DownloadDue(RatingKind kind, std::int32_t today) const {
    const wchar_t* value = LastDownloadValue(kind);
    const std::int32_t last = RegValueExists(productRoot_, productKey_, value)
                                  ? RegReadInteger(productRoot_, productKey_, value)
                                  : 0;
    return last != today;
}

RatingFileDownload RatingsClient::DownloadRatingFile(RatingKind kind, const OperationHooks& hooks) {
    RatingFileDownload outcome;
    const bool startup = kind == RatingKind::Startup;
    // newFile is filled before the busy check, so every outcome names it.
    outcome.newFile = dataFolder_ + (startup ? L"\\startup_new.dat" : L"\\services_new.dat");
    if (busy_) {
        outcome.download.reason = L"Another download is running.";
        return outcome;
    }
    BusyScope busy(busy_);
    CreateDirectoryW(dataFolder_.c_str(), nullptr);
    const std::wstring url =
        settings_.serverBase + (startup ? L"/export/startup.dat" : L"/export/services.dat");
    outcome.download = HttpDownloadToFile(settings_, url, outcome.newFile, hooks);
    // A successful but empty download is left where it is and replaces nothing.
    if (!outcome.download.ok || GetFileSizeByName(outcome.newFile) <= 0)
        return outcome;
    // One step: the old file stays until the new one takes its place, and stays on failure.
    const std::wstring target = RatingFilePath(dataFolder_, kind);
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(outcome.newFile.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        outcome.renameFailed = true;
        return outcome;
    }
    outcome.replaced = true;
    // The day is stored only after the move, so a failed replacement is tried again the same day.
    RegWriteInteger(productRoot_, productKey_, LastDownloadValue(kind), TodayDayNumber());
    return outcome;
}

RatingRequestResult RatingsClient::SendRating(RatingKind kind,
                                              const std::wstring& requestText,
                                              const OperationHooks& hooks) {
    RatingRequestResult outcome;
    if (busy_) {
        outcome.busy = true;
        outcome.download.reason = L"Another request is running.";
        return outcome;
    }
    BusyScope busy(busy_);
    CreateDirectoryW(dataFolder_.c_str(), nullptr);
    const std::wstring answerFile = dataFolder_ + L"\\ratingfile.dat";
    // The answer file is deleted before and after the request, so a stale answer from an earlier
    // request is never parsed.
    DeleteFileW(answerFile.c_str());
    const std::string ansi = WideToAnsi(requestText);
    // The request text travels in the query string as base64 of its ANSI bytes.
    const std::string encoded =
        Base64Encode({reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size()});
    const std::wstring url = settings_.serverBase +
                             (kind == RatingKind::Startup ? L"/startup/?encoded=" : L"/services/?encoded=") +
                             std::wstring(encoded.begin(), encoded.end());
    outcome.download = HttpDownloadToFile(settings_, url, answerFile, hooks);
    if (outcome.download.ok) {
        outcome.reply = ReadRatingFileText(answerFile).value_or(L"");
        outcome.answer = ParseRatingAnswer(outcome.reply);
    }
    DeleteFileW(answerFile.c_str());
    return outcome;
}

// Takes the first non-empty trimmed id, from the cryptography key's MachineGuid and then the
// preloading key's ID. Only when both are empty is a new GUID made and stored as ID for later
// calls.
std::wstring RatingMachineId(HKEY root,
                             const std::wstring& cryptographyKey,
                             const std::wstring& preloadingKey) {
    std::wstring id = Trim(RegReadString(root, cryptographyKey, L"MachineGuid"));
    if (!id.empty())
        return id;
    id = Trim(RegReadString(root, preloadingKey, L"ID"));
    if (!id.empty())
        return id;
    GUID guid{};
    wchar_t text[40] = {};
    // StringFromGUID2 returns the characters written including the terminator, 39 for the braced
    // 38-character form; any other result gives an empty id.
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) != 39)
        return {};
    id = text;
    // A failed write is only logged. The new id is still returned, though a later call will make a
    // different one.
    if (!RegWriteString(root, preloadingKey, L"ID", id))
        DebugLog(L"Ratings: the machine id could not be stored");
    return id;
}
