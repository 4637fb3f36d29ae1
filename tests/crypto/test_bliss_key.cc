// The SIG_BLISS key type through the key framework and the signature object, and the byte
// layouts of its keys and signatures: what the writers produce and which bytes the readers
// refuse.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "sig_reader_cases.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_bliss.h"
#include "xoq_sign.h"

namespace {

using enc_test::KeyPtr;
using sig_test::Bytes;
using sig_test::Images;
using sig_test::take;

// Drives the SIG_BLISS key type through its slots in the key type table, through the readers and
// writers of its byte images, and through whole signature objects. Tests sign one fixed message,
// nearly always with a key derived from a seed, then alter a byte, a size or a pointer and check
// which layer refuses it. The images are little-endian: an 8-byte total, a 4-byte kind, then
// 4-byte values. Where randomness matters, a replacement random source is put in place for the
// length of a scope.
const char kSeed[] = "machine description of a test node";
const uint8_t kMsg[] = "usage receipt of a session";

uint64_t getLe(const Bytes &b, size_t at, int width)
{
    return sig_test::getLe(b.data() + at, width);
}

// The length comes from strlen, so the terminating zero is not part of the seed. The check that
// hashes kSeed by hand relies on the same length.
KeyPtr seededKey(const char *seed = kSeed)
{
    return KeyPtr(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_BLISS, nullptr, 0, seed, strlen(seed), 0));
}

// The size is that of the in-memory struct, not of the serialised signature. The coefficients sit
// behind pointers such as z1, so after a successful call the caller has to release them with
// bliss_b_signature_delete.
int sign(xoq_enc_key_t *key, bliss_signature_t *sig, size_t size = sizeof(bliss_signature_t))
{
    return xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_SIG_BLISS].sign(key, kMsg, sizeof kMsg, sig,
                                                                   size);
}

int verify(xoq_enc_key_t *key, bliss_signature_t *sig, size_t size = sizeof(bliss_signature_t))
{
    return xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_SIG_BLISS].verify(key, kMsg, sizeof kMsg, sig,
                                                                     size);
}

// Serialised keys of the generated kind and a signature of kMsg.
Images makeImages(xoq_enc_key_t *key)
{
    Images im;
    bliss_signature_t sig{};
    // A null key or a failed signing gives three empty images. Two empty images compare equal, so
    // a test that expects equality first has to check that one of them is filled.
    if (!key || sign(key, &sig) != 0) {
        return im;
    }
    im.priv = take([&](size_t *n) { return xoq_enc_key_serialize_priv_key(key, n); });
    im.pub = take([&](size_t *n) { return xoq_enc_key_serialize_pub_key(key, n); });
    im.sig = take(
        [&](size_t *n) { return xoq_enc_key_serialize_sign(XOQ_ENC_KEY_TYPE_SIG_BLISS, &sig, n); });
    bliss_b_signature_delete(&sig);
    return im;
}

TEST(BlissKey, RowSlotsAndGeneratedLayouts)
{
    enc_test::expectOnlySlots(
        xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_SIG_BLISS],
        {"sign", "verify", "make_public_key", "public_key_size", "init", "generate", "delete_key"});
    EXPECT_STREQ(xoq_enc_key_type_name(20), "SIG_BLISS");
    KeyPtr key = seededKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->type, 20);
    // These two sizes do not count the coefficients, which the structs only point to; the
    // serialised forms below take 6156 and 2060 bytes.
    EXPECT_EQ(key->priv_size, 32u);
    EXPECT_EQ(key->pub_size, 16u);
    EXPECT_EQ(key->bob_shared_key, nullptr);
    EXPECT_EQ(key->alice_shared_key, nullptr);
    EXPECT_EQ(key->enc, nullptr);
    EXPECT_EQ(static_cast<bliss_private_key_t *>(key->priv)->kind, 4);
    EXPECT_EQ(xoq_enc_key_public_key_size(key.get()), 16u);

    const Images im = makeImages(key.get());
    // With 512 coefficients of 4 bytes, one polynomial takes 2048 bytes. The public key is 12 +
    // 2048 = 2060, the private key 12 + 3 * 2048 = 6156, and the signature 12 + 2 * 2048 + 39 * 4
    // = 4264, the last part being the challenge indices.
    struct Row {
        const Bytes &image;
        size_t size;
    } rows[] = {{im.pub, 2060}, {im.priv, 6156}, {im.sig, 4264}};
    for (const Row &r : rows) {
        // Fatal on a mismatch, because getLe works from a bare pointer and would read past the end
        // of an empty image.
        ASSERT_EQ(r.image.size(), r.size);
        EXPECT_EQ(getLe(r.image, 0, 8), r.size) << "total first";
        EXPECT_EQ(getLe(r.image, 8, 4), 4u) << "then the kind";
    }
    // the public key's coefficients close both key images
    EXPECT_TRUE(std::equal(im.pub.begin() + 12, im.pub.end(), im.priv.end() - 2048));
}

