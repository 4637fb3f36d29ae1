// One bad frame never kills the stream: frames spoiled on the path (a flipped bit of the IV,
// which the cipher does not notice), or garbled so that no channel takes them, never move the
// replay guard; a stream that still brings frames but delivers none says it is broken.
#include "stream_fixture.h"

#include <QElapsedTimer>

#include <functional>

#include "ip_packet.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_tun_queue.h"

using wire::Bytes;

namespace {

constexpr uint32_t kOpIpToTunnel = 0xBD;
const char *const kBroken = "Stream broken";

// The IP packet of number n: an IPv4 header and a body that names it.
QByteArray numbered(int n)
{
    return xoq_test::asIpv4(QByteArray(20, '\0') + QByteArray(24, char('a' + n)));
}

// The IV leads the frame's payload; CBC decrypts the first block with the same bit flipped.
QByteArray withIvBitFlipped(QByteArray frame, int bit)
{
    const int at = 37 + bit / 8;
    frame[at] = char(frame[at] ^ (1 << (bit % 8)));
    return frame;
}

class StreamerBadFramesTest : public StreamFixture {
  protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_vpn = std::make_unique<Xoq::Stream::ChChainNetSrvVpn>(m_streamer.get(), m_session.get(),
                                                                std::make_unique<XoqTunQueue>());
        m_streamer->addChProc('S', m_vpn.get());
    }
    void TearDown() override
    {
        m_vpn.reset();
        StreamFixture::TearDown();
    }

    // A fresh connection, so that every case starts from an empty guard.
    void reopen()
    {
        m_streamer->streamClose();
        m_received.clear();
        m_request.clear();
        open();
    }

    QByteArray ipFrame(uint64_t seq, int n)
    {
        return nodeFrame(
            wire::chPacket('S', 0, seq, wire::vpnPacket(kOpIpToTunnel, numbered(n)).qba()));
    }

    // Waits until the tunnel was given count packets, and returns the numbers of all of them.
    std::vector<int> written(size_t count)
    {
        (void)QTest::qWaitFor(
            [&] {
                m_written += tun()->takeWritten();
                return size_t(m_written.size()) >= count;
            },
            kWaitMs);
        std::vector<int> out;
        for (const QByteArray &ip : m_written) {
            out.push_back(ip.size() > 20 ? ip[20] - 'a' : -1);
        }
        m_written.clear();
        return out;
    }

    XoqTunQueue *tun() { return static_cast<XoqTunQueue *>(m_vpn->tun()); }

    std::unique_ptr<Xoq::Stream::ChChainNetSrvVpn> m_vpn;
    QList<QByteArray> m_written;
};

struct SpoiledRow {
    const char *name;
    // The frame that takes the place of packet 3 (sequence id 3).
    std::function<QByteArray()> spoiled;
};

} // namespace

// Packets 0 to 2, the spoiled one, then 4 to 6: every good packet reaches the tunnel.
TEST_F(StreamerBadFramesTest, ASpoiledFrameDoesNotStopTheGoodOnesAfterIt)
{
    const uint64_t ahead15 = 3 + 0x8000ull;
    const std::vector<SpoiledRow> rows = {
        {"IV bit 63: the sequence id 2^31 ahead",
         [this] { return withIvBitFlipped(ipFrame(3, 3), 63); }},
        {"IV bit 62: the sequence id 2^30 ahead",
         [this] { return withIvBitFlipped(ipFrame(3, 3), 62); }},
        {"IV bit 49: the sequence id 2^17 ahead",
         [this] { return withIvBitFlipped(ipFrame(3, 3), 49); }},
        {"IV bit 32: the sequence id becomes the one before",
         [this] { return withIvBitFlipped(ipFrame(3, 3), 32); }},
        {"IV bit 1: a channel id nobody registered",
         [this] { return withIvBitFlipped(ipFrame(3, 3), 1); }},
        {"an id 2^15 ahead on a packet that is no IP packet",
         [&] {
             QByteArray ip = numbered(3);
             ip[0] = char(0x55);
             return nodeFrame(
                 wire::chPacket('S', 0, ahead15, wire::vpnPacket(kOpIpToTunnel, ip).qba()));
         }},
        {"an id 2^15 ahead on an IP packet whose length lies",
         [&] {
             QByteArray ip = numbered(3);
             ip[3] = char(ip[3] + 1);
             return nodeFrame(
                 wire::chPacket('S', 0, ahead15, wire::vpnPacket(kOpIpToTunnel, ip).qba()));
         }},
        {"an id 2^15 ahead on an unknown op code",
         [&] {
             return nodeFrame(
                 wire::chPacket('S', 0, ahead15, wire::vpnPacket(0x7BD, numbered(3)).qba()));
         }},
        {"an id 2^15 ahead on an unknown channel",
         [&] {
             return nodeFrame(wire::chPacket('Q', 0, ahead15,
                                             wire::vpnPacket(kOpIpToTunnel, numbered(3)).qba()));
         }},
    };
    for (const SpoiledRow &row : rows) {
        SCOPED_TRACE(row.name);
        reopen();
        ASSERT_FALSE(HasFatalFailure());
        QSignalSpy errors(m_streamer.get(), &XoqStreamer::errorNetwork);
        QByteArray bytes;
        for (int n = 0; n < 3; ++n) {
            bytes += ipFrame(uint64_t(n), n);
        }
        bytes += row.spoiled();
        for (int n = 4; n < 7; ++n) {
            bytes += ipFrame(uint64_t(n), n);
        }
        nodeWrite(bytes);
        EXPECT_EQ(written(6), (std::vector<int>{0, 1, 2, 4, 5, 6}));
        EXPECT_EQ(errors.count(), 0);
    }
}

// A spoiled id that still looks new takes the guard far ahead: the frames after it keep coming,
// none is delivered, and after the product's bounds the stream says it is broken, as a lost
// keep-alive does.
TEST_F(StreamerBadFramesTest, AStreamThatDeliversNothingIsBroken)
{
    reopen();
    ASSERT_FALSE(HasFatalFailure());
    QSignalSpy errors(m_streamer.get(), &XoqStreamer::errorNetwork);
    nodeWrite(ipFrame(0, 0) + ipFrame(1, 1) + withIvBitFlipped(ipFrame(2, 2), 47));
    EXPECT_EQ(written(3), (std::vector<int>{0, 1, 2}));
    QElapsedTimer since;
    since.start();
    uint64_t seq = 3;
    // A frame every 100 ms; the bound is one only a hang reaches.
    while (errors.isEmpty() && since.elapsed() < kWaitMs) {
        nodeWrite(ipFrame(seq, int(seq % 20)));
        ++seq;
        (void)errors.wait(100);
    }
    ASSERT_EQ(errors.count(), 1);
    EXPECT_GE(since.elapsed(), XoqStreamStallWatch::kBrokenAfterMs);
    EXPECT_GE(seq - 3, uint64_t(XoqStreamStallWatch::kBrokenAfterFrames));
    EXPECT_TRUE(errors.first().first().toString().startsWith(kBroken));
    EXPECT_TRUE(tun()->takeWritten().isEmpty());

    // The next connection numbers afresh and carries again.
    errors.clear();
    reopen();
    ASSERT_FALSE(HasFatalFailure());
    nodeWrite(ipFrame(0, 7) + ipFrame(1, 8));
    EXPECT_EQ(written(2), (std::vector<int>{7, 8}));
    EXPECT_EQ(errors.count(), 0);
}
