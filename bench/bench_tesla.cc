// TESLA key pairs, signatures over a 32-byte receipt and verifications per second, for each of
// the five kinds (argument: the kind).
#include "xoq_tesla.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The first byte is 7, the other 31 are zero.
const uint8_t kMsg[32] = {7};

// Owns one key pair for a whole benchmark run; the destructor releases it on early returns too.
// The constructor cannot report failure, so users must check ok before using the keys.
struct KeyPair {
    tesla_public_key_t pub{};
    tesla_private_key_t priv{};
    bool ok;
    explicit KeyPair(uint32_t kind) { ok = tesla_sign_keypair(&pub, &priv, kind, "bench", 5) == 0; }
    ~KeyPair() { tesla_keys_delete(&priv, &pub); }
};

void keyGeneration(benchmark::State &state)
{
    const uint32_t kind = static_cast<uint32_t>(state.range(0));
    uint8_t seed[32] = {};
    for (auto _ : state) {
        tesla_public_key_t pub{};
        tesla_private_key_t priv{};
        // Gives the next iteration another seed; the byte wraps from 255 to 0, so seeds repeat
        // after 256 iterations.
        seed[0]++;
        if (tesla_sign_keypair(&pub, &priv, kind, seed, sizeof seed) != 0) {
            state.SkipWithError("key generation failed");
            break;
        }
        tesla_keys_delete(&priv, &pub);
    }
    state.SetItemsProcessed(state.iterations());
}

// The key pair is made before the loop and not timed, while releasing each signature is.
void signing(benchmark::State &state)
{
    KeyPair key(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        tesla_signature_t sig{};
        if (!key.ok || tesla_sign_sign(&sig, kMsg, sizeof kMsg, &key.priv) != 0) {
            state.SkipWithError("signing failed");
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            break;
        }
        tesla_signature_delete(&sig);
    }
    state.SetItemsProcessed(state.iterations());
}

// Checks one signature, made before the loop, over and over, so only verification is timed.
void verification(benchmark::State &state)
{
    KeyPair key(static_cast<uint32_t>(state.range(0)));
    tesla_signature_t sig{};
    if (!key.ok || tesla_sign_sign(&sig, kMsg, sizeof kMsg, &key.priv) != 0) {
        state.SkipWithError("signing failed");
        return;
    }
    for (auto _ : state) {
        if (tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub) != 0) {
            state.SkipWithError("verification failed");
            // Leaves the loop rather than the function, so that the signature is still released
            // below.
            break;
        }
    }
    tesla_signature_delete(&sig);
    state.SetItemsProcessed(state.iterations());
}

// DenseRange includes both ends, so the kinds run are 0, 1, 2, 3 and 4.
BENCHMARK(keyGeneration)->DenseRange(0, 4);
BENCHMARK(signing)->DenseRange(0, 4);
BENCHMARK(verification)->DenseRange(0, 4);

} // namespace
