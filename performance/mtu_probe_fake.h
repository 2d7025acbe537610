// performance/mtu_probe_fake.h — an EchoPath without a network for tests and the gallery: a path
// with a given MTU answers "too big" above it, a host may not resolve, a server may not answer, and
// single probes may time out or fail before the path answers them.
#pragma once

#include <map>
#include <string>

#include "performance/mtu_probe.h"

class FakeEchoPath : public EchoPath {
public:
    bool opens = true;
    bool resolves = true;
    bool answers = true;  // false: every request times out
    int mtu = 1500;       // largest packet (payload + 28) that passes
    IPv4Address address{192, 0, 2, 17};
    // Statuses given to the next requests of a size before the path answers it (11010, 11050, ...).
    std::map<int, std::vector<std::uint32_t>> troubles;
    // Called before each answer (a test may press Stop there); false: Stop came while waiting.
    std::function<bool(int size)> beforeAnswer;
    std::wstring resolvedHost;
    int sentTtl = -1;

    bool Open() override { return opens; }
    bool Resolve(const std::wstring& host, IPv4Address& out) override {
        resolvedHost = host;
        if (!resolves)
            return false;
        out = address;
        return true;
    }
    std::optional<EchoReply> Send(const IPv4Address&,
                                  int size,
                                  int ttl,
                                  const OperationHooks& hooks) override {
        sentTtl = ttl & 0xFF;
        if (beforeAnswer && !beforeAnswer(size))
            return std::nullopt;
        if (!hooks.Continue())
            return std::nullopt;
        EchoReply reply;
        auto trouble = troubles.find(size);
        if (!answers) {
            reply.status = kEchoTimedOut;
        } else if (trouble != troubles.end() && !trouble->second.empty()) {
            reply.status = trouble->second.front();
            trouble->second.erase(trouble->second.begin());
        } else if (size + kMtuProbeHeaderBytes > mtu) {
            reply.status = kEchoPacketTooBig;
        } else {
            reply.status = kEchoSuccess;
            reply.roundTripMs = 23;
            reply.dataSize = static_cast<std::uint32_t>(size);
        }
        return reply;
    }
};
