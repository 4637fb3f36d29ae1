// IAES checked against OpenSSL's AES-256-CBC, FIPS-197 and hashlib's SHAKE.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "openssl_aes_cbc.h"
#include "xoq_enc_iaes.h"
#include "xoq_enc_key.h"

using enc_test::GuardedBuffer;
using enc_test::hex;
using enc_test::KeyPtr;
using enc_test::opensslAesCbc;

namespace {

// A key holding the given K and IV directly.
KeyPtr keyWith(const std::vector<uint8_t> &k, const std::vector<uint8_t> &iv)
{
    // A new IAES key already owns its 32-byte priv and 16-byte inheritor buffers, so K and IV can
    // be written straight in, bypassing the derivation. The vectors passed in must hold at least
    // 32 and 16 bytes.
    KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_IAES));
    std::memcpy(key->priv, k.data(), 32);
    std::memcpy(key->inheritor, iv.data(), 16);
    return key;
}

// The library's padding: (p - 1) bytes 0x10, then p.
std::vector<uint8_t> padded(std::vector<uint8_t> p)
{
    // The pad runs from 1 to 16 and is never 0. Five bytes give 11: ten bytes 0x10, then 0x0b.
    // Fifteen give a lone 0x01, and sixteen gain a whole extra block.
    size_t pad = 16 - p.size() % 16;
    p.insert(p.end(), pad - 1, 0x10);
    p.push_back(static_cast<uint8_t>(pad));
    return p;
}

// The sequence starts 01 0e 1b 28 35, which is how the expected blocks in LastBlockLayouts spell
// their data bytes.
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; i++) {
        p[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    return p;
}

// The bytes 00 to 1f are the AES-256 example key of FIPS-197, so the published ciphertext applies
// to every test block that uses this key with the matching plaintext.
const std::vector<uint8_t> kK =
    hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

TEST(IaesBlock, Fips197AppendixC3)
{
    uint32_t words[8];
    std::memcpy(words, kK.data(), 32);
    // The block functions take the key as words in FIPS order. On a little-endian machine the
    // bytes 00 01 02 03 load as 0x03020100, and the swap makes them 0x00010203.
    ASSERT_EQ(swap_words32(words, 8), 8u);
    const auto plain = hex("00112233445566778899aabbccddeeff");
    uint8_t ct[16], back[16];
    iaes256_encrypt_block(plain.data(), ct, words);
    EXPECT_EQ(std::vector<uint8_t>(ct, ct + 16), hex("8ea2b7ca516745bfeafc49904b496089"));
    // AES-256 has 14 rounds and needs 15 round keys of 4 words each, hence 60 words. Encryption
    // above takes the 8 key words directly; decryption needs this expanded form.
    uint32_t schedule[60];
    iaes256_decrypt_key_expand(words, schedule);
    iaes256_decrypt_block(ct, back, schedule);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 16), plain);
}

TEST(IaesBlock, FipsVectorThroughTheKeyType)
{
    // With a zero IV the first CBC block is plain AES of the plaintext, so the FIPS ciphertext
    // must appear unchanged in the first 16 bytes.
    KeyPtr key = keyWith(kK, std::vector<uint8_t>(16, 0));
    const auto plain = hex("00112233445566778899aabbccddeeff");
    uint8_t ct[32];
    // A full 16-byte block still gets a block of padding, which makes 32 bytes.
    ASSERT_EQ(key->enc_na(key.get(), plain.data(), 16, ct, sizeof(ct)), 32u);
    EXPECT_EQ(std::vector<uint8_t>(ct, ct + 16), hex("8ea2b7ca516745bfeafc49904b496089"));
    uint8_t out[32];
    EXPECT_EQ(key->dec_na(key.get(), ct, 32, out, sizeof(out)), 16u);
}

TEST(Iaes, MatchesOpensslCbcOverThePaddedPlaintext)
{
    const auto iv = hex("0f0e0d0c0b0a09080706050403020100");
    KeyPtr key = keyWith(kK, iv);
    // The lengths sit on and around the block boundaries, where the pad changes from 1 to 16, and
    // include empty input.
    for (size_t len : {0, 1, 5, 15, 16, 17, 31, 32, 100, 1000}) {
        SCOPED_TRACE(len);
        const auto p = pattern(len);
        // The reference gets input that is already padded, so it must add no padding of its own;
        // its length is then the exact size the library has to return.
        const auto expected = opensslAesCbc(kK, iv, padded(p), true);
        // The buffer has exactly the expected size, so a write past the result damages a guard and
        // shows up below.
        GuardedBuffer ct(expected.size());
        ASSERT_EQ(key->enc_na(key.get(), p.data(), len, ct.data(), ct.capacity()), expected.size());
        EXPECT_EQ(ct.bytes(expected.size()), expected);
        EXPECT_TRUE(ct.guardsIntact());

        // Decryption gets room for the padded body, although only len bytes of it count as the
        // result.
        GuardedBuffer out(expected.size());
        EXPECT_EQ(key->dec_na(key.get(), ct.data(), expected.size(), out.data(), out.capacity()),
                  len);
        EXPECT_EQ(out.bytes(len), p);
        EXPECT_TRUE(out.guardsIntact());

        void *heap = nullptr;
        // The allocating calls store a new buffer in heap and leave it to the caller to free, so
        // each result is released before the next call.
        ASSERT_EQ(key->enc(key.get(), p.data(), len, &heap), expected.size());
        EXPECT_EQ(std::memcmp(heap, expected.data(), expected.size()), 0);
        free(heap);
        heap = nullptr;
        EXPECT_EQ(key->dec(key.get(), expected.data(), expected.size(), &heap), len);
        // With len 0 there is nothing to compare, and the data pointer of an empty vector may be
        // null, which memcmp must not receive.
        if (len) {
            EXPECT_EQ(std::memcmp(heap, p.data(), len), 0);
        }
        free(heap);
    }
}

