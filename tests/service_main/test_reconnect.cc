// What the service does when a working connection breaks: the node drops the stream, the
// keep-alive stops, the network goes away, the node keeps failing, the user picks another node.
// The connection policy runs on a clock of the test's own, so its pauses pass at once and the
// clock tells how long they were.
#include "service_fixture.h"
#include "hang_bound.h"
#include "let_run.h"

#include <QJsonArray>

using namespace svctest;

namespace {

class ReconnectTest : public ServiceTest {
  protected:
    ReconnectTest() { m_stepClock = true; }
    // Here every pause passes as soon as the service waits for it.
    void SetUp() override
    {
        ServiceTest::SetUp();
        startNode();
        startService();
        m_clock->run();
        connectVpn(client());
        ASSERT_TRUE(waitConnected(client()));
    }
    void streamFault(const char *text)
    {
        bool ok = false;
        m_node->state().streamFaults.set(testnode::StreamFault::parse(text, &ok));
        ASSERT_TRUE(ok) << text;
    }
    void routeFault(const QString &route, const char *text)
    {
        bool ok = false;
        m_node->state().faults.set(route, testnode::Fault::parse(text, &ok));
        ASSERT_TRUE(ok) << text;
    }
    int serverChanges() { return client().states("server_change_state").size(); }
    // Two entries of the node list, both this peer, loaded as the window loads it.
    void loadTwoNodeList()
    {
        QJsonArray nodes;
        for (const char *name : {"Frankfurt", "Berlin"}) {
            nodes.append(QJsonObject{{"Address", m_node->address()},
                                     {"Address6", ""},
                                     {"Port", m_node->port()},
                                     {"Name", name},
                                     {"Location", "GERMANY"}});
        }
        routeFault(
            "nodelist",
            QByteArray("json:" + QJsonDocument(nodes).toJson(QJsonDocument::Compact)).constData());
        client().send("get servers list");
        ASSERT_TRUE(waitUntil([&] { return m_service->nodeList().size() == 2; }));
    }
};

} // namespace

TEST_F(ReconnectTest, StreamDroppedByTheNodeReconnectsToTheSameNode)
{
    LogCapture log;
    // Each new stream is closed after its first frames until the fault goes.
    streamFault("drop:3");
    ASSERT_TRUE(log.waitFor("Reconnecting, attempt 1")) << log.all().toStdString();
    m_node->state().streamFaults.clearAll();
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; }));
    EXPECT_EQ(client().states("server_change_state").first(), "ServerChanged");
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    EXPECT_EQ(m_service->reconnectCounter(), 1);
    // The tunnel was parked, not destroyed, and the host route to the node put back.
    EXPECT_TRUE(client().states("tunnel").contains("true_to_false"));
    EXPECT_GE(m_tun->upstreamRestores(), 1);
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
}

// The keep-alive runs on the service's clock: its pauses and the time an answer has pass where
// the test moves the clock, once what the node was to send has come.
TEST_F(ReconnectTest, LostKeepAliveCountsAsABrokenStream)
{
    const QString probe = XoqChainVpnService::kKeepAliveProbeAlarm;
    const QString answer = XoqChainVpnService::kKeepAliveAnswerAlarm;
    m_clock->takeOver(probe);
    m_clock->takeOver(answer);
    LogCapture log;
    streamFault("no-keepalive");
    // The next probe goes, and the time of its answer passes with none.
    ASSERT_TRUE(waitUntil([&] {
        if (log.contains("Not Alive")) {
            return true;
        }
        if (!m_clock->ring(answer)) {
            (void)m_clock->ring(probe);
        }
        return false;
    })) << log.all().toStdString();
    m_node->state().streamFaults.clearAll();
    ASSERT_TRUE(log.waitFor("Reconnecting, attempt 1"));
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; }));
    ASSERT_TRUE(client().waitState("stream", "true"));
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    // A healthy stream goes on probing: over twice the time an answer has, each probe is
    // answered within it and the next one's pause set.
    const qint64 from = m_clock->nowMs();
    while (m_clock->nowMs() - from < 2 * m_service->config().keepAliveMs) {
        ASSERT_TRUE(waitUntil([&] { return m_clock->dueMs(probe) >= 0; }))
            << log.all().toStdString();
        // Were the answer's time before the next probe, it would pass with no answer to come.
        EXPECT_TRUE(m_clock->dueMs(answer) < 0 || m_clock->dueMs(answer) > m_clock->dueMs(probe));
        const int answers = m_node->state().node.keepAlives;
        ASSERT_TRUE(m_clock->ring(probe));
        ASSERT_TRUE(waitUntil([&] { return m_node->state().node.keepAlives > answers; }));
    }
    ASSERT_TRUE(waitUntil([&] { return m_clock->dueMs(probe) >= 0; }));
    EXPECT_EQ(log.count("Not Alive"), 1);
}

