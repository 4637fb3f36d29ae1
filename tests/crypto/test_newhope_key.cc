// Key type 8 "NEWHOPE_CPA_KEM" through the key-type table and the key's own fields: the published
// known answers, round trips in both public-key forms, size and misuse refusals (which must read
// nothing past the buffers given), random failures, and wiping of the secret key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "free_watch.h"
#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "random_sources.h"
#include "xoq_enc_key.h"
#include "xoq_enc_newhope.h"
#include "xoq_newhope.h"

using xoq_test::fromHex;

namespace {

constexpr int32_t kNewhope = XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM;
constexpr size_t kRecord = sizeof(newhope_key_record);

using enc_test::bytesOf;
using enc_test::generateAlice;
using enc_test::KeyPtr;
using enc_test::newBob;

struct BytesDeleter {
    void operator()(void *p) const { std::free(p); }
};
using Bytes = std::unique_ptr<void, BytesDeleter>;

const newhope_key_record &recordOf(const void *part)
{
    return *static_cast<const newhope_key_record *>(part);
}

std::vector<uint8_t> publicKeyOf(const xoq_enc_key_t *k)
{
    return bytesOf(recordOf(k->pub).data, NEWHOPE_PUBLIC_KEY_BYTES);
}

std::vector<uint8_t> ciphertextOf(size_t n, void *ct)
{
    Bytes owned(ct);
    if (n == 0) {
        EXPECT_EQ(ct, nullptr);
        return {};
    }
    EXPECT_EQ(n, size_t{NEWHOPE_CIPHERTEXT_BYTES});
    return bytesOf(ct, n);
}

// Bob's side through the key type's slot, from the bytes of Alice's public key; returns the
// ciphertext (empty when the call failed).
std::vector<uint8_t> encapsulate(xoq_enc_key_t *bob, const void *pub, size_t size)
{
    void *ct = nullptr;
    const size_t n = bob->bob_shared_key(bob, pub, size, &ct);
    return ciphertextOf(n, ct);
}

// Bob's side from Alice's public record.
std::vector<uint8_t> encapsulateRecord(xoq_enc_key_t *bob, const void *record)
{
    void *ct = nullptr;
    const size_t n = xoq_enc_newhope_bob_shared_key_record(
        bob, static_cast<const newhope_key_record *>(record), &ct);
    return ciphertextOf(n, ct);
}

void expectNoPrivatePart(const xoq_enc_key_t *k)
{
    EXPECT_EQ(k->priv, nullptr);
    EXPECT_EQ(k->priv_size, 0u);
}

void expectSharedKey(const xoq_enc_key_t *k, const std::vector<uint8_t> &want)
{
    ASSERT_EQ(k->priv_size, size_t{NEWHOPE_SHARED_KEY_BYTES});
    EXPECT_EQ(bytesOf(k->priv, k->priv_size), want);
}

TEST(NewhopeKeyType, RowHoldsTheExchangeOperationsOnly)
{
    const auto &row = xoq_enc_key_type_table[kNewhope];
    EXPECT_STREQ(row.name, "NEWHOPE_CPA_KEM");
    EXPECT_EQ(xoq_enc_key_type_find("NEWHOPE_CPA_KEM"), kNewhope);
    enc_test::expectOnlySlots(
        row, {"bob_shared_key", "alice_shared_key", "init", "generate", "delete_key"});

    KeyPtr k = newBob(kNewhope);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->type, kNewhope);
    EXPECT_EQ(k->bob_shared_key, row.bob_shared_key);
    EXPECT_EQ(k->alice_shared_key, row.alice_shared_key);
    EXPECT_EQ(k->enc, nullptr);
    EXPECT_EQ(k->pub, nullptr);
    EXPECT_EQ(k->pub_size, 0u);
    expectNoPrivatePart(k.get());
}

