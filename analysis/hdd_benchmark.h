// analysis/hdd_benchmark.h — THDDBenchmark, the disk read benchmark's engine: raw read speed in 400
// samples across the whole drive and the access time of 800 random one-sector reads. The device
// stands behind HddBenchmarkDevice (the physical drive on Windows, an image file in tests, a fake),
// the time behind a BenchmarkClock. Window-free: the page draws the diagram from the arrays, on its
// own timer, never between the two clock readings of a read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/benchmark_kernels.h"
#include "core/operation_hooks.h"

// Reads of one device; positions in bytes, sector-aligned by the caller.
class HddBenchmarkDevice {
public:
    virtual ~HddBenchmarkDevice() = default;
    [[nodiscard]] virtual bool Seek(std::int64_t position) = 0;
    // Bytes read (fewer at the end of the device), or -1 on an error.
    [[nodiscard]] virtual std::int64_t Read(void* buffer, std::uint32_t bytes) = 0;
    // The system's code for the last failure.
    [[nodiscard]] virtual std::uint32_t LastError() const = 0;
};
// Opens the device of a run; null with `error` set when it cannot.
using HddDeviceOpener = std::function<std::unique_ptr<HddBenchmarkDevice>(std::uint32_t& error)>;

// The block of the sequential phase for a drive of `sizeMB` MB (1,000,000 bytes): 32 MiB for large
// drives down to 512 bytes for the smallest; never less than `sectorSize`.
[[nodiscard]] std::uint32_t HddBlockSize(std::int64_t sizeMB, std::uint32_t sectorSize = 512);
// The distance between two samples: (sizeMB * 1,000,000 / 400 / 1024) * 1024 bytes.
[[nodiscard]] std::int64_t HddStride(std::int64_t sizeMB);

// The platform runtime's random generator the access-time phase uses, so that every run on a drive
// of the same size visits the same positions: seed := seed * 134,775,813 + 1 (mod 2^32);
// Next(range) := (seed * range) >> 32, from 0 to range - 1.
class HddRandom {
public:
    explicit HddRandom(std::uint32_t seed = 0) : seed_(seed) {}
    [[nodiscard]] std::uint32_t Next(std::uint32_t range);

private:
    std::uint32_t seed_;
};

class THDDBenchmark {
public:
    static constexpr int kSamples = 400;
    static constexpr int kAccesses = 800;

    // --- set by the page before a run
    std::wstring Model;
    std::wstring PNPDeviceID;
    std::wstring Partitionen;     // the drive's letters; the first names the volume whose sector size is used
    std::int32_t DriveIndex = 0;  // the N of \\.\PhysicalDriveN; -1 none
    std::int64_t SizeMB = 0;      // MB of 1,000,000 bytes

    // --- results
    std::int32_t SectorSize = 0;
    std::array<float, kSamples> read{};                         // MB/s (1,048,576 bytes) per sample; 0 none
    std::array<float, kAccesses> accesstime{};                  // ms per random read; 0 none
    std::array<std::int64_t, kAccesses> accesstime_Distance{};  // bytes from the previous random position
    float MAX_MB_SEC = 0;  // highest sample speed since the object was made (the diagram's scale)
    float MAX_msec = 0;
    float read_min = 0;
    float read_max = 0;
    float read_average = 0;
    float accesstime_average = 0;
    bool Benchmark_completly_done = false;
    // Why the last run ended early ("Error reading from PhysicalDrive. Error=..."), empty otherwise.
    std::wstring ErrorText;

    // The bytes per sector of a volume ("C"), 0 when unknown; the run then uses 512.
    std::function<std::uint32_t(wchar_t letter)> VolumeSectorSize;
    // The system's text for an error code, appended to ErrorText after CR LF.
    std::function<std::wstring(std::uint32_t code)> SystemMessage;

    // One complete run. Nothing happens with DriveIndex -1 or a clock without resolution. Between
    // reads (never inside a timed one) hooks.Continue() is asked, a stop ends the run without
    // further reads, and hooks.Progress(done, 1200) reports. Statistics cover the samples taken.
    void Start_Benchmark(const HddDeviceOpener& open,
                         const BenchmarkClock& clock,
                         const OperationHooks& hooks);

private:
    void Finish();
};
