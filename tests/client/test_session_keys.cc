// Session keys: the key exchange against the responder side, roles of the key pair, copies that
// own their keys, and that a failed agreement leaves no usable session key.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "message_capture.h"
#include "xoq_crypt.h"
#include "xoq_enc_key.h"

namespace {

// The server's side of one exchange: answers the client's message and derives the same
// session key from the secret it agreed and the seed.
struct Responder {
    explicit Responder(const QByteArray &aliceMessage, const QByteArray &seed)
        : bobMessage(exchange.generateBobMessage(aliceMessage))
    {
        // Asked for only after generateBobMessage() ran in the initializer list, as that call
        // agrees the secret. If it failed, session stays null, which tests check before they
        // dereference it.
        const xoq_enc_key_t *key = exchange.exchangeKey();
        if (key && key->priv && key->priv_size == 32) {
            session = std::make_unique<XoqKey>(XOQ_ENC_KEY_TYPE_BF_CBC, key->priv, 32, seed);
        }
    }
    // Must stay declared before bobMessage: members are initialized in declaration order, and
    // bobMessage is made by calling this object.
    XoqKeyMsrln exchange;
    QByteArray bobMessage;
    std::unique_ptr<XoqKey> session;
};

// Both buffers start empty, so a step that writes nothing gives an empty result and not leftover
// text.
QByteArray roundTrip(XoqKeyAbstract &from, XoqKeyAbstract &to, const QByteArray &plain)
{
    QByteArray cipher, back;
    from.encode(plain, cipher);
    to.decode(cipher, back);
    return back;
}

TEST(SessionKeys, ExchangeGivesBothSidesTheSameKey)
{
    XoqCrypt client;
    // The client's message comes first: it creates the secret that makeSessionKey() later combines
    // with the responder's answer.
    const QByteArray alice = client.generateAliceMessage();
    ASSERT_EQ(alice.size(), XoqKeyMsrln::kAliceMessageSize);
    const QByteArray seed = "key-id-0042";
    Responder server(alice, seed);
    ASSERT_EQ(server.bobMessage.size(), XoqKeyMsrln::kBobMessageSize);
    ASSERT_TRUE(server.session);

    ASSERT_TRUE(client.makeSessionKey(server.bobMessage, seed));
    XoqKeyAbstract &role1 = *client.keyForRole(XoqCrypt::KeyRoleSession);
    EXPECT_EQ(roundTrip(role1, *server.session, "login text"), "login text");
    EXPECT_EQ(roundTrip(*server.session, role1, "reply text"), "reply text");

    // Here both sides agree on one secret and differ only in the seed. makeSessionKey() still
    // succeeds, since the client cannot see the mismatch; it shows only when text fails to decode.
    Responder otherSeed(client.generateAliceMessage(), "another seed");
    ASSERT_TRUE(client.makeSessionKey(otherSeed.bobMessage, seed));
    EXPECT_NE(roundTrip(role1, *otherSeed.session, "x"), "x") << "the seed is part of the key";
}

TEST(SessionKeys, CiphertextSizesAndLargeInputs)
{
    XoqCrypt client;
    Responder server(client.generateAliceMessage(), "s");
    ASSERT_TRUE(client.makeSessionKey(server.bobMessage, "s"));
    // The small sizes sit on both sides of a block step: 3 bytes give (3 + 12) / 8 * 8 + 8 = 16, 4
    // give 24, 11 still 24 and 12 give 32. An empty text also takes 16 bytes.
    for (int n : {0, 1, 3, 4, 11, 12, 100, 524276, 1 << 20}) {
        SCOPED_TRACE(n);
        const QByteArray plain(n, 'p');
        QByteArray cipher, back;
        client.encode(plain, cipher, XoqCrypt::KeyRoleSession);
        EXPECT_EQ(cipher.size(), (n + 12) / 8 * 8 + 8);
        client.decode(cipher, back, XoqCrypt::KeyRoleSession);
        EXPECT_EQ(back, plain);
    }
    QByteArray out = "stale";
    // Five bytes cannot be a ciphertext, as sizes are multiples of 8 from 16 up. The old content
    // of the output must not survive and pass for a decoded text.
    client.decode("12345", out, XoqCrypt::KeyRoleSession);
    EXPECT_TRUE(out.isEmpty()) << "a ciphertext the key refuses gives an empty result";
}

TEST(SessionKeys, FailedAgreementLeavesNoSessionKey)
{
    XoqCrypt client;
    Responder server(client.generateAliceMessage(), "s");
    ASSERT_TRUE(client.makeSessionKey(server.bobMessage, "s"));

    const QByteArray alice = client.generateAliceMessage();
    for (int size : {0, 2047, 2049}) {
        // The first wrong length already drops the session key made above; a failed agreement does
        // not fall back to the earlier key.
        EXPECT_FALSE(client.makeSessionKey(QByteArray(size, 'b'), "s")) << size;
        EXPECT_FALSE(client.hasSessionKey());
    }
    // This answer is well formed and belongs to the client's latest message, so the refusal can
    // only come from the secret having been discarded.
    Responder late(alice, "s");
    EXPECT_FALSE(client.makeSessionKey(late.bobMessage, "s"))
        << "the secret of a failed agreement is gone; nothing is derived from nothing";

    MessageCapture log;
    QByteArray out = "unchanged";
    // With no key at all the output is left as it was, unlike a refused ciphertext, which empties
    // it. Callers therefore cannot tell from the output alone that nothing was encrypted.
    client.encode("secret", out, XoqCrypt::KeyRoleSession);
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Encoding error, key is null"));

    XoqCrypt fresh;
    EXPECT_FALSE(fresh.makeSessionKey(server.bobMessage, "s")) << "no exchange key yet";
}

TEST(SessionKeys, RolesWithoutKeysChangeNothing)
{
    XoqCrypt pair;
    // Role 2 is the symmetric role, which has no key yet; 0 and 3 are no roles at all. All three
    // are treated alike.
    for (int role : {0, 2, 3}) {
        MessageCapture log;
        QByteArray out = "unchanged";
        pair.encode("x", out, role);
        pair.decode("x", out, role);
        EXPECT_EQ(out, "unchanged") << role;
        // One message from encode and one from decode.
        EXPECT_EQ(log.count(QString("[XoqCrypt] Error! No key for role! [%1]").arg(role)), 2);
    }
    MessageCapture log;
    // initKey() refuses the session role, and the text does not end up under the symmetric role
    // either.
    pair.initKey(XOQ_ENC_KEY_TYPE_BF_CBC, "stream key", XoqCrypt::KeyRoleSession);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Wrong key role  1"));
    EXPECT_EQ(pair.keyForRole(XoqCrypt::KeyRoleSymmetric), nullptr);
}

TEST(SessionKeys, CopiesOwnTheirKeysAndDropTheStreamKey)
{
    XoqCrypt first;
    Responder server(first.generateAliceMessage(), "seed");
    ASSERT_TRUE(first.makeSessionKey(server.bobMessage, "seed"));
    first.initKey(XOQ_ENC_KEY_TYPE_BF_CBC, "stream-key-text", XoqCrypt::KeyRoleSymmetric);
    ASSERT_NE(first.keyForRole(XoqCrypt::KeyRoleSymmetric), nullptr);

    auto copy = std::make_unique<XoqCrypt>(first);
    // Copying a pair carries over the session key but not the stream key.
    EXPECT_EQ(copy->keyForRole(XoqCrypt::KeyRoleSymmetric), nullptr);
    EXPECT_EQ(roundTrip(*copy->keyForRole(1), *first.keyForRole(1), "a"), "a");
    EXPECT_EQ(roundTrip(*first.keyForRole(1), *copy->keyForRole(1), "b"), "b");

    XoqCrypt assigned;
    assigned = *copy;
    // Destroying the source before use shows that assignment duplicated the keys; shared pointers
    // to them would dangle here.
    copy.reset();
    EXPECT_EQ(roundTrip(*assigned.keyForRole(1), *server.session, "c"), "c")
        << "the copy's keys outlive the pair it was made from";

    XoqCrypt empty;
    XoqCrypt emptyCopy(empty);
    QByteArray out = "unchanged";
    emptyCopy.encode("x", out, XoqCrypt::KeyRoleSession);
    EXPECT_EQ(out, "unchanged");

    // A key built separately from the same text decodes what the original pair encodes, so copying
    // did not disturb the original's stream key.
    XoqKey stream(XOQ_ENC_KEY_TYPE_BF_CBC, QString("stream-key-text"));
    EXPECT_EQ(roundTrip(*first.keyForRole(2), stream, "packet"), "packet");
}

TEST(SessionKeys, KeysThatCouldNotBeMade)
{
    // No cipher belongs to type 9. The object is still constructed, so isValid() is the way to
    // find out.
    XoqKey unassigned(9, QString("text"));
    EXPECT_FALSE(unassigned.isValid());
    MessageCapture log;
    QByteArray out = "unchanged";
    unassigned.encode("x", out);
    unassigned.decode("x", out);
    EXPECT_EQ(out, "unchanged");
    // decode logs the same "Encoding error" text as encode, hence two.
    EXPECT_EQ(log.count("Encoding error, key is null"), 2);
    XoqKey copy(unassigned);
    EXPECT_FALSE(copy.isValid());
}

TEST(SessionKeys, RandomStrings)
{
    EXPECT_EQ(XoqCrypt::randomString(0), "");
    // A negative length counts as zero.
    EXPECT_EQ(XoqCrypt::randomString(-3), "");
    const QString text = XoqCrypt::randomString(40);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{40}$").match(text).hasMatch()) << qPrintable(text);
    EXPECT_NE(text, XoqCrypt::randomString(40));
}

} // namespace
