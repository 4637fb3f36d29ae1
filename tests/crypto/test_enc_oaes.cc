// The OAES key type and its library. The AES blocks and the CBC chain are checked against
// OpenSSL (and FIPS 197 appendix C); the container's header, padding and refusals against the
// format itself, with containers assembled here from OpenSSL's AES-CBC output.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "openssl_aes_cbc.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_oaes.h"
#include "xoq_oaes.h"

using enc_test::GuardedBuffer;
using enc_test::hex;
using enc_test::KeyPtr;
using enc_test::opensslAesCbc;

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is i * 13 + salt modulo 256, so runs are repeatable and a different salt gives different
// data for key, IV and plaintext. With salt 0 the first bytes are 00 0d, which the hex dump test
// below relies on.
Bytes pattern(size_t n, uint8_t salt)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 13 + salt);
    }
    return b;
}

// The container the format prescribes for a plaintext: header, IV, CBC of data || 1..p.
Bytes expectedContainer(const Bytes &key, const Bytes &iv, const Bytes &plain)
{
    Bytes padded = plain;
    // The outer % 16 turns a full block into no padding: 17 bytes give p = 15, 15 give 1, while 16
    // and 0 give 0 instead of 16.
    const size_t p = (16 - plain.size() % 16) % 16;
    for (size_t j = 1; j <= p; ++j) {
        padded.push_back(static_cast<uint8_t>(j));
    }
    // Byte 8 only says whether padding was added; the count p is not in the header and has to be
    // read from the last decrypted byte. Without the flag, 16 bytes of data that end in 01 would
    // look padded.
    Bytes c = {'O', 'A', 'E', 'S', 0x01, 0x02, 0x02, 0x00, static_cast<uint8_t>(p ? 1 : 0),
               0,   0,   0,   0,   0,    0,    0};
    c.insert(c.end(), iv.begin(), iv.end());
    // An empty plaintext has no body, so its container is just the 16 header bytes and the 16 IV
    // bytes.
    if (!padded.empty()) {
        Bytes body = opensslAesCbc(key, iv, padded, true);
        c.insert(c.end(), body.begin(), body.end());
    }
    return c;
}

KeyPtr oaesKey(const Bytes &key, const Bytes &iv)
{
    // The requested key size equals the length of the key material, so the whole vector becomes
    // the AES key. The 16 seed bytes become the IV of the first message.
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_OAES, key.data(), key.size(), iv.data(),
                                           iv.size(), key.size()));
}

