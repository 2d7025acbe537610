// components/defragwrapper/defrag_engine_test.cpp — the engine on simulated volumes: layouts, analysis,
// the three methods (nothing lost, nothing overlapping, nothing left fragmented), every status, pause
// and stop mid-run, the cluster map.
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "components/defragwrapper/defrag_engine.h"
#include "components/defragwrapper/placement.h"
#include "components/defragwrapper/simulated_volume.h"
#include "components/defragwrapper/volume_analysis.h"

namespace {

// Drives a DefragEngine over SimulatedVolumes and checks its published state against the volume's
// own layout, cluster contents and move count. EngineOnVolume builds an engine on one volume and
// keeps a raw view of it; the engine owns the volume, so the view is valid for as long as the
// engine lives. Actions run on worker threads, so tests start them through the engine and poll
// State with WaitFor until a status or counter appears. Cluster contents are tags, with the file
// index plus one in the high 32 bits and the cluster's place in the file below, so ContentByFile
// compares files no matter where they lie.
SimulatedVolumeSpec Spec(std::uint64_t clusters,
                         std::uint32_t files,
                         std::uint32_t frag,
                         std::uint32_t seed) {
    SimulatedVolumeSpec spec;
    spec.letter = L'D';
    spec.clusters = clusters;
    spec.files = files;
    spec.fragmentedPercent = frag;
    spec.seed = seed;
    return spec;
}

// The engine on one simulated volume the test keeps a view of.
struct EngineOnVolume {
    explicit EngineOnVolume(const SimulatedVolumeSpec& spec,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(10000)) {
        auto owned = std::make_unique<SimulatedVolume>(spec);
        volume = owned.get();
        std::vector<std::unique_ptr<Volume>> volumes;
        volumes.push_back(std::move(owned));
        DefragEngine::Options options;
        options.proActiveInterval = interval;
        engine = std::make_unique<DefragEngine>(std::move(volumes), options);
        // The engine has one partition, so slot 0 is this volume, and its id is the first id, 1001
        // by default.
        id = engine->Partitions().at(0).id;
    }
    PartitionState State() const { return engine->Partitions().at(0); }
    // Polls until `done` holds; false after 20 s.
    template <class Done>
    bool WaitFor(Done done) const {
        for (int i = 0; i < 4000; ++i) {
            if (done(State()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool WaitIdle() const {
        // Only Ready counts, so a partition left in Error or Dirty, or still monitored, never
        // counts as idle.
        return WaitFor([](const PartitionState& s) { return s.status == kDefragReady; });
    }
    SimulatedVolume* volume = nullptr;
    std::unique_ptr<DefragEngine> engine;
    std::uint32_t id = 0;
};

// Per file, what its clusters hold, in cluster order of the file's runs.
std::map<std::uint32_t, std::vector<std::uint64_t>> ContentByFile(const SimulatedVolume& volume) {
    std::map<std::uint32_t, std::vector<std::uint64_t>> byFile;
    // A zero tag is a free cluster and is skipped.
    for (std::uint64_t tag : volume.Content())
        if (tag)
            byFile[static_cast<std::uint32_t>(tag >> 32)].push_back(tag & 0xFFFFFFFFu);
    for (auto& [file, tags] : byFile)
        std::sort(tags.begin(), tags.end());
    return byFile;
}

std::size_t FragmentedMovableFiles(const VolumeLayout& layout) {
    std::size_t count = 0;
    for (std::uint32_t f = 0; f < layout.files.size(); ++f)
        count += layout.files[f].movable && layout.IsFragmented(f);
    return count;
}

bool Contains(const std::vector<std::int32_t>& history, std::initializer_list<std::int32_t> sequence) {
    // True when the statuses appear as one contiguous run in the history, e.g. {4, 0} inside {0,
    // 4, 0}.
    return std::search(history.begin(), history.end(), sequence.begin(), sequence.end()) != history.end();
}

}  // namespace

TEST_CASE("simulated volume texts") {
    struct Case {
        const char* text;
        bool ok;
        std::size_t count;
    };
    // Each text is listed with whether it parses and how many volumes it gives. A trailing ';'
    // adds no volume. An empty text, a non-letter drive, a bad number, an unknown key, frag above
    // 100 and a key without a value are all refused, as are 1000 clusters for 200 files, which is
    // 5 each.
    const Case cases[] = {
        {"D:", true, 1},
        {"d:clusters=20000,files=800,frag=30,seed=7,delay=200,dirty=1,vanish=5,name=Data", true, 1},
        {"D:clusters=8000;E:clusters=2000,files=10", true, 2},
        {"D:clusters=1000,files=10;", true, 1},
        {"", false, 0},
        {"1:clusters=1000", false, 0},
        {"D:clusters=abc", false, 0},
        {"D:colour=red", false, 0},
        {"D:clusters=1000,files=200", false, 0},  // fewer than eight clusters per file
        {"D:frag=101", false, 0},
        {"D:clusters", false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        auto specs = ParseSimulatedVolumes(c.text);
        REQUIRE(specs.has_value() == c.ok);
        if (c.ok)
            CHECK(specs->size() == c.count);
    }
    // The drive letter is upper-cased and keys may come in any order.
    auto spec = ParseSimulatedVolumes("d:dirty=1,name=Data,vanish=5")->at(0);
    CHECK(spec.letter == L'D');
    CHECK(spec.dirty);
    CHECK(spec.vanishAfter == 5);
    CHECK(spec.name == L"Data");
}

TEST_CASE("simulated layouts are sound and fragmented as asked") {
    // Three seeds, so the layout checks do not rest on one random draw.
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const VolumeLayout layout = MakeSimulatedLayout(Spec(40000, 2000, 30, seed));
        CHECK(CheckLayout(layout).empty());
        const AnalysisTotals totals = AnalyseLayout(layout);
        CHECK(totals.files == 2001);  // with the MFT
        std::uint64_t fragmented = 0;
        for (std::uint32_t f = 0; f < layout.files.size(); ++f)
            fragmented += layout.IsFragmented(f);
        CHECK(totals.fragmentedFiles == fragmented);
        // 30 percent was asked; the computed share must land within 15..35.
        CHECK(totals.fragmentationPercent >= 15);
        CHECK(totals.fragmentationPercent <= 35);
        // The free tail a defragmentation needs.
        CHECK(layout.RangeFree(layout.clusterCount - layout.clusterCount / 4, layout.clusterCount / 4));
    }
}

TEST_CASE("analysis counts breaks between runs, not runs") {
    VolumeLayout layout;
    layout.Resize(100);
    // file 0: two adjacent runs (whole); file 1: three runs with two breaks; file 2: empty
    layout.runs = {{0, 5}, {5, 5}, {20, 2}, {10, 2}, {30, 1}};
    layout.files = {
        {0, 2, FileKind::Normal, true}, {2, 3, FileKind::Normal, true}, {5, 0, FileKind::Normal, true}};
    for (const LcnRun& run : layout.runs)
        layout.MarkRange(run.lcn, run.length, true);
    const AnalysisTotals totals = AnalyseLayout(layout);
    // The empty file 2 is not counted, so 1 fragmented file out of 2 gives 50 percent.
    CHECK(totals.files == 2);
    CHECK(totals.fragmentedFiles == 1);
    CHECK(totals.fragments == 2);
    CHECK(totals.usedClusters == 15);
    CHECK(totals.fragmentationPercent == 50);
}

TEST_CASE("each method leaves no file fragmented and every file's clusters as they were") {
    const TDefragMethod methods[] = {kDefragMethodFast, kDefragMethodNormal, kDefragMethodSmart};
    for (TDefragMethod method : methods) {
        CAPTURE(method);
        EngineOnVolume e(Spec(30000, 1500, 40, 11));
        const auto before = ContentByFile(*e.volume);
        // Ensures the run has real work: more than 100 fragmented movable files before it starts.
        REQUIRE(FragmentedMovableFiles(e.volume->Layout()) > 100);
        const std::size_t freeExtentsBefore = FreeExtents(e.volume->Layout()).Count();

        REQUIRE(e.engine->Defrag(e.id, method));
        REQUIRE(e.WaitIdle());
        CHECK(Contains(e.engine->History(e.id), {kDefragChecking, kDefragDefragmenting, kDefragReady}));

        const VolumeLayout& after = e.volume->Layout();
        CHECK(CheckLayout(after).empty());
        CHECK(FragmentedMovableFiles(after) == 0);
        CHECK(ContentByFile(*e.volume) == before);
        // Each file's clusters hold its own data in file order.
        for (std::uint32_t f = 0; f < after.files.size(); ++f) {
            // E.g. file 0's clusters must hold (1 << 32) | 0, then (1 << 32) | 1, and so on in run
            // order, so a file moved whole but with its clusters out of order fails here.
            std::uint64_t vcn = 0;
            const VolumeFileEntry& entry = after.files[f];
            for (std::uint32_t r = 0; r < entry.runCount; ++r)
                for (std::uint64_t c = 0; c < after.runs[entry.firstRun + r].length; ++c)
                    REQUIRE(e.volume->Content()[after.runs[entry.firstRun + r].lcn + c] ==
                            ((static_cast<std::uint64_t>(f + 1) << 32) | vcn++));
        }
        const PartitionState state = e.State();
        CHECK(state.fragmented == 0);
        // Every move the volume made was counted once in the published moved counter.
        CHECK(state.moved == static_cast<std::int32_t>(e.volume->Moves()));
        CHECK(state.progress == 100);
        // Smart is also held to merging the free space: fewer than half as many free extents as
        // before.
        if (method == kDefragMethodSmart)
            CHECK(FreeExtents(after).Count() < freeExtentsBefore / 2);
    }
}

TEST_CASE("unmovable files stay where they are") {
    EngineOnVolume e(Spec(30000, 1500, 40, 5));
    std::vector<std::pair<std::uint32_t, std::uint64_t>> fixed;
    const VolumeLayout& layout = e.volume->Layout();
    for (std::uint32_t f = 0; f < layout.files.size(); ++f)
        if (!layout.files[f].movable && layout.files[f].runCount)
            fixed.emplace_back(f, layout.runs[layout.files[f].firstRun].lcn);
    REQUIRE(fixed.size() > 2);
    REQUIRE(e.engine->Defrag(e.id, kDefragMethodSmart));
    REQUIRE(e.WaitIdle());
    for (auto [f, lcn] : fixed)
        CHECK(e.volume->Layout().runs[e.volume->Layout().files[f].firstRun].lcn == lcn);
    // The MFT zone stays free.
    CHECK(e.volume->Layout().RangeFree(layout.mftZoneStart, layout.mftZoneLength));
}

TEST_CASE("analysis reports the layout's totals with status 4 on the way") {
    auto spec = Spec(30000, 1500, 40, 3);
    // 2 ms per step keeps the analysis running long enough to see status 4 and the busy refusals.
    spec.delayMicroseconds = 2000;
    EngineOnVolume e(spec);
    REQUIRE(e.engine->Analyse(e.id));
    CHECK(e.State().status == kDefragAnalysing);
    CHECK_FALSE(e.engine->Analyse(e.id));  // busy
    CHECK_FALSE(e.engine->Defrag(e.id, kDefragMethodFast));
    REQUIRE(e.WaitIdle());
    const AnalysisTotals totals = AnalyseLayout(e.volume->Layout());
    const PartitionState s = e.State();
    CHECK(s.files == static_cast<std::int32_t>(totals.files));
    CHECK(s.fragmented == static_cast<std::int32_t>(totals.fragmentedFiles));
    CHECK(s.fragmentation == totals.fragmentationPercent);
    // Exactly three entries, since SetStatus records only changes.
    CHECK(e.engine->History(e.id) == std::vector<std::int32_t>{kDefragReady, kDefragAnalysing, kDefragReady});
    // With one volume the only id is 1001, so 4242 is unknown.
    CHECK_FALSE(e.engine->Analyse(4242));
}

TEST_CASE("stop and pause in the middle of a defragmentation") {
    auto spec = Spec(30000, 1500, 40, 9);
    spec.delayMicroseconds = 1000;

    SUBCASE("stop") {
        EngineOnVolume e(spec);
        const auto before = ContentByFile(*e.volume);
        REQUIRE(e.engine->Defrag(e.id, kDefragMethodNormal));
        // Waits for five moves so the stop lands in the middle of the run.
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.moved >= 5; }));
        CHECK(e.engine->Stop(e.id));
        // Stop sets Stopping itself, so it shows before the worker reacts.
        CHECK(e.State().status == kDefragStopping);
        REQUIRE(e.WaitIdle());
        CHECK(Contains(e.engine->History(e.id), {kDefragDefragmenting, kDefragStopping, kDefragReady}));
        // A stopped defragmentation never reaches its 100 percent.
        CHECK(e.State().progress < 100);
        CHECK(FragmentedMovableFiles(e.volume->Layout()) > 0);  // it really stopped early
        CHECK(CheckLayout(e.volume->Layout()).empty());
        // Even a stopped run loses or mixes no cluster.
        CHECK(ContentByFile(*e.volume) == before);
        CHECK_FALSE(e.engine->Stop(e.id));  // nothing left to stop
    }
    SUBCASE("pause and continue") {
        EngineOnVolume e(spec);
        REQUIRE(e.engine->Defrag(e.id, kDefragMethodNormal));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.moved >= 3; }));
        CHECK(e.engine->Pause());
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragPaused; }));
        // With the worker parked in Step, no move happens during the 50 ms that follow.
        const std::uint64_t moves = e.volume->Moves();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CHECK(e.volume->Moves() == moves);
        CHECK(e.engine->Continue());
        REQUIRE(e.WaitIdle());
        // Step restores the saved status, so Defragmenting follows Paused.
        CHECK(Contains(e.engine->History(e.id), {kDefragDefragmenting, kDefragPaused, kDefragDefragmenting}));
        CHECK(FragmentedMovableFiles(e.volume->Layout()) == 0);
    }
    SUBCASE("stop while paused") {
        EngineOnVolume e(spec);
        REQUIRE(e.engine->Defrag(e.id, kDefragMethodSmart));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.moved >= 1; }));
        e.engine->Pause();
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragPaused; }));
        // The stop frees the parked worker even though the engine stays paused.
        CHECK(e.engine->Stop(e.id));
        REQUIRE(e.WaitIdle());
        // Pause is engine-wide and Stop does not clear it; only Continue does.
        CHECK(e.engine->Paused());
        e.engine->Continue();
        CHECK(CheckLayout(e.volume->Layout()).empty());
    }
}

