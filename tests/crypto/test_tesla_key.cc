// The SIG_TESLA key type through the key framework and the signature object, and the byte
// layouts of its keys and signatures: what the writers produce and which bytes the readers
// refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "sig_reader_cases.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_tesla.h"
#include "xoq_sign.h"

namespace {

using enc_test::KeyPtr;
using sig_test::Bytes;
using sig_test::Images;
using sig_test::take;

// Runs one seeded key through generation, signing, serialising and reading back, and compares
// sizes, field offsets and return codes with fixed numbers. The tests share the seed and message
// below: seededKey derives the key from the seed, and makeImages signs the message with it and
// returns the serialised private key, public key and signature. Later tests edit those images or
// load them into a fresh key. The in-memory records hold pointers to their bytes, so a record's
// size (16 or 24) is unrelated to the length of its serialised form.
const char kSeed[] = "machine description of a test node";
// The array keeps the string's terminating zero, and sizeof kMsg signs it too. The seed is passed
// without its own.
const uint8_t kMsg[] = "usage receipt of a session";

// Reads a little-endian field at a byte offset. The helper gets a bare pointer and cannot check
// bounds, so callers assert the buffer's size first.
uint64_t getLe(const Bytes &b, size_t at, int width)
{
    return sig_test::getLe(b.data() + at, width);
}

KeyPtr seededKey()
{
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_TESLA, nullptr, 0, kSeed,
                                           sizeof kSeed - 1, 0));
}

// Serialised keys of the generated kind and a signature of kMsg.
Images makeImages(xoq_enc_key_t *key)
{
    // A null key or a failed signing returns empty images, which is why callers assert on sizes or
    // on im.sig before using them.
    Images im;
    tesla_signature_t sig{};
    // enc_na fills a tesla_signature_t and returns the size of that record, 24, not the length of
    // the signature bytes it points to.
    if (!key || key->enc_na(key, kMsg, sizeof kMsg, &sig, sizeof sig) != 24) {
        return im;
    }
    im.priv = take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key, n); });
    im.pub = take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key, n); });
    im.sig = take(
        [&](size_t *n) { return xoq_enc_key_serialize_sign(XOQ_ENC_KEY_TYPE_SIG_TESLA, &sig, n); });
    // The serialised copy must be taken before this call, which releases the signature bytes
    // behind sig.
    tesla_signature_delete(&sig);
    return im;
}

TEST(TeslaKey, GeneratedKeyLayoutsAndSizes)
{
    KeyPtr key = seededKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->priv_size, 16u);
    EXPECT_EQ(key->pub_size, 16u);
    const auto *pub = static_cast<const tesla_public_key_t *>(key->pub);
    EXPECT_EQ(pub->kind, 2u);
    Images im = makeImages(key.get());
    // A key image is an 8-byte total, a 4-byte kind and then the key bytes: 8 + 4 + 3104 = 3116
    // for the public key. The total counts itself.
    ASSERT_EQ(im.pub.size(), 3116u);
    ASSERT_EQ(im.priv.size(), 4172u);
    ASSERT_EQ(im.sig.size(), 2868u);
    EXPECT_EQ(getLe(im.pub, 0, 8), 3116u);
    EXPECT_EQ(getLe(im.pub, 8, 4), 2u);
    EXPECT_EQ(0, memcmp(im.pub.data() + 12, pub->data, 3104));
    EXPECT_EQ(getLe(im.sig, 0, 8), 2868u);
    EXPECT_EQ(getLe(im.sig, 8, 4), 2u);
    // A signature image carries a second length after the kind, so its data starts at 20, and 20 +
    // 2848 = 2868.
    EXPECT_EQ(getLe(im.sig, 12, 8), 2848u);
    // The same seed gives the same key.
    KeyPtr again = seededKey();
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(again.get(), n); }),
              im.pub);
    EXPECT_EQ(xoq_enc_sig_tesla_sign_size(), 24u);
    tesla_signature_t empty{};
    // With sig_len zero just the fixed head remains: 8 for the total, 4 for the kind and 8 for the
    // length.
    EXPECT_EQ(xoq_enc_sig_tesla_ser_sig_size(&empty), 20u);
}

TEST(TeslaKey, SignatureObjectSignsAndVerifies)
{
    KeyPtr key = seededKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(xoq_sign_calc_output_size(key.get(), 0), 24u);
    xoq_sign_t *block = xoq_sign_create(key.get(), kMsg, sizeof kMsg, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->type, static_cast<uint32_t>(XOQ_SIGN_TYPE_TESLA));
    // Success is 1 here and a mismatch is 0, while dec_na reports success as 0.
    EXPECT_EQ(xoq_sign_verify(block, kMsg, sizeof kMsg), 1);
    uint8_t other[sizeof kMsg];
    memcpy(other, kMsg, sizeof kMsg);
    other[3] ^= 1;
    EXPECT_EQ(xoq_sign_verify(block, other, sizeof other), 0);
    free(block);
}

