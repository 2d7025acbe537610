/*
 * Tests the ratings client and the ratings format together: rating files decoded from four
 * encodings, the machine id fallback chain, and downloads and rating requests against a local test
 * server. The server's port comes from CX_RATINGS_PORT, and each server test returns early without
 * failing when it is unset. The first path segment of the server base picks the server's behaviour
 * ("ok", "redirect", "empty", "missing", "big", "slow", "a200" and so on), so the client's own
 * paths stay the same in every case. CX_CLOSED_PORT names a port where nothing answers.
 */
#include "performance/ratings_client.h"

#include <doctest/doctest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "core/file_bytes.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings_win.h"
#include "tests/support/fixtures.h"

namespace {
// Returns an empty string when the variable is unset. It widens each byte into one wide character,
// which keeps ASCII values such as port numbers unchanged.
std::wstring EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

// A data folder and a product key of our own, and the test server's address for a mode.
struct Ratings {
    // The declaration order matters: data and product are initialized from temp and scratch, so
    // those two must stay declared first.
    ScratchKey scratch;
    TempFolder temp;
    std::wstring data = temp.File(L"data");
    std::wstring product = scratch.Sub(L"Product");
    std::wstring port = EnvText("CX_RATINGS_PORT");

    // The client writes its "_new" file and ratingfile.dat into this folder, so it has to exist
    // before any download.
    Ratings() { CreateDirectoryW(data.c_str(), nullptr); }
    HttpSettings Server(const std::wstring& mode, const std::wstring& usePort = {}) const {
        HttpSettings settings;
        settings.serverBase = L"http://127.0.0.1:" + (usePort.empty() ? port : usePort) + L"/" + mode;
        return settings;
    }
    RatingsClient Client(const std::wstring& mode) const {
        return RatingsClient(Server(mode), data, scratch.Root(), product);
    }
    std::string File(const wchar_t* name) const { return ReadTestFile(data + L"\\" + name); }
    // Returns false with a message rather than failing, so a run without the server skips these
    // cases.
    bool ServerKnown() const {
        if (port.empty())
            MESSAGE("CX_RATINGS_PORT is not set: run through ratings_http_test.sh");
        return !port.empty();
    }
};

// With bigEndian set, both the mark and every unit are written high byte first. Each wchar_t is
// split into exactly two bytes, which relies on the 16-bit wchar_t of Windows.
std::string Utf16LE(std::wstring_view text, bool bigEndian = false) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}
}  // namespace

TEST_CASE("rating files in every encoding") {
    TempFolder temp;
    // Only the first line survives. The second has count 1, below the minimum of 3, and "broken"
    // has no semicolons, so SplitFields rejects it. The ü in the company name shows whether each
    // encoding was decoded correctly.
    const std::wstring lines = L";M\u00fcller GmbH;tool.exe;Werkzeug;4;3.5\r\n;x;y;z;1;5\r\nbroken\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"ANSI", WideToAnsi(lines)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + WideToUtf8(lines)},
        {"UTF-16LE with mark", Utf16LE(lines)},
        {"UTF-16BE with mark", Utf16LE(lines, true)},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const std::wstring path = temp.File(L"startup.dat");
        REQUIRE(WriteTestFile(path, c.bytes));
        const auto ratings = LoadStartupRatings(path);
        REQUIRE(ratings.size() == 1);
        CHECK(ratings[0].company == L"M\u00fcller GmbH");
        CHECK(ratings[0].filedesc == L"Werkzeug");
        CHECK(ratings[0].average == 3.5f);
    }
    CHECK(LoadServiceRatings(temp.File(L"missing.dat")).empty());

    // 100000 lines, each with a count from 3 to 7 and an average of 2.5, so every line is usable
    // and none may be lost in a large file.
    std::string big;
    for (int i = 0; i < 100000; ++i)
        big += "SVC" + std::to_string(i) + ";" + std::to_string(3 + i % 5) + ";2.5\r\n";
    REQUIRE(WriteTestFile(temp.File(L"services.dat"), big));
    CHECK(LoadServiceRatings(temp.File(L"services.dat")).size() == 100000);
}