// Each entry's sequence (re-seed, key generation, encapsulation) through the key fields: the
// records hold the published keys, both sides the published shared key.
TEST(NewhopeKeyType, ExchangeThroughTheKeyFieldsMatchesTheKnownAnswers)
{
    const auto entries = xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) +
                                               "/newhope1024cpa/PQCkemKAT_1792.first10.rsp");
    if (entries.empty()) {
        GTEST_SKIP() << "reference data newhope1024cpa/PQCkemKAT_1792.first10.rsp not found under "
                     << XOQ_REFDATA_DIR;
    }
    for (const auto &e : entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        const auto seed = fromHex(e.at("seed"));
        xoq_test::NistDrbg drbg(seed.data());
        xoq_test::NistDrbgSource source(drbg);

        KeyPtr alice = generateAlice(kNewhope);
        ASSERT_EQ(alice->pub_size, kRecord);
        ASSERT_EQ(alice->priv_size, kRecord);
        EXPECT_EQ(recordOf(alice->pub).kind, 1u);
        EXPECT_EQ(recordOf(alice->priv).kind, 1u);
        EXPECT_EQ(publicKeyOf(alice.get()), fromHex(e.at("pk")));
        EXPECT_EQ(bytesOf(recordOf(alice->priv).data, NEWHOPE_SECRET_KEY_BYTES),
                  fromHex(e.at("sk")));

        KeyPtr bob = newBob(kNewhope);
        const auto ct = encapsulateRecord(bob.get(), alice->pub);
        EXPECT_EQ(ct, fromHex(e.at("ct")));
        expectSharedKey(bob.get(), fromHex(e.at("ss")));
        ASSERT_EQ(bob->pub_size, kRecord);
        EXPECT_EQ(recordOf(bob->pub).kind, 1u);
        EXPECT_EQ(recordOf(bob->pub).data, nullptr);

        EXPECT_EQ(alice->alice_shared_key(alice.get(), nullptr, ct.size(), ct.data()),
                  size_t{NEWHOPE_SHARED_KEY_BYTES});
        expectSharedKey(alice.get(), fromHex(e.at("ss")));
        ASSERT_EQ(alice->pub_size, kRecord); // the public record stays
        EXPECT_EQ(publicKeyOf(alice.get()), fromHex(e.at("pk")));
    }
}

// Both forms of Alice's public key, with the system generator; a corrupted ciphertext gives
// Alice a different key and no error.
TEST(NewhopeKeyType, RoundTripsAgreeAndCorruptionOnlyChangesTheKey)
{
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw public key" : "public record");
        KeyPtr alice = generateAlice(kNewhope), bob = newBob(kNewhope);
        const auto pk = publicKeyOf(alice.get());
        const auto ct = raw ? encapsulate(bob.get(), pk.data(), pk.size())
                            : encapsulateRecord(bob.get(), alice->pub);
        ASSERT_EQ(ct.size(), size_t{NEWHOPE_CIPHERTEXT_BYTES});
        const auto shared = bytesOf(bob->priv, bob->priv_size);
        ASSERT_EQ(alice->alice_shared_key(alice.get(), nullptr, ct.size(), ct.data()), 32u);
        expectSharedKey(alice.get(), shared);

        // One byte of u, or all of v' (the message bits are spread over four coefficients
        // each, so a little damage to v' alone is corrected, as it is meant to be).
        for (size_t from : {size_t{0}, size_t{NEWHOPE_POLY_BYTES}}) {
            const size_t to = from == 0 ? 1 : size_t{NEWHOPE_CIPHERTEXT_BYTES};
            SCOPED_TRACE("flipped bytes from " + std::to_string(from));
            KeyPtr a2 = generateAlice(kNewhope), b2 = newBob(kNewhope);
            auto bad = encapsulateRecord(b2.get(), a2->pub);
            ASSERT_FALSE(bad.empty());
            for (size_t at = from; at < to; ++at) {
                bad[at] ^= 0xff;
            }
            ASSERT_EQ(a2->alice_shared_key(a2.get(), nullptr, bad.size(), bad.data()), 32u);
            EXPECT_NE(bytesOf(a2->priv, 32), bytesOf(b2->priv, 32));
        }
    }
    // Bob against his own generated key's record: the record is read before it is replaced.
    KeyPtr self = generateAlice(kNewhope);
    EXPECT_EQ(encapsulateRecord(self.get(), self->pub).size(), size_t{NEWHOPE_CIPHERTEXT_BYTES});
    EXPECT_EQ(self->priv_size, size_t{NEWHOPE_SHARED_KEY_BYTES});
}

