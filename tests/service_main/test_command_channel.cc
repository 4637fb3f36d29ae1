// The service's side of the command channel: who gets which message, the framing on the wire,
// the traffic statistics switch, and a port that is taken.
#include "service_fixture.h"
#include "hang_bound.h"
#include "let_run.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocalServer>

using namespace svctest;

namespace {

// Puts command-channel clients on a running service and checks what each of them gets back, with
// the test peer behind the service wherever a test needs a login or a servers list. Requests go
// out through UiClient, and replies and pushes are only cut from the socket when a test asks for
// them, so nearly every check is a wait that turns the event loop. Pushes and replies share the
// "get states" name, which is why some tests compare counts before and after a request. A test
// must build its LogCapture before the step whose log line it expects.
class CommandChannelTest : public ServiceTest {
  protected:
    void SetUp() override
    {
        // The order is fixed: the base picks the peer's address, startNode() listens there, and
        // startService() takes the port from the running node.
        ServiceTest::SetUp();
        startNode();
        startService();
    }
};

} // namespace

TEST_F(CommandChannelTest, GetStatesAnswersFromTheCache)
{
    UiClient &ui = client();
    // The machine reports its first states once the event loop has run.
    settleQueued();
    ui.send("get states");
    // The wait is on user_request_state because it comes last of the four; once it is in, the
    // other three are too.
    ASSERT_TRUE(ui.waitFor([&] { return ui.states("user_request_state").size() == 1; }));
    QStringList names;
    for (const QJsonObject &r : ui.results("get states")) {
        names << r.value("state_name").toString() + "=" + r.value("state").toString();
    }
    EXPECT_EQ(names.last(), "user_request_state=Disconnect");
    // Only the last place is checked above, so the rest are sorted and may come in any order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"session=false", "stream=false", "tunnel=false",
                                  "user_request_state=Disconnect"}));
}

TEST_F(CommandChannelTest, PushesReachEveryClientAndAnswersWithSecretsOnlyTheAsker)
{
    UiClient &first = client();
    UiClient &second = addClient();
    // connectTo() returns once the client's side is connected; waiting for the service's count
    // makes sure both clients are registered before the first push.
    ASSERT_TRUE(waitUntil([&] { return m_service->connectionCount() == 2; }));
    connectVpn(first);
    ASSERT_TRUE(waitConnected(first));
    ASSERT_TRUE(waitConnected(second));
    // Every message on the wire ends in "}\n\n".
    for (const QByteArray &m : second.raw()) {
        EXPECT_TRUE(m.endsWith("}\n\n")) << m.constData();
    }

    second.send("get user data");
    ASSERT_TRUE(second.waitFor([&] { return !second.results("get user data").isEmpty(); }));
    EXPECT_EQ(second.results("get user data").first().value("user").toString(), kUser);
    // An answer sent to the first client too would come to it before its own later one.
    const int firstStates = first.results("get states").size();
    first.send("get states");
    ASSERT_TRUE(first.waitFor([&] { return first.results("get states").size() > firstStates; }));
    EXPECT_TRUE(first.results("get user data").isEmpty());

    // A client that goes leaves the other one served.
    first.socket().disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return m_service->connectionCount() == 1; }));
    // The Connect came from the client that has gone, so this also shows that any client can end
    // it.
    second.send("connection", QJsonObject{{"action", "Disconnect"}});
    EXPECT_TRUE(second.waitState("session", "false"));
}

TEST_F(CommandChannelTest, AMessageWithoutItsNewlineIsNeverSent)
{
    UiClient &ui = client();
    ASSERT_TRUE(waitUntil([&] { return m_service->connectionCount() == 1; }));
    LogCapture log;
    // No newline at the end, so this one is refused. Had it gone out, it would stand in front of
    // the next message in the client's buffer, and the exact comparison below would fail.
    m_service->sendXoqCmdAll("{\"command\": \"x\"}");
    // One newline is the caller's part; the service adds the second, which makes the blank line
    // the client cuts at.
    m_service->sendXoqCmdAll("{\n    \"command\": \"get news\"\n}\n");
    ASSERT_TRUE(ui.waitFor([&] { return ui.raw().size() == 1; }));
    EXPECT_EQ(ui.raw().first(), QByteArray("{\n    \"command\": \"get news\"\n}\n\n"));
    EXPECT_TRUE(log.contains("Something wrong cmd must end with a character \\n Command not sent"));
}

