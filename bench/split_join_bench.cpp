// Timer of the split-and-join benchmark (run by split_join_bench.sh): splits the given file into
// 100 MB pieces in one folder and joins them into another, and prints the seconds of each and of both.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "file_tools/file_split.h"
#include "file_tools/split_format.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::printf("usage: split_join_timer <file> <pieces folder> <joined folder>\n");
        return 2;
    }
    std::wstring file = argv[1], pieces = argv[2], joined = argv[3];
    CoreFileRoutines core = DefaultCoreFileRoutines();
    core.RecycleFile = [](const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; };
    FileToolHooks hooks;
    hooks.confirmReplace = [](const std::wstring&) { return true; };
    std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
    const double start = NowSeconds();
    if (SplitFile({file, pieces, kPieceSize100MB}, hooks, core).status != SplitStatus::Success) {
        std::printf("split failed\n");
        return 1;
    }
    const double split = NowSeconds();
    JoinInfo info = InspectJoinChoice(pieces + L"\\" + name + L".partX", core);
    if (JoinFile(info, joined, hooks, core).status != JoinStatus::Success) {
        std::printf("join failed\n");
        return 1;
    }
    const double end = NowSeconds();
    const double seconds = end - start;
    std::printf("split=%.4f join=%.4f\n", split - start, end - split);
    std::printf("seconds=%.4f\n", seconds);
    return 0;
}