TEST_F(ReconnectTest, NoReconnectUntilTheNetworkIsBack)
{
    LogCapture log;
    m_monitor.setOnline(false);
    streamFault("drop:1");
    ASSERT_TRUE(log.waitFor("No auto reconnect untill network is online"))
        << log.all().toStdString();
    m_node->state().streamFaults.clearAll();
    letRunFor(300);
    EXPECT_FALSE(log.contains("Reconnecting, attempt"));
    EXPECT_TRUE(client().waitState("stream", "false"));
    const int restores = m_tun->upstreamRestores();
    m_monitor.setOnline(true);
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; }));
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    EXPECT_GT(m_tun->upstreamRestores(), restores);
}

// The monitor's news of a loss went nowhere: the stream stood until the keep-alive gave up.
TEST_F(ReconnectTest, TheMonitorsLossTakesTheStreamDownAtOnceAndItsReturnBringsItBack)
{
    LogCapture log;
    m_monitor.setOnline(false);
    ASSERT_TRUE(client().waitFor([&] {
        return client().states("tunnel").last() == "true_to_false";
    })) << log.all().toStdString();
    EXPECT_NE(client().states("stream").last(), "true");
    EXPECT_FALSE(log.contains("Not Alive"));
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
    m_monitor.setOnline(true);
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; })) << log.all().toStdString();
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    EXPECT_TRUE(log.contains("Fresh connections after the network's news"));
}

// Another gateway or address: the stream from before leads nowhere and is made again at once,
// not counted against the node.
TEST_F(ReconnectTest, AChangeOfNetworkMakesTheStreamAgainAtOnce)
{
    LogCapture log;
    emit m_monitor.sigNetworkChanged();
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; })) << log.all().toStdString();
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    EXPECT_TRUE(client().states("tunnel").contains("true_to_false"));
    EXPECT_TRUE(log.contains("Fresh connections after the network's news"));
    EXPECT_FALSE(log.contains("Not Alive"));
    EXPECT_EQ(m_service->reconnectCounter(), 1);
}

TEST_F(ReconnectTest, AfterFiveFailedAttemptsWithSeveralNodesAnotherIsTried)
{
    const QString node = m_node->address();
    m_node->state().faults.clearAll();
    loadTwoNodeList();

    LogCapture log;
    routeFault("stream_ctl", "status:500");
    streamFault("drop:1");
    ASSERT_TRUE(log.waitFor("We're out of reconnect attempts, try another server..."))
        << log.all().toStdString();
    m_node->state().faults.clearAll();
    m_node->state().streamFaults.clearAll();
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; }));
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    EXPECT_TRUE(m_tun->upstreamRoutes().contains(node));
    EXPECT_EQ(m_service->reconnectCounter(), 1);
}

TEST_F(ReconnectTest, ServerChangeWhileConnectedMovesTheStream)
{
    LogCapture log;
    client().send("send server data",
                  QJsonObject{{"address", m_node->address()}, {"port", int(m_node->port())}});
    ASSERT_TRUE(client().waitFor([&] { return serverChanges() >= 1; })) << log.all().toStdString();
    ASSERT_TRUE(client().waitState("tunnel", "true"));
    const QStringList tunnel = client().states("tunnel");
    EXPECT_EQ(tunnel.mid(tunnel.size() - 2), (QStringList{"true_to_false", "true"}));
    EXPECT_TRUE(m_tun->upstreamRoutes().contains(m_node->address()));
    EXPECT_EQ(client().states("stream").last(), "true");
}

// A tunnel over a link that is back before its default route: while the gateway is missing,
// every start fails as the Linux tunnel's does.
class TunWithoutGateway : public XoqTunQueue {
  public:
    bool gatewayMissing = false;
    int failedStarts = 0;

