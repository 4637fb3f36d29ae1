// Certificates: the node certificate generated from a seed, the registry, signature chains and
// metadata items (including items shorter than their type, as a file may hold them).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_cert.h"
#include "xoq_enc_key_serialize.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Exercises certificates from creation to deletion: keys made from a seed or at random, lookup by
// name in a shared registry, chains of signatures by other certificates, and typed metadata.
// Creating a certificate registers it and deleting it removes it, so every test holds its
// certificates in owning pointers and leaves the registry empty for the next. Metadata is stored
// as raw bytes under a name, and the getters are checked for what they return when an item is
// missing, of another type or too short. Error paths are recognised by the captured log text.
const char kSeed[] = "hardware description";

// Gives an empty vector when the key cannot be serialised. The serialiser's buffer belongs to the
// caller, so it is copied and then freed.
Bytes pubBytes(const xoq_enc_key_t *key)
{
    size_t n = 0;
    void *p = xoq_enc_key_serialize_pub_key(key, &n);
    Bytes out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? n : 0));
    free(p);
    return out;
}

// Deleting through xoq_cert_delete also takes the certificate out of the registry. A certificate
// released any other way would stay listed and upset later tests that look up names or expect an
// empty list.
struct CertDeleter {
    void operator()(xoq_cert_t *c) const { xoq_cert_delete(c); }
};
using CertPtr = std::unique_ptr<xoq_cert_t, CertDeleter>;

// The seed length is sizeof kSeed - 1, which leaves out the terminating zero. Every call yields
// the same key pair whatever the name, so tests that need different keys use
// xoq_cert_generate_mem.
CertPtr nodeCert(const char *name = "private")
{
    return CertPtr(xoq_cert_generate_mem_with_seed(name, XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, kSeed,
                                                   sizeof kSeed - 1));
}

TEST(Cert, NodeCertificateFromSeed)
{
    CertPtr a = nodeCert();
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->name, "private");
    // A key made directly from the same type and seed has the same public half, so the certificate
    // adds nothing of its own, such as its name, to the derivation.
    enc_test::KeyPtr direct(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0,
                                                     kSeed, sizeof kSeed - 1, 0));
    EXPECT_EQ(pubBytes(a->enc_key), pubBytes(direct.get()));
    EXPECT_EQ(xoq_cert_sign_output_size(a.get(), 0), 24u);

    CertPtr b = nodeCert();
    ASSERT_TRUE(b);
    EXPECT_EQ(pubBytes(a->enc_key), pubBytes(b->enc_key));
    // both registered; a lookup finds the first until it is gone
    EXPECT_EQ(xoq_cert_find_registered("private"), a.get());
    a.reset();
    EXPECT_EQ(xoq_cert_find_registered("private"), b.get());
    b.reset();
    EXPECT_EQ(xoq_cert_find_registered("private"), nullptr);

    xoq_pkey_t *rec = nullptr;
    CertPtr c = nodeCert("pk");
    rec = xoq_cert_to_pkey(c.get());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->type, 0x0903u);
    EXPECT_EQ(rec->size, 1196u);
    // The record is a separate allocation owned by the caller; deleting the certificate does not
    // release it.
    free(rec);
}

TEST(Cert, LongNamesAreCut)
{
    // Of 45 characters the first 39 are kept. Lookup compares with the stored name, so the full
    // name finds nothing and its first 39 characters do. Two long names that differ only after
    // that point would end up the same.
    const std::string name45(45, 'n');
    CertPtr c(xoq_cert_new(name45.c_str()));
    ASSERT_TRUE(c);
    EXPECT_EQ(std::string(c->name), name45.substr(0, 39));
    // A certificate made by name alone has no key until one is given to it, yet it is registered
    // like any other.
    EXPECT_EQ(c->enc_key, nullptr);
    EXPECT_EQ(xoq_cert_find_registered(name45.c_str()), nullptr);
    EXPECT_EQ(xoq_cert_find_registered(name45.substr(0, 39).c_str()), c.get());
}

