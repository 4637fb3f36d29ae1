// The streamer on a loopback stream: the binding request, frames both ways, what it does with
// every malformed thing a node can send, sequence numbers, the send limit and the connect
// time-out; and its crypt pipeline alone, with no socket behind it.
#include "stream_fixture.h"
#include "hang_bound.h"
#include "let_run.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "xoq_enc_key.h"
#include "xoq_key.h"
#include "xoq_lendian.h"
#include "xoq_stream_crypt_pipeline.h"

using wire::Bytes;

namespace {

class StreamerTest : public StreamFixture {
  protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_service = std::make_unique<RecordingChannel>('R', m_streamer.get());
        m_streamer->addChProc('R', m_service.get());
        // Packets under a letter no channel registered are dropped; every channel sees the rest.
        m_vpn = std::make_unique<RecordingChannel>('S', m_streamer.get());
        m_streamer->addChProc('S', m_vpn.get());
    }
    void TearDown() override
    {
        m_vpn.reset();
        m_service.reset();
        StreamFixture::TearDown();
    }

    // Sends the bytes, waits for the line they should log, then sends a marker packet, and
    // returns what reached the channel before the marker did.
    std::vector<RecordingChannel::Seen>
    deliverThenMark(const QByteArray &bytes, const MessageCapture &log, const char *logged)
    {
        m_service->seen.clear();
        nodeWrite(bytes);
        if (logged) {
            EXPECT_TRUE(waitUntil([&] { return log.contains(QtWarningMsg, logged); })) << logged;
        }
        nodeWrite(nodeFrame(wire::chPacket('R', 0x7e, m_nextSeq, "mark")));
        m_nextSeq += 2;
        EXPECT_TRUE(waitUntil(
            [&] { return !m_service->seen.empty() && m_service->seen.back().hdr.type == 0x7e; }));
        auto seen = m_service->seen;
        if (!seen.empty()) {
            seen.pop_back();
        }
        return seen;
    }

    std::unique_ptr<RecordingChannel> m_service;
    std::unique_ptr<RecordingChannel> m_vpn;
    // Markers take the even numbers, the frames between them the odd ones: a number not above
    // the last one taken would be dropped as a copy.
    uint64_t m_nextSeq = 2;
};

} // namespace

TEST_F(StreamerTest, BindsWithOnePostAndCarriesFramesBothWays)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_request, "POST /stream/udvyv0301q?zc389nmklvpw-y2sp=" + m_grant.id +
                             " HTTP/1.1\r\nConnection: Keep-Alive\r\nCookie: " + m_grant.cookie +
                             "\r\nUser-Agent: XoqClient 2 \r\nHost: 127.0.0.1\r\n\r\n");

    m_service->send(0x01, "abc");
    m_service->send(0x11, QByteArray(20, 'k'));
    m_service->send(0x10, QByteArray());
    const auto frames = clientFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, 0x00);
    EXPECT_EQ(frames[0].plain, wire::chPacket('R', 0x01, 0, "abc").qba());
    EXPECT_EQ(frames[1].type, 0x11);
    EXPECT_EQ(frames[1].plain, wire::chPacket('R', 0x11, 1, QByteArray(20, 'k')).qba());
    EXPECT_EQ(frames[2].type, 0x00);
    EXPECT_EQ(frames[2].plain, wire::chPacket('R', 0x10, 2, QByteArray()).qba());

    // The node's HTTP answer, two frames and a keep-alive answer between them in one write.
    QSignalSpy alive(m_streamer.get(), &XoqStreamer::isAlive);
    nodeWrite(QByteArray("HTTP/1.1 200 OK\r\n\r\n") +
              nodeFrame(wire::chPacket('R', 0xF0, 0, "first")) + wire::keepAliveAnswer().qba() +
              nodeFrame(wire::chPacket('S', 0x00, 1, QByteArray(1400, 'x'))));
    ASSERT_TRUE(waitUntil([&] { return m_service->seen.size() == 2; }));
    EXPECT_EQ(alive.count(), 1);
    EXPECT_EQ(m_service->seen[0].hdr.id, 'R');
    EXPECT_EQ(m_service->seen[0].hdr.type, 0xF0);
    EXPECT_EQ(m_service->seen[0].data, "first");
    EXPECT_TRUE(m_service->seen[0].terminated);
    EXPECT_EQ(m_service->seen[1].hdr.id, 'S');
    EXPECT_EQ(m_service->seen[1].data, QByteArray(1400, 'x'));
}

