// Inputs the benchmarks share, so that ours and the reference always see the same bytes.
#ifndef XOQ_BENCH_DATA_H
#define XOQ_BENCH_DATA_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xoq_bench {

// patternBuffer returns n bytes of a fixed, non-repeating-looking pattern.
inline std::vector<uint8_t> patternBuffer(size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    return b;
}

// packetSizes registers the buffer sizes every cipher and hash comparison uses: a small
// message, a full packet and a large body.
inline void packetSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(64)->Arg(1500)->Arg(16384);
}

// perSecond runs op once per iteration and reports operations per second.
template <typename Op> void perSecond(benchmark::State &state, Op op)
{
    for (auto _ : state) {
        op();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

} // namespace xoq_bench

#endif
