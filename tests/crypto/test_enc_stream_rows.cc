// The IV-prefixed stream rows GOST_OFB, KUZN_OFB, SALSA2012 and SEED_OFB, one table feeding
// every property. References: libgcrypt's GOST 28147-89 (parameter set of GOST R 34.12-2015) in
// OFB mode for GOST_OFB, libsodium's crypto_stream_salsa2012_xor for SALSA2012, libgcrypt's SEED
// in OFB mode (and OpenSSL's legacy SEED-OFB) for SEED_OFB, OpenSSL's SHA3-256 for the keys.
// Kuznyechik has no implementation here to compare with; KUZN_OFB is checked against OFB built from
// single Encrypt_14 blocks, which the GOST R 34.12-2015 examples pin down (test_gost.cc).
#include <gcrypt.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sodium.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_gost.h"
#include "xoq_enc_key.h"
#include "xoq_enc_seed.h"
#include "xoq_gost.h"
#include "xoq_salsa2012.h"

using enc_test::FixedRandom;
using enc_test::GuardedBuffer;
using enc_test::KeyPtr;

namespace {

using Bytes = std::vector<uint8_t>;
using Reference = std::function<Bytes(const Bytes &key, const Bytes &iv, const Bytes &plain)>;

// Gets the reference keystream by encrypting zeros and does the XOR itself. The GOST stream has to
// be turned around block by block before use, which would not work on a ciphertext with a partial
// last block.
Bytes gcryptOfb(int algo, const Bytes &key, const Bytes &iv, const Bytes &plain, bool magma)
{
    gcry_cipher_hd_t hd;
    EXPECT_EQ(gcry_cipher_open(&hd, algo, GCRY_CIPHER_MODE_OFB, 0), 0u);
    Bytes k = key, v = iv;
    if (magma) { // libgcrypt reads the key words and the block little-endian
        for (size_t w = 0; w < k.size(); w += 4) {
            // Each 4-byte key word is reversed on its own, 0 1 2 3 to 3 2 1 0, while the order of
            // the words stays. The IV below is one block and is reversed as a whole.
            std::reverse(k.begin() + static_cast<long>(w), k.begin() + static_cast<long>(w + 4));
        }
        std::reverse(v.begin(), v.end());
        char oid[] = "1.2.643.7.1.2.5.1.1";
        EXPECT_EQ(gcry_cipher_ctl(hd, GCRYCTL_SET_SBOX, oid, 0), 0u);
    }
    EXPECT_EQ(gcry_cipher_setkey(hd, k.data(), k.size()), 0u);
    EXPECT_EQ(gcry_cipher_setiv(hd, v.data(), v.size()), 0u);
    // The IV is one block long in OFB, so its size serves as the block size. 17 bytes with an
    // 8-byte block give (17 + 7) / 8 = 3 blocks.
    const size_t blocks = (plain.size() + v.size() - 1) / v.size();
    Bytes stream(blocks * v.size(), 0);
    // A null input of length 0 makes libgcrypt encrypt the buffer in place, so the zeros become
    // the bare keystream.
    EXPECT_EQ(gcry_cipher_encrypt(hd, stream.data(), stream.size(), nullptr, 0), 0u);
    gcry_cipher_close(hd);
    if (magma) {
        // The feedback inside libgcrypt stays in its own byte order, so turning each finished
        // 8-byte block around is enough to get the stream of the tested cipher.
        for (size_t b = 0; b < stream.size(); b += 8) {
            std::reverse(stream.begin() + static_cast<long>(b),
                         stream.begin() + static_cast<long>(b + 8));
        }
    }
    Bytes out(plain.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = plain[i] ^ stream[i];
    }
    return out;
}

// OFB by hand: y starts as the IV and is encrypted in place before each group of 16 bytes. The
// result is both the keystream for that group and the input of the next encryption, so 17 bytes
// need two encryptions.
Bytes kuznyechikOfb(const Bytes &key, const Bytes &iv, const Bytes &plain)
{
    Bytes rk(kRoundKeysLen14), y = iv, out(plain.size());
    EXPECT_EQ(ExpandKey(key.data(), rk.data(), nullptr), 0);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i % 16 == 0) {
            EXPECT_EQ(Encrypt_14(y.data(), y.data(), rk.data(), nullptr), 0);
        }
        out[i] = plain[i] ^ y[i % 16];
    }
    return out;
}

