// Key type 10 "DEFEO" through the key-type table and the key's own fields: the exchange with the
// reference's private keys behind the random source, the sizes the agreement slots refuse, and
// what is left in a key when memory or the random source fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "free_watch.h"
#include "hex_util.h"
#include "kat_file.h"
#include "random_sources.h"
#include "xoq_enc_defeo.h"
#include "xoq_enc_key.h"
#include "xoq_sidh.h"

using enc_test::bytesOf;
using enc_test::generateAlice;
using enc_test::KeyPtr;
using enc_test::newBob;
using xoq_test::fromHex;

namespace {

// The value indexes the key-type table directly, and the first test checks that looking up "DEFEO"
// by name gives the same number.
constexpr int32_t kDefeo = 10;
using Bytes = std::vector<uint8_t>;

// Sets the allocation fault for its lifetime.
struct AllocFault {
    // As the cases below use it, 0 and 1 pick which allocation fails (Bob's side then answers 2 or
    // 3) and -1 lets them all succeed. The destructor goes back to -1 even when a failed ASSERT
    // leaves the test early, so a fault can't leak into the next test.
    explicit AllocFault(int at) { xoq_enc_defeo_set_alloc_fault(at); }
    ~AllocFault() { xoq_enc_defeo_set_alloc_fault(-1); }
};

TEST(DefeoKeyType, RowHoldsTheExchangeOperationsOnly)
{
    const auto &row = xoq_enc_key_type_table[kDefeo];
    EXPECT_STREQ(row.name, "DEFEO");
    EXPECT_EQ(xoq_enc_key_type_find("DEFEO"), kDefeo);
    enc_test::expectOnlySlots(
        row, {"bob_shared_key", "alice_shared_key", "init", "generate", "delete_key"});
    // A key fresh from newBob has its function slots copied from the table row but no key material
    // yet, hence the zero sizes.
    KeyPtr k = newBob(kDefeo);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->type, kDefeo);
    EXPECT_EQ(k->bob_shared_key, row.bob_shared_key);
    EXPECT_EQ(k->alice_shared_key, row.alice_shared_key);
    EXPECT_EQ(k->enc, nullptr);
    EXPECT_EQ(k->priv_size, 0u);
    EXPECT_EQ(k->pub_size, 0u);
}

// The client core's sequence, each side's random bytes being the reference run's private key.
TEST(DefeoKeyType, ExchangeThroughTheKeyFieldsMatchesTheReference)
{
    const auto runs =
        xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/sidh-p751/sidh_ephemeral_p751.txt");
    // Missing reference data skips the test instead of failing it; the check must also come before
    // runs.front(), which needs at least one run.
    if (runs.empty()) {
        GTEST_SKIP() << "reference data sidh-p751/sidh_ephemeral_p751.txt not found under "
                     << XOQ_REFDATA_DIR;
    }
    const auto &r = runs.front();
    const Bytes skAlice = fromHex(r.at("sk_alice")), skBob = fromHex(r.at("sk_bob"));

    KeyPtr alice;
    {
        // The first 47 bytes of the reference key are supplied; the comparison with the whole of
        // skAlice below shows that the generator fills in the rest itself. The braces end the
        // source's life right after the call it is meant for.
        xoq_test::StreamSource src(Bytes(skAlice.begin(), skAlice.begin() + 47));
        alice = generateAlice(kDefeo);
    }
    ASSERT_TRUE(alice);
    ASSERT_EQ(alice->priv_size, size_t{XOQ_SIDH_PRIVATE_KEY_BYTES});
    EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), skAlice);
    ASSERT_EQ(alice->pub_size, size_t{DEFEO_PUBLICKEYBYTES});
    EXPECT_EQ(bytesOf(alice->pub, alice->pub_size), fromHex(r.at("pk_alice")));

    KeyPtr bob = newBob(kDefeo);
    {
        xoq_test::StreamSource src(skBob);
        // Passing &bob->pub makes the answer the key's own public part, so pub_size is set with
        // it. On return bob->priv holds the shared secret and not the bytes drawn from the source.
        ASSERT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->pub), 0u);
    }
    ASSERT_EQ(bob->pub_size, size_t{DEFEO_PUBLICKEYBYTES});
    EXPECT_EQ(bytesOf(bob->pub, bob->pub_size), fromHex(r.at("pk_bob")));
    ASSERT_EQ(bob->priv_size, size_t{XOQ_SIDH_SHARED_BYTES});
    EXPECT_EQ(bytesOf(bob->priv, bob->priv_size), fromHex(r.at("shared")));

    // Alice passes the key's own private key; it is wiped when the secret replaces it.
    const void *oldPriv = alice->priv;
    bool wiped = false;
