// SIDH p751 operations per second: each side's public key, each side's agreement, and one whole
// exchange through the DEFEO key type (Alice's key generation, Bob's answer, Alice's agreement)
// with the system generator behind it.
#include "xoq_sidh.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench_data.h"
#include "xoq_enc_defeo.h"
#include "xoq_enc_key.h"

namespace {

using xoq_bench::perSecond;

// Times SIDH public keys and agreements for both sides, then a whole exchange through the generic
// key type. A Side pairs a random private scalar with the public key computed from it; each
// agreement takes one side's scalar and the other's public key. The direct benchmarks prepare
// their sides beforehand, while the whole exchange creates and deletes its key objects within the
// measured call.
struct Side {
    uint8_t priv[XOQ_SIDH_PRIVATE_KEY_BYTES];
    uint8_t pub[XOQ_SIDH_PUBLIC_KEY_BYTES];
};

Side makeAlice()
{
    Side s;
    if (sidh_random_scalar_alice(s.priv) != 0) {
        std::abort();
    }
    (void)EphemeralPublicKey_A(s.priv, s.pub);
    return s;
}

Side makeBob()
{
    Side s;
    if (sidh_random_scalar_bob(s.priv) != 0) {
        std::abort();
    }
    (void)EphemeralPublicKey_B(s.priv, s.pub);
    return s;
}

void PublicKeyA(benchmark::State &state)
{
    // The scalar is drawn once here, so the loop recomputes the public key from it without timing
    // the random generator.
    Side a = makeAlice();
    perSecond(state, [&] {
        (void)EphemeralPublicKey_A(a.priv, a.pub);
        benchmark::DoNotOptimize(a.pub);
    });
}

void PublicKeyB(benchmark::State &state)
{
    Side b = makeBob();
    perSecond(state, [&] {
        (void)EphemeralPublicKey_B(b.priv, b.pub);
        benchmark::DoNotOptimize(b.pub);
    });
}

void AgreementA(benchmark::State &state)
{
    // Both sides are needed, because Alice's agreement reads Bob's public key.
    const Side a = makeAlice(), b = makeBob();
    uint8_t shared[XOQ_SIDH_SHARED_BYTES];
    perSecond(state, [&] {
        (void)EphemeralSecretAgreement_A(a.priv, b.pub, shared);
        benchmark::DoNotOptimize(shared);
    });
}

void AgreementB(benchmark::State &state)
{
    const Side a = makeAlice(), b = makeBob();
    uint8_t shared[XOQ_SIDH_SHARED_BYTES];
    perSecond(state, [&] {
        (void)EphemeralSecretAgreement_B(b.priv, a.pub, shared);
        benchmark::DoNotOptimize(shared);
    });
}

void WholeExchange(benchmark::State &state)
{
    perSecond(state, [&] {
        xoq_enc_key_t *alice =
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_DEFEO, nullptr, 0, nullptr, 0, 0);
        // Bob starts without a generated key; his public part is filled in by bob_shared_key
        // below.
        xoq_enc_key_t *bob = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_DEFEO);
        // The order matters: the null checks guard the member accesses, and Bob's call must store
        // his answer in bob->pub before Alice's call reads it and its size. The first failing step
        // stops the chain and aborts.
        if (!alice || !bob || alice->pub_size != DEFEO_PUBLICKEYBYTES ||
            bob->bob_shared_key(bob, alice->pub, alice->pub_size, &bob->pub) != 0 ||
            alice->alice_shared_key(alice, alice->priv, bob->pub_size, bob->pub) != 0) {
            std::abort();
        }
        benchmark::DoNotOptimize(alice->priv);
        xoq_enc_key_delete(alice);
        xoq_enc_key_delete(bob);
    });
}

} // namespace

BENCHMARK(PublicKeyA)->Name("SIDH/public_key_alice")->Unit(benchmark::kMillisecond);
BENCHMARK(PublicKeyB)->Name("SIDH/public_key_bob")->Unit(benchmark::kMillisecond);
BENCHMARK(AgreementA)->Name("SIDH/agreement_alice")->Unit(benchmark::kMillisecond);
BENCHMARK(AgreementB)->Name("SIDH/agreement_bob")->Unit(benchmark::kMillisecond);
BENCHMARK(WholeExchange)->Name("SIDH/whole_exchange")->Unit(benchmark::kMillisecond);