Bytes sodiumSalsa(const Bytes &key, const Bytes &nonce, const Bytes &plain)
{
    Bytes out(plain.size());
    EXPECT_EQ(crypto_stream_salsa2012_xor(out.data(), plain.data(), plain.size(), nonce.data(),
                                          key.data()),
              0);
    return out;
}

// What sets one cipher apart from the others: the bytes of IV in front of its ciphertext, the key
// bytes kept in priv, an independent way to compute the stream, and the log text expected when a
// ciphertext holds nothing but the IV.
struct Row {
    const char *name;
    int32_t type;
    size_t ivLen;
    size_t keyLen;
    Reference reference;
    const char *decSizeMessage;
    bool emptyFastGivesIv; // enc_na of an empty plaintext gives the IV alone
};

const std::vector<Row> &rows()
{
    // The order matters: some tests pick GOST_OFB, SALSA2012 and SEED_OFB by the indexes 0, 2 and
    // 3, so a new row belongs at the end.
    static const std::vector<Row> r = {
        {"GOST_OFB", XOQ_ENC_KEY_TYPE_GOST_OFB, 8, 32,
         [](const Bytes &k, const Bytes &iv, const Bytes &p) {
             return gcryptOfb(GCRY_CIPHER_GOST28147, k, iv, p, true);
         },
         "gost_ofb decryption size_in ct with iv must be more than kBlockLen89 bytes", false},
        {"KUZN_OFB", XOQ_ENC_KEY_TYPE_KUZN_OFB, 16, 32, kuznyechikOfb,
         "gost_ofb decryption size_in ct with iv must be more than kBlockLen14 bytes", false},
        {"SALSA2012", XOQ_ENC_KEY_TYPE_SALSA2012, 8, 32, sodiumSalsa,
         "salsa2012 decryption size_in ct with iv must be more than kBlockLen89 bytes", true},
        {"SEED_OFB", XOQ_ENC_KEY_TYPE_SEED_OFB, 16, 16,
         [](const Bytes &k, const Bytes &iv, const Bytes &p) {
             return gcryptOfb(GCRY_CIPHER_SEED, k, iv, p, false);
         },
         "seed_ofb decryption size_in ct with iv must be more than SEED_BLOCK_SIZE bytes", true},
    };
    return r;
}

const Bytes kKex = {'k', 'e', 'y', '-', 'e', 'x', 'c', 'h', 'a', 'n', 'g', 'e'};
const Bytes kSeed = {'s', 'e', 'e', 'd'};

Bytes opensslSha3(const Bytes &data)
{
    Bytes out(32);
    unsigned len = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha3_256(), nullptr), 1);
    return out;
}

// The inputs are fixed, so two calls for the same row give keys that can read each other's
// messages. The default of 32 satisfies the longest keyLen in the table; smaller values are used
// to provoke the log messages.
KeyPtr makeKey(const Row &r, size_t keySize = 32)
{
    return KeyPtr(xoq_enc_key_new_generate(r.type, kKex.data(), kKex.size(), kSeed.data(),
                                           kSeed.size(), keySize));
}

Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return b;
}

class StreamRows : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // sodium_init returns 1 when it has already run, which is normal from the second test on,
        // so only negative values count as failure.
        ASSERT_GE(sodium_init(), 0);
        // Asking libgcrypt for its version also initializes it, which has to happen before a
        // cipher is opened. A failed ASSERT here keeps the test body from running.
        ASSERT_NE(gcry_check_version(nullptr), nullptr);
    }
};

