// NewHope1024-CPA-KEM operations per second: key generation, encapsulation (Bob's agreement),
// decapsulation (Alice's agreement), and one whole exchange, with the system generator behind
// them as in the running programs.
#include "xoq_newhope.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench_data.h"

namespace {

using xoq_bench::perSecond;

// Times NewHope key generation, encapsulation, decapsulation and the three in sequence. The public
// key goes into encapsulation, which yields a ciphertext and a shared secret; decapsulation takes
// that ciphertext with the secret key. Benchmarks of a single step run its prerequisites once,
// before handing the step to perSecond.
struct KeyPair {
    uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES];
    uint8_t sk[NEWHOPE_SECRET_KEY_BYTES];
};

struct Encapsulation {
    uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES];
    uint8_t ss[NEWHOPE_SHARED_KEY_BYTES];
};

void keygen(KeyPair &k)
{
    if (newhope_kem_keypair(k.pk, k.sk) != 0) {
        std::abort();
    }
}

void encapsulate(const KeyPair &k, Encapsulation &e)
{
    // Writes both the ciphertext and Bob's shared secret; a nonzero result aborts the process, as
    // there is no benchmark state here to mark as skipped.
    if (newhope_kem_enc(e.ct, e.ss, k.pk) != 0) {
        std::abort();
    }
}

void Keygen(benchmark::State &state)
{
    KeyPair k;
    perSecond(state, [&] {
        keygen(k);
        benchmark::DoNotOptimize(k.pk);
    });
}

void Encapsulate(benchmark::State &state)
{
    KeyPair k;
    Encapsulation e;
    keygen(k);
    perSecond(state, [&] {
        encapsulate(k, e);
        benchmark::DoNotOptimize(e.ss);
    });
}

void Decapsulate(benchmark::State &state)
{
    KeyPair k;
    Encapsulation e;
    keygen(k);
    // One ciphertext made for k serves all the calls below, so encapsulation is not in the
    // measured step.
    encapsulate(k, e);
    uint8_t ss[NEWHOPE_SHARED_KEY_BYTES];
    perSecond(state, [&] {
        (void)newhope_kem_dec(ss, e.ct, k.sk);
        benchmark::DoNotOptimize(ss);
    });
}

void WholeExchange(benchmark::State &state)
{
    KeyPair k;
    Encapsulation e;
    // Alice's result gets its own buffer, leaving Bob's secret in e.ss untouched.
    uint8_t ss[NEWHOPE_SHARED_KEY_BYTES];
    perSecond(state, [&] {
        keygen(k);
        encapsulate(k, e);
        (void)newhope_kem_dec(ss, e.ct, k.sk);
        benchmark::DoNotOptimize(ss);
    });
}

} // namespace

BENCHMARK(Keygen)->Name("NewHope/keygen");
BENCHMARK(Encapsulate)->Name("NewHope/encapsulate");
BENCHMARK(Decapsulate)->Name("NewHope/decapsulate");
BENCHMARK(WholeExchange)->Name("NewHope/whole_exchange");
