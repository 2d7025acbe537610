// components/defragwrapper/placement.h — where the defragmentation puts files: the free extents of a
// layout (outside the MFT zone) and the three methods as placement policies over them. Every move
// places a whole file into one free extent, so a file is never left half-moved by our plan.
//   fast:   fragmented files only, each into the smallest free extent that holds it (best fit), so the
//           large free areas stay whole and the moves are few;
//   normal: fragmented files only, each into the first free extent from the volume's start that holds it;
//   smart:  normal, then the free space is consolidated: files (folders first, then the rest in volume
//           order) move into the first earlier free extent that holds them whole.
// Knows no windows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "components/defragwrapper/defrag_api.h"
#include "components/defragwrapper/volume.h"

class FreeExtents {
public:
    explicit FreeExtents(const VolumeLayout& layout);
    // The start of the first extent (in volume order) of at least `length` clusters that begins before
    // `before`; nullopt when none.
    std::optional<std::uint64_t> FirstFit(std::uint64_t length, std::uint64_t before = UINT64_MAX) const;
    std::optional<std::uint64_t> BestFit(std::uint64_t length) const;
    void Take(std::uint64_t lcn, std::uint64_t length);
    void Give(std::uint64_t lcn, std::uint64_t length);  // merged with its neighbours
    std::size_t Count() const { return extents_.size(); }

private:
    std::map<std::uint64_t, std::uint64_t> extents_;  // start -> length
};

struct PlannedMove {
    std::uint32_t file = 0;
    std::uint64_t targetLcn = 0;
};

// Plans one method's moves one at a time against a layout the caller keeps current (the caller applies
// each move to the layout and calls Moved, or Skipped when the volume refused it).
class PlacementPlan {
public:
    PlacementPlan(const VolumeLayout& layout, TDefragMethod method);
    // The next move; nullopt when the plan is done.
    std::optional<PlannedMove> Next(const VolumeLayout& layout);
    void Moved(const VolumeLayout& before, const PlannedMove& move);
    // Files the plan will look at in total (progress).
    std::size_t Planned() const { return order_.size(); }
    std::size_t Done() const { return position_; }

private:
    TDefragMethod method_;
    FreeExtents free_;
    std::vector<std::uint32_t> order_;  // files in the order they are considered
    std::size_t position_ = 0;
    std::size_t compactFrom_ = 0;  // smart: where the consolidation pass begins in order_
};
