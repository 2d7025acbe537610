// components/defragwrapper/volume_layout.cpp — bitmap and run bookkeeping of a volume layout.
#include "components/defragwrapper/volume.h"

#include <algorithm>
#include <bit>
#include <string>

void VolumeLayout::Resize(std::uint64_t clusters) {
    clusterCount = clusters;
    // Rounds up to whole words, so 100 clusters take 2, and clears every bit. Files and runs are
    // left as they are.
    usedBits.assign(static_cast<std::size_t>((clusters + 63) / 64), 0);
}

void VolumeLayout::MarkRange(std::uint64_t lcn, std::uint64_t length, bool used) {
    std::uint64_t end = lcn + length;
    while (lcn < end) {
        const std::uint64_t bit = lcn & 63;
        const std::uint64_t take = std::min<std::uint64_t>(64 - bit, end - lcn);
        // The whole-word mask is spelled out because shifting 1 by 64 is undefined. From cluster
        // 62 for 5 clusters, this sets bits 62 and 63 of word 0, then bits 0 to 2 of word 1.
        const std::uint64_t mask = take == 64 ? ~0ULL : (((1ULL << take) - 1) << bit);
        if (used)
            usedBits[lcn >> 6] |= mask;
        else
            usedBits[lcn >> 6] &= ~mask;
        lcn += take;
    }
}

std::uint64_t VolumeLayout::CountUsed(std::uint64_t lcn, std::uint64_t length) const {
    std::uint64_t count = 0;
    std::uint64_t end = lcn + length;
    while (lcn < end) {
        const std::uint64_t bit = lcn & 63;
        const std::uint64_t take = std::min<std::uint64_t>(64 - bit, end - lcn);
        const std::uint64_t mask = take == 64 ? ~0ULL : (((1ULL << take) - 1) << bit);
        // Uses the same word-by-word walk as MarkRange, counting the masked bits of each word.
        count += static_cast<std::uint64_t>(std::popcount(usedBits[lcn >> 6] & mask));
        lcn += take;
    }
    return count;
}

bool VolumeLayout::RangeFree(std::uint64_t lcn, std::uint64_t length) const {
    // The second test rejects ranges whose end wraps past 2^64. A zero length inside the volume
    // counts as free.
    return lcn + length <= clusterCount && lcn + length >= lcn && CountUsed(lcn, length) == 0;
}

std::uint64_t VolumeLayout::FileClusters(std::uint32_t file) const {
    const VolumeFileEntry& entry = files[file];
    std::uint64_t total = 0;
    for (std::uint32_t r = 0; r < entry.runCount; ++r)
        total += runs[entry.firstRun + r].length;
    return total;
}

bool VolumeLayout::IsFragmented(std::uint32_t file) const {
    const VolumeFileEntry& entry = files[file];
    // A file with no run or only one run is never fragmented.
    for (std::uint32_t r = 1; r < entry.runCount; ++r) {
        const LcnRun& previous = runs[entry.firstRun + r - 1];
        if (previous.lcn + previous.length != runs[entry.firstRun + r].lcn)
            return true;
    }
    return false;
}

void VolumeLayout::ApplyWholeFileMove(std::uint32_t file, std::uint64_t lcn) {
    VolumeFileEntry& entry = files[file];
    const std::uint64_t total = FileClusters(file);
    // Freeing before marking matters: where the new run overlaps the old, those clusters end up in
    // use.
    for (std::uint32_t r = 0; r < entry.runCount; ++r)
        MarkRange(runs[entry.firstRun + r].lcn, runs[entry.firstRun + r].length, false);
    MarkRange(lcn, total, true);
    if (entry.runCount == 0)
        return;  // an empty file has nowhere to go
    runs[entry.firstRun] = LcnRun{lcn, total};
    // The spare slots stay in runs, so other files' firstRun indices remain valid.
    entry.runCount = 1;  // the file's later run slots stay unused
}

std::wstring CheckLayout(const VolumeLayout& layout) {
    // A second bitmap of clusters already claimed by a file catches double ownership in one pass.
    // Used clusters that no file claims are not a fault here.
    std::vector<std::uint64_t> owned(layout.usedBits.size(), 0);
    for (std::size_t f = 0; f < layout.files.size(); ++f) {
        const VolumeFileEntry& entry = layout.files[f];
        if (static_cast<std::uint64_t>(entry.firstRun) + entry.runCount > layout.runs.size())
            return L"file " + std::to_wstring(f) + L": runs outside the run list";
        for (std::uint32_t r = 0; r < entry.runCount; ++r) {
            const LcnRun& run = layout.runs[entry.firstRun + r];
            // The second test catches a run whose end wraps around.
            if (run.lcn + run.length > layout.clusterCount || run.lcn + run.length < run.lcn)
                return L"file " + std::to_wstring(f) + L": run beyond the volume";
            for (std::uint64_t c = run.lcn; c < run.lcn + run.length; ++c) {
                const std::uint64_t mask = 1ULL << (c & 63);
                if (owned[c >> 6] & mask)
                    return L"cluster " + std::to_wstring(c) + L" owned twice";
                if (!layout.IsUsed(c))
                    return L"cluster " + std::to_wstring(c) + L" in use by a file but free in the bitmap";
                owned[c >> 6] |= mask;
            }
        }
    }
    return {};
}
