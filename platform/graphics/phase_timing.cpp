/*
 * Sums performance-counter time per phase for the thread that called BeginPhaseTiming. gCurrent is
 * the phase being charged and gLastSwitch is when that charging began. Each switch first charges
 * the elapsed time to the old phase, so nested phases split the time without overlap. Only gOn is
 * atomic; Enter refuses any other thread by its id.
 */
#include "platform/graphics/phase_timing.h"

#include <windows.h>

namespace phase_timing_detail {
std::atomic<bool> gOn{false};
}  // namespace phase_timing_detail

namespace {

DWORD gThread = 0;
PhaseSeconds gSums{};
PhaseCounts gCounts{};
int gCurrent = 0;
LONGLONG gLastSwitch = 0;
double gTicksPerSecond = 1;

LONGLONG Now() {
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// Charges the time since the last switch to the current phase.
void Charge() {
    const LONGLONG now = Now();
    // Ticks divided by the frequency give seconds: 40,000 ticks at 10,000,000 per second add
    // 0.004.
    gSums[static_cast<std::size_t>(gCurrent)] += static_cast<double>(now - gLastSwitch) / gTicksPerSecond;
    gLastSwitch = now;
}

}  // namespace

void BeginPhaseTiming() {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    gTicksPerSecond = static_cast<double>(f.QuadPart);
    gSums = {};
    gCounts = {};
    // Time outside any scope goes to Other until the first Enter.
    gCurrent = static_cast<int>(OpenPhase::Other);
    gThread = ::GetCurrentThreadId();
    gLastSwitch = Now();
    phase_timing_detail::gOn = true;
}

PhaseSeconds EndPhaseTiming() {
    // exchange makes a second End return the same sums without charging again. Charging happens
    // only on the measured thread.
    if (phase_timing_detail::gOn.exchange(false) && ::GetCurrentThreadId() == gThread)
        Charge();
    return gSums;
}

PhaseCounts PhaseEntries() {
    return gCounts;
}

const wchar_t* PhaseName(OpenPhase phase) {
    static const wchar_t* const kNames[] = {L"other",    L"windows", L"translate", L"skin",
                                            L"pictures", L"layout",  L"paint",     L"text"};
    const int i = static_cast<int>(phase);
    // A value outside the enum's range names no phase and gets "?".
    return i >= 0 && i < static_cast<int>(OpenPhase::Count) ? kNames[i] : L"?";
}

namespace phase_timing_detail {

int Enter(OpenPhase phase) {
    if (::GetCurrentThreadId() != gThread)
        return -1;
    Charge();
    const int previous = gCurrent;
    gCurrent = static_cast<int>(phase);
    ++gCounts[static_cast<std::size_t>(gCurrent)];
    return previous;
}

void Leave(int previous) {
    // After End, gOn is false and nothing is charged, but gCurrent is still restored.
    if (gOn.load(std::memory_order_relaxed))
        Charge();
    gCurrent = previous;
}

}  // namespace phase_timing_detail
