// components/defragwrapper/ntfs_image_volume.h — an NTFS volume read through the undeleter's NTFS
// reader (from an image file or any BlockReader): the in-use bitmap from $Bitmap and every file's
// run lists from its records, for analysis and the cluster map. The volume is only read: a move is
// refused. Knows no windows.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "components/defragwrapper/volume.h"
#include "components/undelete/volume_types.h"

// The engine's layout of a scanned NTFS volume: usedBits from `bitmap` ($Bitmap's bytes), one file per
// existing record with clusters (its non-resident streams' runs in stream order, holes left out); the
// metadata records (0 to 15) unmovable, record 0 the MFT. An error text when the bitmap does not
// cover the volume.
[[nodiscard]] std::expected<VolumeLayout, std::wstring> LayoutFromNtfsScan(
    const VolumeScan& scan,
    const std::vector<std::uint8_t>& bitmap);

class NtfsImageVolume final : public Volume {
public:
    NtfsImageVolume(std::unique_ptr<BlockReader> image, VolumeInfo info);

    VolumeInfo Info() const override { return info_; }
    VolumeResult ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) override;
    bool IsDirty() override { return false; }
    VolumeResult MoveWholeFile(const VolumeLayout&, std::uint32_t, std::uint64_t) override {
        return VolumeResult::Failed;
    }
    // Why the last ReadLayout failed; empty after a good one.
    const std::wstring& LastError() const { return error_; }

private:
    std::unique_ptr<BlockReader> image_;
    VolumeInfo info_;
    std::wstring error_;
};
