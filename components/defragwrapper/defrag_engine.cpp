// components/defragwrapper/defrag_engine.cpp — the partitions' workers and their states.
#include "components/defragwrapper/defrag_engine.h"

#include <algorithm>
#include <utility>

#include "components/defragwrapper/placement.h"

// Runs one worker thread per partition over a Volume and keeps every partition's public state
// under one mutex. Callers post a request or set a flag under mutex_ and notify wake_. The
// partition's worker in Run takes the request, drops the lock and runs DoCheck, DoAnalyse and
// DoDefrag, which lock again only to publish progress, counters and the layout. Between units of
// work each of them calls Step, where the engine-wide pause and a partition's stop take effect.
struct DefragEngine::Partition {
    std::unique_ptr<Volume> volume;
    PartitionState state;
    std::vector<std::int32_t> history;
    VolumeLayout layout;  // as last read and moved; guarded by mutex_
    // Set once a check or an analysis has stored a layout; GetClusterMap answers false until then.
    bool layoutRead = false;
    ClusterActivity activity;
    Request request = Request::None;
    TDefragMethod method = kDefragMethodSmart;
    bool busy = false;  // a request is queued or running
    bool monitored = false;
    // Set by Stop only while busy; the worker clears it when the action or cycle ends.
    bool stopRequested = false;
    std::int32_t statusBeforePause = 0;
    std::chrono::steady_clock::time_point lastCycle{};
    std::thread worker;
};

DefragEngine::DefragEngine(std::vector<std::unique_ptr<Volume>> volumes, Options options)
    : options_(options) {
    std::uint32_t id = options.firstId;
    for (auto& volume : volumes) {
        auto p = std::make_unique<Partition>();
        p->state.id = id++;
        p->state.info = volume->Info();
        p->volume = std::move(volume);
        p->history.push_back(kDefragReady);
        partitions_.push_back(std::move(p));
    }
    // Each worker holds its Partition by raw pointer, which stays valid because partitions_ owns
    // it until the destructor has joined the thread.
    for (auto& p : partitions_)
        p->worker = std::thread([this, raw = p.get()] { Run(*raw); });
}

DefragEngine::~DefragEngine() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so no waiting worker misses it; Step then returns false, which ends
        // running actions at their next step.
        shutdown_ = true;
    }
    wake_.notify_all();
    for (auto& p : partitions_)
        if (p->worker.joinable())
            p->worker.join();
}

DefragEngine::Partition* DefragEngine::Find(std::uint32_t id) const {
    for (const auto& p : partitions_)
        if (p->state.id == id)
            return p.get();
    return nullptr;
}

std::vector<PartitionState> DefragEngine::Partitions() const {
    std::lock_guard lock(mutex_);
    std::vector<PartitionState> states;
    for (const auto& p : partitions_)
        states.push_back(p->state);
    return states;
}

void DefragEngine::SetStatus(Partition& p, std::int32_t status) {
    // Unchanged statuses are not recorded, so an analysis leaves the history as Ready, Analysing,
    // Ready.
    if (p.state.status == status)
        return;
    p.state.status = status;
    p.history.push_back(status);
}

std::int32_t DefragEngine::IdleStatus(const Partition& p) const {
    return p.monitored ? kDefragProActiveMonitoring : kDefragReady;
}

bool DefragEngine::Excluded(const Partition& p) const {
    // Masking 0x20 upper-cases an ASCII letter ('d' 0x64 becomes 'D' 0x44) to match the upper-case
    // list; with the default list of all 26 letters, no lettered drive runs cycles.
    const wchar_t letter = p.state.info.root.empty() ? 0 : static_cast<wchar_t>(p.state.info.root[0] & ~0x20);
    return settings_.excludedDrives.find(letter) != std::wstring::npos;
}

bool DefragEngine::Analyse(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    // A queued or running action, a pro-active cycle included, refuses a new request.
    if (!p || p->busy)
        return false;
    p->busy = true;
    p->stopRequested = false;
    p->request = Request::Analyse;
    p->state.progress = 0;
    // Set before the worker runs, so a caller reads Analysing (4) right after a true result.
    SetStatus(*p, kDefragAnalysing);
    wake_.notify_all();
    return true;
}

