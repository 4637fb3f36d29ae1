// A client that sends faster than the node can decrypt: the node must keep serving its other
// streams while it works through that backlog, and what it owes a client that does not read
// must stay bounded. The flood comes from a thread of its own writing as fast as the kernel
// takes it, as a real fast sender would.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <poll.h>
#include <sys/socket.h>

#include "let_run.h"
#include "node_fixture.h"
#include "node_stream.h"

using namespace wiretest;

namespace {

constexpr int kFloodBytes = 8 << 20;
constexpr int kPacketSize = 1400;
// What one read of the node may take, and how much may wait to go to a client before the node
// stops taking work from it: the bounds the node keeps.
constexpr int kReadPerTurn = 64 * 1024;
constexpr int kWriteQueue = 256 * 1024;
// Reads of one stream the node may have opening on its cipher pool at once: a turn of its loop
// may finish that many of the flood's reads.
constexpr int kReadsInFlight = 3;
const QByteArray kSecond = "SecondStreamKeySecondStreamKey02";

// Writes bytes to a socket descriptor from a thread of its own, as fast as the kernel takes them.
class Flooder {
  public:
    Flooder(qintptr fd, QByteArray bytes) : m_bytes(std::move(bytes))
    {
        m_thread = std::thread([this, fd] { run(int(fd)); });
    }
    ~Flooder()
    {
        m_stop = true;
        m_thread.join();
    }
    bool done() const { return m_done; }

  private:
    void run(int fd)
    {
        size_t at = 0;
        while (!m_stop && at < size_t(m_bytes.size())) {
            const ssize_t n = ::send(fd, m_bytes.constData() + at, size_t(m_bytes.size()) - at,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                at += size_t(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            } else {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
            }
        }
        m_done = true;
    }

    QByteArray m_bytes;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// IP packets of kPacketSize bytes in frames, about kFloodBytes in all; their number in count.
QByteArray floodFrames(WireClient &client, int &count)
{
    const QByteArray ip(kPacketSize, 'f');
    QByteArray out;
    count = 0;
    while (out.size() < kFloodBytes) {
        out += client.packetFrame('S', 0x00, vpnPacket(0xBC, ip));
        ++count;
    }
    return out;
}

int framesPer(int bytes)
{
    return bytes / (37 + 16 + 20 + kPacketSize);
}

class NodeFloodTest : public NodeFixture {
  protected:
    // A second client on a stream of its own.
    std::unique_ptr<WireClient> secondClient()
    {
        m_node->state().streams.append(StreamGrant{"2", kSecond, kCookie});
        auto client = std::make_unique<WireClient>(kSecond);
        EXPECT_TRUE(client->connectTo(m_node->port()));
        client->post("2", kCookie);
        return client;
    }
};

class NodeSinkFloodTest : public NodeFloodTest {
  protected:
    NodeSinkFloodTest() { m_config.sink = true; }
};

TEST_F(NodeSinkFloodTest, AnotherStreamIsServedBetweenReadsOfAFlood)
{
    auto flooding = addressed();
    auto other = secondClient();
    int frames = 0;
    Flooder flood(flooding->descriptor(), floodFrames(*flooding, frames));
    const auto sunk = [this] { return int(m_node->state().node.sunk); };
    // Keep-alive probes on the other stream, one after the other's answer: how many flood
    // packets the node took between two answers is how long the other stream waited.
    int last = sunk();
    int widest = 0;
    int answers = 0;
    while (sunk() < frames) {
        other->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
        ASSERT_TRUE(other->nextAlive()) << "after " << answers << " answers";
        ++answers;
        widest = qMax(widest, sunk() - last);
        last = sunk();
    }
    EXPECT_TRUE(flood.done());
    // An answer takes a few turns of the loop: one to read the probe, one to see the answer;
    // each turn may finish every read of the flood in flight. Far short of the whole backlog.
    EXPECT_LE(widest, 4 * kReadsInFlight * framesPer(kReadPerTurn))
        << answers << " answers over " << frames;
}

TEST_F(NodeFloodTest, WhatAClientDoesNotReadStaysBounded)
{
    auto flooding = addressed();
    flooding->stopReading();
    int frames = 0;
    Flooder flood(flooding->descriptor(), floodFrames(*flooding, frames));
    // The client reads nothing, so the node must stop echoing at some point: until nothing more
    // is echoed in half a second. Nothing marks that point, so the loop watches for it.
    int echoed = -1;
    while (echoed != m_node->state().node.echoed) {
        echoed = m_node->state().node.echoed;
        letRunFor(500);
    }
    qint64 queued = 0;
    for (const testnode::NodeStream *s : m_node->node().streams()) {
        queued = qMax(queued, s->queued());
    }
    EXPECT_GT(echoed, 0);
    EXPECT_LT(echoed, frames) << "the node kept taking frames from a client that reads nothing";
    // One turn's echoes may go past the mark before the node stops.
    EXPECT_LE(queued, kWriteQueue + 2 * kReadPerTurn);
}

} // namespace
