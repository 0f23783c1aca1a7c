#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Prints the usual table and keeps each benchmark's median (wall or CPU time, in the
// benchmark's unit) for a summary that sets a figure beside its baseline.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    enum class Time { Wall, Cpu };
    explicit MedianReporter(Time time = Time::Wall) : ConsoleReporter(OO_Tabular), time_(time) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            // A single repetition has no aggregates: its one run stands for the median.
            if (r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median"
                                                : !medians_.contains(name)) {
                medians_[name] =
                    time_ == Time::Cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of benchmark `name`, or -1 if it did not run.
    double median(const std::string& name) const {
        const auto it = medians_.find(name);
        return it == medians_.end() ? -1 : it->second;
    }

private:
    Time time_;
    std::map<std::string, double> medians_;
};

// The body of every benchmark program: runs the benchmarks asked for on the command line
// through `reporter`, then prints `summary`.
inline int runBenchmarks(int argc, char** argv, MedianReporter& reporter,
                         const std::function<void()>& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
