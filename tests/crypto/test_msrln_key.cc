// Key type 11 "MSRLN" through the key-type table and the key's own fields, the way the client
// core and a control server use it: exactness against the interop fixture, round trips, size
// and misuse refusals (which must read nothing past the buffers given), and random failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "free_watch.h"
#include "hex_util.h"
#include "kat_file.h"
#include "random_sources.h"
#include "xoq_enc_key.h"
#include "xoq_enc_msrln.h"
#include "xoq_msrln.h"

using enc_test::bytesOf;
using enc_test::generateAlice;
using enc_test::KeyPtr;
using enc_test::newBob;
using xoq_test::fromHex;

namespace {

constexpr int32_t kMsrln = 11;

void expectNoPrivatePart(const xoq_enc_key_t *k)
{
    EXPECT_EQ(k->priv, nullptr);
    EXPECT_EQ(k->priv_size, 0u);
}

TEST(MsrlnKeyType, RowHoldsTheExchangeOperationsOnly)
{
    const auto &row = xoq_enc_key_type_table[kMsrln];
    EXPECT_STREQ(row.name, "MSRLN");
    EXPECT_EQ(xoq_enc_key_type_find("MSRLN"), kMsrln);
    enc_test::expectOnlySlots(row, {"bob_shared_key", "alice_shared_key", "init",
                                    "from_public_data", "generate", "delete_key"});

    KeyPtr k = newBob(kMsrln);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->type, kMsrln);
    EXPECT_EQ(k->bob_shared_key, row.bob_shared_key);
    EXPECT_EQ(k->alice_shared_key, row.alice_shared_key);
    EXPECT_EQ(k->enc, nullptr);
    EXPECT_EQ(k->pub_size, 0u);
    expectNoPrivatePart(k.get());
}

// The client core's sequence, with the fixture's random bytes behind each side.
TEST(MsrlnKeyType, ExchangeThroughTheKeyFieldsMatchesTheFixture)
{
    const auto entries =
        xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/msrln/msrln_shake128_stream.txt");
    if (entries.empty()) {
        GTEST_SKIP() << "reference data msrln/msrln_shake128_stream.txt not found under "
                     << XOQ_REFDATA_DIR;
    }
    const auto &e = entries.front();

    KeyPtr alice;
    {
        xoq_test::StreamSource src(
            xoq_test::shake128Bytes(fromHex(e.at("alice_stream_input")), 6176));
        alice = generateAlice(kMsrln);
    }
    ASSERT_TRUE(alice);
    ASSERT_EQ(alice->pub_size, size_t{MSRLN_ALICE_MSG_BYTES});
    EXPECT_EQ(bytesOf(alice->pub, alice->pub_size), fromHex(e.at("msg_alice")));
    EXPECT_EQ(alice->priv_size, size_t{MSRLN_SHARED_KEY_BYTES});
    EXPECT_EQ(bytesOf(alice->priv, MSRLN_SECRET_BYTES), fromHex(e.at("alice_secret")));

    KeyPtr bob = newBob(kMsrln);
    {
        xoq_test::StreamSource src(
            xoq_test::shake128Bytes(fromHex(e.at("bob_stream_input")), 9248));
        ASSERT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->pub), 1u);
    }
    ASSERT_EQ(bob->pub_size, size_t{MSRLN_BOB_MSG_BYTES});
    EXPECT_EQ(bytesOf(bob->pub, bob->pub_size), fromHex(e.at("msg_bob")));
    ASSERT_EQ(bob->priv_size, size_t{MSRLN_SHARED_KEY_BYTES});
    EXPECT_EQ(bytesOf(bob->priv, bob->priv_size), fromHex(e.at("key")));

    const auto answer = bytesOf(bob->pub, bob->pub_size);
    ASSERT_EQ(alice->alice_shared_key(alice.get(), alice->priv, answer.size(), answer.data()), 1u);
    ASSERT_EQ(alice->priv_size, size_t{MSRLN_SHARED_KEY_BYTES});
    EXPECT_EQ(bytesOf(alice->priv, alice->priv_size), fromHex(e.at("key")));
    // What is left of the secret past the key is wiped at once, not when the key is deleted.
    EXPECT_EQ(bytesOf(static_cast<uint8_t *>(alice->priv) + MSRLN_SHARED_KEY_BYTES,
                      XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE - MSRLN_SHARED_KEY_BYTES),
              std::vector<uint8_t>(XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE - MSRLN_SHARED_KEY_BYTES, 0));
}