TEST(TeslaKey, ShortRecordsAreRefusedWithAMessage)
{
    KeyPtr key = seededKey();
    ASSERT_NE(key, nullptr);
    tesla_signature_t sig{};
    {
        xoq_test::CLogCapture log;
        // One byte less than the 24-byte record must be refused with 0, the failure value of
        // enc_na.
        EXPECT_EQ(key->enc_na(key.get(), kMsg, sizeof kMsg, &sig, 23), 0u);
        EXPECT_TRUE(log.contains("bad signature size"));
    }
    ASSERT_EQ(key->enc_na(key.get(), kMsg, sizeof kMsg, &sig, sizeof sig), 24u);
    {
        xoq_test::CLogCapture log;
        // dec_na returns size_t, so its negative codes arrive as huge positive values and have to
        // be compared through a cast.
        EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, &sig, 23), static_cast<size_t>(-1));
        EXPECT_TRUE(log.contains("bad signature size"));
    }
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, &sig, sizeof sig), 0u);
    // Dropping the message's last byte gives a well-formed record that does not verify, reported
    // as -3 and so distinct from the -1 for a bad record size.
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg - 1, &sig, sizeof sig),
              static_cast<size_t>(-3));
    tesla_signature_delete(&sig);
}

TEST(TeslaKey, ReadersCheckEveryField)
{
    using namespace sig_test::edits;
    using sig_test::Form;
    KeyPtr key = seededKey();
    const Images im = makeImages(key.get());
    ASSERT_FALSE(im.sig.empty());
    // Changes the signature length and the total together, so the two agree with the buffer. For
    // 2849 the image grows to 2869 bytes, and a reader that compared the lengths just with one
    // another would accept it. The inner lambda copies len because it outlives the outer call.
    auto sigLenAndTotal = [](uint64_t len) {
        return [len](Bytes &b, size_t &n) {
            b.resize(20 + len);
            n = b.size();
            sig_test::putLe(b, 0, n, 8);
            sig_test::putLe(b, 12, len, 8);
        };
    };
    // Both groups list private key, public key and signature in that order, pairing a reader with
    // the function that frees its result.
    const sig_test::Readers readers = {
        {xoq_enc_sig_tesla_read_private_key, xoq_enc_sig_tesla_read_public_key,
         xoq_enc_sig_tesla_read_signature},
        {xoq_enc_sig_tesla_free_private_key, xoq_enc_sig_tesla_free_public_key,
         xoq_enc_sig_tesla_free_signature}};
    // Each row names a case, the image to edit, the edit and whether the reader must accept the
    // result. Kinds run from 0 to 4, so 5 is the first value out of range, while the relabelled
    // rows use a valid kind that does not fit the image. A length of UINT64_MAX - 19 plus the
    // 20-byte head wraps to 0, so a sum computed without an overflow check would look small.
    sig_test::expectReaders(
        readers, im,
        {
            {"private key as written", Form::Priv, none, true},
            {"public key as written", Form::Pub, none, true},
            {"signature as written", Form::Sig, none, true},
            {"private key of 4171 bytes", Form::Priv, shorter, false},
            {"public key one byte short", Form::Pub, shorter, false},
            {"signature one byte short", Form::Sig, shorter, false},
            {"private key one byte long", Form::Priv, longer, false},
            {"public key one byte long", Form::Pub, longer, false},
            {"signature one byte long", Form::Sig, longer, false},
            {"private key with a matching longer total", Form::Priv, longerTotal, false},
            {"public key with a matching shorter total", Form::Pub, shorterTotal, false},
            {"signature with a matching longer total", Form::Sig, longerTotal, false},
            {"private key of kind 5", Form::Priv, kind(5), false},
            {"public key of kind 0xFFFFFFFF", Form::Pub, kind(0xFFFFFFFFu), false},
            {"public key relabelled kind 1", Form::Pub, kind(1), false},
            {"signature of kind 5", Form::Sig, kind(5), false},
            {"signature relabelled kind 0", Form::Sig, kind(0), false},
            {"signature length beyond the total", Form::Sig, sigLen(2849), false},
            {"signature length that wraps when 20 is added", Form::Sig, sigLen(UINT64_MAX - 19),
             false},
            {"signature length below the total", Form::Sig, sigLen(2847), false},
            {"longer signature with a matching total", Form::Sig, sigLenAndTotal(2849), false},
            {"head only", Form::Pub, headOnly, false},
            {"no bytes", Form::Sig, noBytes, false},
        });
}

TEST(TeslaKey, RoundTripThroughTheKeyFramework)
{
    KeyPtr source = seededKey();
    const Images im = makeImages(source.get());
    ASSERT_FALSE(im.sig.empty());
    KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_TESLA));
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size()), 0);
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key.get(), im.priv.data(), im.priv.size()), 0);
    EXPECT_EQ(key->pub_size, 16u);
    EXPECT_EQ(key->priv_size, 16u);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key.get(), n); }), im.pub);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key.get(), n); }),
              im.priv);

    // size goes in as the image length, 2868, and comes back as the record size, 24, which dec_na
    // then expects.
    size_t size = im.sig.size();
    void *sig = xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_SIG_TESLA, im.sig.data(), &size);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, sig, size), 0u);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_SIG_TESLA, sig);

    // A failed read also drops the public key loaded earlier: the pointer becomes null and the
    // size 0, so the old key is no longer usable after the error.
    EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size() - 1), -1);
    EXPECT_EQ(key->pub_size, 0u);
    EXPECT_EQ(key->pub, nullptr);
}

} // namespace