TEST(BlissKey, KindZeroLayoutsHaveTheirSizes)
{
    bliss_private_key_t priv{};
    bliss_public_key_t pub{};
    bliss_signature_t sig{};
    // Only the first byte is 1 and the rest are zero. The one pool serves key generation first and
    // signing after it, so the order of the calls decides what each of them draws.
    uint8_t seed[64] = {1};
    entropy_t pool;
    bliss_b_entropy_init(&pool, seed);
    ASSERT_EQ(bliss_b_private_key_gen(&priv, BLISS_B_0, &pool), 0);
    ASSERT_EQ(bliss_b_public_key_extract(&pub, &priv), 0);
    ASSERT_EQ(bliss_b_sign(&sig, &priv, kMsg, sizeof kMsg, &pool), 0);
    const Bytes p = take([&](size_t *n) { return xoq_enc_sig_bliss_write_public_key(&pub, n); });
    const Bytes s = take([&](size_t *n) { return xoq_enc_sig_bliss_write_private_key(&priv, n); });
    const Bytes g = take([&](size_t *n) { return xoq_enc_sig_bliss_write_signature(&sig, n); });
    // Kind 0 has 256 coefficients, so a polynomial takes 1024 bytes: 12 + 1024 = 1036, 12 + 3 *
    // 1024 = 3084, and 12 + 2 * 1024 + 12 * 4 = 2108 with its 12 challenge indices.
    EXPECT_EQ(p.size(), 1036u);
    EXPECT_EQ(s.size(), 3084u);
    EXPECT_EQ(g.size(), 2108u);
    EXPECT_EQ(getLe(g, 8, 4), 0u);

    // read back, the signature still verifies against the read public key
    auto *rp = static_cast<bliss_public_key_t *>(xoq_enc_sig_bliss_read_public_key(p.data(), 1036));
    auto *rs = static_cast<bliss_signature_t *>(xoq_enc_sig_bliss_read_signature(g.data(), 2108));
    ASSERT_NE(rp, nullptr);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(bliss_b_verify(rs, rp, kMsg, sizeof kMsg), 0);
    EXPECT_EQ(0, memcmp(rs->c, sig.c, 12 * 4));
    // What a reader returns goes back through the matching xoq_enc_sig_bliss_free function, while
    // the structs on the stack are emptied with the bliss_b delete functions.
    xoq_enc_sig_bliss_free_public_key(rp);
    xoq_enc_sig_bliss_free_signature(rs);

    // A plain struct copy that shares its buffers with sig. Only sig is deleted at the end;
    // deleting both would free the same memory twice.
    bliss_signature_t unknown = sig;
    unknown.kind = 5;
    // Starts at a non-zero value so that the later check proves the failing writer itself sets the
    // size to 0.
    size_t n = 99;
    EXPECT_EQ(xoq_enc_sig_bliss_write_signature(&unknown, &n), nullptr);
    EXPECT_EQ(n, 0u);
    bliss_b_private_key_delete(&priv);
    bliss_b_public_key_delete(&pub);
    bliss_b_signature_delete(&sig);
}

