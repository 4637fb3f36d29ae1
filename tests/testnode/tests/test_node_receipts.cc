// Receipts the node sends to sign, and what it makes of the signed records that come back. The
// signed records are put together here from the record and signature tables.
#include <cstdlib>

#include "node_fixture.h"
#include "node_stream.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_sign.h"

using namespace wiretest;

namespace {

// A Dilithium key pair made from a seed, so the same seed gives the same key in any test. It owns
// the library's key and deletes it, which is why it cannot be copied: two copies would delete it
// twice.
struct Key {
    xoq_enc_key_t *key = nullptr;
    QByteArray publicKey; // serialised, as "pkey.key" holds it

    explicit Key(int seed)
    {
        const QByteArray s(32, char(seed));
        key = xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, s.constData(),
                                       size_t(s.size()), 0);
        size_t size = 0;
        // When no key could be made, the pointer stays null and the size 0, which leaves publicKey
        // empty for SetUp to catch.
        void *bytes = key ? xoq_enc_key_serialize_pub_key(key, &size) : nullptr;
        publicKey = QByteArray(static_cast<const char *>(bytes), int(size));
        // QByteArray has taken its own copy by now, so the serialised buffer can go.
        free(bytes);
    }
    ~Key() { xoq_enc_key_delete(key); }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    // One signature block over data.
    QByteArray sign(const QByteArray &data) const
    {
        xoq_sign_t *s = xoq_sign_create(key, data.constData(), size_t(data.size()), 0);
        // Copied out at the size the block itself reports, before the block is freed.
        const QByteArray out(reinterpret_cast<const char *>(s), int(xoq_sign_get_size(s)));
        free(s);
        return out;
    }
};

// The record with a block appended and both size fields (33 and 35) grown by it.
QByteArray withSignature(const QByteArray &record, const QByteArray &block)
{
    // The record needs its full 37-byte header, since both fields are read from it. A block of
    // 3000 bytes turns sizes 37 and 0 into 3037 and 3000; each field has two bytes, so the total
    // must stay below 65536.
    QByteArray out = record + block;
    put(out, 33, get(record, 33, 2) + quint64(block.size()), 2);
    put(out, 35, get(record, 35, 2) + quint64(block.size()), 2);
    return out;
}

class NodeReceiptTest : public NodeFixture {
  protected:
    // The key goes into the config here because NodeFixture::SetUp builds the node from it; set
    // later, it would not reach the node.
    NodeReceiptTest() : m_key(1), m_other(2) { m_config.nodePublicKey = m_key.publicKey; }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise
        // use a node that was never made.
        ASSERT_FALSE(m_key.publicKey.isEmpty());
        NodeFixture::SetUp();
    }

    // A bound client that asked for the service, and the receipt it was sent.
    std::unique_ptr<WireClient> served(QByteArray &receipt)
    {
        auto client = bound();
        client->requestService();
        Packet p;
        // EXPECT and not ASSERT, as ASSERT can only be used in functions that return void.
        EXPECT_TRUE(client->nextPacket(p));
        EXPECT_EQ(p.type, 0xF0);
        EXPECT_TRUE(client->nextPacket(p));
        EXPECT_EQ(p.type, 0x10);
        receipt = p.data;
        return client;
    }

    // Sends a signed record the way the client does (type 0x11, so the frame is 0x11) and waits
    // for the node to have judged it: its keep-alive answer comes after.
    void returnSigned(WireClient &client, const QByteArray &record)
    {
        client.send('R', 0x11, record);
        // A failure here ends this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(client.nextAlive());
    }

    // The node is given the public half of m_key. It knows nothing of m_other, which makes
    // signatures that are sound but from the wrong signer.
    Key m_key;
    Key m_other;
};

TEST_F(NodeReceiptTest, GoodSignatureIsAccepted)
{
    QByteArray receipt;
    auto client = served(receipt);
    ASSERT_EQ(receipt.size(), 37);
    // The signature covers bytes 1 to 32. The first byte and the two size fields stay outside it,
    // so the sizes can grow after signing without spoiling it.
    returnSigned(*client, withSignature(receipt, m_key.sign(receipt.mid(1, 32))));
    EXPECT_EQ(m_node->state().node.receiptsVerified, 1);
    EXPECT_TRUE(m_node->state().node.receiptRefusals.isEmpty())
        << m_node->state().node.receiptRefusals.join(" | ").constData();
}

TEST_F(NodeReceiptTest, LaterReceiptsCountTheBytesCarried)
{
    auto client = addressed();
    Packet p;
    client->send('S', 0x00, vpnPacket(0xBC, QByteArray(300, 'x')));
    ASSERT_TRUE(client->nextNonReceipt(p)); // the echo
    // Asked for directly, so the test need not wait until the node sends its next receipt by
    // itself.
    m_node->node().streams().first()->sendReceipt();
    ASSERT_TRUE(client->nextPacket(p));
    ASSERT_EQ(p.type, 0x10);
    // 300 bytes in and 300 echoed back. The exact sum shows that the 20-byte packet headers and
    // the address exchange are not counted.
    EXPECT_EQ(get(p.data, 17, 8), 600u); // both ways
    returnSigned(*client, withSignature(p.data, m_key.sign(p.data.mid(1, 32))));
    EXPECT_EQ(m_node->state().node.receiptsVerified, 1);
}

