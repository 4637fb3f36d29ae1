// Each of the node's stream faults, as the client would see it on the wire.
#include <functional>
#include <vector>

#include "hang_bound.h"
#include "node_fixture.h"

using namespace wiretest;
using testnode::randomBytes;
using testnode::StreamFault;

namespace {

using NodeFaultTest = NodeFixture;

// A frame as read off the wire, its payload still sealed. The spoiled echo is read into this
// because some faults leave a payload that cannot be decrypted into a Packet.
struct RawFrame {
    quint8 type = 0;
    QByteArray payload;
};

// The frame faults spoil the first echo only: the second comes back whole.
TEST_F(NodeFaultTest, FrameFaultsSpoilTheFirstEcho)
{
    // Each predicate has to tell its own fault from an echo that merely arrived. An echo of 50
    // bytes has a plaintext of 16 + 20 + 50 = 86 bytes, and its honest size field is 70.
    struct Row {
        const char *fault;
        // What the client reads where the first echo should be; false when it is not spoiled
        // the way the fault says.
        std::function<bool(WireClient &, const RawFrame &)> spoiled;
    } rows[] = {
        {"oversized", [](WireClient &, const RawFrame &f) { return f.payload.size() == 65536; }},
        {"truncated",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             // Whole payloads are a multiple of 8 bytes. A remainder of 3 means the last 5 bytes
             // were cut off, so decryption must fail as well.
             return f.payload.size() % 8 == 3 && !c.decrypt(f.payload, plain);
         }},
        {"wrong-key",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             // The length looks right. Decrypting under the wrong key may still succeed by chance
             // when the padding happens to look valid, so a first byte other than 'S' counts too.
             return f.payload.size() % 8 == 0 &&
                    (!c.decrypt(f.payload, plain) || plain.left(1) != "S");
         }},
        {"size-lie:1",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             // The field at 12 counts what follows the 16-byte header. One more than the truth is
             // 71 for an 86-byte plaintext, which is size() - 15.
             return c.decrypt(f.payload, plain) && get(plain, 12, 4) == quint64(plain.size() - 15);
         }},
        // The IV leads the payload: the first plaintext block decrypts with the bit flipped.
        {"iv-bit:62",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             // Bit 62 is bit 6 of the IV's byte 7. That byte of the plaintext is the fourth of the
             // sequence id at 4, so the id gains 1 << 30 while the type and size stay as they
             // were.
             return c.decrypt(f.payload, plain) && plain.left(1) == "S" &&
                    get(plain, 4, 8) == (quint64(1) << 30) + get(plain, 4, 8) % (1u << 30) &&
                    get(plain, 12, 4) == quint64(plain.size() - 16);
         }},
        {"iv-bit:0",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             // Bit 0 falls on the type byte: 'S' is 0x53, and with its lowest bit flipped it reads
             // 0x52, 'R'.
             return c.decrypt(f.payload, plain) && plain.left(1) == "R";
         }},
        {"size-lie:-1",
         [](WireClient &c, const RawFrame &f) {
             QByteArray plain;
             return c.decrypt(f.payload, plain) && get(plain, 12, 4) == quint64(plain.size() - 17);
         }},
    };
    for (const Row &row : rows) {
        m_node->state().streamFaults.clearAll();
        // The client gets its address before the fault is added. Added earlier, the fault would be
        // spent on the success notice or another setup frame instead of the echo.
        auto client = addressed();
        ASSERT_TRUE(m_node->state().streamFaults.add(row.fault)) << row.fault;
        const QByteArray first = randomBytes(50);
        const QByteArray second = randomBytes(51);
        client->send('S', 0, vpnPacket(0xBC, first));
        RawFrame spoiled;
        // Taken raw, since nothing may be assumed about a spoiled frame beyond its type and
        // length.
        ASSERT_TRUE(client->nextFrame(spoiled.type, spoiled.payload)) << row.fault;
        EXPECT_TRUE(row.spoiled(*client, spoiled)) << row.fault;
        client->send('S', 0, vpnPacket(0xBC, second));
        Packet echo;
        ASSERT_TRUE(client->nextNonReceipt(echo)) << row.fault;
        // The 20 bytes skipped are the header that vpnPacket puts before the IP data. A matching
        // second echo shows the fault was used up and the stream is still in step.
        EXPECT_EQ(echo.data.mid(20), second) << row.fault;
    }
}