// Packets sent in one turn reach the sealing thread as one queue, which it encrypts a few at a
// time with their chains side by side: each frame must still hold its own packet, in order.
TEST_F(StreamerTest, ARunOfPacketsOfMixedSizesArrivesWholeAndInOrder)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<QByteArray> sent;
    for (int i = 0; i < 23; ++i) {
        sent.push_back(QByteArray((i * 397) % 1401, char('a' + i)));
        m_service->send(0x01, sent.back());
    }
    const auto frames = clientFrames(sent.size());
    ASSERT_EQ(frames.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(frames[i].plain, wire::chPacket('R', 0x01, i, sent[i]).qba()) << i;
    }
}

// A packet with nothing ahead of it is sealed on the event loop's thread, the rest of a burst on
// the sealing thread. Bursts of every size between turns of the event loop, some while the thread
// is still at work on the one before, so that the stream switches between the two often and
// under load: every frame holds its own packet and goes out in the order the packets were sent.
TEST_F(StreamerTest, PacketsSealedHereAndOnTheSealingThreadGoOutInOrder)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<QByteArray> sent;
    auto send = [&](int size) {
        sent.push_back(QByteArray(size, char('a' + sent.size() % 26)));
        m_service->send(0x01, sent.back());
    };
    // Alone, with the event loop run until each is out: each is sealed here.
    for (int i = 0; i < 5; ++i) {
        send(40 + i);
        ASSERT_EQ(clientFrames(1).size(), 1u);
    }
    m_received.clear();
    const size_t singles = sent.size();
    for (int round = 0; round < 120; ++round) {
        for (int k = 0; k < round % 7 + 1; ++k) {
            send((round * 397 + k * 131) % 1401);
        }
        QCoreApplication::processEvents();
    }
    const auto frames = clientFrames(sent.size() - singles);
    ASSERT_EQ(frames.size(), sent.size() - singles);
    for (size_t i = singles; i < sent.size(); ++i) {
        ASSERT_EQ(frames[i - singles].plain, wire::chPacket('R', 0x01, i, sent[i]).qba()) << i;
    }
    const XoqStreamer::CryptPaths paths = m_streamer->cryptPaths();
    EXPECT_GE(paths.sealedInline, singles);
    EXPECT_GT(paths.sealedHandedOff, 0u);
    EXPECT_EQ(paths.sealedInline + paths.sealedHandedOff, sent.size());
}

// A node that reads slowly: the kernel takes a run part-way and the rest waits in the socket's
// buffer, while later runs are sealed and the node reads a little in each turn, so that the
// kernel has room again before that buffer is empty. Every frame still goes out whole, in order.
TEST_F(StreamerTest, FramesBehindOnesTheKernelRefusedWaitForThem)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    // The node takes a little in each turn, less than the client sends.
    m_link->setReadBufferSize(4096);
    std::vector<QByteArray> sent;
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 12; ++k) {
            sent.push_back(QByteArray(1200 + (round * 7 + k) % 200, char('a' + sent.size() % 26)));
            m_service->send(0x01, sent.back());
        }
        QCoreApplication::processEvents();
        m_received += m_link->readAll();
    }
    EXPECT_GT(m_streamer->unsentBytes(), 0) << "the node never fell behind";
    m_link->setReadBufferSize(0);
    const auto frames = clientFrames(sent.size());
    ASSERT_EQ(frames.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(frames[i].plain, wire::chPacket('R', 0x01, i, sent[i]).qba()) << i;
    }
}

// The other way: a frame or two read at once with nothing ahead of them are opened on the event
// loop's thread, a larger read on the opening thread. Small frames that arrive while a large run
// is still being opened must wait behind it: delivered in order, none taken for a copy, no loss;
// and the channels hear where each read's packets end.
TEST_F(StreamerTest, FramesOpenedHereAndOnTheOpeningThreadAreDeliveredInOrder)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    QSignalSpy lost(m_streamer.get(), &XoqStreamer::sigStreamPacketLoosed);
    uint64_t seq = 0;
    auto frame = [&](int size) {
        const QByteArray data(size, char('A' + seq % 26));
        return nodeFrame(wire::chPacket('R', 0x30, seq++, data));
    };
    // Every packet delivered is followed by the end of its batch, on either path.
    for (int i = 0; i < 5; ++i) {
        nodeWrite(frame(30 + i));
        ASSERT_TRUE(waitUntil([&] { return m_service->seenAtEnd == size_t(i + 1); }));
    }
    for (int round = 0; round < 12; ++round) {
        QByteArray bulk;
        for (int k = 0; k < 60; ++k) {
            bulk += frame(1400);
        }
        nodeWrite(bulk);
        for (int k = 0; k < round % 4 + 1; ++k) {
            nodeWrite(frame(60 + k));
            QCoreApplication::processEvents();
        }
    }
    ASSERT_TRUE(waitUntil([&] { return m_service->seen.size() == seq; }));
    // One frame too large to open here, last: only the opening thread's delivery can end it.
    nodeWrite(frame(int(XoqStreamCryptPipeline::kInlineOpenBytes) * 2));
    ASSERT_TRUE(waitUntil([&] { return m_service->seenAtEnd == seq; }));
    ASSERT_EQ(m_service->seen.size(), seq);
    for (size_t i = 0; i < m_service->seen.size(); ++i) {
        ASSERT_EQ(m_service->seen[i].hdr.seq_id, i);
    }
    EXPECT_LT(m_service->batchEnds, seq / 4) << "a read's frames are no batch";
    EXPECT_EQ(m_streamer->replayedDropped(), 0u);
    EXPECT_EQ(lost.count(), 0);
    const XoqStreamer::CryptPaths paths = m_streamer->cryptPaths();
    EXPECT_GE(paths.openedInline, 5u);
    EXPECT_GT(paths.openedHandedOff, 0u);
    EXPECT_EQ(paths.openedInline + paths.openedHandedOff, seq);
}