TEST_F(StreamRows, KeysAreSha3OfKexAndSeed)
{
    Bytes input = kKex;
    input.insert(input.end(), kSeed.begin(), kSeed.end());
    const Bytes digest = opensslSha3(input), kexOnly = opensslSha3(kKex);
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.name);
        KeyPtr key = makeKey(r);
        ASSERT_EQ(key->priv_size, r.keyLen);
        // The key is the front of the SHA3-256 digest: SEED_OFB takes 16 of its 32 bytes and the
        // other rows take them all.
        EXPECT_EQ(
            Bytes(static_cast<uint8_t *>(key->priv), static_cast<uint8_t *>(key->priv) + r.keyLen),
            Bytes(digest.begin(), digest.begin() + static_cast<long>(r.keyLen)));
        EXPECT_EQ(std::string(xoq_enc_key_type_name(r.type)), r.name);
        // Without a seed the hash covers the key exchange bytes alone, so the result must equal
        // kexOnly.
        KeyPtr noSeed(xoq_enc_key_new_generate(r.type, kKex.data(), kKex.size(), nullptr, 0, 32));
        EXPECT_EQ(std::memcmp(noSeed->priv, kexOnly.data(), r.keyLen), 0) << "empty seed";
    }
    // The capture starts after the loop, so the messages looked for below come from the three
    // undersized requests.
    xoq_test::CLogCapture log;
    KeyPtr small = makeKey(rows()[0], 16);
    EXPECT_EQ(small->priv_size, 32u) << "the requested size never changes the key length";
    EXPECT_TRUE(log.contains("GOST key cannot be less than 32 bytes."));
    // 15 and, for Salsa, 31 are each one below the length the cipher needs. The request is only
    // complained about in the log.
    KeyPtr seedSmall = makeKey(rows()[3], 15);
    EXPECT_TRUE(log.contains("seed key cannot be less than SEED_KEY_LENGTH bytes."));
    KeyPtr salsaSmall = makeKey(rows()[2], 31);
    EXPECT_TRUE(log.contains("SALSA20 key cannot be less than 32 bytes."));
}

TEST_F(StreamRows, CiphertextIsTheIvThenTheReferenceStream)
{
    const Bytes iv = pattern(16);
    for (const Row &r : rows()) {
        KeyPtr key = makeKey(r);
        const Bytes k(static_cast<uint8_t *>(key->priv),
                      static_cast<uint8_t *>(key->priv) + r.keyLen);
        const Bytes ivUsed(iv.begin(), iv.begin() + static_cast<long>(r.ivLen));
        // The lengths lie around the 16-byte block of the OFB ciphers and the 64-byte block of
        // Salsa, where a slip in the block position would show.
        for (size_t len : {1, 7, 15, 16, 17, 63, 64, 65, 1000}) {
            SCOPED_TRACE(std::string(r.name) + " length " + std::to_string(len));
            const Bytes plain = pattern(len + 100);
            // The data starts at offset 100 of the pattern, so its first byte is 191 where that of
            // the IV is 3. IV and data mixed up would therefore be noticed.
            const Bytes pt(plain.begin() + 100, plain.end());
            // While this object lives, the cipher's request for a random IV yields ivUsed, which
            // makes the ciphertext predictable.
            FixedRandom fixed(ivUsed);
            GuardedBuffer out(len + r.ivLen);
            ASSERT_EQ(key->enc_na(key.get(), pt.data(), len, out.data(), out.capacity()),
                      len + r.ivLen);
            EXPECT_TRUE(out.guardsIntact());
            const Bytes ct = out.bytes(len + r.ivLen);
            EXPECT_EQ(Bytes(ct.begin(), ct.begin() + static_cast<long>(r.ivLen)), ivUsed);
            // The reference gets the key read from priv and the known IV, so it shares nothing
            // else with the code under test.
            EXPECT_EQ(Bytes(ct.begin() + static_cast<long>(r.ivLen), ct.end()),
                      r.reference(k, ivUsed, pt));

            GuardedBuffer back(len);
            ASSERT_EQ(key->dec_na(key.get(), ct.data(), ct.size(), back.data(), back.capacity()),
                      len);
            EXPECT_TRUE(back.guardsIntact());
            EXPECT_EQ(back.bytes(len), pt);

            // The allocating forms must agree with the ones that write into a given buffer. Their
            // results belong to the caller, so alloc is freed before it is used again.
            void *alloc = nullptr;
            ASSERT_EQ(key->dec(key.get(), ct.data(), ct.size(), &alloc), len);
            EXPECT_EQ(std::memcmp(alloc, pt.data(), len), 0);
            free(alloc);
            ASSERT_EQ(key->enc(key.get(), pt.data(), len, &alloc), len + r.ivLen);
            free(alloc);
        }
    }
}

