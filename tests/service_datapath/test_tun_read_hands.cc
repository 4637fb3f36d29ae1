// Who reads the device: the event-loop thread at idle, so that a packet wakes no other thread,
// and the worker under load. Order, the gate and the stops must hold whoever reads and across
// every change of hands.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "../client/message_capture.h"
#include "let_run.h"
#include "tun_linux_fixture.h"
#include "xoq_tun_worker_abstract.h"

namespace {

// How often a thread of this process went to sleep of its own accord: one more for each wake-up.
long sleepsOf(pid_t tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
            return line.mid(24).trimmed().toLong();
        }
    }
    return -1;
}

// The processor time a thread of this process has had, user and system, in clock ticks.
long cpuTicksOf(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The name in parentheses may hold spaces: the fields are counted after its end, from the
    // state (the third field) on; user time is the 14th, system time the 15th.
    const QByteArray all = stat.readAll();
    const QList<QByteArray> fields = all.mid(all.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

class TunReadHandsTest : public TunLinuxTest {
  protected:
    TunReadHandsTest()
    {
        QObject::connect(
            m_tun->tunThread(), &QThread::started, m_tun->tunThread(),
            [this] { m_workerTid = pid_t(syscall(SYS_gettid)); }, Qt::DirectConnection);
    }
    // Returns once the worker has given the reads to the event loop and the loop has taken them.
    bool waitOwnReads()
    {
        const bool handed =
            waitUntil([&] { return m_tun->readHolder() == XoqTunReader::Holder::EventLoop; });
        settleQueued();
        return handed;
    }
    long workerSleeps() const { return sleepsOf(m_workerTid.load()); }
    long workerCpuTicks() const { return cpuTicksOf(m_workerTid.load()); }
    // Sends packets numbered from m_sent on, from this thread.
    void burst(int count, int size = 64)
    {
        for (int k = 0; k < count; ++k, ++m_sent) {
            ASSERT_TRUE(sendToTun(m_link->peerFd(), numberedIp(m_sent, size)));
        }
    }
    // Every packet read once, in the order sent.
    void expectAllInOrder()
    {
        ASSERT_TRUE(waitPackets(size_t(m_sent))) << m_out.size() << " of " << m_sent;
        settleQueued();
        ASSERT_EQ(m_out.size(), size_t(m_sent));
        for (int i = 0; i < m_sent; ++i) {
            ASSERT_EQ(numberOf(*m_out[i]), i) << "packet " << i;
        }
    }

    std::atomic<pid_t> m_workerTid{0};
    int m_sent = 0;
};

} // namespace

// At idle a packet is read by the event loop itself: the worker sleeps through all of them.
TEST_F(TunReadHandsTest, AtIdleAPacketWakesNoWorker)
{
    start();
    ASSERT_TRUE(waitOwnReads());
    // The first read settles the worker back into its wait after handing the reads over.
    burst(1);
    ASSERT_TRUE(waitPackets(1));
    const long before = workerSleeps();
    ASSERT_GE(before, 0);
    for (int i = 0; i < 20; ++i) {
        burst(1);
        ASSERT_TRUE(waitPackets(size_t(m_sent)));
    }
    // One to spare for a wake-up still on its way from the hand-over.
    EXPECT_LE(workerSleeps() - before, 1) << "the worker woke for packets of an idle device";
    expectAllInOrder();
    m_tun->destroy();
}

// A burst the event loop finds waiting fills its batch: the rest goes to the worker, which gives
// the reads back once the device is quiet. Then a sender that pauses about as long as the worker
// waits before it gives them back, so that packets arrive while the reads change hands.
TEST_F(TunReadHandsTest, OrderIsKeptWhereTheReadsChangeHands)
{
    start();
    for (const int n : {1, 3, 64, 65, 100}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(waitOwnReads());
        const long before = workerSleeps();
        // All waiting before the event loop looks: well inside the socket pair's buffer.
        burst(n);
        ASSERT_TRUE(waitPackets(size_t(m_sent)));
        if (n >= int(XoqTunReader::kBatchPackets)) {
            // The worker may still wait for a core to go back to sleep on a busy machine.
            EXPECT_TRUE(waitUntil([&] { return workerSleeps() > before; }))
                << "a full batch left the reads with the event loop";
        }
    }
    const int first = m_sent;
    constexpr int kCount = 3000;
    std::thread sender([&] {
        const int bursts[] = {1, 90, 3, 70, 1, 2, 64, 65};
        const int pausesUs[] = {0, 500, 1500, 2500, 4000, 1900, 2100};
        for (int i = first, b = 0; i < first + kCount; ++b) {
            for (int k = 0; k < bursts[b % 8] && i < first + kCount; ++k, ++i) {
                if (!sendToTun(m_link->peerFd(), numberedIp(i, 64 + i % 900))) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pausesUs[b % 7]));
        }
    });
    m_sent += kCount;
    const bool allRead = waitPackets(size_t(m_sent));
    sender.join();
    ASSERT_TRUE(allRead) << m_out.size() << " of " << m_sent;
    expectAllInOrder();
    m_tun->destroy();
}

