// performance/mtu_probe.h — the MTU probe of the internet tuning page: it looks the server up and
// sends ICMP echo requests with the don't-fragment flag, searching the largest payload between 40 and
// 1500 bytes that passes; the log shows each probe and the result (payload + 28 bytes of IP and ICMP
// headers is the MTU). The packets go through an EchoPath, so tests and the gallery use the fake of
// performance/mtu_probe_fake.h; IcmpEchoPath (performance/mtu_probe_icmp.h) is the system's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/operation_hooks.h"

// Status codes of an echo reply (the system's IP_* values).
inline constexpr std::uint32_t kEchoSuccess = 0;
inline constexpr std::uint32_t kEchoPacketTooBig = 11009;
inline constexpr std::uint32_t kEchoTimedOut = 11010;
inline constexpr std::uint32_t kEchoGeneralFailure = 11050;

inline constexpr int kMtuProbeSmallest = 40;     // payload bytes; always expected to pass
inline constexpr int kMtuProbeLargest = 1500;    // payload bytes; taken as too big
inline constexpr int kMtuProbeHeaderBytes = 28;  // IPv4 + ICMP headers
inline constexpr int kMtuProbeDefaultTtl = 48;
inline constexpr int kMtuProbePauseMs = 100;
// The host probed unless the user types another (a public server of ours answering echo requests).
inline constexpr wchar_t kMtuProbeDefaultHost[] = L"www.pellior.com";

using IPv4Address = std::array<std::uint8_t, 4>;  // network order

struct EchoReply {
    std::uint32_t status = kEchoGeneralFailure;
    std::uint32_t roundTripMs = 0;
    std::uint32_t dataSize = 0;
};

class EchoPath {
public:
    virtual ~EchoPath() = default;
    // Makes the path usable (the ICMP handle); false when the system offers none.
    virtual bool Open() = 0;
    // The first IPv4 address of the host (a dotted address works too); false when it has none.
    virtual bool Resolve(const std::wstring& host, IPv4Address& address) = 0;
    // One echo request of `size` zero bytes with don't-fragment set and the low 8 bits of `ttl`;
    // waits up to 4 s for the answer, asking `hooks` in between. Nothing when Stop came first.
    virtual std::optional<EchoReply> Send(const IPv4Address& address,
                                          int size,
                                          int ttl,
                                          const OperationHooks& hooks) = 0;
};

// The search. Every size it asks for lies strictly between the largest size known to pass and the
// smallest known to be too big, so it never leaves 40..1500, asks no size twice and ends after at most
// 20 answers (12 to 16 for the common MTUs).
class MtuSearch {
public:
    // The next size to probe; nothing once the two bounds meet.
    [[nodiscard]] std::optional<int> Next() const;
    void Passed(int size);
    void TooBig(int size);
    // The largest size that passed (40 before any answer).
    [[nodiscard]] int Best() const { return low_; }

private:
    int low_ = kMtuProbeSmallest;
    int high_ = kMtuProbeLargest;
    int step_ = 750;
};

enum class MtuProbeEnd {
    NoHandle,     // the system offers no ICMP handle
    NotResolved,  // the host has no address
    FirstFailed,  // the 40-byte probe was not answered with success
    Stopped,      // Stop was pressed
    Done,
};

struct MtuProbeResult {
    MtuProbeEnd end = MtuProbeEnd::NoHandle;
    int best = 0;             // largest payload that passed (Done)
    std::vector<int> probed;  // every size sent, in order, repeats included
};

// The log: a new line, and a text added to the end of the last line (after a space).
struct MtuProbeLog {
    std::function<void(const std::wstring& line)> addLine;
    std::function<void(const std::wstring& text)> endLine;
};

// The whole measurement. A probe answered neither with success nor with "too big" is repeated after
// the pause until it is, or until Stop.
MtuProbeResult RunMtuProbe(EchoPath& path,
                           const std::wstring& host,
                           int ttl,
                           const OperationHooks& hooks,
                           const MtuProbeLog& log,
                           int pauseMs = kMtuProbePauseMs);
