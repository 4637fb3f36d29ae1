// The Linux tunnel and its worker over a TUN-like socket pair: whole packets each way, the
// write queue's checks, the order of the start and stop steps, and what start/stop cycles leave.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "../client/message_capture.h"
#include "channel_fixture.h"
#include "hang_bound.h"
#include "let_run.h"
#include "tun_linux_fixture.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_lendian.h"
#include "xoq_tun_linux.h"
#include "xoq_tun_worker_abstract.h"
#include "xoq_tun_writer.h"

namespace {

const int kWaitMs = hangBoundMs();

std::unique_ptr<Packet> toTunnel(const QByteArray &ip)
{
    return Packet::withData(Xoq::Stream::OpIpToTunnel, ip.constData(), size_t(ip.size()));
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot).size());
}

// The sum of the first argument over every signal caught.
qulonglong sumOfFirst(const QSignalSpy &spy)
{
    qulonglong sum = 0;
    for (const QList<QVariant> &args : spy) {
        sum += args.at(0).toULongLong();
    }
    return sum;
}

int threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot).size());
}

} // namespace

// Each read is one packet, however short: a bare 20-byte header must not wait for the next
// packet to be glued behind it. The header fields are read from the raw bytes.
TEST_F(TunLinuxTest, EveryReadIsOnePacket)
{
    QSignalSpy written(m_tun.get(), &XoqTunAbstract::bytesWrite);
    QSignalSpy counted(m_tun.get(), &XoqTunAbstract::readCounted);
    start();
    const int sizes[] = {1, 20, 21, 64, 1400, 1500, 65535};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(sizes[i], char(i))));
    }
    ASSERT_TRUE(waitPackets(std::size(sizes)));
    ASSERT_EQ(m_out.size(), std::size(sizes));
    // Counted once per batch, however the reads fell into batches.
    auto sumOf = [](const QSignalSpy &spy, int arg) {
        qulonglong n = 0;
        for (const QList<QVariant> &c : spy) {
            n += c.at(arg).toULongLong();
        }
        return n;
    };
    const qulonglong total = qulonglong(std::accumulate(std::begin(sizes), std::end(sizes), 0));
    ASSERT_TRUE(waitUntil([&] { return sumOf(written, 0) == total; }));
    EXPECT_EQ(sumOf(counted, 0), qulonglong(std::size(sizes)));
    EXPECT_EQ(sumOf(counted, 1), total);
    for (size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        const uint8_t *b = m_out[i]->bytes();
        EXPECT_EQ(xoq_lendian_get32(b + 0), 100u); // the tun socket number, not the descriptor
        EXPECT_EQ(xoq_lendian_get32(b + 4), 0xBCu);
        EXPECT_EQ(xoq_lendian_get32(b + 8), 0u);
        EXPECT_EQ(xoq_lendian_get32(b + 12), uint32_t(sizes[i]));
        EXPECT_EQ(xoq_lendian_get32(b + 16), 0u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(b + 20), sizes[i]),
                  ipBytes(sizes[i], char(i)));
    }
    m_tun->destroy();
}

// Before the worker starts, this thread writes the device itself, one queued packet per call.
TEST_F(TunLinuxTest, WithoutTheWriterEachCallWritesOneQueuedPacket)
{
    QSignalSpy counted(m_tun.get(), &XoqTunAbstract::bytesRead);
    createOnly();
    m_tun->tunWriteData(); // empty queue: nothing
    EXPECT_EQ(counted.count(), 0);
    m_tun->queueWrite(toTunnel(ipBytes(60, 'a')));
    m_tun->queueWrite(toTunnel(ipBytes(1400, 'b')));
    m_tun->tunWriteData();
    EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(60, 'a'));
    EXPECT_EQ(readFromTun(m_link->peerFd(), 50), QByteArray());
    EXPECT_EQ(m_tun->writeQueueSize(), 1u);
    m_tun->tunWriteData();
    EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(1400, 'b'));
    ASSERT_EQ(counted.count(), 2);
    EXPECT_EQ(counted.at(0).at(0).toULongLong(), 60u);
    EXPECT_EQ(counted.at(1).at(0).toULongLong(), 1400u);
    m_tun->destroy();
}