// A download burst larger than the decrypt backlog, over a link faster than the cipher: the
// socket's reads stop at the backlog, and since the node sends nothing more only the opening
// thread's progress can start them again.
TEST_F(StreamerTest, ABurstAboveTheDecryptBacklogArrivesWholeWithNothingAfterIt)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int kPayload = 1400;
    const size_t count = 4 * XoqStreamer::kMaxDecryptBacklog / kPayload;
    QByteArray burst;
    for (size_t i = 0; i < count; ++i) {
        burst += nodeFrame(wire::chPacket('R', 0x30, i, QByteArray(kPayload, char('A' + i % 26))));
    }
    XoqStreamCryptThread *opener = m_streamer->openingThread();
    opener->holdRuns(true);
    nodeWrite(burst);
    const bool behind =
        waitUntil([&] { return opener->pendingBytes() >= XoqStreamer::kMaxDecryptBacklog; });
    opener->holdRuns(false);
    ASSERT_TRUE(behind) << "the reads never reached the backlog";
    ASSERT_TRUE(waitUntil([&] { return m_service->seen.size() >= count; }))
        << m_service->seen.size() << " of " << count << " frames arrived";
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(m_service->seen[i].hdr.seq_id, i);
        ASSERT_EQ(m_service->seen[i].data, QByteArray(kPayload, char('A' + i % 26))) << i;
    }
}

TEST_F(StreamerTest, MalformedFramesAreDroppedAndTheStreamGoesOn)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    const testnode::PeerCipher wrongKey(QByteArray("another key of 32 characters...."),
                                        QByteArray());
    struct Row {
        const char *name;
        QByteArray bytes;
        std::vector<QByteArray> delivered;
        const char *logged;
    };
    const QByteArray d10("0123456789");
    const std::vector<Row> rows = {
        {"header size one more than the data",
         nodeFrame(wire::chPacket('R', 0x20, 1, d10, d10.size() + 1)),
         {},
         "is more than its"},
        {"header size one less than the data",
         nodeFrame(wire::chPacket('R', 0x20, 3, d10, d10.size() - 1)),
         {"012345678"},
         nullptr},
        {"header size 2^32-1",
         nodeFrame(wire::chPacket('R', 0x20, 5, d10, 0xffffffffu)),
         {},
         "is more than its"},
        {"bare channel header",
         nodeFrame(wire::chPacket('R', 0x20, 7, QByteArray())),
         {""},
         nullptr},
        {"fewer than 16 decrypted bytes",
         wire::frame(m_key->encrypt(QByteArray(15, 'r'))).qba(),
         {},
         "Error decode. Packet loosed"},
        {"empty frame of type 0", wire::frameHdr(0, 0).qba(), {}, "Error decode. Packet loosed"},
        {"payload not a whole number of blocks",
         wire::frame(QByteArray(21, 'q')).qba(),
         {},
         "Error decode. Packet loosed"},
        {"wrong key",
         wire::frame(wrongKey.encrypt(wire::chPacket('R', 1, 5, d10).qba())).qba(),
         {},
         "Error decode. Packet loosed"},
        {"frame announcing 65536 bytes",
         wire::frameHdr(65536, 0).qba(),
         {},
         "[XoqConnectStream] Package size too big =  65536"},
    };
    for (const Row &row : rows) {
        MessageCapture log;
        const auto seen = deliverThenMark(row.bytes, log, row.logged);
        std::vector<QByteArray> data;
        for (const auto &s : seen) {
            data.push_back(s.data);
        }
        EXPECT_EQ(data, row.delivered) << row.name;
    }
}

