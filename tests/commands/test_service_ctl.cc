// The windowed program's link to the service, against a test service on loopback that goes away
// and comes back, and the start of the service through a stand-in start command.
#include "service_ctl.h"
#include "xoq_cmd_cutter.h"
#include "xoq_cmd_states.h"
#include "xoq_json_cmd_controller.h"
#include "log_capture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// Upper bound for a wait; qWaitFor returns as soon as its condition holds, so only a failing wait
// takes the full ten seconds.
constexpr int kWaitMs = 10000;
// Kept short so that the tests waiting for several failed attempts finish quickly.
constexpr int kRetryMs = 50;

// The service's end of the channel: accepts one connection at a time and cuts what it receives.
class TestService {
  public:
    bool listen(quint16 port = 0) { return server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return server.serverPort(); }
    // Takes over the next connection and deletes the earlier peer. Received data isn't cleared
    // here; goAway() does that between connections.
    bool waitForPeer()
    {
        if (!QTest::qWaitFor([&] { return server.hasPendingConnections(); }, kWaitMs)) {
            return false;
        }
        peer.reset(server.nextPendingConnection());
        return true;
    }
    // Every complete message received so far.
    QList<QByteArray> received()
    {
        pump();
        return messages;
    }
    // Every byte received so far on this connection.
    QByteArray rawReceived()
    {
        pump();
        return raw;
    }
    // Drops the connection and stops listening, so that later attempts are refused. Clearing the
    // cutter and both stores matters for the next connection: a leftover half message would join
    // its first bytes, and an old states request would satisfy gotStatesRequest() at once.
    void goAway()
    {
        if (peer) {
            peer->abort();
        }
        peer.reset();
        server.close();
        cutter.clear();
        messages.clear();
        raw.clear();
    }
    void send(const QByteArray &doc)
    {
        peer->write(doc + '\n');
        peer->flush();
    }

  private:
    // Moves whatever the socket holds into both stores, the raw bytes and the cut messages. One
    // read may complete several messages or none, hence the loop; without a peer it adds nothing.
    void pump()
    {
        const QByteArray bytes = peer ? peer->readAll() : QByteArray();
        raw += bytes;
        cutter.append(bytes);
        QByteArray msg;
        while (cutter.next(&msg)) {
            messages.append(msg);
        }
    }

    QTcpServer server;
    // Declared after the server so that it is destroyed first: the server is the socket's QObject
    // parent and would otherwise delete it a second time.
    std::unique_ptr<QTcpSocket> peer;
    XoqCmdCutter cutter;
    QList<QByteArray> messages;
    QByteArray raw;
};

XoqServiceStartCommand fakeStart(const QString &program, const QStringList &args = {},
                                 int timeoutMs = kWaitMs)
{
    XoqServiceStartCommand cmd;
    cmd.program = program;
    cmd.arguments = args;
    cmd.timeoutMs = timeoutMs;
    return cmd;
}

class Link : public ::testing::Test {
  protected:
    // The start command "true" exits with 0 and launches nothing, so a start counts as successful
    // while the service returns only when the test listens again.
    Link()
    {
        controller.addNewHandler(&states);
        ctl.setReconnectPeriod(kRetryMs);
        ctl.setStartCommand(fakeStart("true"));
        // As the application controller does: every new connection asks for the states.
        QObject::connect(&ctl, &XoqServiceClient::ctlConnected, &states,
                         &XoqCmdStates::requestStates);
    }
    void point(quint16 port) { ctl.setServiceAddress(QHostAddress::LocalHost, port); }
    // Each check pumps the socket while qWaitFor runs the event loop. Messages add up until
    // goAway(), so a request that came earlier on the same connection counts as well.
    bool gotStatesRequest()
    {
        return QTest::qWaitFor([&] { return service.received().contains(msgs::kStates); }, kWaitMs);
    }

    XoqJsonCmdController controller;
    XoqCmdStates states;
    // Holds a pointer to the controller, which is therefore declared before it; the spies below
    // attach to this object and so come after it.
    ServiceCtl ctl{&controller};
    TestService service;
    QSignalSpy connected{&ctl, &XoqServiceClient::ctlConnected};
    QSignalSpy disconnected{&ctl, &XoqServiceClient::ctlDisconnected};
    QSignalSpy errors{&ctl, &XoqServiceClient::ctlError};
    QSignalSpy started{&ctl, &ServiceCtl::started};
};

TEST_F(Link, ReconnectsAfterTheServiceComesBackAndAsksForStatesAgain)
{
    LogCapture log;
    ASSERT_TRUE(service.listen());
    // Port 0 lets the system pick a free port. It is read while the server still listens, because
    // the service must later come back on the same one.
    const quint16 port = service.port();
    point(port);
    ctl.connectToService();
    ASSERT_TRUE(service.waitForPeer());
    ASSERT_TRUE(gotStatesRequest());
    EXPECT_EQ(connected.size(), 1);
    EXPECT_FALSE(ctl.isReconnecting());

    service.goAway();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disconnected.size() == 1; }, kWaitMs));
    // One start on the drop, then refused attempts until the service is back.
    EXPECT_EQ(ctl.startCount, 1);
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(ctl.isReconnecting());
    // The errors show that attempts go on during the outage; the start count checked at the end
    // must still be 1, so a refused attempt starts nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() >= 3; }, kWaitMs));

    ASSERT_TRUE(service.listen(port));
    ASSERT_TRUE(service.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.size() == 2; }, kWaitMs));
    ASSERT_TRUE(gotStatesRequest());
    EXPECT_FALSE(ctl.isReconnecting());
    EXPECT_EQ(ctl.startCount, 1);
    // Both messages mark the start and the end of the whole outage, not single attempts, so each
    // appears once however many retries were needed.
    EXPECT_EQ(log.count("Start trying to reconnect to service"), 1);
    EXPECT_EQ(log.count("Connect timer stopped"), 1);
    EXPECT_TRUE(log.contains(QtInfoMsg, "[ServiceCtl] Disconnected from backend"));
}