TEST(BlissKey, ReadersTakeOnlyExactImagesOfTheirKind)
{
    KeyPtr key = seededKey();
    const Images im = makeImages(key.get());
    ASSERT_FALSE(im.sig.empty());
    using namespace sig_test::edits;
    using sig_test::Form;
    // a kind-1 signature is 4200 bytes: an image of kind 4's size claiming kind 1 is refused
    auto outOfRange = [](size_t at, uint32_t v) {
        // Overwrites one 4-byte value and leaves the length and the total alone, so a refusal can
        // only come from the value.
        return [at, v](Bytes &b, size_t &) { sig_test::putLe(b, at, v, 4); };
    };
    // Offsets are 12 + 4 * index. Index 515 is coefficient 3 of the second polynomial, since 515 -
    // 512 = 3. That polynomial holds 2g-1, so its range is lopsided: -5 belongs to g = -2 and is
    // taken, while 5 would need g = 3 and is refused. Index 1024 is the first challenge index,
    // after two polynomials; the reader lets 600 through and leaves the refusal to verification.
    const std::vector<sig_test::ReaderCase> cases = {
        {"public key as written", Form::Pub, none, true},
        {"private key as written", Form::Priv, none, true},
        {"signature as written", Form::Sig, none, true},
        {"public key one byte short", Form::Pub, shorter, false},
        {"public key one byte long", Form::Pub, longer, false},
        {"signature with its total one longer", Form::Sig, longerTotal, false},
        {"private key with its total one shorter", Form::Priv, shorterTotal, false},
        {"head only", Form::Pub, headOnly, false},
        {"no bytes", Form::Sig, noBytes, false},
        {"public key of kind 5", Form::Pub, kind(5), false},
        {"signature of kind 1 at kind 4's size", Form::Sig, kind(1), false},
        {"private key of kind 0 at kind 4's size", Form::Priv, kind(0), false},
        {"public coefficient q", Form::Pub, outOfRange(12 + 4 * 7, 12289), false},
        {"public coefficient -1", Form::Pub, outOfRange(12 + 4 * 7, 0xFFFFFFFF), false},
        {"secret f coefficient 3", Form::Priv, outOfRange(12 + 4 * 3, 3), false},
        {"secret 2g-1 coefficient 5", Form::Priv, outOfRange(12 + 4 * 515, 5), false},
        {"secret 2g-1 coefficient -5", Form::Priv, outOfRange(12 + 4 * 515, 0xFFFFFFFB), true},
        {"signature index past n (verification refuses it)", Form::Sig,
         outOfRange(12 + 4 * 1024, 600), true},
    };
    // Readers and free functions stand in the same order, private, public, signature, so that each
    // object is released by its own kind of function.
    const sig_test::Readers readers = {
        {xoq_enc_sig_bliss_read_private_key, xoq_enc_sig_bliss_read_public_key,
         xoq_enc_sig_bliss_read_signature},
        {xoq_enc_sig_bliss_free_private_key, xoq_enc_sig_bliss_free_public_key,
         xoq_enc_sig_bliss_free_signature}};
    sig_test::expectReaders(readers, im, cases);
}

TEST(BlissKey, SeedsDecideTheKeyPair)
{
    // Each temporary key lives until its own initialiser is complete, which is long enough because
    // makeImages returns copies of the bytes.
    const Images a = makeImages(seededKey().get()), b = makeImages(seededKey().get());
    ASSERT_FALSE(a.priv.empty());
    EXPECT_EQ(a.priv, b.priv);
    EXPECT_EQ(a.pub, b.pub);
    EXPECT_NE(a.sig, b.sig) << "each signature draws a fresh pool";
    EXPECT_NE(makeImages(seededKey("another machine").get()).pub, a.pub);
    KeyPtr r1(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_BLISS, nullptr, 0, nullptr, 0, 0));
    KeyPtr r2(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_BLISS, nullptr, 0, nullptr, 0, 0));
    EXPECT_NE(makeImages(r1.get()).pub, makeImages(r2.get()).pub) << "no seed: random keys";

    // regression guard: the seeded public key of this code (no outside reference exists)
    uint8_t digest[32];
    unsigned len = 0;
    EVP_Digest(a.pub.data(), a.pub.size(), digest, &len, EVP_sha256(), nullptr);
    EXPECT_EQ(xoq_test::toHex(digest, 32),
              "7c42766fd0d0958ebe0f5489319702c26cc5ff3bb6e954bf878a4e45d25aa339");

    // the pool seed of a seeded key is SHA3-512 of the seed, the kind 4
    uint8_t poolSeed[64];
    // Repeats the derivation by hand: the 64-byte digest of the seed fills the pool, and the first
    // thing drawn from it is a kind 4 private key. A change to the hash, the seed length or the
    // kind alters every seeded key, and this comparison shows it.
    EVP_Digest(kSeed, strlen(kSeed), poolSeed, &len, EVP_sha3_512(), nullptr);
    entropy_t pool;
    bliss_b_entropy_init(&pool, poolSeed);
    bliss_private_key_t priv{};
    ASSERT_EQ(bliss_b_private_key_gen(&priv, BLISS_B_4, &pool), 0);
    EXPECT_EQ(take([&](size_t *n) { return xoq_enc_sig_bliss_write_private_key(&priv, n); }),
              a.priv);
    bliss_b_private_key_delete(&priv);
}