#if XOQ_TEST_HAVE_FREE_WATCH
    // The old address has to be taken before the call, because the call puts another buffer in
    // alice->priv. An ASSERT inside the lambda leaves just the lambda, so the size check that
    // follows still runs after a failure.
    wiped = xoq_test::wipedWhenFreed(oldPriv, XOQ_SIDH_PRIVATE_KEY_BYTES, [&] {
        ASSERT_EQ(alice->alice_shared_key(alice.get(), alice->priv, bob->pub_size, bob->pub), 0u);
    });
    EXPECT_TRUE(wiped);
#else
    (void)oldPriv, (void)wiped;
    ASSERT_EQ(alice->alice_shared_key(alice.get(), alice->priv, bob->pub_size, bob->pub), 0u);
#endif
    ASSERT_EQ(alice->priv_size, size_t{XOQ_SIDH_SHARED_BYTES});
    EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), fromHex(r.at("shared")));

    // The private key is spent: a second agreement has nothing to agree with.
    EXPECT_EQ(alice->alice_shared_key(alice.get(), alice->priv, bob->pub_size, bob->pub),
              size_t{XOQ_ENC_DEFEO_ERR_NO_PRIVATE});
    EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), fromHex(r.at("shared")));
}

TEST(DefeoKeyType, GeneratedPrivateKeysKeepTheirMasks)
{
    KeyPtr alice;
    {
        // A stream of ones makes cleared bits visible: byte 46 comes out as 0x0F, so its top four
        // bits are masked off, and byte 47 is 0. That leaves at most 46 * 8 + 4 = 372 key bits.
        xoq_test::StreamSource src(Bytes(47, 0xFF));
        alice = generateAlice(kDefeo);
    }
    ASSERT_EQ(alice->priv_size, size_t{XOQ_SIDH_PRIVATE_KEY_BYTES});
    const auto *priv = static_cast<const uint8_t *>(alice->priv);
    EXPECT_EQ(priv[45], 0xFF);
    EXPECT_EQ(priv[46], 0x0F);
    EXPECT_EQ(priv[47], 0x00);
}

// Sizes one off either way, and no key at all, on both sides; only Alice's side says so.
TEST(DefeoKeyType, PublicKeysOfAnotherSizeAreRefused)
{
    KeyPtr alice = generateAlice(kDefeo);
    ASSERT_EQ(alice->pub_size, size_t{DEFEO_PUBLICKEYBYTES});
    // A refusal must not use up the private key. This copy is compared after each case, which is
    // also why one Alice key can serve them all.
    const Bytes priv = bytesOf(alice->priv, alice->priv_size);
    // The buffer is one byte longer than a valid key, so the 565 case still points at memory that
    // exists.
    const Bytes big(DEFEO_PUBLICKEYBYTES + 1, 0x11);
    struct Case {
        const void *pub;
        size_t size;
    } cases[] = {{big.data(), 563}, {big.data(), 565}, {big.data(), 0}, {nullptr, 564}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        xoq_test::CLogCapture log;
        KeyPtr bob = newBob(kDefeo);
        // Starting from a non-null value shows that a refused call itself clears the caller's
        // pointer.
        void *answer = reinterpret_cast<void *>(1);
        EXPECT_EQ(bob->bob_shared_key(bob.get(), c.pub, c.size, &answer), 1u);
        EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(bob->priv_size, 0u);
        // Both sides log into the same capture, so Bob's silence has to be checked before Alice's
        // call adds her line.
        EXPECT_EQ(log.count("public key size not equal DEFEO_PUBLICKEYBYTES"), 0u);

        EXPECT_EQ(alice->alice_shared_key(alice.get(), alice->priv, c.size, c.pub), 1u);
        EXPECT_EQ(log.count("public key size not equal DEFEO_PUBLICKEYBYTES"), 1u);
        EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), priv);
    }
}

