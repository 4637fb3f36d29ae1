// The main of every benchmark program: runs the registered cases with the console reporter,
// then prints the ours/ref ratios of bench_ratios.h.
#include "bench_ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints as the console reporter does and keeps one measurement per run name, the median
// aggregate taking the place of single repetitions.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            record(run);
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::vector<xoq_bench::Measurement> measurements() const
    {
        std::vector<xoq_bench::Measurement> out;
        for (const auto &name : order_) {
            out.push_back(byName_.at(name));
        }
        return out;
    }

  private:
    void record(const Run &run)
    {
        if (run.error_occurred) {
            return;
        }
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) {
            return;
        }
        const std::string name = run.run_name.str();
        if (!median && medians_.count(name)) {
            return;
        }
        if (median) {
            medians_[name] = true;
        }
        xoq_bench::Measurement m{name, counter(run, "bytes_per_second"),
                                 counter(run, "items_per_second"), 0};
        // CPU time, as Google Benchmark's own rate counters use, unless the case asked for real
        // time (its counters then use real time too).
        const bool real = run.run_name.time_type.find("real") != std::string::npos;
        const double perRun = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        if (perRun > 0) {
            m.runsPerSecond = benchmark::GetTimeUnitMultiplier(run.time_unit) / perRun;
        }
        if (!byName_.count(name)) {
            order_.push_back(name);
        }
        byName_[name] = m;
    }

    static double counter(const Run &run, const char *key)
    {
        const auto it = run.counters.find(key);
        return it == run.counters.end() ? 0.0 : it->second.value;
    }

    std::vector<std::string> order_;
    std::map<std::string, xoq_bench::Measurement> byName_;
    std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratios = xoq_bench::pairRatios(reporter.measurements());
    if (!ratios.empty()) {
        std::printf("\nours / ref (above 1: ours is faster)\n");
        for (const auto &r : ratios) {
            std::printf("  %-44s vs %-36s %-10s %6.3f\n", r.ours.c_str(), r.ref.c_str(), r.metric,
                        r.value);
        }
    }
    benchmark::Shutdown();
    return 0;
}
