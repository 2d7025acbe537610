// components/defragwrapper/defragwrapper.cpp — our defragwrapper.dll: the thirteen exports, answered by
// the service DfSdkS over its pipe, or, when the environment variable DFSDKS_SIMULATE names simulated
// volumes (tests), by an engine inside this process. Nothing thrown passes an export; a failure is
// false, -1 or null, and the caller's records are left as they were.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "components/defragwrapper/defrag_api.h"
#include "components/defragwrapper/defrag_pipe.h"
#include "components/defragwrapper/simulated_volume.h"
#include "core/debug_log.h"

namespace {

// A variable of the process environment (not the C runtime's copy); empty when unset.
std::string EnvironmentText(const char* name) {
    // The buffer holds 1023 characters plus the terminator. When the value does not fit,
    // GetEnvironmentVariableA returns the size it needs, which is at least the buffer size, so an
    // over-long value fails the check and reads as unset, just like a missing one.
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// One open session. When engine is set, every request is served by that in-process engine and the
// pipe is never connected; otherwise every request goes over the pipe.
struct Connection {
    std::unique_ptr<DefragEngine> engine;  // in-process (simulated volumes)
    DefragPipeClient pipe;
};

// gMutex guards gConnection, gSettings and gExcluded. The exports hold it for a whole exchange, so
// requests from several threads never interleave on the pipe or in the engine.
std::mutex gMutex;
// Null until defrag_init succeeds and again after defrag_uninit; while it is null every request
// fails.
std::unique_ptr<Connection> gConnection;
// The storage behind the pointer that defrag_getProActiveSettings returns. It and gExcluded are
// overwritten by each later successful call, so a pointer a caller kept shows the newer values.
TProActiveSettings gSettings{};
// Up to 63 characters of excluded drives plus the terminator; gSettings.ExcludedDrives points
// here.
DefragChar gExcluded[64] = {};

// The caller must hold gMutex. Returns nullopt when there is no connection; otherwise it returns
// the encoded answer from the engine or from the pipe.
std::optional<DefragBytes> Transact(const DefragBytes& request) {
    if (!gConnection)
        return std::nullopt;
    if (gConnection->engine)
        return ServeRequest(*gConnection->engine, request);
    return gConnection->pipe.Transact(request);
}

// Locks, exchanges one request and maps the reply to a DefragBool. No answer, an answer that does
// not decode as a bool, or a decoded false all give kDefragFalse.
DefragBool AskBool(const DefragBytes& request) {
    std::lock_guard lock(gMutex);
    auto answer = Transact(request);
    if (!answer)
        return kDefragFalse;
    return DecodeBool(*answer).value_or(false) ? kDefragTrue : kDefragFalse;
}

// Copies at most kPartitionTextChars - 1 characters and always writes the terminator, so a long
// text is cut short; if the limit were 8, a 10-character name would keep its first 7. A null
// buffer is skipped.
void WriteText(DefragChar* buffer, const std::wstring& text) {
    if (!buffer)
        return;
    const std::size_t length = std::min(text.size(), kPartitionTextChars - 1);
    std::memcpy(buffer, text.data(), length * sizeof(DefragChar));
    buffer[length] = 0;
}

// Copies only the counters that change as work proceeds. Id and the four texts are left alone,
// which lets defrag_UpdatePartitionList refresh a list without rewriting its names.
void CopyNumbers(TPartitionSlot& slot, const PartitionState& p) {
    slot.Status = p.status;
    slot.Progress = p.progress;
    slot.Files = p.files;
    slot.Fragmented = p.fragmented;
    slot.Fragments = p.fragments;
    slot.Moved = p.moved;
    slot.MovedClusters = p.movedClusters;
    slot.Fragmentation = p.fragmentation;
}

// The caller must hold gMutex. Returns nullopt when no answer comes; otherwise it returns whatever
// DecodeList yields.
std::optional<std::vector<PartitionState>> ListPartitions() {
    auto answer = Transact(EncodeSimple(DefragOp::List));
    if (!answer)
        return std::nullopt;
    return DecodeList(*answer);
}

}  // namespace

extern "C" {

// A second call while connected returns true without reconnecting. The Connection is built in a
// local and published to gConnection only when it is fully ready, so a failure at any step leaves
// the DLL uninitialised.
__declspec(dllexport) DefragBool DEFRAG_API defrag_init() {
    try {
        std::lock_guard lock(gMutex);
        if (gConnection)
            return kDefragTrue;
        auto connection = std::make_unique<Connection>();
        // When the simulate variable is set, the engine runs in this process on simulated volumes
        // and no pipe is opened. A malformed value fails init instead of falling back to the
        // service.
        if (const std::string simulate = EnvironmentText(kDefragSimulateVariable); !simulate.empty()) {
            auto specs = ParseSimulatedVolumes(simulate);
            if (!specs) {
                DebugLog(L"defragwrapper: DFSDKS_SIMULATE is malformed");
                return kDefragFalse;
            }
            std::vector<std::unique_ptr<Volume>> volumes;
            for (const auto& spec : *specs)
                volumes.push_back(std::make_unique<SimulatedVolume>(spec));
            DefragEngine::Options options;
            // DFSDKS_PROACTIVE_MS overrides the engine's proactive interval. atoi gives 0 for text
            // that is not a number, and std::max raises that, or any negative value, to 1 ms.
            if (const std::string interval = EnvironmentText("DFSDKS_PROACTIVE_MS"); !interval.empty())
                options.proActiveInterval =
                    std::chrono::milliseconds(std::max(1, std::atoi(interval.c_str())));
            connection->engine = std::make_unique<DefragEngine>(std::move(volumes), options);
        } else {
            if (!connection->pipe.Connect(kDefragPipeName, 2000))
                return kDefragFalse;
            // The Hello answer must decode to exactly kDefragProtocolVersion. No answer, or a
            // service with another version, fails init, and the unpublished connection is
            // destroyed with its pipe.
            auto hello = connection->pipe.Transact(EncodeSimple(DefragOp::Hello));
            if (!hello || DecodeHello(*hello) != kDefragProtocolVersion)
                return kDefragFalse;
        }
        gConnection = std::move(connection);
        return kDefragTrue;
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_init");
        return kDefragFalse;
    }
}

// Takes the connection out under the lock, so later calls see null at once. The connection is
// destroyed after gMutex is released. Calling this when not initialised does nothing.
__declspec(dllexport) void DEFRAG_API defrag_uninit() {
    try {
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard lock(gMutex);
            connection = std::move(gConnection);
        }
        connection.reset();  // joins an in-process engine's workers outside the lock
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_uninit");
    }
}

// The three trailing int32 arguments are ignored. Slots are filled from index 0 in the order of
// the list answer. Text[0] to Text[3] get root, name, device and file system. Count is written and
// returned.
__declspec(dllexport) std::int32_t DEFRAG_API
    defrag_getPartitionList(TPartitionList* list, std::int32_t, std::int32_t, std::int32_t) {
    try {
        if (!list)
            return -1;
        std::lock_guard lock(gMutex);
        auto partitions = ListPartitions();
        if (!partitions)
            return -1;
        // Partitions beyond kMaxPartitions are dropped without notice. If the limit were 26, a
        // 30-partition answer would fill 26 slots and return 26.
        const std::size_t count = std::min<std::size_t>(partitions->size(), kMaxPartitions);
        for (std::size_t i = 0; i < count; ++i) {
            const PartitionState& p = (*partitions)[i];
            TPartitionSlot& slot = list->Slots[i];
            slot.Id = p.id;
            CopyNumbers(slot, p);
            WriteText(slot.Text[0], p.info.root);
            WriteText(slot.Text[1], p.info.name);
            WriteText(slot.Text[2], p.info.device);
            WriteText(slot.Text[3], p.info.fileSystem);
        }
        list->Count = static_cast<std::uint32_t>(count);
        return static_cast<std::int32_t>(count);
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_getPartitionList");
        return -1;
    }
}

// Refreshes a list that defrag_getPartitionList filled. Each of its first Count slots, capped at
// kMaxPartitions, is matched by Id rather than by position, so an answer in another order still
// updates the right slot. The return value is the number of slots checked, not the number found.
__declspec(dllexport) std::int32_t DEFRAG_API defrag_UpdatePartitionList(TPartitionList* list) {
    try {
        if (!list)
            return -1;
        std::lock_guard lock(gMutex);
        auto partitions = ListPartitions();
        if (!partitions)
            return -1;
        const std::uint32_t count = std::min<std::uint32_t>(list->Count, kMaxPartitions);
        for (std::uint32_t i = 0; i < count; ++i) {
            TPartitionSlot& slot = list->Slots[i];
            auto it = std::find_if(partitions->begin(), partitions->end(),
                                   [&](const PartitionState& p) { return p.id == slot.Id; });
            if (it != partitions->end())
                CopyNumbers(slot, *it);
            else
                slot.Status = kDefragError;  // the partition is gone
        }
        return static_cast<std::int32_t>(count);
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_UpdatePartitionList");
        return -1;
    }
}

// The action exports differ only in the request they encode. Each returns the bool answer, and
// false on any failure, including when there is no connection.
__declspec(dllexport) DefragBool DEFRAG_API defrag_Analyse(std::uint32_t id) {
    try {
        return AskBool(EncodeForPartition(DefragOp::Analyse, id));
    } catch (...) {
        return kDefragFalse;
    }
}

// method is forwarded as given; this side does not check its value.
__declspec(dllexport) DefragBool DEFRAG_API defrag_defrag(std::uint32_t id, std::int32_t method) {
    try {
        return AskBool(EncodeForPartition(DefragOp::Defrag, id, method));
    } catch (...) {
        return kDefragFalse;
    }
}

__declspec(dllexport) DefragBool DEFRAG_API defrag_monitor(std::uint32_t id) {
    try {
        return AskBool(EncodeForPartition(DefragOp::Monitor, id));
    } catch (...) {
        return kDefragFalse;
    }
}

// Pause and continue name no partition, so they are encoded without an id.
__declspec(dllexport) DefragBool DEFRAG_API defrag_pause() {
    try {
        return AskBool(EncodeSimple(DefragOp::Pause));
    } catch (...) {
        return kDefragFalse;
    }
}

__declspec(dllexport) DefragBool DEFRAG_API defrag_continue() {
    try {
        return AskBool(EncodeSimple(DefragOp::Continue));
    } catch (...) {
        return kDefragFalse;
    }
}

__declspec(dllexport) DefragBool DEFRAG_API defrag_stop(std::uint32_t id) {
    try {
        return AskBool(EncodeForPartition(DefragOp::Stop, id));
    } catch (...) {
        return kDefragFalse;
    }
}

// An empty map (count 0), a missing answer or a map that does not decode all return false. Count
// and EntryWidth are written only on success.
__declspec(dllexport) DefragBool DEFRAG_API
    defrag_getClusterMap(std::uint32_t id, TClusterMapRequest* request) {
    try {
        if (!request)
            return kDefragFalse;
        std::lock_guard lock(gMutex);
        auto answer = Transact(EncodeForPartition(DefragOp::ClusterMap, id));
        if (!answer)
            return kDefragFalse;
        auto map = DecodeClusterMap(*answer);
        if (!map || map->count == 0)
            return kDefragFalse;
        // Exactly one of the caller's buffers is filled, chosen by the answer's width: 44 selects
        // Entries44, 22 selects Entries22 and any other width selects Entries11. The caller must
        // have supplied that one buffer, or the call returns false.
        std::uint8_t* target = map->width == 44   ? request->Entries44
                               : map->width == 22 ? request->Entries22
                                                  : request->Entries11;
        if (!target)
            return kDefragFalse;
        std::memcpy(target, map->entries.data(), map->entries.size());
        request->Count = map->count;
        request->EntryWidth = map->width;
        return kDefragTrue;
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_getClusterMap");
        return kDefragFalse;
    }
}

// Returns a pointer into module storage rather than a copy. Version is set to 1 and ExcludedDrives
// points at gExcluded. Returns nullptr when there is no answer or it does not decode; the previous
// values then stay in place.
__declspec(dllexport) TProActiveSettings* DEFRAG_API defrag_getProActiveSettings() {
    try {
        std::lock_guard lock(gMutex);
        auto answer = Transact(EncodeSimple(DefragOp::GetSettings));
        if (!answer)
            return nullptr;
        auto settings = DecodeSettings(*answer);
        if (!settings)
            return nullptr;
        gSettings = TProActiveSettings{};
        gSettings.Version = 1;
        gSettings.IdlePercentage = settings->idlePercentage;
        gSettings.IncludeRemovable = settings->includeRemovable;
        gSettings.BootTimeDefrag = settings->bootTimeDefrag;
        // Keeps at most 63 characters so the terminator fits in gExcluded's 64; a 70-character
        // list keeps its first 63.
        const std::size_t length = std::min<std::size_t>(settings->excludedDrives.size(), 63);
        std::memcpy(gExcluded, settings->excludedDrives.data(), length * sizeof(DefragChar));
        gExcluded[length] = 0;
        gSettings.ExcludedDrives = gExcluded;
        return &gSettings;
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_getProActiveSettings");
        return nullptr;
    }
}

// Reads at most 64 characters of ExcludedDrives and stops at the first 0; a null pointer sends an
// empty list. Version is not read.
__declspec(dllexport) DefragBool DEFRAG_API defrag_setProActiveSettings(const TProActiveSettings* settings) {
    try {
        if (!settings)
            return kDefragFalse;
        EngineSettings s;
        s.idlePercentage = settings->IdlePercentage;
        s.includeRemovable = settings->IncludeRemovable;
        s.bootTimeDefrag = settings->BootTimeDefrag;
        s.excludedDrives.clear();
        if (const DefragChar* excluded = settings->ExcludedDrives)
            for (std::size_t i = 0; i < 64 && excluded[i]; ++i)
                s.excludedDrives.push_back(excluded[i]);
        return AskBool(EncodeSetSettings(s));
    } catch (...) {
        DebugLog(L"defragwrapper: exception in defrag_setProActiveSettings");
        return kDefragFalse;
    }
}

}  // extern "C"
