// Benchmark kernels against their published form: our Dhrystone (KERNEL_DHRYSTONE) or Whetstone kernel,
// timed in this process, against the published sources built as a separate program with the same
// compiler and flags (kernels_reference.exe beside us), on the same work, in the same run. The check
// values both print must agree, so both did the same work; ratio = our time / the reference's.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/benchmark_kernels.h"
#include "bench/bench_util.h"

namespace {

// CPU-bound work: other load only ever adds time, so the fastest of several interleaved runs is the
// steadiest estimate of each.
constexpr int kRuns = 7;

#ifdef KERNEL_DHRYSTONE
constexpr const char* kName = "dhrystone";
constexpr double kArgument = 150000;  // 10,000,200 loops
std::uint64_t Work() {
    return DhrystoneLoops(kArgument);
}
double OursOnce() {
    return RunDhrystone(kArgument, SteadyBenchmarkClock()).seconds;
}
std::string OurCheck() {
    const DhrystoneCheck c = LastDhrystoneCheck();
    char line[256];
    std::snprintf(line, sizeof line,
                  "dhrystone_check Int_Glob=%d Bool_Glob=%d Ch_1_Glob=%c Ch_2_Glob=%c Arr_1_Glob8=%d "
                  "Arr_2_Glob87=%lld Int_1_Loc=%d Int_2_Loc=%d Int_3_Loc=%d Enum_Loc=%d",
                  c.intGlob, c.boolGlob ? 1 : 0, c.ch1Glob, c.ch2Glob, c.arr1Glob8, c.arr2Glob87, c.int1Loc,
                  c.int2Loc, c.int3Loc, c.enumLoc);
    return line;
}
#else
constexpr const char* kName = "whetstone";
constexpr double kArgument = 90000;  // LOOP 30,001
std::uint64_t Work() {
    return WhetstoneLoop(false, kArgument);
}
double OursOnce() {
    return RunWhetstone(false, kArgument, SteadyBenchmarkClock()).seconds;
}
std::string OurCheck() {
    const WhetstoneCheck c = LastWhetstoneCheck();
    char line[512];
    std::snprintf(
        line, sizeof line,
        "whetstone_check X1=%.17g X2=%.17g X3=%.17g X4=%.17g X7=%.17g Y7=%.17g X=%.17g Z=%.17g J=%ld "
        "K=%ld L=%ld",
        c.x1, c.x2, c.x3, c.x4, c.x7, c.y7, c.x, c.z, c.j, c.k, c.l);
    return line;
}
#endif

std::string ReferenceProgram() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::wstring exe = folder + L"kernels_reference.exe";
    char narrow[MAX_PATH * 3];
    WideCharToMultiByte(CP_ACP, 0, exe.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// One run of the reference: its own timing of the kernel; negative on failure. `check` gets its
// check line.
double ReferenceOnce(std::string& check) {
    const std::string command =
        "\"\"" + ReferenceProgram() + "\" " + kName + " " + std::to_string(Work()) + "\"";
    FILE* pipe = _popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double seconds = -1;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text.starts_with("seconds="))
            seconds = std::atof(text.c_str() + 8);
        else if (text.find("_check ") != std::string::npos)
            check = text;
    }
    return _pclose(pipe) == 0 ? seconds : -1;
}

double Fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace

int main() {
    std::vector<double> ours, reference;
    std::string referenceCheck;
    OursOnce();  // warm-up of both: page faults, clocks
    ReferenceOnce(referenceCheck);
    for (int run = 0; run < kRuns; ++run) {  // interleaved, so a busy moment hits both
        ours.push_back(OursOnce());
        const double seconds = ReferenceOnce(referenceCheck);
        if (seconds <= 0) {
            std::fprintf(stderr, "%s: the reference program failed\n", kName);
            return 1;
        }
        reference.push_back(seconds);
    }
    const std::string ourCheck = OurCheck();
    if (ourCheck != referenceCheck) {
        std::fprintf(stderr, "%s: check values differ\n  ours:      %s\n  reference: %s\n", kName,
                     ourCheck.c_str(), referenceCheck.c_str());
        return 1;
    }
    char details[96];
    std::snprintf(details, sizeof details, "work=%llu checks=equal", static_cast<unsigned long long>(Work()));
    PrintBench(kName, Fastest(ours), Fastest(reference), details);
    return 0;
}