TEST_CASE("the machine id: MachineGuid, else the stored id, else a new one kept for next time") {
    ScratchKey scratch;
    const std::wstring crypto = scratch.Sub(L"Cryptography");
    const std::wstring preloading = scratch.Sub(L"Preloading");
    // With both keys empty, a new GUID is made and stored. A braced GUID is 38 characters long.
    const std::wstring id = RatingMachineId(scratch.Root(), crypto, preloading);
    REQUIRE(id.size() == 38);
    CHECK(id.front() == L'{');
    CHECK(RegReadString(scratch.Root(), preloading, L"ID") == id);
    CHECK(RatingMachineId(scratch.Root(), crypto, preloading) == id);
    // A MachineGuid wins over the stored ID, and the blanks around it are trimmed away.
    REQUIRE(RegWriteString(scratch.Root(), crypto, L"MachineGuid", L"  guid-of-the-machine "));
    CHECK(RatingMachineId(scratch.Root(), crypto, preloading) == L"guid-of-the-machine");
}

TEST_CASE("downloading a rating file replaces the old one in one step") {
    Ratings r;
    if (!r.ServerKnown())
        return;
    REQUIRE(WriteTestFile(r.data + L"\\startup.dat", "old"));
    REQUIRE(WriteTestFile(r.data + L"\\services.dat", "old"));
    const struct {
        const char* what;
        const wchar_t* mode;
        RatingKind kind;
        bool replaced;
        int code;
    } cases[] = {
        {"startup.dat", L"ok", RatingKind::Startup, true, 200},
        {"services.dat", L"ok", RatingKind::Services, true, 200},
        {"through a redirection", L"redirect", RatingKind::Startup, true, 200},
        {"an empty file", L"empty", RatingKind::Services, false, 200},
        {"404", L"missing", RatingKind::Startup, false, 404},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        const std::wstring file = RatingFilePath(r.data, c.kind);
        REQUIRE(WriteTestFile(file, "old"));
        const wchar_t* lastValue = c.kind == RatingKind::Startup ? L"LastDownload_ST" : L"LastDownload_SM";
        // Removing the last-download value makes the download due before each case.
        RegDeleteValue(r.scratch.Root(), r.product, lastValue);
        RatingsClient client = r.Client(c.mode);
        CHECK(client.DownloadDue(c.kind, TodayDayNumber()));
        const RatingFileDownload outcome = client.DownloadRatingFile(c.kind, {});
        CHECK(outcome.download.code == c.code);
        CHECK(outcome.replaced == c.replaced);
        // Only a replaced file records today, so the empty file and the 404 leave the download
        // still due.
        CHECK(client.DownloadDue(c.kind, TodayDayNumber()) == !c.replaced);
        if (c.replaced) {
            CHECK_FALSE(FileExists(outcome.newFile));
            const auto loaded = c.kind == RatingKind::Startup ? LoadStartupRatings(file).size()
                                                              : LoadServiceRatings(file).size();
            // The "ok" mode serves two usable lines for each kind.
            CHECK(loaded == 2);
            CHECK(RegReadInteger(r.scratch.Root(), r.product, lastValue) == TodayDayNumber());
        } else {
            CHECK(ReadTestFile(file) == "old");
        }
    }
}

TEST_CASE("a rating file that cannot be replaced stays as it was") {
    Ratings r;
    if (!r.ServerKnown())
        return;
    const std::wstring file = RatingFilePath(r.data, RatingKind::Startup);
    REQUIRE(WriteTestFile(file, "old"));
    // Keeping the file open with read sharing only makes the replacement fail, while the download
    // into the "_new" file still succeeds.
    HANDLE hold =
        CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(hold != INVALID_HANDLE_VALUE);
    RatingsClient client = r.Client(L"ok");
    const RatingFileDownload outcome = client.DownloadRatingFile(RatingKind::Startup, {});
    CloseHandle(hold);
    CHECK(outcome.download.ok);
    CHECK(outcome.renameFailed);
    CHECK_FALSE(outcome.replaced);
    CHECK(ReadTestFile(file) == "old");
    CHECK(client.DownloadDue(RatingKind::Startup, TodayDayNumber()));
}

