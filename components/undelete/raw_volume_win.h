// components/undelete/raw_volume_win.h — a BlockReader over a mounted volume opened raw (\\.\X:);
// reads are widened to whole sectors, as the device requires.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "components/undelete/volume_types.h"
#include "core/win_handles.h"

class RawVolumeReader final : public BlockReader {
public:
    // Null when the volume cannot be opened for reading (no media, no rights, no such drive).
    [[nodiscard]] static std::unique_ptr<RawVolumeReader> Open(wchar_t driveLetter);

    [[nodiscard]] bool Read(std::uint64_t offset, void* buffer, std::size_t length) override;
    [[nodiscard]] std::uint64_t Size() const override { return size_; }

private:
    RawVolumeReader(UniqueFileHandle device, std::uint64_t size) : device_(std::move(device)), size_(size) {}
    UniqueFileHandle device_;
    std::uint64_t size_;
    std::vector<std::uint8_t> storage_;  // the bounce buffer, aligned inside
};