// Once started, the queued packets wait for the end of their batch and then go out together,
// in order, on the writer thread; a lone packet goes out at its batch's end too.
TEST_F(TunLinuxTest, TheWriterWritesABatchAtItsEnd)
{
    QSignalSpy counted(m_tun.get(), &XoqTunAbstract::bytesRead);
    start();
    m_tun->tunWriteData(); // empty queue: nothing
    m_tun->endWrites();
    queueFromNode(toTunnel(ipBytes(60, 'a')), false);
    queueFromNode(toTunnel(ipBytes(1400, 'b')), false);
    EXPECT_EQ(readFromTun(m_link->peerFd(), 50), QByteArray()) << "written before the end";
    m_tun->endWrites();
    EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(60, 'a'));
    EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(1400, 'b'));
    queueFromNode(toTunnel(ipBytes(40, 'c')), true);
    EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(40, 'c'));
    EXPECT_TRUE(waitUntil([&] { return sumOfFirst(counted) >= 1500u; }));
    EXPECT_EQ(sumOfFirst(counted), 1500u);
    m_tun->destroy();
}

// A packet whose header claims more than its block holds is dropped without a byte read past
// the block (the sanitizers watch the block), and the next good packet still goes out; a failed
// write is not counted.
TEST_F(TunLinuxTest, RefusedAndFailedWrites)
{
    for (const bool writer : {false, true}) {
        SCOPED_TRACE(writer ? "on the writer thread" : "on this thread, before the start");
        QSignalSpy counted(m_tun.get(), &XoqTunAbstract::bytesRead);
        if (writer) {
            start();
        } else {
            createOnly();
        }
        m_link->writeCalls = 0;
        struct Row {
            const char *name;
            uint32_t claimed;
        };
        const Row rows[] = {{"one byte more", 65}, {"huge", 0xFFFFFFFFu}, {"block size", 84}};
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            auto pkt = toTunnel(ipBytes(64, 'x'));
            pkt->setOpDataSize(row.claimed);
            queueFromNode(std::move(pkt), true);
        }
        m_link->failWrite = true;
        queueFromNode(toTunnel(ipBytes(64, 'y')), true);
        // The lying packets never reach the device; the failing one does.
        ASSERT_TRUE(waitUntil([&] { return m_link->writeCalls.load() == 1; }));
        m_link->failWrite = false;
        queueFromNode(toTunnel(ipBytes(64, 'z')), true);
        EXPECT_EQ(readFromTun(m_link->peerFd()), ipBytes(64, 'z'));
        EXPECT_EQ(m_link->writeCalls.load(), 2);
        EXPECT_TRUE(waitUntil([&] { return sumOfFirst(counted) >= 64u; }));
        settleQueued();
        EXPECT_EQ(sumOfFirst(counted), 64u);
        m_tun->destroy();
    }
}

// A packet long after the batch before is written at once only while the writer waits: behind
// a writer still busy with that batch it takes its place in the queue.
TEST_F(TunLinuxTest, ALonePacketWaitsBehindABusyWriter)
{
    std::atomic<bool> gate{false};
    m_link->writeGate = &gate;
    start();
    queueFromNode(toTunnel(numberedIp(0, 500)), false);
    queueFromNode(toTunnel(numberedIp(1, 500)), true);
    ASSERT_TRUE(waitUntil([&] { return m_link->inWriteGate.load(); }));
    // Lone by its time: the gap is the point, so it is waited out.
    const auto batchEnded = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] {
        return std::chrono::steady_clock::now() - batchEnded > std::chrono::milliseconds(5);
    }));
    queueFromNode(toTunnel(numberedIp(2, 500)), true);
    gate = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(numberOf(*toTunnel(readFromTun(m_link->peerFd()))), i);
    }
    m_tun->destroy();
}

