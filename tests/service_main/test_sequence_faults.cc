// Requests that cross a running step of the sequence (a Disconnect during the login or the
// node's key exchange, a stale service time-out) and receipts the node spoils.
#include "service_fixture.h"
#include "hang_bound.h"
#include "let_run.h"

using namespace svctest;

namespace {

class SequenceFaultTest : public ServiceTest {
  protected:
    void routeFault(const QString &route, const char *text)
    {
        bool ok = false;
        m_node->state().faults.set(route, testnode::Fault::parse(text, &ok));
        ASSERT_TRUE(ok) << text;
    }
    void streamFault(const char *text)
    {
        bool ok = false;
        m_node->state().streamFaults.set(testnode::StreamFault::parse(text, &ok));
        ASSERT_TRUE(ok) << text;
    }
    void disconnectVpn() { client().send("connection", QJsonObject{{"action", "Disconnect"}}); }
};

} // namespace

TEST_F(SequenceFaultTest, DisconnectDuringTheLoginEndsLoggedOutAndConnectWorksAfter)
{
    startNode();
    startService();
    routeFault("login", "slow:800");
    LogCapture log;
    connectVpn(client());
    ASSERT_TRUE(log.waitFor("Enc initialized, trying to login..."));
    disconnectVpn();
    // The login still ends at the server; the service logs out again at once and never goes
    // on to the node.
    ASSERT_TRUE(log.waitFor("Disconnect requested during the login")) << log.all().toStdString();
    ASSERT_TRUE(client().waitState("session", "false"));
    EXPECT_TRUE(waitUntil([&] { return m_node->state().cookies.isEmpty(); }))
        << "still logged in at the control server";
    EXPECT_FALSE(log.contains("Handshake with upstream node..."));
    EXPECT_TRUE(m_machine.userRequestDisconnect()->active());

    m_node->state().faults.clearAll();
    connectVpn(client());
    EXPECT_TRUE(waitConnected(client())) << log.all().toStdString();
}

TEST_F(SequenceFaultTest, StaleServiceTimeOutNeverAbortsTheNextConnection)
{
    startNode();
    XoqServiceConfig config = shortConfig(m_node->port());
    config.serviceTimeoutMs = 1500;
    startService(config);
    LogCapture log;
    // The node takes the service request and closes the stream without an answer: the
    // time-out runs while the user disconnects.
    streamFault("drop:1");
    connectVpn(client());
    ASSERT_TRUE(log.waitFor("Requesting for service..."));
    disconnectVpn();
    ASSERT_TRUE(client().waitState("session", "false"));

    // The next login is slow enough for the old time-out to fall inside it.
    m_node->state().streamFaults.clearAll();
    routeFault("login", "slow:2000");
    connectVpn(client());
    EXPECT_TRUE(waitConnected(client())) << log.all().toStdString();
    EXPECT_FALSE(log.contains("Service or configuration providing timeout..."));
    EXPECT_FALSE(log.contains("Trying out next CDB..."));
}

TEST_F(SequenceFaultTest, DisconnectDuringTheNodeKeyExchangeOpensNoStream)
{
    startNode();
    startService();
    LogCapture log;
    // The first key exchange is the control server's and answers at once; the node's is slow.
    connectVpn(client());
    ASSERT_TRUE(log.waitFor("Enc initialized, trying to login..."));
    routeFault("enc_init", "slow:800");
    ASSERT_TRUE(log.waitFor("Handshake with upstream node..."));
    disconnectVpn();
    ASSERT_TRUE(client().waitState("session", "false"));
    ASSERT_TRUE(client().waitState("stream", "false"));
    // The node's key exchange answers 800 ms late and the service drops it unlogged: nothing
    // marks that the late answer was seen, so the pause outlasts it.
    letRunFor(1200);
    EXPECT_FALSE(log.contains("Open channels..."));
    EXPECT_EQ(m_node->state().node.bound, 0);
}

class SpoiledReceiptTest : public SequenceFaultTest,
                           public ::testing::WithParamInterface<const char *> {};

// The data path drops a record whose sizes or service uid do not hold; the service must never
// sign one, and the connection goes on.
TEST_P(SpoiledReceiptTest, IsNeverSigned)
{
    startNode();
    startService();
    streamFault(GetParam());
    LogCapture log;
    connectVpn(client());
    ASSERT_TRUE(waitConnected(client()));
    // The spoiled record's refusal is logged where the signing would have started.
    ASSERT_TRUE(waitUntil([&] {
        return log.contains("Packet with receipt has wrong data size") ||
               log.contains("that was not requested, dropped");
    })) << log.all().toStdString();
    settleQueued();
    EXPECT_FALSE(log.contains("Signing a receipt..."));
    EXPECT_EQ(m_node->state().node.receiptsVerified, 0);
    EXPECT_TRUE(m_node->state().node.receiptRefusals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoiledReceiptTest,
                         ::testing::Values("bad-receipt:size", "bad-receipt:tail",
                                           "bad-receipt:short", "bad-receipt:uid"));
