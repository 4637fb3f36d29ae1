// The windowed program's link to the service, against a test service on a local socket that goes
// away and comes back, and the start of the service through a stand-in start command.
#include "service_ctl.h"
#include "hang_bound.h"
#include "xoq_cmd_cutter.h"
#include "xoq_cmd_states.h"
#include "xoq_json_cmd_controller.h"
#include "log_capture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace XoqGuiCommands;

namespace {

// Exercises a reconnecting client against a local socket server living in the same process. The
// Link fixture joins the controller, the states handler and ServiceCtl, and its spies count
// connections, drops, errors and starts over a whole test. TestService plays the peer: it listens,
// accepts, collects bytes and can vanish and return at the same path. Waits poll a condition up to
// kWaitMs instead of sleeping for a fixed time. The later tests leave the socket out and check how
// start commands are composed, run and reported, using ordinary programs such as true, false and
// sleep.
const int kWaitMs = hangBoundMs();
// Kept short because the tests wait for several refused attempts: three errors take a few periods
// of 50 ms.
constexpr int kRetryMs = 50;

// The service's end of the channel: accepts one connection at a time and cuts what it receives.
class TestService {
  public:
    // The path lies in this object's own temporary folder, so tests do not share a socket. It
    // stays the same after goAway(), which lets a second listen() bring the service back where the
    // client is still looking.
    bool listen() { return m_server.listen(path()); }
    QString path() const { return m_dir.filePath(QStringLiteral("channel.sock")); }
    // Returns false if nobody connects in time. On success the new connection replaces the
    // previous peer, and reads and sends then apply to it.
    bool waitForPeer()
    {
        if (!waitUntil([&] { return m_server.hasPendingConnections(); })) {
            return false;
        }
        m_peer.reset(m_server.nextPendingConnection());
        return true;
    }
    // Every complete message received so far.
    QList<QByteArray> received()
    {
        pump();
        return m_messages;
    }
    // Every byte received so far on this connection.
    QByteArray rawReceived()
    {
        pump();
        return m_raw;
    }
    // Also works when no peer was ever accepted. Closing the server makes later attempts fail, and
    // clearing the cutter stops half a message from the old connection being joined to the first
    // bytes of the next. The emptied message list means a later match must come from new traffic.
    void goAway()
    {
        if (m_peer) {
            m_peer->abort();
        }
        m_peer.reset();
        m_server.close();
        m_cutter.clear();
        m_messages.clear();
        m_raw.clear();
    }
    // Needs a peer, so call it only after waitForPeer() has returned true. The newline is added
    // after the document, and the flush starts the write without waiting for the event loop.
    void send(const QByteArray &doc)
    {
        m_peer->write(doc + '\n');
        m_peer->flush();
    }

  private:
    // Reading drains the socket, so the one read feeds both the raw bytes and the cutter;
    // received() and rawReceived() can therefore be called in any order without losing data. One
    // read may complete several messages, hence the loop, and an unfinished tail waits in the
    // cutter.
    void pump()
    {
        const QByteArray bytes = m_peer ? m_peer->readAll() : QByteArray();
        m_raw += bytes;
        m_cutter.append(bytes);
        QByteArray msg;
        while (m_cutter.next(&msg)) {
            m_messages.append(msg);
        }
    }

    QTemporaryDir m_dir;
    QLocalServer m_server;
    // Qt makes the accepted socket a child of the server. Being declared after m_server, this
    // pointer is destroyed first, so the socket is deleted once, before its parent.
    std::unique_ptr<QLocalSocket> m_peer;
    XoqCmdCutter m_cutter;
    QList<QByteArray> m_messages;
    QByteArray m_raw;
};

// Leaves the detached flag at its default; a test that needs a detached start sets it on the
// returned command.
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
    Link()
    {
        m_controller.addNewHandler(&m_states);
        m_ctl.setReconnectPeriod(kRetryMs);
        // The program exits 0 at once, so a start counts as successful but brings nothing up. Only
        // the test decides when the service returns.
        m_ctl.setStartCommand(fakeStart("true"));
        // As the application controller does: every new connection asks for the states.
        QObject::connect(&m_ctl, &XoqServiceClient::ctlConnected, &m_states,
                         &XoqCmdStates::requestStates);
    }
    void point(const QString &path) { m_ctl.setServicePath(path); }
    // Looks for the exact states request among the complete messages. Since goAway() empties that
    // list, a second success after a reconnect proves that the request was sent again.
    bool gotStatesRequest()
    {
        return waitUntil([&] { return m_service.received().contains(msgs::kStates); });
    }

    XoqJsonCmdController m_controller;
    XoqCmdStates m_states;
    // Takes the controller by pointer, so it is declared after it. The spies below connect to this
    // object as they are constructed and must follow it in turn.
    ServiceCtl m_ctl{&m_controller};
    TestService m_service;
    QSignalSpy m_connected{&m_ctl, &XoqServiceClient::ctlConnected};
    QSignalSpy m_disconnected{&m_ctl, &XoqServiceClient::ctlDisconnected};
    QSignalSpy m_errors{&m_ctl, &XoqServiceClient::ctlError};
    QSignalSpy m_started{&m_ctl, &ServiceCtl::started};
};

