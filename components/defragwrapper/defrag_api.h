// components/defragwrapper/defrag_api.h — the interface of the defragmentation engine defragwrapper.dll
// as the program calls it: thirteen stdcall exports, the records passed across (partition list,
// cluster-map request, pro-active settings) and the partition status codes. Shared by our engine DLL
// and the program's run-time binding (maintenance/defrag_wrapper.*).
//
// The 32-bit build has the engine's wire layout (sizes and offsets checked below); the 64-bit build
// uses the natural layout of the same declarations, which only our own engine has to match.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define DEFRAG_API __stdcall
#else
#define DEFRAG_API
#endif

// Boolean results are one byte, 1 = true.
using DefragBool = std::uint8_t;
inline constexpr DefragBool kDefragTrue = 1;
inline constexpr DefragBool kDefragFalse = 0;

// The engine's text type: UTF-16 on Windows (wchar_t there).
using DefragChar = wchar_t;

// A partition's state as its slot reports it.
enum TDefragPartitionStatus : std::int32_t {
    kDefragReady = 0,
    kDefragProActiveMonitoring = 1,
    kDefragProActiveAnalysing = 2,
    kDefragProActiveDefragmenting = 3,
    kDefragAnalysing = 4,
    kDefragDefragmenting = 5,
    kDefragDirty = 6,
    kDefragError = 7,
    kDefragStopping = 8,
    kDefragPaused = 9,
    kDefragProActiveChecking = 10,
    kDefragChecking = 11,
    kDefragMonitorDirty = 12,
};
inline constexpr int kDefragStatusCount = 13;

// Pro-active activity (1, 2, 3) and a running analysis (2, 4).
constexpr bool IsProActiveStatus(std::int32_t status) {
    return status == kDefragProActiveMonitoring || status == kDefragProActiveAnalysing ||
           status == kDefragProActiveDefragmenting;
}
constexpr bool IsAnalysingStatus(std::int32_t status) {
    return status == kDefragAnalysing || status == kDefragProActiveAnalysing;
}

// Defragmentation methods of defrag_defrag.
enum TDefragMethod : std::int32_t {
    kDefragMethodFast = 0,
    kDefragMethodNormal = 1,
    kDefragMethodSmart = 2,
};

inline constexpr int kMaxPartitions = 26;
inline constexpr int kPartitionTexts = 4;
inline constexpr std::size_t kPartitionTextBytes = 4096;  // each text buffer the program hands over
inline constexpr std::size_t kPartitionTextChars = kPartitionTextBytes / sizeof(std::uint16_t);

// One partition of the list. The engine fills the numbers and writes the texts into the buffers the
// program put into Text[0..3]: 0 root path ("C:\"), 1 volume name, 2 volume device, 3 file system
// (a slot whose text 0 or 3 is empty is not listed).
struct TPartitionSlot {
    std::uint32_t Id;         // partition id: the key of every per-drive call
    std::int32_t Status;      // TDefragPartitionStatus
    std::int32_t Progress;    // percent of the running action
    std::int32_t Reserved;    // not read
    std::int32_t Files;       // files on the volume (after an analysis)
    std::int32_t Fragmented;  // fragmented files
    std::int32_t Fragments;   // fragments beyond the first of every file
    std::int32_t Moved;       // files moved by the running or last defragmentation
    std::int32_t MovedClusters;
    std::int32_t Fragmentation;  // percent of the files that are fragmented
    DefragChar* Text[kPartitionTexts];
};

struct TPartitionList {
    std::uint32_t Count;  // 0..26; a larger count is read as 26
    TPartitionSlot Slots[kMaxPartitions];
};

// Cluster-map categories in the order of an entry's counters.
enum ClusterCategory : int {
    kClusterFree = 0,
    kClusterReserved = 1,
    kClusterUnknown = 2,
    kClusterPagingFile = 3,
    kClusterNormal = 4,
    kClusterFolder = 5,
    kClusterSystem = 6,
    kClusterMft = 7,
    kClusterFragmented = 8,
    kClusterWriting = 9,
    kClusterReading = 10,
};
inline constexpr int kClusterCategories = 11;
inline constexpr std::uint32_t kClusterMapMaxEntries = 10000;

// defrag_getClusterMap writes Count entries of EntryWidth bytes (44, 22 or 11: eleven counters of 4, 2
// or 1 bytes, little-endian) into the buffer of that width. Count never exceeds 10000.
struct TClusterMapRequest {
    std::int32_t Reserved;
    std::uint32_t Count;
    std::int32_t EntryWidth;
    std::uint8_t* Entries44;  // 440000 bytes
    std::uint8_t* Entries22;  // 220000 bytes
    std::uint8_t* Entries11;  // 110000 bytes
};

