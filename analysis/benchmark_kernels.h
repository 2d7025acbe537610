// analysis/benchmark_kernels.h — the system benchmark's two compute kernels: Dhrystone 2.1 (integer)
// and Whetstone (floating point), as published, timed through a high-resolution clock. Window-free.
//
// Both kernels keep their working data at module level, as the published programs do, so they are
// not re-entrant: one caller at a time (the benchmark runs them on one thread). Their code is built
// with a fixed optimisation level (see analysis/CMakeLists.txt), whatever the build type, and the
// procedures Dhrystone calls live in a unit of their own as in the published two-file form, so the
// compiler can neither inline them into the loop nor drop the work. The end-of-run values of both
// are kept for the self-check (LastDhrystoneCheck, LastWhetstoneCheck).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A monotonic clock: `now` in ticks, `ticksPerSecond` its resolution. Tests pass a fake one.
struct BenchmarkClock {
    std::function<std::int64_t()> now;
    std::int64_t ticksPerSecond = 1;
};
// std::chrono::steady_clock in nanoseconds (QueryPerformanceCounter under Windows).
[[nodiscard]] BenchmarkClock SteadyBenchmarkClock();
// Seconds between two readings; 0 when the clock has no usable resolution.
[[nodiscard]] double ElapsedSeconds(const BenchmarkClock& clock, std::int64_t begin, std::int64_t end);

// One timed kernel call: the units of work done and the time they took.
struct KernelTiming {
    std::uint64_t work = 0;  // Dhrystone: loops; Whetstone: LOOP (one run of the eleven modules)
    double seconds = 0;      // from the clock; not above 0 when the clock could not tell
    // Work per second, or nothing for a call whose time could not be measured (zero or negative:
    // a clock that did not move or went back). Never a division by zero.
    [[nodiscard]] std::optional<double> Rate() const {
        if (!(seconds > 0))
            return std::nullopt;
        return static_cast<double>(work) / seconds;
    }
};

// Loops of Dhrystone(x): round((x / 3 + 1) * 200), halves to even; 666,867 for 10000.
[[nodiscard]] std::uint64_t DhrystoneLoops(double x);
// LOOP of Whetstone(single, x): 1 when single, else round(x / 3 + 1); 3334 for 10000.
[[nodiscard]] std::uint64_t WhetstoneLoop(bool single, double x);

// One call, timed by `clock`.
[[nodiscard]] KernelTiming RunDhrystone(double x, const BenchmarkClock& clock);
[[nodiscard]] KernelTiming RunWhetstone(bool single, double x, const BenchmarkClock& clock);

// The page's routines, on the steady clock. Dhrystone: loops per second. Whetstone: hundreds of
// loops per second (LOOP * 100 / seconds). Both give 0 when the time could not be measured, a
// value no run can produce otherwise; RunDhrystone/RunWhetstone tell it apart.
[[nodiscard]] double Dhrystone(double x);
[[nodiscard]] double Whetstone(bool single, double x);

// Dhrystone's variables at the end of the last run, which the published program prints for its
// check: after any number of runs N they must read Int_Glob 5, Bool_Glob 1, Ch_1_Glob 'A',
// Ch_2_Glob 'B', Arr_1_Glob[8] 7, Arr_2_Glob[8][7] N + 10, and so on.
struct DhrystoneRecordCheck {
    int discr = 0;
    int enumComp = 0;
    int intComp = 0;
    std::string strComp;
};
struct DhrystoneCheck {
    std::uint64_t runs = 0;
    int intGlob = 0;
    bool boolGlob = false;
    char ch1Glob = 0;
    char ch2Glob = 0;
    int arr1Glob8 = 0;
    long long arr2Glob87 = 0;
    DhrystoneRecordCheck ptrGlob;
    DhrystoneRecordCheck nextPtrGlob;
    bool ptrGlobLinksNext = false;  // Ptr_Glob->Ptr_Comp still points at Next_Ptr_Glob
    int int1Loc = 0;
    int int2Loc = 0;
    int int3Loc = 0;
    int enumLoc = 0;
    std::string str1Loc;
    std::string str2Loc;
};
[[nodiscard]] DhrystoneCheck LastDhrystoneCheck();

// Whetstone's module results at the end of the last run.
struct WhetstoneCheck {
    std::uint64_t loop = 0;
    double x1 = 0, x2 = 0, x3 = 0, x4 = 0;  // module 1
    double e1[4] = {};                      // E1[1] .. E1[4] after module 11
    double x7 = 0, y7 = 0;                  // module 7
    double x = 0, y = 0, z = 0;             // X after module 11, Y and Z after module 8
    long j = 0, k = 0, l = 0;               // modules 4, 6 and 9
};
[[nodiscard]] WhetstoneCheck LastWhetstoneCheck();