TEST(Cert, ListInRegistrationOrder)
{
    // Holds only if every earlier test in the process has deleted its certificates.
    EXPECT_EQ(xoq_cert_list_all(), nullptr);
    // The name "one" is used twice on purpose: the list holds both entries, while a lookup by name
    // would return only the first.
    CertPtr a(xoq_cert_new("one")), b(xoq_cert_new("two")), c(xoq_cert_new("one"));
    xoq_list_t *all = xoq_cert_list_all();
    std::vector<void *> got;
    for (xoq_list_t *i = all; i; i = i->next) {
        got.push_back(i->data);
    }
    // Frees the list nodes but not the certificates, which the owning pointers still hold. The
    // pointers were copied out first because the nodes are gone after this.
    xoq_list_free(all);
    EXPECT_EQ(got, (std::vector<void *>{a.get(), b.get(), c.get()}));
    b.reset();
    all = xoq_cert_list_all();
    EXPECT_EQ(xoq_list_length(all), 2u);
    xoq_list_free(all);
}

TEST(Cert, GenerationFailureGivesNoCertificate)
{
    xoq_test::CLogCapture log;
    {
        // Unseeded generation needs random bytes, so it fails in this block. The block closes
        // before the same name is generated again further down, where it has to succeed.
        enc_test::FixedRandom failing({0}, true);
        EXPECT_EQ(xoq_cert_generate_mem("random", XOQ_ENC_KEY_TYPE_SIG_DILITHIUM), nullptr);
    }
    EXPECT_EQ(xoq_cert_generate_mem_with_seed("none", 9, kSeed, 4), nullptr);
    EXPECT_EQ(xoq_cert_generate_mem_with_seed("none", 24, kSeed, 4), nullptr);
    // One message for each of the three attempts: the failing random source, type 9 and type 24.
    EXPECT_EQ(log.count("Can't generate key in memory!"), 3u);
    // A failed attempt leaves no half-made entry under its name, so the name is free for the retry
    // that follows.
    EXPECT_EQ(xoq_cert_find_registered("random"), nullptr);
    CertPtr fresh(xoq_cert_generate_mem("random", XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    ASSERT_TRUE(fresh);
    CertPtr seeded = nodeCert("seeded");
    EXPECT_NE(pubBytes(fresh->enc_key), pubBytes(seeded->enc_key));
}

TEST(Cert, SignatureChain)
{
    // The subject's key comes from the seed, but both signers get random keys. With seeded keys
    // all three would be equal, and the comparisons below could not tell one signer from the
    // other.
    CertPtr subject = nodeCert("subject");
    CertPtr ca1(xoq_cert_generate_mem("ca1", XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    CertPtr ca2(xoq_cert_generate_mem("ca2", XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    ASSERT_EQ(xoq_cert_add_cert_sign(subject.get(), ca1.get()), 0);
    ASSERT_EQ(xoq_cert_add_cert_sign(subject.get(), ca2.get()), 0);
    EXPECT_EQ(xoq_cert_count_cert_sign(subject.get()), 2u);

    const xoq_cert_sign_item_t *first = subject->pvt->signs;
    ASSERT_NE(first, nullptr);
    const xoq_cert_sign_item_t *second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    // New entries go to the end, and the head's prev points to the last one, so the tail is
    // reached without a walk. Only next ends in null; a loop that follows prev until null would
    // never stop.
    EXPECT_EQ(first->prev, second) << "the first entry names the last";
    EXPECT_EQ(second->prev, first);

    const Bytes signedKey = pubBytes(subject->enc_key);
    // What a signer signs is the subject's serialised public key, not its name or metadata, so
    // changing those does not invalidate the chain.
    EXPECT_EQ(xoq_sign_verify(first->sign, signedKey.data(), signedKey.size()), 1);
    EXPECT_EQ(xoq_sign_verify(second->sign, signedKey.data(), signedKey.size()), 1);
    EXPECT_EQ(xoq_cert_compare_with_sign(ca1.get(), first->sign), 0);
    EXPECT_EQ(xoq_cert_compare_with_sign(ca2.get(), second->sign), 0);
    // Guards against a comparison that accepts any signature of the right type and length: both
    // signers share these, and only the key bytes differ.
    EXPECT_NE(xoq_cert_compare_with_sign(ca1.get(), second->sign), 0);
}

TEST(Cert, CompareWithSign)
{
    CertPtr c = nodeCert("cmp");
    xoq_sign_t *own = xoq_cert_sign(c.get(), "abc", 3, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(xoq_cert_compare_with_sign(c.get(), own), 0);
    const Bytes pub = pubBytes(c->enc_key);
    // Packs an object whose public key is one byte short, to reach the length check while the type
    // still matches. Its one-byte signature is a filler, since comparing never verifies it.
    xoq_sign_t *shorter = xoq_sign_pack(c->enc_key, "s", 1, pub.data(), pub.size() - 1);
    EXPECT_EQ(xoq_cert_compare_with_sign(c.get(), shorter), -2);
    // Changes the type in place, after the successful comparison above, so only the type can cause
    // the -1. A null on either side gives the same code, while -2 is kept for a key of another
    // length.
    own->type = XOQ_SIGN_TYPE_PICNIC;
    EXPECT_EQ(xoq_cert_compare_with_sign(c.get(), own), -1);
    EXPECT_EQ(xoq_cert_compare_with_sign(nullptr, shorter), -1);
    EXPECT_EQ(xoq_cert_compare_with_sign(c.get(), nullptr), -1);
    free(own);
    free(shorter);
}

TEST(Cert, ChainNeedsAPublicKey)
{
    xoq_test::CLogCapture log;
    CertPtr bare(xoq_cert_new("bare"));
    CertPtr signer = nodeCert("signer");
    // The subject has no public key, so there is nothing to sign. The call fails before an entry
    // is added, and the count stays 0.
    EXPECT_EQ(xoq_cert_add_cert_sign(bare.get(), signer.get()), -1);
    EXPECT_EQ(xoq_cert_count_cert_sign(bare.get()), 0u);
    EXPECT_TRUE(
        log.contains("No public key in cert \"bare\" that we are trying to sign with \"signer\""));
}

// One row of the getter table. Storing and checking are separate steps so that the loop can give
// each row a new certificate and a new log capture.
struct GetterCase {
    const char *what;
    std::function<void(xoq_cert_t *)> store; // puts item "x" into the certificate
    std::function<void(xoq_cert_t *)> check;
    const char *message; // expected debug message, or nullptr
};

TEST(CertMeta, TypedGetters)
{
    // The inner function captures type and value by copy, because it runs later from the table,
    // when the arguments of the outer call are gone.
    auto raw = [](uint8_t type, Bytes value) {
        return [=](xoq_cert_t *c) {
            xoq_cert_add_meta(c, "x", type, value.data(), static_cast<uint32_t>(value.size()));
        };
    };
    auto nothing = [](xoq_cert_t *) {};
    // The numbers given to raw are the item types: 0 string, 1 bool, 2 int, 3 u64, 4 int64, 5
    // sign, 6 custom. Numbers are little-endian, and a short item is read as if padded with zeros,
    // so {0x34, 0x12} read as an int gives 0x1234 and an empty int64 gives 0. Such a read is
    // logged but still returns a value, whereas a short sign item gives null.
    const GetterCase cases[] = {
        {"string", raw(0, {'h', 'e', 'l', 'l', 'o'}),
         [](xoq_cert_t *c) {
             // The five stored bytes have no terminator. The getter returns its own terminated
             // copy, which the caller frees.
             char *s = xoq_cert_get_meta_string(c, "x");
             EXPECT_STREQ(s, "hello");
             free(s);
         },
         nullptr},
        {"string cut at an inner NUL", raw(0, {'a', 0, 'b'}),
         [](xoq_cert_t *c) {
             char *s = xoq_cert_get_meta_string(c, "x");
             EXPECT_STREQ(s, "a");
             free(s);
         },
         nullptr},
        {"bool", raw(1, {0}), [](xoq_cert_t *c) { EXPECT_FALSE(xoq_cert_get_meta_bool(c, "x")); },
         nullptr},
        {"int", raw(2, {0xFE, 0xFF, 0xFF, 0xFF}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_int(c, "x"), -2); }, nullptr},
        {"u64", raw(3, {1, 2, 3, 4, 5, 6, 7, 8}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_u64(c, "x"), 0x0807060504030201u); },
         nullptr},
        {"int64", raw(4, Bytes(8, 0xFF)),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_int64(c, "x"), -1); }, nullptr},
        {"custom", raw(6, {9, 8, 7}),
         [](xoq_cert_t *c) {
             uint32_t n = 0;
             // Unlike the string, this pointer is not freed by the caller, and the length comes
             // back through n because the bytes carry no terminator.
             const uint8_t *v = xoq_cert_get_meta_custom(c, "x", &n);
             ASSERT_EQ(n, 3u);
             EXPECT_EQ(Bytes(v, v + 3), Bytes({9, 8, 7}));
         },
         nullptr},
        {"missing item", nothing,
         [](xoq_cert_t *c) {
             // The values for a missing item. The -1 of the int getters and the true of the bool
             // getter can also be stored values, so a caller who must tell the two apart has to
             // look the item up with xoq_cert_get_meta. Asking for the wrong type gives the same
             // defaults.
             EXPECT_TRUE(xoq_cert_get_meta_bool(c, "x"));
             EXPECT_EQ(xoq_cert_get_meta_int(c, "x"), -1);
             EXPECT_EQ(xoq_cert_get_meta_u64(c, "x"), UINT64_MAX);
             EXPECT_EQ(xoq_cert_get_meta_int64(c, "x"), -1);
             EXPECT_EQ(xoq_cert_get_meta_string(c, "x"), nullptr);
             EXPECT_EQ(xoq_cert_get_meta_sign(c, "x"), nullptr);
             EXPECT_EQ(xoq_cert_get_meta_custom(c, "x", nullptr), nullptr);
         },
         nullptr},
        {"int asked of a string", raw(0, {'1'}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_int(c, "x"), -1); },
         "Requested and actual metadata types are not equal"},
        {"bool asked of an int", raw(2, {0, 0, 0, 0}),
         [](xoq_cert_t *c) { EXPECT_TRUE(xoq_cert_get_meta_bool(c, "x")); },
         "Requested and actual metadata types are not equal"},
        {"int of two bytes", raw(2, {0x34, 0x12}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_int(c, "x"), 0x1234); },
         "Metadata field corrupted"},
        {"u64 of one byte", raw(3, {0x7F}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_u64(c, "x"), 0x7Fu); },
         "Metadata field corrupted"},
        {"int64 of no bytes", raw(4, {}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_int64(c, "x"), 0); },
         "Metadata field corrupted"},
        {"sign item shorter than its header", raw(5, {1, 2, 3}),
         [](xoq_cert_t *c) { EXPECT_EQ(xoq_cert_get_meta_sign(c, "x"), nullptr); },
         "Metadata field corrupted"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        // A new capture per row keeps a message from one row from satisfying the check of another.
        xoq_test::CLogCapture log;
        CertPtr c(xoq_cert_new("meta"));
        t.store(c.get());
        t.check(c.get());
        // A row without a message leaves the log unchecked; it does not assert that nothing was
        // logged.
        if (t.message) {
            EXPECT_TRUE(log.contains(t.message));
        }
    }
}