TEST(DefeoKeyType, BobAnswerIntoAnotherPointerLeavesThePublicPartAlone)
{
    KeyPtr alice = generateAlice(kDefeo);
    KeyPtr bob = newBob(kDefeo);
    void *answer = nullptr;
    ASSERT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &answer), 0u);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(bob->pub, nullptr);
    EXPECT_EQ(bob->pub_size, 0u); // a size without its buffer would mislead the copy calls
    ASSERT_EQ(alice->alice_shared_key(alice.get(), alice->priv, DEFEO_PUBLICKEYBYTES, answer), 0u);
    EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), bytesOf(bob->priv, bob->priv_size));
    // An answer put anywhere but the key's own public part belongs to the caller, who releases it
    // with free.
    std::free(answer);
    // The private slot is where the call stores the shared secret, so it is refused as the place
    // for the answer.
    EXPECT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->priv), 1u);
}

// A failure on the way leaves no half-made answer with the caller and no secret in the key.
TEST(DefeoKeyType, NoMemoryOrNoRandomnessLeavesNothingBehind)
{
    KeyPtr alice = generateAlice(kDefeo);
    ASSERT_EQ(alice->pub_size, size_t{DEFEO_PUBLICKEYBYTES});
    // The fields are the allocation to fail, the random draw to fail (-1 for neither) and the
    // expected code. {1, -1, 3} lets the first allocation succeed and fails the second.
    struct Case {
        int allocFault;
        int randomFault;
        size_t code;
    } cases[] = {{0, -1, 2}, {1, -1, 3}, {-1, 0, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        xoq_test::CLogCapture log;
        // The key is made before the faults are set, so its own creation can't use them up.
        KeyPtr bob = newBob(kDefeo);
        xoq_test::FailingSource rnd(c.randomFault);
        AllocFault fault(c.allocFault);
        EXPECT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->pub), c.code);
        EXPECT_EQ(bob->pub, nullptr);
        EXPECT_EQ(bob->pub_size, 0u);
        EXPECT_EQ(bob->priv, nullptr);
        EXPECT_EQ(bob->priv_size, 0u);
        EXPECT_EQ(log.count("Error malloc"), c.allocFault >= 0 ? 1u : 0u);
    }
    {
        AllocFault fault(0);
        // This key has the right size, so the call gets past the size check and reaches the
        // allocation that fails.
        const Bytes other(DEFEO_PUBLICKEYBYTES, 0x22);
        const Bytes priv = bytesOf(alice->priv, alice->priv_size);
        EXPECT_EQ(alice->alice_shared_key(alice.get(), alice->priv, other.size(), other.data()),
                  2u);
        EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), priv);
    }
    // The key object itself still comes back, but with both buffers null whichever of the two
    // allocations failed.
    for (int at : {0, 1}) {
        AllocFault fault(at);
        KeyPtr k = generateAlice(kDefeo);
        EXPECT_EQ(k->priv, nullptr);
        EXPECT_EQ(k->pub, nullptr);
        EXPECT_EQ(k->priv_size + k->pub_size, 0u);
    }
    {
        xoq_test::FailingSource rnd(0);
        KeyPtr k = generateAlice(kDefeo);
        EXPECT_EQ(k->priv_size + k->pub_size, 0u);
    }
}

} // namespace
