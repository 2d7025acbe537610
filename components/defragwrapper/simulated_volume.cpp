// components/defragwrapper/simulated_volume.cpp — the seeded in-memory volume.
#include "components/defragwrapper/simulated_volume.h"

#include <algorithm>
#include <charconv>
#include <random>

namespace {

// Accepts only text that from_chars consumes entirely as a decimal number, so "12x", an empty
// value or a value too large for 64 bits fails rather than being cut short.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", a trailing separator gives a trailing empty
// piece, and an empty text gives one empty piece. The loop runs while start is at most the size so
// that the last piece is produced.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Fills `spec` from one volume's text. Settings that are not named keep their defaults, and a key
// named twice keeps its last value.
bool ParseOne(std::string_view text, SimulatedVolumeSpec& spec) {
    if (text.size() < 2 || text[1] != ':')
        return false;
    // Clearing bit 0x20 upper-cases an ASCII letter, so "d:" and "D:" both give 'D'; anything that
    // does not land in A..Z is refused.
    const char letter = static_cast<char>(text[0] & ~0x20);
    if (letter < 'A' || letter > 'Z')
        return false;
    spec.letter = static_cast<wchar_t>(letter);
    if (text.size() == 2)
        return true;
    // Settings start right after the colon. An empty setting, such as one left by a trailing
    // comma, has no "=" and fails the whole text.
    for (std::string_view setting : Split(text.substr(2), ',')) {
        const std::size_t equals = setting.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = setting.substr(0, equals);
        const std::string_view value = setting.substr(equals + 1);
        if (key == "name") {
            // The name is taken verbatim, each byte widened to one wide character, and it is the
            // only value not parsed as a number.
            spec.name.assign(value.begin(), value.end());
            continue;
        }
        std::uint64_t number = 0;
        if (!ParseNumber(value, number))
            return false;
        // A known key whose value is outside its range falls through to the final else and fails
        // like an unknown key. Clusters is bounded by the caller instead.
        if (key == "clusters")
            spec.clusters = number;
        else if (key == "files" && number <= 0xFFFFFFFFu)
            spec.files = static_cast<std::uint32_t>(number);
        else if (key == "frag" && number <= 100)
            spec.fragmentedPercent = static_cast<std::uint32_t>(number);
        else if (key == "seed" && number <= 0xFFFFFFFFu)
            spec.seed = static_cast<std::uint32_t>(number);
        else if (key == "delay" && number <= 10'000'000)
            spec.delayMicroseconds = static_cast<std::uint32_t>(number);
        else if (key == "dirty" && number <= 1)
            spec.dirty = number == 1;
        else if (key == "vanish" && number <= 0xFFFFFFFFu)
            spec.vanishAfter = static_cast<std::uint32_t>(number);
        else
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<SimulatedVolumeSpec>> ParseSimulatedVolumes(const std::string& text) {
    std::vector<SimulatedVolumeSpec> specs;
    // Empty parts from ";;" or a trailing ";" are skipped, but any malformed part rejects the
    // whole text rather than dropping that one volume.
    for (std::string_view part : Split(text, ';')) {
        if (part.empty())
            continue;
        SimulatedVolumeSpec spec;
        // ParseOne checks only syntax and each key's range; the size rules follow here. With 20000
        // clusters, 800 files need 6400 and pass, while 3000 would need 24000 and fail. The file
        // count is widened to 64 bits before multiplying, so a large count cannot wrap.
        if (!ParseOne(part, spec))
            return std::nullopt;
        // At least eight clusters per file, so the files always fit their area.
        if (spec.clusters < 64 || spec.clusters > (1ULL << 32) ||
            static_cast<std::uint64_t>(spec.files) * 8 > spec.clusters)
            return std::nullopt;
        specs.push_back(spec);
    }
    // A text with no volume at all, such as "" or ";", is malformed too.
    if (specs.empty())
        return std::nullopt;
    return specs;
}

// Depends only on the spec: the generator is seeded from it, so one spec gives one layout for a
// given standard library.
VolumeLayout MakeSimulatedLayout(const SimulatedVolumeSpec& spec) {
    std::mt19937 random(spec.seed);
    VolumeLayout layout;
    layout.Resize(spec.clusters);

    // The MFT at the start, its zone behind it (1/64 of the volume each, at least one cluster).
    const std::uint64_t mftLength = std::max<std::uint64_t>(1, spec.clusters / 64);
    // With 20000 clusters the MFT takes 0..311 and the zone 312..623, so the data starts at 624.
    layout.mftZoneStart = mftLength;
    layout.mftZoneLength = std::max<std::uint64_t>(1, spec.clusters / 64);
    const std::uint64_t dataStart = layout.mftZoneStart + layout.mftZoneLength;
    // Files are laid into the area up to 75% of the volume, filling about 80% of it.
    const std::uint64_t dataEnd = spec.clusters - spec.clusters / 4;
    // Continuing the example: dataEnd is 15000, the budget is (15000 - 624) * 4 / 5 = 11500, and
    // 800 files average 14 clusters.
    const std::uint64_t budget = (dataEnd - dataStart) * 4 / 5;
    const std::uint64_t average = std::max<std::uint64_t>(1, budget / std::max<std::uint32_t>(1, spec.files));

    struct Piece {
        std::uint32_t file;
        std::uint32_t index;
        std::uint64_t length;
    };
    std::vector<Piece> pieces;
    // Indexed by file, with file 0 being the MFT. Each count is the number of pieces, and so of
    // runs, that file gets.
    std::vector<std::uint32_t> pieceCounts(spec.files + 1, 0);
    // Sizes are drawn from 1 to 2 * average - 1, so their mean is the average; with an average of
    // 14 that is 1..27.
    std::uniform_int_distribution<std::uint64_t> sizeDraw(1, std::max<std::uint64_t>(1, 2 * average - 1));
    std::uniform_int_distribution<std::uint32_t> percent(0, 99);
    std::uniform_int_distribution<std::uint32_t> fragmentDraw(2, 5);
    std::uint64_t planned = mftLength;
    // File 0 is the MFT; 1..files the files (1 in 16 a folder, 1 in 200 a system file).
    pieces.push_back({0, 0, mftLength});
    pieceCounts[0] = 1;
    for (std::uint32_t f = 1; f <= spec.files; ++f) {
        std::uint64_t length = sizeDraw(random);
        // Once a draw would pass the budget the file gets a single cluster, so the laid total
        // exceeds the budget by at most one cluster per such file.
        if (planned + length > budget + mftLength)
            length = 1;
        planned += length;
        std::uint32_t count = 1;
        const bool system = f % 200 == 0;  // system files lie in one piece
        // Only files of two or more clusters that are not system files may split, into 2 to 5
        // pieces but never into more pieces than clusters.
        if (percent(random) < spec.fragmentedPercent && length >= 2 && !system)
            count = static_cast<std::uint32_t>(std::min<std::uint64_t>(fragmentDraw(random), length));
        std::uint64_t left = length;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each piece but the last takes an even share of what is left, and the last takes the
            // rest: 10 clusters in 3 pieces give 3, 3 and 4. Since count never exceeds length,
            // every piece gets at least one cluster.
            const std::uint64_t part = i + 1 == count ? left : std::max<std::uint64_t>(1, left / (count - i));
            pieces.push_back({f, i, part});
            left -= part;
        }
        pieceCounts[f] = count;
    }
    // Scatter the pieces of fragmented files: swap each with one up to 64 places further on.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        if (pieceCounts[pieces[i].file] < 2)
            continue;
        std::uniform_int_distribution<std::size_t> ahead(i + 1, std::min(pieces.size() - 1, i + 64));
        std::swap(pieces[i], pieces[ahead(random)]);
    }

    // Lay them out: the MFT at 0, the rest from the data area with small gaps.
    layout.files.resize(spec.files + 1);
    std::vector<std::vector<LcnRun>> runs(spec.files + 1);
    for (std::uint32_t f = 0; f <= spec.files; ++f)
        runs[f].resize(pieceCounts[f]);
    const std::uint64_t laid = planned - mftLength;
    // Slack is the data area's room beyond the laid clusters. Every gap is taken from it, so gaps
    // alone never push the cursor past dataEnd.
    std::uint64_t slack = dataEnd - dataStart > laid ? dataEnd - dataStart - laid : 0;
    std::uniform_int_distribution<std::uint32_t> gapDraw(0, 3);
    std::uint64_t cursor = dataStart;
    for (const Piece& piece : pieces) {
        // One piece in four gets a gap of 1 to 4 clusters before it, capped by the slack left. The
        // MFT piece goes to cluster 0 and does not move the cursor.
        std::uint64_t at = cursor;
        if (piece.file == 0) {
            at = 0;
        } else {
            const std::uint64_t gap =
                std::min<std::uint64_t>(slack, gapDraw(random) == 0 ? 1 + gapDraw(random) : 0);
            slack -= gap;
            at = cursor + gap;
            cursor = at + piece.length;
        }
        // Runs are stored by the piece's index, not by its place on disk, so a file's runs stay in
        // file order while their LCNs are shuffled.
        runs[piece.file][piece.index] = LcnRun{at, piece.length};
        layout.MarkRange(at, piece.length, true);
    }
    for (std::uint32_t f = 0; f <= spec.files; ++f) {
        VolumeFileEntry& entry = layout.files[f];
        // Runs are appended file by file, so each file's runs sit together in layout.runs starting
        // at firstRun.
        entry.firstRun = static_cast<std::uint32_t>(layout.runs.size());
        entry.runCount = static_cast<std::uint32_t>(runs[f].size());
        // 200 is tested before 16, so a file such as 400 is System, not Folder. Only Normal and
        // Folder files are movable.
        entry.kind = f == 0         ? FileKind::Mft
                     : f % 200 == 0 ? FileKind::System
                     : f % 16 == 0  ? FileKind::Folder
                                    : FileKind::Normal;
        entry.movable = entry.kind != FileKind::Mft && entry.kind != FileKind::System;
        layout.runs.insert(layout.runs.end(), runs[f].begin(), runs[f].end());
    }
    return layout;
}

// Tags every cluster with (file + 1) in the high word and the file's cluster number in the low
// word, so 0 stays free; file 3's sixth cluster holds (4 << 32) | 5. Clusters are numbered across
// runs in file order.
SimulatedVolume::SimulatedVolume(const SimulatedVolumeSpec& spec)
    : spec_(spec), layout_(MakeSimulatedLayout(spec)), dirty_(spec.dirty), delay_(spec.delayMicroseconds) {
    content_.assign(static_cast<std::size_t>(layout_.clusterCount), 0);
    for (std::uint32_t f = 0; f < layout_.files.size(); ++f) {
        std::uint64_t vcn = 0;
        const VolumeFileEntry& entry = layout_.files[f];
        for (std::uint32_t r = 0; r < entry.runCount; ++r) {
            const LcnRun& run = layout_.runs[entry.firstRun + r];
            for (std::uint64_t c = 0; c < run.length; ++c)
                content_[run.lcn + c] = (static_cast<std::uint64_t>(f + 1) << 32) | (vcn++);
        }
    }
}

VolumeInfo SimulatedVolume::Info() const {
    std::wstring root{spec_.letter, L':', L'\\'};
    return VolumeInfo{root, spec_.name, L"\\\\.\\Simulated" + std::wstring(1, spec_.letter), L"NTFS"};
}

// Each read or move counts as one access. From the vanishAfter-th call on the volume stays failed,
// so vanish=3 lets two calls through. SetVanished(true) forces the same failure.
bool SimulatedVolume::Fails() {
    ++accesses_;
    if (spec_.vanishAfter && accesses_ >= spec_.vanishAfter)
        vanished_ = true;
    return vanished_;
}

VolumeResult SimulatedVolume::ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) {
    // The access is counted before keepGoing is asked, so a stopped read still uses one up.
    if (Fails())
        return VolumeResult::Failed;
    if (keepGoing && !keepGoing())
        return VolumeResult::Stopped;
    // Hands out a full copy of the model, which no longer matches the model after the next move.
    layout = layout_;
    return VolumeResult::Ok;
}

