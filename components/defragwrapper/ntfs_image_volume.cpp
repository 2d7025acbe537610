// components/defragwrapper/ntfs_image_volume.cpp — the engine's layout from one read of an NTFS volume.
#include "components/defragwrapper/ntfs_image_volume.h"

#include "components/undelete/volume_readers.h"

namespace {

constexpr std::int64_t kMftRecord = 0;
constexpr std::int64_t kFirstUserRecord = 16;  // 0 to 15 are the file system's own

// Adapts the engine's keepGoing callback to the NTFS reader's progress interface. Step returns
// false, asking the scan to stop, once keepGoing says so; an empty callback never stops it. The
// class holds a reference, so it must not outlive the callback it was built from.
class KeepGoingProgress final : public ScanProgress {
public:
    explicit KeepGoingProgress(const std::function<bool()>& keepGoing) : keepGoing_(keepGoing) {}
    bool Step(int) override { return !keepGoing_ || keepGoing_(); }

private:
    const std::function<bool()>& keepGoing_;
};

}  // namespace

std::expected<VolumeLayout, std::wstring> LayoutFromNtfsScan(const VolumeScan& scan,
                                                             const std::vector<std::uint8_t>& bitmap) {
    // Needs one bit per cluster, rounded up to whole bytes: 64 clusters need 8 bytes and 65 need
    // 9. Bit n%8 of byte n/8 marks cluster n, so cluster 10 is bit 2 of byte 1.
    if (scan.clusterCount <= 0 || static_cast<std::int64_t>(bitmap.size()) < (scan.clusterCount + 7) / 8)
        return std::unexpected(L"$Bitmap cannot be read: the clusters in use are unknown");
    VolumeLayout layout;
    layout.Resize(static_cast<std::uint64_t>(scan.clusterCount));
    for (std::int64_t cluster = 0; cluster < scan.clusterCount; ++cluster)
        if ((bitmap[static_cast<std::size_t>(cluster / 8)] >> (cluster % 8)) & 1)
            layout.MarkRange(static_cast<std::uint64_t>(cluster), 1, true);
    // Deleted records, and records whose streams are all resident or holes, add no file. Each
    // file's runs are appended together to layout.runs, and firstRun records where they begin.
    for (const VolumeEntry& entry : scan.entries) {
        if (entry.deleted)
            continue;
        VolumeFileEntry file;
        file.firstRun = static_cast<std::uint32_t>(layout.runs.size());
        for (const EntryStream& stream : entry.streams) {
            if (stream.resident)
                continue;
            for (const ClusterRun& run : stream.runs) {
                if (run.cluster < 0 || run.length <= 0)  // a hole owns no clusters
                    continue;
                const auto lcn = static_cast<std::uint64_t>(run.cluster);
                const auto length = static_cast<std::uint64_t>(run.length);
                // Runs merge only within the same file (size > firstRun), never into the previous
                // file's last run. For example, runs 30+2 and 32+2 separated only by a hole become
                // one run, 30+4.
                if (layout.runs.size() > file.firstRun &&
                    layout.runs.back().lcn + layout.runs.back().length == lcn)
                    layout.runs.back().length += length;  // goes on in place: not a fragment
                else
                    layout.runs.push_back({lcn, length});
            }
        }
        file.runCount = static_cast<std::uint32_t>(layout.runs.size()) - file.firstRun;
        if (file.runCount == 0)
            continue;
        // Record 0 is the MFT, records 1 to 15 are system files, and the rest are folders or
        // normal files. Only folders and normal files are movable.
        file.kind = entry.record == kMftRecord        ? FileKind::Mft
                    : entry.record < kFirstUserRecord ? FileKind::System
                    : entry.isDir                     ? FileKind::Folder
                                                      : FileKind::Normal;
        file.movable = file.kind == FileKind::Normal || file.kind == FileKind::Folder;
        layout.files.push_back(file);
    }
    return layout;
}

NtfsImageVolume::NtfsImageVolume(std::unique_ptr<BlockReader> image, VolumeInfo info)
    : image_(std::move(image)), info_(std::move(info)) {}

// Clears the previous error first, so LastError is empty after Ok or Stopped. On Stopped or Failed
// the caller's layout is untouched; on Failed, error_ holds the reason.
VolumeResult NtfsImageVolume::ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) {
    error_.clear();
    if (!image_) {
        error_ = L"the image cannot be opened";
        return VolumeResult::Failed;
    }
    KeepGoingProgress progress(keepGoing);
    auto scan = ReadNtfsVolume(*image_, kScanExisting, &progress);
    if (!scan) {
        error_ = scan.error();
        return VolumeResult::Failed;
    }
    if (scan->stopped)
        return VolumeResult::Stopped;
    auto read = LayoutFromNtfsScan(*scan, ReadNtfsBitmap(*image_, *scan));
    if (!read) {
        error_ = read.error();
        return VolumeResult::Failed;
    }
    layout = std::move(*read);
    return VolumeResult::Ok;
}
