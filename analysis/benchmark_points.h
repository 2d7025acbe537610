// analysis/benchmark_points.h — the system benchmark's phases and points: a phase calls its kernel
// until its time is up (or the user stops), and the averages become points. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/benchmark_kernels.h"
#include "core/operation_hooks.h"

// Rounds to the nearest integer, halves to the even neighbour (what the stored values use).
[[nodiscard]] double RoundPoints(double value);

// Integer or floating-point points from the average rate of a phase: round(average); times
// 1.75 * cpuCount when there are several processors; then round(.. / 200). A cpuCount of 0 counts
// as 1.
[[nodiscard]] double KernelPoints(double averageRate, std::uint32_t cpuCount);
// Memory points from the rounds of a full memory phase: round(rounds / 7).
[[nodiscard]] double MemoryPoints(std::uint64_t rounds);
// Total points: round(integer + floating point + memory).
[[nodiscard]] double TotalPoints(double integerPoints, double floatPoints, double memoryPoints);

// One round of the memory phase: two string lists of 306 texts each, made and freed.
void BenchmarkMemoryRound();

// What a phase did.
struct PhaseOutcome {
    std::uint64_t rounds = 0;    // kernel calls made
    std::uint64_t measured = 0;  // of them, calls whose time could be measured
    double rateSum = 0;          // sum of the measured calls' rates
    bool stopped = false;        // the hooks asked to stop before the time was up

    // Mean rate of the measured calls; nothing when none could be measured.
    [[nodiscard]] std::optional<double> AverageRate() const {
        if (measured == 0)
            return std::nullopt;
        return rateSum / static_cast<double>(measured);
    }
};

// Calls `round` until `seconds` of `clock` time have passed (tested after each round, so at least
// one round runs) or the hooks say stop. A round returns its rate, or nothing when it could not be
// measured. After each round: hooks.Continue() and hooks.Progress(whole seconds elapsed +
// progressOffset, maximum). A clock that runs backwards ends the phase as unmeasurable.
PhaseOutcome RunBenchmarkPhase(const std::function<std::optional<double>()>& round,
                               double seconds,
                               const BenchmarkClock& clock,
                               const OperationHooks& hooks,
                               std::int64_t progressOffset = 0,
                               std::int64_t progressMaximum = 60);
