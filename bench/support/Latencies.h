#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace benchsupport {

// One call timed `count` times: what a player feels is the slow ones, so the summary keeps the
// median, the 99th percentile, the largest and how many took over a millisecond.
struct Latencies {
    double median = 0, p99 = 0, max = 0, total = 0;  // microseconds
    int overMs = 0;                                  // calls that took over a millisecond
};

// The summary of samples in microseconds, taken by the caller.
inline Latencies summarize(std::vector<double> us) {
    Latencies l;
    for (double u : us) {
        l.total += u;
        l.overMs += u > 1000;
    }
    std::sort(us.begin(), us.end());
    l.median = us[us.size() / 2];
    l.p99 = us[us.size() * 99 / 100];
    l.max = us.back();
    return l;
}

inline Latencies timeCalls(int count, const std::function<void(int)>& call) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call(i);
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    return summarize(std::move(us));
}

// The iteration's time is the calls' total; the figures go in as counters.
inline void report(benchmark::State& state, const Latencies& l) {
    state.SetIterationTime(l.total / 1e6);
    state.counters["median_us"] = l.median;
    state.counters["p99_us"] = l.p99;
    state.counters["max_us"] = l.max;
    state.counters["over_1ms"] = l.overMs;
}

}  // namespace benchsupport