// What waits for a writer held in the device's write stays bounded: queueing waits once the
// backlog is reached (the stream's reads wait with it), and goes on, in order, once it moves.
TEST_F(TunLinuxTest, QueueingWaitsWhileTheWritersBacklogIsFull)
{
    constexpr int kSize = 1400;
    constexpr int kMore = 200;
    constexpr size_t kRoom = XoqTunWriter::kBacklog / kSize + 1;
    std::atomic<bool> gate{false};
    m_link->writeGate = &gate;
    start();
    // Two in one batch wake the writer, which takes both and holds the first in the write.
    queueFromNode(toTunnel(numberedIp(0, kSize)), false);
    queueFromNode(toTunnel(numberedIp(1, kSize)), true);
    ASSERT_TRUE(waitUntil([&] { return m_link->inWriteGate.load(); }));
    std::atomic<int> queued{0};
    std::thread channel([&] {
        for (int i = 2; i < 2 + kMore; ++i) {
            m_tun->queueWrite(toTunnel(numberedIp(i, kSize)));
            ++queued;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return m_tun->writeQueueSize() >= kRoom; }));
    // The writer stays held: a queue that did not wait would take the rest meanwhile.
    EXPECT_EQ(readFromTun(m_link->peerFd(), 50), QByteArray());
    EXPECT_EQ(m_tun->writeQueueSize(), kRoom);
    EXPECT_LT(queued.load(), kMore);
    gate = true;
    // Read while the rest is queued: the device's peer holds less than all of it. The batch
    // ends once everything is queued, as the channel ends it after its last packet.
    std::vector<int> numbers;
    bool ended = false;
    EXPECT_TRUE(waitUntil([&] {
        if (!ended && queued.load() == kMore) {
            m_tun->endWrites();
            ended = true;
        }
        for (QByteArray ip = readFromTun(m_link->peerFd(), 1); !ip.isEmpty();
             ip = readFromTun(m_link->peerFd(), 1)) {
            numbers.push_back(numberOf(*toTunnel(ip)));
        }
        return numbers.size() >= size_t(2 + kMore);
    }));
    // A stop lets a queue that still waits go on (into nothing), so the join cannot hang.
    m_tun->destroy();
    channel.join();
    std::vector<int> expected(2 + kMore);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(numbers, expected);
}

// A stop drops what waits for the writer: the write under way is its last, nothing starts after
// the stop event, what it wrote is counted, and the next start writes again.
TEST_F(TunLinuxTest, AStopDropsWhatWaitsForTheWriter)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "standby");
        QSignalSpy counted(m_tun.get(), &XoqTunAbstract::bytesRead);
        std::atomic<bool> gate{true};
        m_link->writeGate = &gate;
        start();
        m_link->writesAfterStop = 0;
        gate = false;
        // Two in one batch wake the writer, which holds the first in the device's write.
        for (int i = 0; i < 2; ++i) {
            queueFromNode(toTunnel(numberedIp(i, 1000)), i == 1);
        }
        ASSERT_TRUE(waitUntil([&] { return m_link->inWriteGate.load(); }));
        for (int i = 2; i < 40; ++i) {
            queueFromNode(toTunnel(numberedIp(i, 1000)), i == 39);
        }
        if (destroy) {
            const int peer = dup(m_link->peerFd());
            m_link->takeOps();
            m_tun->destroy();
            EXPECT_EQ(readFromTun(peer), numberedIp(0, 1000));
            EXPECT_EQ(readFromTun(peer, 50), QByteArray()) << "more than the write under way";
            ::close(peer);
            EXPECT_EQ(m_link->takeOps().filter(QStringLiteral("disconnect")),
                      QStringList({"disconnect"}));
        } else {
            m_tun->standby();
            EXPECT_EQ(readFromTun(m_link->peerFd()), numberedIp(0, 1000));
            EXPECT_EQ(readFromTun(m_link->peerFd(), 50), QByteArray())
                << "more than the write under way";
        }
        EXPECT_EQ(m_link->writesAfterStop.load(), 0);
        EXPECT_EQ(m_tun->writeQueueSize(), 0u);
        settleQueued();
        EXPECT_EQ(sumOfFirst(counted), 1000u);
        m_link->writeGate = nullptr;
        start();
        queueFromNode(toTunnel(numberedIp(99, 100)), true);
        EXPECT_EQ(readFromTun(m_link->peerFd()), numberedIp(99, 100));
        m_tun->destroy();
    }
}