TEST_F(StreamRows, FreshIvEachTimeAndKeysFromEqualInputsInteroperate)
{
    const Bytes pt = pattern(33);
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.name);
        KeyPtr a = makeKey(r), b = makeKey(r);
        void *c1 = nullptr, *c2 = nullptr, *p = nullptr;
        const size_t n1 = a->enc(a.get(), pt.data(), pt.size(), &c1);
        const size_t n2 = a->enc(a.get(), pt.data(), pt.size(), &c2);
        ASSERT_EQ(n1, pt.size() + r.ivLen);
        ASSERT_EQ(n2, n1);
        // Same key and same plaintext, so only a new IV can make the two ciphertexts differ.
        EXPECT_NE(std::memcmp(c1, c2, n1), 0);
        // b has never encrypted anything. It needs only the key derived from the same inputs and
        // the IV that leads the ciphertext.
        ASSERT_EQ(b->dec(b.get(), c2, n2, &p), pt.size());
        EXPECT_EQ(std::memcmp(p, pt.data(), pt.size()), 0);
        free(c1);
        free(c2);
        free(p);
    }
}

TEST_F(StreamRows, SizeCallsAndEmptyPlaintexts)
{
    xoq_test::CLogCapture log;
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.name);
        KeyPtr key = makeKey(r);
        EXPECT_EQ(xoq_enc_key_get_enc_size(key.get(), 0), r.ivLen);
        EXPECT_EQ(xoq_enc_key_get_enc_size(key.get(), 100), 100 + r.ivLen);
        // One byte beyond the IV is the shortest ciphertext with any content. The IV alone gives 0
        // and the message from the row.
        EXPECT_EQ(xoq_enc_key_get_dec_size(key.get(), r.ivLen + 1), 1u);
        EXPECT_EQ(xoq_enc_key_get_dec_size(key.get(), r.ivLen), 0u);
        EXPECT_TRUE(log.contains(r.decSizeMessage));

        const Bytes pt = pattern(20);
        // A non-null start value shows that enc itself sets the pointer to null when it refuses.
        void *alloc = reinterpret_cast<void *>(1);
        EXPECT_EQ(key->enc(key.get(), pt.data(), 0, &alloc), 0u)
            << "enc refuses an empty plaintext";
        EXPECT_EQ(alloc, nullptr);
        Bytes ivOnly(r.ivLen);
        // The buffer has exactly the size of the IV. SALSA2012 and SEED_OFB write it and return
        // its length, while the two GOST rows refuse the empty input with 0.
        EXPECT_EQ(key->enc_na(key.get(), pt.data(), 0, ivOnly.data(), ivOnly.size()),
                  r.emptyFastGivesIv ? r.ivLen : 0u);
    }
    EXPECT_TRUE(log.contains("kuzn_ofb fast_encryption too small a_in_size"));
    EXPECT_TRUE(log.contains("seed ofb encryption pt cannot be 0 bytes"));
    EXPECT_TRUE(log.contains("gost ofb encryption pt cannot be 0 bytes"));
}

TEST_F(StreamRows, KeyNeverGeneratedRefusesBothWays)
{
    const Bytes pt = pattern(24);
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.name);
        // Created but never generated, so it has no key material. Both directions must return 0
        // even though the buffer has room for IV and data.
        KeyPtr fresh(xoq_enc_key_new(r.type));
        Bytes out(pt.size() + r.ivLen);
        EXPECT_EQ(fresh->enc_na(fresh.get(), pt.data(), pt.size(), out.data(), out.size()), 0u);
        EXPECT_EQ(fresh->dec_na(fresh.get(), out.data(), out.size(), out.data(), out.size()), 0u);
    }
}

// SEED_OFB once more against OpenSSL's own SEED-OFB cipher of its legacy provider.
TEST_F(StreamRows, SeedOfbMatchesOpenSslsLegacyCipher)
{
    // The last argument keeps OpenSSL's default provider available as a fallback; loading only the
    // legacy one would otherwise take away algorithms such as the SHA3 used above.
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    EVP_CIPHER *seed = legacy ? EVP_CIPHER_fetch(nullptr, "SEED-OFB", nullptr) : nullptr;
    // Either the provider or the cipher may be absent from an installation, so this skips the test
    // and does not fail it.
    if (!seed) {
        OSSL_PROVIDER_unload(legacy);
        GTEST_SKIP() << "OpenSSL's legacy provider with SEED-OFB is not available";
    }
    KeyPtr key = makeKey(rows()[3]);
    const Bytes pt = pattern(1000), iv = pattern(16);
    Bytes ct(pt.size() + 16), ref(pt.size());
    {
        // The fixed IV is limited to this block and is over before OpenSSL starts its own
        // encryption.
        FixedRandom fixed(iv);
        ASSERT_EQ(key->enc_na(key.get(), pt.data(), pt.size(), ct.data(), ct.size()), ct.size());
    }
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, seed, nullptr, static_cast<uint8_t *>(key->priv), iv.data()),
              1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, ref.data(), &n, pt.data(), static_cast<int>(pt.size())), 1);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(seed);
    OSSL_PROVIDER_unload(legacy);
    // OpenSSL does not put the IV in front of its output, so the first 16 bytes of ct are left out
    // of the comparison.
    EXPECT_EQ(Bytes(ct.begin() + 16, ct.end()), ref);
}