TEST_F(NodeReceiptTest, BadSignedRecordsAreRefused)
{
    struct Row {
        const char *name;
        // Takes the receipt, the node's key and the other key, in that order, and gives the record
        // to send back.
        std::function<QByteArray(const QByteArray &, const Key &, const Key &)> record;
        const char *reason;
    } rows[] = {
        {"another key",
         [](const QByteArray &r, const Key &, const Key &other) {
             return withSignature(r, other.sign(r.mid(1, 32)));
         },
         "another key"},
        {"signed over other bytes",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray info = r.mid(1, 32);
             // Only the signed copy changes; the record goes back as it was sent. The signature is
             // thus sound but belongs to different bytes.
             info[20] = char(info[20] ^ 1);
             return withSignature(r, key.sign(info));
         },
         "does not verify"},
        {"signed over the whole header",
         [](const QByteArray &r, const Key &key, const Key &) {
             return withSignature(r, key.sign(r));
         },
         "does not verify"},
        {"signature bytes flipped",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray s = withSignature(r, key.sign(r.mid(1, 32)));
             // Early in the signature bytes, past the block header and the public key.
             const int at = 37 + 16 + int(get(s, 37 + 12, 4)) + 40;
             // The four bytes at 12 in the block give the public key's length; for a length of
             // 1000 this is byte 37 + 16 + 1000 + 40 = 1093. The sizes and the key stay right, so
             // the record gets as far as the signature check.
             s[at] = char(s[at] ^ 0x40);
             return s;
         },
         "does not verify"},
        {"size field one more",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray s = withSignature(r, key.sign(r.mid(1, 32)));
             put(s, 33, get(s, 33, 2) + 1, 2);
             return s;
         },
         "states size"},
        {"tail size one less",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray s = withSignature(r, key.sign(r.mid(1, 32)));
             put(s, 35, get(s, 35, 2) - 1, 2);
             return s;
         },
         "states size"},
        {"signature block cut short",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray block = key.sign(r.mid(1, 32));
             // Cut before it is appended, so both size fields agree with the short block and the
             // refusal comes from the block itself, not from the stated size.
             block.chop(1);
             return withSignature(r, block);
         },
         "not one whole signature"},
        {"no signature", [](const QByteArray &r, const Key &, const Key &) { return r; },
         "matches no receipt"},
        {"header only, cut",
         [](const QByteArray &r, const Key &, const Key &) { return r.left(36); },
         "shorter than its header"},
        {"a receipt never sent",
         [](const QByteArray &r, const Key &key, const Key &) {
             QByteArray forged = r;
             // The receipt said 0 here. The changed bytes are then signed with the right key, so
             // only the comparison with the receipts really sent can refuse the record.
             put(forged, 17, 1, 8); // one unit more than was carried
             return withSignature(forged, key.sign(forged.mid(1, 32)));
         },
         "matches no receipt"},
    };
    QByteArray receipt;
    // One client and one receipt serve all the rows, so a refusal must leave the stream open for
    // the next record.
    auto client = served(receipt);
    for (const Row &row : rows) {
        returnSigned(*client, row.record(receipt, m_key, m_other));
        const auto &refusals = m_node->state().node.receiptRefusals;
        // The list is emptied after each row, so an entry here belongs to this one. It also has to
        // be checked before last(), which needs a list that is not empty.
        ASSERT_FALSE(refusals.isEmpty()) << row.name;
        EXPECT_TRUE(refusals.last().contains(row.reason))
            << row.name << ": " << refusals.last().constData();
        m_node->state().node.receiptRefusals.clear();
    }
    EXPECT_EQ(m_node->state().node.receiptsVerified, 0);
}

// Leaves m_config alone, so the node starts without a public key to check against.
class NodeWithoutKeyTest : public NodeFixture {};

TEST_F(NodeWithoutKeyTest, NoSignatureIsTakenWithoutTheNodeKey)
{
    // The same seed as the node's key in NodeReceiptTest: the signature would be accepted there,
    // and only the missing key makes the difference.
    const Key key(1);
    auto client = bound();
    client->requestService();
    Packet p;
    ASSERT_TRUE(client->nextPacket(p));
    ASSERT_TRUE(client->nextPacket(p));
    client->send('R', 0x11, withSignature(p.data, key.sign(p.data.mid(1, 32))));
    ASSERT_TRUE(client->nextAlive());
    // Exactly one refusal, checked before the element is read.
    ASSERT_EQ(m_node->state().node.receiptRefusals.size(), 1);
    EXPECT_TRUE(m_node->state().node.receiptRefusals[0].contains("no node key"));
}

} // namespace