// The address is set before the routes; the device closes only after the worker is gone; a
// stop ends the loop with its error; a second destroy does nothing.
TEST_F(TunLinuxTest, StartAndDestroyInOrder)
{
    QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
    QSignalSpy destroyed(m_tun.get(), &XoqTunAbstract::destroyed);
    QSignalSpy errors(m_tun.get(), &XoqTunAbstract::error);
    start();
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(m_tun->isCreated());
    EXPECT_EQ(m_tun->tunSocket(), 100);
    EXPECT_EQ(m_tun->deviceName(), "xoqtest0.tap");
    EXPECT_EQ(m_tun->oldGateway(), "198.18.0.1");
    EXPECT_EQ(m_link->takeOps(),
              QStringList({"create", "deleteStale", "assign 198.19.0.2/255.255.255.0",
                           "connect 198.18.0.2"}));
    // Let the worker get back into its read, where the stop has to wake it.
    ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(40, 'w')));
    ASSERT_TRUE(waitPackets(1));
    // Nothing shows that a thread sits in its read, so the pause gives it the time to get there.
    letRunFor(100);
    m_tun->destroy();
    EXPECT_EQ(m_link->takeOps(), QStringList({"stop", "disconnect"}));
    EXPECT_FALSE(m_tun->tunThread()->isRunning());
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_FALSE(m_tun->isCreated());
    EXPECT_EQ(m_tun->tunSocket(), 0);
    EXPECT_TRUE(m_tun->address().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().at(0).toString(), "Error read from tun");

    MessageCapture log;
    m_tun->destroy();
    EXPECT_TRUE(log.contains(QtWarningMsg, "Tunnel is not working"));
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(m_link->takeOps().isEmpty());
}

// The stop event alone ends a waiting worker with its error, whether it waits for the device or
// for the gate to open: nothing but the event has to wake it.
TEST_F(TunLinuxTest, TheStopEventAloneEndsAWaitingWorker)
{
    for (const bool gateClosed : {false, true}) {
        SCOPED_TRACE(gateClosed ? "waiting for the gate" : "waiting for the device");
        // A stream that never sends keeps the gate closed from the start.
        m_tun->setUnsentProbe([gateClosed] { return gateClosed ? size_t(1) << 40 : 0; });
        QSignalSpy errors(m_tun.get(), &XoqTunAbstract::error);
        start();
        // Let the worker get into its wait, where only the event can reach it. Nothing shows that
        // a thread waits, so this is a pause.
        letRunFor(100);
        m_link->setStopEvent();
        EXPECT_TRUE(waitUntil([&] { return errors.count() == 1; }));
        m_tun->destroy();
    }
}

// Standby keeps the device: the next create re-uses it and clears the stop event, and the
// worker sets the new address before the sequence runs again. The old address stays until the
// new one is in (the link's assignParams removes it), so nothing deletes it at create.
TEST_F(TunLinuxTest, StandbyThenCreateReusesTheDevice)
{
    QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
    QSignalSpy destroyed(m_tun.get(), &XoqTunAbstract::destroyed);
    start();
    const int fd = m_link->deviceFd();
    m_tun->standby();
    EXPECT_FALSE(m_tun->tunThread()->isRunning());
    EXPECT_TRUE(m_tun->isCreated());
    m_link->takeOps();
    start(QStringLiteral("198.19.0.7"));
    EXPECT_EQ(m_link->takeOps(),
              QStringList({"resetStop", "assign 198.19.0.7/255.255.255.0", "connect 198.18.0.2"}));
    EXPECT_EQ(m_link->deviceFd(), fd);
    EXPECT_EQ(created.count(), 2);
    EXPECT_EQ(destroyed.count(), 0);
    ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(40, 'q')));
    ASSERT_TRUE(waitPackets(1));
    m_tun->destroy();
    EXPECT_EQ(destroyed.count(), 1);
}

