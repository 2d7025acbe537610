// analysis/hdd_benchmark.cpp — THDDBenchmark: the sequential and the random phase of a disk run.
#include "analysis/hdd_benchmark.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// MB of 1,000,000 bytes, the unit of SizeMB; byte positions are SizeMB-derived MB counts times
// this.
constexpr std::int64_t kMB = 1'000'000;
constexpr std::uint32_t kAlignment = 4096;

// The deleter must pass the same alignment as the array new in MakeBuffer; freeing aligned storage
// with another form is undefined.
struct AlignedDelete {
    void operator()(std::byte* p) const noexcept { ::operator delete[](p, std::align_val_t{kAlignment}); }
};
using Buffer = std::unique_ptr<std::byte[], AlignedDelete>;

// The nothrow form yields null instead of throwing, so Start_Benchmark can report a memory failure
// as text.
Buffer MakeBuffer(std::uint32_t bytes) {
    return Buffer(
        static_cast<std::byte*>(::operator new[](bytes, std::align_val_t{kAlignment}, std::nothrow)));
}

}  // namespace

// Each later test narrows the block, so the smallest threshold the size meets decides: 500,000 MB
// gives 32 MiB, 3,000 MB gives 4 MiB, 100 MB gives 256 KiB, 3 MB gives 512 bytes (raised to 4096
// on a 4096-byte sector).
std::uint32_t HddBlockSize(std::int64_t sizeMB, std::uint32_t sectorSize) {
    std::uint32_t block = 32u << 20;
    if (sizeMB < 16000)
        block = 16u << 20;
    if (sizeMB < 8000)
        block = 8u << 20;
    if (sizeMB < 4000)
        block = 4u << 20;
    if (sizeMB < 2000)
        block = 2u << 20;
    if (sizeMB < 1000)
        block = 1u << 20;
    if (sizeMB <= 512)
        block = 512u << 10;
    if (sizeMB <= 128)
        block = 256u << 10;
    if (sizeMB <= 64)
        block = 128u << 10;
    if (sizeMB <= 32)
        block = 64u << 10;
    if (sizeMB <= 16)
        block = 32u << 10;
    if (sizeMB <= 4)
        block = 512;
    // Unbuffered reads take whole sectors: a block below the sector size could never be read.
    return block < sectorSize ? sectorSize : block;
}

// Spreads 400 samples over the drive, rounded down to whole KiB. For 500,000 MB: 500e9 / 400 =
// 1.25e9, / 1024 = 1,220,703, times 1024 = 1,249,999,872 bytes. A size of zero or below gives 0,
// so every sample reads at the start.
std::int64_t HddStride(std::int64_t sizeMB) {
    if (sizeMB <= 0)
        return 0;
    return ((sizeMB * kMB) / 400 / 1024) * 1024;
}

// The seed wraps mod 2^32 through uint32 arithmetic; the 64-bit product's high half maps it into
// 0..range-1. From seed 0 the seed becomes 1, so the first result is 0 for any range; range 0
// always yields 0.
std::uint32_t HddRandom::Next(std::uint32_t range) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * range) >> 32);
}