// Ids are 32-bit serial numbers: ahead by at most 2^16 is new (the gap is lost), ahead by more
// is refused and changes nothing, anything else is an old one and dropped; the counter wraps,
// zero-extended or counted on in 64 bits.
TEST_F(StreamerTest, LossCountAcrossGapsRepeatsAndTheWordWrap)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    QSignalSpy lost(m_streamer.get(), &XoqStreamer::sigStreamPacketLoosed);
    struct Row {
        std::vector<uint64_t> seqs;
        std::vector<qulonglong> losses;
        size_t copies = 0; // packets refused: not ahead of the last one taken, or too far
    };
    // Each row continues the numbering of the one before, and ends with a packet taken.
    const std::vector<Row> rows = {
        {{0xfffffffeULL, 0xffffffffULL, 0, 0x100000003ULL}, {2}}, {{0x100000003ULL, 4}, {}, 1},
        {{0x7ffffffdULL, 0x10004ULL, 0x10005ULL}, {0xffff}, 1},   {{0x20006ULL, 0x10006ULL}, {}, 1},
        {{0x10006ULL, 0x80010006ULL, 0x10009ULL}, {2}, 2},
    };
    for (const Row &row : rows) {
        lost.clear();
        m_service->seen.clear();
        QByteArray bytes;
        for (uint64_t seq : row.seqs) {
            bytes += nodeFrame(wire::chPacket('R', 0x30, seq, "x"));
        }
        nodeWrite(bytes);
        ASSERT_TRUE(
            waitUntil([&] { return m_service->seen.size() == row.seqs.size() - row.copies; }));
        std::vector<qulonglong> got;
        for (const auto &args : lost) {
            got.push_back(args.first().toULongLong());
        }
        EXPECT_EQ(got, row.losses);
    }
}

// A relay that cannot read the frames can still repeat them: a packet whose number is not ahead of
// the last one taken on this connection never reaches a channel, and a burst of them is logged
// once. The next connection numbers from 0 again.
TEST_F(StreamerTest, ReplayedPacketsAreDroppedAndEachConnectionNumbersAfresh)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    MessageCapture log;
    QByteArray bytes;
    const std::vector<std::pair<uint64_t, const char *>> sent = {
        {0, "a"}, {0, "a"}, {1, "b"}, {1, "b"}, {2, "c"}, {0, "a"}, {1, "b"}, {3, "d"},
    };
    for (const auto &p : sent) {
        bytes += nodeFrame(wire::chPacket('R', 0x30, p.first, p.second));
    }
    nodeWrite(bytes);
    ASSERT_TRUE(
        waitUntil([&] { return !m_service->seen.empty() && m_service->seen.back().data == "d"; }));
    QByteArray taken;
    for (const auto &s : m_service->seen) {
        taken += s.data;
    }
    EXPECT_EQ(taken, "abcd");
    EXPECT_EQ(m_streamer->replayedDropped(), 4u);
    EXPECT_EQ(log.count("Replayed stream packet dropped"), 1);

    m_streamer->streamClose();
    m_received.clear();
    m_request.clear();
    open();
    ASSERT_FALSE(HasFatalFailure());
    m_service->seen.clear();
    nodeWrite(nodeFrame(wire::chPacket('R', 0x30, 0, "e")));
    ASSERT_TRUE(waitUntil([&] { return m_service->seen.size() == 1; }));
    EXPECT_EQ(m_service->seen[0].data, "e");
    EXPECT_EQ(m_streamer->replayedDropped(), 4u);
}

TEST_F(StreamerTest, SendLimitIsTheFrameAreaAndRefusedPacketsTakeNoNumber)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    MessageCapture log;
    m_service->send(0x00, QByteArray(65468, 'a'));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Too large package size "));
    m_service->sendRaw(0x00, XoqChData(), 70000);
    m_service->send(0x00, QByteArray(65467, 'b'));
    const auto frames = clientFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].plain, wire::chPacket('R', 0x00, 0, QByteArray(65467, 'b')).qba());
}

TEST_F(StreamerTest, CloseResetsTheOutgoingNumbering)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    m_service->send(0x01, "a");
    ASSERT_EQ(clientFrames(1).size(), 1u);
    QSignalSpy closed(m_streamer.get(), &XoqStreamer::streamClosed);
    m_streamer->streamClose();
    EXPECT_GE(closed.count(), 1);
    EXPECT_TRUE(waitUntil([&] {
        return m_link->state() != QAbstractSocket::ConnectedState || !m_link->waitForReadyRead(10);
    }));
    m_received.clear();
    m_request.clear();
    open();
    ASSERT_FALSE(HasFatalFailure());
    m_service->send(0x01, "b");
    const auto frames = clientFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].plain, wire::chPacket('R', 0x01, 0, "b").qba());
}