// Wrong sizes are refused with the log line, without reading past the (exactly sized) buffers.
TEST(NewhopeKeyType, WrongSizesAreRefused)
{
    KeyPtr alice = generateAlice(kNewhope);
    const auto pk = publicKeyOf(alice.get());
    for (size_t size : {size_t{0}, size_t{15}, size_t{17}, size_t{1823}, size_t{1825}}) {
        SCOPED_TRACE("public key of " + std::to_string(size) + " bytes");
        xoq_test::CLogCapture log;
        std::vector<uint8_t> in(pk.begin(), pk.begin() + std::min(size, pk.size()));
        in.resize(size, 0x42);
        KeyPtr bob = newBob(kNewhope);
        EXPECT_TRUE(encapsulate(bob.get(), in.data(), in.size()).empty());
        expectNoPrivatePart(bob.get());
        EXPECT_EQ(bob->pub, nullptr);
        EXPECT_EQ(log.count("newhope wrong a_pub_size"), 1u);
    }

    KeyPtr bob = newBob(kNewhope);
    const auto ct = encapsulateRecord(bob.get(), alice->pub);
    for (size_t size : {size_t{0}, size_t{32}, size_t{2175}, size_t{2177}}) {
        SCOPED_TRACE("ciphertext of " + std::to_string(size) + " bytes");
        xoq_test::CLogCapture log;
        std::vector<uint8_t> in(size, 0x42);
        EXPECT_EQ(alice->alice_shared_key(alice.get(), nullptr, in.size(), in.data()), 0u);
        EXPECT_EQ(log.count("newhope wrong size of ciphertext (Bob send"), 1u);
        EXPECT_EQ(alice->priv_size, kRecord); // the unused secret stays for the right ciphertext
    }
    ASSERT_EQ(alice->alice_shared_key(alice.get(), nullptr, ct.size(), ct.data()), 32u);
    expectSharedKey(alice.get(), bytesOf(bob->priv, bob->priv_size));
}

// Bytes from a peer are never taken for a record: 16 bytes laid out as one, kind 1 and the address
// of a real public key, are a wrong size like any other.
TEST(NewhopeKeyType, SixteenBytesFromOutsideAreNoRecord)
{
    KeyPtr alice = generateAlice(kNewhope), bob = newBob(kNewhope);
    const newhope_key_record &rec = recordOf(alice->pub);
    std::vector<uint8_t> forged(sizeof rec);
    std::memcpy(forged.data(), &rec, sizeof rec);
    ASSERT_EQ(forged[0], 1);
    xoq_test::CLogCapture log;
    EXPECT_TRUE(encapsulate(bob.get(), forged.data(), forged.size()).empty());
    EXPECT_EQ(log.count("newhope wrong a_pub_size"), 1u);
    expectNoPrivatePart(bob.get());
    EXPECT_EQ(bob->pub, nullptr);
}

