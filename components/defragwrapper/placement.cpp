// components/defragwrapper/placement.cpp — free extents and the three placement policies.
#include "components/defragwrapper/placement.h"

#include <algorithm>

// Maps each start cluster to its length for every maximal run of clusters that are neither in use
// nor in the MFT zone. With 10 clusters, clusters 2 and 3 used and no zone, the result is {0:2,
// 4:6}.
FreeExtents::FreeExtents(const VolumeLayout& layout) {
    std::uint64_t lcn = 0;
    while (lcn < layout.clusterCount) {
        if (layout.IsUsed(lcn) || layout.InMftZone(lcn, 1)) {
            ++lcn;
            continue;
        }
        std::uint64_t end = lcn;
        while (end < layout.clusterCount && !layout.IsUsed(end) && !layout.InMftZone(end, 1))
            ++end;
        extents_.emplace(lcn, end - lcn);
        lcn = end;
    }
}

// Returns the lowest start of an extent that fits, considering only extents that start below
// before. The scan stops at the first extent starting at or past before. With {0:2, 4:6}, length 3
// before 5 gives 4, while before 4 gives nothing.
std::optional<std::uint64_t> FreeExtents::FirstFit(std::uint64_t length, std::uint64_t before) const {
    for (const auto& [start, size] : extents_) {
        if (start >= before)
            break;
        if (size >= length)
            return start;
    }
    return std::nullopt;
}

// Picks the smallest extent that fits. On a tie the strict < keeps the lowest start, so {0:5, 8:3,
// 20:3} with length 3 gives 8.
std::optional<std::uint64_t> FreeExtents::BestFit(std::uint64_t length) const {
    std::optional<std::uint64_t> best;
    std::uint64_t bestSize = UINT64_MAX;
    for (const auto& [start, size] : extents_)
        if (size >= length && size < bestSize) {
            best = start;
            bestSize = size;
        }
    return best;
}

// Removes a range lying entirely inside one extent and splits that extent into the parts before
// and after the range. A range not within a single extent leaves the set unchanged. Taking 5+2
// from {4:6} leaves {4:1, 7:3}.
void FreeExtents::Take(std::uint64_t lcn, std::uint64_t length) {
    auto it = extents_.upper_bound(lcn);
    if (it == extents_.begin())
        return;
    --it;
    const std::uint64_t start = it->first;
    const std::uint64_t size = it->second;
    if (lcn + length > start + size)
        return;
    extents_.erase(it);
    if (lcn > start)
        extents_.emplace(start, lcn - start);
    if (lcn + length < start + size)
        extents_.emplace(lcn + length, start + size - lcn - length);
}

// Inserts a freed range and merges it with an extent starting right at its end and with one ending
// right at its start, so extents stay maximal. Giving 5+2 to {4:1, 7:3} restores {4:6}.
void FreeExtents::Give(std::uint64_t lcn, std::uint64_t length) {
    if (!length)
        return;
    auto next = extents_.lower_bound(lcn);
    if (next != extents_.end() && next->first == lcn + length) {
        length += next->second;
        next = extents_.erase(next);
    }
    if (next != extents_.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == lcn) {
            previous->second += length;
            return;
        }
    }
    extents_.emplace(lcn, length);
}

// order_ holds the fragmented movable files sorted by first cluster. For the smart method it then
// holds every movable file with clusters again, folders first and each group sorted by first
// cluster. compactFrom_ marks where that second part begins.
PlacementPlan::PlacementPlan(const VolumeLayout& layout, TDefragMethod method)
    : method_(method), free_(layout) {
    std::vector<std::uint32_t> fragmented;
    for (std::uint32_t f = 0; f < layout.files.size(); ++f)
        if (layout.files[f].movable && layout.IsFragmented(f))
            fragmented.push_back(f);
    auto firstLcn = [&](std::uint32_t f) {
        const VolumeFileEntry& e = layout.files[f];
        return e.runCount ? layout.runs[e.firstRun].lcn : 0;
    };
    std::sort(fragmented.begin(), fragmented.end(),
              [&](std::uint32_t a, std::uint32_t b) { return firstLcn(a) < firstLcn(b); });
    order_ = fragmented;
    compactFrom_ = order_.size();
    if (method_ == kDefragMethodSmart) {
        std::vector<std::uint32_t> all;
        for (std::uint32_t f = 0; f < layout.files.size(); ++f)
            if (layout.files[f].movable && layout.files[f].runCount)
                all.push_back(f);
        std::stable_sort(all.begin(), all.end(), [&](std::uint32_t a, std::uint32_t b) {
            const bool folderA = layout.files[a].kind == FileKind::Folder;
            const bool folderB = layout.files[b].kind == FileKind::Folder;
            if (folderA != folderB)
                return folderA;
            return firstLcn(a) < firstLcn(b);
        });
        order_.insert(order_.end(), all.begin(), all.end());
    }
}

// Walks order_ once and never revisits a position. In the first part only files still fragmented
// are placed: by best fit for the fast method, by lowest fit otherwise. In the compaction part
// only whole files move, and only to an extent starting before their current first cluster. A file
// with no fitting extent is skipped.
std::optional<PlannedMove> PlacementPlan::Next(const VolumeLayout& layout) {
    while (position_ < order_.size()) {
        const std::uint32_t file = order_[position_++];
        if (file >= layout.files.size() || !layout.files[file].movable)
            continue;
        const std::uint64_t length = layout.FileClusters(file);
        if (!length)
            continue;
        // position_ has already been advanced, so position_ > compactFrom_ means the file came
        // from index compactFrom_ or later.
        const bool compacting = position_ > compactFrom_;
        std::optional<std::uint64_t> target;
        if (compacting) {
            // Only earlier, and only files that are whole by now.
            if (layout.IsFragmented(file))
                continue;
            target = free_.FirstFit(length, layout.runs[layout.files[file].firstRun].lcn);
        } else if (!layout.IsFragmented(file)) {
            continue;
        } else if (method_ == kDefragMethodFast) {
            target = free_.BestFit(length);
        } else {
            target = free_.FirstFit(length);
        }
        if (target)
            return PlannedMove{file, *target};
    }
    return std::nullopt;
}

// Must be given the layout from before the move. The target range leaves the free set and the
// file's old runs return to it, except runs in the MFT zone, which the constructor never counted
// as free either.
void PlacementPlan::Moved(const VolumeLayout& before, const PlannedMove& move) {
    const VolumeFileEntry& entry = before.files[move.file];
    free_.Take(move.targetLcn, before.FileClusters(move.file));
    for (std::uint32_t r = 0; r < entry.runCount; ++r) {
        const LcnRun& run = before.runs[entry.firstRun + r];
        if (!before.InMftZone(run.lcn, run.length))
            free_.Give(run.lcn, run.length);
    }
}
