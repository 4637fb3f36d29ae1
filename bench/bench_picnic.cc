// Picnic key pairs, signatures over a 32-byte receipt and verifications per second, for each of
// the six parameter sets (argument: the set, 1 to 6).
#include "xoq_picnic.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times Picnic key generation, signing and verification for each parameter set. A KeyPair holds
// both records by value and notes whether generation worked. Signing and verification make one key
// pair and one signature buffer, sized for the set, before their loops. Failures are reported
// through SkipWithError.
const uint8_t kMsg[32] = {7};

struct KeyPair {
    picnic_private_key_record sk{};
    picnic_public_key_record pk{};
    bool ok;
    explicit KeyPair(uint32_t set) { ok = picnic_keygen(&sk, &pk, set, nullptr, 0) == 0; }
};

void keyGeneration(benchmark::State &state)
{
    const auto set = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // Built anew in each pass, so the constructor is the work being timed.
        KeyPair key(set);
        if (!key.ok) {
            state.SkipWithError("key generation failed");
            break;
        }
        benchmark::DoNotOptimize(key.pk);
    }
    state.SetItemsProcessed(state.iterations());
}

void signing(benchmark::State &state)
{
    const auto set = static_cast<uint32_t>(state.range(0));
    KeyPair key(set);
    std::vector<uint8_t> sig(picnic_signature_size(set));
    for (auto _ : state) {
        // The length is passed by pointer, so it is set back to the full buffer size before each
        // signature.
        size_t len = sig.size();
        if (!key.ok || picnic_sign_message(&key.sk, kMsg, sizeof kMsg, sig.data(), &len) != 0) {
            state.SkipWithError("signing failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void verification(benchmark::State &state)
{
    const auto set = static_cast<uint32_t>(state.range(0));
    KeyPair key(set);
    std::vector<uint8_t> sig(picnic_signature_size(set));
    // Holds the buffer's capacity going into signing; the loop then passes whatever value signing
    // left here as the signature's length.
    size_t len = sig.size();
    if (!key.ok || picnic_sign_message(&key.sk, kMsg, sizeof kMsg, sig.data(), &len) != 0) {
        state.SkipWithError("signing failed");
        return;
    }
    for (auto _ : state) {
        if (picnic_verify_message(&key.pk, kMsg, sizeof kMsg, sig.data(), len) != 0) {
            state.SkipWithError("verification failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(keyGeneration)->DenseRange(1, 6);
// Milliseconds change only the displayed time unit, not the items per second.
BENCHMARK(signing)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(verification)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

} // namespace