bool DefragEngine::Defrag(std::uint32_t id, std::int32_t method) {
    if (method < kDefragMethodFast || method > kDefragMethodSmart)
        return false;
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    if (!p || p->busy)
        return false;
    p->busy = true;
    p->stopRequested = false;
    p->request = Request::Defrag;
    p->method = static_cast<TDefragMethod>(method);
    p->state.progress = 0;
    p->state.moved = 0;
    p->state.movedClusters = 0;
    SetStatus(*p, kDefragChecking);
    wake_.notify_all();
    return true;
}

bool DefragEngine::Monitor(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    if (!p)
        return false;
    // A repeated Monitor keeps the earlier lastCycle; on a busy partition, Monitoring appears
    // through IdleStatus when the action ends.
    if (!p->monitored) {
        p->monitored = true;
        p->lastCycle = std::chrono::steady_clock::now();
        if (!p->busy)
            SetStatus(*p, kDefragProActiveMonitoring);
    }
    wake_.notify_all();
    return true;
}

bool DefragEngine::Pause() {
    std::lock_guard lock(mutex_);
    // Workers notice the flag only at their next Step, so Paused appears a step later.
    paused_ = true;
    return true;
}

bool DefragEngine::Continue() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    wake_.notify_all();
    return true;
}

bool DefragEngine::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

bool DefragEngine::Stop(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    if (!p)
        return false;
    bool stopped = false;
    // Stopping (8) shows at once; the worker ends the action at its next Step.
    if (p->busy) {
        p->stopRequested = true;
        SetStatus(*p, kDefragStopping);
        stopped = true;
    }
    if (p->monitored) {
        p->monitored = false;
        if (!p->busy)
            SetStatus(*p, kDefragReady);
        stopped = true;
    }
    // Also wakes a worker parked in Step: stopRequested frees it even though paused_ stays set for
    // all partitions.
    wake_.notify_all();
    return stopped;
}

bool DefragEngine::GetClusterMap(std::uint32_t id, ClusterMap& map, std::uint32_t maxEntries) const {
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    if (!p || !p->layoutRead)
        return false;
    map = BuildClusterMap(p->layout, p->activity, maxEntries);
    return true;
}

EngineSettings DefragEngine::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void DefragEngine::SetSettings(const EngineSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    if (settings_.idlePercentage < 1 || settings_.idlePercentage > 100)
        settings_.idlePercentage = 98;
    // Wakes the workers so that a monitored drive just dropped from the excluded list is
    // reconsidered at once.
    wake_.notify_all();
}

std::vector<std::int32_t> DefragEngine::History(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    Partition* p = Find(id);
    return p ? p->history : std::vector<std::int32_t>{};
}

bool DefragEngine::Step(Partition& p) {
    const auto delay = p.volume->StepDelay();
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    std::unique_lock lock(mutex_);
    // Pause acts only here; a stop or a shutdown ends the wait while paused_ stays true.
    while (paused_ && !p.stopRequested && !shutdown_) {
        if (p.state.status != kDefragPaused) {
            p.statusBeforePause = p.state.status;
            SetStatus(p, kDefragPaused);
        }
        wake_.wait(lock);
    }
    if (p.state.status == kDefragPaused)
        SetStatus(p, p.stopRequested ? kDefragStopping : p.statusBeforePause);
    return !p.stopRequested && !shutdown_;
}

std::int32_t DefragEngine::DoCheck(Partition& p, std::int32_t status, std::int32_t dirtyStatus) {
    {
        std::lock_guard lock(mutex_);
        if (!p.stopRequested)
            SetStatus(p, status);
        p.state.progress = 0;
    }
    if (!Step(p))
        return -1;
    if (p.volume->IsDirty())
        return dirtyStatus;
    VolumeLayout layout;
    // The read calls Step between its own steps, so pause and stop are heard in the middle of a
    // read.
    const VolumeResult read = p.volume->ReadLayout(layout, [&] { return Step(p); });
    if (read == VolumeResult::Stopped)
        return -1;
    if (read == VolumeResult::Failed)
        return kDefragError;
    const bool sound = CheckLayout(layout).empty();
    std::lock_guard lock(mutex_);
    p.layout = std::move(layout);
    p.layoutRead = true;
    p.state.progress = 100;
    // The layout is stored even when it is unsound; the dirty status keeps the caller from
    // defragmenting it.
    return sound ? status : dirtyStatus;
}