// The worker sets the device's address while the service's thread goes on serving: here the
// address only comes once that thread has run a queued call, which a thread held by the start
// never would.
TEST_F(TunLinuxTest, StartLeavesTheEventLoopFree)
{
    std::atomic<bool> served{false};
    m_link->assignGate = &served;
    QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
    m_tun->create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                  QStringLiteral("198.18.0.2"), 8079, -1);
    QTimer::singleShot(0, [&] { served = true; });
    m_tun->workerStart();
    ASSERT_TRUE(waitUntil([&] { return created.count() == 1; }));
    EXPECT_EQ(m_link->takeOps(),
              QStringList({"create", "deleteStale", "assign 198.19.0.2/255.255.255.0",
                           "connect 198.18.0.2"}));
    m_tun->destroy();
}

// A worker that does not report within the set-up time-out is an error; its report coming
// later configures nothing.
TEST_F(TunLinuxTest, SetupTimeOutIsAnErrorAndALateReportIsIgnored)
{
    std::atomic<bool> released{false};
    m_link->assignGate = &released;
    m_tun->setSetupTimeoutMs(50);
    QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
    QSignalSpy errors(m_tun.get(), &XoqTunAbstract::error);
    MessageCapture log;
    m_tun->create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                  QStringLiteral("198.18.0.2"), 8079, -1);
    m_tun->workerStart();
    ASSERT_TRUE(waitUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.first().at(0).toString(), "Error TUN setup");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Tunnel worker did not set the device up"));
    released = true;
    // The worker reports before it reads: once a packet is through, the report has been seen.
    ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(40, 'l')));
    ASSERT_TRUE(waitPackets(1));
    EXPECT_EQ(created.count(), 0);
    EXPECT_FALSE(m_link->ops().contains(QStringLiteral("connect 198.18.0.2")));
    m_tun->destroy();
}

TEST_F(TunLinuxTest, StartsThatDoNotCarryTraffic)
{
    struct Row {
        const char *name;
        bool failCreate, failAssign, noGateway;
        QStringList ops;
        const char *error;
    };
    const Row rows[] = {
        {"no device", true, false, false, {"create", "deleteStale"}, nullptr},
        {"address refused",
         false,
         true,
         false,
         {"create", "deleteStale", "assign 198.19.0.2/255.255.255.0"},
         "Error TUN setup"},
        {"no default gateway",
         false,
         false,
         true,
         {"create", "deleteStale", "assign 198.19.0.2/255.255.255.0", "connect 198.18.0.2", "stop"},
         "No route to the node yet"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto link = std::make_unique<FakeTunLink>();
        link->failCreate = row.failCreate;
        link->failAssign = row.failAssign;
        link->noGateway = row.noGateway;
        FakeTunLink *fake = link.get();
        XoqTunLinux tun(std::move(link));
        QSignalSpy created(&tun, &XoqTunAbstract::created);
        QSignalSpy errors(&tun, &XoqTunAbstract::error);
        tun.create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                   QStringLiteral("198.18.0.2"), 8079, -1);
        tun.workerStart();
        EXPECT_TRUE(waitUntil([&] { return fake->ops() == row.ops; }))
            << fake->ops().join(", ").toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(created.count(), 0);
        if (row.error) {
            // The first says why; a worker that was running adds its stop's error.
            ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
            EXPECT_EQ(errors.first().at(0).toString(), row.error);
        }
        tun.destroy();
    }
}

// A link comes back before its default route (a DHCP client adds it seconds later): the start
// that finds no gateway says so and ends its worker, keeping the device and what it routes, so
// that the next start sets the device up and runs the sequence again.
TEST_F(TunLinuxTest, AStartWithoutAGatewayStandsByForTheNext)
{
    QSignalSpy created(m_tun.get(), &XoqTunAbstract::created);
    QSignalSpy errors(m_tun.get(), &XoqTunAbstract::error);
    m_link->noGateway = true;
    m_tun->create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                  QStringLiteral("198.18.0.2"), 8079, -1);
    m_tun->workerStart();
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().at(0).toString(), "No route to the node yet");
    EXPECT_FALSE(m_tun->tunThread()->isRunning());
    EXPECT_TRUE(m_tun->isCreated());
    EXPECT_EQ(m_link->takeOps(),
              QStringList({"create", "deleteStale", "assign 198.19.0.2/255.255.255.0",
                           "connect 198.18.0.2", "stop"}));

    m_link->noGateway = false;
    start();
    EXPECT_EQ(m_link->takeOps(),
              QStringList({"resetStop", "assign 198.19.0.2/255.255.255.0", "connect 198.18.0.2"}));
    EXPECT_EQ(created.count(), 1);
    ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(40, 'g')));
    ASSERT_TRUE(waitPackets(1));
    m_tun->destroy();
}

