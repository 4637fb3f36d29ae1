// Kind-1 Dilithium (the node key's kind): key pairs, signatures over a 32-byte receipt and
// verifications per second. No reference implementation of this round is at hand to compare.
#include "xoq_dilithium.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times Dilithium key generation, signing and verification for one fixed kind. Keys come from
// caller-supplied seeds, so the inputs repeat from run to run. Signing and verification build
// their key pair before the loop, and KeyPair frees it on scope exit; signatures are deleted by
// hand. A failure ends the benchmark through SkipWithError.
const uint32_t kKind = 1;

struct KeyPair {
    dilithium_pub_key_obj_t pub{};
    dilithium_priv_key_obj_t priv{};
    bool ok = false;
    explicit KeyPair(uint8_t seedByte)
    {
        const uint8_t seed[16] = {seedByte};
        // The seed is the given byte followed by 15 zeros; signing passes 1 and verification 2.
        ok = dilithium_sign_keypair(&pub, &priv, kKind, seed, sizeof seed) == 0;
    }
    ~KeyPair() { dilithium_keys_delete(&priv, &pub); }
};

void keyGeneration(benchmark::State &state)
{
    uint8_t seed[32] = {};
    for (auto _ : state) {
        dilithium_pub_key_obj_t pub{};
        dilithium_priv_key_obj_t priv{};
        // Raised before use, so the first seed begins with 1. The byte wraps from 255 to 0, giving
        // a cycle of 256 seeds.
        seed[0]++;
        if (dilithium_sign_keypair(&pub, &priv, kKind, seed, sizeof seed) != 0) {
            state.SkipWithError("key generation failed");
            break;
        }
        dilithium_keys_delete(&priv, &pub);
    }
    state.SetItemsProcessed(state.iterations());
}

void signing(benchmark::State &state)
{
    KeyPair keys(1);
    std::vector<uint8_t> msg(32, 0x5A);
    for (auto _ : state) {
        // Each pass starts from a zeroed signature object, since the previous one was deleted.
        dilithium_sig_obj_t sig{};
        msg[0]++; // a fresh message each time: signing is deterministic
        if (!keys.ok || dilithium_sign_sign(&sig, msg.data(), msg.size(), &keys.priv) != 0) {
            state.SkipWithError("signing failed");
            break;
        }
        dilithium_signature_delete(&sig);
    }
    state.SetItemsProcessed(state.iterations());
}

void verification(benchmark::State &state)
{
    KeyPair keys(2);
    std::vector<uint8_t> msg(32, 0xA5);
    dilithium_sig_obj_t sig{};
    if (!keys.ok || dilithium_sign_sign(&sig, msg.data(), msg.size(), &keys.priv) != 0) {
        state.SkipWithError("signing failed");
        return;
    }
    for (auto _ : state) {
        if (dilithium_sign_verify(msg.data(), msg.size(), &sig, &keys.pub) != 0) {
            state.SkipWithError("verification failed");
            break;
        }
    }
    // Reached after a full run and after a failed verification alike.
    dilithium_signature_delete(&sig);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(keyGeneration)->Name("Dilithium1/keypair");
BENCHMARK(signing)->Name("Dilithium1/sign32");
BENCHMARK(verification)->Name("Dilithium1/verify32");

} // namespace
