// Tests of the benchmark kernels: the published end-of-run values, the work per call and the rates
// with a fake clock, including clocks that cannot measure.
#include "analysis/benchmark_kernels.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A clock that answers the given readings in turn (the last one from then on).
BenchmarkClock ScriptedClock(std::vector<std::int64_t> readings, std::int64_t ticksPerSecond) {
    // The index lives in a shared_ptr so that every copy of the returned std::function advances
    // the same position, rather than each copy keeping its own count.
    auto index = std::make_shared<std::size_t>(0);
    return {[readings = std::move(readings), index] {
                // Readings past the end repeat the last value, so a caller that reads more often
                // than scripted sees a clock that has stopped.
                const std::int64_t value = readings[std::min(*index, readings.size() - 1)];
                ++*index;
                return value;
            },
            ticksPerSecond};
}

}  // namespace

TEST_CASE("Dhrystone ends with the values the published program expects") {
    // An argument of 0 gives 200 loops and 1 gives round((1/3 + 1) * 200) = 267; the checks below
    // depend on the count only through runs.
    const double arguments[] = {0, 1, 10000};
    for (double x : arguments) {
        CAPTURE(x);
        const KernelTiming timing = RunDhrystone(x, SteadyBenchmarkClock());
        const DhrystoneCheck c = LastDhrystoneCheck();
        // REQUIRE ends this argument here when the recorded run count differs from the reported
        // work, because the array check below is computed from runs.
        REQUIRE(c.runs == timing.work);
        CHECK(c.intGlob == 5);
        CHECK(c.boolGlob);
        CHECK(c.ch1Glob == 'A');
        CHECK(c.ch2Glob == 'B');
        CHECK(c.arr1Glob8 == 7);
        // This element grows by one per loop, so it equals the loop count plus 10.
        CHECK(c.arr2Glob87 == static_cast<long long>(c.runs) + 10);
        CHECK(c.ptrGlobLinksNext);
        CHECK(c.ptrGlob.discr == 0);
        CHECK(c.ptrGlob.enumComp == 2);
        CHECK(c.ptrGlob.intComp == 17);
        CHECK(c.ptrGlob.strComp == "DHRYSTONE PROGRAM, SOME STRING");
        CHECK(c.nextPtrGlob.discr == 0);
        CHECK(c.nextPtrGlob.enumComp == 1);
        CHECK(c.nextPtrGlob.intComp == 18);
        CHECK(c.nextPtrGlob.strComp == "DHRYSTONE PROGRAM, SOME STRING");
        CHECK(c.int1Loc == 5);
        CHECK(c.int2Loc == 13);
        CHECK(c.int3Loc == 7);
        CHECK(c.enumLoc == 1);
        CHECK(c.str1Loc == "DHRYSTONE PROGRAM, 1'ST STRING");
        CHECK(c.str2Loc == "DHRYSTONE PROGRAM, 2'ND STRING");
    }
}

TEST_CASE("Whetstone's module results") {
    // From an independent double-precision evaluation of the same modules.
    struct Case {
        bool single;
        double argument;
        std::uint64_t loop;
        // e1 to e4 stand for E1[1] to E1[4], which the check stores as e1[0] to e1[3].
        double x1, x2, x3, x4, e1, e2, e3, e4, x7, y7, x, y, z;
    };
    const Case cases[] = {
        {true, 10000, 1, -0.0625124984375313, -0.4686921892187734, -0.7343203119141485, -1.1326527413476124,
         3.0, 2.0, 3.0, -1.1259990154063348, 0.49903830801545246, 0.4990231564852849, 0.7598651448882464, 1.0,
         798.8671256828819},
        {false, 10000, 3334, -0.12330728256769759, -0.2820986407880979, -0.5507306554934301,
         -0.7095017979093979, 3.0, 2.0, 3.0, -5.773421925939319e-09, 0.002168785713164343,
         0.00216873149258871, 0.9999999999998335, 1.0, 2666754.5160044255},
    };
    for (const Case& c : cases) {
        CAPTURE(c.loop);
        const KernelTiming timing = RunWhetstone(c.single, c.argument, SteadyBenchmarkClock());
        const WhetstoneCheck w = LastWhetstoneCheck();
        CHECK(timing.work == c.loop);
        CHECK(w.loop == c.loop);
        // Uses a relative tolerance of 1e-9, so results from the library's sin, atan, exp and log
        // may differ in the last digits.
        const auto near = [](double value) { return doctest::Approx(value).epsilon(1e-9); };
        CHECK(w.x1 == near(c.x1));
        CHECK(w.x2 == near(c.x2));
        CHECK(w.x3 == near(c.x3));
        CHECK(w.x4 == near(c.x4));
        CHECK(w.e1[0] == near(c.e1));
        CHECK(w.e1[1] == near(c.e2));
        CHECK(w.e1[2] == near(c.e3));
        CHECK(w.e1[3] == near(c.e4));
        CHECK(w.x7 == near(c.x7));
        CHECK(w.y7 == near(c.y7));
        CHECK(w.x == near(c.x));
        CHECK(w.y == near(c.y));
        CHECK(w.z == near(c.z));
        // Module 9 sets J, K and L to 1, 2 and 3 and module 10's loop never runs, so these read
        // the same for every LOOP.
        CHECK(w.j == 1);
        CHECK(w.k == 2);
        CHECK(w.l == 3);
    }
}

