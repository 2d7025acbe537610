/*
 * Checks the per-phase sums against wall time read from the same performance counter. Busy spins
 * instead of sleeping, so each scope gets at least the time asked for on the measured thread.
 */
#include "platform/graphics/phase_timing.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <numeric>
#include <string>
#include <thread>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

void Busy(double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
    }
}

double Of(const PhaseSeconds& sums, OpenPhase phase) {
    return sums[static_cast<std::size_t>(phase)];
}

}  // namespace

TEST_CASE(
    "phase sums: a nested phase is taken out of the outer one, and together they are the time measured") {
    // start is read before Begin and measured after End, so the summed phases can never exceed
    // measured.
    const double start = Now();
    BeginPhaseTiming();
    {
        PhaseScope windows(OpenPhase::Windows);
        Busy(0.004);
        {
            PhaseScope pictures(OpenPhase::Pictures);
            Busy(0.006);
        }
    }
    // This wait is outside every scope, so it is charged to Other.
    Busy(0.002);
    const PhaseSeconds sums = EndPhaseTiming();
    const double measured = Now() - start;

    CHECK(PhaseEntries()[static_cast<std::size_t>(OpenPhase::Pictures)] == 1);
    CHECK(Of(sums, OpenPhase::Pictures) >= 0.006);
    CHECK(Of(sums, OpenPhase::Windows) >= 0.004);
    CHECK(Of(sums, OpenPhase::Other) >= 0.002);
    const double total = std::accumulate(sums.begin(), sums.end(), 0.0);
    CHECK(total <= measured);
    // The 4, 6 and 2 ms of busy time give the lower bound of 0.012 seconds.
    CHECK(total >= 0.012);
    // The outer phase holds only its own time: what is left of the measured time after the others.
    CHECK(Of(sums, OpenPhase::Windows) <=
          measured - Of(sums, OpenPhase::Pictures) - Of(sums, OpenPhase::Other));
}

TEST_CASE("phase sums: other threads and the time after the end count nowhere") {
    BeginPhaseTiming();
    // On another thread the id differs, so Enter returns -1 and nothing is charged or counted.
    std::thread([] {
        PhaseScope elsewhere(OpenPhase::Paint);
        Busy(0.003);
    }).join();
    const PhaseSeconds sums = EndPhaseTiming();
    CHECK(Of(sums, OpenPhase::Paint) == 0);
    CHECK(PhaseEntries()[static_cast<std::size_t>(OpenPhase::Paint)] == 0);

    {
        // gOn is false after End, so this scope never enters, and the second End returns the sums
        // unchanged.
        PhaseScope late(OpenPhase::Layout);
        Busy(0.002);
    }
    CHECK(EndPhaseTiming() == sums);
    CHECK(std::wstring(PhaseName(OpenPhase::Pictures)) == L"pictures");
}
