// The test node carrying IP packets over loopback: echoed, taken (sink) and sent unasked
// (source). Packets a second and the node's own CPU time per packet, so that stream benchmarks
// through it know where its limit lies. The node runs on a thread of its own; the client here
// frames with the node's wire code, as only speed is measured.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

#include "stream_wire.h"
#include "test_node.h"

namespace {

using namespace testnode;

const QByteArray kCookie = "BenchCookieBenchCookie00";
const QByteArray kKeyText = "BenchStreamKeyBenchStreamKey0123";
constexpr int kWindow = 32; // packets in flight
constexpr int kWaitMs = 20000;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "bench_testnode";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A test node living on its own thread with stream 1 granted.
class NodeThread {
  public:
    explicit NodeThread(const PeerConfig &config)
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        onNode([this, config] {
            m_node = new TestNode(config);
            m_node->state().cookies.insert(kCookie, QStringLiteral("bench"));
            m_node->state().streams.append(StreamGrant{"1", kKeyText, kCookie});
            QString error;
            m_started = m_node->start(&error);
        });
    }
    ~NodeThread()
    {
        onNode([this] { delete m_node; });
        m_thread.quit();
        m_thread.wait();
    }

    bool started() const { return m_started; }
    quint16 port() const { return m_node->port(); }
    double cpuSeconds()
    {
        double seconds = 0;
        onNode([&] { seconds = threadCpuSeconds(); });
        return seconds;
    }

