// The SIG_TESLA key type through the key framework and the signature object, and the byte
// layouts of its keys and signatures: what the writers produce and which bytes the readers
// refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_tesla.h"
#include "xoq_sign.h"

namespace {

using Bytes = std::vector<uint8_t>;
using enc_test::KeyPtr;

const char kSeed[] = "machine description of a test node";
const uint8_t kMsg[] = "usage receipt of a session";

void putLe(Bytes &b, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

uint64_t getLe(const Bytes &b, size_t at, int width)
{
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(b[at + i]) << 8 * i;
    return v;
}

template <typename Writer> Bytes take(Writer write)
{
    size_t size = 0;
    void *p = write(&size);
    Bytes out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? size : 0));
    free(p);
    return out;
}

KeyPtr seededKey()
{
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_TESLA, nullptr, 0, kSeed,
                                           sizeof kSeed - 1, 0));
}

struct Images {
    Bytes priv, pub, sig;
};

// Serialised keys of the generated kind and a signature of kMsg.
Images makeImages(xoq_enc_key_t *key)
{
    Images im;
    tesla_signature_t sig{};
    if (!key || key->enc_na(key, kMsg, sizeof kMsg, &sig, sizeof sig) != 24)
        return im;
    im.priv = take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key, n); });
    im.pub = take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key, n); });
    im.sig = take([&](size_t *n) { return xoq_enc_key_serialize_sign(XOQ_ENC_KEY_TYPE_SIG_TESLA, &sig, n); });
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
    ASSERT_EQ(im.pub.size(), 3116u);
    ASSERT_EQ(im.priv.size(), 4172u);
    ASSERT_EQ(im.sig.size(), 2868u);
    EXPECT_EQ(getLe(im.pub, 0, 8), 3116u);
    EXPECT_EQ(getLe(im.pub, 8, 4), 2u);
    EXPECT_EQ(0, memcmp(im.pub.data() + 12, pub->data, 3104));
    EXPECT_EQ(getLe(im.sig, 0, 8), 2868u);
    EXPECT_EQ(getLe(im.sig, 8, 4), 2u);
    EXPECT_EQ(getLe(im.sig, 12, 8), 2848u);
    // The same seed gives the same key.
    KeyPtr again = seededKey();
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(again.get(), n); }), im.pub);
    EXPECT_EQ(xoq_enc_sig_tesla_sign_size(), 24u);
    tesla_signature_t empty{};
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
        EXPECT_EQ(key->enc_na(key.get(), kMsg, sizeof kMsg, &sig, 23), 0u);
        EXPECT_TRUE(log.contains("bad signature size"));
    }
    ASSERT_EQ(key->enc_na(key.get(), kMsg, sizeof kMsg, &sig, sizeof sig), 24u);
    {
        xoq_test::CLogCapture log;
        EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, &sig, 23), static_cast<size_t>(-1));
        EXPECT_TRUE(log.contains("bad signature size"));
    }
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, &sig, sizeof sig), 0u);
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg - 1, &sig, sizeof sig), static_cast<size_t>(-3));
    tesla_signature_delete(&sig);
}

enum class Form { Priv, Pub, Sig };

void *readForm(Form f, const Bytes &b, size_t size)
{
    const void *p = b.empty() ? nullptr : b.data();
    switch (f) {
    case Form::Priv:
        return xoq_enc_sig_tesla_read_private_key(p, size);
    case Form::Pub:
        return xoq_enc_sig_tesla_read_public_key(p, size);
    default:
        return xoq_enc_sig_tesla_read_signature(p, size);
    }
}

void freeForm(Form f, void *obj)
{
    if (f == Form::Priv)
        xoq_enc_sig_tesla_free_private_key(obj);
    else if (f == Form::Pub)
        xoq_enc_sig_tesla_free_public_key(obj);
    else
        xoq_enc_sig_tesla_free_signature(obj);
}

struct ReaderCase {
    const char *what;
    Form form;
    std::function<void(Bytes &, size_t &)> edit; // changes the image and/or the size given
    bool accepted;
};

TEST(TeslaKey, ReadersCheckEveryField)
{
    KeyPtr key = seededKey();
    const Images im = makeImages(key.get());
    ASSERT_FALSE(im.sig.empty());
    auto none = [](Bytes &, size_t &) {};
    auto shorter = [](Bytes &, size_t &n) { --n; };
    auto longer = [](Bytes &b, size_t &n) { b.push_back(0); ++n; };
    auto longerTotal = [](Bytes &b, size_t &n) { b.push_back(0); putLe(b, 0, ++n, 8); };
    auto shorterTotal = [](Bytes &b, size_t &n) { b.pop_back(); putLe(b, 0, --n, 8); };
    auto kind = [](uint32_t k) { return [k](Bytes &b, size_t &) { putLe(b, 8, k, 4); }; };
    auto sigLen = [](uint64_t len) { return [len](Bytes &b, size_t &) { putLe(b, 12, len, 8); }; };
    auto sigLenAndTotal = [](uint64_t len) {
        return [len](Bytes &b, size_t &n) {
            b.resize(20 + len);
            n = b.size();
            putLe(b, 0, n, 8);
            putLe(b, 12, len, 8);
        };
    };
    const ReaderCase cases[] = {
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
        {"signature length that wraps when 20 is added", Form::Sig, sigLen(UINT64_MAX - 19), false},
        {"signature length below the total", Form::Sig, sigLen(2847), false},
        {"longer signature with a matching total", Form::Sig, sigLenAndTotal(2849), false},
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
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key.get(), n); }), im.priv);

    size_t size = im.sig.size();
    void *sig = xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_SIG_TESLA, im.sig.data(), &size);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(key->dec_na(key.get(), kMsg, sizeof kMsg, sig, size), 0u);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_SIG_TESLA, sig);

    EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), im.pub.data(), im.pub.size() - 1), -1);
    EXPECT_EQ(key->pub_size, 0u);
    EXPECT_EQ(key->pub, nullptr);
}

} // namespace
