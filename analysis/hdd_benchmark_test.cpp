// Tests of the disk read benchmark's engine on a fake device and a fake clock: block sizes and
// strides, the positions read, the rates and access times, stops, the end of the drive, failures.
#include "analysis/hdd_benchmark.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// A device of `bytes` bytes whose reads cost time on a shared nanosecond clock: `nsPerByte` for each
// byte read, and `nsPerMB` for every MB the position moves.
struct FakeDrive {
    // All times share one nanosecond counter, `now`, which Clock reports at 10^9 ticks per second.
    // `position` is where the next read starts.
    std::int64_t bytes = 0;
    std::int64_t nsPerByte = 0;
    std::int64_t nsPerMB = 0;
    std::int64_t now = 0;
    std::int64_t position = 0;
    // Reads are numbered by their index in this list. failReadAt is checked before the read is
    // recorded, so a failing read leaves no entry.
    std::vector<std::pair<std::int64_t, std::uint32_t>> reads;  // position, bytes asked
    int failReadAt = -1;                                        // the read number that fails
    bool openFails = false;

    BenchmarkClock Clock() {
        return {[this] { return now; }, 1'000'000'000};
    }
    HddDeviceOpener Opener() {
        // A failed open reports 5, which ErrorText shows as "Error=5".
        return [this](std::uint32_t& error) -> std::unique_ptr<HddBenchmarkDevice> {
            if (openFails) {
                error = 5;
                return nullptr;
            }
            return std::make_unique<Device>(*this);
        };
    }

    struct Device final : HddBenchmarkDevice {
        explicit Device(FakeDrive& drive) : d(drive) {}
        bool Seek(std::int64_t to) override {
            // Only whole MB of travel cost time, because of the integer division: a move of
            // 999,999 bytes is free, and a move of 2,500,000 costs 2 × nsPerMB.
            d.now += (to > d.position ? to - d.position : d.position - to) / 1'000'000 * d.nsPerMB;
            d.position = to;
            return true;
        }
        std::int64_t Read(void*, std::uint32_t count) override {
            if (static_cast<int>(d.reads.size()) == d.failReadAt)
                return -1;
            d.reads.emplace_back(d.position, count);
            // A read returns at most what is left before `bytes`, and 0 at or past the end. Time
            // is charged only for the bytes it actually returns.
            const std::int64_t got =
                std::min<std::int64_t>(count, std::max<std::int64_t>(0, d.bytes - d.position));
            d.position += got;
            d.now += got * d.nsPerByte;
            return got;
        }
        // Every failing read reports 23, seen in ErrorText as "Error=23".
        std::uint32_t LastError() const override { return 23; }
        FakeDrive& d;
    };
};

}  // namespace

TEST_CASE("block size and stride by drive size") {
    struct Case {
        std::int64_t sizeMB;
        std::uint32_t block;
        std::int64_t stride;
    };
    // Every stride in the table is the size in bytes (MB × 10^6) divided by 400, rounded down to a
    // multiple of 1024. For example, 16 MB gives 40000, which becomes 39936, and 128 MB gives
    // 320000, which becomes 319488. Sizes of zero or less get 512-byte blocks and no stride.
    const Case cases[] = {
        {500000, 32u << 20, 1249999872},
        {16000, 32u << 20, 39999488},
        {15999, 16u << 20, 39997440},
        {3999, 4u << 20, 9997312},
        {1000, 2u << 20, 2499584},
        {999, 1u << 20, 2496512},
        {512, 512u << 10, 1280000},
        {128, 256u << 10, 319488},
        {16, 32u << 10, 39936},
        {5, 32u << 10, 12288},
        {4, 512, 9216},
        {0, 512, 0},
        {-7, 512, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.sizeMB);
        CHECK(HddBlockSize(c.sizeMB) == c.block);
        CHECK(HddStride(c.sizeMB) == c.stride);
    }
    // The second argument is the sector size, and the block size is raised to it.
    CHECK(HddBlockSize(4, 4096) == 4096);  // never below a sector
}

