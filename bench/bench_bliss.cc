// BLISS-B key pairs, signatures over a 32-byte receipt and verifications per second, for each
// of the five kinds (argument: the kind), each from its own seeded pool.
#include "xoq_bliss.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Times BLISS-B key generation, signing and verification, one kind per benchmark argument.
// Randomness comes from pools with fixed seeds: a key pair's pool depends on its kind alone, while
// the timed calls and the signature under verification draw from a separate pool. Key pairs and
// pools are set up before the loops, and a failing call marks the run as skipped.
const uint8_t kMsg[32] = {7};

struct Pool {
    entropy_t e{};
    explicit Pool(uint8_t salt)
    {
        // Only the first byte carries the salt; the rest are zero. Key pairs use salts 0 to 4 and
        // the benchmarks 100 to 102, so their pools start from different seeds.
        uint8_t seed[BLISS_SEED_BYTES] = {salt};
        bliss_b_entropy_init(&e, seed);
    }
};

struct KeyPair {
    bliss_private_key_t priv{};
    bliss_public_key_t pub{};
    bool ok;
    explicit KeyPair(int kind)
    {
        Pool pool(static_cast<uint8_t>(kind));
        // Extraction reads the private key, so it runs only once generation has returned 0.
        ok = bliss_b_private_key_gen(&priv, static_cast<bliss_kind_t>(kind), &pool.e) == 0 &&
             bliss_b_public_key_extract(&pub, &priv) == 0;
    }
    ~KeyPair()
    {
        bliss_b_private_key_delete(&priv);
        bliss_b_public_key_delete(&pub);
    }
};

void keyGeneration(benchmark::State &state)
{
    const auto kind = static_cast<bliss_kind_t>(state.range(0));
    Pool pool(100);
    for (auto _ : state) {
        bliss_private_key_t priv{};
        if (bliss_b_private_key_gen(&priv, kind, &pool.e) != 0) {
            state.SkipWithError("key generation failed");
            break;
        }
        // Deletion sits inside the loop, so its cost counts toward each key pair.
        bliss_b_private_key_delete(&priv);
    }
    state.SetItemsProcessed(state.iterations());
}

void signing(benchmark::State &state)
{
    KeyPair key(static_cast<int>(state.range(0)));
    Pool pool(101);
    for (auto _ : state) {
        bliss_signature_t sig{};
        if (!key.ok || bliss_b_sign(&sig, &key.priv, kMsg, sizeof kMsg, &pool.e) != 0) {
            state.SkipWithError("signing failed");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        bliss_b_signature_delete(&sig);
    }
    state.SetItemsProcessed(state.iterations());
}

void verification(benchmark::State &state)
{
    KeyPair key(static_cast<int>(state.range(0)));
    Pool pool(102);
    bliss_signature_t sig{};
    if (!key.ok || bliss_b_sign(&sig, &key.priv, kMsg, sizeof kMsg, &pool.e) != 0) {
        state.SkipWithError("signing failed");
        return;
    }
    for (auto _ : state) {
        if (bliss_b_verify(&sig, &key.pub, kMsg, sizeof kMsg) != 0) {
            state.SkipWithError("verification failed");
            break;
        }
    }
    bliss_b_signature_delete(&sig);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(keyGeneration)->DenseRange(0, 4);
BENCHMARK(signing)->DenseRange(0, 4);
BENCHMARK(verification)->DenseRange(0, 4);

} // namespace
