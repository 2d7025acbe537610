// bench/hdd_read_timer.cpp — the disk benchmark's sequential read phase (400 timed block reads spread
// over the device) on an image file, timed here; the access-time phase is stopped before it starts.
// Prints the block size, the bytes read and the seconds, for bench/hdd_read_bench.sh.
#include <windows.h>

#include <cstdio>
#include <string>

#include "analysis/hdd_benchmark.h"
#include "analysis/hdd_benchmark_win.h"
#include "bench/bench_util.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hdd_read_timer IMAGE\n");
        return 2;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(argv[1], GetFileExInfoStandard, &data)) {
        std::fprintf(stderr, "hdd_read_timer: no image %ls\n", argv[1]);
        return 1;
    }
    const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    THDDBenchmark bench;
    bench.DriveIndex = 0;
    bench.SizeMB = size / 1000000;
    std::int64_t reads = 0;
    OperationHooks hooks;
    hooks.showProgress = [&](std::int64_t done, std::int64_t) { reads = done; };
    hooks.continueAfterStep = [&] { return reads < THDDBenchmark::kSamples; };
    const double start = NowSeconds();
    bench.Start_Benchmark(ImageFileOpener(argv[1]), SteadyBenchmarkClock(), hooks);
    const double seconds = NowSeconds() - start;
    int samples = 0;
    for (float rate : bench.read)
        samples += rate > 0 ? 1 : 0;
    if (samples != THDDBenchmark::kSamples || !bench.ErrorText.empty()) {
        std::fprintf(stderr, "hdd_read_timer: %d samples, %ls\n", samples, bench.ErrorText.c_str());
        return 1;
    }
    std::printf("block=%u\nreads=%d\nseconds=%.4f\n", HddBlockSize(bench.SizeMB), samples, seconds);
    return 0;
}
