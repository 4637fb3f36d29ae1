// BF_CBC encryption and decryption against OpenSSL's BF_cbc_encrypt on the same buffers and the
// same 72-byte key. "ours_key" is the key type's whole call (fresh IV from xoq_random_bytes,
// trailer); "ours_cbc" is the CBC routine alone (with the trailer when it encrypts); "ours_batch"
// is the key type's call for a run of eight messages.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <benchmark/benchmark.h>

#include "bench_data.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "xoq_enc_bf.h"
#include "xoq_enc_key.h"

namespace {

struct Fixture {
    xoq_enc_key_t *key =
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, "benchmark secret", 16, "seed", 4, 32);
    ~Fixture() { xoq_enc_key_delete(key); }
    const BF_KEY *schedule() const { return static_cast<const BF_KEY *>(key->priv); }
};

void done(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void encryptOursKey(benchmark::State &state)
{
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(xoq_enc_bf_cbc_enc_out_size(in.size()));
    for (auto _ : state) {
        size_t n = f.key->enc_na(f.key, in.data(), in.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    done(state);
}

void encryptOursCbc(benchmark::State &state)
{
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(xoq_enc_bf_cbc_enc_out_size(in.size()));
    uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        blowfish_cbc_crypt(in.data(), out.data(), static_cast<int32_t>(in.size()), f.schedule(), iv,
                           1);
        benchmark::ClobberMemory();
    }
    done(state);
}

// A run of messages as the stream's sealing thread hands them over, through the batch call.
void encryptOursBatch(benchmark::State &state)
{
    constexpr size_t kRun = 8;
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<std::vector<uint8_t>> outs(
        kRun, std::vector<uint8_t>(xoq_enc_bf_cbc_enc_out_size(in.size())));
    std::vector<xoq_enc_job_t> jobs;
    for (auto &out : outs) {
        jobs.push_back({in.data(), in.size(), out.data(), out.size(), 0});
    }
    for (auto _ : state) {
        int rc = xoq_enc_bf_cbc_encrypt_batch(f.key, jobs.data(), jobs.size());
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRun) * state.range(0));
}

void encryptRef(benchmark::State &state)
{
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        BF_cbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), f.schedule(), iv,
                       BF_ENCRYPT);
        benchmark::ClobberMemory();
    }
    done(state);
}

// The decryptions read a ciphertext of the key type; the reference decrypts the same body.
void decryptOursKey(benchmark::State &state)
{
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> ct(xoq_enc_bf_cbc_enc_out_size(in.size())), out(ct.size());
    f.key->enc_na(f.key, in.data(), in.size(), ct.data(), ct.size());
    for (auto _ : state) {
        size_t n = f.key->dec_na(f.key, ct.data(), ct.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    done(state);
}

// One body of a BF_CBC ciphertext per iteration, through decrypt(body, size, out, schedule, iv).
template <typename Decrypt> void decryptBody(benchmark::State &state, Decrypt decrypt)
{
    Fixture f;
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> ct(xoq_enc_bf_cbc_enc_out_size(in.size())), out(ct.size());
    f.key->enc_na(f.key, in.data(), in.size(), ct.data(), ct.size());
    for (auto _ : state) {
        uint8_t iv[8];
        std::memcpy(iv, ct.data(), 8);
        decrypt(ct.data() + 8, ct.size() - 8, out.data(), f.schedule(), iv);
        benchmark::ClobberMemory();
    }
    done(state);
}

void decryptOursCbc(benchmark::State &state)
{
    decryptBody(state, [](const uint8_t *in, size_t n, uint8_t *out, const BF_KEY *ks,
                          uint8_t *iv) { blowfish_cbc_crypt(in, out, int32_t(n), ks, iv, 0); });
}

void decryptRef(benchmark::State &state)
{
    decryptBody(state, [](const uint8_t *in, size_t n, uint8_t *out, const BF_KEY *ks,
                          uint8_t *iv) { BF_cbc_encrypt(in, out, long(n), ks, iv, BF_DECRYPT); });
}

// The tunnel's packets are 1400 bytes.
void sizes(benchmark::internal::Benchmark *b)
{
    xoq_bench::packetSizes(b);
    b->Arg(1400);
}

} // namespace

BENCHMARK(encryptOursKey)->Name("BF_CBC_encrypt/ours_key")->Apply(sizes);
BENCHMARK(encryptOursCbc)->Name("BF_CBC_encrypt/ours_cbc")->Apply(sizes);
BENCHMARK(encryptOursBatch)->Name("BF_CBC_encrypt/ours_batch")->Apply(sizes);
BENCHMARK(encryptRef)->Name("BF_CBC_encrypt/ref_openssl")->Apply(sizes);
BENCHMARK(decryptOursKey)->Name("BF_CBC_decrypt/ours_key")->Apply(sizes);
BENCHMARK(decryptOursCbc)->Name("BF_CBC_decrypt/ours_cbc")->Apply(sizes);
BENCHMARK(decryptRef)->Name("BF_CBC_decrypt/ref_openssl")->Apply(sizes);
