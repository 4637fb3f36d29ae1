// Byte layouts of SIG_DILITHIUM keys and signatures: what the writers produce and which bytes
// the readers refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_dilithium.h"

namespace {

using Bytes = std::vector<uint8_t>;

void putLe(Bytes &b, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

// Calls a writer that reports its size through the pointer, and keeps its bytes.
template <typename Writer> Bytes take(Writer write)
{
    size_t size = 0;
    void *p = write(&size);
    Bytes out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? size : 0));
    free(p);
    return out;
}

struct Images {
    Bytes priv, pub, sig;
};

// Serialised kind-1 keys and a signature over 32 bytes.
Images makeImages()
{
    dilithium_pub_key_obj_t pub{};
    dilithium_priv_key_obj_t priv{};
    dilithium_sig_obj_t sig{};
    const uint8_t msg[32] = {9};
    Images im;
    if (dilithium_sign_keypair(&pub, &priv, 1, "seed", 4) != 0 ||
        dilithium_sign_sign(&sig, msg, sizeof msg, &priv) != 0)
        return im;
    im.priv = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_private_key(&priv, n); });
    im.pub = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_public_key(&pub, n); });
    im.sig = take([&](size_t *n) { return xoq_enc_sig_dilithium_write_signature(&sig, n); });
    dilithium_signature_delete(&sig);
    dilithium_keys_delete(&priv, &pub);
    return im;
}

TEST(DilithiumSerial, WrittenLayouts)
{
    Images im = makeImages();
    ASSERT_EQ(im.priv.size(), 2812u);
    ASSERT_EQ(im.pub.size(), 1196u);
    ASSERT_EQ(im.sig.size(), 2096u);
    Bytes head(20, 0);
    putLe(head, 0, 2096, 8);
    putLe(head, 8, 1, 4);
    putLe(head, 12, 2076, 8);
    EXPECT_EQ(Bytes(im.sig.begin(), im.sig.begin() + 20), head);
    dilithium_sig_obj_t s{};
    EXPECT_EQ(xoq_enc_sig_dilithium_signature_image_size(&s), 20u);
    EXPECT_EQ(xoq_enc_sig_dilithium_sign_size(), 24u);
}

enum class Form { Priv, Pub, Sig };

void *readForm(Form f, const Bytes &b, size_t size)
{
    const void *p = b.empty() ? nullptr : b.data();
    switch (f) {
    case Form::Priv:
        return xoq_enc_sig_dilithium_read_private_key(p, size);
    case Form::Pub:
        return xoq_enc_sig_dilithium_read_public_key(p, size);
    default:
        return xoq_enc_sig_dilithium_read_signature(p, size);
    }
}

void freeForm(Form f, void *obj)
{
    if (f == Form::Priv)
        xoq_enc_sig_dilithium_free_private_key(obj);
    else if (f == Form::Pub)
        xoq_enc_sig_dilithium_free_public_key(obj);
    else
        xoq_enc_sig_dilithium_free_signature(obj);
}

struct ReaderCase {
    const char *what;
    Form form;
    std::function<void(Bytes &, size_t &)> edit; // changes the image and/or the size given
    bool accepted;
};

TEST(DilithiumSerial, ReadersCheckEveryField)
{
    const Images im = makeImages();
    ASSERT_FALSE(im.sig.empty());
    auto none = [](Bytes &, size_t &) {};
    auto shorter = [](Bytes &, size_t &n) { --n; };
    auto longer = [](Bytes &b, size_t &n) { b.push_back(0); ++n; };
    auto longerTotal = [](Bytes &b, size_t &n) { b.push_back(0); putLe(b, 0, ++n, 8); };
    auto shorterTotal = [](Bytes &b, size_t &n) { b.pop_back(); putLe(b, 0, --n, 8); };
    auto kind = [](uint32_t k) { return [k](Bytes &b, size_t &) { putLe(b, 8, k, 4); }; };
    auto sigLen = [](uint64_t len) { return [len](Bytes &b, size_t &) { putLe(b, 12, len, 8); }; };
    const ReaderCase cases[] = {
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
        {"signature length that wraps when 20 is added", Form::Sig, sigLen(UINT64_MAX - 19), false},
        {"signature length of all ones", Form::Sig, sigLen(UINT64_MAX), false},
        {"signature length below the total", Form::Sig, sigLen(2075), false},
        {"head only", Form::Pub, [](Bytes &b, size_t &n) { b.resize(11); n = 11; putLe(b, 0, 11, 8); }, false},
        {"no bytes", Form::Sig, [](Bytes &b, size_t &n) { b.clear(); n = 0; }, false},
    };
    for (const auto &c : cases) {
        Bytes b = c.form == Form::Priv ? im.priv : c.form == Form::Pub ? im.pub : im.sig;
        size_t size = b.size();
        c.edit(b, size);
        void *obj = readForm(c.form, b, size);
        EXPECT_EQ(obj != nullptr, c.accepted) << c.what;
        if (obj)
            freeForm(c.form, obj);
    }
}

TEST(DilithiumSerial, RoundTripThroughTheKeyFramework)
{
    const Images im = makeImages();
    enc_test::KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size()), 0);
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key.get(), im.priv.data(), im.priv.size()), 0);
    EXPECT_EQ(key->pub_size, 16u);
    EXPECT_EQ(key->priv_size, 16u);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key.get(), n); }), im.pub);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key.get(), n); }), im.priv);

    size_t size = im.sig.size();
    void *sig = xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, im.sig.data(), &size);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(size, 24u);
    const uint8_t msg[32] = {9};
    EXPECT_EQ(key->dec_na(key.get(), msg, sizeof msg, sig, size), 0u);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, sig);

    // Bytes the reader refuses leave the key without that half.
    EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size() - 1), -1);
    EXPECT_EQ(key->pub_size, 0u);
    EXPECT_EQ(key->pub, nullptr);
}

} // namespace