void THDDBenchmark::Start_Benchmark(const HddDeviceOpener& open,
                                    const BenchmarkClock& clock,
                                    const OperationHooks& hooks) {
    // Cleared before the early return, so a run that does nothing leaves no stale error.
    ErrorText.clear();
    if (DriveIndex == -1 || clock.ticksPerSecond <= 0 || !clock.now || !open)
        return;

    // MAX_MB_SEC and MAX_msec are deliberately not reset here; they scale the diagram across runs.
    read.fill(0);
    accesstime.fill(0);
    accesstime_Distance.fill(0);
    Benchmark_completly_done = false;
    read_min = read_max = read_average = accesstime_average = 0;

    std::uint32_t sector = 0;
    if (!Partitionen.empty() && VolumeSectorSize)
        sector = VolumeSectorSize(Partitionen.front());
    // Zero, above 1 MiB, or not a power of two falls back to 512: 4096 is kept, 520 fails because
    // 520 & 519 is nonzero.
    if (sector == 0 || sector > (1u << 20) || (sector & (sector - 1)) != 0)
        sector = 512;
    SectorSize = static_cast<std::int32_t>(sector);

    const std::uint32_t block = HddBlockSize(SizeMB, sector);
    const std::int64_t stride = HddStride(SizeMB);
    // One buffer of `block` bytes serves both the sequential reads and the one-sector random
    // reads, since block is never below the sector.
    Buffer buffer = MakeBuffer(block);
    const auto fail = [&](const wchar_t* what, std::uint32_t code) {
        ErrorText = std::wstring(what) + L" Error=" + std::to_wstring(code);
        if (SystemMessage)
            ErrorText += L"\r\n" + SystemMessage(code);
    };
    // Finish still runs on each early exit, so the statistics reflect whatever samples exist (all
    // zero here).
    if (!buffer) {
        ErrorText = L"Not enough memory for the read buffer.";
        Finish();
        return;
    }

    std::uint32_t openError = 0;
    std::unique_ptr<HddBenchmarkDevice> device = open(openError);
    if (!device) {
        fail(L"Error accessing PhysicalDrive.", openError);
        Finish();
        return;
    }
    const double frequency = static_cast<double>(clock.ticksPerSecond);
    // Truncates to a sector multiple: stride 1,249,999,872 is unchanged with 512-byte sectors but
    // becomes 1,249,996,800 with 4096.
    const auto alignDown = [&](std::int64_t position) { return (position / sector) * sector; };
    bool stopped = false;
    std::int64_t done = 0;

    // Sequential phase: sample 0 reads right behind the first sector.
    if (!device->Seek(0)) {
        fail(L"Error SetFilePointer.", device->LastError());
        Finish();
        return;
    }
    // Untimed; sample 0 below skips its seek and reads from where this leaves the position.
    if (device->Read(buffer.get(), sector) < 0) {
        fail(L"Error reading from PhysicalDrive.", device->LastError());
        Finish();
        return;
    }
    // Progress and the stop check come before the seek and the clock, so a stop never interrupts a
    // timed read; `done` runs across both phases up to 1200.
    for (int i = 0; i < kSamples; ++i) {
        hooks.Progress(done++, kSamples + kAccesses);
        if (!hooks.Continue()) {
            stopped = true;
            break;
        }
        if (i > 0 && !device->Seek(alignDown(stride * i))) {
            fail(L"Error SetFilePointer.", device->LastError());
            Finish();
            return;
        }
        const std::int64_t begin = clock.now();
        const std::int64_t got = device->Read(buffer.get(), block);
        const std::int64_t end = clock.now();
        if (got < 0) {
            fail(L"Error reading from PhysicalDrive.", device->LastError());
            Finish();
            return;
        }
        // A short block means the end of the drive; the run ends with Benchmark_completly_done
        // still false.
        if (got < static_cast<std::int64_t>(block)) {
            Finish();  // the end of the drive
            return;
        }
        if (end > begin) {  // a read the clock could not see is no sample
            // Bytes per second over 1,048,576: 32 MiB in 0.25 s gives 128.
            read[i] = static_cast<float>(static_cast<double>(got) / ((end - begin) / frequency) / 1048576.0);
            if (read[i] > MAX_MB_SEC)
                MAX_MB_SEC = read[i];
        }
    }

    // Random phase: from the middle of the drive, positions of whole MB, the same on every run.
    if (!stopped) {
        // Half the size rounded to whole MB, then aligned: 500,108 MB gives 250,054,000,000 bytes;
        // the untimed read there positions the head before the first access.
        const std::int64_t middle = alignDown(static_cast<std::int64_t>(std::nearbyint(SizeMB / 2.0)) * kMB);
        if (!device->Seek(middle) || device->Read(buffer.get(), sector) < 0) {
            fail(L"Error reading from PhysicalDrive.", device->LastError());
            Finish();
            return;
        }
        HddRandom random(0);
        const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(SizeMB) & 0xFFFFFFFFu);
        // Next returns up to range - 1, so positions run from MB 0 to SizeMB - 2: for 500,108 MB,
        // up to MB 500,106.
        const std::uint32_t range = low > 0 ? low - 1 : 0;
        // Starts at 0, so the first distance is measured from the drive start.
        std::int64_t previous = 0;
        for (int j = 0; j < kAccesses; ++j) {
            hooks.Progress(done++, kSamples + kAccesses);
            if (!hooks.Continue()) {
                stopped = true;
                break;
            }
            const std::int64_t position = alignDown(static_cast<std::int64_t>(random.Next(range)) * kMB);
            accesstime_Distance[j] = std::llabs(position - previous);
            previous = position;
            // Unlike the sequential phase, this timing spans the seek and the one-sector read;
            // failures are reported only after the second clock reading.
            const std::int64_t begin = clock.now();
            const bool sought = device->Seek(position);
            const std::int64_t got = sought ? device->Read(buffer.get(), sector) : -1;
            const std::int64_t end = clock.now();
            if (!sought) {
                fail(L"Error SetFilePointer.", device->LastError());
                Finish();
                return;
            }
            if (got < 0) {
                fail(L"Error reading from PhysicalDrive.", device->LastError());
                Finish();
                return;
            }
            if (end > begin) {
                // Ticks to milliseconds: 12,000 ticks at 1,000,000 per second give 12 ms.
                accesstime[j] = static_cast<float>((end - begin) / frequency * 1000.0);
                if (accesstime[j] > MAX_msec)
                    MAX_msec = accesstime[j];
            }
        }
    }
    // True only when both loops ran out without a stop; every early return leaves the false set at
    // the start.
    Benchmark_completly_done = !stopped;
    Finish();
}

// Zero entries count as missing; read_min of 0 marks "none yet". Samples {100, 0, 80} give min 80,
// max 100, average 90.
void THDDBenchmark::Finish() {
    double sum = 0;
    int count = 0;
    read_min = 0;
    read_max = 0;
    for (float sample : read) {
        if (sample <= 0)
            continue;
        if (read_min == 0 || sample < read_min)
            read_min = sample;
        if (sample > read_max)
            read_max = sample;
        sum += sample;
        ++count;
    }
    read_average = count > 0 ? static_cast<float>(sum / count) : 0;
    sum = 0;
    count = 0;
    for (float time : accesstime) {
        if (time > 0) {
            sum += time;
            ++count;
        }
    }
    accesstime_average = count > 0 ? static_cast<float>(sum / count) : 0;
}
