// bench/bench_util.h — timing and the result line every benchmark prints last.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline double NowSeconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Median of `runs` timings of `work` (seconds); negative when a run failed.
inline double MedianSeconds(int runs, const std::function<bool()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double start = NowSeconds();
        if (!work())
            return -1;
        times.push_back(NowSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// ratio = ours / reference; lower is better.
inline void PrintBench(const char* name, double ours, double reference, const char* details = "") {
    double ratio = reference > 0 ? ours / reference : 0;
    std::printf("BENCH %s ratio=%.3f ours=%.4fs reference=%.4fs %s\n", name, ratio, ours, reference, details);
    std::fflush(stdout);
}

// Medians of `runs` timings of each, the two taken in turn, so that a busy moment of the machine hits
// both; negative when a run of either failed.
struct PairedTimes {
    double ours = -1;
    double reference = -1;
};
inline PairedTimes InterleavedMedians(int runs,
                                      const std::function<bool()>& ours,
                                      const std::function<bool()>& reference) {
    std::vector<double> oursTimes, referenceTimes;
    for (int i = 0; i < runs; ++i) {
        for (auto [work, times] : {std::pair{&ours, &oursTimes}, std::pair{&reference, &referenceTimes}}) {
            const double start = NowSeconds();
            if (!(*work)())
                return {};
            times->push_back(NowSeconds() - start);
        }
    }
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(referenceTimes.begin(), referenceTimes.end());
    return {oursTimes[oursTimes.size() / 2], referenceTimes[referenceTimes.size() / 2]};
}