TEST_CASE("dirty and vanishing volumes") {
    SUBCASE("a dirty volume is not analysed or defragmented") {
        auto spec = Spec(10000, 500, 30, 2);
        spec.dirty = true;
        EngineOnVolume e(spec);
        REQUIRE(e.engine->Analyse(e.id));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragDirty; }));
        // Dirty does not keep the partition busy, so the defragmentation is accepted and ends in
        // Dirty at its check.
        REQUIRE(e.engine->Defrag(e.id, kDefragMethodFast));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragDirty; }));
        CHECK(Contains(e.engine->History(e.id), {kDefragDirty, kDefragChecking, kDefragDirty}));
        // The check stops at the dirty flag before any move.
        CHECK(e.volume->Moves() == 0);
    }
    SUBCASE("a volume that vanishes mid-run ends in error with its model sound") {
        auto spec = Spec(10000, 500, 40, 2);
        spec.vanishAfter = 20;  // the check's read, then some moves
        EngineOnVolume e(spec);
        REQUIRE(e.engine->Defrag(e.id, kDefragMethodNormal));
        // Some moves succeed before the volume goes, and the run then ends in Error.
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragError; }));
        CHECK(CheckLayout(e.volume->Layout()).empty());
        CHECK(e.volume->Moves() > 0);
        // An error is not busy: a new request is taken (and fails the same way).
        CHECK(e.engine->Analyse(e.id));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragError; }));
    }
}