// A node that is gone (its packets lost on the way) takes no more bytes: the close of such a
// stream must not wait for it, or the next open finds the socket still busy and never connects.
TEST_F(StreamerTest, ACloseOfAStreamWhosePeerTakesNothingFreesItForTheNextOpen)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    m_link->setReadBufferSize(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_service->send(0x00, QByteArray(60000, 'x'));
            return m_streamer->socket()->bytesToWrite() > 0;
        },
        kWaitMs))
        << "the node's buffers never filled";
    m_streamer->streamClose();
    EXPECT_EQ(m_streamer->socket()->state(), QAbstractSocket::UnconnectedState);

    m_received.clear();
    m_request.clear();
    open();
    ASSERT_FALSE(HasFatalFailure());
    m_service->send(0x01, "after");
    const auto frames = clientFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].plain, wire::chPacket('R', 0x01, 0, "after").qba());
}

TEST_F(StreamerTest, BadStreamOpenAnswersEndInTheBadResponseSignal)
{
    struct Row {
        const char *fault;
        const char *logged;
    };
    const std::vector<Row> rows = {
        {"empty", "Reply is empty"},
        {"plain:oneword", "Bad response. Wrong Reply Format!"},
        {"plain: key", "Can't open stream "},
        {"plain:1\r\nX-Evil:1 key", "Can't open stream "},
    };
    for (const Row &row : rows) {
        bool ok = false;
        m_peer->state().faults.set(QStringLiteral("stream_ctl"),
                                   testnode::Fault::parse(row.fault, &ok));
        ASSERT_TRUE(ok) << row.fault;
        MessageCapture log;
        QSignalSpy bad(m_streamer.get(), &XoqStreamer::sigStreamOpenBadResponseError);
        m_streamer->openChannels("RS");
        EXPECT_TRUE(bad.wait(kWaitMs)) << row.fault;
        EXPECT_TRUE(log.contains(QtWarningMsg, row.logged)) << row.fault;
        EXPECT_FALSE(m_node.hasPendingConnections()) << row.fault;
        EXPECT_EQ(m_streamer->socket()->state(), QAbstractSocket::UnconnectedState);
    }
}

TEST_F(StreamerTest, AnAnswerToAReplacedStreamRequestIsIgnored)
{
    bool ok = false;
    m_peer->state().faults.set(QStringLiteral("stream_ctl"),
                               testnode::Fault::parse("slow:300", &ok));
    ASSERT_TRUE(ok);
    MessageCapture log;
    QSignalSpy opened(m_streamer.get(), &XoqStreamer::streamOpened);
    m_session->setUpstream(m_peer->address(), m_peer->port());
    m_streamer->openChannels("RS");
    m_streamer->openChannels("RS");
    m_session->setUpstream(QStringLiteral("127.0.0.1"), m_node.serverPort());
    ASSERT_TRUE(opened.wait(kWaitMs));
    acceptLink();
    ASSERT_FALSE(HasFatalFailure());
    // The replaced request's answer comes late and is dropped with this line.
    ASSERT_TRUE(waitUntil([&] { return log.count("Stale stream open answer ignored") > 0; }));
    settleQueued();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(log.count("Stale stream open answer ignored"), 1);
    ASSERT_EQ(m_peer->state().streams.size(), 2);
    EXPECT_TRUE(m_request.contains("y2sp=" + m_peer->state().streams.last().id + " HTTP/1.1"));
    EXPECT_FALSE(m_node.hasPendingConnections());
}

// A listener whose accept queue is full never completes a new connection, so the connect waits
// for its time-out; draining the queue afterwards must not bring the cancelled attempt back.
TEST_F(StreamerTest, ConnectTimeOutCancelsTheAttempt)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&sa), len), 0);
    ASSERT_EQ(::listen(fd, 0), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len), 0);
    const quint16 port = ntohs(sa.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // A backlog of 0 holds one connection: once one is in, the queue is full.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(fillers.begin(), fillers.end(), [](const auto &f) {
            return f->state() == QAbstractSocket::ConnectedState;
        });
    }));

    m_streamer->setConnectTimeout(500);
    QSignalSpy errors(m_streamer.get(), &XoqStreamer::errorNetwork);
    QSignalSpy opened(m_streamer.get(), &XoqStreamer::streamOpened);
    m_streamer->openChannels("RS");
    m_session->setUpstream(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().first().toString(), "Socket connection timeout");
    EXPECT_EQ(m_streamer->socket()->state(), QAbstractSocket::UnconnectedState);

    for (int i = 0; i < 8; ++i) {
        const int c = ::accept(fd, nullptr, nullptr);
        if (c >= 0) {
            ::close(c);
        }
        letRunFor(50);
    }
    // What the drained queue lets through comes by the kernel's own retries: no event stands
    // for a connection that does not come, so the pause stays.
    letRunFor(300);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(errors.count(), 1);
    ::close(fd);
}