TEST(OaesBlock, Fips197ExamplesAndOpenSsl)
{
    // One plaintext under a 16, a 24 and a 32 byte key. The context is shared by the rows, so each
    // import must fully replace the schedule of the key before it.
    struct Row {
        const char *key, *cipher;
    } rows[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Bytes plain = hex("00112233445566778899aabbccddeeff");
    // oaes_context_free takes the address of the pointer, so the deleter hands it the address of
    // its own parameter.
    std::unique_ptr<oaes_context, void (*)(oaes_context *)> ctx(
        oaes_context_new(), [](oaes_context *c) { (void)oaes_context_free(&c); });
    ASSERT_NE(ctx, nullptr);
    for (const Row &r : rows) {
        ASSERT_EQ(oaes_key_import_raw(ctx.get(), hex(r.key).data(), hex(r.key).size()),
                  OAES_RET_SUCCESS);
        Bytes b = plain;
        // The block calls work in place: b holds the ciphertext after this line and must be the
        // plaintext again after the decryption.
        ASSERT_EQ(oaes_block_encrypt(ctx.get(), b.data(), 16), OAES_RET_SUCCESS);
        EXPECT_EQ(b, hex(r.cipher)) << r.key;
        ASSERT_EQ(oaes_block_decrypt(ctx.get(), b.data(), 16), OAES_RET_SUCCESS);
        EXPECT_EQ(b, plain);
    }
    // The fixed seed gives the same 60 random key and block pairs in each run, so a failure can be
    // repeated.
    std::mt19937 rng(1);
    for (size_t keyLen : {16, 24, 32}) {
        Bytes key(keyLen), block(16);
        for (int i = 0; i < 20; ++i) {
            for (auto &x : key) {
                x = static_cast<uint8_t>(rng());
            }
            for (auto &x : block) {
                x = static_cast<uint8_t>(rng());
            }
            ASSERT_EQ(oaes_key_import_raw(ctx.get(), key.data(), keyLen), OAES_RET_SUCCESS);
            Bytes ours = block;
            ASSERT_EQ(oaes_block_encrypt(ctx.get(), ours.data(), 16), OAES_RET_SUCCESS);
            // CBC of a single block under a zero IV XORs the block with zeros first, so it equals
            // the bare AES block encryption.
            EXPECT_EQ(ours, opensslAesCbc(key, Bytes(16, 0), block, true));
        }
    }
    Bytes b(16);
    // The key is still loaded here, so only the length of 15 can cause the refusal. After the
    // clear below the length is right, and only the missing key is left as the reason.
    EXPECT_EQ(oaes_block_encrypt(ctx.get(), b.data(), 15), OAES_RET_ARG3);
    (void)oaes_key_clear(ctx.get());
    EXPECT_EQ(oaes_block_encrypt(ctx.get(), b.data(), 16), OAES_RET_NOKEY);
}

TEST(OaesContainer, MatchesOpenSslCbcWithTheFormatsHeaderAndPadding)
{
    for (size_t keyLen : {16, 24, 32}) {
        const Bytes key = pattern(keyLen, 1), iv = pattern(16, 2);
        // The lengths sit on both sides of the block boundaries. Containers take 32 bytes plus the
        // padded data: 0 gives 32, 1 to 16 give 48, 17 to 32 give 64, 33 gives 80 and 100 gives
        // 144.
        for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
            SCOPED_TRACE("key " + std::to_string(keyLen) + " plaintext " + std::to_string(n));
            // Each length needs a new key object. The first message uses iv itself, but a second
            // one from the same object would start from the last ciphertext block and not match
            // the expected container.
            KeyPtr k = oaesKey(key, iv);
            const Bytes plain = pattern(n, 3), want = expectedContainer(key, iv, plain);
            ASSERT_EQ(xoq_enc_key_get_enc_size(k.get(), n), want.size());
            GuardedBuffer out(want.size());
            // an empty input still needs an address: a null one is refused whatever its length
            const uint8_t *in = n ? plain.data() : reinterpret_cast<const uint8_t *>("");
            ASSERT_EQ(k->enc_na(k.get(), in, n, out.data(), out.capacity()), want.size());
            EXPECT_TRUE(out.guardsIntact());
            EXPECT_EQ(out.bytes(want.size()), want);

            // The output has room for the padded body, not just the data. For n = 17 that is 64 -
            // 32 = 32 bytes, although the call returns 17.
            GuardedBuffer back(want.size() - 32);
            ASSERT_EQ(k->dec_na(k.get(), want.data(), want.size(), back.data(), back.capacity()),
                      n);
            EXPECT_TRUE(back.guardsIntact());
            EXPECT_EQ(back.bytes(n), plain);
            EXPECT_EQ(back.bytes(want.size() - 32), [&] {
                Bytes z = plain;
                // The expected buffer is the data followed by zeros up to the block boundary: for
                // n = 17, 17 data bytes and 15 zeros where the values 1 to 15 had been decrypted.
                z.resize(want.size() - 32, 0);
                return z;
            }()) << "the padding bytes are zeroed";
        }
    }
}

TEST(OaesContainer, CbcChainsMessagesAndAnyKeyWithTheSameKeyDecrypts)
{
    const Bytes key = pattern(32, 9), iv = pattern(16, 4), plain = pattern(40, 5);
    KeyPtr k = oaesKey(key, iv);
    void *c1 = nullptr, *c2 = nullptr;
    const size_t n1 = k->enc(k.get(), plain.data(), plain.size(), &c1);
    const size_t n2 = k->enc(k.get(), plain.data(), plain.size(), &c2);
    // 40 bytes are padded with 8 to 48, and header and IV add 32, which makes 80.
    ASSERT_EQ(n1, 80u);
    ASSERT_EQ(n2, 80u);
    const uint8_t *a = static_cast<uint8_t *>(c1), *b = static_cast<uint8_t *>(c2);
    // Bytes 16 to 31 of a container are its IV, and bytes 64 to 79 of the first one are its last
    // cipher block. The key object carries that block over from call to call.
    EXPECT_EQ(Bytes(b + 16, b + 32), Bytes(a + 64, a + 80)) << "IV 2 is the last block of 1";
    EXPECT_EQ(Bytes(b, b + n2), expectedContainer(key, Bytes(a + 64, a + 80), plain));
    // This object has its own chain, still at the starting IV, yet it reads both containers
    // because decryption takes the IV from the container and not from the key's state.
    KeyPtr other = oaesKey(key, iv);
    for (void *c : {c1, c2}) {
        void *p = nullptr;
        ASSERT_EQ(other->dec(other.get(), c, 80, &p), plain.size());
        EXPECT_EQ(std::memcmp(p, plain.data(), plain.size()), 0);
        // enc and dec return buffers they have allocated, and the caller releases them with free.
        free(p);
    }
    free(c1);
    free(c2);
}