TEST_CASE("work per call follows the argument") {
    struct Case {
        double x;
        std::uint64_t dhrystoneLoops;
        std::uint64_t whetstoneLoop;
    };
    // For 10000, (3333.33 + 1) * 200 = 666,866.67 rounds to 666,867 loops and 3334.33 rounds to
    // 3334. For -3, both counts come out at exactly 0.
    const Case cases[] = {
        {10000, 666867, 3334},
        {0, 200, 1},
        {4.5, 500, 2},  // x / 3 + 1 = 2.5: halves go to the even neighbour
        {1.5, 300, 2},  // 1.5 -> 2
        {-3, 0, 0},     // nothing to do, never a negative count
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CHECK(DhrystoneLoops(c.x) == c.dhrystoneLoops);
        CHECK(WhetstoneLoop(false, c.x) == c.whetstoneLoop);
        // The single form gives 1 for every argument, including the negative one.
        CHECK(WhetstoneLoop(true, c.x) == 1);
    }
}

TEST_CASE("rates from a fake clock, and clocks that cannot measure") {
    struct Case {
        const char* what;
        std::vector<std::int64_t> readings;
        std::int64_t ticksPerSecond;
        bool measured;
        double dhrystoneRate;  // loops per second for 666,867 loops
        double whetstoneRate;  // LOOP per second for LOOP 3334
    };
    // Readings 0 and 1000 at 1000 ticks per second make one second, so each rate equals the work.
    // One tick of a nanosecond clock gives the work times 1e9. A zero interval, a negative
    // interval or a zero resolution must give no rate.
    const Case cases[] = {
        {"one second", {0, 1000}, 1000, true, 666867, 3334},
        {"one tick of a nanosecond clock", {5, 6}, 1000000000, true, 666867e9, 3334e9},
        {"the clock did not move", {7, 7}, 1000, false, 0, 0},
        {"the clock went back", {10, 3}, 1000, false, 0, 0},
        {"a clock without resolution", {0, 1000}, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Each kernel gets its own clock, since each one reads two values and would otherwise use
        // up the script.
        const KernelTiming dhry = RunDhrystone(10000, ScriptedClock(c.readings, c.ticksPerSecond));
        const KernelTiming whet = RunWhetstone(false, 10000, ScriptedClock(c.readings, c.ticksPerSecond));
        // REQUIRE makes sure the dereferences below run only when a rate exists.
        REQUIRE(dhry.Rate().has_value() == c.measured);
        REQUIRE(whet.Rate().has_value() == c.measured);
        if (c.measured) {
            CHECK(*dhry.Rate() == doctest::Approx(c.dhrystoneRate));
            CHECK(*whet.Rate() == doctest::Approx(c.whetstoneRate));
        }
    }
}

TEST_CASE("the page's routines give a positive rate on the steady clock") {
    // Dhrystone(10) runs round((10/3 + 1) * 200) = 867 loops; Whetstone(true, 0) runs one LOOP.
    CHECK(Dhrystone(10) > 0);
    CHECK(Whetstone(true, 0) > 0);
}

TEST_CASE("a clock that fails reaches Dhrystone's caller, and the next run is whole") {
    // The clock is read from the kernel's C code; its exception is handed on once that code returns.
    BenchmarkClock failing{[]() -> std::int64_t { throw std::runtime_error("no clock"); }, 1000};
    // The exception the clock throws must leave RunDhrystone with its own type.
    CHECK_THROWS_AS(static_cast<void>(RunDhrystone(0, failing)), std::runtime_error);
    // A default BenchmarkClock holds an empty std::function, so calling it throws
    // std::bad_function_call.
    CHECK_THROWS_AS(static_cast<void>(RunDhrystone(0, BenchmarkClock{})), std::bad_function_call);
    // After the failed runs, readings 0 and 1000 at 1000 per second make one second for
    // DhrystoneLoops(0) = 200 loops, which is a rate of 200.
    const KernelTiming timing = RunDhrystone(0, ScriptedClock({0, 1000}, 1000));
    CHECK(timing.Rate() == doctest::Approx(200.0));
    CHECK(LastDhrystoneCheck().intGlob == 5);
    // 210 is 200 runs plus 10, so nothing left by the failing runs carries into this run.
    CHECK(LastDhrystoneCheck().arr2Glob87 == 210);
}
