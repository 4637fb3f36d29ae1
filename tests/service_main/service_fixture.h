#ifndef XOQ_TESTS_SERVICE_FIXTURE_H
#define XOQ_TESTS_SERVICE_FIXTURE_H

// The service object in-process against the test peer on loopback: the tunnel is the in-memory
// queue, the network monitor a stand-in the test switches, the command channel a plain socket
// (in the test's own data root)
// that frames and reads messages on its own (so the service's framing is not checked against
// itself), and every time-out short.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

#include "hang_bound.h"
#include "let_run.h"
#include "xoq_network_monitor.h"
#include "test_client_core.h"
#include "test_node.h"
#include "xoq_cert_qt.h"
#include "xoq_chain_vpn_service.h"
#include "xoq_node_key.h"
#include "stepped_clock.h"
#include "xoq_state_machine.h"
#include "xoq_data_local.h"
#include "xoq_streamer.h"
#include "xoq_tun_queue.h"
#include "xoq_win32.h"

namespace svctest {

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
const int kWaitMs = hangBoundMs();

// Every process of these tests keeps its data (node key, bug reports) in a folder of its own;
// the platform library reads the root once, so it is set before anything can ask.
class DataRoot {
  public:
    DataRoot()
    {
        qputenv("XOQ_DATA_ROOT", QFile::encodeName(m_dir.path()));
        // The program makes them on its way to the settings file; a test has none.
        if (xoq_data_folders_create() != 0) {
            ADD_FAILURE() << "no data folders in " << m_dir.path().toStdString();
        }
    }
    QString path() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
};
inline DataRoot g_dataRoot;

// The network's presence as the connection policy asks for it.
class FakeMonitor : public XoqNetworkMonitorAbstract {
  public:
    FakeMonitor() { m_tunGatewayDefined = true; }
    bool isTunDriverInstalled() override { return true; }
    void setOnline(bool online)
    {
        m_tunGatewayDefined = online;
        if (online) {
            emit sigTunGatewayDefined();
        } else {
            emit sigTunGatewayUndefined();
        }
    }
    bool monitoringStart() override { return true; }
    bool monitoringStop() override { return true; }
};

// Every message logged while it exists, from any thread.
class LogCapture {
  public:
    LogCapture()
    {
        QMutexLocker lock(&mutex());
        previous() = qInstallMessageHandler(&LogCapture::handler);
        active() = this;
    }
    ~LogCapture()
    {
        QMutexLocker lock(&mutex());
        active() = nullptr;
        qInstallMessageHandler(previous());
    }
    int count(const QString &text) const
    {
        QMutexLocker lock(&mutex());
        int n = 0;
        for (const QString &m : m_lines) {
            n += m.contains(text) ? 1 : 0;
        }
        return n;
    }
    bool contains(const QString &text) const { return count(text) > 0; }
    bool waitFor(const QString &text, int times = 1, int ms = kWaitMs) const
    {
        return QTest::qWaitFor([&] { return count(text) >= times; }, ms);
    }
    QString all() const
    {
        QMutexLocker lock(&mutex());
        return m_lines.join('\n');
    }

  private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&mutex());
        if (active()) {
            active()->m_lines.append(text);
        }
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&active()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    QStringList m_lines;
};

