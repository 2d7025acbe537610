// Tests of the NTFS image volume: the layout of an image made by ntfs_image_volume_test.sh (mkntfs,
// files copied in) is sound against the image's own $Bitmap, and a file's and the MFT's runs are the
// clusters sleuthkit lists for them. Fragments, holes and kinds are tested on a hand-made scan.
#include "components/defragwrapper/ntfs_image_volume.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "components/defragwrapper/volume_analysis.h"
#include "components/undelete/image_reader.h"

namespace {

VolumeEntry Entry(std::int64_t record, std::vector<ClusterRun> runs, bool deleted = false) {
    VolumeEntry entry;
    entry.record = record;
    entry.deleted = deleted;
    EntryStream stream;
    stream.runs = std::move(runs);
    entry.streams.push_back(std::move(stream));
    return entry;
}

}  // namespace

TEST_CASE("an NTFS scan becomes the engine's layout: bitmap, runs, kinds, holes and deleted records") {
    VolumeScan scan;
    scan.clusterCount = 64;
    scan.entries.push_back(Entry(0, {{0, 4}}));                      // the MFT
    scan.entries.push_back(Entry(7, {{4, 1}}));                      // a metadata file
    scan.entries.push_back(Entry(40, {{10, 2}, {20, 3}}));           // fragmented
    scan.entries.push_back(Entry(41, {{30, 2}, {-1, 5}, {32, 2}}));  // a hole between two touching runs
    scan.entries.push_back(Entry(42, {{50, 1}}, true));              // deleted: not listed
    scan.entries.push_back(Entry(43, {}));                           // resident data only: not listed
    std::vector<std::uint8_t> bitmap(8, 0);
    for (int cluster : {0, 1, 2, 3, 4, 10, 11, 20, 21, 22, 30, 31, 32, 33})
        bitmap[cluster / 8] |= static_cast<std::uint8_t>(1u << (cluster % 8));

    auto layout = LayoutFromNtfsScan(scan, bitmap);
    REQUIRE(layout.has_value());
    CHECK(CheckLayout(*layout).empty());
    REQUIRE(layout->files.size() == 4);
    CHECK(layout->files[0].kind == FileKind::Mft);
    CHECK(layout->files[1].kind == FileKind::System);
    CHECK_FALSE(layout->files[1].movable);
    CHECK(layout->files[2].kind == FileKind::Normal);
    CHECK(layout->IsFragmented(2));
    CHECK(layout->files[3].runCount == 1);  // 30-33 in one piece around the hole
    CHECK_FALSE(layout->IsFragmented(3));
    const AnalysisTotals totals = AnalyseLayout(*layout);
    CHECK(totals.usedClusters == 14);
    CHECK(totals.fragmentedFiles == 1);

    CHECK_FALSE(LayoutFromNtfsScan(scan, std::vector<std::uint8_t>(7, 0xFF)).has_value());  // short bitmap
}

TEST_CASE("the layout of real NTFS images agrees with $Bitmap and with sleuthkit's run list") {
    const char* folder = std::getenv("CX_DEFRAG_IMAGES");
    if (!folder) {
        MESSAGE("CX_DEFRAG_IMAGES is not set: the image cases run through ntfs_image_volume_test.sh");
        return;
    }
    const std::string image = std::string(folder) + "/volume.img";
    NtfsImageVolume volume(ImageFileReader::Open(image), VolumeInfo{L"X:\\", L"image", L"", L"NTFS"});
    VolumeLayout layout;
    REQUIRE(volume.ReadLayout(layout, {}) == VolumeResult::Ok);
    CHECK(CheckLayout(layout).empty());  // every run inside, marked in use, owned once

    // Nearly every cluster $Bitmap marks belongs to a file's data; the rest are the folders' index
    // blocks and the MFT's own bitmap, which the reader does not list as streams.
    std::uint64_t owned = 0;
    for (const LcnRun& run : layout.runs)
        owned += run.length;
    const std::uint64_t used = layout.CountUsed(0, layout.clusterCount);
    CHECK(owned <= used);
    CHECK(used - owned < 64);

    // The clusters istat lists for a file, in order, are exactly one file's runs, of the right kind.
    const auto fileWithClusters = [&](const std::string& listing) -> const VolumeFileEntry* {
        std::ifstream listed(std::string(folder) + "/" + listing);
        std::vector<std::uint64_t> clusters;
        for (std::uint64_t cluster = 0; listed >> cluster;)
            clusters.push_back(cluster);
        REQUIRE(clusters.size() > 1);
        for (const VolumeFileEntry& file : layout.files) {
            std::vector<std::uint64_t> mine;
            for (std::uint32_t r = 0; r < file.runCount; ++r)
                for (std::uint64_t i = 0; i < layout.runs[file.firstRun + r].length; ++i)
                    mine.push_back(layout.runs[file.firstRun + r].lcn + i);
            // istat writes 0 for clusters past the initialised size (the MFT's reserve); any such
            // cluster of ours counts as the same.
            bool same = mine.size() == clusters.size();
            for (std::size_t i = 0; same && i < mine.size(); ++i)
                same = clusters[i] == 0 || mine[i] == clusters[i];
            if (same)
                return &file;
        }
        return nullptr;
    };
    const VolumeFileEntry* big = fileWithClusters("big.clusters");
    REQUIRE(big);
    CHECK(big->kind == FileKind::Normal);
    CHECK(big->movable);
    const VolumeFileEntry* mft = fileWithClusters("mft.clusters");
    REQUIRE(mft);
    CHECK(mft->kind == FileKind::Mft);
    CHECK_FALSE(mft->movable);
    const AnalysisTotals totals = AnalyseLayout(layout);
    CHECK(totals.files == layout.files.size());
    CHECK(totals.usedClusters == owned);
    const ClusterMap map = BuildClusterMap(layout, {}, 1000);
    CHECK_FALSE(map.entries.empty());

    // A damaged image is refused with a reason, nothing thrown.
    NtfsImageVolume damaged(ImageFileReader::Open(std::string(folder) + "/damaged.img"),
                            VolumeInfo{L"Y:\\", L"damaged", L"", L"NTFS"});
    CHECK(damaged.ReadLayout(layout, {}) == VolumeResult::Failed);
    CHECK_FALSE(damaged.LastError().empty());
}