TEST(StreamerChannels, ASecondRegistrationUnderATakenLetterChangesNothing)
{
    XoqStreamer streamer(nullptr, nullptr);
    RecordingChannel first('R', &streamer);
    RecordingChannel second('R', &streamer);
    MessageCapture log;
    XoqChThread *thread = streamer.addChProc('R', &first);
    ASSERT_TRUE(thread);
    EXPECT_TRUE(thread->isRunning());
    EXPECT_EQ(streamer.addChProc('R', &second), thread);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "already exists"));
    // The first channel's packet reaches the streamer once; the second has no way out.
    first.send(0x01, "a");
    second.send(0x01, "b");
    EXPECT_EQ(log.count("No stream key, channel packet dropped"), 1);
    EXPECT_EQ(log.count("is not registered, packet dropped"), 1);
}

namespace {

using Pipeline = XoqStreamCryptPipeline;

// The pipeline with no socket behind it: what it writes and delivers is checked with the test
// peer's own cipher, under whichever of two keys was in force when the packet came in.
class PipelineBench {
  public:
    enum class Do { Seal, Open, OpenRead, OpenWhileDelivering, Turn, Settle, Rekey };
    struct Step {
        Do what;
        int count = 0;
        int size = 0;
    };

    PipelineBench()
        : m_pipeline(Pipeline::Ends{
              [this](const iovec *frames, size_t count) {
                  for (size_t i = 0; i < count; ++i) {
                      written(static_cast<const uint8_t *>(frames[i].iov_base), frames[i].iov_len);
                  }
              },
              [this] { return m_wroteThisTurn; },
              [this](const uint8_t *p, size_t n) { delivered(p, n); }, [] {}})
    {
        m_pipeline.rekey(&m_keys[0]);
    }

    void run(const Step &step)
    {
        switch (step.what) {
        case Do::Seal:
            for (int i = 0; i < step.count; ++i) {
                seal(step.size);
            }
            break;
        case Do::Open:
            open(step.count, step.size);
            break;
        case Do::OpenRead:
            openRead(step.count, step.size);
            break;
        case Do::OpenWhileDelivering:
            // The first frame's delivery reads one more, as a channel's handler may cause.
            m_openOnDelivery = step.size;
            open(step.count, step.size);
            break;
        case Do::Turn:
            // The socket took what was written; nothing else has run.
            m_wroteThisTurn = false;
            break;
        case Do::Settle:
            ASSERT_TRUE(waitUntil([&] {
                return m_pipeline.unsealedBytes() == 0 && m_pipeline.unopenedBytes() == 0;
            }));
            m_wroteThisTurn = false;
            break;
        case Do::Rekey:
            m_key = 1 - m_key;
            m_pipeline.rekey(&m_keys[m_key]);
            break;
        }
    }

    const Pipeline &pipeline() const { return m_pipeline; }
    std::vector<int> writtenSerials() const { return m_writtenSerials; }
    std::vector<int> deliveredSerials() const { return m_deliveredSerials; }

  private:
    // Serial i leads the packet, then filler; every third is a keep-alive probe.
    QByteArray packet(int serial, int size) const
    {
        QByteArray bytes(std::max(size, 4), char('a' + serial % 26));
        xoq_lendian_put32(reinterpret_cast<uint8_t *>(bytes.data()), uint32_t(serial));
        return bytes;
    }
    static uint8_t typeOf(int serial) { return serial % 3 == 0 ? 0x11 : 0x00; }

    void seal(int size)
    {
        const int serial = m_serial++;
        m_sent[serial] = {packet(serial, size), m_key};
        Pipeline::Job job = m_pipeline.job();
        const QByteArray &bytes = m_sent[serial].first;
        job.in.assign(bytes.begin(), bytes.end());
        job.type = typeOf(serial);
        m_pipeline.seal(std::move(job));
    }

    void open(int count, int size)
    {
        std::vector<Pipeline::Job> frames;
        for (int i = 0; i < count; ++i) {
            const int serial = m_serial++;
            m_sent[serial] = {packet(serial, size), m_key};
            const QByteArray cipher = m_peers[m_key]->encrypt(m_sent[serial].first);
            frames.push_back(m_pipeline.job());
            frames.back().in.assign(cipher.begin(), cipher.end());
        }
        m_pipeline.open(frames);
    }