// A windowed program on the command channel: requests framed as indented JSON plus one more
// newline, answers cut at the blank line that ends each of them.
class UiClient {
  public:
    bool connectTo(const QString &path)
    {
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(hangBoundMs());
    }
    void send(const QString &command, const QJsonObject &params = QJsonObject())
    {
        QJsonObject msg{{"command", command}};
        if (!params.isEmpty()) {
            msg.insert("params", params);
        }
        m_socket.write(QJsonDocument(msg).toJson(QJsonDocument::Indented) + "\n");
        m_socket.flush();
    }
    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // Every message received so far, in order.
    QList<QJsonObject> messages()
    {
        m_buffer += m_socket.readAll();
        int end;
        while ((end = m_buffer.indexOf("}\n\n")) >= 0) {
            const QByteArray one = m_buffer.left(end + 2);
            m_buffer.remove(0, end + 3);
            m_raw.append(one + "\n");
            m_messages.append(QJsonDocument::fromJson(one).object());
        }
        return m_messages;
    }
    QList<QByteArray> raw()
    {
        messages();
        return m_raw;
    }
    // The results of the command received so far.
    QList<QJsonObject> results(const QString &command)
    {
        QList<QJsonObject> out;
        for (const QJsonObject &m : messages()) {
            if (m.value("command").toString() == command) {
                out.append(m.value("result").toObject());
            }
        }
        return out;
    }
    // The "get states" pushes of one indicator, in order.
    QStringList states(const QString &name)
    {
        QStringList out;
        for (const QJsonObject &r : results("get states")) {
            if (r.value("state_name").toString() == name) {
                out.append(r.value("state").toString());
            }
        }
        return out;
    }
    bool waitFor(const std::function<bool()> &cond, int ms = kWaitMs)
    {
        return QTest::qWaitFor(cond, ms);
    }
    // The last push of the indicator is the state.
    bool inState(const QString &name, const QString &state)
    {
        const QStringList pushed = states(name);
        return !pushed.isEmpty() && pushed.last() == state;
    }
    bool waitState(const QString &name, const QString &state, int ms = kWaitMs)
    {
        return waitFor([&] { return inState(name, state); }, ms);
    }
    bool isOpen() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    QLocalSocket &socket() { return m_socket; }

  private:
    QLocalSocket m_socket;
    QByteArray m_buffer;
    QList<QJsonObject> m_messages;
    QList<QByteArray> m_raw;
};

class ServiceTest : public ::testing::Test {
  protected:
    TestClientCore m_clientCore;
    // A machine of the test's own, so every test starts from the initial states.
    XoqStateMachine m_machine;
    XoqSharedScope<XoqStateMachine> m_machineScope{&m_machine};

    void SetUp() override
    {
        const QStringList cdbs = XoqDataLocal::instance()->cdbServers;
        ASSERT_FALSE(cdbs.isEmpty()) << "the test build's data.xml lists no control server";
        m_peerAddress = cdbs.first();
    }

    void TearDown() override
    {
        m_clients.clear();
        m_service.reset();
        m_node.reset();
    }

    // The peer on the first control-server address, knowing the service's node key.
    testnode::TestNode &startNode(const std::function<void(testnode::PeerConfig &)> &adjust = {})
    {
        testnode::PeerConfig config;
        config.address = QHostAddress(m_peerAddress);
        config.nodePublicKey = nodePublicKeyFile();
        if (adjust) {
            adjust(config);
        }
        m_node = std::make_unique<testnode::TestNode>(config);
        m_node->state().accounts.add(kUser, kPassword);
        QString error;
        EXPECT_TRUE(m_node->start(&error)) << error.toStdString();
        return *m_node;
    }

    XoqServiceConfig shortConfig(quint16 cdbPort) const
    {
        XoqServiceConfig c;
        c.serviceTimeoutMs = 3000;
        c.keepAliveMs = 1500;
        c.keepAliveIntervalMs = 300;
        c.sessionTimeoutMs = 3000;
        c.nodeListTimeoutMs = 3000;
        c.statsIntervalMs = 100;
        c.reconnectPauseMs = 50;
        c.reconnectPauseMaxMs = 400;
        c.stopTimeoutMs = 5000;
        c.cdbPort = cdbPort;
        c.allowedUid = getuid();
        return c;
    }

