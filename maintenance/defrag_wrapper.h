// maintenance/defrag_wrapper.h — the program's side of the defragmentation engine: the thirteen exports
// of defragwrapper.dll bound at run time, and the partition table the engine writes into (the list,
// its 26 × 4 text buffers, the cluster-map request and its three buffers), allocated once.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "components/defragwrapper/defrag_api.h"
#include "core/win_handles.h"

// The exports, all present once bound.
struct DefragExports {
    defrag_init_t defrag_init = nullptr;
    defrag_uninit_t defrag_uninit = nullptr;
    defrag_getPartitionList_t defrag_getPartitionList = nullptr;
    defrag_UpdatePartitionList_t defrag_UpdatePartitionList = nullptr;
    defrag_Analyse_t defrag_Analyse = nullptr;
    defrag_defrag_t defrag_defrag = nullptr;
    defrag_monitor_t defrag_monitor = nullptr;
    defrag_pause_t defrag_pause = nullptr;
    defrag_continue_t defrag_continue = nullptr;
    defrag_stop_t defrag_stop = nullptr;
    defrag_getClusterMap_t defrag_getClusterMap = nullptr;
    defrag_getProActiveSettings_t defrag_getProActiveSettings = nullptr;
    defrag_setProActiveSettings_t defrag_setProActiveSettings = nullptr;
};

// The loaded library with its exports; unloads when destroyed.
class DefragLibrary {
public:
    DefragLibrary() = default;
    DefragLibrary(DefragLibrary&&) noexcept = default;
    DefragLibrary& operator=(DefragLibrary&&) noexcept = default;

    const DefragExports& Exports() const noexcept { return exports_; }
    bool Loaded() const noexcept { return static_cast<bool>(module_); }

    // Loads `file` (a full path) and binds every export. On failure the text says which: the library
    // that cannot be loaded (with the system's reason) or the first export it lacks.
    [[nodiscard]] static std::expected<DefragLibrary, std::wstring> Load(const std::wstring& file);

private:
    UniqueModule module_;
    DefragExports exports_;
};

// The library's path beside the program (gProgramFolder).
std::wstring DefragLibraryPath();

// The buffers the engine writes into, allocated once and never moved.
class DefragPartitionTable {
public:
    DefragPartitionTable();  // AllocPartitionTable: max index -1, buffers zeroed, pointers set
    DefragPartitionTable(const DefragPartitionTable&) = delete;
    DefragPartitionTable& operator=(const DefragPartitionTable&) = delete;

    TPartitionList& List() noexcept { return *list_; }
    const TPartitionList& List() const noexcept { return *list_; }
    TClusterMapRequest& ClusterMap() noexcept { return *request_; }
    const TClusterMapRequest& ClusterMap() const noexcept { return *request_; }

    // Index of the last valid slot; -1 while no partition is known.
    int MaxIndex() const noexcept { return maxIndex_; }
    // Takes the list's count (capped at 26); a count of 0 keeps the index as it was.
    void TakeCount() noexcept;
    // The first slot 0..max index with this id; -1 when none (a negative id never matches).
    int FindPartitionSlot(std::int64_t id) const noexcept;
    // Text `index` of a slot, read up to its buffer's end.
    std::wstring SlotText(int slot, int index) const;

private:
    std::unique_ptr<TPartitionList> list_;
    std::unique_ptr<TClusterMapRequest> request_;
    std::vector<std::array<DefragChar, kPartitionTextChars>> texts_;
    std::vector<std::uint8_t> map44_, map22_, map11_;
    int maxIndex_ = -1;
};

// defrag_stop for every listed partition, by its id (slots 0..max index); how many stops were accepted.
int StopAllPartitions(const DefragExports& exports, const DefragPartitionTable& table);