std::int32_t DefragEngine::DoAnalyse(Partition& p, std::int32_t status) {
    {
        std::lock_guard lock(mutex_);
        if (!p.stopRequested)
            SetStatus(p, status);
        p.state.progress = 0;
    }
    if (!Step(p))
        return -1;
    // A dirty volume in a pro-active cycle is reported as MonitorDirty (12), otherwise as Dirty
    // (6).
    if (p.volume->IsDirty())
        return status == kDefragProActiveAnalysing ? kDefragMonitorDirty : kDefragDirty;
    VolumeLayout layout;
    const VolumeResult read = p.volume->ReadLayout(layout, [&] { return Step(p); });
    if (read == VolumeResult::Stopped)
        return -1;
    if (read == VolumeResult::Failed)
        return kDefragError;
    // Twenty pieces, so progress moves and pause and stop are heard during a long analysis.
    AnalysisTotals totals;
    const std::size_t files = layout.files.size();
    // E.g. 2001 files give pieces of 100: the first reports 100*100/2001 = 4 percent and the last,
    // clamped to 2001, reports 100. With fewer than 20 files each piece is one file, and with no
    // files the loop and its division never run.
    const std::size_t piece = std::max<std::size_t>(1, files / 20);
    for (std::size_t begin = 0; begin < files; begin += piece) {
        AccumulateAnalysis(layout, begin, begin + piece, totals);
        {
            std::lock_guard lock(mutex_);
            p.state.progress =
                static_cast<std::int32_t>(std::min<std::size_t>(files, begin + piece) * 100 / files);
        }
        if (!Step(p))
            return -1;
    }
    // Reached only after a complete pass, so a stopped analysis keeps the previous layout and
    // figures.
    FinishAnalysis(totals);
    std::lock_guard lock(mutex_);
    p.layout = std::move(layout);
    p.layoutRead = true;
    p.state.files = static_cast<std::int32_t>(totals.files);
    p.state.fragmented = static_cast<std::int32_t>(totals.fragmentedFiles);
    p.state.fragments = static_cast<std::int32_t>(totals.fragments);
    p.state.fragmentation = totals.fragmentationPercent;
    p.state.progress = 100;
    return status;
}

std::int32_t DefragEngine::DoDefrag(Partition& p, std::int32_t status, TDefragMethod method) {
    VolumeLayout layout;
    {
        std::lock_guard lock(mutex_);
        if (!p.stopRequested)
            SetStatus(p, status);
        p.state.progress = 0;
        // The worker moves files on its own copy while p.layout stays readable for the cluster
        // map.
        layout = p.layout;  // read by the check just before
    }
    PlacementPlan plan(layout, method);
    // Step runs before every move, so pause and stop act between moves and never within one.
    while (Step(p)) {
        const auto move = plan.Next(layout);
        if (!move)
            break;
        const VolumeFileEntry& entry = layout.files[move->file];
        const std::uint64_t length = layout.FileClusters(move->file);
        {
            std::lock_guard lock(mutex_);
            // Published before the move so the cluster map shows its source and target while it
            // runs.
            p.activity = ClusterActivity{layout.runs[entry.firstRun].lcn, layout.runs[entry.firstRun].length,
                                         move->targetLcn, length};
        }
        const VolumeResult result = p.volume->MoveWholeFile(layout, move->file, move->targetLcn);
        if (result == VolumeResult::Failed) {
            // A refused move is skipped; a volume that cannot even be read any more ends the run.
            VolumeLayout now;
            if (p.volume->ReadLayout(now, {}) != VolumeResult::Ok) {
                std::lock_guard lock(mutex_);
                p.activity = {};
                return kDefragError;
            }
            // A refused move is neither reported to the plan nor applied to either layout.
            continue;
        }
        plan.Moved(layout, *move);
        layout.ApplyWholeFileMove(move->file, move->targetLcn);
        std::lock_guard lock(mutex_);
        p.layout.ApplyWholeFileMove(move->file, move->targetLcn);
        p.state.moved += 1;
        p.state.movedClusters += static_cast<std::int32_t>(length);
        // E.g. 30 of 120 planned moves give 25; a plan with nothing planned reports 100.
        p.state.progress =
            plan.Planned() ? static_cast<std::int32_t>(plan.Done() * 100 / plan.Planned()) : 100;
    }
    // After a stop this still returns false; after a finished plan it is a last chance to pause or
    // stop.
    const bool stopped = !Step(p);
    // Counters are recounted even after a stop, so they show what stayed fragmented, while
    // progress stays below 100.
    const AnalysisTotals totals = AnalyseLayout(layout);
    std::lock_guard lock(mutex_);
    p.activity = {};
    p.state.files = static_cast<std::int32_t>(totals.files);
    p.state.fragmented = static_cast<std::int32_t>(totals.fragmentedFiles);
    p.state.fragments = static_cast<std::int32_t>(totals.fragments);
    p.state.fragmentation = totals.fragmentationPercent;
    if (stopped)
        return -1;
    p.state.progress = 100;
    return status;
}