// Through the VPN channel: a packet read from the device leaves as a 0xBC channel packet, and a
// 0xBD packet of the node reaches the device byte for byte.
TEST(TunLinuxChannel, PacketsBothWays)
{
    auto link = std::make_unique<FakeTunLink>();
    FakeTunLink *fake = link.get();
    Xoq::Stream::ChChainNetSrvVpn ch(nullptr, nullptr,
                                     std::make_unique<XoqTunLinux>(std::move(link)));
    SentPackets sent(&ch);
    ch.tun()->create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                     QStringLiteral("198.18.0.2"), 8079, -1);
    ch.tun()->workerStart();
    QSignalSpy created(ch.tun(), &XoqTunAbstract::created);
    ASSERT_TRUE(waitUntil([&] { return created.count() == 1; }));

    const QByteArray up = ipBytes(1400, 'u');
    ASSERT_TRUE(sendToTun(fake->peerFd(), up));
    ASSERT_TRUE(waitUntil([&] { return !sent.list.empty(); }));
    EXPECT_EQ(sent.list[0].hdr.id, uint8_t('S'));
    EXPECT_EQ(sent.list[0].data, wire::vpnPacket(0xBC, up, -1, 100).qba());

    const QByteArray down = ipBytes(576, 'd');
    auto pkt = incoming('S', 0, wire::vpnPacket(0xBD, down));
    ch.onPktIn(pkt.get());
    ch.onPktsEnd();
    EXPECT_EQ(readFromTun(fake->peerFd()), down);
    ch.tunDestroy();
}

// A thousand packets each way, numbered: every one arrives once and in order, so a worker that
// skips a read or a write now and then shows. The sender does not wait for the reader.
TEST_F(TunLinuxTest, AThousandPacketsEachWayArriveAllInOrder)
{
    constexpr int kCount = 1000;
    auto numbered = [](int i) {
        QByteArray ip = ipBytes(64 + i % 700, char(i));
        xoq_lendian_put32(reinterpret_cast<uint8_t *>(ip.data()), uint32_t(i));
        return ip;
    };
    start();
    std::thread sender([&] {
        for (int i = 0; i < kCount; ++i) {
            if (!sendToTun(m_link->peerFd(), numbered(i))) {
                return;
            }
        }
    });
    const bool allRead = waitPackets(kCount);
    sender.join();
    ASSERT_TRUE(allRead) << m_out.size() << " of " << kCount << " read from the device";
    settleQueued();
    ASSERT_EQ(m_out.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(m_out[i]->opData()),
                             int(m_out[i]->opDataSize())),
                  numbered(i))
            << "packet " << i;
    }

    std::vector<QByteArray> written;
    std::thread reader([&] {
        for (int i = 0; i < kCount; ++i) {
            QByteArray ip = readFromTun(m_link->peerFd());
            if (ip.isEmpty()) {
                return;
            }
            written.push_back(ip);
        }
    });
    // Batches of all sizes, lone packets among them, and more than the writer's backlog in all;
    // every third packet counts as traffic from the node.
    QSignalSpy counted(m_tun.get(), &XoqTunAbstract::bytesRead);
    QSignalSpy fromNode(m_tun.get(), &XoqTunAbstract::ipBytesWritten);
    QSignalSpy writeCounted(m_tun.get(), &XoqTunAbstract::writeCounted);
    qulonglong total = 0;
    qulonglong totalFromNode = 0;
    for (int i = 0, batchEnd = 0, batch = 1; i < kCount; ++i) {
        const bool countedFromNode = i % 3 == 0;
        const bool end = i == batchEnd || i == kCount - 1;
        queueFromNode(toTunnel(numbered(i)), end, countedFromNode);
        total += qulonglong(numbered(i).size());
        totalFromNode += countedFromNode ? qulonglong(numbered(i).size()) : 0;
        if (end) {
            batch = batch % 50 + 1;
            batchEnd = i + batch;
        }
    }
    reader.join();
    EXPECT_EQ(readFromTun(m_link->peerFd(), 50), QByteArray()) << "more than was written";
    ASSERT_EQ(written.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(written[i], numbered(i)) << "packet " << i;
    }
    EXPECT_TRUE(waitUntil([&] { return sumOfFirst(counted) >= total; }));
    EXPECT_TRUE(waitUntil([&] { return sumOfFirst(fromNode) >= totalFromNode; }));
    settleQueued();
    EXPECT_EQ(sumOfFirst(counted), total);
    EXPECT_EQ(sumOfFirst(fromNode), totalFromNode);
    EXPECT_EQ(sumOfFirst(writeCounted), qulonglong(kCount));
    qulonglong bytesCounted = 0;
    for (const QList<QVariant> &c : writeCounted) {
        bytesCounted += c.at(1).toULongLong();
    }
    EXPECT_EQ(bytesCounted, total);
    m_tun->destroy();
}