// Flips the top bit of the first byte whatever the other arguments are; a single wrong bit is
// enough to fail a known answer.
void breakBlocks(int, uint8_t *block, size_t)
{
    block[0] ^= 0x80;
}

TEST_F(StreamRows, GostRowsRefuseWhenTheirKnownAnswerTestFails)
{
    const Bytes pt = pattern(24);
    // The fault is in place before the keys are made and stays for both directions, so each call
    // runs while the cipher's self-check gives wrong blocks.
    xoq_gost_set_test_fault(breakBlocks);
    for (int32_t type : {XOQ_ENC_KEY_TYPE_GOST_OFB, XOQ_ENC_KEY_TYPE_KUZN_OFB}) {
        KeyPtr key(xoq_enc_key_new_generate(type, kKex.data(), kKex.size(), nullptr, 0, 32));
        // 24 + 16 bytes suit either IV length, so the zeros returned below are not caused by a
        // short buffer.
        Bytes out(pt.size() + 16);
        EXPECT_EQ(key->enc_na(key.get(), pt.data(), pt.size(), out.data(), out.size()), 0u) << type;
        EXPECT_EQ(key->dec_na(key.get(), out.data(), out.size(), out.data(), out.size()), 0u)
            << type;
    }
    // The hook outlives this test, and leaving it set would break later GOST tests. The checks
    // above are EXPECT and not ASSERT, so a failure still gets here.
    xoq_gost_set_test_fault(nullptr);
}

TEST(Salsa2012, KeystreamBlocksAndCounterMatchLibsodium)
{
    ASSERT_GE(sodium_init(), 0);
    const Bytes key = pattern(32), nonce = {1, 2, 3, 4, 5, 6, 7, 8};
    // 65 needs a second block and thus the counter, and 1000 is 15 blocks of 64 plus 40 bytes.
    // Length 0 must leave the buffer alone.
    for (size_t len : {0, 1, 64, 65, 128, 1000}) {
        Bytes ours(len + 1, 0xEE), ref(len + 1, 0xEE); // one spare byte: nothing past len
        ASSERT_EQ(salsa2012_keystream(ours.data(), len, nonce.data(), key.data()), 0);
        crypto_stream_salsa2012(ref.data(), len, nonce.data(), key.data());
        EXPECT_EQ(ours, ref) << len;
        Bytes again = ours;
        // XOR of the keystream with itself, source and target being the same buffer, must leave
        // zeros.
        ASSERT_EQ(salsa2012_xor(again.data(), again.data(), len, nonce.data(), key.data()), 0);
        // Removes the spare byte, which is still 0xEE and would spoil the comparison with zeros.
        again.pop_back();
        EXPECT_EQ(again, Bytes(len, 0)) << "in place, and twice gives the input back";
    }
    // The core with 20 rounds is Salsa20 itself.
    Bytes in(16, 0), out(64), ref(64);
    // The core's 16 input bytes are the 8-byte nonce and the 8-byte block counter; a nonzero byte
    // keeps the input from being all zeros.
    in[0] = 9;
    ASSERT_EQ(salsa20_core(out.data(), in.data(), key.data(), nullptr), 0);
    // A null last argument selects the standard Salsa20 constant in libsodium, so both sides work
    // on the same initial state.
    crypto_core_salsa20(ref.data(), in.data(), key.data(), nullptr);
    EXPECT_EQ(out, ref);
    ASSERT_EQ(salsa2012_core(out.data(), in.data(), key.data(), nullptr), 0);
    crypto_core_salsa2012(ref.data(), in.data(), key.data(), nullptr);
    EXPECT_EQ(out, ref);
    EXPECT_EQ(salsa2012_key_size(), 32u);
    EXPECT_EQ(salsa2012_nonce_size(), 8u);
    // This is 2 to the power of 30, minus 1.
    EXPECT_EQ(salsa2012_max_message_size(), 1073741823u);
}

} // namespace
