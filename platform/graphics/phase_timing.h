// platform/graphics/phase_timing.h — where the time of opening a form goes. While a measurement runs
// (the page-opening benchmark starts one) the time of the thread that started it is summed per phase;
// a phase nested in another is taken out of the outer one, so the sums add up to the time measured.
// Without a measurement a scope costs the test of one flag.
#pragma once

#include <array>
#include <atomic>

enum class OpenPhase : int {
    Other,      // everything outside the phases below (the page's own setting up)
    Windows,    // making the native windows
    Translate,  // captions from the language file
    Skin,       // skinning bars and icons
    Pictures,   // decoding picture files
    Layout,     // aligning and anchoring children
    Paint,      // painting (our own and the native controls')
    Text,       // GDI+ text: making fonts, measuring and drawing
    Count
};

using PhaseSeconds = std::array<double, static_cast<int>(OpenPhase::Count)>;
using PhaseCounts = std::array<int, static_cast<int>(OpenPhase::Count)>;

// Zeroes the sums and starts summing on the calling thread.
void BeginPhaseTiming();
// Stops summing; the seconds per phase since BeginPhaseTiming.
PhaseSeconds EndPhaseTiming();
// How often each phase was entered during the last measurement (windows made, pictures decoded, ...).
PhaseCounts PhaseEntries();
const wchar_t* PhaseName(OpenPhase phase);

namespace phase_timing_detail {
extern std::atomic<bool> gOn;
int Enter(OpenPhase phase);  // the phase left, or -1 when this thread is not measured
void Leave(int previous);
}  // namespace phase_timing_detail

// Counts the time of its life to `phase`.
class PhaseScope {
public:
    explicit PhaseScope(OpenPhase phase)
        : previous_(phase_timing_detail::gOn.load(std::memory_order_relaxed)
                        ? phase_timing_detail::Enter(phase)
                        : -1) {}
    ~PhaseScope() {
        if (previous_ >= 0)
            phase_timing_detail::Leave(previous_);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    int previous_;
};