    XoqChainVpnService &startService(const XoqServiceConfig &config,
                                     std::unique_ptr<XoqTunQueue> tun)
    {
        m_tun = tun.get();
        std::unique_ptr<SteppedClock> clock;
        if (m_stepClock) {
            clock = std::make_unique<SteppedClock>();
            // The keep-alive waits for the node's answers: a clock that ran ahead of them would
            // find every probe lost. It keeps the steady clock's time, unless a test takes it
            // over; its probes are the frames an idle stream has.
            clock->runInRealTime(XoqChainVpnService::kKeepAliveProbeAlarm);
            clock->runInRealTime(XoqChainVpnService::kKeepAliveAnswerAlarm);
        }
        m_clock = clock.get();
        m_service = std::make_unique<XoqChainVpnService>(config, std::move(tun), &m_monitor,
                                                         std::move(clock));
        EXPECT_EQ(m_service->init(), 0);
        return *m_service;
    }
    XoqChainVpnService &startService(const XoqServiceConfig &config)
    {
        return startService(config, std::make_unique<XoqTunQueue>());
    }
    XoqChainVpnService &startService() { return startService(shortConfig(m_node->port())); }

    UiClient &client()
    {
        if (m_clients.empty()) {
            addClient();
        }
        return *m_clients.front();
    }
    UiClient &addClient()
    {
        m_clients.push_back(std::make_unique<UiClient>());
        EXPECT_TRUE(m_clients.back()->connectTo(m_service->listenPath()));
        return *m_clients.back();
    }

    void connectVpn(UiClient &ui, const QString &user = kUser, const QString &password = kPassword)
    {
        ui.send("connection", QJsonObject{{"action", "Connect"},
                                          {"address", m_node->address()},
                                          {"port", int(m_node->port())},
                                          {"user", user},
                                          {"password", password}});
    }
    // A Connect whose login the node holds: it stays short of its tunnel until the test ends.
    void connectWithTheLoginHeld(const LogCapture &log)
    {
        bool ok = false;
        m_node->state().faults.set("login", testnode::Fault::parse("slow:10000", &ok));
        ASSERT_TRUE(ok);
        connectVpn(client());
        ASSERT_TRUE(log.waitFor("Enc initialized, trying to login..."));
    }
    bool waitConnected(UiClient &ui, int ms = kWaitMs)
    {
        return ui.waitState("stream", "true", ms) && ui.waitState("tunnel", "true", ms);
    }

    // Runs the event loop until the condition holds, the service's clock moved on to each alarm
    // the service sets within `withinMs` of now, so its pauses pass at once; false when the
    // condition does not hold within a hang bound. Before each move what the service has queued
    // is handled, as it would be within the pause, and the condition asked again: the clock
    // stops where it first holds. What is still to come from outside (a command on its way, an
    // answer of the node) is the test's to wait for first.
    template <typename Condition>
    [[nodiscard]] bool stepClockUntil(Condition condition, qint64 withinMs = 3600 * 1000)
    {
        const qint64 until = m_clock->nowMs() + withinMs;
        return waitUntil([&] {
            if (condition()) {
                return true;
            }
            const qint64 due = m_clock->dueMs();
            if (due <= m_clock->nowMs() || due > until) {
                return false;
            }
            settleQueued();
            if (condition()) {
                return true;
            }
            if (m_clock->dueMs() == due) {
                m_clock->toNextWake(until);
            }
            return false;
        });
    }
    // Moves the service's clock on by `ms`, each alarm on the way followed before the next.
    void stepClockFor(qint64 ms)
    {
        const qint64 until = m_clock->nowMs() + ms;
        settleQueued();
        while (m_clock->toNextWake(until)) {
            settleQueued();
        }
        m_clock->advance(until - m_clock->nowMs());
        settleQueued();
    }

    // The public node key the service announces: made from the same machine and secret.
    static QByteArray nodePublicKeyFile()
    {
        std::unique_ptr<XoqCert> cert;
        EXPECT_GE(XoqNodeKey::create(&cert), 0);
        return cert ? cert->publicKey() : QByteArray();
    }

    QString m_peerAddress;
    FakeMonitor m_monitor;
    std::unique_ptr<testnode::TestNode> m_node;
    std::unique_ptr<XoqChainVpnService> m_service;
    XoqTunQueue *m_tun = nullptr; // not owned: the service's
    // Set before startService(): the service runs on a SteppedClock, else on the steady one.
    bool m_stepClock = false;
    SteppedClock *m_clock = nullptr; // not owned: the service's
    std::vector<std::unique_ptr<UiClient>> m_clients;
};

} // namespace svctest

#endif
