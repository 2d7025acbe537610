// analysis/benchmark_dhrystone.cpp — Dhrystone 2.1 for the benchmark: the published program's two C
// units (benchmark_dhrystone_main.c, benchmark_dhrystone_procs.c) run through a BenchmarkClock, and
// their end values kept for the self-check.
#include "analysis/benchmark_kernels.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/benchmark_dhrystone_internal.h"

namespace {

DhrystoneCheck Last_Check;

// The clock as the C main program reads it; an exception is kept and thrown again once the C code
// has returned, never through it.
struct ClockCall {
    const BenchmarkClock& clock;
    std::exception_ptr failure;
};

long long ReadClock(void* context) noexcept {
    auto& call = *static_cast<ClockCall*>(context);
    try {
        return call.clock.now();
    } catch (...) {
        if (!call.failure)
            call.failure = std::current_exception();
        return 0;
    }
}

std::string Text(const char (&field)[31]) {
    return std::string(field, std::find(field, field + sizeof field, '\0'));
}

DhrystoneRecordCheck RecordCheck(const Dhrystone_Record_Values& record) {
    return {record.Discr, record.Enum_Comp, record.Int_Comp, Text(record.Str_Comp)};
}

}  // namespace

std::uint64_t DhrystoneLoops(double x) {
    const double loops = std::nearbyint((x / 3 + 1) * 200);  // the default mode: halves to even
    return loops > 0 ? static_cast<std::uint64_t>(loops) : 0;
}

KernelTiming RunDhrystone(double x, const BenchmarkClock& clock) {
    const std::uint64_t runs = DhrystoneLoops(x);
    ClockCall call{clock, nullptr};
    long long begin = 0, end = 0;
    Dhrystone_Values values{};
    Dhrystone_Main(runs, ReadClock, &call, &begin, &end, &values);
    if (call.failure)
        std::rethrow_exception(call.failure);

    DhrystoneCheck& check = Last_Check;
    check.runs = runs;
    check.intGlob = values.Int_Glob;
    check.boolGlob = values.Bool_Glob != 0;
    check.ch1Glob = values.Ch_1_Glob;
    check.ch2Glob = values.Ch_2_Glob;
    check.arr1Glob8 = values.Arr_1_Glob_8;
    check.arr2Glob87 = values.Arr_2_Glob_8_7;
    check.ptrGlob = RecordCheck(values.Ptr_Glob);
    check.nextPtrGlob = RecordCheck(values.Next_Ptr_Glob);
    check.ptrGlobLinksNext = values.Ptr_Glob_Links_Next != 0;
    check.int1Loc = values.Int_1_Loc;
    check.int2Loc = values.Int_2_Loc;
    check.int3Loc = values.Int_3_Loc;
    check.enumLoc = values.Enum_Loc;
    check.str1Loc = Text(values.Str_1_Loc);
    check.str2Loc = Text(values.Str_2_Loc);
    return {runs, ElapsedSeconds(clock, begin, end)};
}

double Dhrystone(double x) {
    return RunDhrystone(x, SteadyBenchmarkClock()).Rate().value_or(0.0);
}

DhrystoneCheck LastDhrystoneCheck() {
    return Last_Check;
}