  protected:
    void onWorkerStarted() override
    {
        if (!gatewayMissing) {
            XoqTunQueue::onWorkerStarted();
            return;
        }
        ++failedStarts;
        emit error(QStringLiteral("No route to the node yet"));
    }
};

// A node that refuses every stream at once was asked again within a millisecond, forever (with
// two nodes the rotation starts the count again): every attempt now waits, each pause twice the
// one before up to the cap, and the first pause is short again once the tunnel is up.
// The pauses of their own: the service starts inside the test, its clock moved by the test.
class ReconnectPauseTest : public ReconnectTest {
  protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        startNode();
    }
};

TEST_F(ReconnectPauseTest, AnUnreachableNodeIsTriedAfterGrowingPausesAndAgainAtOnceWhenBack)
{
    XoqServiceConfig config = shortConfig(m_node->port());
    config.reconnectPauseMs = 50;
    config.reconnectPauseMaxMs = 1600;
    startService(config);
    loadTwoNodeList();
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));

    LogCapture log;
    routeFault("stream_ctl", "status:500");
    streamFault("drop:1");
    ASSERT_TRUE(log.waitFor("Reconnecting, attempt 1"));
    const int pushesBefore = client().results("get states").size();
    // Four seconds on the clock: every attempt due within them, up to the one due after.
    const qint64 end = m_clock->nowMs() + 4000;
    ASSERT_TRUE(stepClockUntil([&] { return m_clock->dueMs() > end; }, 4000))
        << log.all().toStdString();
    m_clock->advance(end - m_clock->nowMs());
    // Pauses of 50, 100, 200, 400, 800 and 1600 ms: six attempts in four seconds, not thousands.
    const int attempts = log.count("Handshake with upstream node...");
    EXPECT_GE(attempts, 4) << log.all().toStdString();
    EXPECT_LE(attempts, 8) << log.all().toStdString();
    EXPECT_LE(client().results("get states").size() - pushesBefore, 4 * 8);

    m_node->state().faults.clearAll();
    m_node->state().streamFaults.clearAll();
    ASSERT_TRUE(stepClockUntil([&] { return client().inState("tunnel", "true"); }, 1600))
        << log.all().toStdString();

    // Dropped again: the first pause is the short one, not the cap the last round reached.
    const int handshakes = log.count("Handshake with upstream node...");
    streamFault("drop:1");
    const qint64 dropAt = m_clock->nowMs();
    ASSERT_TRUE(stepClockUntil(
        [&] { return log.count("Handshake with upstream node...") >= handshakes + 1; }));
    EXPECT_LT(m_clock->nowMs() - dropAt, 1200);
}

// The node answers but the tunnel cannot set its routes yet. This was a dead end: the stream
// stood, the tunnel never came. Now each failed start is a failed attempt, the next pause twice
// the last (the node's address does not make it short again), the user's Connect stands, and
// the route's return starts the next attempt at once instead of at the end of its pause.
TEST_F(ReconnectPauseTest, ATunnelWithoutItsDefaultRouteIsTriedAgainUntilTheRouteIsBack)
{
    XoqServiceConfig config = shortConfig(m_node->port());
    config.reconnectPauseMs = 50;
    config.reconnectPauseMaxMs = 60000;
    auto owned = std::make_unique<TunWithoutGateway>();
    TunWithoutGateway *tun = owned.get();
    startService(config, std::move(owned));
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));

    LogCapture log;
    tun->gatewayMissing = true;
    const qint64 dropAt = m_clock->nowMs();
    streamFault("drop:1");
    ASSERT_TRUE(log.waitFor("Reconnecting, attempt 1")) << log.all().toStdString();
    m_node->state().streamFaults.clearAll();
    // The first attempt at once (the tunnel carried), then pauses of 50, 100, 200, 400, 800,
    // 1600 and 3200 ms up to the eighth failed start; the ninth would wait 6400.
    ASSERT_TRUE(stepClockUntil([&] { return tun->failedStarts >= 8; })) << log.all().toStdString();
    EXPECT_GE(m_clock->nowMs() - dropAt, 6000);
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
    EXPECT_NE(client().states("tunnel").last(), "true");

    tun->gatewayMissing = false;
    const qint64 routeAt = m_clock->nowMs();
    m_monitor.setOnline(true);
    ASSERT_TRUE(stepClockUntil([&] { return client().inState("tunnel", "true"); }))
        << log.all().toStdString();
    EXPECT_LT(m_clock->nowMs() - routeAt, 4000);
}