VolumeResult SimulatedVolume::MoveWholeFile(const VolumeLayout& seen,
                                            std::uint32_t file,
                                            std::uint64_t targetLcn) {
    if (Fails())
        return VolumeResult::Failed;
    // The model's own state decides, not the caller's copy: a file that changed meanwhile is refused.
    if (file >= layout_.files.size() || file >= seen.files.size())
        return VolumeResult::Failed;
    // `seen` is only bounds-checked; the kind, size and target checks all use layout_.
    const VolumeFileEntry& entry = layout_.files[file];
    if (!entry.movable)
        return VolumeResult::Failed;
    const std::uint64_t total = layout_.FileClusters(file);
    // The target must be free in the model and the file's own clusters are marked in use, so the
    // target does not overlap the source. That is why copying forward and then zeroing the old
    // clusters cannot clobber the new copy. An empty file is refused.
    if (total == 0 || !layout_.RangeFree(targetLcn, total))
        return VolumeResult::Failed;
    // Copy cluster by cluster in file order, then release the old clusters.
    std::uint64_t to = targetLcn;
    for (std::uint32_t r = 0; r < entry.runCount; ++r) {
        const LcnRun& run = layout_.runs[entry.firstRun + r];
        for (std::uint64_t c = 0; c < run.length; ++c)
            content_[to++] = content_[run.lcn + c];
    }
    for (std::uint32_t r = 0; r < entry.runCount; ++r) {
        const LcnRun& run = layout_.runs[entry.firstRun + r];
        for (std::uint64_t c = 0; c < run.length; ++c)
            content_[run.lcn + c] = 0;
    }
    // Frees the old runs in the bitmap and leaves the file as one run at targetLcn. moves_ counts
    // only moves that got this far.
    layout_.ApplyWholeFileMove(file, targetLcn);
    ++moves_;
    return VolumeResult::Ok;
}
