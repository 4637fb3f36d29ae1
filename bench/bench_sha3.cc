// SHA3-256 of both our implementations against OpenSSL's EVP SHA3-256 on the same buffers.
#include "xoq_keccak.h"
#include "xoq_keccak_compact.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "bench_data.h"

namespace {

// Compares two in-house SHA3-256 routines with OpenSSL's on equal terms. Each benchmark hashes one
// pattern buffer, built before its loop, into a 32-byte digest and reports bytes per second; the
// shared size list makes the rates comparable.
void oursGeneral(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    uint8_t out[32];
    for (auto _ : state) {
        keccak_sha3_256(out, in.data(), in.size());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void oursCompact(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    uint8_t out[32];
    for (auto _ : state) {
        // This routine takes a 32-bit length, hence the cast.
        sha3_256(out, in.data(), static_cast<uint32_t>(in.size()));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void refOpenssl(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    // Fetching the algorithm and allocating the context happen once, outside the loop, so neither
    // counts toward the hash time.
    EVP_MD *md = EVP_MD_fetch(nullptr, "SHA3-256", nullptr);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    uint8_t out[32];
    unsigned len = 0;
    for (auto _ : state) {
        // Initialising again resets the context for the next message, so one context serves all
        // passes. These calls return 1 on success and 0 on failure.
        if (!EVP_DigestInit_ex(ctx, md, nullptr) || !EVP_DigestUpdate(ctx, in.data(), in.size()) ||
            !EVP_DigestFinal_ex(ctx, out, &len)) {
            state.SkipWithError("OpenSSL SHA3-256 failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    // The break above also lands here, so both objects are freed after a failure.
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(oursGeneral)->Name("SHA3_256/ours_general")->Apply(xoq_bench::packetSizes);
BENCHMARK(oursCompact)->Name("SHA3_256/ours_compact")->Apply(xoq_bench::packetSizes);
BENCHMARK(refOpenssl)->Name("SHA3_256/ref_openssl")->Apply(xoq_bench::packetSizes);