TEST_F(NodeFaultTest, BadSignatureHidesTheFrameFromAReaderSeekingSignatures)
{
    auto client = addressed();
    ASSERT_TRUE(m_node->state().streamFaults.add("bad-signature:2"));
    // Payloads of 40, 41 and 42 bytes with different letters, so the echo that gets through tells
    // which packet it answers.
    for (int i = 0; i < 3; ++i) {
        client->send('S', 0, vpnPacket(0xBC, QByteArray(40 + i, char('a' + i))));
    }
    Packet echo;
    ASSERT_TRUE(client->nextNonReceipt(echo));
    EXPECT_EQ(echo.data.mid(20), QByteArray(42, 'c')); // the first two were never seen
    EXPECT_EQ(echo.seq, 5u); // after success, receipt, address and the two spoiled
    // The spoiled signature's first bytes turn up among what the reader passed over, so the frames
    // were sent and not just left out.
    EXPECT_TRUE(client->skipped().contains(QByteArray("\x5f\x95\x96\xa9", 4)));
}

TEST_F(NodeFaultTest, NoKeepAliveLeavesProbesUnanswered)
{
    auto client = addressed();
    ASSERT_TRUE(m_node->state().streamFaults.add("no-keepalive"));
    // Frame type 0x11 asks for a keep-alive and 0x12 would answer it. The data packet behind it
    // gives the test something to read, so it need not wait for silence.
    client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
    client->send('S', 0, vpnPacket(0xBC, "after the probe"));
    RawFrame next;
    ASSERT_TRUE(client->nextFrame(next.type, next.payload));
    EXPECT_NE(next.type, 0x12); // the echo behind the probe comes first
    EXPECT_EQ(m_node->state().node.keepAlives, 0);
}

TEST_F(NodeFaultTest, DropClosesTheConnection)
{
    // The count runs over the client's frames, and binding to the stream is not one of them. The
    // first probe is therefore frame 1 and is answered; the second is frame 2 and closes the
    // connection.
    ASSERT_TRUE(m_node->state().streamFaults.add("drop:2"));
    auto client = bound();
    client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
    ASSERT_TRUE(client->nextAlive());
    client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
    EXPECT_TRUE(waitUntil([&] { return !client->connected(); }));
    EXPECT_EQ(m_node->state().node.keepAlives, 1);

    ASSERT_TRUE(m_node->state().streamFaults.add("drop"));
    auto again = bound();
    EXPECT_TRUE(waitUntil([&] { return !again->connected(); }));
    // Both frames came from the first client, so the frame that triggers the drop is counted too.
    // Without a number the fault closes the connection before any frame arrives.
    EXPECT_EQ(m_node->state().node.framesIn, 2);
}

TEST_F(NodeFaultTest, BadAddressIsAssigned)
{
    const struct {
        const char *fault;
        const char *address; // hex, network byte order
    } rows[] = {
        {"bad-address:zero", "00000000"},         {"bad-address:loopback", "7f000001"},
        {"bad-address:multicast", "e0000001"},    {"bad-address:broadcast", "ffffffff"},
        {"bad-address:this-network", "00010203"}, {"bad-address:reserved", "f0000001"},
        {"bad-address:lan", "7f000001"}, // the client's end of the stream: loopback here
        {"bad-address:node", "7f000001"},
    };
    for (const auto &row : rows) {
        // requestedWith clears the earlier fault, so the rows do not add up.
        auto client = requestedWith(row.fault);
        Packet p;
        ASSERT_TRUE(client->nextNonReceipt(p));
        // The first four bytes of the success notice go back in the address request.
        client->send('S', 0, vpnPacket(0xB2, QByteArray(), quint32(get(p.data, 0, 4))));
        ASSERT_TRUE(client->nextNonReceipt(p));
        // After the 20-byte header come the assigned address and then c6130001, the same in each
        // row: the fault changes only the first of the two.
        EXPECT_EQ(p.data.mid(20).toHex(), QByteArray(row.address) + "c6130001") << row.fault;
    }
}

