// MSRLN exchanges per second: Alice's key generation, Bob's agreement, Alice's agreement, and one
// whole exchange, with the system generator behind them as in the running programs.
#include "xoq_msrln.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench_data.h"

namespace {

using xoq_bench::perSecond;

// Times the steps of an MSRLN exchange singly and together. Alice's generation fills her secret
// and message, Bob's agreement turns that message into his key and reply, and Alice's agreement
// combines the reply with her secret. The single-step benchmarks prepare the earlier steps outside
// the callable given to perSecond, so only the step of interest is inside it.
struct Alice {
    int32_t secret[MSRLN_N];
    uint8_t msg[MSRLN_ALICE_MSG_BYTES];
};

struct Bob {
    uint8_t key[MSRLN_SHARED_KEY_BYTES];
    uint8_t msg[MSRLN_BOB_MSG_BYTES];
};

void keygen(Alice &a)
{
    // The helpers have no benchmark state to report through, so a failure ends the process.
    if (msrln_keygen_alice(a.secret, a.msg) != CRYPTO_SUCCESS) {
        std::abort();
    }
}

void agreeBob(const Alice &a, Bob &b)
{
    if (msrln_agree_bob(a.msg, b.key, b.msg) != CRYPTO_SUCCESS) {
        std::abort();
    }
}

void KeygenAlice(benchmark::State &state)
{
    Alice a;
    perSecond(state, [&] {
        keygen(a);
        benchmark::DoNotOptimize(a.msg);
    });
}

void AgreeBob(benchmark::State &state)
{
    Alice a;
    Bob b;
    keygen(a);
    perSecond(state, [&] {
        agreeBob(a, b);
        benchmark::DoNotOptimize(b.key);
    });
}

void AgreeAlice(benchmark::State &state)
{
    Alice a;
    Bob b;
    keygen(a);
    // Bob's reply must exist before Alice can agree; it answers this same a, whose secret is used
    // below.
    agreeBob(a, b);
    uint8_t key[MSRLN_SHARED_KEY_BYTES];
    perSecond(state, [&] {
        (void)msrln_agree_alice(b.msg, a.secret, key);
        benchmark::DoNotOptimize(key);
    });
}

void WholeExchange(benchmark::State &state)
{
    Alice a;
    Bob b;
    uint8_t key[MSRLN_SHARED_KEY_BYTES];
    perSecond(state, [&] {
        // Fresh keys on each call, so the secret and reply always belong together.
        keygen(a);
        agreeBob(a, b);
        (void)msrln_agree_alice(b.msg, a.secret, key);
        benchmark::DoNotOptimize(key);
    });
}

} // namespace

BENCHMARK(KeygenAlice)->Name("MSRLN/keygen_alice");
BENCHMARK(AgreeBob)->Name("MSRLN/agree_bob");
BENCHMARK(AgreeAlice)->Name("MSRLN/agree_alice");
BENCHMARK(WholeExchange)->Name("MSRLN/whole_exchange");