  private:
    template <typename F> void onNode(F f)
    {
        QMetaObject::invokeMethod(&m_anchor, f, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_anchor;
    TestNode *m_node = nullptr;
    bool m_started = false;
};

// The client's end, blocking.
class BenchClient {
  public:
    BenchClient() : m_key(kKeyText, QByteArray()) {}

    bool bind(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!m_socket.waitForConnected(kWaitMs)) {
            return false;
        }
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.write("POST /stream/udvyv0301q?zc389nmklvpw-y2sp=1 HTTP/1.1\r\nCookie: " +
                       kCookie + "\r\n\r\n");
        QByteArray request(wire::kServiceRequestSize, '\0');
        request[40] = 1; // service uid 1
        m_socket.write(packetFrame(wire::kChannelService, wire::kServiceRequest, request));
        QByteArray data;
        if (!nextPacket(wire::kServiceSuccess, data)) {
            return false;
        }
        wire::VpnHeader ask;
        ask.op = wire::kOpAddressRequest;
        ask.usageId = quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8;
        m_socket.write(packetFrame(wire::kChannelVpn, 0, wire::vpnPacket(ask, QByteArray())));
        return nextPacket(0, data);
    }

    QByteArray ipFrame(const QByteArray &ip)
    {
        wire::VpnHeader h;
        h.op = wire::kOpPacketIn;
        return packetFrame(wire::kChannelVpn, 0, wire::vpnPacket(h, ip));
    }

    QByteArray probeFrame()
    {
        wire::VpnHeader h;
        h.op = wire::kOpPacketIn;
        return packetFrame(wire::kChannelVpn, wire::kFrameKeepAlive, wire::vpnPacket(h, {}));
    }

    void write(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // Waits for n frames, read by their headers only.
    bool skipFrames(int n)
    {
        while (n > 0) {
            while (n > 0 && take(nullptr)) {
                --n;
            }
            if (n > 0 && !readMore()) {
                return false;
            }
        }
        return true;
    }

  private:
    QByteArray packetFrame(quint8 channel, quint8 type, const QByteArray &data)
    {
        wire::ChannelHeader h;
        h.id = channel;
        h.type = type;
        h.seqId = m_seq++;
        h.size = quint32(data.size());
        const QByteArray payload = m_key.encrypt(wire::channelHeader(h) + data);
        const quint8 frameType =
            type == wire::kFrameKeepAlive ? wire::kFrameKeepAlive : wire::kFramePlain;
        return wire::frameHeader(quint32(payload.size()), frameType) + payload;
    }

    // One whole frame from the read position; its payload in payload when that is not null.
    bool take(QByteArray *payload)
    {
        const int at = m_buffer.indexOf(wire::kFrameSignature, m_at);
        if (at < 0 || m_buffer.size() < at + wire::kFrameHeaderSize) {
            return false;
        }
        const int size = int(wire::readFrameHeader(m_buffer.constData() + at).size);
        const int end = at + wire::kFrameHeaderSize + size;
        if (m_buffer.size() < end) {
            return false;
        }
        if (payload) {
            *payload = m_buffer.mid(at + wire::kFrameHeaderSize, size);
        }
        m_at = end;
        return true;
    }

    // Appends what arrived, dropping what was taken; false when nothing came in time.
    bool readMore()
    {
        m_buffer.remove(0, m_at);
        m_at = 0;
        if (!m_socket.waitForReadyRead(kWaitMs)) {
            return false;
        }
        m_buffer += m_socket.readAll();
        return true;
    }

    // The next packet of that channel type, its data in data.
    bool nextPacket(quint8 type, QByteArray &data)
    {
        for (;;) {
            QByteArray payload;
            QByteArray plain;
            while (!take(&payload)) {
                if (!readMore()) {
                    return false;
                }
            }
            if (m_key.decrypt(payload, plain) && plain.size() >= wire::kChannelHeaderSize &&
                wire::readChannelHeader(plain.constData()).type == type) {
                data = plain.mid(wire::kChannelHeaderSize);
                return true;
            }
        }
    }

    QTcpSocket m_socket;
    PeerCipher m_key;
    QByteArray m_buffer;
    int m_at = 0;
    quint64 m_seq = 0;
};

enum class Load { Echo, Sink, Source };

// One round: a window of packets out and their echoes back; a window out and the answer to a
// keep-alive probe behind it (the node takes frames in order); a window of the node's packets.
bool round(BenchClient &client, Load load, const QByteArray &ip)
{
    if (load == Load::Source) {
        return client.skipFrames(kWindow);
    }
    QByteArray window;
    for (int i = 0; i < kWindow; ++i) {
        window += client.ipFrame(ip);
    }
    if (load == Load::Sink) {
        window += client.probeFrame();
    }
    client.write(window);
    return client.skipFrames(load == Load::Sink ? 1 : kWindow);
}

void carry(benchmark::State &state, Load load)
{
    application();
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    PeerConfig config;
    config.sink = load == Load::Sink;
    config.sourceSize = load == Load::Source ? int(state.range(0)) : 0;
    NodeThread node(config);
    BenchClient client;
    if (!node.started() || !client.bind(node.port())) {
        state.SkipWithError("the node did not serve the stream");
        qInstallMessageHandler(previous);
        return;
    }
    const QByteArray ip(int(state.range(0)), 'i');
    const double cpuBefore = node.cpuSeconds();
    for (auto _ : state) {
        if (!round(client, load, ip)) {
            state.SkipWithError("the node's frames did not come");
            break;
        }
    }
    const double nodeCpu = node.cpuSeconds() - cpuBefore;
    const double packets = double(state.iterations()) * kWindow;
    state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsRate);
    state.counters["Mbit/s"] =
        benchmark::Counter(packets * double(ip.size()) * 8 / 1e6, benchmark::Counter::kIsRate);
    state.counters["node_us/packet"] = packets > 0 ? nodeCpu * 1e6 / packets : 0;
    qInstallMessageHandler(previous);
}

void echo(benchmark::State &state)
{
    carry(state, Load::Echo);
}

void sink(benchmark::State &state)
{
    carry(state, Load::Sink);
}

void source(benchmark::State &state)
{
    carry(state, Load::Source);
}

} // namespace

BENCHMARK(echo)->Name("TestNode/echo")->Arg(64)->Arg(1400)->UseRealTime()->MinTime(2.0);
BENCHMARK(sink)->Name("TestNode/sink")->Arg(64)->Arg(1400)->UseRealTime()->MinTime(2.0);
BENCHMARK(source)->Name("TestNode/source")->Arg(64)->Arg(1400)->UseRealTime()->MinTime(2.0);