TEST_CASE("pro-active monitoring runs its cycle on drives not excluded") {
    auto spec = Spec(10000, 500, 40, 4);
    spec.delayMicroseconds = 500;
    // A 20 ms interval and 0.5 ms steps let cycles come quickly while each still takes a while to
    // run.
    EngineOnVolume e(spec, std::chrono::milliseconds(20));
    REQUIRE(e.engine->Monitor(e.id));
    // Monitor sets the status at once on an idle partition.
    CHECK(e.State().status == kDefragProActiveMonitoring);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // Four intervals pass without a cycle, since D is in the default excluded list of all letters.
    CHECK(e.engine->History(e.id) == std::vector<std::int32_t>{kDefragReady, kDefragProActiveMonitoring});
    EngineSettings settings = e.engine->Settings();
    settings.excludedDrives = L"ABC";  // D no longer excluded
    // SetSettings wakes the worker, and a cycle is already due.
    e.engine->SetSettings(settings);
    REQUIRE(e.WaitFor([&](const PartitionState& s) {
        // Monitoring again with nothing fragmented and moves made means a full cycle ran to its
        // end.
        return s.status == kDefragProActiveMonitoring && s.fragmented == 0 && e.volume->Moves() > 0;
    }));
    CHECK(Contains(e.engine->History(e.id),
                   {kDefragProActiveMonitoring, kDefragProActiveChecking, kDefragProActiveAnalysing,
                    kDefragProActiveDefragmenting, kDefragProActiveMonitoring}));
    CHECK(FragmentedMovableFiles(e.volume->Layout()) == 0);
    // Stop ends the monitoring.
    CHECK(e.engine->Stop(e.id));
    // Stop cleared the monitoring, so the partition settles in Ready.
    REQUIRE(e.WaitIdle());

    SUBCASE("a dirty monitored volume") {
        // Monitor again after Stop: the first cycle's check meets the dirty flag and ends in
        // MonitorDirty.
        e.volume->SetDirty(true);
        REQUIRE(e.engine->Monitor(e.id));
        REQUIRE(e.WaitFor([](const PartitionState& s) { return s.status == kDefragMonitorDirty; }));
    }
}

