// The tunnel's packet path without the stream: IP packets from a TUN-like socket pair through
// the worker thread into the VPN channel's outgoing packets (what the streamer queues), and the
// node's packets from the channel back into the device. Each run reports packets per second and
// the CPU time the worker thread used per packet.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <memory>
#include <vector>

#include "channel_fixture.h"
#include "tun_fixture.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_tun_linux.h"

namespace {

// Packets handed over at once: well inside the socket pair's buffer at 1400 bytes.
constexpr int kBatch = 32;

void ensureApp()
{
    static int argc = 1;
    static char name[] = "bench_tun_worker";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

double threadCpuSeconds(clockid_t clock)
{
    struct timespec ts = {0, 0};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A channel over the Linux tunnel and a fake device, started; counts what the channel sends.
struct Path {
    Path()
    {
        ensureApp();
        auto l = std::make_unique<FakeTunLink>();
        link = l.get();
        ch = std::make_unique<Xoq::Stream::ChChainNetSrvVpn>(
            nullptr, nullptr, std::make_unique<XoqTunLinux>(std::move(l)));
        QObject::connect(ch.get(),
                         qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqChBase::pktChOut),
                         [this](XoqChannelPacketHdr *hdr, void *data, uint64_t *) {
                             delete hdr;
                             XoqChData owned(static_cast<uint8_t *>(data));
                             ++sent;
                         });
        QObject::connect(
            ch->tun()->tunThread(), &QThread::started, ch->tun()->tunThread(),
            [this] { pthread_getcpuclockid(pthread_self(), &workerClock); }, Qt::DirectConnection);
        ch->tun()->create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                          QStringLiteral("198.18.0.2"), 8079, -1);
        ch->tun()->workerStart();
    }
    ~Path() { ch->tunDestroy(); }

    FakeTunLink *link;
    std::unique_ptr<Xoq::Stream::ChChainNetSrvVpn> ch;
    clockid_t workerClock = CLOCK_THREAD_CPUTIME_ID;
    long sent = 0;
};

void BM_TunToChannel(benchmark::State &state)
{
    const int size = int(state.range(0));
    Path path;
    const QByteArray ip(size, '\x45');
    const double cpu0 = threadCpuSeconds(path.workerClock);
    long packets = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            sendToTun(path.link->peerFd(), ip);
        }
        packets += kBatch;
        while (path.sent < packets) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    const double cpu = threadCpuSeconds(path.workerClock) - cpu0;
    state.SetItemsProcessed(packets);
    state.SetBytesProcessed(packets * size);
    state.counters["worker_cpu_ns_per_pkt"] = packets ? cpu * 1e9 / double(packets) : 0;
}

void BM_ChannelToTun(benchmark::State &state)
{
    const int size = int(state.range(0));
    Path path;
    const QByteArray ip(size, '\x45');
    const QByteArray vpn = wire::vpnPacket(0xBD, ip).qba();
    long packets = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            auto pkt = incoming('S', 0, vpn);
            path.ch->onPktIn(pkt.get());
        }
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(readFromTun(path.link->peerFd()));
        }
        packets += kBatch;
    }
    state.SetItemsProcessed(packets);
    state.SetBytesProcessed(packets * size);
}

} // namespace

BENCHMARK(BM_TunToChannel)->Arg(64)->Arg(1400)->UseRealTime();
BENCHMARK(BM_ChannelToTun)->Arg(64)->Arg(1400)->UseRealTime();
