// analysis/benchmark_whetstone.cpp — the Whetstone kernel (Curnow and Wichmann) with its module
// counts per LOOP, timed through a BenchmarkClock; and the steady clock both kernels use.
#include "analysis/benchmark_kernels.h"

#include <chrono>
#include <cmath>

namespace whetstone {
namespace {

// Module-level data, as published: E1 is used from index 1 to 4.
double T, T1, T2;
double X1, X2, X3, X4, X, Y, Z;
double E1[5];
long J, K, L;

// Overwritten at the end of each Main call and read by LastWhetstoneCheck, so it holds only the
// last run.
WhetstoneCheck Last_Check;

// Runs six passes over E[1]..E[4] using the module-level T and T2, so Main must set them first.
// The fourth element divides by T2 where the others multiply by T.
void PA(double E[]) {
    for (int Jp = 0; Jp < 6; ++Jp) {
        E[1] = (E[1] + E[2] + E[3] - E[4]) * T;
        E[2] = (E[1] + E[2] - E[3] + E[4]) * T;
        E[3] = (E[1] - E[2] + E[3] + E[4]) * T;
        E[4] = (-E[1] + E[2] + E[3] + E[4]) / T2;
    }
}

// Rotates values through the indices held in J, K and L. With 1, 2, 3 and E1 holding 1, 2, 3, one
// call gives 2, 3, 2 and the next gives 3, 2, 3, so an even number of calls ends on 3, 2, 3.
void P0() {
    E1[J] = E1[K];
    E1[K] = E1[L];
    E1[L] = E1[J];
}

// A and B are copies, so only *Zp reaches the caller. It becomes (A' + T·(A' + B)) / 2, where A' =
// T·(Z + A).
void P3(double A, double B, double* Zp) {
    A = T * (*Zp + A);
    B = T * (A + B);
    *Zp = (A + B) / 2.0;
}

KernelTiming Main(std::uint64_t LOOP, const BenchmarkClock& clock) {
    T = 0.499975;
    T1 = 0.50025;
    T2 = 2.00010000500025;

    // Each module count is a fixed multiple of LOOP; a LOOP of 0 skips every module and leaves the
    // start values in the check.
    const std::uint64_t N1 = 2 * LOOP;
    const std::uint64_t N2 = 10 * LOOP;
    const std::uint64_t N3 = 14 * LOOP;
    const std::uint64_t N4 = 345 * LOOP;
    const std::uint64_t N6 = 95 * LOOP;
    const std::uint64_t N7 = 32 * LOOP;
    const std::uint64_t N8 = 800 * LOOP;
    const std::uint64_t N9 = 616 * LOOP;
    const std::uint64_t N10 = 0;
    const std::uint64_t N11 = 93 * LOOP;

    // Read after the constants are set, so only the modules are timed.
    const std::int64_t Begin_Time = clock.now();

    // Module 1: simple identifiers
    X1 = 1.0;
    X2 = -1.0;
    X3 = -1.0;
    X4 = -1.0;
    for (std::uint64_t I = 1; I <= N1; ++I) {
        X1 = (X1 + X2 + X3 - X4) * T;
        X2 = (X1 + X2 - X3 + X4) * T;
        X3 = (X1 - X2 + X3 + X4) * T;
        X4 = (-X1 + X2 + X3 + X4) * T;
    }

    // Module 2: array elements
    E1[1] = 1.0;
    E1[2] = -1.0;
    E1[3] = -1.0;
    E1[4] = -1.0;
    for (std::uint64_t I = 1; I <= N2; ++I) {
        E1[1] = (E1[1] + E1[2] + E1[3] - E1[4]) * T;
        E1[2] = (E1[1] + E1[2] - E1[3] + E1[4]) * T;
        E1[3] = (E1[1] - E1[2] + E1[3] + E1[4]) * T;
        E1[4] = (-E1[1] + E1[2] + E1[3] + E1[4]) * T;
    }

    // Module 3: array as parameter
    for (std::uint64_t I = 1; I <= N3; ++I)
        PA(E1);

    // Module 4: conditional jumps
    J = 1;
    for (std::uint64_t I = 1; I <= N4; ++I) {
        if (J == 1)
            J = 2;
        else
            J = 3;
        if (J > 2)
            J = 0;
        else
            J = 1;
        if (J < 1)
            J = 1;
        else
            J = 0;
    }

    // Module 5: omitted. Module 6: integer arithmetic
    J = 1;
    K = 2;
    L = 3;
    for (std::uint64_t I = 1; I <= N6; ++I) {
        J = J * (K - J) * (L - K);
        K = L * K - (L - J) * K;
        L = (L - K) * (K + J);
        // The update keeps J, K and L at 1, 2 and 3 (J = 1·1·1, K = 6 − 4, L = 1·3), so these
        // stores land on E1[2] and E1[1].
        E1[L - 1] = static_cast<double>(J + K + L);
        E1[K - 1] = static_cast<double>(J * K * L);
    }

    // Module 7: trigonometric functions
    X = 0.5;
    Y = 0.5;
    for (std::uint64_t I = 1; I <= N7; ++I) {
        X = T * std::atan(2.0 * std::sin(X) * std::cos(X) / (std::cos(X + Y) + std::cos(X - Y) - 1.0));
        Y = T * std::atan(2.0 * std::sin(Y) * std::cos(Y) / (std::cos(X + Y) + std::cos(X - Y) - 1.0));
    }

    // Saved here because module 8 resets X and Y.
    const double X7 = X;
    const double Y7 = Y;

    // Module 8: procedure calls
    X = 1.0;
    Y = 1.0;
    Z = 1.0;
    for (std::uint64_t I = 1; I <= N8; ++I)
        P3(static_cast<double>(I) * Y, Y + Z, &Z);

    // Module 9: array references
    J = 1;
    K = 2;
    L = 3;
    E1[1] = 1.0;
    E1[2] = 2.0;
    E1[3] = 3.0;
    for (std::uint64_t I = 1; I <= N9; ++I)
        P0();

    // Module 10: integer arithmetic (count 0)
    for (std::uint64_t I = 1; I <= N10; ++I) {
        J = 2;
        K = 3;
    }

    // Module 11: standard functions
    X = 0.75;
    // Each step raises X to the power 1/(2·T1) ≈ 0.9995, so X creeps from 0.75 towards 1, and more
    // steps bring it closer.
    for (std::uint64_t I = 1; I <= N11; ++I)
        X = std::sqrt(std::exp(std::log(X) / T1));

    // Read before the check is recorded, so copying the results is not timed.
    const std::int64_t End_Time = clock.now();

    // E1[1]..E1[4] go into e1[0]..e1[3].
    Last_Check = {LOOP, X1, X2, X3, X4, {E1[1], E1[2], E1[3], E1[4]}, X7, Y7, X, Y, Z, J, K, L};
    return {LOOP, ElapsedSeconds(clock, Begin_Time, End_Time)};
}

}  // namespace
}  // namespace whetstone

