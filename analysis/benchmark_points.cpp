// analysis/benchmark_points.cpp — phases and points of the system benchmark.
#include "analysis/benchmark_points.h"

#include <cmath>
#include <string>
#include <vector>

double RoundPoints(double value) {
    return std::nearbyint(value);  // the default rounding mode: to nearest, halves to even
}

// With 4 processors and an average of 200000: 200000 × 4 × 1.75 = 1,400,000, and / 200 = 7000.
// Counts of 0 and 1 skip the multiplier, so both give round(200000 / 200) = 1000.
double KernelPoints(double averageRate, std::uint32_t cpuCount) {
    // The average is rounded before the multiplier and the quotient is rounded again after it,
    // halves to even both times.
    double points = RoundPoints(averageRate);
    if (cpuCount > 1)
        points = cpuCount * 1.75 * points;
    return RoundPoints(points / 200);
}

double MemoryPoints(std::uint64_t rounds) {
    // 17 rounds give 2.43, which rounds to 2; 4 rounds give 0.57, which rounds to 1.
    return RoundPoints(static_cast<double>(rounds) / 7);
}

double TotalPoints(double integerPoints, double floatPoints, double memoryPoints) {
    return RoundPoints(integerPoints + floatPoints + memoryPoints);
}

void BenchmarkMemoryRound() {
    // Six values of i times 51 of j make 306 texts per list. Both lists are dropped on return, so
    // the round's cost is making and freeing them.
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;
    for (int i = 0; i <= 5; ++i) {
        for (int j = 0; j <= 50; ++j) {
            first.push_back(L"This is just a test " + std::to_wstring(i * j));
            second.push_back(L"Ignoring all common sense mankind still marches on - but for how long? " +
                             std::to_wstring(3 * i * i * j));
        }
    }
}

PhaseOutcome RunBenchmarkPhase(const std::function<std::optional<double>()>& round,
                               double seconds,
                               const BenchmarkClock& clock,
                               const OperationHooks& hooks,
                               std::int64_t progressOffset,
                               std::int64_t progressMaximum) {
    PhaseOutcome outcome;
    if (clock.ticksPerSecond <= 0 || !clock.now)
        return outcome;  // no clock, no phase: nothing measured
    const std::int64_t start = clock.now();
    // Starts at -1, which whole never equals when progress is reported, so the first round always
    // reports.
    std::int64_t shown = -1;
    for (;;) {
        if (const std::optional<double> rate = round()) {
            outcome.rateSum += *rate;
            ++outcome.measured;
        }
        ++outcome.rounds;
        const double elapsed = ElapsedSeconds(clock, start, clock.now());
        // Rounds already run stay counted, but the rate sum and the measured count are cleared, so
        // AverageRate gives nothing.
        if (elapsed < 0) {  // the clock went back: nothing of this phase can be trusted
            outcome.measured = 0;
            outcome.rateSum = 0;
            break;
        }
        // Truncates, so 2.9 s reports as 2; progress is sent only when this whole count changes.
        const auto whole = static_cast<std::int64_t>(elapsed);
        if (whole != shown) {
            shown = whole;
            hooks.Progress(whole + progressOffset, progressMaximum);
        }
        // This is tested before Continue, so the round that uses up the time does not consult the
        // hooks, and at least one round always runs.
        if (elapsed >= seconds)
            break;
        // A false answer ends the phase with stopped set; rounds already run keep their counts and
        // rates.
        if (!hooks.Continue()) {
            outcome.stopped = true;
            break;
        }
    }
    return outcome;
}
