// analysis/hdd_benchmark_win.cpp — unbuffered device reads for the disk benchmark.
#include "analysis/hdd_benchmark_win.h"

#include <windows.h>

#include "core/system_routines.h"
#include "core/win_handles.h"

namespace {

// Wraps one open handle. Seek and Read store the system error code in error_ when they fail, so
// LastError reports the most recent failure. A later successful call does not reset it.
class FileDevice final : public HddBenchmarkDevice {
public:
    explicit FileDevice(UniqueFileHandle file) : file_(std::move(file)) {}
    bool Seek(std::int64_t position) override {
        LARGE_INTEGER to;
        to.QuadPart = position;
        // The position is an absolute byte offset from the start. Under FILE_FLAG_NO_BUFFERING,
        // Windows requires offsets and read sizes to be multiples of the sector size.
        if (SetFilePointerEx(file_.Get(), to, nullptr, FILE_BEGIN))
            return true;
        error_ = GetLastError();
        return false;
    }
    std::int64_t Read(void* buffer, std::uint32_t bytes) override {
        DWORD got = 0;
        // On success, returns the bytes actually read, which can be fewer than asked near the end.
        // The mapping below turns end-of-media errors into 0 and every other error into -1.
        if (ReadFile(file_.Get(), buffer, bytes, &got, nullptr))
            return got;
        error_ = GetLastError();
        // Past the end of a drive or an image the system may refuse instead of reading short.
        return error_ == ERROR_HANDLE_EOF || error_ == ERROR_SECTOR_NOT_FOUND ? 0 : -1;
    }
    std::uint32_t LastError() const override { return error_; }

private:
    UniqueFileHandle file_;
    std::uint32_t error_ = 0;
};

HddDeviceOpener Opener(std::wstring path) {
    // The lambda owns its copy of the path, so the opener stays usable after Opener returns. Each
    // call opens a fresh handle. On failure it fills error and returns null.
    return [path = std::move(path)](std::uint32_t& error) -> std::unique_ptr<HddBenchmarkDevice> {
        // Shared read and write access lets the open succeed while others use the device. No
        // buffering makes reads reach the device instead of the system cache.
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING,
                                          FILE_FLAG_NO_BUFFERING | FILE_FLAG_RANDOM_ACCESS, nullptr));
        if (!file) {
            error = GetLastError();
            return nullptr;
        }
        return std::make_unique<FileDevice>(std::move(file));
    };
}

}  // namespace

HddDeviceOpener PhysicalDriveOpener(std::int32_t driveIndex) {
    // Index 0 gives \\.\PhysicalDrive0.
    return Opener(L"\\\\.\\PhysicalDrive" + std::to_wstring(driveIndex));
}

HddDeviceOpener ImageFileOpener(std::wstring path) {
    return Opener(std::move(path));
}

std::uint32_t VolumeSectorSizeOf(wchar_t letter) {
    // Builds the root path in place: 'C' becomes "C:\".
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    return bytesPerSector;
}

void UseSystemRoutines(THDDBenchmark& bench) {
    bench.VolumeSectorSize = VolumeSectorSizeOf;
    // Error codes are turned into text by the system, through GetErrorText.
    bench.SystemMessage = [](std::uint32_t code) { return GetErrorText(code); };
}
