// The shared benchmark main (bench_main.cc) and its ours/ref comparison.
//
// Every bench/bench_<name>.cc only registers Google Benchmark cases; the main in this folder
// runs them (all the usual --benchmark_* flags work) and then prints one ratio line per pair.
//
// Naming rule for a comparison: register our implementation as
//     <Group>/ours<label>/<rest>
// and the reference (OpenSSL and the like) as
//     <Group>/ref<label>/<rest>
// where <Group> is the first name component, the second component starts with "ours" or "ref"
// followed by any label (empty, "_general", "_openssl", ...), and <rest> is everything after
// the second component (the arguments, such as the buffer size, "/1500"). Every "ours" run is
// compared with every "ref" run of the same <Group> and the same <rest>; names that follow
// another pattern are run and printed but not compared.
//
// The ratio is ours / ref of the bytes_per_second counters (SetBytesProcessed) when both runs
// have them ("throughput"), else of items_per_second (SetItemsProcessed, "rate"), else of
// iterations per second ("rate"). Like Google Benchmark's own counters, all of them are per CPU
// second unless the case asks for UseRealTime(). Above 1 means ours is faster. When repetitions
// are asked for, the median aggregate is used.
#ifndef XOQ_BENCH_RATIOS_H
#define XOQ_BENCH_RATIOS_H

#include <string>
#include <vector>

namespace xoq_bench {

struct Measurement {
    std::string name;      // the full run name, e.g. "SHA3_256/ours_compact/16384"
    double bytesPerSecond; // 0 when the run set no byte count
    double itemsPerSecond; // 0 when the run set no item count
    double runsPerSecond;  // iterations per second (CPU time, or real time for UseRealTime)
};

struct Ratio {
    std::string ours;
    std::string ref;
    const char *metric; // "throughput" or "rate"
    double value;       // ours / ref
};

// pairRatios applies the naming rule above to the measurements, in their order.
std::vector<Ratio> pairRatios(const std::vector<Measurement> &runs);

} // namespace xoq_bench

#endif