TEST_F(Link, ReconnectsAfterTheServiceComesBackAndAsksForStatesAgain)
{
    LogCapture log;
    ASSERT_TRUE(m_service.listen());
    point(m_service.path());
    m_ctl.connectToService();
    ASSERT_TRUE(m_service.waitForPeer());
    ASSERT_TRUE(gotStatesRequest());
    EXPECT_EQ(m_connected.size(), 1);
    EXPECT_FALSE(m_ctl.isReconnecting());

    m_service.goAway();
    ASSERT_TRUE(waitUntil([&] { return m_disconnected.size() == 1; }));
    // One start on the drop (it runs beside the event loop), then refused attempts until the
    // service is back.
    ASSERT_TRUE(waitUntil([&] { return !m_started.isEmpty(); }));
    EXPECT_EQ(m_ctl.startCount(), 1);
    EXPECT_EQ(m_started.size(), 1);
    EXPECT_TRUE(m_ctl.isReconnecting());
    // Lets at least three errors accumulate so that the start count checked after the reconnect
    // means something: it must still be 1, as failed retries do not launch the service again.
    ASSERT_TRUE(waitUntil([&] { return m_errors.size() >= 3; }));

    ASSERT_TRUE(m_service.listen());
    ASSERT_TRUE(m_service.waitForPeer());
    ASSERT_TRUE(waitUntil([&] { return m_connected.size() == 2; }));
    ASSERT_TRUE(gotStatesRequest());
    EXPECT_FALSE(m_ctl.isReconnecting());
    EXPECT_EQ(m_ctl.startCount(), 1);
    // One entry for the timer's start and one for its stop, however many attempts ran between
    // them.
    EXPECT_EQ(log.count("Start trying to reconnect to service"), 1);
    EXPECT_EQ(log.count("Connect timer stopped"), 1);
    EXPECT_TRUE(log.contains(QtInfoMsg, "[ServiceCtl] Disconnected from backend"));
}

TEST_F(Link, NoServiceMeansRetriesButNoStart)
{
    LogCapture log;
    // Listening and then closing gives the client a path where nothing answers. No connection was
    // made, so there is no drop to react to, and the start count below stays 0 through four
    // errors.
    ASSERT_TRUE(m_service.listen());
    m_service.goAway();
    point(m_service.path());
    m_ctl.connectToService();
    ASSERT_TRUE(waitUntil([&] { return m_errors.size() >= 4; }));
    EXPECT_EQ(m_ctl.startCount(), 0);
    EXPECT_EQ(m_connected.size(), 0);
    EXPECT_EQ(log.count("Start trying to reconnect to service"), 1);
    EXPECT_TRUE(log.contains("onCtlSocketError() sockCtl->errorString() == "));
}

TEST_F(Link, MessagesTravelBothWays)
{
    ASSERT_TRUE(m_service.listen());
    point(m_service.path());

    LogCapture log;
    // Sent before any connection exists: the command is dropped with a critical log entry, and the
    // byte comparison further down shows that it does not turn up later.
    m_ctl.sendCmd("{\n    \"command\": \"stats\"\n}\n");
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Can't send command. Socket is not writable"));

    m_ctl.connectToService();
    ASSERT_TRUE(m_service.waitForPeer());
    ASSERT_TRUE(gotStatesRequest());
    // Mixes non-ASCII characters with escaped quotes, so the exact byte comparison also covers the
    // conversion to UTF-8.
    const QString text = QString::fromUtf8("{\n    \"message\": \"\u00e9\u4e2d \\\"q\\\"\"\n}\n");
    m_ctl.sendCmd(text);
    // The text already ends in a newline and sending adds another, so the message ends in two.
    const QByteArray expected = msgs::wire(msgs::kStates) + text.toUtf8() + '\n';
    // Waits for at least the expected length, so surplus bytes show up as a mismatch in the next
    // check and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return m_service.rawReceived().size() >= expected.size(); }));
    // Nothing written while closed was kept for later.
    EXPECT_EQ(m_service.rawReceived(), expected);

    QSignalSpy opened(&m_states, &XoqCmdStates::sigStreamOpened);
    // Travels the other way: from the socket through the client and the controller to the states
    // handler, which stores the state and emits the signal.
    m_service.send("{\n    \"command\": \"get states\",\n    \"result\": {\n"
                   "        \"state\": \"true\",\n        \"state_name\": \"stream\"\n    }\n}\n");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(m_states.streamIndicator()->state, XoqIndicator::True);
}