TEST(CertMeta, SignItems)
{
    CertPtr c = nodeCert("signitem");
    xoq_sign_t *s = xoq_cert_sign(c.get(), "d", 1, 0);
    ASSERT_NE(s, nullptr);
    const uint32_t size = static_cast<uint32_t>(xoq_sign_get_size(s));
    xoq_cert_add_meta(c.get(), "whole", XOQ_CERT_META_SIGN, s, size);
    xoq_cert_add_meta(c.get(), "cut", XOQ_CERT_META_SIGN, s, size - 1);
    // Freed before the items are read back, so the checks below work only if the certificate keeps
    // its own copy of the bytes.
    free(s);
    const xoq_sign_t *whole = xoq_cert_get_meta_sign(c.get(), "whole");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(xoq_sign_verify(whole, "d", 1), 1);
    // Starts after the whole item was read, so the message can only stem from the item that is one
    // byte short.
    xoq_test::CLogCapture log;
    EXPECT_EQ(xoq_cert_get_meta_sign(c.get(), "cut"), nullptr);
    EXPECT_TRUE(log.contains("Metadata field corrupted"));
}

TEST(CertMeta, AddingReplacingAndRefusing)
{
    xoq_test::CLogCapture log;
    CertPtr c(xoq_cert_new("adds"));
    xoq_cert_add_meta_scalar(c.get(), "b", XOQ_CERT_META_INT, 7, 4);
    xoq_cert_add_meta_scalar(c.get(), "a", XOQ_CERT_META_U64, 0x1122334455667788u, 8);
    EXPECT_EQ(xoq_cert_meta_count(c.get()), 2u);
    xoq_cert_add_meta_scalar(c.get(), "b", XOQ_CERT_META_INT, 9, 4);
    EXPECT_EQ(xoq_cert_meta_count(c.get()), 2u) << "same name replaces";
    EXPECT_EQ(xoq_cert_get_meta_int(c.get(), "b"), 9);
    EXPECT_EQ(xoq_cert_get_meta_u64(c.get(), "a"), 0x1122334455667788u);
    const xoq_cert_metadata_t *m = xoq_cert_get_meta(c.get(), "b");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->length, 4u);
    // The scalar is stored in exactly the width asked for, lowest byte first: 9 in four bytes
    // becomes 9, 0, 0, 0.
    EXPECT_EQ(Bytes(m->value, m->value + 4), Bytes({9, 0, 0, 0}));

    // Four refusals with the same message: string, sign and custom are no scalars, and an int has
    // to be 4 bytes wide, not 3.
    xoq_cert_add_meta_scalar(c.get(), "s", XOQ_CERT_META_STRING, 1, 1);
    xoq_cert_add_meta_scalar(c.get(), "g", XOQ_CERT_META_SIGN, 1, 1);
    xoq_cert_add_meta_scalar(c.get(), "u", XOQ_CERT_META_CUSTOM, 1, 1);
    xoq_cert_add_meta_scalar(c.get(), "three", XOQ_CERT_META_INT, 1, 3);
    EXPECT_EQ(log.count("incoorect metadata type for xoq_cert_add_meta_scalar()"), 4u);
    // a type beyond the table is refused where every item is made
    xoq_cert_add_meta_scalar(c.get(), "seven", 7, 1, 1);
    EXPECT_EQ(log.count("incoorect metadata type for xoq_cert_add_meta_scalar()"), 4u);
    EXPECT_EQ(xoq_cert_new_meta(nullptr, 0, "v", 1), nullptr);
    EXPECT_EQ(xoq_cert_new_meta("n", 7, "v", 1), nullptr);
    EXPECT_EQ(xoq_cert_new_meta("n", 0, nullptr, 1), nullptr);
    // Three direct calls, one without a name, one with type 7 and one without a value, plus the
    // scalar of type 7 above make four.
    EXPECT_EQ(log.count("Incorrect arguments for xoq_cert_new_meta()"), 4u);
    xoq_cert_add_meta(nullptr, "n", 0, "v", 1);
    EXPECT_TRUE(log.contains("Certificate pointer to add metadata is NULL"));
    // None of the refused items was added; only "a" and "b" remain.
    EXPECT_EQ(xoq_cert_meta_count(c.get()), 2u);
}

