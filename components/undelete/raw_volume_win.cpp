// components/undelete/raw_volume_win.cpp — reading a mounted volume raw, sector-aligned.
#include "components/undelete/raw_volume_win.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>

namespace {
// The whole read path works in blocks of this size. Every buffer address and device offset passed
// to ReadFile is rounded to it.
constexpr std::uint64_t kAlign = 4096;  // a multiple of every sector size
}

// Builds the device path \\.\X: from the letter. It opens the device read-only while others may
// still read and write it. The size comes from the disk length query when that succeeds with a
// positive length.
std::unique_ptr<RawVolumeReader> RawVolumeReader::Open(wchar_t driveLetter) {
    const wchar_t path[] = {L'\\', L'\\', L'.', L'\\', driveLetter, L':', L'\0'};
    UniqueFileHandle device(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device)
        return nullptr;
    GET_LENGTH_INFORMATION length{};
    DWORD returned = 0;
    std::uint64_t size = 0;
    if (DeviceIoControl(device.Get(), IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                        &returned, nullptr) &&
        length.Length.QuadPart > 0)
        size = static_cast<std::uint64_t>(length.Length.QuadPart);
    else
        size = std::uint64_t{1} << 50;  // unknown: reads past the end fail on their own
    return std::unique_ptr<RawVolumeReader>(new RawVolumeReader(std::move(device), size));
}

bool RawVolumeReader::Read(std::uint64_t offset, void* buffer, std::size_t length) {
    // Rejects any range that runs past size_. It compares with size_ - offset so that offset +
    // length can never overflow.
    if (offset > size_ || length > size_ - offset)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (length > 0) {
        // Each pass reads whole blocks into the aligned bounce buffer and copies out the wanted
        // part. E.g. offset 5000, length 100: start 4096, skip 904, and span rounds 1004 up to
        // 4096. At most 1 MiB is read per pass, and the loop repeats for the rest.
        const std::uint64_t start = offset / kAlign * kAlign;
        const std::size_t skip = static_cast<std::size_t>(offset - start);
        const std::size_t span =
            std::min<std::size_t>(1 << 20, (skip + length + kAlign - 1) / kAlign * kAlign);
        // Unbuffered device reads want the memory aligned as well.
        if (storage_.size() < span + kAlign)
            storage_.assign(span + kAlign, 0);
        // storage_ holds kAlign spare bytes, so rounding its address up to the next multiple of
        // 4096 still leaves span bytes inside it.
        auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        auto* bounce = reinterpret_cast<std::uint8_t*>((address + kAlign - 1) / kAlign * kAlign);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(start);
        DWORD read = 0;
        // A read that does not get past skip yields nothing to copy, so the whole call fails
        // rather than looping again.
        if (!SetFilePointerEx(device_.Get(), at, nullptr, FILE_BEGIN) ||
            !ReadFile(device_.Get(), bounce, static_cast<DWORD>(span), &read, nullptr) || read <= skip)
            return false;
        const std::size_t take = std::min<std::size_t>(length, read - skip);
        std::memcpy(out, bounce + skip, take);
        out += take;
        offset += take;
        length -= take;
    }
    return true;
}