// The engine's pro-active settings; defrag_getProActiveSettings hands out the engine's own record,
// which stays valid while the engine is initialised. The program changes only the named fields.
struct TProActiveSettings {
    std::int32_t Version;  // engine's own: layout version
    std::int32_t Reserved0[3];
    std::int32_t IdlePercentage;    // the disk must be idle by at least this much (1..100)
    std::int32_t IdleReserved;      // written as 0 by the program
    std::int32_t IncludeRemovable;  // 1 = removable drives take part
    std::int32_t BootTimeDefrag;    // 1 = boot-time defragmentation on
    std::int32_t Reserved1[2];
    DefragChar* ExcludedDrives;  // upper-case letters excluded from pro-active work; NUL-terminated
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(TPartitionSlot) == 56);
static_assert(offsetof(TPartitionSlot, Fragmentation) == 36);
static_assert(offsetof(TPartitionSlot, Text) == 40);
static_assert(sizeof(TPartitionList) == 1460);
static_assert(offsetof(TPartitionList, Slots) == 4);
static_assert(sizeof(TClusterMapRequest) == 24);
static_assert(offsetof(TClusterMapRequest, Entries44) == 12);
static_assert(offsetof(TClusterMapRequest, Entries11) == 20);
static_assert(offsetof(TProActiveSettings, IdlePercentage) == 16);
static_assert(offsetof(TProActiveSettings, IdleReserved) == 20);
static_assert(offsetof(TProActiveSettings, IncludeRemovable) == 24);
static_assert(offsetof(TProActiveSettings, BootTimeDefrag) == 28);
static_assert(offsetof(TProActiveSettings, ExcludedDrives) == 40);
#endif

extern "C" {
using defrag_init_t = DefragBool(DEFRAG_API*)();
using defrag_uninit_t = void(DEFRAG_API*)();
// Fills count, slots and texts; the result is the number of partitions listed (-1 on failure).
using defrag_getPartitionList_t = std::int32_t(DEFRAG_API*)(TPartitionList* list,
                                                            std::int32_t a,
                                                            std::int32_t b,
                                                            std::int32_t c);
// Refreshes status, progress and counters of the listed slots in place (order and ids kept).
using defrag_UpdatePartitionList_t = std::int32_t(DEFRAG_API*)(TPartitionList* list);
using defrag_Analyse_t = DefragBool(DEFRAG_API*)(std::uint32_t partitionId);
using defrag_defrag_t = DefragBool(DEFRAG_API*)(std::uint32_t partitionId, std::int32_t method);
using defrag_monitor_t = DefragBool(DEFRAG_API*)(std::uint32_t partitionId);
using defrag_pause_t = DefragBool(DEFRAG_API*)();
using defrag_continue_t = DefragBool(DEFRAG_API*)();
// Takes a partition id, never a slot index. True = the partition's running action (or its pro-active
// monitoring) was asked to stop; false = there was nothing to stop or the id is unknown.
using defrag_stop_t = DefragBool(DEFRAG_API*)(std::uint32_t partitionId);
using defrag_getClusterMap_t = DefragBool(DEFRAG_API*)(std::uint32_t partitionId,
                                                       TClusterMapRequest* request);
using defrag_getProActiveSettings_t = TProActiveSettings*(DEFRAG_API*)();
// Copies what it needs during the call; the caller keeps ownership of the excluded-drive string.
using defrag_setProActiveSettings_t = DefragBool(DEFRAG_API*)(const TProActiveSettings* settings);
}

// The library's file name beside the program, its service and the service's installers.
inline constexpr wchar_t kDefragLibraryFile[] = L"defragwrapper.dll";
inline constexpr wchar_t kDefragServiceName[] = L"DfSdkS";
inline constexpr wchar_t kDefragServiceDisplayName[] = L"Pellior Defrag Service (DfsdkS)";
inline constexpr wchar_t kDefragInstaller32[] = L"DfsdkS.exe";
inline constexpr wchar_t kDefragInstaller64[] = L"DfsdkS64.exe";
// The service's pipe, and the environment variable that makes the library run the engine in-process
// on simulated volumes (tests; see components/defragwrapper/simulated_volume.h for the text).
inline constexpr wchar_t kDefragPipeName[] = L"\\\\.\\pipe\\DfSdkS";
inline constexpr char kDefragSimulateVariable[] = "DFSDKS_SIMULATE";