TEST_F(NodeFaultTest, BadReceiptsAreSent)
{
    // A sound first receipt has 37 bytes, states 37 at offset 33 and no tail at 35, and carries
    // uid 1 at offset 1. Each row departs from that in one respect.
    const struct {
        const char *fault;
        int size;
        quint64 sizeField;
        quint64 tailSize;
        quint64 srvUid;
    } rows[] = {
        {"bad-receipt:size", 37, 38, 0, 1}, {"bad-receipt:tail", 37, 37, 1, 1},
        {"bad-receipt:short", 34, 0, 0, 1}, {"bad-receipt:uid", 37, 37, 0, 2},
        {"bad-receipt:max", 37, 37, 0, 1},
    };
    for (const auto &row : rows) {
        auto client = requestedWith(row.fault);
        Packet p;
        ASSERT_TRUE(client->nextPacket(p));
        // The second read overwrites the success notice and leaves the receipt in p.
        ASSERT_TRUE(client->nextPacket(p));
        ASSERT_EQ(p.type, 0x10) << row.fault;
        ASSERT_EQ(p.data.size(), row.size) << row.fault;
        EXPECT_EQ(get(p.data, 1, 8), row.srvUid) << row.fault;
        // The short receipt ends at byte 34, inside the size field, so its size columns are
        // placeholders and only the uid can be read.
        if (row.size == 37) {
            EXPECT_EQ(get(p.data, 33, 2), row.sizeField) << row.fault;
            EXPECT_EQ(get(p.data, 35, 2), row.tailSize) << row.fault;
            // Nothing has been carried yet, so an honest receipt claims 0 in both 8-byte counters;
            // max sets every bit of both.
            const quint64 claimed = QByteArray(row.fault).endsWith(":max") ? ~quint64(0) : 0;
            EXPECT_EQ(get(p.data, 17, 8), claimed) << row.fault;
            EXPECT_EQ(get(p.data, 25, 8), claimed) << row.fault;
        }
    }
}

TEST_F(NodeFaultTest, RepeatSendsEveryFrameTwice)
{
    auto client = requestedWith("repeat");
    std::vector<Packet> got(4);
    for (Packet &p : got) {
        ASSERT_TRUE(client->nextPacket(p));
    }
    // The success notice and the first receipt, each twice under one number.
    EXPECT_EQ(got[0].type, 0xF0);
    EXPECT_EQ(got[2].type, 0x10);
    for (size_t i = 0; i < got.size(); i += 2) {
        EXPECT_EQ(got[i].seq, got[i + 1].seq);
        EXPECT_EQ(got[i].type, got[i + 1].type);
        EXPECT_EQ(got[i].data, got[i + 1].data);
    }
    // A repeated frame does not use up a sequence number, so the receipt's is the next after the
    // notice's.
    EXPECT_EQ(got[2].seq, got[0].seq + 1);
}

TEST_F(NodeFaultTest, ServiceErrorRefusesTheRequest)
{
    auto client = requestedWith("service-error:1026");
    Packet p;
    ASSERT_TRUE(client->nextPacket(p));
    EXPECT_EQ(p.type, 0xFF);
    ASSERT_EQ(p.data.size(), 24);
    EXPECT_EQ(get(p.data, 0, 8), 0x1234u);
    EXPECT_EQ(get(p.data, 8, 8), 1u);
    // The code comes back as given in the fault: 1026 is 0x402.
    EXPECT_EQ(get(p.data, 20, 4), 0x402u);
    // Not served: no address for it.
    client->send('S', 0, vpnPacket(0xB2, QByteArray(), quint32(get(p.data, 16, 4))));
    // The probe is sent behind the address request, so its answer shows the node has got past that
    // request before the counter is read.
    client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
    ASSERT_TRUE(client->nextAlive());
    EXPECT_EQ(m_node->state().node.receiptsSent, 0);
}

TEST(StreamFaultParse, OnlyTheListedFormsAreTaken)
{
    for (const char *good :
         {"oversized", "oversized:0", "truncated:3", "bad-signature", "wrong-key:2", "size-lie:-4",
          "drop", "drop:5", "no-keepalive", "bad-receipt:uid", "bad-address:broadcast",
          "service-error:256", "bad-receipt:max", "bad-address:gateway-node", "repeat", "iv-bit:0",
          "iv-bit:63"}) {
        // Set to the opposite of what is expected, here and below, so a parse that never writes
        // its result fails the test.
        bool ok = false;
        StreamFault::parse(QString::fromLatin1(good), &ok);
        EXPECT_TRUE(ok) << good;
    }
    // Near misses of the forms above: a number missing, out of range or given where none belongs.
    // The IV has 64 bits, so 63 is the last iv-bit, and a size-lie of 0 would change nothing.
    for (const char *bad : {"", "oversized:", "oversized:x", "truncated:-1", "size-lie",
                            "size-lie:0", "no-keepalive:1", "bad-receipt", "bad-receipt:big",
                            "bad-address:nowhere", "service-error", "service-error:-1", "loud",
                            "repeat:2", "iv-bit", "iv-bit:64", "iv-bit:-1"}) {
        bool ok = true;
        StreamFault::parse(QString::fromLatin1(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

} // namespace