TEST_F(Link, FailedStartsAreReportedAsFailures)
{
    struct Row {
        const char *name;
        XoqServiceStartCommand cmd;
        bool ok;
    };
    XoqServiceStartCommand missingDaemon = fakeStart("/nonexistent/YaltoVPNService");
    missingDaemon.detached = true;
    // Covers a clean exit, two failing exit codes, programs that cannot be launched, attached and
    // detached, and a time limit. The last row asks for a 30 s sleep with a limit of 100 ms, so
    // the start has to give up instead of waiting for the program.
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
        // The spy and the counter belong to the fixture and would carry over from row to row, so
        // both are reset before each start.
        m_started.clear();
        m_ctl.resetStartCount();
        m_ctl.setStartCommand(row.cmd);
        EXPECT_EQ(m_ctl.startService(), row.ok) << row.name;
        // Only a successful start is counted and announced; a failed one leaves both at 0 and
        // writes the critical log line instead.
        EXPECT_EQ(m_ctl.startCount(), row.ok ? 1 : 0) << row.name;
        EXPECT_EQ(m_started.size(), row.ok ? 1 : 0) << row.name;
        EXPECT_EQ(log.contains(QtCriticalMsg, "[ServiceCtl] YaltoVPNService not starting"), !row.ok)
            << row.name;
    }
}

// The service binary installs its own unit; a binary that is not there cannot, and no command
// names it.
TEST(ServiceStart, InstallCommandNamesOnlyAProgramThatIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt treats a null and an empty string as equal, so this check means "no command" in either
    // form.
    EXPECT_EQ(ServiceCtl::installCommandLine(dir.path()), QString());
    // Opening for writing creates the file without execute permission, which is why the next check
    // still expects no command. Only after the owner's execute bit is set does the folder yield
    // one.
    QFile binary(dir.filePath("YaltoVPNService"));
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.close();
    EXPECT_EQ(ServiceCtl::installCommandLine(dir.path()), QString()) << "not executable";
    binary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ServiceCtl::installCommandLine(dir.path()),
              QStringLiteral("sudo %1/YaltoVPNService install").arg(dir.path()));
}

TEST(ServiceStart, DefaultCommand)
{
    // The third argument selects systemd. With it the folder plays no part in the command; without
    // it the program is the binary inside that folder, started detached and without arguments.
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

    // Who may run each, and what a user types for it.
    const struct {
        // Only a direct start without root is refused. The line for the user differs from what is
        // run: it omits --no-ask-password for systemctl, and puts sudo before the direct program
        // whether or not the caller is root.
        bool systemd, root, permitted;
        const char *line;
    } rows[] = {
        {true, false, true, "systemctl start YaltoVPNService"},
        {true, true, true, "systemctl start YaltoVPNService"},
        {false, true, true, "sudo /opt/y/YaltoVPNService"},
        {false, false, false, "sudo /opt/y/YaltoVPNService"},
    };
    for (const auto &row : rows) {
        const XoqServiceStartCommand cmd =
            XoqServiceStart::defaultCommand("YaltoVPNService", "/opt/y", row.systemd, row.root);
        EXPECT_EQ(cmd.permitted, row.permitted) << row.systemd << row.root;
        EXPECT_EQ(XoqServiceStart::commandLine(cmd), row.line) << row.systemd << row.root;
    }
    // A command this user may not run is not run, and says why.
    XoqServiceStartCommand notRoot =
        XoqServiceStart::defaultCommand("YaltoVPNService", "/opt/y", false, false);
    QString why;
    EXPECT_FALSE(XoqServiceStart::run(notRoot, &why));
    EXPECT_TRUE(why.contains("only as root")) << why.toStdString();
}

// The window finds the service beside itself in a build tree, and where the install put it in an
// installed one: the window in bin, the service in sbin.
TEST(ServiceStart, ServiceFolderOfABuildTreeAndOfAnInstall)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString build = root.path() + "/build";
    const QString bin = root.path() + "/usr/bin";
    for (const QString &dir : {build, bin, root.path() + "/usr/sbin"}) {
        ASSERT_TRUE(QDir().mkpath(dir));
    }
    // The files are empty and not executable, yet the lookups below accept them: finding the
    // folder depends on the file's presence, unlike the install command above.
    for (const QString &program :
         {build + "/YaltoVPNService", root.path() + "/usr/sbin/YaltoVPNService"}) {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(XoqServiceStart::serviceFolder(build, "YaltoVPNService", "../sbin"), build);
    // The bin folder holds no service, so the relative folder is applied to it and the result is
    // tidied: usr/bin plus ../sbin becomes usr/sbin.
    EXPECT_EQ(XoqServiceStart::serviceFolder(bin, "YaltoVPNService", "../sbin"),
              root.path() + "/usr/sbin");
    // Where both are installed in one folder, the relative folder is ".".
    EXPECT_EQ(XoqServiceStart::serviceFolder(bin, "YaltoVPNService", "."), bin);
}

TEST(ServiceClient, InitRunsThePlatformHook)
{
    XoqJsonCmdController controller;
    ServiceCtl ctl(&controller);
    QSignalSpy initialized(&ctl, &XoqServiceClient::serviceInitialized);
    LogCapture log;
    // No socket path is set and no connection is made; the signal must have been emitted by the
    // time the call returns.
    ctl.init();
    EXPECT_EQ(initialized.size(), 1);
    EXPECT_TRUE(log.contains(QtInfoMsg, "::init()"));
}

} // namespace
