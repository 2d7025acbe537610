// analysis/hdd_benchmark_win.h — the disk benchmark's Windows side: reads of \\.\PhysicalDriveN or of
// an image file, opened without buffering for random access, and the volume's sector size.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/hdd_benchmark.h"

// Opens \\.\PhysicalDrive<index> for reading (shared read and write, unbuffered, random access).
[[nodiscard]] HddDeviceOpener PhysicalDriveOpener(std::int32_t driveIndex);
// Opens a file the same way: an image standing in for a drive (tests, the benchmark harness).
[[nodiscard]] HddDeviceOpener ImageFileOpener(std::wstring path);
// Bytes per sector of the volume "<letter>:\"; 0 when the system cannot tell.
[[nodiscard]] std::uint32_t VolumeSectorSizeOf(wchar_t letter);
// Sets the engine's sector-size and error-message routines to the system's.
void UseSystemRoutines(THDDBenchmark& bench);
