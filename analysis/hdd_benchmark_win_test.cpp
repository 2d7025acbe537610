// analysis/hdd_benchmark_win_test.cpp — the disk benchmark on an image file read without buffering,
// timed by the steady clock, and on a device that cannot be opened.
#include "analysis/hdd_benchmark_win.h"

#include <doctest/doctest.h>

#include <windows.h>

#include "core/win_handles.h"
#include "tests/support/fixtures.h"

// Writes an image of 13 one-megabyte blocks, one more than SizeMB. It then runs the benchmark on
// it with the system routines and the steady clock, and expects ordered minimum, average and
// maximum read speeds.
TEST_CASE("a run on an image file") {
    TempFolder folder;
    const std::wstring image = folder.File(L"drive.img");
    const std::int64_t sizeMB = 12;
    {
        // CREATE_NEW fails if the file already exists. The inner scope closes the writing handle
        // before the benchmark opens the image.
        UniqueFileHandle file(CreateFileW(image.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        REQUIRE(file);
        std::string block(1 << 20, 'd');
        DWORD written = 0;
        for (std::int64_t mb = 0; mb < sizeMB + 1; ++mb)
            REQUIRE(WriteFile(file.Get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
    }
    THDDBenchmark bench;
    UseSystemRoutines(bench);
    bench.SizeMB = sizeMB;
    bench.Partitionen = L"C";
    bench.Start_Benchmark(ImageFileOpener(image), SteadyBenchmarkClock(), {});
    CHECK(bench.ErrorText.empty());
    CHECK(bench.Benchmark_completly_done);
    CHECK(bench.SectorSize > 0);
    CHECK(bench.read_min > 0);
    CHECK(bench.read_min <= bench.read_average);
    CHECK(bench.read_average <= bench.read_max);
    CHECK(bench.accesstime_average > 0);
}

// Opening a file that does not exist fails with system error 2. The engine's text carries that
// code, and the system's message follows it.
TEST_CASE("a device that cannot be opened says why") {
    TempFolder folder;
    THDDBenchmark bench;
    UseSystemRoutines(bench);
    bench.SizeMB = 100;
    bench.Start_Benchmark(ImageFileOpener(folder.File(L"missing.img")), SteadyBenchmarkClock(), {});
    CHECK(bench.ErrorText.starts_with(L"Error accessing PhysicalDrive. Error=2\r\n"));
    CHECK(bench.ErrorText.size() > 45);  // the system's text follows
    CHECK(!bench.Benchmark_completly_done);
}