TEST(OaesContainer, RestoredKeyContinuesTheChain)
{
    const Bytes key = pattern(16, 7), iv = pattern(16, 8), plain = pattern(21, 1);
    KeyPtr k = oaesKey(key, iv);
    Bytes out(64);
    // Two messages move the chain away from the starting IV. Had the record kept only that IV, the
    // restored key would produce message one again and the comparison at the end would fail. Each
    // message is 21 + 11 + 32 = 64 bytes.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(k->enc_na(k.get(), plain.data(), plain.size(), out.data(), out.size()), 64u);
    }
    std::unique_ptr<xoq_enc_key_serealize_t, decltype(&free)> rec(xoq_enc_key_serialize(k.get()),
                                                                  free);
    ASSERT_NE(rec, nullptr);
    KeyPtr restored(xoq_enc_key_deserialize(rec.get(), sizeof(*rec)));
    ASSERT_NE(restored, nullptr);
    Bytes third(64), thirdRestored(64);
    // The original key encrypts its third message after the record was taken, so both objects
    // start from the same chaining value and must agree on the whole container, IV included.
    ASSERT_EQ(k->enc_na(k.get(), plain.data(), plain.size(), third.data(), 64), 64u);
    ASSERT_EQ(
        restored->enc_na(restored.get(), plain.data(), plain.size(), thirdRestored.data(), 64),
        64u);
    EXPECT_EQ(third, thirdRestored);
}

TEST(OaesContainer, RefusedContainers)
{
    const Bytes key = pattern(16, 1), iv = pattern(16, 2);
    KeyPtr k = oaesKey(key, iv);
    const Bytes good = expectedContainer(key, iv, pattern(17, 3)); // flagged, 64 bytes
    // A flagged one-block container whose plaintext ends in the given bytes.
    auto withLastBytes = [&](Bytes last) {
        // The filler brings the plaintext to exactly 16 bytes, so expectedContainer adds no
        // padding. Setting the flag afterwards makes the decryptor read the chosen last bytes as
        // padding; the header is not encrypted, so the body stays valid.
        Bytes plain = pattern(16 - last.size(), 6);
        plain.insert(plain.end(), last.begin(), last.end());
        Bytes c = expectedContainer(key, iv, plain); // unflagged: 16 bytes
        c[8] = 0x01;
        return c;
    };
    // The header rows each change one byte of a good container, so that byte alone explains the
    // refusal. The last three keep the header valid and break the padding: a count must lie in 1
    // to 15, and 02 02 fails because a count of 2 requires 01 02.
    struct Row {
        const char *name;
        Bytes container;
    } rows[] = {
        {"mode 3",
         [&] {
             Bytes c = good;
             c[6] = 0x03;
             return c;
         }()},
        {"mode 0",
         [&] {
             Bytes c = good;
             c[6] = 0x00;
             return c;
         }()},
        {"version 2",
         [&] {
             Bytes c = good;
             c[4] = 0x02;
             return c;
         }()},
        {"content type 1",
         [&] {
             Bytes c = good;
             c[5] = 0x01;
             return c;
         }()},
        {"flags 2",
         [&] {
             Bytes c = good;
             c[8] = 0x02;
             return c;
         }()},
        {"magic",
         [&] {
             Bytes c = good;
             c[0] = 'o';
             return c;
         }()},
        {"pad byte 0", withLastBytes({0x00})},
        {"pad byte 16", withLastBytes({0x10})},
        {"pad not ascending", withLastBytes({0x02, 0x02})},
    };
    for (const Row &r : rows) {
        // The buffer is as large as the whole container, so a result of 0 cannot come from lack of
        // room.
        GuardedBuffer out(r.container.size());
        EXPECT_EQ(
            k->dec_na(k.get(), r.container.data(), r.container.size(), out.data(), out.capacity()),
            0u)
            << r.name;
        // The pointer starts out non-null, so finding it null afterwards proves that dec resets it
        // on refusal.
        void *p = reinterpret_cast<void *>(1);
        EXPECT_EQ(k->dec(k.get(), r.container.data(), r.container.size(), &p), 0u) << r.name;
        EXPECT_EQ(p, nullptr);
    }
    // The counterpart to the refused rows: a final 01 is a valid pad of one, which leaves 16 - 1 =
    // 15 data bytes.
    EXPECT_EQ(k->dec_na(k.get(), withLastBytes({0x01}).data(), 48, Bytes(16).data(), 16), 15u)
        << "a single pad byte 01 is fine";
    // 16 bytes cover the header but not the IV, and a container has at least 32.
    EXPECT_EQ(xoq_enc_key_get_dec_size(k.get(), 16), 0u);
}

