// The MTU probe through the system's ICMP functions against 127.0.0.1. mtu_probe_netns_test.sh runs it
// once as it is and then inside network namespaces whose loopback MTU it sets (CX_PATH_MTU): there the
// measurement must find exactly that MTU where the system honours the don't-fragment flag. Wine 8
// sends its echo requests without it (the kernel then fragments them and every size passes); the
// case says so and checks only that the search ran to its end.
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "performance/mtu_probe.h"
#include "performance/mtu_probe_icmp.h"

TEST_CASE("the probe measures the loopback's MTU through the system's echo requests") {
    IcmpEchoPath path;
    REQUIRE(path.Open());
    IPv4Address address{};
    REQUIRE(path.Resolve(L"127.0.0.1", address));
    CHECK(address == IPv4Address{127, 0, 0, 1});
    const std::optional<EchoReply> small = path.Send(address, 40, 64, {});
    REQUIRE(small);
    CHECK(small->status == kEchoSuccess);

    const char* mtu = std::getenv("CX_PATH_MTU");
    if (!mtu)
        return;
    const int pathMtu = std::atoi(mtu);
    const std::optional<EchoReply> tooBig = path.Send(address, pathMtu - kMtuProbeHeaderBytes + 1, 64, {});
    REQUIRE(tooBig);
    const bool honoursDontFragment = tooBig->status != kEchoSuccess;
    if (!honoursDontFragment)
        MESSAGE("the system ignores the don't-fragment flag: a packet above the MTU of " << pathMtu
                                                                                         << " was answered");
    std::vector<std::wstring> lines;
    MtuProbeLog log;
    log.addLine = [&](const std::wstring& line) { lines.push_back(line); };
    log.endLine = [&](const std::wstring& text) { lines.back() += L" " + text; };
    const MtuProbeResult result = RunMtuProbe(path, L"127.0.0.1", 64, {}, log, 0);
    if (honoursDontFragment && result.best + kMtuProbeHeaderBytes != pathMtu)
        for (const std::wstring& line : lines)
            MESSAGE(std::string(line.begin(), line.end()));
    CHECK(result.end == MtuProbeEnd::Done);
    if (honoursDontFragment)
        CHECK(result.best + kMtuProbeHeaderBytes == pathMtu);
}

TEST_CASE("a host name that does not resolve") {
    IPv4Address address{1, 2, 3, 4};
    CHECK_FALSE(ResolveHostToIPv4("no-such-host.invalid", address));
    CHECK(address == IPv4Address{});
}
