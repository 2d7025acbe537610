// components/defragwrapper/defrag_engine.h — the engine behind defragwrapper.dll: one worker thread per
// partition runs the analysis, the defragmentation (after a check for errors) and the pro-active cycles
// of monitored partitions; pause and continue act on every partition, stop on one. Callers see each
// partition's status, progress and counters, its cluster map and the pro-active settings. Any thread
// may call; knows no windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "components/defragwrapper/defrag_api.h"
#include "components/defragwrapper/volume.h"
#include "components/defragwrapper/volume_analysis.h"

struct PartitionState {
    std::uint32_t id = 0;
    std::int32_t status = kDefragReady;
    std::int32_t progress = 0;
    std::int32_t files = 0;
    std::int32_t fragmented = 0;
    std::int32_t fragments = 0;
    std::int32_t moved = 0;
    std::int32_t movedClusters = 0;
    std::int32_t fragmentation = 0;
    VolumeInfo info;
};

struct EngineSettings {
    std::int32_t idlePercentage = 98;
    std::int32_t includeRemovable = 1;
    std::int32_t bootTimeDefrag = 0;
    std::wstring excludedDrives = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // no drive pro-active at first
};

class DefragEngine {
public:
    struct Options {
        std::chrono::milliseconds proActiveInterval{10000};  // between pro-active cycles
        std::uint32_t firstId = 1001;                        // ids count up from here
    };
    DefragEngine(std::vector<std::unique_ptr<Volume>> volumes, Options options);
    explicit DefragEngine(std::vector<std::unique_ptr<Volume>> volumes)
        : DefragEngine(std::move(volumes), Options{}) {}
    // Stops every action and joins the workers.
    ~DefragEngine();
    DefragEngine(const DefragEngine&) = delete;
    DefragEngine& operator=(const DefragEngine&) = delete;

    std::vector<PartitionState> Partitions() const;
    // Start in the background; false for an unknown id or a partition that is busy.
    bool Analyse(std::uint32_t id);
    bool Defrag(std::uint32_t id, std::int32_t method);
    // Pro-active monitoring from now on; false for an unknown id.
    bool Monitor(std::uint32_t id);
    bool Pause();
    bool Continue();
    bool Paused() const;
    // Asks the partition's running action to stop and ends its monitoring; false when there was nothing
    // to stop or the id is unknown.
    bool Stop(std::uint32_t id);
    // The map of the partition's layout as last read; false before the first analysis.
    bool GetClusterMap(std::uint32_t id,
                       ClusterMap& map,
                       std::uint32_t maxEntries = kClusterMapMaxEntries) const;
    EngineSettings Settings() const;
    void SetSettings(const EngineSettings& settings);
    // Every status the partition went through, in order (tests).
    std::vector<std::int32_t> History(std::uint32_t id) const;

private:
    struct Partition;
    enum class Request : std::uint8_t {
        None,
        Analyse,
        Defrag,
    };
    Partition* Find(std::uint32_t id) const;
    void Run(Partition& p);
    void SetStatus(Partition& p, std::int32_t status);  // under mutex_
    bool Step(Partition& p);                            // between steps: delay, pause, stop
    std::int32_t IdleStatus(const Partition& p) const;
    bool Excluded(const Partition& p) const;
    // The steps; each returns the status to end in (or -1 when stopped).
    std::int32_t DoAnalyse(Partition& p, std::int32_t status);
    std::int32_t DoCheck(Partition& p, std::int32_t status, std::int32_t dirtyStatus);
    std::int32_t DoDefrag(Partition& p, std::int32_t status, TDefragMethod method);
    void RunProActiveCycle(Partition& p);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<Partition>> partitions_;
    EngineSettings settings_;
    Options options_;
    bool paused_ = false;
    bool shutdown_ = false;
};