TEST(OaesKey, GenerateRulesAndKeysWithoutMaterial)
{
    xoq_test::CLogCapture log;
    const Bytes kex = pattern(32, 1);
    // 20 is not an AES key length. The 32 bytes of material would be enough, so the size itself is
    // at fault. The call still returns an object, but one without a key, and encrypting with it
    // gives 0.
    KeyPtr odd(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_OAES, kex.data(), kex.size(), nullptr, 0, 20));
    EXPECT_TRUE(log.contains("Error generate key"));
    Bytes out(64);
    EXPECT_EQ(odd->enc_na(odd.get(), kex.data(), 16, out.data(), out.size()), 0u) << "no key";
    // Here the key size of 32 is valid, but only 16 bytes of material are passed.
    KeyPtr shortKex(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_OAES, kex.data(), 16, nullptr, 0, 32));
    EXPECT_TRUE(log.contains("kex_size can't be less than key_size"));

    const Bytes seed15 = pattern(15, 4);
    KeyPtr zeroIv(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_OAES, kex.data(), 16, seed15.data(), 15, 16));
    // The plaintext is the first 16 bytes of the key material, a full block without padding, hence
    // 32 + 16 = 48.
    ASSERT_EQ(zeroIv->enc_na(zeroIv.get(), kex.data(), 16, out.data(), 48), 48u);
    EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 32), Bytes(16, 0))
        << "a 15-byte seed gives a zero IV";
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 48),
              expectedContainer(Bytes(kex.begin(), kex.begin() + 16), Bytes(16, 0),
                                Bytes(kex.begin(), kex.begin() + 16)));
    EXPECT_EQ(xoq_enc_oaes_context(zeroIv.get())->key_length, 16u)
        << "the raw kex bytes are the key";
    // The key is held in the OAES context checked above, so the generic priv field stays empty.
    EXPECT_EQ(zeroIv->priv_size, 0u);
    EXPECT_EQ(zeroIv->inheritor_size, 328u);
}

TEST(OaesLibrary, EncryptBufferRefusals)
{
    std::unique_ptr<oaes_context, void (*)(oaes_context *)> ctx(
        oaes_context_new(), [](oaes_context *c) { (void)oaes_context_free(&c); });
    ASSERT_NE(ctx, nullptr);
    const Bytes in = pattern(16, 1);
    Bytes out(64, 0xEE);
    size_t len = out.size();
    // a context without a key must not hand out a container at all
    EXPECT_EQ(oaes_encrypt_buffer(ctx.get(), in.data(), in.size(), out.data(), &len),
              OAES_RET_ERROR);
    // The key is loaded only now, so the call above met a context without one and the rows below
    // can fail only because of their input.
    ASSERT_EQ(oaes_key_import_raw(ctx.get(), pattern(16, 2).data(), 16), OAES_RET_SUCCESS);
    struct Row {
        const char *name;
        const uint8_t *in;
        size_t n;
        OAES_RET want;
    } rows[] = {
        {"null input of length 0", nullptr, 0, OAES_RET_ARG2},
        {"null input of length 16", nullptr, 16, OAES_RET_ARG2},
        {"empty input", in.data(), 0, OAES_RET_SUCCESS},
    };
    for (const Row &r : rows) {
        // len carries the capacity in and may be changed by the call, so it is set back to 64 for
        // each row.
        len = out.size();
        EXPECT_EQ(oaes_encrypt_buffer(ctx.get(), r.in, r.n, out.data(), &len), r.want) << r.name;
    }
}

