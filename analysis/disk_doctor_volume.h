// analysis/disk_doctor_volume.h — the disk doctor's read-only check of an NTFS volume's metadata
// through the volume reading engine: every in-use record's clusters marked used in $Bitmap, no
// cluster claimed by two records, and every name's folder reference leading to an existing folder
// record. Nothing is written to the volume; no windows here.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "components/undelete/volume_types.h"

struct VolumeCheckResult {
    std::vector<std::wstring> findings;  // one line per problem found
    std::int64_t recordsChecked = 0;
    std::int64_t clustersChecked = 0;
    std::int64_t streamsNotChecked = 0;  // compressed data or run lists the reader could not follow
    bool stopped = false;
};

inline constexpr std::size_t kMaxVolumeFindings = 1000;

// `goOn` is asked now and then; false ends the check early (result.stopped). An error text when the
// volume is not NTFS or its metadata cannot be read at all.
[[nodiscard]] std::expected<VolumeCheckResult, std::wstring> CheckNtfsMetadata(
    BlockReader& volume,
    const std::function<bool()>& goOn);