BenchmarkClock SteadyBenchmarkClock() {
    // Ticks are nanoseconds since the steady clock's epoch, which matches the 1e9 ticks per
    // second.
    return {[] {
                return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                     std::chrono::steady_clock::now().time_since_epoch())
                                                     .count());
            },
            1'000'000'000};
}

double ElapsedSeconds(const BenchmarkClock& clock, std::int64_t begin, std::int64_t end) {
    // A zero or negative resolution yields 0, which Rate treats as unmeasured; a negative interval
    // passes through and stays negative. Readings 5 and 6 at 1e9 give 1e-9 s.
    if (clock.ticksPerSecond <= 0)
        return 0;
    return static_cast<double>(end - begin) / static_cast<double>(clock.ticksPerSecond);
}

std::uint64_t WhetstoneLoop(bool single, double x) {
    if (single)
        return 1;
    // Rounds in the default mode, halves to even: x = 4.5 gives 2.5, which rounds to 2, and x =
    // 1.5 gives 1.5, which rounds to 2.
    const double loop = std::nearbyint(x / 3 + 1);
    // Zero, negative and NaN results all become 0, since the comparison is false for each of them.
    return loop > 0 ? static_cast<std::uint64_t>(loop) : 0;
}

KernelTiming RunWhetstone(bool single, double x, const BenchmarkClock& clock) {
    return whetstone::Main(WhetstoneLoop(single, x), clock);
}

double Whetstone(bool single, double x) {
    // LOOP * 100 / (elapsed ms * 0.001): hundreds of loops per second.
    return RunWhetstone(single, x, SteadyBenchmarkClock()).Rate().value_or(0.0) * 100.0;
}

WhetstoneCheck LastWhetstoneCheck() {
    return whetstone::Last_Check;
}