TEST(CertDump, PrintsKeyAndItems)
{
    CertPtr c = nodeCert("dump");
    // The items are added as name, flag, when but printed as flag, name, when, so the order
    // follows the names and not the calls.
    xoq_cert_add_meta(c.get(), "name", XOQ_CERT_META_STRING, "node", 4);
    xoq_cert_add_meta_scalar(c.get(), "flag", XOQ_CERT_META_BOOL, 1, 1);
    xoq_cert_add_meta_scalar(c.get(), "when", XOQ_CERT_META_U64, 0xAB, 8);
    testing::internal::CaptureStdout();
    xoq_cert_dump(c.get());
    // Each item line holds name, type number, length and value, parted by tabs. Bool and string
    // print as readable values, while the u64 prints its stored bytes in hex, so 0xAB shows as AB
    // followed by seven zero bytes. The key sizes of 16 are those of the key object's fields, not
    // of the serialised key.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Certificate name: dump\n"
                                                      "Signature type: sig_dil\n"
                                                      "Private key size: 16\n"
                                                      "Public key size: 16\n"
                                                      "Metadata section count: 3\n"
                                                      "Certificates signatures chain size: 0\n"
                                                      "Metadata sections\n"
                                                      "flag\t1\t1\t1\n"
                                                      "name\t0\t4\tnode\n"
                                                      "when\t3\t8\tAB00000000000000\n");
}

} // namespace
