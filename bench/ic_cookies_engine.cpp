// bench/ic_cookies_engine.cpp — the internet cleaner's side of the cookie benchmark: finds and
// deletes every cookie row of one Firefox and one Chrome database and prints the time it took.
// Driven by ic_cookies_bench.sh, which times the same work done by the sqlite3 tool.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "maintenance/internet_cleaner.h"

namespace {

class NothingRuns final : public ProcessProbe {
public:
    bool IsRunning(std::wstring_view) const override { return false; }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::printf("usage: ic_cookies_engine <roaming folder> <local folder> <sqlite3.dll>\n");
        return 2;
    }
    IcFindings findings;
    IcEnvironment environment;
    environment.roaming = argv[1];
    environment.local = argv[2];
    environment.sqliteDll = argv[3];
    environment.processes = std::make_unique<NothingRuns>();
    TInternetCleaner engine(findings, std::move(environment));

    const double start = NowSeconds();
    const std::int32_t found = engine.Search_Cookies(bt_FireFox) + engine.Search_Cookies(bt_Chrome);
    const double searched = NowSeconds();
    const std::int32_t deleted = engine.Delete_FireFox_Cookies(false) + engine.Delete_Chrome_Cookies(false);
    const double end = NowSeconds();
    if (!engine.Issues().empty()) {
        std::wprintf(L"ic_cookies_engine: %ls\n", engine.Issues()[0].message.c_str());
        return 1;
    }
    std::printf("found=%d deleted=%d search=%.4fs delete=%.4fs total=%.4f\n", found, deleted,
                searched - start, end - searched, end - start);
    return found == deleted ? 0 : 1;
}