TEST_F(Link, NoServiceMeansRetriesButNoStart)
{
    LogCapture log;
    // Listening briefly and closing again yields a port number on which nothing answers.
    ASSERT_TRUE(service.listen());
    const quint16 port = service.port();
    service.goAway();
    point(port);
    ctl.connectToService();
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() >= 4; }, kWaitMs));
    // A start follows the loss of a connection that once stood; failing to get a first connection
    // leads to retries alone.
    EXPECT_EQ(ctl.startCount, 0);
    EXPECT_EQ(connected.size(), 0);
    EXPECT_EQ(log.count("Start trying to reconnect to service"), 1);
    EXPECT_TRUE(log.contains("onCtlSocketError() sockCtl->errorString() == "));
}

TEST_F(Link, MessagesTravelBothWays)
{
    ASSERT_TRUE(service.listen());
    point(service.port());

    LogCapture log;
    // Sent before connecting, this command must be logged and discarded. Had it been queued, its
    // bytes would turn up in the exact comparison below.
    ctl.sendCmd("{\n    \"command\": \"stats\"\n}\n");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Can't send command. Socket is not writable"));

    ctl.connectToService();
    ASSERT_TRUE(service.waitForPeer());
    ASSERT_TRUE(gotStatesRequest());
    // The two non-ASCII characters take two and three bytes in UTF-8, so a length counted in
    // characters would cut the message short; the escaped quotes check that the text isn't
    // altered.
    const QString text = QString::fromUtf8("{\n    \"message\": \"\u00e9\u4e2d \\\"q\\\"\"\n}\n");
    ctl.sendCmd(text);
    // The states request sent on connecting comes first, then the text with one more line feed
    // after its own.
    const QByteArray expected = msgs::wire(msgs::kStates) + text.toUtf8() + '\n';
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return service.rawReceived().size() >= expected.size(); }, kWaitMs));
    // Nothing written while closed was kept for later.
    EXPECT_EQ(service.rawReceived(), expected);

    // The reply has to pass from the link through the controller to the states handler, which
    // updates its indicator and emits the signal. The spy exists before the reply is sent so that
    // it can't miss it.
    QSignalSpy opened(&states, &XoqCmdStates::sigStreamOpened);
    service.send("{\n    \"command\": \"get states\",\n    \"result\": {\n"
                 "        \"state\": \"true\",\n        \"state_name\": \"stream\"\n    }\n}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kWaitMs));
    EXPECT_EQ(states.streamIndicator()->state, XoqIndicator::True);
}

TEST_F(Link, FailedStartsAreReportedAsFailures)
{
    struct Row {
        const char *name;
        XoqServiceStartCommand cmd;
        bool ok;
    };
    XoqServiceStartCommand missingDaemon = fakeStart("/nonexistent/YaltoVPNService");
    // A detached start must still report a program that can't be launched.
    missingDaemon.detached = true;
    const QList<Row> rows{
        {"exits 0", fakeStart("true"), true},
        {"exits 1", fakeStart("false"), false},
        {"exits 3", fakeStart("sh", {"-c", "echo no unit >&2; exit 3"}), false},
        {"no such program", fakeStart("/nonexistent/systemctl"), false},
        {"no such daemon", missingDaemon, false},
        {"runs past its time limit", fakeStart("sleep", {"30"}, 100), false},
    };
    for (const Row &row : rows) {
        LogCapture log;
        // The rows share one link and one spy, so both counts go back to zero before each start.
        started.clear();
        ctl.startCount = 0;
        ctl.setStartCommand(row.cmd);
        EXPECT_EQ(ctl.startService(), row.ok) << row.name;
        // The count and the signal follow success only; a failed start leaves both untouched and
        // logs a critical message instead.
        EXPECT_EQ(ctl.startCount, row.ok ? 1 : 0) << row.name;
        EXPECT_EQ(started.size(), row.ok ? 1 : 0) << row.name;
        EXPECT_EQ(log.contains(QtCriticalMsg, "[ServiceCtl] YaltoVPNService not starting"), !row.ok)
            << row.name;
    }
}

TEST(ServiceStart, DefaultCommand)
{
    // The last argument picks the way to start: true goes through systemctl, with no password
    // prompt, and false runs the binary from the given folder as a detached process.
    const XoqServiceStartCommand sd =
        XoqServiceStart::defaultCommand("YaltoVPNService", "/opt/y", true);
    EXPECT_EQ(sd.program, "systemctl");
    EXPECT_EQ(sd.arguments, (QStringList{"--no-ask-password", "start", "YaltoVPNService"}));
    EXPECT_FALSE(sd.detached);
    const XoqServiceStartCommand direct =
        XoqServiceStart::defaultCommand("YaltoVPNService", "/opt/y", false);
    EXPECT_EQ(direct.program, "/opt/y/YaltoVPNService");
    EXPECT_TRUE(direct.arguments.isEmpty());
    EXPECT_TRUE(direct.detached);
}

TEST(ServiceClient, InitRunsThePlatformHook)
{
    XoqJsonCmdController controller;
    ServiceCtl ctl(&controller);
    QSignalSpy initialized(&ctl, &XoqServiceClient::serviceInitialized);
    LogCapture log;
    ctl.init();
    EXPECT_EQ(initialized.size(), 1);
    EXPECT_TRUE(log.contains(QtInfoMsg, "::init()"));
}

} // namespace
