// Throughput of the symmetric key types OAES, GOST_OFB, KUZN_OFB, SALSA2012 and SEED_OFB on
// packet-sized and large buffers, each through the key's own enc_na (fresh IV from the system
// generator, and for the GOST rows the OFB known-answer test that every message runs first).
// References where the same cipher exists elsewhere: OpenSSL's AES-256-CBC for OAES, libsodium's
// crypto_stream_salsa2012_xor for SALSA2012, OpenSSL's SEED_ofb128_encrypt for SEED_OFB. The
// GOST rows have no reference here; "ours_mode" is the bare OFB mode for them, without the test.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/seed.h>
#include <sodium.h>

#include <benchmark/benchmark.h>

#include "bench_data.h"

#include <cstdint>
#include <vector>

#include "xoq_enc_key.h"
#include "xoq_gost_modes.h"
#include "xoq_salsa2012.h"

namespace {

// Serves both as the secret encryptKey generates its keys from and directly as the cipher key in
// the other cases. SEED takes only the first 16 bytes, the other bare ciphers all 32.
const uint8_t kKex[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// In the bare cipher calls AES-CBC, SEED and Kuznyechik read all 16 bytes, Salsa20/12 and Magma
// only the first 8.
const uint8_t kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

void sizes(benchmark::internal::Benchmark *b)
{
    // 1500 leaves a partial last block in a 16-byte block cipher (93 * 16 + 12), while 16384 is
    // exactly 1024 blocks. Google Benchmark appends the size to the case name, as in "/1500".
    b->Arg(1500)->Arg(16384);
}

// Must be called after the timing loop, when iterations() holds the final count: 1000 iterations
// at size 1500 report 1500000 bytes.
void done(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The key is generated once before the loop, so its creation stays out of the timing and each
// iteration is one whole enc_na message.
void encryptKey(benchmark::State &state, int32_t type)
{
    xoq_enc_key_t *key = xoq_enc_key_new_generate(type, kKex, sizeof(kKex), kIv, sizeof(kIv), 32);
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    // The key reports how much room its output needs, which need not equal the input size.
    std::vector<uint8_t> out(xoq_enc_key_get_enc_size(key, in.size()));
    for (auto _ : state) {
        size_t n = key->enc_na(key, in.data(), in.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    xoq_enc_key_delete(key);
    done(state);
}

void opensslAesCbc(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size() + 16);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        int n = 0;
        // Initialising in each iteration puts the AES key schedule into the measured time and
        // starts each message from kIv instead of chaining on from the last ciphertext block.
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKex, kIv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        // With padding off CBC puts out whole blocks only, so the length is rounded down: 1500
        // becomes 1488, 16384 stays as it is. Nothing remains buffered, so no final call is
        // needed.
        EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size() / 16 * 16));
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    done(state);
}

void sodiumSalsa(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        crypto_stream_salsa2012_xor(out.data(), in.data(), in.size(), kIv, kKex);
        benchmark::ClobberMemory();
    }
    done(state);
}

// Calls the cipher function directly with the same key, nonce and argument order as sodiumSalsa,
// so cipher is compared with cipher, without the key object encryptKey goes through.
void oursSalsaStream(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        salsa2012_xor(out.data(), in.data(), in.size(), kIv, kKex);
        benchmark::ClobberMemory();
    }
    done(state);
}

void opensslSeedOfb(benchmark::State &state)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    SEED_KEY_SCHEDULE ks;
    for (auto _ : state) {
        uint8_t iv[16];
        // OFB writes its running feedback back into iv and its offset within the block into pos
        // (12 after 1500 bytes), so both start anew for each message and kIv itself stays
        // unchanged.
        std::copy(kIv, kIv + 16, iv);
        int pos = 0;
        SEED_set_key(kKex, &ks);
        SEED_ofb128_encrypt(in.data(), out.data(), in.size(), &ks, iv, &pos);
        benchmark::ClobberMemory();
    }
    done(state);
}

void gostMode(benchmark::State &state, bool kuznyechik)
{
    const auto in = xoq_bench::patternBuffer(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    // The block size in bytes, 16 for Kuznyechik and 8 for Magma; the latter thus gets just the
    // first half of kIv.
    const size_t n = kuznyechik ? 16 : 8;
    for (auto _ : state) {
        // A context per message, set up and freed inside the loop, so setup is timed too and no
        // message continues an earlier keystream.
        OfbContext ctx;
        int rc = kuznyechik ? OfbSetup_14(kKex, &ctx, n, kIv, n, nullptr, nullptr)
                            : OfbSetup_89(kKex, &ctx, n, kIv, n, nullptr, nullptr);
        rc |= OfbCrypt(&ctx, in.data(), out.data(), in.size());
        OfbFree(&ctx);
        benchmark::DoNotOptimize(rc);
    }
    done(state);
}

} // namespace

BENCHMARK_CAPTURE(encryptKey, oaes, XOQ_ENC_KEY_TYPE_OAES)
    ->Name("OAES_encrypt/ours_key")
    ->Apply(sizes);
BENCHMARK(opensslAesCbc)->Name("OAES_encrypt/ref_openssl_aes256cbc")->Apply(sizes);
BENCHMARK_CAPTURE(encryptKey, salsa, XOQ_ENC_KEY_TYPE_SALSA2012)
    ->Name("SALSA2012_encrypt/ours_key")
    ->Apply(sizes);
// Both "ours" cases of this group meet the one "ref" case in pairRatios, which gives two ratios
// for each size.
BENCHMARK(oursSalsaStream)->Name("SALSA2012_encrypt/ours_stream")->Apply(sizes);
BENCHMARK(sodiumSalsa)->Name("SALSA2012_encrypt/ref_sodium")->Apply(sizes);
BENCHMARK_CAPTURE(encryptKey, seed, XOQ_ENC_KEY_TYPE_SEED_OFB)
    ->Name("SEED_OFB_encrypt/ours_key")
    ->Apply(sizes);
BENCHMARK(opensslSeedOfb)->Name("SEED_OFB_encrypt/ref_openssl")->Apply(sizes);
BENCHMARK_CAPTURE(encryptKey, gost, XOQ_ENC_KEY_TYPE_GOST_OFB)
    ->Name("GOST_OFB_encrypt/ours_key")
    ->Apply(sizes);
BENCHMARK_CAPTURE(gostMode, magma, false)->Name("GOST_OFB_encrypt/ours_mode")->Apply(sizes);
BENCHMARK_CAPTURE(encryptKey, kuzn, XOQ_ENC_KEY_TYPE_KUZN_OFB)
    ->Name("KUZN_OFB_encrypt/ours_key")
    ->Apply(sizes);
BENCHMARK_CAPTURE(gostMode, kuznyechik, true)->Name("KUZN_OFB_encrypt/ours_mode")->Apply(sizes);