// The VPN channel over a Linux tunnel on the fake device, the tunnel made for an address and
// gateway of the caller's without a worker.
struct ChannelOverFake {
    ChannelOverFake()
        : link(new FakeTunLink),
          ch(nullptr, nullptr, std::make_unique<XoqTunLinux>(std::unique_ptr<FakeTunLink>(link))),
          created(ch.tun(), &XoqTunAbstract::created)
    {
        ch.tunCreate(QStringLiteral("198.19.0.5"), QStringLiteral("198.19.0.1"));
    }
    ~ChannelOverFake() { ch.tunDestroy(); }
    FakeTunLink *link;
    Xoq::Stream::ChChainNetSrvVpn ch;
    QSignalSpy created;
};

// Made without a worker, the device is open, nothing reads it and nothing is configured yet.
TEST(TunLinuxChannel, CreatesTheTunnelWithoutStartingTheWorker)
{
    ChannelOverFake f;
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.ch.tun()->isCreated());
    EXPECT_EQ(f.ch.tun()->address(), "198.19.0.5");
    EXPECT_EQ(f.ch.tun()->gateway(), "198.19.0.1");
    EXPECT_FALSE(f.ch.tun()->tunThread()->isRunning());
    EXPECT_EQ(f.link->takeOps(), QStringList({"create", "deleteStale"}));
    EXPECT_EQ(f.created.count(), 0);
}

// The worker started on a tun socket the caller gives carries that number in its packets.
TEST(TunLinuxChannel, StartsTheWorkerOnAGivenTunSocket)
{
    ChannelOverFake f;
    SentPackets sent(&f.ch);
    MessageCapture log;
    f.ch.tunWorkerStart(7);
    EXPECT_TRUE(log.contains(QtInfoMsg, "set tun socket: 7"));
    ASSERT_TRUE(waitUntil([&] { return f.created.count() == 1; }));
    EXPECT_EQ(f.ch.tun()->tunSocket(), 7);
    const QByteArray up = ipBytes(64, 'g');
    ASSERT_TRUE(sendToTun(f.link->peerFd(), up));
    ASSERT_TRUE(waitUntil([&] { return !sent.list.empty(); }));
    EXPECT_EQ(sent.list[0].data, wire::vpnPacket(0xBC, up, -1, 7).qba());
}

// Start/stop cycles must not leak a descriptor or a thread; each stop has to wake a read that
// is blocked with no traffic at all.
TEST_F(TunLinuxTest, ThousandCyclesLeaveNothingBehind)
{
    start();
    m_tun->destroy();
    const int fds = openDescriptors();
    const int tasks = threads();
    for (int i = 0; i < 1000; ++i) {
        start();
        if (i % 100 == 0) {
            ASSERT_TRUE(sendToTun(m_link->peerFd(), ipBytes(30, char(i))));
            ASSERT_TRUE(waitPackets(size_t(i / 100 + 1)));
        }
        if (i % 2) {
            m_tun->standby();
        }
        m_tun->destroy();
        ASSERT_FALSE(m_tun->tunThread()->isRunning());
    }
    EXPECT_EQ(openDescriptors(), fds);
    EXPECT_EQ(threads(), tasks);
}