TEST(BlissKey, SignAndVerifySlots)
{
    xoq_test::CLogCapture log;
    KeyPtr key = seededKey();
    bliss_signature_t sig{};
    // 32 is the smallest size taken and 31 is one short of it. The refused call comes first, on an
    // empty struct, so there is nothing to release before the real signing.
    EXPECT_EQ(sign(key.get(), &sig, 31), -1);
    EXPECT_TRUE(log.contains("bad signature size"));
    ASSERT_EQ(sign(key.get(), &sig, 32), 0);
    EXPECT_EQ(verify(key.get(), &sig, 32), 0);
    EXPECT_EQ(verify(key.get(), &sig, 31), -1);
    // Picks a value sure to differ from the old one: 0 becomes 1 and anything else becomes 0.
    sig.c[0] = sig.c[0] == 0 ? 1 : 0;
    EXPECT_NE(verify(key.get(), &sig, 32), 0);
    bliss_b_signature_delete(&sig);

    bliss_public_key_t pub{};
    // The slot fills a struct owned by the test with its own coefficient buffer, hence the
    // separate delete. The result must match the public half made at generation.
    ASSERT_EQ(xoq_enc_key_make_public_key(key.get(), &pub), 0);
    auto *own = static_cast<bliss_public_key_t *>(key->pub);
    EXPECT_EQ(0, memcmp(pub.a, own->a, 512 * 4));
    bliss_b_public_key_delete(&pub);
    auto *priv = static_cast<bliss_private_key_t *>(key->priv);
    int32_t *a = priv->a;
    // Taking away the coefficients the extraction needs forces it to fail. The pointer is put back
    // at the end so that the key's deleter can still release the buffer.
    priv->a = nullptr;
    EXPECT_EQ(xoq_enc_key_make_public_key(key.get(), &pub), -1);
    EXPECT_TRUE(log.contains("Can't extract public key from the private one"));
    priv->a = a;
}

TEST(BlissKey, FailingRandomSourceFailsSigningAndUnseededGeneration)
{
    xoq_test::CLogCapture log;
    KeyPtr key = seededKey();
    {
        // Holds for this block only. The key above was made before it, so signing is what fails
        // here and not the key.
        enc_test::FixedRandom broken({0}, true);
        bliss_signature_t sig{};
        EXPECT_EQ(sign(key.get(), &sig), -1);
        // A failed signing leaves no buffer behind, so this signature needs no delete.
        EXPECT_EQ(sig.z1, nullptr);
        KeyPtr none(
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_BLISS, nullptr, 0, nullptr, 0, 0));
        // Failed generation still returns a key object, with null halves and a private size of 0.
        // A caller therefore has to look at priv or priv_size, not just at the returned pointer.
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->priv, nullptr);
        EXPECT_EQ(none->priv_size, 0u);
        EXPECT_EQ(none->pub, nullptr);
        EXPECT_TRUE(log.contains("Error"));
        KeyPtr seeded = seededKey();
        EXPECT_EQ(seeded->priv_size, 32u) << "a seed needs no random bytes";
    }
    {
        // a fixed source gives a fixed signature: the pool is all the signer's randomness
        enc_test::FixedRandom fixed({7, 1, 9});
        bliss_signature_t s1{}, s2{};
        ASSERT_EQ(sign(key.get(), &s1), 0);
        ASSERT_EQ(sign(key.get(), &s2), 0);
        EXPECT_EQ(0, memcmp(s1.z1, s2.z1, 512 * 4));
        bliss_b_signature_delete(&s1);
        bliss_b_signature_delete(&s2);
    }
}

TEST(BlissKey, SignatureObjectsVerifyAndRefuseTampering)
{
    KeyPtr key = seededKey();
    xoq_sign_t *s = xoq_sign_create(key.get(), kMsg, sizeof kMsg, 0);
    ASSERT_NE(s, nullptr);
    // The signature object carries the serialised public key, 2060 bytes, followed directly by the
    // serialised signature, 4264 bytes, so it can be verified without the key object.
    EXPECT_EQ(s->type, 0x0001u);
    EXPECT_EQ(s->pkey_size, 2060u);
    EXPECT_EQ(s->sign_size, 4264u);
    EXPECT_EQ(xoq_sign_verify(s, kMsg, sizeof kMsg), 1);
    Bytes other(kMsg, kMsg + sizeof kMsg);
    // Flips the lowest bit of the first byte, which turns 'u' into 't'.
    other[0] ^= 1;
    EXPECT_EQ(xoq_sign_verify(s, other.data(), other.size()), 0);
    // a changed challenge index inside the serialised signature
    uint8_t *c0 = s->pkey_n_sign + 2060 + 12 + 8 * 512;
    c0[0] ^= 1;
    EXPECT_EQ(xoq_sign_verify(s, kMsg, sizeof kMsg), 0);
    // The same XOR again restores the byte, so the next check starts from a valid signature.
    c0[0] ^= 1;
    // a signature of kind 0 under a public key of kind 4 never verifies
    uint8_t *kind = s->pkey_n_sign + 2060 + 8;
    kind[0] = 0;
    EXPECT_EQ(xoq_sign_verify(s, kMsg, sizeof kMsg), -5) << "kind 0 at kind 4's size";
    kind[0] = 4;
    // Shows that both edits were undone completely and that the refusals came from them alone.
    EXPECT_EQ(xoq_sign_verify(s, kMsg, sizeof kMsg), 1);
    free(s);
}

} // namespace
