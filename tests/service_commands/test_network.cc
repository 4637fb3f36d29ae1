// The commands that make HTTP requests, against the test peer on loopback addresses of their own:
// the node list with every outcome and the rotation of the control servers, the server ping, and
// news and bug reports through the session as the service object wires them.
#include "service_cmd_fixture.h"
#include "hang_bound.h"
#include "let_run.h"
#include "test_client_core.h"
#include "test_node.h"
#include "xoq_bug_report_sender.h"
#include "xoq_connect_client.h"
#include "xoq_data_local.h"
#include "xoq_session.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace XoqServiceCommands;

namespace {

const int kWaitMs = hangBoundMs();

// Both the body that test peers serve and the source of the expected answers. Expectations parse
// this same text, so its layout is free to change, but the tests rely on two records, port 8443 in
// the first and the name "Auto" in the second.
const QByteArray kNodes = R"([
    {"Address": "198.18.0.9", "Address6": "", "Port": 8443, "Name": "Frankfurt",
     "Location": "GERMANY"},
    {"Address": "198.18.0.10", "Address6": "", "Port": 443, "Name": "Auto", "Location": "UNKNOWN"}
])";

// Returns null when the peer can't start, with the test failure already recorded. The failure
// doesn't end the test, so a caller has to check the pointer before using it. Callers that leave
// the port at 0 read the real one back with port() and hand it to the code under test.
std::unique_ptr<testnode::TestNode> startPeer(const QString &address, quint16 port = 0,
                                              const QByteArray &nodes = QByteArray())
{
    testnode::PeerConfig config;
    config.address = QHostAddress(address);
    config.port = port;
    config.nodesJson = nodes;
    auto node = std::make_unique<testnode::TestNode>(config);
    QString error;
    if (!node->start(&error)) {
        ADD_FAILURE() << address.toStdString() << ": " << error.toStdString();
        return nullptr;
    }
    return node;
}

// The route keeps the fault until another is set. A fault text that doesn't parse fails the test,
// but the assertion returns from this helper only, so the calling test goes on.
void setFault(testnode::TestNode &peer, const QString &route, const char *fault)
{
    bool ok = false;
    peer.state().faults.set(route, testnode::Fault::parse(fault, &ok));
    ASSERT_TRUE(ok) << fault;
}

// Tests here put a loopback peer's address into m_servers, raise a command with request() and read
// the answers in order with nextMessage(). Answers come back through the event loop, so nothing
// may be expected of m_sent before waiting.
class NetworkCommands : public ServiceCommands {
  protected:
    void TearDown() override
    {
        // A reply still open at the end would outlive the client it belongs to.
        QNetworkAccessManager *manager = XoqConnectClient::instance()->manager();
        // Replies are children of the shared manager, so an empty child list means they have been
        // deleted, not merely finished.
        EXPECT_TRUE(waitUntil([&] { return manager->findChildren<QNetworkReply *>().isEmpty(); }));
    }

    // Waits for the next message sent to all connections and returns it whole.
    QJsonObject nextMessage()
    {
        // m_seen marks the first message not yet handed out. One that arrived before this call is
        // returned at once: with two answers already in m_sent and m_seen at 1, the second is
        // taken without waiting.
        const int seen = m_seen;
        EXPECT_TRUE(waitUntil([&] { return m_sent.size() > seen; }));
        // The failed expectation above doesn't return, so this keeps the index below within
        // m_sent. The mark stays where it was, and the caller gets an empty object whose fields
        // fail its own checks.
        if (m_sent.size() <= seen) {
            return QJsonObject();
        }
        ++m_seen;
        return QJsonDocument::fromJson(m_sent[seen][0].toByteArray()).object();
    }
    // Missing members read as empty objects, so a message that reports success gives an empty
    // object here, and its code reads as 0.
    static QJsonObject errorOf(const QJsonObject &message)
    {
        return message.value("result").toObject().value("error").toObject();
    }

