// components/defragwrapper/windows_volume.h — a drive of this machine as the engine's volume: the in-use
// bitmap (FSCTL_GET_VOLUME_BITMAP), the MFT and its zone (FSCTL_GET_NTFS_VOLUME_DATA), every file's
// runs (FSCTL_GET_RETRIEVAL_POINTERS over a walk of the drive), the dirty flag (FSCTL_IS_VOLUME_DIRTY)
// and moves by FSCTL_MOVE_FILE, so the file system itself moves the clusters and a crash loses nothing.
// Files that cannot be opened, compressed and sparse files are left where they are.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "components/defragwrapper/volume.h"

class WindowsVolume final : public Volume {
public:
    explicit WindowsVolume(wchar_t letter);
    VolumeInfo Info() const override;
    VolumeResult ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) override;
    bool IsDirty() override;
    VolumeResult MoveWholeFile(const VolumeLayout& layout,
                               std::uint32_t file,
                               std::uint64_t targetLcn) override;

private:
    wchar_t letter_;
    VolumeInfo info_;
};

// The local fixed drives (and removable ones when asked) with a file system, in letter order.
std::vector<std::unique_ptr<Volume>> LocalWindowsVolumes(bool includeRemovable);
