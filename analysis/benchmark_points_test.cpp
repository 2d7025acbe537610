// Tests of the benchmark's points and phases: the points formula, and phases run on a fake clock
// (length, stop, rounds that cannot be measured, a clock that goes back).
#include "analysis/benchmark_points.h"

#include <doctest/doctest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A clock of whole seconds that moves `step` seconds at every reading.
BenchmarkClock SteppingClock(std::int64_t step) {
    // std::exchange returns the current reading and then advances it, so readings go 0, step,
    // 2·step and so on, at one tick per second.
    auto now = std::make_shared<std::int64_t>(0);
    return {[now, step] { return std::exchange(*now, *now + step); }, 1};
}

}  // namespace

TEST_CASE("points formula") {
    struct Case {
        double averageRate;
        std::uint32_t cpuCount;
        double points;
    };
    const Case cases[] = {
        {200000, 1, 1000},                            // round(average / 200)
        {200000, 4, 7000},                            // four processors: average * 4 * 1.75 / 200
        {200000, 0, 1000},                            // no processor count: one
        {12345.5, 1, 62},                             // round(12345.5) = 12346 (even), / 200 = 61.73
        {12346.5, 1, 62},                             // round(12346.5) = 12346 (even)
        {300, 1, 2},                                  // 1.5 -> 2
        {500, 1, 2},                                  // 2.5 -> 2
        {0, 8, 0},         {666867000, 2, 11670172},  // 666,867,000 * 3.5 / 200 = 11,670,172.5 -> even
    };
    for (const Case& c : cases) {
        CAPTURE(c.averageRate);
        CAPTURE(c.cpuCount);
        CHECK(KernelPoints(c.averageRate, c.cpuCount) == c.points);
    }

    struct MemoryCase {
        std::uint64_t rounds;
        double points;
    };
    // 17/7 ≈ 2.43 gives 2 and 38/7 ≈ 5.43 gives 5, while 3/7 ≈ 0.43 and 4/7 ≈ 0.57 sit either side
    // of one half.
    const MemoryCase memoryCases[] = {{7000, 1000}, {0, 0}, {3, 0}, {4, 1}, {7 * 2 + 3, 2}, {7 * 5 + 3, 5}};
    for (const MemoryCase& c : memoryCases) {
        CAPTURE(c.rounds);
        CHECK(MemoryPoints(c.rounds) == c.points);
    }
    // 1000.5 is a half, so it rounds to the even 1000.
    CHECK(TotalPoints(1000.5, 0, 0) == 1000);
    CHECK(TotalPoints(1000, 2000, 500) == 3500);
}

TEST_CASE("a phase runs its kernel until its time is up") {
    std::vector<std::int64_t> progress;
    OperationHooks hooks;
    hooks.showProgress = [&](std::int64_t position, std::int64_t maximum) {
        CHECK(maximum == 60);
        progress.push_back(position);
    };
    int calls = 0;
    // Two clock readings per round (its own) and the phase's: one second per reading.
    const BenchmarkClock clock = SteppingClock(1);
    // The round does not read the clock. The phase reads 0 at the start and then 1, 2 and so on
    // after each round, so rounds 1 to 5 report 21 to 25 and the fifth round reaches the 5
    // seconds.
    const PhaseOutcome outcome = RunBenchmarkPhase(
        [&]() -> std::optional<double> {
            ++calls;
            return 100.0 * calls;
        },
        5, clock, hooks, 20);
    CHECK(outcome.rounds == 5);
    CHECK(outcome.measured == 5);
    CHECK(!outcome.stopped);
    REQUIRE(outcome.AverageRate().has_value());
    // The rounds return 100 to 500, whose mean is 300.
    CHECK(*outcome.AverageRate() == 300);
    CHECK(progress == std::vector<std::int64_t>{21, 22, 23, 24, 25});
}

TEST_CASE("a phase stops when asked, and says when nothing could be measured") {
    SUBCASE("stop after the third round") {
        int asked = 0;
        OperationHooks hooks;
        // Continue answers true twice and false on the third call; with 20 seconds allowed, the
        // time cannot run out first.
        hooks.continueAfterStep = [&] { return ++asked < 3; };
        const PhaseOutcome outcome =
            RunBenchmarkPhase([] { return std::optional<double>(1.0); }, 20, SteppingClock(1), hooks);
        CHECK(outcome.rounds == 3);
        CHECK(outcome.stopped);
    }
    SUBCASE("every round too short to measure") {
        // Elapsed time reaches 3 after the third round, and none of the three rounds adds to
        // measured.
        const PhaseOutcome outcome =
            RunBenchmarkPhase([] { return std::optional<double>(); }, 3, SteppingClock(1), {});
        CHECK(outcome.rounds == 3);
        CHECK(outcome.measured == 0);
        CHECK(!outcome.AverageRate().has_value());
    }
    SUBCASE("a clock that goes back") {
        // The first reading after the round is -1 seconds, so the phase ends after one round with
        // its rates cleared.
        const PhaseOutcome outcome =
            RunBenchmarkPhase([] { return std::optional<double>(5.0); }, 3, SteppingClock(-1), {});
        CHECK(outcome.rounds == 1);
        CHECK(!outcome.AverageRate().has_value());
    }
    SUBCASE("a clock without resolution runs nothing") {
        // A ticksPerSecond of 0 ends the phase before its first round.
        const PhaseOutcome outcome = RunBenchmarkPhase([] { return std::optional<double>(5.0); }, 3,
                                                       BenchmarkClock{[] { return 0; }, 0}, {});
        CHECK(outcome.rounds == 0);
        CHECK(!outcome.AverageRate().has_value());
    }
}

TEST_CASE("a memory round runs") {
    // Only checks that a round completes without throwing.
    BenchmarkMemoryRound();
}