    // The client core first: the session and the requests use its shared objects.
    TestClientCore m_core;
    // Index into m_sent, which must not be cleared between calls of nextMessage(), or the mark
    // would point past the new messages.
    int m_seen = 0;
};

TEST_F(NetworkCommands, NodeListIsForwardedAsReceivedAndReadIntoRecords)
{
    auto peer = startPeer("127.0.45.1", 0, kNodes);
    ASSERT_TRUE(peer);
    m_servers.setControlServerPort(peer->port());
    // No peer is started on the second address. It is there so that a rotation, had one happened,
    // would show in the order checked at the end.
    m_servers.setServersList({peer->address(), "127.0.45.2"});
    QSignalSpy nodes(&m_servers, &XoqCmdServersList::updateNodesList);
    QSignalSpy rotated(&m_servers, &XoqCmdServersList::rotateCDBs);
    // Two requests at once: each answers on its own.
    request("get servers list");
    // Sent without waiting for the first answer, so that a request still under way can't swallow
    // or replace the other.
    request("get servers list");
    for (int i = 0; i < 2; ++i) {
        const QJsonObject msg = nextMessage();
        EXPECT_EQ(msg.value("command").toString(), "get servers list");
        EXPECT_EQ(msg.value("result").toObject(),
                  (QJsonObject{{"servers", QJsonDocument::fromJson(kNodes).array()}}));
    }
    ASSERT_EQ(nodes.size(), 2);
    // The argument of the first emission: the same records as in the answer, but read into typed
    // fields.
    const auto list = nodes[0][0].value<XoqServerInfoList>();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].address, "198.18.0.9");
    EXPECT_EQ(list[0].port, 8443);
    EXPECT_EQ(list[1].name, "Auto");
    // A good answer leaves the server that gave it in front.
    EXPECT_TRUE(rotated.isEmpty());
    EXPECT_EQ(m_servers.serversList(), (QList<QString>{peer->address(), "127.0.45.2"}));
    EXPECT_EQ(peer->state().requests.last().request.target, "/nodelist");
}

TEST_F(NetworkCommands, EveryFailureAnswersItsCodeAndMovesToTheNextControlServer)
{
    auto peer = startPeer("127.0.45.3");
    ASSERT_TRUE(peer);
    m_servers.setControlServerPort(peer->port());
    // Keeps the "silent" row short: that peer doesn't answer, so only this limit, in milliseconds,
    // ends the request.
    m_servers.setRequestTimeout(300);
    // Three codes are told apart: -666 for a valid but empty list, -32001 for a body that isn't a
    // JSON array (valid JSON such as {} included), and -32002 for a failed transfer. An empty
    // message matches any text, so the "close" row leaves the wording unchecked.
    struct Row {
        const char *fault;
        int code;
        const char *message; // the error text starts with it
        const char *warning;
        int networkError; // the failure named for the window; -1: none
    } rows[] = {
        {"json:[]", -666, "Empty nodelist, try another CDB...", nullptr, -1},
        {"json:{}", -32001, "Bad response from server. Parse error",
         "Bad response from server. Parse error", -1},
        {"json:[1, 2", -32001, "Bad response from server. Parse error",
         "Bad response from server. Parse error", -1},
        {"garbage", -32001, "Bad response from server. Parse error",
         "Bad response from server. Parse error", -1},
        {"status:503", -32002, "Error transferring",
         "Network error: ", QNetworkReply::ServiceUnavailableError},
        {"close", -32002, "", "Network error: ", QNetworkReply::RemoteHostClosedError},
        // the time-out's abort
        {"silent", -32002, "Operation canceled",
         "Network error: ", QNetworkReply::OperationCanceledError},
    };
    for (const Row &row : rows) {
        setFault(*peer, testnode::route::kNodeList, row.fault);
        m_servers.setServersList({peer->address(), "127.0.45.4", "127.0.45.5"});
        // Made inside the loop so that each row counts from zero.
        QSignalSpy rotated(&m_servers, &XoqCmdServersList::rotateCDBs);
        QSignalSpy nodes(&m_servers, &XoqCmdServersList::updateNodesList);
        LogCapture log;
        request("get servers list");
        const QJsonObject msg = nextMessage();
        EXPECT_EQ(msg.value("command").toString(), "get servers list") << row.fault;
        EXPECT_EQ(errorOf(msg).value("code").toInt(), row.code) << row.fault;
        EXPECT_TRUE(errorOf(msg).value("message").toString().startsWith(row.message))
            << row.fault << ": " << errorOf(msg).value("message").toString().toStdString();
        if (row.warning) {
            EXPECT_TRUE(log.contains(QtWarningMsg, row.warning)) << row.fault;
        }
        // The default of -1 stands for a missing member, so rows with -1 check that no network
        // error is named at all.
        EXPECT_EQ(errorOf(msg).value("network_error").toInt(-1), row.networkError) << row.fault;
        EXPECT_EQ(rotated.size(), 1) << row.fault;
        // The failed server goes to the back and the others keep their order: peer, .4, .5 becomes
        // .4, .5, peer.
        EXPECT_EQ(m_servers.serversList(),
                  (QList<QString>{"127.0.45.4", "127.0.45.5", peer->address()}))
            << row.fault;
        EXPECT_TRUE(nodes.isEmpty()) << row.fault;
    }
}