TEST_CASE("downloads that fail: refused, too slow, too large, aborted") {
    Ratings r;
    if (!r.ServerKnown())
        return;
    const std::wstring target = r.temp.File(L"x.dat");
    {
        // No connection is made, so there is no HTTP status (code 0), the reason still explains
        // the failure, and the target file is not left behind.
        const DownloadResult refused = HttpDownloadToFile(
            r.Server(L"ok", EnvText("CX_CLOSED_PORT")),
            r.Server(L"ok", EnvText("CX_CLOSED_PORT")).serverBase + L"/export/startup.dat", target, {});
        CHECK_FALSE(refused.ok);
        CHECK(refused.code == 0);
        CHECK_FALSE(refused.reason.empty());
        CHECK_FALSE(FileExists(target));
    }
    {
        HttpSettings settings = r.Server(L"big");
        // The status line arrived, so code stays 200 even though the answer is refused for its
        // size.
        settings.maxBytes = 1u << 20;  // the server announces and sends 4 MiB
        const DownloadResult big =
            HttpDownloadToFile(settings, settings.serverBase + L"/export/startup.dat", target, {});
        CHECK_FALSE(big.ok);
        CHECK(big.code == 200);
        CHECK_FALSE(FileExists(target));
    }
    {
        int asked = 0;
        OperationHooks hooks;
        // The hook answers false on its fifth call, so the download against the slow server ends
        // after exactly five polls.
        hooks.continueAfterStep = [&] { return ++asked < 5; };
        HttpSettings settings = r.Server(L"slow");
        const DownloadResult aborted =
            HttpDownloadToFile(settings, settings.serverBase + L"/x", target, hooks);
        CHECK(aborted.aborted);
        CHECK_FALSE(aborted.ok);
        CHECK(asked == 5);
    }
    {
        HttpSettings settings = r.Server(L"slow");  // answers after 12 s; the limit is 10 s
        const auto start = std::chrono::steady_clock::now();
        const DownloadResult slow = HttpDownloadToFile(settings, settings.serverBase + L"/x", target, {});
        // The bounds allow some slack around the 10-second default limit but stay below the
        // server's 12-second delay, so a timeout that never fired would fail the upper check.
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CHECK(slow.timedOut);
        CHECK(slow.code == 0);
        CHECK_FALSE(slow.ok);
        CHECK(seconds >= 9.9);
        CHECK(seconds < 11.9);
        CHECK_FALSE(FileExists(target));
    }
}

TEST_CASE("a rating request and the server's answers") {
    Ratings r;
    if (!r.ServerKnown())
        return;
    const RatingRequestHeader header{L"{ID}", L"12.00.40", L"de-de", L"en-us", 0, L"6.1"};
    // The ä and the euro sign check that the text is converted to the ANSI code page before
    // Base64. The expected value is built the same way.
    const std::wstring text = ServiceRatingText(header, L"Spooler", L"Druckwarteschlange \u00e4\u20ac", 4);
    const std::string ansi = WideToAnsi(text);
    const std::string expected =
        Base64Encode({reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size()});
    const struct {
        const wchar_t* mode;
        bool ok;
        int code;
        RatingAnswer answer;
    } cases[] = {
        {L"a200", true, 200, RatingAnswer::Accepted},    {L"a300", true, 200, RatingAnswer::AlreadyRated},
        {L"a500", true, 200, RatingAnswer::ServerError}, {L"html", true, 200, RatingAnswer::None},
        {L"missing", false, 404, RatingAnswer::None},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.mode, c.mode + wcslen(c.mode)));
        RatingsClient client = r.Client(c.mode);
        const RatingRequestResult result = client.SendRating(RatingKind::Services, text, {});
        CHECK(result.download.ok == c.ok);
        CHECK(result.download.code == c.code);
        CHECK(result.answer == c.answer);
        if (c.answer != RatingAnswer::None) {
            // The server got the Base64 text as it was sent (its second line echoes it).
            const size_t second = result.reply.find(L"\r\n") + 2;
            CHECK(result.reply.substr(second, expected.size()) ==
                  std::wstring(expected.begin(), expected.end()));
        }
        // ratingfile.dat has to be gone after every request, whether it succeeded or failed.
        CHECK_FALSE(FileExists(r.data + L"\\ratingfile.dat"));
    }
}

TEST_CASE("a second request while one waits is refused, not mixed into the first") {
    Ratings r;
    if (!r.ServerKnown())
        return;
    RatingsClient client = r.Client(L"a200");
    bool secondBusy = false;
    bool asked = false;
    OperationHooks hooks;
    // The hook runs inside the first request's wait, so the nested SendRating finds the client
    // busy and returns at once. "asked" limits this to one nested call. If the answer comes before
    // any poll, the busy check is skipped.
    hooks.continueAfterStep = [&] {
        if (!asked) {
            asked = true;
            secondBusy = client.SendRating(RatingKind::Startup, L"&*Rating=1", {}).busy;
        }
        return true;
    };
    const RatingRequestResult first = client.SendRating(RatingKind::Startup, L"&*Rating=5", hooks);
    CHECK(first.answer == RatingAnswer::Accepted);
    if (asked)
        CHECK(secondBusy);
    // Once the first request has finished the busy flag is cleared, so a later request goes
    // through again.
    CHECK(client.SendRating(RatingKind::Startup, L"&*Rating=5", {}).answer == RatingAnswer::Accepted);
}
