#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Prints the usual table and keeps each benchmark's median (wall or CPU time, in the
// benchmark's unit) and spread for a summary that sets a figure beside its baseline.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    enum class Time { Wall, Cpu };
    explicit MedianReporter(Time time = Time::Wall) : ConsoleReporter(OO_Tabular), time_(time) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            const double value =
                time_ == Time::Cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            Figure& f = figures_[name];
            if (r.run_type != Run::RT_Aggregate) {
                // A single repetition has no aggregates: its one run stands for the median.
                if (f.repetitions++ == 0) f.median = value;
                f.unit = benchmark::GetTimeUnitString(r.time_unit);
            } else if (r.aggregate_name == "median") {
                f.median = value;
                f.unit = benchmark::GetTimeUnitString(r.time_unit);
            } else if (r.aggregate_name == "cv") {
                // A fraction, held where the times of the other aggregates are.
                f.spread = time_ == Time::Cpu ? r.cpu_accumulated_time : r.real_accumulated_time;
            }
            if (r.run_type == Run::RT_Aggregate) f.repetitions = static_cast<int>(r.repetitions);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of benchmark `name`, or -1 if it did not run.
    double median(const std::string& name) const {
        const auto it = figures_.find(name);
        return it == figures_.end() ? -1 : it->second.median;
    }

    // The spread of benchmark `name` over its repetitions, as a coefficient of variation
    // (standard deviation over mean, 0.05 is 5 %); -1 with a single repetition.
    double spread(const std::string& name) const {
        const auto it = figures_.find(name);
        return it == figures_.end() ? -1 : it->second.spread;
    }

    // One line per benchmark: its median, its spread and how many repetitions made them.
    void printSpreads() const {
        if (figures_.empty()) return;
        std::printf(
            "\nMedians and spreads (coefficient of variation over the repetitions, which "
            "ran interleaved):\n");
        for (const auto& [name, f] : figures_) {
            if (f.spread >= 0) {
                std::printf("  %-40s %12.3f %-3s  spread %5.1f %%  (%d repetitions)\n",
                            name.c_str(), f.median, f.unit.c_str(), 100 * f.spread, f.repetitions);
            } else {
                std::printf("  %-40s %12.3f %-3s  (one repetition)\n", name.c_str(), f.median,
                            f.unit.c_str());
            }
        }
    }

private:
    struct Figure {
        double median = -1;
        double spread = -1;
        int repetitions = 0;
        std::string unit;
    };
    Time time_;
    std::map<std::string, Figure> figures_;
};

// The body of every benchmark program: runs the benchmarks asked for on the command line
// through `reporter`, then prints `summary` and every benchmark's spread. Repetitions run
// interleaved in a random order unless the command line says otherwise, so that a machine busy
// for a while weighs on a figure and its baseline alike rather than on one of them.
inline int runBenchmarks(int argc, char** argv, MedianReporter& reporter,
                         const std::function<void()>& summary) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || std::strstr(argv[i], "random_interleaving") != nullptr;
    if (!asked) args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary();
    reporter.printSpreads();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