TEST_F(NetworkCommands, RefusedConnectionAnswersWithTheReplysText)
{
    auto peer = startPeer("127.0.45.6");
    ASSERT_TRUE(peer);
    m_servers.setControlServerPort(peer->port());
    // The peer object and its port number stay valid, but nothing listens there any more, so the
    // connection is refused rather than timed out.
    peer->closeControlPort();
    // One address only: failures leave it in front and announce no rotation.
    m_servers.setServersList({peer->address()});
    QSignalSpy rotated(&m_servers, &XoqCmdServersList::rotateCDBs);
    LogCapture log;
    request("get servers list");
    const QJsonObject error = errorOf(nextMessage());
    EXPECT_EQ(error.value("code").toInt(), -32002);
    EXPECT_TRUE(error.value("message").toString().contains("refused"))
        << error.value("message").toString().toStdString();
    EXPECT_EQ(error.value("network_error").toInt(), QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Network error: "));
    // The log has to hold the same text that the answer carries.
    EXPECT_TRUE(log.contains(error.value("message").toString()));
    EXPECT_TRUE(rotated.isEmpty());
    EXPECT_EQ(m_servers.serversList(), QList<QString>{peer->address()});
}

TEST_F(NetworkCommands, AfterAnEmptyListTheNextRequestGoesToTheNextServer)
{
    auto first = startPeer("127.0.45.7", 0, "[]");
    ASSERT_TRUE(first);
    // The control servers share one port, as they do in the product.
    auto second = startPeer("127.0.45.8", first->port(), kNodes);
    if (!second) {
        GTEST_SKIP() << "the first peer's port is taken on the second address";
    }
    m_servers.setControlServerPort(first->port());
    m_servers.setServersList({first->address(), second->address()});
    request("get servers list");
    EXPECT_EQ(errorOf(nextMessage()).value("code").toInt(), -666);
    request("get servers list");
    EXPECT_EQ(nextMessage().value("result").toObject().value("servers").toArray().size(), 2);
    // One request each: the first failure wasn't retried on the second server by itself. It only
    // changed the order, and the next command went there.
    EXPECT_EQ(second->state().requests.size(), 1);
    EXPECT_EQ(first->state().requests.size(), 1);
}

TEST_F(NetworkCommands, RecordsTheReaderRefusesAreForwardedButNotTaken)
{
    // The record has no "Address", which is what the reader refuses. It is still good JSON in a
    // list that isn't empty, so it isn't answered as an error.
    auto peer = startPeer("127.0.45.9", 0, R"([{"Name": "no address", "Port": 1}])");
    ASSERT_TRUE(peer);
    m_servers.setControlServerPort(peer->port());
    m_servers.setServersList({peer->address()});
    QSignalSpy nodes(&m_servers, &XoqCmdServersList::updateNodesList);
    request("get servers list");
    EXPECT_EQ(
        nextMessage().value("result").toObject(),
        QJsonDocument::fromJson(R"({"servers": [{"Name": "no address", "Port": 1}]})").object());
    EXPECT_TRUE(nodes.isEmpty());
}

TEST_F(NetworkCommands, UnknownNetworkErrorHasItsOwnCode)
{
    // The kernel refuses a TCP connection to the broadcast address before any packet leaves
    // ("network unreachable"), which the toolkit reports as its unknown network error.
    m_servers.setControlServerPort(80);
    // The second address gives the rotation somewhere to go; with a single one none would be
    // announced.
    m_servers.setServersList({"255.255.255.255", "127.0.45.10"});
    QSignalSpy rotated(&m_servers, &XoqCmdServersList::rotateCDBs);
    LogCapture log;
    request("get servers list");
    const QJsonObject error = errorOf(nextMessage());
    // Distinct from -32002, which the other network failures answer.
    EXPECT_EQ(error.value("code").toInt(), -32003) << log.all().toStdString();
    EXPECT_FALSE(error.value("message").toString().isEmpty());
    EXPECT_EQ(rotated.size(), 1);
}

TEST_F(NetworkCommands, PingAnswersTheTimeOrTheErrorWithHostAndPort)
{
    auto peer = startPeer("127.0.45.11");
    ASSERT_TRUE(peer);
    // 65536 more than the peer's port: cut to 16 bits it is the peer's port again.
    request("ping server", QString(R"({"host": "%1", "port": %2})")
                               .arg(peer->address())
                               .arg(int(peer->port()) + 65536)
                               .toUtf8()
                               .constData());
    const QJsonObject answer = nextMessage();
    EXPECT_EQ(answer.value("command").toString(), "ping server");
    const QJsonObject result = answer.value("result").toObject();
    EXPECT_EQ(result.value("host").toString(), peer->address());
    // The answer names the port after the cut, not the number that was sent: for a peer on 40000
    // the request says 105536 and the answer 40000.
    EXPECT_EQ(result.value("port").toInt(), peer->port());
    EXPECT_TRUE(result.value("responseTime").isDouble());
    EXPECT_GE(result.value("responseTime").toDouble(), 0);
    EXPECT_FALSE(result.contains("error"));
    EXPECT_EQ(peer->state().requests.last().request.target, "/server-info/version");

    peer->closeControlPort();
    LogCapture log;
    request("ping server", QString(R"({"host": "%1", "port": %2})")
                               .arg(peer->address())
                               .arg(peer->port())
                               .toUtf8()
                               .constData());
    // The whole object is compared, so a failed ping must not carry a responseTime either.
    EXPECT_EQ(nextMessage().value("result").toObject(),
              (QJsonObject{
                  {"host", peer->address()},
                  {"port", int(peer->port())},
                  {"error", QJsonObject{{"code", -32000}, {"message", "Server not response"}}}}));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Ping error: "));
    // The cause goes to the log only, since the answer has a fixed text for it.
    EXPECT_TRUE(log.contains("ConnectionRefusedError"));
}

// The session's side as the service object wires it to the commands.
class SessionCommands : public NetworkCommands {
  protected:
    void SetUp() override
    {
        const QStringList cdbs = XoqDataLocal::instance()->cdbServers;
        ASSERT_FALSE(cdbs.isEmpty());
        // Only the port is set on the session below, so the peer has to listen on an address from
        // the program's own list of control servers.
        m_peer = startPeer(cdbs.first());
        ASSERT_TRUE(m_peer);
        m_session = std::make_unique<XoqSession>(nullptr, 10000);
        m_session->setControlServerPort(m_peer->port());
        // News makes a round trip: the command raises getNews, the session fetches, and its signal
        // comes back through m_news as the answer.
        QObject::connect(m_session.get(), &XoqSession::sigReceivedNewsMessage, &m_news,
                         &XoqCmdNews::sigReceivedNewsMessage);
        QObject::connect(&m_news, &XoqCmdNews::getNews, m_session.get(), &XoqSession::getNews);
        // Only the way back is wired here. Each bug-report test connects the request signal to a
        // sender of its own, with the folders it needs.
        QObject::connect(m_session.get(), &XoqSession::receivedBugReportAnswer, &m_bugReport,
                         &XoqCmdSendBugReport::sigSendCmdBugReportAnswer);
    }
    void TearDown() override
    {
        // The wait for open replies comes first, while the session that may be handling them still
        // exists.
        NetworkCommands::TearDown();
        m_session.reset();
    }

    std::unique_ptr<testnode::TestNode> m_peer;
    std::unique_ptr<XoqSession> m_session;
};

TEST_F(SessionCommands, NewsArriveAsTheListOrTheEmptyListError)
{
    request("get news");
    const QJsonArray items = nextMessage().value("result").toObject().value("news_list").toArray();
    EXPECT_EQ(items.size(), 2); // the peer's two built-in items
    setFault(*m_peer, testnode::route::kNews, "json:[]");
    request("get news");
    // Comparing the whole error object also rules out further members, such as a network error.
    EXPECT_EQ(errorOf(nextMessage()),
              (QJsonObject{{"code", -4563}, {"message", "Empty news list"}}));
}

TEST_F(SessionCommands, BugReportArchiveIsBuiltInTheWorkFolderNeverTheCurrentOne)
{
    QTemporaryDir logs;
    QTemporaryDir work;
    QTemporaryDir current;
    const QString log = logs.filePath("service_20261215.log");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a line of the service's log\n");
    file.close();
    const QString previous = QDir::currentPath();
    // An empty folder of its own becomes the current one, so that a file written to a relative
    // path would be found there.
    ASSERT_TRUE(QDir::setCurrent(current.path()));

    XoqBugReportSender sender(m_session.get(), nullptr, work.path(), log);
    QObject::connect(&m_bugReport, &XoqCmdSendBugReport::sigBugReportSendRequest, &sender,
                     &XoqBugReportSender::send);
    request("send bug report", R"({"message": "It hangs"})");
    const QJsonObject answer = nextMessage();
    // Put back before the assertions below, which may return early, and before the temporary
    // folder is removed.
    QDir::setCurrent(previous);

    EXPECT_EQ(answer, QJsonDocument::fromJson(R"({"command": "send bug report",
        "result": {"bugreport_answer": "Report 1000 saved successfully"}})")
                          .object());
    ASSERT_EQ(m_peer->state().bugReports.size(), 1);
    // A ZIP file's first local header begins with these four bytes, so the upload holds the
    // archive itself.
    EXPECT_TRUE(m_peer->state().bugReports[0].startsWith("PK\x03\x04"));
    EXPECT_TRUE(QDir(current.path()).isEmpty()) << "something was left in the current folder";
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "the archive's folder was left behind";
}

TEST_F(SessionCommands, BugReportWithoutAUsableFolderIsNotSent)
{
    QTemporaryDir work;
    // Neither the folder nor the log exists: nothing creates "missing/folder" under the temporary
    // one.
    XoqBugReportSender sender(m_session.get(), nullptr, work.filePath("missing/folder"),
                              work.filePath("no.log"));
    QObject::connect(&m_bugReport, &XoqCmdSendBugReport::sigBugReportSendRequest, &sender,
                     &XoqBugReportSender::send);
    LogCapture log;
    request("send bug report", R"({"message": "It hangs"})");
    EXPECT_TRUE(log.contains("Bug-report sending canceled"));
    // Lets queued work run first; otherwise an answer or upload still on its way would go
    // unnoticed by the checks for emptiness.
    settleQueued();
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_TRUE(m_peer->state().bugReports.isEmpty());
}

} // namespace