// Keys and inputs that hold no key bytes are refused instead of read as pointers, and a refused
// agreement leaves no shared key behind, not even one from an earlier agreement.
TEST(NewhopeKeyType, MisuseIsRefusedAndLeavesNoSharedKey)
{
    KeyPtr donor = generateAlice(kNewhope), bob = newBob(kNewhope);
    const auto ct = encapsulateRecord(bob.get(), donor->pub);
    ASSERT_FALSE(ct.empty());

    KeyPtr decapsulated = generateAlice(kNewhope);
    ASSERT_EQ(decapsulated->alice_shared_key(decapsulated.get(), nullptr, ct.size(), ct.data()),
              32u);
    for (xoq_enc_key_t *k : {decapsulated.get(), bob.get()}) {
        EXPECT_EQ(k->alice_shared_key(k, nullptr, ct.size(), ct.data()), 0u);
        expectNoPrivatePart(k);
    }
    KeyPtr fresh = newBob(kNewhope);
    EXPECT_EQ(fresh->alice_shared_key(fresh.get(), nullptr, ct.size(), ct.data()), 0u);
    expectNoPrivatePart(fresh.get());

    const newhope_key_record no_data{1, nullptr};
    const newhope_key_record other_kind{2, static_cast<newhope_key_record *>(donor->pub)->data};
    for (const newhope_key_record *rec : {&no_data, &other_kind}) {
        KeyPtr b = newBob(kNewhope);
        ASSERT_FALSE(encapsulateRecord(b.get(), donor->pub).empty());
        EXPECT_TRUE(encapsulateRecord(b.get(), rec).empty());
        expectNoPrivatePart(b.get());
    }

    // The ciphertext is the caller's: the key's own fields are refused as its destination.
    KeyPtr b = newBob(kNewhope);
    const auto pk = publicKeyOf(donor.get());
    for (void **out : {&b->pub, &b->priv, static_cast<void **>(nullptr)}) {
        EXPECT_EQ(b->bob_shared_key(b.get(), pk.data(), pk.size(), out), 0u);
        EXPECT_EQ(xoq_enc_newhope_bob_shared_key_record(
                      b.get(), static_cast<const newhope_key_record *>(donor->pub), out),
                  0u);
    }
    expectNoPrivatePart(b.get());
    EXPECT_EQ(b->pub, nullptr);

    // Records point into the key: copies would share them, so they are refused.
    EXPECT_EQ(xoq_enc_key_dup(donor.get()), nullptr);
}

TEST(NewhopeKeyType, RandomFailuresLeaveNoKeyMaterial)
{
    {
        xoq_test::FailingSource src(0);
        KeyPtr k = generateAlice(kNewhope);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->pub, nullptr);
        EXPECT_EQ(k->pub_size, 0u);
        expectNoPrivatePart(k.get());
    }
    KeyPtr alice = generateAlice(kNewhope);
    KeyPtr bob = newBob(kNewhope);
    ASSERT_FALSE(encapsulateRecord(bob.get(), alice->pub).empty());
    xoq_test::FailingSource src(0);
    EXPECT_TRUE(encapsulateRecord(bob.get(), alice->pub).empty());
    expectNoPrivatePart(bob.get()); // the first exchange's key is gone too
}

#if defined(XOQ_TEST_HAVE_FREE_WATCH)
TEST(NewhopeKeyType, SecretKeyBytesAreWipedBeforeTheyAreFreed)
{
    KeyPtr never_used = generateAlice(kNewhope);
    const void *sk = recordOf(never_used->priv).data;
    EXPECT_TRUE(xoq_test::wipedWhenFreed(sk, NEWHOPE_SECRET_KEY_BYTES, [&] { never_used.reset(); }))
        << "deleted before decapsulation";

    KeyPtr alice = generateAlice(kNewhope), bob = newBob(kNewhope);
    const auto ct = encapsulateRecord(bob.get(), alice->pub);
    sk = recordOf(alice->priv).data;
    EXPECT_TRUE(xoq_test::wipedWhenFreed(sk, NEWHOPE_SECRET_KEY_BYTES, [&] {
        EXPECT_EQ(alice->alice_shared_key(alice.get(), nullptr, ct.size(), ct.data()), 32u);
    })) << "released by decapsulation";
    const void *shared = alice->priv;
    EXPECT_TRUE(xoq_test::wipedWhenFreed(shared, NEWHOPE_SHARED_KEY_BYTES, [&] { alice.reset(); }))
        << "shared key on delete";
}
#endif

} // namespace
