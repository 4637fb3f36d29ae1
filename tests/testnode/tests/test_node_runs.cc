// Frames the node sends in one turn go out as one run: the client's frames of one write, echoed,
// must come back in their order, each whole or spoiled as its own fault says. The node opens a
// read's frames and seals a run's while it goes on reading, so a heavy write has reads and runs
// in flight at once: what it answers, and where it hangs up, must not show it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include <QCoreApplication>

#include <sys/socket.h>

#include "node_fixture.h"

using namespace wiretest;
using testnode::randomBytes;

namespace {

using NodeRunTest = NodeFixture;

enum class Spoil { None, Truncated, WrongKey, Oversized, SizeLie, BadSignature, IvBit };

// What one write of the client carries: IP packets of mixed sizes with keep-alive probes between
// them; -1 is a probe. The node opens and seals a read's frames on several threads once they
// weigh enough: a write of many copies gives it reads and runs of that weight. A light read
// behind heavy ones goes to the pool as well and may be opened first: a write whose last frame
// comes apart, once the node has read the rest, gives it one.
const int kWrite[] = {64, -1, 1400, 1, 300, -1, -1, 9000, 700};
struct Copies {
    int copies;
    bool lastApart;
} const kCopies[] = {{1, false}, {40, false}, {3, true}};
constexpr quint64 kFirstEchoSeq = 3; // after the success notice, the receipt and the address
constexpr int kOversized = 65536;
constexpr size_t kDropAfterCopies = 6;
constexpr int kFramesBeforeTheWrite = 2; // the service request and the address request
// iv-bit:40 flips the lowest bit of the IV's sixth byte, so the echo's sequence id, which the
// first block's bytes 4 to 11 hold from its lowest byte up, decrypts with bit 8 flipped.
constexpr quint64 kIvBitSeqFlip = 0x100;

// Sends bytes on the client's socket past its own buffer, and lets the node read them before
// this returns.
void sendNow(WireClient &client, const QByteArray &bytes)
{
    int at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(int(client.descriptor()), bytes.constData() + at,
                                 size_t(bytes.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << strerror(errno);
            return;
        }
        at += n > 0 ? int(n) : 0;
        // The node's socket has bytes to read: this does not block for long.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct Sent {
    QByteArray ip; // empty for a probe
};

int sealedSize(int plain)
{
    return ((plain + 12) / 8 + 1) * 8;
}

class RunReader {
  public:
    RunReader(WireClient &client, int sizeLie) : m_client(client), m_sizeLie(sizeLie) {}

    // The next frame is the answer to a probe.
    void expectAlive()
    {
        quint8 type = 0;
        QByteArray payload;
        ASSERT_TRUE(m_client.nextFrame(type, payload));
        EXPECT_EQ(type, 0x12);
        EXPECT_TRUE(payload.isEmpty());
    }

    // The next frame is the echo of ip, the echoes' index-th, spoiled as how says.
    void expectEcho(const QByteArray &ip, int index, Spoil how)
    {
        quint8 type = 0;
        QByteArray payload;
        ASSERT_TRUE(m_client.nextFrame(type, payload));
        EXPECT_EQ(type, 0x00);
        const int plainSize = 16 + 20 + ip.size();
        QByteArray plain;
        switch (how) {
        case Spoil::Oversized:
            EXPECT_EQ(payload.size(), kOversized);
            return;
        case Spoil::Truncated:
            EXPECT_EQ(payload.size(), sealedSize(plainSize) - 5);
            EXPECT_FALSE(m_client.decrypt(payload, plain));
            return;
        case Spoil::WrongKey:
            EXPECT_EQ(payload.size(), sealedSize(plainSize));
            EXPECT_TRUE(!m_client.decrypt(payload, plain) || plain.left(1) != "S");
            return;
        default:
            break;
        }
        ASSERT_TRUE(m_client.decrypt(payload, plain));
        ASSERT_EQ(plain.size(), plainSize);
        EXPECT_EQ(plain[0], 'S');
        EXPECT_EQ(get(plain, 4, 8),
                  (kFirstEchoSeq + quint64(index)) ^ (how == Spoil::IvBit ? kIvBitSeqFlip : 0));
        const int stated = plainSize - 16 + (how == Spoil::SizeLie ? m_sizeLie : 0);
        EXPECT_EQ(get(plain, 12, 4), quint64(quint32(stated)));
        EXPECT_EQ(get(plain, 16 + 4, 4), 0xBDu);
        EXPECT_EQ(plain.mid(16 + 20), ip);
    }

  private:
    WireClient &m_client;
    int m_sizeLie;
};

TEST_F(NodeRunTest, OneWriteComesBackInOrderWithEachFaultOnItsFrame)
{
    struct Row {
        QStringList faults;
        Spoil how;   // what the faults do to the first `spoiled` echoes
        int spoiled; // how many echoes, counted from the first
        int sizeLie; // size-lie's D
        bool repeat;
        // drop at a frame well into the write: what came before it is answered, and nothing
        // after it
        bool dropInside;
    } rows[] = {
        {{}, Spoil::None, 0, 0, false, false},
        {{"truncated:2"}, Spoil::Truncated, 2, 0, false, false},
        {{"wrong-key:3"}, Spoil::WrongKey, 3, 0, false, false},
        {{"oversized:4"}, Spoil::Oversized, 4, 0, false, false},
        {{"size-lie:9"}, Spoil::SizeLie, 1, 9, false, false},
        {{"size-lie:-3"}, Spoil::SizeLie, 1, -3, false, false},
        {{"iv-bit:40"}, Spoil::IvBit, 1, 0, false, false},
        {{"bad-signature:3"}, Spoil::BadSignature, 3, 0, false, false},
        {{"repeat", "truncated:3"}, Spoil::Truncated, 3, 0, true, false},
        {{}, Spoil::None, 0, 0, false, true},
        {{"wrong-key:2"}, Spoil::WrongKey, 2, 0, false, true},
    };
    for (const auto [copies, lastApart] : kCopies) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.faults.join(' ').toStdString() + (row.dropInside ? " drop" : "") +
                         " x" + std::to_string(copies) + (lastApart ? " last apart" : ""));
            m_node->state().streamFaults.clearAll();
            auto client = addressed();
            for (const QString &fault : row.faults) {
                ASSERT_TRUE(m_node->state().streamFaults.add(fault));
            }
            std::vector<Sent> sent;
            QByteArray write;
            QByteArray last;
            for (int copy = 0; copy < copies; ++copy) {
                for (const int size : kWrite) {
                    sent.push_back({size < 0 ? QByteArray() : randomBytes(size)});
                    write += last;
                    last = size < 0
                               ? client->packetFrame('S', 0x11, vpnPacket(0xBC, QByteArray()))
                               : client->packetFrame('S', 0x00, vpnPacket(0xBC, sent.back().ip));
                }
            }
            if (row.dropInside) {
                // Past the first read, and not so far that the answers before it could still be
                // waiting to go out when the connection is reset (the client's unread frames
                // make the close a reset, which discards what the kernel did not send yet).
                sent.resize(std::min(sent.size() / 2, kDropAfterCopies * std::size(kWrite)));
                // The fault counts the client's frames from the first, the one it closes at
                // among them.
                ASSERT_TRUE(m_node->state().streamFaults.add(
                    "drop:" + QString::number(kFramesBeforeTheWrite + int(sent.size()) + 1)));
            }
            if (lastApart) {
                sendNow(*client, write);
                sendNow(*client, last);
            } else {
                client->write(write + last);
            }
            RunReader reader(*client, row.sizeLie);
            int echo = 0;
            for (const Sent &s : sent) {
                const Spoil how = echo < row.spoiled ? row.how : Spoil::None;
                for (int copy = 0; copy < (row.repeat ? 2 : 1); ++copy) {
                    if (s.ip.isEmpty()) {
                        reader.expectAlive();
                    } else if (how != Spoil::BadSignature) {
                        reader.expectEcho(s.ip, echo, how);
                    } // a reader seeking signatures never sees a frame whose signature is spoiled
                }
                echo += s.ip.isEmpty() ? 0 : 1;
            }
            if (row.dropInside) {
                EXPECT_TRUE(client->closedAfterTheLastFrame());
            }
            const QByteArray flipped("\x5f\x95\x96\xa9\x9e\x5c\xfb\xfa", 8);
            EXPECT_EQ(client->skipped().count(flipped),
                      row.how == Spoil::BadSignature ? row.spoiled : 0);
            EXPECT_TRUE(m_node->state().node.dropped.isEmpty());
        }
    }
}

} // namespace
