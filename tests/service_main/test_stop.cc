// The service's stop while connected: what the user's Disconnect does (tunnel, stream, login),
// and only then the signal that lets the process end. The stop's time-out and the reconnect
// pauses are on a clock of the test's own, which stands until the test moves it.
#include "service_fixture.h"
#include "let_run.h"

using namespace svctest;

namespace {

class StopTest : public ServiceTest {
  protected:
    StopTest() { m_stepClock = true; }
    bool loggedOut() const
    {
        for (const testnode::RecordedRequest &r : m_node->state().requests) {
            if (r.route == testnode::route::kLogout) {
                return true;
            }
        }
        return false;
    }
};

// A tunnel whose teardown finishes only when the test says so, as a device whose routes and name
// servers take their time to go back would.
class LateTeardownTun : public XoqTunQueue {
  public:
    bool teardownBegun() const { return m_pending; }
    void finishTeardown()
    {
        if (m_pending) {
            m_pending = false;
            emit destroyed();
        }
    }

  protected:
    void tunDeviceDestroy() override { m_pending = true; }

  private:
    bool m_pending = false;
};

} // namespace

TEST_F(StopTest, StopWhileConnectedDisconnectsBeforeItSaysStopped)
{
    startNode();
    startService();
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    ASSERT_TRUE(m_tun->isCreated());
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    m_service->stop();
    ASSERT_TRUE(stopped.wait(kWaitMs));
    // Everything was down when it said so, not only afterwards.
    EXPECT_FALSE(m_tun->isCreated());
    EXPECT_EQ(client().states("tunnel").last(), "false");
    EXPECT_EQ(client().states("stream").last(), "false");
    EXPECT_EQ(client().states("session").last(), "false");
    EXPECT_TRUE(loggedOut()) << "the logout never reached the control server";
    EXPECT_TRUE(m_machine.userRequestDisconnect()->active());
    m_service->stop();
    letRunFor(100);
    EXPECT_EQ(stopped.count(), 1) << "a second stop is the same stop";
}

TEST_F(StopTest, StopWhileTheNodeIsAwayPutsTheParkedTunnelDown)
{
    startNode();
    startService();
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    LogCapture log;
    bool ok = false;
    m_node->state().faults.set("stream_ctl", testnode::Fault::parse("status:500", &ok));
    m_node->state().streamFaults.set(testnode::StreamFault::parse("drop:1", &ok));
    ASSERT_TRUE(stepClockUntil([&] { return log.contains("Reconnecting, attempt 2"); }))
        << log.all().toStdString();
    ASSERT_TRUE(m_tun->isCreated()) << "the tunnel waits in standby";
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    m_service->stop();
    ASSERT_TRUE(stepClockUntil([&] { return !stopped.isEmpty(); }));
    EXPECT_FALSE(m_tun->isCreated());
    const int attempts = log.count("Handshake with upstream node...");
    stepClockFor(3 * m_service->config().reconnectPauseMaxMs);
    EXPECT_EQ(log.count("Handshake with upstream node..."), attempts) << "tried again after stop";
}

TEST_F(StopTest, StopWithNothingUpSaysStoppedAtOnce)
{
    startNode();
    startService();
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    m_service->stop();
    ASSERT_TRUE(stopped.wait(1000));
    EXPECT_FALSE(loggedOut());
}

TEST_F(StopTest, AStopThatCannotFinishEndsAtItsTimeOutWithTheTunnelDown)
{
    startNode();
    XoqServiceConfig config = shortConfig(m_node->port());
    config.stopTimeoutMs = 1500;
    startService(config);
    LogCapture log;
    // The login hangs: the session stays in it, so the machine is never all down in time.
    connectWithTheLoginHeld(log);
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    const qint64 stopAt = m_clock->nowMs();
    m_service->stop();
    ASSERT_TRUE(stepClockUntil([&] { return !stopped.isEmpty(); }));
    EXPECT_GE(m_clock->nowMs() - stopAt, 1400);
    EXPECT_TRUE(log.contains("stopping all the same")) << log.all().toStdString();
}

// How the stop meets the logout: its answer held at the node until after the stream's end, its
// answer as soon as the node gives it, or the user's Disconnect answered in full before the stop.
struct StopOrder {
    const char *name;
    int answerDelayMs;
    bool disconnectedFirst;
};

class StopOrderTest : public StopTest, public ::testing::WithParamInterface<StopOrder> {};

// The logout's answer and the stream's end come before the tunnel is down: the stop still waits
// for the tunnel, so the process never ends with the user's traffic still routed into it. The
// test sees both in the service before it looks, so the order of each row is the one it asks
// for, however busy the machine.
TEST_P(StopOrderTest, AStopWaitsForTheTunnelThatGoesDownAfterTheLogout)
{
    const StopOrder &row = GetParam();
    startNode();
    auto tun = std::make_unique<LateTeardownTun>();
    LateTeardownTun *late = tun.get();
    startService(shortConfig(m_node->port()), std::move(tun));
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    bool ok = false;
    m_node->state().faults.set(
        testnode::route::kLogout,
        testnode::Fault::parse(QStringLiteral("slow:%1").arg(row.answerDelayMs), &ok));
    ASSERT_TRUE(ok);
    LogCapture log;
    // The session's own line for the logout's answer (a state's name holds the word too).
    const auto answered = [&] {
        return log.all().split('\n').contains(QStringLiteral("Logouted"));
    };
    QSignalSpy stopped(m_service.get(), &XoqChainVpnService::stopped);
    if (row.disconnectedFirst) {
        client().send("connection", QJsonObject{{"action", "Disconnect"}});
    } else {
        m_service->stop();
    }
    ASSERT_TRUE(client().waitState("stream", "false"));
    if (row.answerDelayMs > 0) {
        EXPECT_FALSE(answered()) << "the answer came before the stream's end";
    }
    ASSERT_TRUE(waitUntil(answered));
    ASSERT_TRUE(late->teardownBegun());
    ASSERT_TRUE(client().waitState("session", "false"));
    if (row.disconnectedFirst) {
        m_service->stop();
    }
    // Nothing shows a stop that does not wait but its signal: whatever the service has queued
    // is handled, its clock moved on well inside the stop's time-out.
    stepClockFor(100);
    EXPECT_TRUE(stopped.isEmpty()) << "said stopped with the tunnel still up";
    late->finishTeardown();
    ASSERT_TRUE(stepClockUntil([&] { return !stopped.isEmpty(); }));
    EXPECT_TRUE(client().waitState("tunnel", "false"));
}

/* clang-format off */
INSTANTIATE_TEST_SUITE_P(Orders, StopOrderTest, ::testing::Values(
    StopOrder{"TheLogoutsAnswerLast", 1500, false},
    StopOrder{"TheAnswerAsItComes", 0, false},
    StopOrder{"BothBeforeTheStop", 0, true}),
    [](const ::testing::TestParamInfo<StopOrder> &info) { return std::string(info.param.name); });
/* clang-format on */