// The node forgets the login while no control server can be reached: the renewal that found
// none ended the user's Connect ("No CDBs available!", request Disconnect). It is a failed
// attempt now, tried again after its pause until a control server answers; the user's
// Disconnect while it waits ends all of it, with no login left to log out, and the next Connect
// logs in as any does.
TEST_F(ReconnectPauseTest, ARenewalThatReachesNoControlServerKeepsTheUsersConnect)
{
    XoqServiceConfig config = shortConfig(m_node->port());
    config.reconnectPauseMs = 50;
    config.reconnectPauseMaxMs = 1600;
    startService(config);
    for (const bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect ? "then the user's Disconnect" : "then a control server answers");
        connectVpn(client());
        ASSERT_TRUE(waitConnected(client()));
        LogCapture log;
        routeFault("stream_ctl", "status:403");
        streamFault("drop:1");
        ASSERT_TRUE(log.waitFor("Logout on CDB...")) << log.all().toStdString();
        routeFault("enc_init", "close");
        m_node->state().streamFaults.clearAll();
        ASSERT_TRUE(log.waitFor("The login failed: it is tried again after the pause"))
            << log.all().toStdString();
        EXPECT_TRUE(m_machine.userRequestConnect()->active());
        EXPECT_FALSE(log.contains("Bad URL"));
        EXPECT_GT(m_clock->dueMs(), m_clock->nowMs()) << "the renewal is not to go again at once";
        if (disconnect) {
            client().send("connection", QJsonObject{{"action", "Disconnect"}});
            ASSERT_TRUE(client().waitState("tunnel", "false")) << log.all().toStdString();
            EXPECT_FALSE(m_tun->isCreated());
            m_node->state().faults.clearAll();
            connectVpn(client());
            ASSERT_TRUE(waitConnected(client())) << log.all().toStdString();
            break;
        }
        m_node->state().faults.clearAll();
        const int changes = serverChanges();
        ASSERT_TRUE(stepClockUntil([&] { return serverChanges() > changes; }))
            << log.all().toStdString();
        ASSERT_TRUE(client().waitState("tunnel", "true"));
        EXPECT_TRUE(m_machine.userRequestConnect()->active());
    }
}

// With the only node, the counted attempts once spent left the stream down for good while the
// user still asked for it, and the user's Connect changed nothing: the attempts go on at the
// longest pause, and a Connect in one of them tries at once.
TEST_F(ReconnectPauseTest, TheOnlyNodeIsTriedOnAtTheCapAndTheUsersConnectTriesAtOnce)
{
    XoqServiceConfig config = shortConfig(m_node->port());
    config.reconnectPauseMs = 50;
    config.reconnectPauseMaxMs = 60000;
    startService(config);
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));

    LogCapture log;
    // Every new stream is refused at its open; the first stream is dropped.
    routeFault("stream_ctl", "status:500");
    streamFault("drop:1");
    ASSERT_TRUE(stepClockUntil([&] {
        return log.contains("The server is not available, attempt 6 after the longest pause");
    })) << log.all().toStdString();
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
    EXPECT_EQ(client().states("session").last(), "true");
    EXPECT_NE(client().states("tunnel").last(), "false");
    // The window hears that traffic is blocked, and nothing that tells it to stop.
    for (const QJsonObject &r : client().results("connection")) {
        EXPECT_EQ(r.value("error").toObject().value("code").toInt(),
                  XoqUserRequest::kTrafficBlockedCode);
    }

    const int handshakes = log.count("Handshake with upstream node...");
    m_node->state().faults.clearAll();
    m_node->state().streamFaults.clearAll();
    stepClockFor(300);
    EXPECT_EQ(log.count("Handshake with upstream node..."), handshakes) << "the cap was cut short";
    const qint64 connectAt = m_clock->nowMs();
    connectVpn(client());
    // The clock stands: only an attempt at once brings the tunnel.
    ASSERT_TRUE(client().waitState("tunnel", "true")) << log.all().toStdString();
    EXPECT_LT(m_clock->nowMs() - connectAt, 5000);
    EXPECT_TRUE(log.contains("Connect requested while waiting between attempts"));
}