void DefragEngine::RunProActiveCycle(Partition& p) {
    // Each stage runs only if the previous one returned its own status.
    std::int32_t result = DoCheck(p, kDefragProActiveChecking, kDefragMonitorDirty);
    if (result == kDefragProActiveChecking)
        result = DoAnalyse(p, kDefragProActiveAnalysing);
    bool fragmented = false;
    {
        std::lock_guard lock(mutex_);
        fragmented = p.state.fragmented > 0;
    }
    // A volume with no fragmented file ends the cycle without moves; pro-active runs always use
    // the Normal method.
    if (result == kDefragProActiveAnalysing && fragmented)
        result = DoDefrag(p, kDefragProActiveDefragmenting, kDefragMethodNormal);
    std::lock_guard lock(mutex_);
    p.lastCycle = std::chrono::steady_clock::now();
    // Error and MonitorDirty stay until the next cycle; otherwise the status goes to IdleStatus,
    // which is Ready once Stop has ended the monitoring.
    if (result == kDefragError || result == kDefragMonitorDirty)
        SetStatus(p, result);
    else
        SetStatus(p, IdleStatus(p));
}

void DefragEngine::Run(Partition& p) {
    std::unique_lock lock(mutex_);
    while (!shutdown_) {
        if (p.request != Request::None) {
            const Request request = std::exchange(p.request, Request::None);
            const TDefragMethod method = p.method;
            // Unlocked while the action runs so that callers can query and post in the meantime.
            lock.unlock();
            std::int32_t result = -1;
            if (request == Request::Analyse) {
                result = DoAnalyse(p, kDefragAnalysing);
            } else {
                result = DoCheck(p, kDefragChecking, kDefragDirty);
                if (result == kDefragChecking)
                    result = DoDefrag(p, kDefragDefragmenting, method);
            }
            lock.lock();
            p.busy = false;
            // Cleared only now, so a late stop cannot carry over into the next request.
            p.stopRequested = false;
            // Error and Dirty stay shown without keeping the partition busy, so a new request is
            // accepted.
            if (result == kDefragError || result == kDefragDirty)
                SetStatus(p, result);
            else
                SetStatus(p, IdleStatus(p));
            continue;
        }
        if (p.monitored && !Excluded(p)) {
            const auto due = p.lastCycle + options_.proActiveInterval;
            if (std::chrono::steady_clock::now() >= due) {
                // Marked busy so that Analyse and Defrag are refused and Stop reaches the cycle
                // while it runs.
                p.busy = true;
                lock.unlock();
                RunProActiveCycle(p);
                lock.lock();
                p.busy = false;
                p.stopRequested = false;
                continue;
            }
            // Any notify, such as a request, a stop or new settings, ends the timed wait early for
            // a re-check.
            wake_.wait_until(lock, due);
            continue;
        }
        wake_.wait(lock);
    }
}