TEST_CASE("settings keep the idle percentage within 1..100") {
    EngineOnVolume e(Spec(1000, 50, 10, 1));
    EngineSettings s;
    // Below 1, above 100 and negative values all fall back to 98.
    for (std::int32_t idle : {0, 101, -5}) {
        s.idlePercentage = idle;
        e.engine->SetSettings(s);
        CHECK(e.engine->Settings().idlePercentage == 98);
    }
    s.idlePercentage = 40;
    s.excludedDrives = L"CE";
    // An in-range value and the excluded list are kept as given.
    e.engine->SetSettings(s);
    CHECK(e.engine->Settings().idlePercentage == 40);
    CHECK(e.engine->Settings().excludedDrives == L"CE");
}

TEST_CASE("cluster map") {
    EngineOnVolume e(Spec(50000, 2000, 30, 8));
    ClusterMap map;
    CHECK_FALSE(e.engine->GetClusterMap(e.id, map));  // not analysed yet
    REQUIRE(e.engine->Analyse(e.id));
    REQUIRE(e.WaitIdle());
    REQUIRE(e.engine->GetClusterMap(e.id, map));
    // 50000 clusters over at most 10000 entries gives 5 clusters per entry.
    CHECK(map.clustersPerEntry == 5);
    CHECK(map.entries.size() == 10000);
    const VolumeLayout& layout = e.volume->Layout();
    std::uint64_t total = 0, freeClusters = 0, fragmented = 0;
    for (const auto& entry : map.entries) {
        std::uint64_t sum = 0;
        for (std::uint32_t v : entry)
            sum += v;
        // Every cluster of an entry is counted in exactly one category.
        CHECK(sum == 5);
        total += sum;
        // Free and reserved together make up the clusters the layout does not mark as used.
        freeClusters += entry[kClusterFree] + entry[kClusterReserved];
        fragmented += entry[kClusterFragmented];
    }
    CHECK(total == layout.clusterCount);
    CHECK(freeClusters == layout.clusterCount - layout.CountUsed(0, layout.clusterCount));
    std::uint64_t inFragmented = 0;
    // The fragmented category holds every cluster of a fragmented file except System and MFT
    // files.
    for (std::uint32_t f = 0; f < layout.files.size(); ++f)
        if (layout.IsFragmented(f) && layout.files[f].kind != FileKind::System &&
            layout.files[f].kind != FileKind::Mft)
            inFragmented += layout.FileClusters(f);
    CHECK(fragmented == inFragmented);
    // Every counter is at most 5, so one byte per counter is enough: width 11.
    CHECK(ClusterMapEntryWidth(map) == 11);

    SUBCASE("widths and encoding") {
        struct Case {
            std::uint32_t largest;
            int width;
        };
        // From the largest counter to the width: 255 fits one byte (11), 256 and 65535 need two
        // (22), 65536 needs four (44).
        for (Case c : {Case{255, 11}, Case{256, 22}, Case{65535, 22}, Case{65536, 44}}) {
            ClusterMap m;
            m.entries.resize(2);
            m.entries[1][kClusterNormal] = c.largest;
            CHECK(ClusterMapEntryWidth(m) == c.width);
            const auto bytes = EncodeClusterMap(m, c.width);
            REQUIRE(bytes.size() == 2u * static_cast<std::size_t>(c.width));
            const int each = c.width / kClusterCategories;
            std::uint32_t read = 0;
            // Entry 1 starts at byte width, and its Normal counter (index 4) sits 4*each bytes in,
            // low byte first; e.g. width 22 reads bytes 30 and 31.
            for (int b = 0; b < each; ++b)
                read |= static_cast<std::uint32_t>(
                            bytes[static_cast<std::size_t>(c.width + kClusterNormal * each + b)])
                        << (8 * b);
            CHECK(read == c.largest);
        }
    }
    SUBCASE("a volume smaller than the map gets one entry per cluster") {
        // 640 clusters fit under 10000 entries, so each entry is one cluster.
        EngineOnVolume small(Spec(640, 20, 10, 1));
        REQUIRE(small.engine->Analyse(small.id));
        REQUIRE(small.WaitIdle());
        REQUIRE(small.engine->GetClusterMap(small.id, map));
        CHECK(map.clustersPerEntry == 1);
        CHECK(map.entries.size() == 640);
    }
}