TEST(Iaes, LastBlockLayouts)
{
    const auto iv = std::vector<uint8_t>(16, 0);
    KeyPtr key = keyWith(kK, iv);
    // The block is written as data, filler and count. For length 5 the adjacent literals join to 5
    // + 10 + 1 = 16 bytes.
    struct Case {
        size_t len;
        std::string last_block;
    } cases[] = {
        {0, "10101010101010101010101010101010"},
        {5, "010e1b2835"
            "10101010101010101010"
            "0b"},
        {15, "010e1b2835424f5c697683909daab7"
             "01"},
        {16, "10101010101010101010101010101010"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.len);
        const auto p = pattern(c.len);
        std::vector<uint8_t> ct(xoq_enc_iaes_enc_out_size(c.len));
        ASSERT_EQ(key->enc_na(key.get(), p.data(), c.len, ct.data(), ct.size()), ct.size());
        // Decrypting with OpenSSL leaves the padding visible; dec_na would strip the very bytes
        // this test is about.
        const auto plain = opensslAesCbc(kK, iv, ct, false);
        EXPECT_EQ(std::vector<uint8_t>(plain.end() - 16, plain.end()), hex(c.last_block));
    }
}

// The fields are hex strings: k is the expected 32-byte key, which depends on seed and kex, and iv
// the expected 16 bytes, which depend on the seed alone.
struct DerivationCase {
    const char *kex, *seed, *k, *iv;
};

// python3: hashlib.shake_256(seed + kex).hexdigest(32), hashlib.shake_128(seed).hexdigest(16)
const DerivationCase kDerivations[] = {
    {"73746f7265642063726564656e7469616c73206b6578", "",
     "684d1d9ce29ba2f171925ad1d2c2b40d4b0fc2a0bc395006d2ed5b9d9c5e455f",
     "7f9c2ba4e88f827d616045507605853e"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "736565642d313233",
     "b804601863c33cdf3096ed9be3c1972f102552958d365e3e38d02480c392525c",
     "5fa50bee781dc4ebc42e77175f2c9817"},
};

TEST(Iaes, KeyAndIvDerivation)
{
    for (const auto &c : kDerivations) {
        SCOPED_TRACE(c.seed);
        const auto kex = hex(c.kex), seed = hex(c.seed);
        // An empty seed is passed as a null pointer with size 0, so this also covers generation
        // without a seed.
        KeyPtr key(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, kex.data(), kex.size(),
                                            seed.empty() ? nullptr : seed.data(), seed.size(), 32));
        ASSERT_EQ(key->priv_size, 32u);
        ASSERT_EQ(key->inheritor_size, 16u);
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t *>(key->priv),
                                       static_cast<uint8_t *>(key->priv) + 32),
                  hex(c.k));
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t *>(key->inheritor),
                                       static_cast<uint8_t *>(key->inheritor) + 16),
                  hex(c.iv));
        EXPECT_NE(key->last_used, 0);
    }
}

TEST(Iaes, SameInputsGiveTheSameCiphertext)
{
    KeyPtr a(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, "kex", 3, "seed", 4, 32));
    KeyPtr b(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, "kex", 3, "seed", 4, 32));
    // One more seed character must change both K and IV, because the seed enters both derivations.
    KeyPtr other(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, "kex", 3, "seeds", 5, 32));
    EXPECT_EQ(std::memcmp(a->priv, b->priv, 32), 0);
    EXPECT_NE(std::memcmp(a->priv, other->priv, 32), 0);
    EXPECT_NE(std::memcmp(a->inheritor, other->inheritor, 16), 0);
    uint8_t c1[32], c2[32];
    ASSERT_EQ(a->enc_na(a.get(), "password", 8, c1, sizeof(c1)), 16u);
    // IAES draws no random IV, and a call must not advance the stored one. The second encryption
    // of the same text therefore repeats the first exactly.
    ASSERT_EQ(a->enc_na(a.get(), "password", 8, c2, sizeof(c2)), 16u);
    EXPECT_EQ(std::memcmp(c1, c2, 16), 0);
}

TEST(Iaes, PadBytesItNeverWritesAreRefused)
{
    const auto iv = std::vector<uint8_t>(16, 0);
    KeyPtr key = keyWith(kK, iv);
    // Valid counts are 1 to 16. 0x00 and 0x11 lie just outside; 0x20 equals the 32-byte message
    // length, so a check against that length alone would let it through.
    for (uint8_t last : {0x00, 0x11, 0x20, 0xff}) {
        SCOPED_TRACE(static_cast<int>(last));
        // The other 31 bytes are proper filler, which leaves the last byte as the sole reason to
        // refuse.
        std::vector<uint8_t> block(32, 0x10);
        block.back() = last;
        const auto ct = opensslAesCbc(kK, iv, block, true);
        GuardedBuffer out(32);
        EXPECT_EQ(key->dec_na(key.get(), ct.data(), ct.size(), out.data(), out.capacity()), 0u);
        EXPECT_TRUE(out.guardsIntact());
    }
}

TEST(Iaes, OutputSizes)
{
    // At least one pad byte is always added, so 15 still fits in 16 while 16 moves on to 32.
    const size_t enc[][2] = {{0, 16}, {15, 16}, {16, 32}, {17, 32}};
    for (const auto &c : enc) {
        EXPECT_EQ(xoq_enc_iaes_enc_out_size(c[0]), c[1]);
    }
    // The pad count is unknown before decryption, so the size call returns the ciphertext length
    // itself as the upper bound.
    EXPECT_EQ(xoq_enc_iaes_dec_out_size(48), 48u);
}

} // namespace
