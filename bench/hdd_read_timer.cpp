// bench/hdd_read_timer.cpp — the disk benchmark's sequential read phase (400 timed block reads spread
// over the device) on an image file, timed here; the access-time phase is stopped before it starts.
// Prints the block size, the bytes read and the seconds, for bench/hdd_read_bench.sh. With --bare it
// times instead the plainest Win32 reads of the same blocks at the same positions (the same
// unbuffered open, the first sector, then one SetFilePointerEx and one ReadFile a block): what reading
// them costs here at all.
#include <windows.h>

#include <cstdio>
#include <string>

#include "analysis/hdd_benchmark.h"
#include "analysis/hdd_benchmark_win.h"
#include "bench/bench_util.h"

namespace {

// The engine's positions: sample 0 right behind the first sector, then every stride, sector-aligned.
int BareReads(const wchar_t* image, std::int64_t sizeMB) {
    constexpr std::int64_t kSector = 512;
    const std::uint32_t block = HddBlockSize(sizeMB);
    const std::int64_t stride = HddStride(sizeMB);
    const double start = NowSeconds();
    HANDLE file = CreateFileW(image, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_NO_BUFFERING | FILE_FLAG_RANDOM_ACCESS, nullptr);
    void* buffer = VirtualAlloc(nullptr, block, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (file == INVALID_HANDLE_VALUE || !buffer) {
        std::fprintf(stderr, "hdd_read_timer: cannot open %ls\n", image);
        return 1;
    }
    DWORD got = 0;
    if (!ReadFile(file, buffer, kSector, &got, nullptr) || got != kSector) {
        std::fprintf(stderr, "hdd_read_timer: cannot read %ls\n", image);
        return 1;
    }
    int reads = 0;
    for (int i = 0; i < THDDBenchmark::kSamples; ++i) {
        LARGE_INTEGER to;
        to.QuadPart = i == 0 ? kSector : (stride * i / kSector) * kSector;
        if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN) ||
            !ReadFile(file, buffer, block, &got, nullptr) || got != block)
            break;
        ++reads;
    }
    const double seconds = NowSeconds() - start;
    CloseHandle(file);
    VirtualFree(buffer, 0, MEM_RELEASE);
    if (reads != THDDBenchmark::kSamples) {
        std::fprintf(stderr, "hdd_read_timer: %d bare reads\n", reads);
        return 1;
    }
    std::printf("block=%u\nreads=%d\nseconds=%.4f\n", block, reads, seconds);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool bare = argc == 3 && std::wstring(argv[2]) == L"--bare";
    if (argc != 2 && !bare) {
        std::fprintf(stderr, "usage: hdd_read_timer IMAGE [--bare]\n");
        return 2;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(argv[1], GetFileExInfoStandard, &data)) {
        std::fprintf(stderr, "hdd_read_timer: no image %ls\n", argv[1]);
        return 1;
    }
    const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (bare)
        return BareReads(argv[1], size / 1000000);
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