TEST_CASE("the random positions are the runtime's sequence from seed 0") {
    // The state steps before each use: seed 0 becomes 1. Next(n) then takes the top 32 bits of
    // state × n, so Next(2^31) returns state >> 1 and Next(0) returns 0.
    HddRandom random(0);
    // seed 1, then 134775814, then 134775814 * 134775813 + 1 mod 2^32
    CHECK(random.Next(1u << 31) == 0);
    CHECK(random.Next(1u << 31) == 134775814u >> 1);
    const std::uint32_t third = static_cast<std::uint32_t>(134775814ull * 134775813ull + 1);
    CHECK(random.Next(1000) == static_cast<std::uint32_t>((static_cast<std::uint64_t>(third) * 1000) >> 32));
    HddRandom zero(0);
    CHECK(zero.Next(0) == 0);
}

TEST_CASE("a full run on a fake drive") {
    FakeDrive drive;
    // The drive is 8 MiB longer than its nominal 1000 MB, so the last block, at stride × 399,
    // still reads in full.
    drive.bytes = 1000LL * 1'000'000 + 8 * 1024 * 1024;
    drive.nsPerByte = 10;  // 100,000,000 bytes per second
    drive.nsPerMB = 1000;  // 1 microsecond per MB travelled
    THDDBenchmark bench;
    bench.SizeMB = 1000;
    bench.Partitionen = L"D";
    // D reports 4096-byte sectors, so first reads and positions follow 4096, not 512.
    bench.VolumeSectorSize = [](wchar_t letter) { return letter == L'D' ? 4096u : 0u; };
    std::int64_t lastProgress = -1;
    OperationHooks hooks;
    // The maximum 1200 is 400 block steps plus 800 access steps, and the position rises by exactly
    // one each time.
    hooks.showProgress = [&](std::int64_t position, std::int64_t maximum) {
        CHECK(maximum == 1200);
        CHECK(position == lastProgress + 1);
        lastProgress = position;
    };
    bench.Start_Benchmark(drive.Opener(), drive.Clock(), hooks);

    CHECK(bench.ErrorText.empty());
    CHECK(bench.Benchmark_completly_done);
    CHECK(bench.SectorSize == 4096);
    CHECK(lastProgress == 1199);
    // That is the first sector, 400 blocks, the middle, and 800 accesses, 1202 reads in all.
    REQUIRE(drive.reads.size() == 1 + 400 + 1 + 800);
    // The first sector, then the 400 blocks at sector-aligned strides.
    CHECK(drive.reads[0] == std::pair<std::int64_t, std::uint32_t>{0, 4096});
    // After the first 4096-byte read the device sits at 4096, and the first block of 2 MiB (the
    // size for 1000 MB) starts there.
    CHECK(drive.reads[1] == std::pair<std::int64_t, std::uint32_t>{4096, 2u << 20});
    const std::int64_t stride = HddStride(1000);
    CHECK(drive.reads[2].first == stride / 4096 * 4096);
    CHECK(drive.reads[400].first == stride * 399 / 4096 * 4096);
    // Between blocks the head moves about 0.4 MB (stride 2499584 minus 2 MiB), which costs
    // nothing. Each sample is therefore the pure rate of 10^8 bytes per second, about 95.37 MiB/s.
    const float rate = static_cast<float>(100'000'000.0 / 1048576.0);
    for (float sample : bench.read)
        CHECK(sample == doctest::Approx(rate));
    CHECK(bench.read_min == doctest::Approx(rate));
    CHECK(bench.read_max == doctest::Approx(rate));
    CHECK(bench.read_average == doctest::Approx(rate));
    CHECK(bench.MAX_MB_SEC == doctest::Approx(rate));
    // The middle, then random whole MB below the size; each access costs its travel and one sector.
    CHECK(drive.reads[401].first == 500LL * 1'000'000 / 4096 * 4096);
    double sum = 0;
    std::int64_t previous = 0;
    for (int j = 0; j < 800; ++j) {
        const auto [position, count] = drive.reads[402 + j];
        CHECK(count == 4096);
        CHECK(position % 4096 == 0);
        CHECK(position < 1000LL * 1'000'000);
        // Distances are measured between the chosen positions, starting from 0, while the seek
        // time is measured from the end of the previous read.
        CHECK(bench.accesstime_Distance[j] == std::llabs(position - previous));
        previous = position;
        // The seek travels from the end of the last read; then one sector at 10 ns a byte.
        const std::int64_t from = drive.reads[401 + j].first + 4096;
        // For example, a travel of 3.5 MB costs 3 × 1000 ns. Adding 40960 ns for one sector gives
        // 43960 ns, which is 0.04396 ms.
        const double ns = static_cast<double>(std::llabs(position - from) / 1'000'000 * 1000 + 4096 * 10);
        CHECK(bench.accesstime[j] == doctest::Approx(ns / 1e6));
        sum += bench.accesstime[j];
    }
    // The float sum of 800 values is allowed a small relative error.
    CHECK(bench.accesstime_average == doctest::Approx(sum / 800).epsilon(1e-4));

    // A second run visits the same positions; the maxima stay.
    std::vector<std::int64_t> first;
    for (int j = 0; j < 800; ++j)
        first.push_back(drive.reads[402 + j].first);
    drive.reads.clear();
    bench.Start_Benchmark(drive.Opener(), drive.Clock(), {});
    // The random sequence starts again from seed 0 on each run, so the second run reads at the
    // same positions.
    REQUIRE(drive.reads.size() == 1202);
    for (int j = 0; j < 800; ++j)
        CHECK(drive.reads[402 + j].first == first[j]);
}

