// The MTU search and the measurement on the fake echo path: results for common path MTUs, the
// bounds of the search, the log, repeated probes, Stop and the failures before the search.
#include "performance/mtu_probe.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <set>

#include "interface_kit/messages.h"
#include "performance/mtu_probe_fake.h"

namespace {

// One measurement's result together with its log as collected lines.
struct Run {
    MtuProbeResult result;
    std::vector<std::wstring> lines;
};

// Runs against a fixed host with no pause; endLine appends to the last line after a space and
// fails the test if no line exists yet.
Run Measure(FakeEchoPath& path, const OperationHooks& hooks = {}, int ttl = kMtuProbeDefaultTtl) {
    Run run;
    MtuProbeLog log;
    log.addLine = [&](const std::wstring& line) { run.lines.push_back(line); };
    log.endLine = [&](const std::wstring& text) {
        REQUIRE_FALSE(run.lines.empty());
        run.lines.back() += L" " + text;
    };
    run.result = RunMtuProbe(path, L"mtu.example.net", ttl, hooks, log, 0);
    return run;
}

// Exact match of a whole log line.
bool Logged(const Run& run, const std::wstring& line) {
    return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

}  // namespace

// Each best is the MTU minus 28 header bytes; mtu 0 turns answering off, so the 40-byte probe
// times out and the run ends as FirstFailed after that single probe.
TEST_CASE("the measurement finds the path's MTU") {
    struct Case {
        int mtu;
        MtuProbeEnd end;
        int best;
    };
    const Case cases[] = {
        {576, MtuProbeEnd::Done, 548},   {1280, MtuProbeEnd::Done, 1252},
        {1400, MtuProbeEnd::Done, 1372}, {1492, MtuProbeEnd::Done, 1464},
        {1500, MtuProbeEnd::Done, 1472}, {0, MtuProbeEnd::FirstFailed, 0},  // no answer at all
    };
    for (const Case& c : cases) {
        CAPTURE(c.mtu);
        FakeEchoPath path;
        path.mtu = c.mtu;
        path.answers = c.mtu > 0;
        const Run run = Measure(path);
        CHECK(run.result.end == c.end);
        CHECK(run.result.best == c.best);
        if (c.end == MtuProbeEnd::Done) {
            CHECK(Logged(run, MESSAGE_IT_MESSUNG_PINGALLDONE));
            CHECK(run.lines.back() == L"Optimaler MTU-Wert: " + std::to_wstring(c.mtu));
            // Seventeen bounds all sends, the first 40-byte one included.
            CHECK(run.result.probed.size() <= 17);
        } else {
            // The failing run sends nothing after the 40-byte probe, and its last line is the
            // failure text.
            CHECK(run.result.probed == std::vector<int>{40});
            CHECK(run.lines.back() == MESSAGE_IT_MESSUNG_PING40FAILED);
        }
    }
}

// Every probe passes, so the step halves each time: 1500-750, 1500-375, 1500-188 and so on, until
// step 1 gives 1499 and the bounds touch; 1499 + 28 is the logged 1527.
TEST_CASE("a path that passes every size: the published candidates, then 1499") {
    FakeEchoPath path;
    path.mtu = 100000;
    const Run run = Measure(path);
    CHECK(run.result.probed ==
          std::vector<int>{40, 750, 1125, 1312, 1406, 1453, 1476, 1488, 1494, 1497, 1498, 1499});
    CHECK(run.result.best == 1499);
    CHECK(run.lines.back() == L"Optimaler MTU-Wert: 1527");
}

TEST_CASE("the search never leaves its range and is exact for every path between 40 and 1500 bytes") {
    // Paths where 750 is already too big made the unbounded step rule ask for negative sizes.
    for (int payload = kMtuProbeSmallest; payload < kMtuProbeLargest; ++payload) {
        MtuSearch search;
        std::set<int> asked;
        int probes = 0;
        while (const std::optional<int> size = search.Next()) {
            REQUIRE(*size > kMtuProbeSmallest);
            REQUIRE(*size < kMtuProbeLargest);
            REQUIRE(asked.insert(*size).second);  // no size twice
            if (*size <= payload)
                search.Passed(*size);
            else
                search.TooBig(*size);
            REQUIRE(++probes <= 20);
        }
        CAPTURE(payload);
        REQUIRE(search.Best() == payload);
    }
}

TEST_CASE("the log: lookup, address, one line per probe with its answer") {
    FakeEchoPath path;
    path.mtu = 1500;
    path.address = {203, 0, 113, 9};
    // 750 first times out, then gets 11013, then passes, which gives the three 750 lines below.
    path.troubles[750] = {kEchoTimedOut, 11013};
    const Run run = Measure(path, {}, 300);
    CHECK(path.resolvedHost == L"mtu.example.net");
    CHECK(path.sentTtl == 44);  // the low 8 bits of 300
    REQUIRE(run.lines.size() > 6);
    CHECK(run.lines[0] == MESSAGE_IT_MESSUNG_PINGRESOLVING + L" mtu.example.net");
    CHECK(run.lines[1] == L"IP = 203.0.113.9");
    CHECK(run.lines[2] == L"Sende Paket mit 40 Bytes... Latenz: 23 ms ; Antwort: 40 Bytes");
    // A timeout and another error are logged and the same size is sent again.
    CHECK(run.lines[3] == L"Sende Paket mit 750 Bytes... " + MESSAGE_IT_MESSUNG_PINGTIMEOUT);
    CHECK(run.lines[4] == L"Sende Paket mit 750 Bytes... Fehler (Status 11013)");
    CHECK(run.lines[5] == L"Sende Paket mit 750 Bytes... Latenz: 23 ms ; Antwort: 750 Bytes");
    // 1476 + 28 = 1504 exceeds the MTU of 1500, so the fake answers too big.
    CHECK(Logged(run, L"Sende Paket mit 1476 Bytes... " + MESSAGE_IT_MESSUNG_PINGFAILED));
    // 1472 + 28 is the fake's MTU of 1500.
    CHECK(run.result.best == 1472);
}

TEST_CASE("failures before the search end the measurement with their line") {
    SUBCASE("no ICMP handle") {
        FakeEchoPath path;
        path.opens = false;
        const Run run = Measure(path);
        CHECK(run.result.end == MtuProbeEnd::NoHandle);
        // Open fails first, so neither lookup nor probe writes a line.
        CHECK(run.lines == std::vector<std::wstring>{L"*** ERROR: Handle failed!!!"});
    }
    SUBCASE("a host that does not resolve") {
        FakeEchoPath path;
        path.resolves = false;
        const Run run = Measure(path);
        CHECK(run.result.end == MtuProbeEnd::NotResolved);
        CHECK(run.result.probed.empty());
        CHECK(run.lines.back() == MESSAGE_IT_MESSUNG_PINGRESOLVEFAILED);
    }
    SUBCASE("an unreachable host answers the first probe with an error") {
        FakeEchoPath path;
        path.troubles[40] = {11003};  // destination host unreachable
        const Run run = Measure(path);
        CHECK(run.result.end == MtuProbeEnd::FirstFailed);
        // Index 2 is the first probe, after the lookup line and the address line.
        CHECK(run.lines[2] == L"Sende Paket mit 40 Bytes... Fehler (Status 11003)");
    }
}

TEST_CASE("Stop ends the measurement while a size keeps timing out") {
    FakeEchoPath path;
    // Enough timeouts that 750 would be resent long past Stop.
    path.troubles[750] = std::vector<std::uint32_t>(1000, kEchoTimedOut);
    int sent750 = 0;
    bool stop = false;
    // The fifth send of 750 turns stop on; the run must end there, after exactly five sends.
    path.beforeAnswer = [&](int size) {
        if (size == 750 && ++sent750 == 5)
            stop = true;
        return true;
    };
    OperationHooks hooks;
    hooks.continueAfterStep = [&] { return !stop; };
    const Run run = Measure(path, hooks);
    CHECK(run.result.end == MtuProbeEnd::Stopped);
    CHECK(sent750 == 5);
    CHECK(run.lines.back() == MESSAGE_IT_MESSUNG_PINGABORTED);

    SUBCASE("Stop while an answer is awaited") {
        FakeEchoPath waiting;
        // Send then returns nothing, as when Stop comes while waiting; 1125 follows 40 and 750,
        // and is still recorded in probed because sizes are recorded before sending.
        waiting.beforeAnswer = [](int size) { return size != 1125; };
        const Run stopped = Measure(waiting);
        CHECK(stopped.result.end == MtuProbeEnd::Stopped);
        CHECK(stopped.result.probed.back() == 1125);
        CHECK(stopped.lines.back() == MESSAGE_IT_MESSUNG_PINGABORTED);
    }
}