TEST(MsrlnKeyType, AliceAndBobAgreeWithTheSystemGenerator)
{
    KeyPtr a1 = generateAlice(kMsrln), a2 = generateAlice(kMsrln);
    ASSERT_EQ(a1->pub_size, size_t{MSRLN_ALICE_MSG_BYTES});
    ASSERT_EQ(a2->pub_size, size_t{MSRLN_ALICE_MSG_BYTES});
    // Two keys, two seeds (the last 32 bytes of the message).
    EXPECT_NE(bytesOf(static_cast<uint8_t *>(a1->pub) + MSRLN_POLY_BYTES, MSRLN_SEED_BYTES),
              bytesOf(static_cast<uint8_t *>(a2->pub) + MSRLN_POLY_BYTES, MSRLN_SEED_BYTES));

    KeyPtr bob = newBob(kMsrln);
    // A reply pointer of the caller's own: the caller owns the answer, the key's pub is untouched.
    void *reply = nullptr;
    ASSERT_EQ(bob->bob_shared_key(bob.get(), a1->pub, a1->pub_size, &reply), 1u);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(bob->pub, nullptr);
    EXPECT_EQ(bob->pub_size, 0u);
    ASSERT_EQ(a1->alice_shared_key(a1.get(), a1->priv, MSRLN_BOB_MSG_BYTES, reply), 1u);
    EXPECT_EQ(bytesOf(a1->priv, 32), bytesOf(bob->priv, 32));
    free(reply);

    // Bob's side on a generated key replaces its public message (the old one is not leaked).
    ASSERT_EQ(a2->bob_shared_key(a2.get(), a1->pub, a1->pub_size, &a2->pub), 1u);
    EXPECT_EQ(a2->pub_size, size_t{MSRLN_BOB_MSG_BYTES});
}

// Messages of the wrong size are refused without being read past their end (the buffers below
// are exactly as long as claimed, so a longer read trips the address sanitizer).
TEST(MsrlnKeyType, WrongMessageSizesAreRefused)
{
    KeyPtr alice = generateAlice(kMsrln);
    for (size_t size : {size_t{0}, size_t{1}, size_t{1823}, size_t{1825}, size_t{2048}}) {
        SCOPED_TRACE("Alice message of " + std::to_string(size) + " bytes");
        std::vector<uint8_t> msg(bytesOf(alice->pub, size < 1824 ? size : 1824));
        msg.resize(size, 0x42);
        const auto before = msg;
        KeyPtr bob = newBob(kMsrln);
        void *sentinel = &msg;
        void *reply = sentinel;
        EXPECT_EQ(bob->bob_shared_key(bob.get(), msg.data(), msg.size(), &reply), 0u);
        EXPECT_EQ(reply, nullptr);
        expectNoPrivatePart(bob.get());
        EXPECT_EQ(msg, before);
    }
    for (size_t size : {size_t{0}, size_t{32}, size_t{2047}, size_t{2049}, size_t{1824}}) {
        SCOPED_TRACE("Bob message of " + std::to_string(size) + " bytes");
        KeyPtr a = generateAlice(kMsrln);
        std::vector<uint8_t> msg(size, 0x42);
        EXPECT_EQ(a->alice_shared_key(a.get(), a->priv, msg.size(), msg.data()), 0u);
        expectNoPrivatePart(a.get());
        EXPECT_EQ(msg, std::vector<uint8_t>(size, 0x42));
    }
}