    // count frames in one job, as one socket read brings them: each payload behind bytes that
    // stand for its header, in a buffer an earlier read may have left.
    void openRead(int count, int size)
    {
        std::vector<Pipeline::Job> reads(1, m_pipeline.readJob());
        Pipeline::Job &read = reads.back();
        read.in.clear();
        for (int i = 0; i < count; ++i) {
            const int serial = m_serial++;
            m_sent[serial] = {packet(serial, size), m_key};
            const QByteArray cipher = m_peers[m_key]->encrypt(m_sent[serial].first);
            read.in.insert(read.in.end(), XoqStreamWire::kFrameHdrSize, uint8_t(0xa0 + i));
            read.parts.push_back({read.in.size(), size_t(cipher.size()), 0});
            read.in.insert(read.in.end(), cipher.begin(), cipher.end());
        }
        m_pipeline.open(reads);
    }

    void written(const uint8_t *frame, size_t size)
    {
        m_wroteThisTurn = true;
        ASSERT_GT(size, XoqStreamWire::kFrameHdrSize);
        const QByteArray cipher(reinterpret_cast<const char *>(frame) +
                                    XoqStreamWire::kFrameHdrSize,
                                int(size - XoqStreamWire::kFrameHdrSize));
        const int serial = serialIn(cipher);
        m_writtenSerials.push_back(serial);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(frame), XoqStreamWire::kFrameHdrSize),
                  wire::frameHdr(uint32_t(cipher.size()), typeOf(serial)).qba())
            << serial;
    }

    void delivered(const uint8_t *plain, size_t size)
    {
        const QByteArray bytes(reinterpret_cast<const char *>(plain), int(size));
        ASSERT_GE(bytes.size(), 4);
        const int serial = int(xoq_lendian_get32(plain));
        m_deliveredSerials.push_back(serial);
        EXPECT_EQ(bytes, m_sent[serial].first) << serial;
        if (m_openOnDelivery > 0) {
            const int moreSize = m_openOnDelivery;
            m_openOnDelivery = 0;
            open(1, moreSize);
        }
    }

    // The serial of a sealed packet, checked to decrypt whole under the key it came in with.
    int serialIn(const QByteArray &cipher)
    {
        for (const auto &[serial, sent] : m_sent) {
            QByteArray plain;
            if (m_peers[sent.second]->decrypt(cipher, plain) && plain == sent.first) {
                return serial;
            }
        }
        ADD_FAILURE() << "a frame that holds no packet sent under its key";
        return -1;
    }

    const QString m_texts[2] = {QStringLiteral("0123456789abcdefstreamkeytext"),
                                QStringLiteral("the stream key of the next connection")};
    XoqKey m_keys[2] = {XoqKey(XOQ_ENC_KEY_TYPE_BF_CBC, m_texts[0]),
                        XoqKey(XOQ_ENC_KEY_TYPE_BF_CBC, m_texts[1])};
    const std::unique_ptr<testnode::PeerCipher> m_peers[2] = {
        std::make_unique<testnode::PeerCipher>(m_texts[0].toUtf8(), QByteArray()),
        std::make_unique<testnode::PeerCipher>(m_texts[1].toUtf8(), QByteArray())};
    int m_key = 0;
    int m_serial = 0;
    std::map<int, std::pair<QByteArray, int>> m_sent;
    bool m_wroteThisTurn = false;
    int m_openOnDelivery = 0;
    std::vector<int> m_writtenSerials;
    std::vector<int> m_deliveredSerials;
    // Last: its threads stop before what they report to goes.
    Pipeline m_pipeline;
};

} // namespace

