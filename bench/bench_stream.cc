// The data path end to end over loopback: IP packets fed into the VPN channel's tunnel queue go
// through the streamer (BF_CBC, frames) to yalto-testnode. streamEcho: the node echoes them back
// the same way; reported per packet size, packets and Mbit/s of IP bytes in each direction (both
// run at once). streamOneWay: one direction at a time with 1400-byte packets, the node taking
// them without an answer (down:0) or sending its own as fast as the stream takes them (down:1).
// Both report the CPU time each end spent per second of the run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QtGlobal>

#include <functional>

#include <sys/resource.h>
#include <unistd.h>

#include "ip_packet.h"
#include "test_client_core.h"
#include "vpn_link.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void ensureApp()
{
    static int argc = 1;
    static char name[] = "bench_stream";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
    }
}

double selfCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray line = stat.readAll();
    // Fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13) {
        return 0;
    }
    return double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The streamer against a test node started with extra options, once connected.
struct Rig {
    explicit Rig(const QStringList &nodeOptions)
        : previous(qInstallMessageHandler(quiet)),
          node(QStringLiteral(YALTO_TESTNODE_PATH), nodeKey(), nodeOptions), link(nodeKey().key())
    {
        ok = node.port() != 0 && link.connect(node.port());
    }
    ~Rig() { qInstallMessageHandler(previous); }
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;

    static vpnlink::NodeKey &nodeKey()
    {
        static vpnlink::NodeKey key;
        return key;
    }

    QtMessageHandler previous;
    vpnlink::NodeProcess node;
    vpnlink::Link link;
    bool ok = false;
};

// Wall time and both ends' CPU time over the benchmark's iterations, reported per second.
struct Meter {
    explicit Meter(qint64 nodePid) : pid(nodePid) {}

    template <typename Run> void time(Run run, int64_t packets)
    {
        const double c0 = selfCpuSeconds();
        const double n0 = processCpuSeconds(pid);
        QElapsedTimer t;
        t.start();
        run();
        wall += double(t.nsecsElapsed()) / 1e9;
        clientCpu += selfCpuSeconds() - c0;
        nodeCpu += processCpuSeconds(pid) - n0;
        total += packets;
    }

    void report(benchmark::State &state, int size, const char *rate, const char *mbits) const
    {
        state.counters[rate] = double(total) / wall;
        state.counters[mbits] = double(total) * size * 8 / wall / 1e6;
        state.counters["client CPU s/s"] = clientCpu / wall;
        state.counters["node CPU s/s"] = nodeCpu / wall;
        // Work per packet, independent of how busy the machine is.
        state.counters["client CPU us/pkt"] = clientCpu / double(total) * 1e6;
    }

    qint64 pid;
    double wall = 0;
    double clientCpu = 0;
    double nodeCpu = 0;
    int64_t total = 0;
};

TestClientCore &clientCore()
{
    static TestClientCore core; // the shared objects the session reaches for
    return core;
}

void waitFor(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void streamEcho(benchmark::State &state)
{
    ensureApp();
    clientCore();
    Rig rig({});
    if (!rig.ok) {
        state.SkipWithError("no stream to the test node");
        return;
    }
    const int size = int(state.range(0));
    const QByteArray ip = xoq_test::ipv4Packet(size, 'p');
    constexpr int kPackets = 40000;
    constexpr int kWindow = 512;
    int64_t delivered = 0;
    rig.link.tun()->setSink([&](const uint8_t *, size_t) { ++delivered; });
    Meter meter(rig.node.pid());
    for (auto _ : state) {
        delivered = 0;
        int sent = 0;
        meter.time(
            [&] {
                while (delivered < kPackets) {
                    while (sent < kPackets && sent - delivered < kWindow) {
                        rig.link.tun()->feed(ip.constData(), size_t(size));
                        ++sent;
                    }
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            },
            kPackets);
    }
    meter.report(state, size, "pkt/s each way", "Mbit/s each way");
}

constexpr int kOneWaySize = 1400;
constexpr int kOneWayPackets = 40000;
// Enough queued ahead of the socket that it never runs dry, little enough to stay off the heap's
// worst.
constexpr qint64 kUpQueue = 1 << 20;

// Client to node: the node takes the packets without answering them. The run ends when the
// node answers a keep-alive probe sent behind the last packet: it reads the stream in order.
void oneWayUp(Rig &rig, Meter &meter)
{
    const QByteArray ip = xoq_test::ipv4Packet(kOneWaySize, 'p');
    QTcpSocket *socket = rig.link.streamer().socket();
    bool alive = false;
    const QMetaObject::Connection c =
        QObject::connect(&rig.link.streamer(), &XoqStreamer::isAlive, [&] { alive = true; });
    meter.time(
        [&] {
            for (int sent = 0; sent < kOneWayPackets;) {
                for (; sent < kOneWayPackets && socket->bytesToWrite() < kUpQueue; ++sent) {
                    rig.link.tun()->feed(ip.constData(), size_t(kOneWaySize));
                }
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            waitFor([&] { return socket->bytesToWrite() == 0; });
            rig.link.vpn().getAlive();
            waitFor([&] { return alive; });
        },
        kOneWayPackets);
    QObject::disconnect(c);
}

// Node to client: the node sends as fast as the stream takes its packets.
void oneWayDown(Meter &meter, int64_t &delivered)
{
    const int64_t start = delivered;
    meter.time([&] { waitFor([&] { return delivered - start >= kOneWayPackets; }); },
               kOneWayPackets);
}

// The streamer alone, one way at a time, with 1400-byte IP packets (range 0: 0 up, 1 down).
void streamOneWay(benchmark::State &state)
{
    ensureApp();
    clientCore();
    const bool down = state.range(0) == 1;
    Rig rig(down ? QStringList{"--source", QString::number(kOneWaySize)} : QStringList{"--sink"});
    if (!rig.ok) {
        state.SkipWithError("no stream to the test node");
        return;
    }
    int64_t delivered = 0;
    rig.link.tun()->setSink([&](const uint8_t *, size_t) { ++delivered; });
    Meter meter(rig.node.pid());
    for (auto _ : state) {
        if (down) {
            oneWayDown(meter, delivered);
        } else {
            oneWayUp(rig, meter);
        }
    }
    meter.report(state, kOneWaySize, "pkt/s", "Mbit/s");
}

} // namespace

BENCHMARK(streamEcho)
    ->Arg(64)
    ->Arg(1400)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(streamOneWay)
    ->ArgName("down")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