// The stream holds its bytes while the event loop reads: nothing more is read, though nobody told
// the tunnel (the event loop looks at the stream itself), until the stream has sent them.
TEST_F(TunReadHandsTest, TheGateHoldsTheEventLoopsReads)
{
    size_t unsent = 0;
    m_tun->setUnsentProbe([&] { return unsent; });
    start();
    ASSERT_TRUE(waitOwnReads());
    unsent = size_t(1) << 40;
    burst(10);
    // A read past the gate shows only as packets that come: watched for a while.
    letRunFor(200);
    EXPECT_TRUE(m_out.empty()) << "read while the stream held its bytes";
    unsent = 0;
    m_tun->refreshUnsent();
    expectAllInOrder();
    m_tun->destroy();
}

// An upload that fills the link closes the gate with packets still in the device: the worker
// then sleeps until the stream has sent its bytes, however long that takes, instead of spinning a
// core on the device it may not read.
TEST_F(TunReadHandsTest, AClosedGateCostsTheWorkerNoProcessorTime)
{
    neverDrain();
    m_tun->handoff().setLimit(16 * 1024);
    start();
    ASSERT_TRUE(waitOwnReads());
    // The event loop reads one full batch, over the limit, and hands the rest to the worker,
    // which finds the gate closed.
    burst(100, 500);
    ASSERT_TRUE(waitPackets(XoqTunReader::kBatchPackets));
    ASSERT_TRUE(waitUntil([&] {
        return m_tun->readHolder() == XoqTunReader::Holder::Thread && m_tun->handoff().full();
    }));
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = workerCpuTicks();
    ASSERT_GE(before, 0);
    QElapsedTimer watched;
    watched.start();
    // What the worker costs shows only over time: one second of it, against a tenth of that.
    letRunFor(1000);
    const long spent = workerCpuTicks() - before;
    const long allowed = watched.elapsed() * ticksPerSecond / 10000;
    EXPECT_LE(spent, allowed) << "the worker spun while the gate was closed";
    EXPECT_LT(m_out.size(), size_t(m_sent)) << "read past the closed gate";

    const bool allRead = waitUntil([&] {
        m_unsent = 0;
        m_tun->refreshUnsent();
        return m_out.size() >= size_t(m_sent);
    });
    ASSERT_TRUE(allRead) << m_out.size() << " of " << m_sent << " after the stream drained";
    expectAllInOrder();
    m_tun->destroy();
}

// Stopped while the event loop reads, the tunnel reads the device no more: in standby the packets
// wait for the next start, and after a destroy whatever takes the descriptor's number is left
// alone.
TEST_F(TunReadHandsTest, StopsWhileTheEventLoopReads)
{
    start();
    ASSERT_TRUE(waitOwnReads());
    m_tun->standby();
    burst(1);
    // Nothing shows a read that must not happen but the packet: watched for a while.
    letRunFor(100);
    EXPECT_TRUE(m_out.empty()) << "read in standby";
    start(QStringLiteral("198.19.0.7"));
    expectAllInOrder();

    ASSERT_TRUE(waitOwnReads());
    MessageCapture log;
    m_tun->destroy();
    // The lowest free numbers: those of the device that was just closed.
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC), 0);
    const char byte = 'x';
    ASSERT_EQ(write(pipeFds[1], &byte, 1), 1);
    // A reader left on the old number shows only by what it takes: watched for a while.
    letRunFor(100);
    char back = 0;
    EXPECT_EQ(read(pipeFds[0], &back, 1), 1) << "a reader of the closed device took the byte";
    EXPECT_EQ(m_out.size(), size_t(m_sent));
    EXPECT_EQ(log.count(QStringLiteral("QSocketNotifier")), 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}