// Each way, a packet with nothing ahead of it is worked here and now, a burst on the cipher
// thread, and what comes in behind a burst waits for it; a new key drops what waited under the
// old one. Results leave in the order they came in, each under the key it came in with.
TEST(StreamCryptPipeline, WorksHereOrOnItsThreadsAndKeepsTheOrder)
{
    using Do = PipelineBench::Do;
    const auto serials = [](int count) {
        std::vector<int> all(size_t(count), 0);
        std::iota(all.begin(), all.end(), 0);
        return all;
    };
    struct Row {
        const char *name;
        std::vector<PipelineBench::Step> steps;
        std::vector<int> written;
        std::vector<int> delivered;
        Pipeline::Paths paths;
    };
    /* clang-format off */
    const std::vector<Row> rows = {
        {"a lone packet is sealed at once",
         {{Do::Seal, 1, 40}}, {0}, {}, {1, 0, 0, 0}},
        {"the rest of a burst goes to the sealing thread",
         {{Do::Seal, 6, 1400}, {Do::Settle}}, {0, 1, 2, 3, 4, 5}, {}, {1, 5, 0, 0}},
        {"a packet alone again after the burst is sealed at once",
         {{Do::Seal, 3, 700}, {Do::Settle}, {Do::Seal, 1, 40}, {Do::Turn}, {Do::Seal, 1, 40}},
         {0, 1, 2, 3, 4}, {}, {3, 2, 0, 0}},
        {"a packet behind a batch not yet handed over waits for it",
         {{Do::Seal, 3, 700}, {Do::Turn}, {Do::Seal, 1, 40}, {Do::Settle}},
         {0, 1, 2, 3}, {}, {1, 3, 0, 0}},
        {"a new key drops the packets that wait under the old one",
         {{Do::Seal, 4, 500}, {Do::Rekey}, {Do::Turn}, {Do::Seal, 2, 500}, {Do::Settle}},
         {0, 4, 5}, {}, {2, 4, 0, 0}},
        {"two small frames are opened at once",
         {{Do::Open, 2, 100}}, {}, {0, 1}, {0, 0, 2, 0}},
        {"more frames than one run of the cipher go to the opening thread",
         {{Do::Open, 5, 100}, {Do::Settle}}, {}, {0, 1, 2, 3, 4}, {0, 0, 0, 5}},
        {"a read of more bytes than an interactive one goes to the opening thread",
         {{Do::Open, 3, 1400}, {Do::Settle}}, {}, {0, 1, 2}, {0, 0, 0, 3}},
        {"a small frame behind a large read waits for it",
         {{Do::Open, 6, 1400}, {Do::Open, 1, 50}, {Do::Settle}, {Do::Open, 1, 50}},
         {}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 7}},
        {"a frame read while others are delivered comes after them",
         {{Do::OpenWhileDelivering, 2, 60}, {Do::Settle}}, {}, {0, 1, 2}, {0, 0, 2, 1}},
        {"a new key drops the frames that wait under the old one",
         {{Do::Open, 8, 1400}, {Do::Rekey}, {Do::Open, 1, 50}, {Do::Settle}},
         {}, {8}, {0, 0, 1, 8}},
        {"the frames of a small read are opened at once",
         {{Do::OpenRead, 3, 100}}, {}, {0, 1, 2}, {0, 0, 3, 0}},
        {"a read of more frames than one run of the cipher goes to the opening thread",
         {{Do::OpenRead, 5, 60}, {Do::Settle}}, {}, {0, 1, 2, 3, 4}, {0, 0, 0, 5}},
        {"reads and single frames on the opening thread leave in the order they came",
         {{Do::Open, 3, 1400}, {Do::OpenRead, 40, 1400}, {Do::OpenRead, 2, 50}, {Do::Open, 1, 50},
          {Do::Settle}},
         {}, serials(46),
         {0, 0, 0, 46}},
        {"a read's buffers reused under a new key",
         {{Do::OpenRead, 30, 1400}, {Do::Settle}, {Do::Rekey}, {Do::OpenRead, 30, 700},
          {Do::Settle}, {Do::OpenRead, 2, 40}},
         {}, serials(62),
         {0, 0, 2, 60}},
        {"a new key drops a read that waits under the old one",
         {{Do::OpenRead, 40, 1400}, {Do::Rekey}, {Do::OpenRead, 1, 50}, {Do::Settle}},
         {}, {40}, {0, 0, 1, 40}},
        {"both ways at once, a packet sealed here while frames are opened on the thread",
         {{Do::Open, 6, 1400}, {Do::Seal, 1, 40}, {Do::Seal, 2, 40}, {Do::Settle}},
         {6, 7, 8}, {0, 1, 2, 3, 4, 5}, {1, 2, 0, 6}},
    };
    /* clang-format on */
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PipelineBench bench;
        // A row that hangs ends the case: each later one would wait out its own bound too.
        for (const PipelineBench::Step &step : row.steps) {
            bench.run(step);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        ASSERT_TRUE(waitUntil([&] {
            return bench.pipeline().unsealedBytes() == 0 && bench.pipeline().unopenedBytes() == 0;
        }));
        EXPECT_EQ(bench.writtenSerials(), row.written);
        EXPECT_EQ(bench.deliveredSerials(), row.delivered);
        const Pipeline::Paths paths = bench.pipeline().paths();
        EXPECT_EQ(paths.sealedInline, row.paths.sealedInline);
        EXPECT_EQ(paths.sealedHandedOff, row.paths.sealedHandedOff);
        EXPECT_EQ(paths.openedInline, row.paths.openedInline);
        EXPECT_EQ(paths.openedHandedOff, row.paths.openedHandedOff);
    }
}