TEST_CASE("runs that end early") {
    struct Case {
        const char* what;
        std::int64_t driveBytes;
        int failReadAt;
        bool openFails;
        int stopAfter;  // Continue() answers false from this call on; -1 never
        std::int64_t nsPerByte;
        std::size_t samples;  // non-zero read samples
        bool done;
        const wchar_t* error;  // start of ErrorText
    };
    // A stop at step 10 leaves 10 samples and 11 reads, the first sector plus 10 blocks. A 50 MB
    // drive sized as 100 MB fills only the first 200 samples. Failing read 5 leaves blocks 1 to 4.
    // With nsPerByte 0 no time passes, so no sample is kept, yet the run still completes.
    const Case cases[] = {
        {"stop during the sequential phase", 100LL * 1'000'000, -1, false, 10, 10, 10, false, L""},
        {"stop during the random phase", 100LL * 1'000'000, -1, false, 450, 10, 400, false, L""},
        {"the drive ends early", 50LL * 1'000'000, -1, false, -1, 10, 200, false, L""},
        {"a read fails", 100LL * 1'000'000, 5, false, -1, 10, 4, false,
         L"Error reading from PhysicalDrive. Error=23"},
        {"the device cannot be opened", 100LL * 1'000'000, -1, true, -1, 10, 0, false,
         L"Error accessing PhysicalDrive. Error=5"},
        {"no read can be timed", 100LL * 1'000'000, -1, false, -1, 0, 0, true, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        FakeDrive drive;
        drive.bytes = c.driveBytes;
        drive.nsPerByte = c.nsPerByte;
        drive.failReadAt = c.failReadAt;
        drive.openFails = c.openFails;
        THDDBenchmark bench;
        bench.SizeMB = 100;
        int calls = 0;
        OperationHooks hooks;
        // Continue answers true for the first stopAfter calls and false from then on.
        hooks.continueAfterStep = [&] { return c.stopAfter < 0 || calls++ < c.stopAfter; };
        bench.Start_Benchmark(drive.Opener(), drive.Clock(), hooks);
        std::size_t samples = 0;
        for (float sample : bench.read)
            samples += sample > 0 ? 1 : 0;
        CHECK(samples == c.samples);
        CHECK(bench.Benchmark_completly_done == c.done);
        CHECK(bench.ErrorText.starts_with(c.error));
        if (samples == 0) {
            CHECK(bench.read_min == 0);
            CHECK(bench.read_average == 0);
        }
        if (std::string_view(c.what) == "stop during the sequential phase") {
            CHECK(bench.accesstime_average == 0);
            CHECK(drive.reads.size() == 11);
        }
    }
}

TEST_CASE("no drive, no clock: nothing is read") {
    FakeDrive drive;
    drive.bytes = 1'000'000;
    THDDBenchmark bench;
    bench.SizeMB = 1;
    // A DriveIndex of -1, or a clock with frequency 0, starts no reads at all.
    bench.DriveIndex = -1;
    bench.Start_Benchmark(drive.Opener(), drive.Clock(), {});
    bench.DriveIndex = 0;
    bench.Start_Benchmark(drive.Opener(), BenchmarkClock{[] { return 0; }, 0}, {});
    CHECK(drive.reads.empty());
    CHECK(!bench.Benchmark_completly_done);
}