TEST(OaesLibrary, BlobsHexDumpAndSizeQueries)
{
    oaes_context *ctx = oaes_context_new();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->mode, OAES_OPTION_CBC);
    ASSERT_EQ(oaes_key_random_192(ctx), OAES_RET_SUCCESS);
    size_t len = 0;
    ASSERT_EQ(oaes_key_export_blob(ctx, nullptr, &len), OAES_RET_SUCCESS);
    // A blob is a 16-byte header followed by the key: 16 + 24 = 40 for 192 bits. A null buffer
    // only asks for this size.
    EXPECT_EQ(len, 40u);
    Bytes blob(len);
    // One byte too few, kept in its own variable so that len still holds 40 for the real export.
    size_t small = 39;
    EXPECT_EQ(oaes_key_export_blob(ctx, blob.data(), &small), OAES_RET_BUF);
    ASSERT_EQ(oaes_key_export_blob(ctx, blob.data(), &len), OAES_RET_SUCCESS);
    // Byte 7 is the key length, 0x18 = 24. Byte 5 is 01 here, where a data container has 02.
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 16), hex("4f414553010100180000000000000000"));
    oaes_context *other = oaes_context_new();
    ASSERT_EQ(oaes_key_import_blob(other, blob.data(), blob.size()), OAES_RET_SUCCESS);
    // 240 bytes hold the largest schedule, 15 round keys of 16 bytes. A 192-bit key fills 13 of
    // them, 208 bytes, so the unused 32 bytes must agree as well.
    EXPECT_EQ(std::memcmp(other->round_keys, ctx->round_keys, 240), 0);
    Bytes wrong(48, 0);
    std::memcpy(wrong.data(), hex("4f414553010100100000000000000000").data(), 16);
    EXPECT_EQ(oaes_key_import_blob(other, wrong.data(), 48), OAES_RET_ARG3)
        << "length byte 16 in 48";
    wrong[5] = 0x02;
    // With 32 bytes the length fits the header, 16 + 16, so the changed byte 5 is the only thing
    // left to refuse.
    EXPECT_EQ(oaes_key_import_blob(other, wrong.data(), 32), OAES_RET_HEADER);
    EXPECT_EQ(oaes_key_random(ctx, 20), OAES_RET_ARG3);
    EXPECT_EQ(oaes_set_mode(ctx, 3, nullptr), OAES_RET_ARG2);

    size_t dump = 0;
    const Bytes data = pattern(16, 0);
    ASSERT_EQ(oaes_hex_dump(nullptr, &dump, data.data(), 16), OAES_RET_SUCCESS);
    // 16 bytes at three characters each make 48, and the line break and the terminating zero make
    // 50.
    EXPECT_EQ(dump, 50u);
    std::string text(dump, '?');
    ASSERT_EQ(oaes_hex_dump(text.data(), &dump, data.data(), 16), OAES_RET_SUCCESS);
    EXPECT_EQ(text.substr(0, 6), "00 0d ");
    EXPECT_EQ(text[48], '\n') << "a line break after the 16th byte";
    EXPECT_EQ(text[49], '\0');
    EXPECT_EQ(oaes_hex_dump(nullptr, nullptr, data.data(), 16), OAES_RET_ARG2);

    size_t need = 0;
    EXPECT_EQ(oaes_encrypt_buffer(ctx, data.data(), 17, nullptr, &need), OAES_RET_SUCCESS);
    // 17 bytes are padded to 32, and header and IV add another 32. A null output makes this a size
    // query.
    EXPECT_EQ(need, 64u);
    EXPECT_EQ(oaes_context_free(&ctx), OAES_RET_SUCCESS);
    EXPECT_EQ(ctx, nullptr);
    // The first free set ctx to null, so a second free is reported as a bad argument instead of
    // touching freed memory.
    EXPECT_EQ(oaes_context_free(&ctx), OAES_RET_ARG1);
    EXPECT_EQ(oaes_context_free(&other), OAES_RET_SUCCESS);
}

} // namespace