TEST_CASE("free extents merge what is given back") {
    VolumeLayout layout;
    layout.Resize(100);
    layout.MarkRange(10, 10, true);
    layout.MarkRange(50, 5, true);
    FreeExtents free(layout);
    CHECK(free.Count() == 3);  // 0-9, 20-49, 55-99
    // FirstFit takes the lowest extent that fits: 0-9 holds exactly 10, but 11 needs 20-49.
    CHECK(free.FirstFit(10) == 0u);
    CHECK(free.FirstFit(11) == 20u);
    // BestFit takes the tightest fit: 20-49 holds exactly 30, where 55-99 holds 45.
    CHECK(free.BestFit(30) == 20u);
    // No extent reaches 46 clusters; the largest is 55-99 with 45.
    CHECK_FALSE(free.FirstFit(46).has_value());
    // Giving back 10-19 joins 0-9 and 20-49 into 0-49.
    free.Give(10, 10);
    CHECK(free.Count() == 2);
    CHECK(free.FirstFit(50) == 0u);
    free.Take(0, 50);
    // After 0-49 is taken, giving back 50-54 joins 55-99 into 50-99, the one extent left.
    free.Give(50, 5);
    CHECK(free.Count() == 1);
    CHECK(free.FirstFit(50) == 50u);
}