// A sender far faster than the event loop: the worker reads the device in batches while this
// thread takes none of them, so each hand-over carries many packets. None may be lost or
// reordered, and each batch is counted once with all of its packets and bytes.
TEST_F(TunLinuxTest, BatchesFromAFastSenderLoseNothing)
{
    constexpr int kCount = 1000;
    const int sizes[] = {20, 64, 1400, 4, 576};
    QSignalSpy counted(m_tun.get(), &XoqTunAbstract::readCounted);
    start();
    std::atomic<int> sentCount{0};
    std::thread sender([&] {
        for (int i = 0; i < kCount; ++i) {
            if (!sendToTun(m_link->peerFd(), numberedIp(i, sizes[i % 5]))) {
                return;
            }
            sentCount = i + 1;
        }
    });
    // The event loop stays away while the sender runs ahead.
    QThread::msleep(300);
    const bool allRead = waitPackets(kCount);
    sender.join();
    ASSERT_EQ(sentCount.load(), kCount);
    ASSERT_TRUE(allRead) << m_out.size() << " of " << kCount << " read from the device";
    settleQueued();
    ASSERT_EQ(m_out.size(), size_t(kCount));
    size_t bytes = 0;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(numberOf(*m_out[i]), i) << "packet " << i;
        const int size = sizes[i % 5];
        ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(m_out[i]->opData()),
                             int(m_out[i]->opDataSize())),
                  numberedIp(i, size));
        bytes += size_t(size);
    }
    qulonglong packetsCounted = 0;
    qulonglong bytesCounted = 0;
    for (const QList<QVariant> &c : counted) {
        packetsCounted += c.at(0).toULongLong();
        bytesCounted += c.at(1).toULongLong();
    }
    EXPECT_EQ(packetsCounted, qulonglong(kCount));
    EXPECT_EQ(bytesCounted, qulonglong(bytes));
    EXPECT_LT(counted.count(), kCount) << "no batch carried more than one packet";
    m_tun->destroy();
}

// A stream that takes packets but sends nothing: what waits for it must stay near the gate's
// limit however much the device holds, because the worker stops reading the device; once the
// stream has sent its bytes the worker goes on where it stopped, in order, losing nothing.
TEST_F(TunLinuxTest, AStreamThatDoesNotDrainStopsTheReads)
{
    constexpr int kCount = 2000;
    constexpr int kSize = 1000;
    neverDrain();
    start();
    std::atomic<int> sentCount{0};
    std::thread sender([&] {
        for (int i = 0; i < kCount; ++i) {
            if (!sendToTun(m_link->peerFd(), numberedIp(i, kSize))) {
                return;
            }
            sentCount = i + 1;
        }
    });
    const size_t limit = m_tun->handoff().limit();
    // Bounded by the limit, one batch over it and what one batch may add.
    const size_t bound = limit + 2 * XoqTunReader::kBatchBytes + kSize;
    ASSERT_TRUE(
        waitUntil([&] { return ipBytesOf(m_out) + m_tun->handoff().queuedBytes() >= limit; }));
    // A worker that reads on past the limit has no event to show it but its reads: watched for a
    // while once the limit is reached.
    letRunFor(200);
    const size_t held = ipBytesOf(m_out) + m_tun->handoff().queuedBytes();
    EXPECT_GE(held, limit);
    EXPECT_LE(held, bound) << "the worker went on reading while the stream held its bytes";
    EXPECT_LT(sentCount.load(), kCount) << "the device was read empty";

    // The stream sends what it holds whenever asked, and the reads go on.
    const bool allRead = waitUntil([&] {
        m_unsent = 0;
        m_tun->refreshUnsent();
        return m_out.size() >= size_t(kCount);
    });
    sender.join();
    ASSERT_TRUE(allRead) << m_out.size() << " of " << kCount << " after the stream drained";
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(numberOf(*m_out[i]), i) << "packet " << i;
    }
    m_tun->destroy();
}
