// components/defragwrapper/defrag_protocol.h — what defragwrapper.dll and the service exchange: one
// request, one answer, each a little-endian byte string (a 32-bit operation code first; texts as a
// 32-bit count of UTF-16 units and the units). ServeRequest answers a request from an engine; the
// Encode/Decode pairs are the library's side. A malformed request gets an empty answer, a malformed
// answer decodes to failure. Knows no windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "components/defragwrapper/defrag_engine.h"

enum class DefragOp : std::uint32_t {
    Hello = 1,
    List = 2,
    Analyse = 3,
    Defrag = 4,
    Monitor = 5,
    Pause = 6,
    Continue = 7,
    Stop = 8,
    ClusterMap = 9,
    GetSettings = 10,
    SetSettings = 11,
};

using DefragBytes = std::vector<std::uint8_t>;

// The protocol's version, answered to Hello.
inline constexpr std::uint32_t kDefragProtocolVersion = 1;

DefragBytes ServeRequest(DefragEngine& engine, std::span<const std::uint8_t> request);

// --- requests
DefragBytes EncodeSimple(DefragOp op);  // Hello, List, Pause, Continue, GetSettings
DefragBytes EncodeForPartition(DefragOp op,
                               std::uint32_t id,
                               std::int32_t argument = 0);  // Analyse .. ClusterMap
DefragBytes EncodeSetSettings(const EngineSettings& settings);

// --- answers
std::optional<bool> DecodeBool(std::span<const std::uint8_t> answer);            // every yes/no answer
std::optional<std::uint32_t> DecodeHello(std::span<const std::uint8_t> answer);  // the version
std::optional<std::vector<PartitionState>> DecodeList(std::span<const std::uint8_t> answer);
struct EncodedClusterMap {
    std::uint32_t count = 0;
    std::int32_t width = 0;
    DefragBytes entries;
};
// nullopt when malformed; an answer of "no map" decodes to a count of 0 and width 0.
std::optional<EncodedClusterMap> DecodeClusterMap(std::span<const std::uint8_t> answer);
std::optional<EngineSettings> DecodeSettings(std::span<const std::uint8_t> answer);
