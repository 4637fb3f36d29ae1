// RingCT20 key pairs, signatures over a 32-byte receipt (a ring from a list of two keys) and
// verifications per second, for each of the three kinds (argument: the kind).
#include "xoq_ringct20.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times RingCT20 key generation, signing and verification for each kind. A Ring owns three key
// pairs and serialises the public keys of two of them into the list that signing takes; the
// signer's own key goes in separately. Signing repeats over one ring, while verification checks
// one prepared signature against the signer's public key.
const uint8_t kMsg[32] = {7};

struct KeyPair {
    ringct20_key_t pub{};
    ringct20_key_t priv{};
    bool ok;
    explicit KeyPair(uint32_t kind) { ok = ringct20_keypair(&pub, &priv, kind) == 0; }
    ~KeyPair() { xoq_ringct20_keys_delete(&priv, &pub); }
    // The destructor hands both keys to the delete call, so a copy would release them twice.
    KeyPair(const KeyPair &) = delete;
    KeyPair &operator=(const KeyPair &) = delete;
};

// A signer and the list of the two other ring members.
struct Ring {
    KeyPair signer, a, b;
    std::vector<uint8_t> list;
    explicit Ring(uint32_t kind) : signer(kind), a(kind), b(kind)
    {
        // Each entry is a four-byte kind followed by RINGCT20_POLY_BYTES of key data, so the list
        // holds two such entries.
        for (const KeyPair *k : {&a, &b}) {
            for (int i = 0; i < 4; i++) {
                // Low byte first; multiplication binds tighter than the shift, so the shifts are
                // 0, 8, 16 and 24. Kind 2 becomes 2, 0, 0, 0.
                list.push_back(static_cast<uint8_t>(kind >> 8 * i));
            }
            list.insert(list.end(), k->pub.data, k->pub.data + RINGCT20_POLY_BYTES);
        }
    }
    bool ok() const { return signer.ok && a.ok && b.ok; }
    int sign(ringct20_signature_t *sig) const
    {
        return ringct20_sign_with_pbk_list(sig, kMsg, sizeof kMsg, &signer.priv, list.data(),
                                           list.size());
    }
};

void keyGeneration(benchmark::State &state)
{
    const uint32_t kind = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // The destructor runs at the end of each pass, so freeing the keys is timed too.
        KeyPair k(kind);
        if (!k.ok) {
            state.SkipWithError("key generation failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void signing(benchmark::State &state)
{
    Ring ring(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        ringct20_signature_t sig{};
        if (!ring.ok() || ring.sign(&sig) != 0) {
            state.SkipWithError("signing failed");
            break;
        }
        xoq_ringct20_signature_delete(&sig);
    }
    state.SetItemsProcessed(state.iterations());
}

void verification(benchmark::State &state)
{
    Ring ring(static_cast<uint32_t>(state.range(0)));
    ringct20_signature_t sig{};
    if (!ring.ok() || ring.sign(&sig) != 0) {
        state.SkipWithError("signing failed");
        return;
    }
    for (auto _ : state) {
        if (ringct20_verify(kMsg, sizeof kMsg, &sig, &ring.signer.pub) != 0) {
            state.SkipWithError("verification failed");
            break;
        }
    }
    xoq_ringct20_signature_delete(&sig);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(keyGeneration)->DenseRange(0, 2);
BENCHMARK(signing)->DenseRange(0, 2);
BENCHMARK(verification)->DenseRange(0, 2);

} // namespace
