// Loading a certificate's metadata section: the cost must grow as n log n in the items whether
// their names come sorted, as the writer lays them out, or in the order that would turn a plain
// search tree into a chain.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/cert_meta_order.h"
#include "xoq_cert.h"
#include "xoq_cert_file.h"

namespace {

// A section of n four-byte items; rankAt[i] numbers the name of the i-th.
std::vector<uint8_t> section(const std::vector<size_t> &rankAt)
{
    std::vector<uint8_t> out;
    for (size_t rank : rankAt) {
        char name[16];
        const int len = std::snprintf(name, sizeof name, "m%08zu", rank);
        out.insert(out.end(), name, name + len + 1);
        const uint8_t fixed[] = {4, 0, 0, 0, XOQ_CERT_META_INT};
        out.insert(out.end(), fixed, fixed + sizeof fixed);
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(rank >> (8 * i)));
        }
    }
    return out;
}

void load(benchmark::State &state, bool crafted)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<size_t> rankAt(n);
    if (crafted) {
        rankAt = cert_meta_order::chainRanks(n);
    } else {
        for (size_t i = 0; i < n; ++i) {
            rankAt[i] = i;
        }
    }
    const std::vector<uint8_t> bytes = section(rankAt);
    for (auto _ : state) {
        xoq_cert_t *cert = xoq_cert_new("bench");
        benchmark::DoNotOptimize(xoq_cert_deserialize_meta(cert, bytes.data(), bytes.size()));
        xoq_cert_delete(cert);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
    state.SetComplexityN(static_cast<int64_t>(n));
}

void sortedNames(benchmark::State &state)
{
    load(state, false);
}

void chainOrder(benchmark::State &state)
{
    load(state, true);
}

} // namespace

BENCHMARK(sortedNames)
    ->Name("CertMetadata/sorted_names")
    ->RangeMultiplier(8)
    ->Range(1 << 9, 1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(chainOrder)
    ->Name("CertMetadata/chain_order")
    ->RangeMultiplier(8)
    ->Range(1 << 9, 1 << 21)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