// Keys that hold no unused secret of their own must not be read as if they did: their private
// buffers are 32 bytes or absent, and a second agreement would read a half-overwritten secret.
TEST(MsrlnKeyType, AgreementNeedsTheKeysOwnUnusedSecret)
{
    KeyPtr donor = generateAlice(kMsrln);
    KeyPtr bob = newBob(kMsrln);
    ASSERT_EQ(bob->bob_shared_key(bob.get(), donor->pub, donor->pub_size, &bob->pub), 1u);
    const auto answer = bytesOf(bob->pub, bob->pub_size);

    enum Case {
        kFreshKey,
        kBobKey,
        kSecondAgreement,
        kCopiedKey,
        kForeignSecretBuffer,
        kAddressReusedForSmallBuffer
    };
    for (Case c : {kFreshKey, kBobKey, kSecondAgreement, kCopiedKey, kForeignSecretBuffer,
                   kAddressReusedForSmallBuffer}) {
        SCOPED_TRACE("case " + std::to_string(c));
        KeyPtr key;
        std::vector<uint8_t> foreign(XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE);
        void *secret = nullptr;
        switch (c) {
        case kFreshKey:
            key = newBob(kMsrln);
            break;
        case kBobKey:
            key = newBob(kMsrln);
            ASSERT_EQ(key->bob_shared_key(key.get(), donor->pub, donor->pub_size, &key->pub), 1u);
            break;
        case kSecondAgreement:
            key = generateAlice(kMsrln);
            ASSERT_EQ(key->alice_shared_key(key.get(), key->priv, answer.size(), answer.data()),
                      1u);
            break;
        case kCopiedKey: {
            KeyPtr original = generateAlice(kMsrln);
            key.reset(xoq_enc_key_dup(original.get()));
            ASSERT_TRUE(key);
            break;
        }
        case kForeignSecretBuffer:
            key = generateAlice(kMsrln);
            std::memcpy(foreign.data(), key->priv, foreign.size());
            secret = foreign.data();
            break;
        case kAddressReusedForSmallBuffer: {
            // The key's bookkeeping names its priv, as it does when the freed secret buffer's
            // address comes back from the allocator for a 32-byte priv read from outside bytes.
            key = generateAlice(kMsrln);
            void *small = std::malloc(MSRLN_SHARED_KEY_BYTES);
            ASSERT_NE(small, nullptr);
            std::memcpy(small, key->priv, MSRLN_SHARED_KEY_BYTES);
            std::free(key->priv);
            key->priv = small;
            const uintptr_t address = reinterpret_cast<uintptr_t>(small);
            ASSERT_EQ(key->inheritor_size, sizeof(address));
            std::memcpy(key->inheritor, &address, sizeof(address));
            break;
        }
        }
        if (!secret) {
            secret = key->priv;
        }
        EXPECT_EQ(key->alice_shared_key(key.get(), secret, answer.size(), answer.data()), 0u);
        expectNoPrivatePart(key.get());
    }
}

#if defined(XOQ_TEST_HAVE_FREE_WATCH)
// Deleting the key releases its private buffer; returns whether that buffer was wiped first.
bool privateBufferWipedOnDelete(KeyPtr key, size_t buffer_size)
{
    const void *priv = key->priv;
    return xoq_test::wipedWhenFreed(priv, buffer_size, [&] { key.reset(); });
}

TEST(MsrlnKeyType, DeletedKeysLeaveNoSecretInFreedMemory)
{
    EXPECT_TRUE(privateBufferWipedOnDelete(generateAlice(kMsrln), XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE))
        << "generated, never agreed";

    KeyPtr alice = generateAlice(kMsrln);
    KeyPtr bob = newBob(kMsrln);
    ASSERT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->pub), 1u);
    ASSERT_EQ(alice->alice_shared_key(alice.get(), alice->priv, bob->pub_size, bob->pub), 1u);
    EXPECT_TRUE(privateBufferWipedOnDelete(std::move(alice), XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE))
        << "Alice after agreement";
    EXPECT_TRUE(privateBufferWipedOnDelete(std::move(bob), MSRLN_SHARED_KEY_BYTES)) << "Bob";
}
#endif

TEST(MsrlnKeyType, RandomFailuresLeaveNoKeyMaterial)
{
    for (int call = 0; call < 3; ++call) { // seed, s, e
        SCOPED_TRACE("generation, failing draw " + std::to_string(call));
        xoq_test::FailingSource src(call);
        KeyPtr k = generateAlice(kMsrln);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->pub, nullptr);
        EXPECT_EQ(k->pub_size, 0u);
        expectNoPrivatePart(k.get());
    }
    KeyPtr alice = generateAlice(kMsrln);
    for (int call = 0; call < 4; ++call) { // s', e', e'', hint
        SCOPED_TRACE("Bob, failing draw " + std::to_string(call));
        xoq_test::FailingSource src(call);
        KeyPtr bob = newBob(kMsrln);
        EXPECT_EQ(bob->bob_shared_key(bob.get(), alice->pub, alice->pub_size, &bob->pub), 0u);
        EXPECT_EQ(bob->pub, nullptr);
        EXPECT_EQ(bob->pub_size, 0u);
        expectNoPrivatePart(bob.get());
    }
}

} // namespace