TEST_F(CommandChannelTest, StatisticsSwitchedOnTwiceRunOneTimer)
{
    UiClient &ui = client();
    LogCapture log;
    ui.send("stats", QJsonObject{{"stream", true}});
    ui.send("stats", QJsonObject{{"stream", true}});
    ASSERT_TRUE(log.waitFor("traffic stats already works"));
    EXPECT_TRUE(m_service->trafficStatsOn());
    // Nothing is connected, so the counters stay at zero while pushes come every 100 ms.
    ASSERT_TRUE(ui.waitFor([&] { return ui.results("stats").size() >= 3; }));
    const QJsonObject push = ui.results("stats").first();
    EXPECT_EQ(push.value("read_bytes").toString(), "0");
    // QJsonObject gives its keys sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(push.keys(),
              (QStringList{"read_bytes", "read_package", "write_bytes", "write_package"}));
    ui.send("stats", QJsonObject{{"stream", false}});
    ASSERT_TRUE(waitUntil([&] { return !m_service->trafficStatsOn(); }));
    ui.send("stats", QJsonObject{{"stream", false}});
    EXPECT_TRUE(log.waitFor("Timer already deleted"));
}

// The servers list of a production deployment is one answer of a few hundred KiB: with the
// product's cap it reaches the window whole, and the window stays connected.
TEST_F(CommandChannelTest, ALargeAnswerArrivesWholeOnAConnectionThatStaysOpen)
{
    constexpr int kNodes = 1500;
    QJsonArray nodes;
    for (int i = 0; i < kNodes; ++i) {
        // The last two numbers keep the addresses distinct and below 250: node 1499 gets 5 and
        // 249.
        nodes.append(QJsonObject{{"Address", QString("198.18.%1.%2").arg(i / 250).arg(i % 250)},
                                 {"Address6", ""},
                                 {"Port", 443},
                                 {"Name", QString("Node number %1").arg(i)},
                                 {"Location", "GERMANY"}});
    }
    bool ok = false;
    m_node->state().faults.set(
        "nodelist",
        testnode::Fault::parse(
            QByteArray("json:" + QJsonDocument(nodes).toJson(QJsonDocument::Compact)).constData(),
            &ok));
    ASSERT_TRUE(ok);
    UiClient &ui = client();
    ui.send("get servers list");
    // A closed connection ends the wait as well, so a hang-up is reported at once instead of after
    // the full time-out.
    ASSERT_TRUE(
        ui.waitFor([&] { return !ui.results("get servers list").isEmpty() || !ui.isOpen(); }));
    ASSERT_FALSE(ui.results("get servers list").isEmpty()) << "the service hung up instead";
    QByteArray answer;
    for (const QByteArray &m : ui.raw()) {
        if (m.contains("\"get servers list\"")) {
            answer = m;
        }
    }
    // Guards the test itself: a short answer would pass the other checks without proving anything
    // about size.
    EXPECT_GT(answer.size(), 64 * 1024);
    const QJsonArray got = ui.results("get servers list").first().value("servers").toArray();
    ASSERT_EQ(got.size(), kNodes);
    EXPECT_EQ(got.last().toObject().value("Name").toString(),
              QString("Node number %1").arg(kNodes - 1));

    const int states = ui.results("get states").size();
    ui.send("get states");
    EXPECT_TRUE(ui.waitFor([&] { return ui.results("get states").size() > states; }));
    EXPECT_TRUE(ui.isOpen());
    // Still one connection, so the second answer came over the same one.
    EXPECT_EQ(m_service->connectionCount(), 1);
}

TEST_F(CommandChannelTest, ASocketSomeoneListensOnFailsInit)
{
    XoqServiceConfig config = shortConfig(m_node->port());
    XoqChainVpnService second(config, std::make_unique<XoqTunQueue>(), &m_monitor);
    LogCapture log;
    EXPECT_NE(second.init(), 0);
    EXPECT_TRUE(log.contains(
        QString("Can't listen on %1: another process listens").arg(m_service->listenPath())))
        << log.all().toStdString();
    // The first one is still served.
    UiClient &ui = client();
    // The client connects only now, after the failed init(), so the second service has neither
    // removed nor replaced the first one's socket.
    ui.send("get states");
    EXPECT_TRUE(ui.waitFor([&] { return !ui.results("get states").isEmpty(); }));
}

TEST_F(CommandChannelTest, AClientMeetingAConnectUnderWayIsToldItsServer)
{
    LogCapture log;
    // The Connect stays short of its tunnel while the second client comes.
    connectWithTheLoginHeld(log);
    UiClient &second = addClient();
    ASSERT_TRUE(waitUntil([&] { return m_service->connectionCount() == 2; }));
    second.send("get states");
    ASSERT_TRUE(second.waitFor([&] { return !second.results("send server data").isEmpty(); }))
        << log.all().toStdString();
    const QJsonObject server = second.results("send server data").first();
    EXPECT_EQ(server.value("address").toString(), m_node->address());
    EXPECT_EQ(server.value("port").toInt(), int(m_node->port()));
    // filter() matches parts of a string, so "false_to_true" would count here too: the tunnel has
    // not even begun to come up.
    EXPECT_TRUE(second.states("tunnel").filter("true").isEmpty());
}
