// The data path end to end over loopback: IP packets fed into the VPN channel's tunnel queue go
// through the streamer (BF_CBC, frames) to yalto-testnode, which echoes them back the same way.
// Reported per packet size: packets and Mbit/s of IP bytes in each direction (both run at
// once), and the CPU time each end spent per second of the run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <sys/resource.h>
#include <unistd.h>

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

void streamEcho(benchmark::State &state)
{
    ensureApp();
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    static TestClientCore clientCore; // the shared objects the session reaches for
    static vpnlink::NodeKey key;
    vpnlink::NodeProcess node(QStringLiteral(YALTO_TESTNODE_PATH), key);
    vpnlink::Link link(key.key());
    if (node.port() == 0 || !link.connect(node.port())) {
        qInstallMessageHandler(previous);
        state.SkipWithError("no stream to the test node");
        return;
    }
    const int size = int(state.range(0));
    const QByteArray ip(size, 'p');
    constexpr int kPackets = 40000;
    constexpr int kWindow = 512;
    int64_t delivered = 0;
    link.tun()->setSink([&](const uint8_t *, size_t) { ++delivered; });
    double wall = 0;
    double clientCpu = 0;
    double nodeCpu = 0;
    int64_t packets = 0;
    for (auto _ : state) {
        delivered = 0;
        int sent = 0;
        const double c0 = selfCpuSeconds();
        const double n0 = processCpuSeconds(node.pid());
        QElapsedTimer t;
        t.start();
        while (delivered < kPackets) {
            while (sent < kPackets && sent - delivered < kWindow) {
                link.tun()->feed(ip.constData(), size_t(size));
                ++sent;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        wall += double(t.nsecsElapsed()) / 1e9;
        clientCpu += selfCpuSeconds() - c0;
        nodeCpu += processCpuSeconds(node.pid()) - n0;
        packets += kPackets;
    }
    qInstallMessageHandler(previous);
    state.counters["pkt/s each way"] = double(packets) / wall;
    state.counters["Mbit/s each way"] = double(packets) * size * 8 / wall / 1e6;
    state.counters["client CPU s/s"] = clientCpu / wall;
    state.counters["node CPU s/s"] = nodeCpu / wall;
    // Both ends' work per packet carried there and back, independent of how busy the machine is.
    state.counters["client CPU us/pkt"] = clientCpu / double(packets) * 1e6;
}

} // namespace

BENCHMARK(streamEcho)
    ->Arg(64)
    ->Arg(1400)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
