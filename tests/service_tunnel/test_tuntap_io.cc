// Packets through the device: one read is one packet, a stop wakes a blocked read.
#include "tuntap_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Passes packets between TunTap and the peer end of the fixture's device, and checks that packet
// boundaries survive in both directions and that a stop or a lost peer ends a read with its own
// result. What is sent on peerFd() comes out of readTun, and what writeTun sends is received
// there. Each test opens the device with createDevice first.
TEST_F(TunTapFixture, EachReadIsOneWholePacket)
{
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    const size_t sizes[] = {20, 21, 1400, 1500, 1};
    // All five are queued before the first read, so a read that joined or split packets would show
    // in the lengths.
    for (size_t n : sizes) {
        std::string p(n, '\0');
        for (size_t i = 0; i < n; ++i) {
            // The first byte follows from the length, cut to 8 bits: 20 starts with 20, 1400 with
            // 120. Packets swapped or mixed up are noticed.
            p[i] = static_cast<char>(n + i);
        }
        ASSERT_EQ(send(m_dev->peerFd(), p.data(), n, 0), static_cast<ssize_t>(n));
    }
    for (size_t n : sizes) {
        std::string got(65535, '\0');
        ssize_t r = tt().readTun(got.data(), got.size());
        ASSERT_EQ(r, static_cast<ssize_t>(n));
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(got[i], static_cast<char>(n + i));
        }
    }
}

TEST_F(TunTapFixture, WritesArriveWhole)
{
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    std::string p(1400, 'x');
    EXPECT_EQ(tt().writeTun(p.data(), p.size()), 1400);
    std::string got(2000, '\0');
    EXPECT_EQ(recv(m_dev->peerFd(), got.data(), got.size(), 0), 1400);
    tt().closeDevice();
    EXPECT_EQ(tt().writeTun(p.data(), p.size()), -1);
}

TEST_F(TunTapFixture, StopWakesABlockedReadAndStaysSetUntilReset)
{
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    ssize_t result = 0;
    std::thread reader([&] {
        char buf[100];
        result = tt().readTun(buf, sizeof buf);
    });
    // Gives the reader time to block. Should it be later than that, the stop is still set when it
    // gets there and the result is the same.
    usleep(20000);
    tt().setStopEvent();
    // result is a plain variable written by the thread, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(result, XoqTunDevice::kReadStopped);
    EXPECT_FALSE(tt().isRunning());

    // Manual reset: a packet waiting does not get past a set stop.
    char buf[100];
    ASSERT_EQ(send(m_dev->peerFd(), "abc", 3, 0), 3);
    EXPECT_EQ(tt().readTun(buf, sizeof buf), XoqTunDevice::kReadStopped);
    tt().resetStopEvent();
    EXPECT_TRUE(tt().isRunning());
    EXPECT_EQ(tt().readTun(buf, sizeof buf), 3);
}

TEST_F(TunTapFixture, PeerGoneIsAFailedRead)
{
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    shutdown(m_dev->peerFd(), SHUT_RDWR);
    char buf[10];
    EXPECT_EQ(tt().readTun(buf, sizeof buf), XoqTunDevice::kReadFailed);
}

} // namespace
