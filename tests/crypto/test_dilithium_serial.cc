// Byte layouts of SIG_DILITHIUM keys and signatures: what the writers produce and which bytes
// the readers refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "sig_reader_cases.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_dilithium.h"

namespace {

using sig_test::Bytes;
using sig_test::Images;
using sig_test::putLe;
using sig_test::take;

// Serialised kind-1 keys and a signature over 32 bytes.
Images makeImages()
{
    dilithium_pub_key_obj_t pub{};
    dilithium_priv_key_obj_t priv{};
    dilithium_sig_obj_t sig{};
    // The round-trip test verifies against the same 32 bytes, so its message has to change
    // together with this one.
    const uint8_t msg[32] = {9};
    Images im;
    // Signing runs only if the key pair was made. On failure the images stay empty, which the
    // tests catch through their size checks before reading any bytes.
    if (dilithium_sign_keypair(&pub, &priv, 1, "seed", 4) != 0 ||
        dilithium_sign_sign(&sig, msg, sizeof msg, &priv) != 0) {
        return im;
    }
    im.priv = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_private_key(&priv, n); });
    im.pub = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_public_key(&pub, n); });
    im.sig = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_signature(&sig, n); });
    // The images hold their own bytes, so the objects they were written from can go.
    dilithium_signature_delete(&sig);
    dilithium_keys_delete(&priv, &pub);
    return im;
}

TEST(DilithiumSerial, WrittenLayouts)
{
    Images im = makeImages();
    ASSERT_EQ(im.priv.size(), 2812u);
    ASSERT_EQ(im.pub.size(), 1196u);
    // 20 bytes of head and 2076 of data, which are the 2044-byte packed signature and the 32-byte
    // message.
    ASSERT_EQ(im.sig.size(), 2096u);
    Bytes head(20, 0);
    putLe(head, 0, 2096, 8);
    // The kind takes only 4 bytes, so the length after it starts at 12, which is not a multiple of
    // 8.
    putLe(head, 8, 1, 4);
    putLe(head, 12, 2076, 8);
    EXPECT_EQ(Bytes(im.sig.begin(), im.sig.begin() + 20), head);
    dilithium_sig_obj_t s{};
    // With no signature data the image is the head alone. The 24 below is the size of the object
    // in memory, a different measure from the image.
    EXPECT_EQ(xoq_enc_sig_dilithium_signature_image_size(&s), 20u);
    EXPECT_EQ(xoq_enc_sig_dilithium_sign_size(), 24u);
}

TEST(DilithiumSerial, ReadersCheckEveryField)
{
    using namespace sig_test::edits;
    using sig_test::Form;
    const Images im = makeImages();
    // Without this, a failed key generation would hand empty images to the edits below.
    ASSERT_FALSE(im.sig.empty());
    // Readers and free functions stand in the same order: private key, public key, signature.
    const sig_test::Readers readers = {
        {xoq_enc_sig_dilithium_read_private_key, xoq_enc_sig_dilithium_read_public_key,
         xoq_enc_sig_dilithium_read_signature},
        {xoq_enc_sig_dilithium_free_private_key, xoq_enc_sig_dilithium_free_public_key,
         xoq_enc_sig_dilithium_free_signature}};
    // Where a row's total matches its altered length, comparing the two isn't enough, and the size
    // set by the kind or the inner length has to decide. Kind 2 would need a public image of 12 +
    // 1472 = 1484 bytes, not 1196. The inner signature length must be exactly 2076, so 2075 and
    // 2077 both fail. UINT64_MAX - 19 plus 20 wraps to 0 and all ones plus 20 wraps to 19, so a
    // reader that simply adds the head could take a huge length for a small one.
    sig_test::expectReaders(
        readers, im,
        {
            {"private key as written", Form::Priv, none, true},
            {"public key as written", Form::Pub, none, true},
            {"signature as written", Form::Sig, none, true},
            {"private key one byte short", Form::Priv, shorter, false},
            {"public key one byte short", Form::Pub, shorter, false},
            {"signature one byte short", Form::Sig, shorter, false},
            {"private key one byte long", Form::Priv, longer, false},
            {"public key one byte long", Form::Pub, longer, false},
            {"signature one byte long", Form::Sig, longer, false},
            {"private key with a matching longer total", Form::Priv, longerTotal, false},
            {"public key with a matching longer total", Form::Pub, longerTotal, false},
            {"public key with a matching shorter total", Form::Pub, shorterTotal, false},
            {"signature with a matching longer total", Form::Sig, longerTotal, false},
            {"private key of kind 4", Form::Priv, kind(4), false},
            {"public key of kind 0xFFFFFFFF", Form::Pub, kind(0xFFFFFFFFu), false},
            {"public key relabelled kind 2", Form::Pub, kind(2), false},
            {"signature of kind 4", Form::Sig, kind(4), false},
            {"signature length beyond the total", Form::Sig, sigLen(2077), false},
            {"signature length that wraps when 20 is added", Form::Sig, sigLen(UINT64_MAX - 19),
             false},
            {"signature length of all ones", Form::Sig, sigLen(UINT64_MAX), false},
            {"signature length below the total", Form::Sig, sigLen(2075), false},
            {"head only", Form::Pub, headOnly, false},
            {"no bytes", Form::Sig, noBytes, false},
        });
}

TEST(DilithiumSerial, RoundTripThroughTheKeyFramework)
{
    const Images im = makeImages();
    enc_test::KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    // Each half is loaded on its own, and writing it out again must give back the same bytes.
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size()), 0);
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key.get(), im.priv.data(), im.priv.size()), 0);
    EXPECT_EQ(key->pub_size, 16u);
    EXPECT_EQ(key->priv_size, 16u);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key.get(), n); }), im.pub);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key.get(), n); }),
              im.priv);

    // The size works both ways: it goes in as the 2096 bytes of the image and comes back as the 24
    // of the signature object, which is what dec_na expects.
    size_t size = im.sig.size();
    void *sig = xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, im.sig.data(), &size);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(size, 24u);
    const uint8_t msg[32] = {9};
    // Shows that the loaded public key and the loaded signature work together, not just that each
    // was accepted.
    EXPECT_EQ(key->dec_na(key.get(), msg, sizeof msg, sig, size), 0u);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, sig);

    // Bytes the reader refuses leave the key without that half.
    EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size() - 1), -1);
    // The key held a good public half before the refused load, and that half is gone as well: a
    // failed load does not keep the old one.
    EXPECT_EQ(key->pub_size, 0u);
    EXPECT_EQ(key->pub, nullptr);
}

} // namespace
