// components/undelete/volume_fuzz.cpp — mutates seed images of NTFS and FAT volumes for a fixed time
// and reads each through the readers and every stream through the cluster reader. Built natively
// under the sanitizers: a crash, a read outside the image (the memory volume refuses it, the
// sanitizers see any other) or an iteration that runs longer than 10 s (a loop) fails the run.
//   volume_fuzz SECONDS SEED_IMAGE...
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "components/undelete/image_reader.h"
#include "components/undelete/volume_names.h"
#include "components/undelete/volume_readers.h"

namespace {
// Incremented after each finished iteration and read by the watchdog thread, hence atomic.
std::atomic<std::uint64_t> gIterations{0};

// A seed image with some of its ranges replaced by mutated copies, and maybe cut short; the seed
// itself is not copied (a FAT32 seed is 35 MB).
class MutatedVolume final : public BlockReader {
public:
    // Holds a reference to the seed, so the seed vector must outlive the volume; size_ starts at
    // the seed size and can only shrink through Cut.
    explicit MutatedVolume(const std::vector<std::uint8_t>& seed) : seed_(seed), size_(seed.size()) {}
    struct Patch {
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Patch> patches;
    void Cut(std::size_t size) { size_ = std::min(size_, size); }

    // The check is written as length > size_ - offset so offset + length cannot wrap; reads beyond
    // a cut fail like reads past the end. Seed bytes are copied first, then each overlapping patch
    // overlays its part: reading 50 bytes at 100 with a 10-byte patch at 120 gives from 120, to
    // 130, copied to out + 20.
    [[nodiscard]] bool Read(std::uint64_t offset, void* buffer, std::size_t length) override {
        if (offset > size_ || length > size_ - offset)
            return false;
        auto* out = static_cast<std::uint8_t*>(buffer);
        if (length)
            std::memcpy(out, seed_.data() + offset, length);
        for (const Patch& patch : patches) {
            const std::uint64_t from = std::max<std::uint64_t>(offset, patch.at);
            const std::uint64_t to = std::min<std::uint64_t>(offset + length, patch.at + patch.bytes.size());
            if (from < to)
                std::memcpy(out + (from - offset), patch.bytes.data() + (from - patch.at), to - from);
        }
        return true;
    }
    [[nodiscard]] std::uint64_t Size() const override { return size_; }

private:
    const std::vector<std::uint8_t>& seed_;
    std::size_t size_;
};

// Where the metadata lies: the boot area, and for NTFS the first records of the $MFT.
std::vector<std::pair<std::size_t, std::size_t>> HotRanges(const std::vector<std::uint8_t>& image) {
    // The first 96 KiB, or the whole image if smaller, is always a hot range.
    std::vector<std::pair<std::size_t, std::size_t>> ranges{
        {0, std::min<std::size_t>(image.size(), 96 * 1024)}};
    if (image.size() > 0x48 && std::memcmp(image.data() + 3, "NTFS    ", 8) == 0) {
        // cluster is the 16-bit field at 0x0B times the byte at 0x0D, and mft is the 64-bit field
        // at 0x30 times that: 512 * 8 = 4096, and 4 * 4096 gives offset 16384. The range is up to
        // 100 KiB, clipped to the image end.
        const std::uint64_t cluster = std::uint64_t{Le16(image.data() + 0x0B)} * image[0x0D];
        const std::uint64_t mft = Le64(image.data() + 0x30) * cluster;
        if (mft < image.size())
            ranges.push_back(
                {static_cast<std::size_t>(mft), std::min<std::size_t>(image.size() - mft, 100 * 1024)});
    }
    return ranges;
}

void Mutate(MutatedVolume& volume,
            const std::vector<std::uint8_t>& seed,
            std::mt19937_64& random,
            const std::vector<std::pair<std::size_t, std::size_t>>& hot) {
    // Every hot range starts as an unchanged copy of the seed, so the patched image differs from
    // the seed only where edits land.
    for (const auto& [at, length] : hot)
        volume.patches.push_back(
            {at, std::vector<std::uint8_t>(seed.begin() + static_cast<std::ptrdiff_t>(at),
                                           seed.begin() + static_cast<std::ptrdiff_t>(at + length))});
    // 1 to 16 edits, each at a random byte of a random patch; an empty patch, which only an empty
    // image yields, is skipped.
    const int edits = 1 + static_cast<int>(random() % 16);
    for (int e = 0; e < edits; ++e) {
        auto& patch = volume.patches[random() % volume.patches.size()];
        if (patch.bytes.empty())
            continue;
        std::vector<std::uint8_t>& image = patch.bytes;
        const std::size_t at = random() % image.size();
        switch (random() % 6) {
            case 0:
                image[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                image[at] = static_cast<std::uint8_t>(random());
                break;
            case 2:
                image[at] = (random() & 1) ? 0x00 : 0xFF;
                break;
            case 3:  // a 32-bit field set to something interesting
                for (std::size_t k = 0; k < 4 && at + k < image.size(); ++k) {
                    static constexpr std::uint32_t kValues[] = {0,          1,   0x7FFFFFFF, 0xFFFFFFFF,
                                                                0x80000000, 512, 4096};
                    // Each of the four bytes takes its slice from a separately drawn value.
                    image[at + k] = static_cast<std::uint8_t>(kValues[random() % 7] >> (8 * k));
                }
                break;
            case 4:  // a FAT entry pointing back (chain loops) or a run header
                image[at] = static_cast<std::uint8_t>(random() % 0x50);
                break;
            default:
                image[at] = 0xE5;
                break;
        }
    }
    // One run in 50 shortens the image to between half and all of the seed: a 1000-byte seed gives
    // 500 + 0..500.
    if (random() % 50 == 0)
        volume.Cut(seed.size() / 2 + random() % (seed.size() / 2 + 1));
}

// Existing entries, deleted entries and conditions in one scan; an image the readers refuse is
// fine, only an accepted one is checked further.
void ReadAll(BlockReader& volume) {
    auto scan = ReadVolume(volume, kScanExisting | kScanDeleted | kScanCondition, nullptr);
    if (!scan)
        return;
    // A cluster size of 0 or above 4 MiB that passes the readers fails the run at once.
    if (scan->clusterSize == 0 || scan->clusterSize > (4u << 20)) {
        std::fprintf(stderr, "volume_fuzz: implausible cluster size %u accepted\n", scan->clusterSize);
        std::abort();
    }
    std::vector<std::uint8_t> buffer(scan->clusterSize * std::size_t{4});
    for (const VolumeEntry& entry : scan->entries) {
        for (const EntryStream& stream : entry.streams) {
            StreamClusterReader reader(volume, *scan, stream);
            // At most 64 clusters per stream, rounded up: 10000 bytes at 4096 per cluster gives 3,
            // read in one call; the buffer holds the 4 clusters one call may ask for.
            const std::int64_t clusters = std::min<std::int64_t>(
                64, (stream.size + scan->clusterSize - 1) / static_cast<std::int64_t>(scan->clusterSize));
            for (std::int64_t done = 0; done < clusters; done += 4) {
                // A refused read ends only that stream.
                if (!reader.ReadClusters(buffer.data(), std::min<std::int64_t>(4, clusters - done)))
                    break;
            }
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: volume_fuzz SECONDS SEED_IMAGE...\n");
        return 1;
    }
    // An invalid SECONDS gives 0 through atoi, and the loop below never runs.
    const int seconds = std::atoi(argv[1]);
    std::vector<std::vector<std::uint8_t>> seeds;
    // Unreadable seeds are skipped; each readable one is held whole in memory.
    for (int i = 2; i < argc; ++i) {
        auto file = ImageFileReader::Open(std::string(argv[i]));
        if (!file)
            continue;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->Size()));
        if (file->Read(0, bytes.data(), bytes.size()))
            seeds.push_back(std::move(bytes));
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "volume_fuzz: no seed image could be read\n");
        return 1;
    }
    // A watchdog: an iteration that does not end within 10 s is an endless loop.
    std::atomic<bool> done{false};
    // Checks every 500 ms; 20 checks in a row without a new iteration make 10 s.
    std::thread watchdog([&] {
        std::uint64_t last = gIterations.load();
        int still = 0;
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::uint64_t now = gIterations.load();
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= 20) {
                std::fprintf(stderr, "volume_fuzz: an iteration ran longer than 10 s (endless loop?)\n");
                std::abort();
            }
        }
    });
    // A fixed seed makes the sequence of mutations repeat from run to run.
    std::mt19937_64 random(20240611);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> hot;
    // Hot ranges are found once per seed and indexed like seeds.
    for (const auto& seed : seeds)
        hot.push_back(HotRanges(seed));
    while (std::chrono::steady_clock::now() < end) {
        const std::size_t pick = random() % seeds.size();
        // A fresh volume each iteration, so edits never pile up across iterations.
        MutatedVolume volume(seeds[pick]);
        Mutate(volume, seeds[pick], random, hot[pick]);
        ReadAll(volume);
        ++gIterations;
    }
    // Must be set before join, or the watchdog would loop forever.
    done = true;
    watchdog.join();
    std::printf("volume_fuzz: %llu mutated images read without a fault\n",
                static_cast<unsigned long long>(gIterations.load()));
    return 0;
}
