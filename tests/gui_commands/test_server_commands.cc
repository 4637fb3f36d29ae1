// The two command objects that carry server records: the list of servers and the report of the
// server in use.
#include "log_capture.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_network_error_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>

using namespace XoqGuiCommands;

namespace {

// Runs two command objects through one JSON controller and checks both directions of traffic.
// Outgoing commands are read from the controller's sendXoqCmd signal. Incoming results are wrapped
// by deliver(), routed by command name, and observed as typed signals or log lines. Nothing waits
// on an event loop, so the tests depend on signals being emitted before handleCmd() returns. The
// last tests cover errors: which signal a code leads to, and which sentence a Qt network error
// becomes.
class ServerCommands : public ::testing::Test {
  protected:
    ServerCommands()
    {
        m_controller.addNewHandler(&m_list);
        m_controller.addNewHandler(&m_data);
    }
    // Wraps the result in the envelope the controller expects and hands it over as one complete
    // document, so no socket or message splitting is involved. Signals can be checked on the line
    // after the call.
    void deliver(const char *command, const QJsonObject &result)
    {
        m_controller.handleCmd(
            QJsonDocument(QJsonObject{{"command", command}, {"result", result}}).toJson());
    }

    // Declared before the two handlers on purpose: members are destroyed in reverse order, so the
    // controller outlives the objects registered with it by address.
    XoqJsonCmdController m_controller;
    XoqCmdServersList m_list;
    XoqCmdServerData m_data;
};

TEST_F(ServerCommands, ServerChangeTravelsAsAResult)
{
    QSignalSpy sent(&m_controller, &XoqJsonCmdController::sendXoqCmd);
    m_data.sendServerData("10.1.2.3", 8443);
    m_list.sendCmdGetServersList();
    ASSERT_EQ(sent.size(), 2);
    // Compared as parsed objects, so key order and spacing do not matter here. The list request
    // below is compared byte for byte, which pins the four-space indent, the closing newline and
    // the absence of a "result" key.
    EXPECT_EQ(QJsonDocument::fromJson(sent[0][0].toByteArray()).object(),
              (QJsonObject{{"command", "send server data"},
                           {"result", QJsonObject{{"address", "10.1.2.3"}, {"port", 8443}}}}));
    EXPECT_EQ(sent[1][0].toByteArray(), "{\n    \"command\": \"get servers list\"\n}\n");
}

TEST_F(ServerCommands, ReportOfTheCurrentServer)
{
    // The expected record is filled by position: address, address6, port, name, location. The
    // location is a number on this side, although the payload carries it as text.
    struct Row {
        const char *name;
        QJsonObject payload;
        XoqServerInfo expected;
    };
    // "GERMANY" gives 3 and "Netherlands" gives 5, so a location need not be written in capitals.
    // An unlisted place gives 0. Missing text fields come out empty and a missing port as 0, and
    // an empty payload still produces one signal carrying a default record.
    const QList<Row> rows{
        {"full",
         {{"address", "10.0.0.7"},
          {"address6", "fd00::7"},
          {"port", 443},
          {"name", "Frankfurt"},
          {"location", "GERMANY"}},
         {"10.0.0.7", "fd00::7", 443, "Frankfurt", 3}},
        {"mixed-case location",
         {{"address", "10.0.0.8"}, {"location", "Netherlands"}},
         {"10.0.0.8", "", 0, "", 5}},
        {"unknown location",
         {{"address", "10.0.0.9"}, {"location", "Singapore"}},
         {"10.0.0.9", "", 0, "", 0}},
        {"empty", {}, {}},
    };
    for (const Row &row : rows) {
        // A new spy for each row keeps the count at one per delivery; a spy shared by the rows
        // would accumulate.
        QSignalSpy spy(&m_data, &XoqCmdServerData::sentCurrentServerInfo);
        deliver("send server data", row.payload);
        ASSERT_EQ(spy.size(), 1) << row.name;
        const auto got = spy[0][0].value<XoqServerInfo>();
        EXPECT_EQ(got.address, row.expected.address) << row.name;
        EXPECT_EQ(got.address6, row.expected.address6) << row.name;
        EXPECT_EQ(got.port, row.expected.port) << row.name;
        EXPECT_EQ(got.name, row.expected.name) << row.name;
        EXPECT_EQ(got.location, row.expected.location) << row.name;
    }
}

// Builds one entry of the servers array. The keys are capitalised here, while the current-server
// report above uses lower-case ones, so a payload for one command should not be copied to the
// other.
QJsonObject record(const char *address, int port, const char *name)
{
    return {{"Address", address},
            {"Address6", ""},
            {"Port", port},
            {"Name", name},
            {"Location", "USA"}};
}

TEST_F(ServerCommands, ServerListResults)
{
    // Both spies live for the whole test and their counts accumulate. The checks at the end rely
    // on exactly one update and one empty-list signal from the first two deliveries.
    QSignalSpy update(&m_list, &XoqCmdServersList::sigServersListUpdate);
    QSignalSpy empty(&m_list, &XoqCmdServersList::sigEmptyList);

    deliver("get servers list",
            {{"servers", QJsonArray{record("10.0.0.1", 80, "a"), record("10.0.0.2", 81, "b")}}});
    ASSERT_EQ(update.size(), 1);
    const auto servers = update[0][0].value<XoqServerInfoList>();
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers[1].address, "10.0.0.2");
    EXPECT_EQ(servers[1].port, 81);
    // "USA" in the record arrives as location 4, so list entries have their place name turned into
    // a number just as the current-server report does.
    EXPECT_EQ(servers[0].location, 4);

    // An empty array is a valid answer and not a malformed one: it takes the sigEmptyList path
    // with a fixed text, and the update signal stays silent.
    deliver("get servers list", {{"servers", QJsonArray{}}});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0][0].toString(), "No servers available on this CDB. Try another...");

    struct Row {
        QJsonObject result;
        const char *critical;
    };
    // A "servers" value that is not an array and a missing one are both a bad response. In the
    // third row the first record is complete but the second has only a name, and that one entry
    // rejects the whole list: the good record is not delivered on its own.
    const QList<Row> rows{
        {{{"servers", "none"}}, "Bad response from service"},
        {{}, "Bad response from service"},
        {{{"servers", QJsonArray{record("10.0.0.1", 80, "a"), QJsonObject{{"Name", "x"}}}}},
         "Error parse response from service"},
    };
    for (const Row &row : rows) {
        LogCapture log;
        deliver("get servers list", row.result);
        EXPECT_TRUE(log.contains(QtCriticalMsg, row.critical)) << log.all().toStdString();
    }
    // Still one each after the three malformed results, so those were reported in the log and
    // nowhere else.
    EXPECT_EQ(update.size(), 1);
    EXPECT_EQ(empty.size(), 1);
}

TEST_F(ServerCommands, ServerListErrors)
{
    // A network failure reaches the screens as what to do, never as the service's words.
    const QString general =
        "The server could not be reached. Check your internet connection and try again.";
    struct Row {
        int code;
        const char *signal; // null: none
        QString text;
    };
    // Code -666 passes the service's own message to the screen through sigEmptyList. Codes -32002
    // and -32003 differ in signal but share the general sentence, as no "network_error" is
    // supplied here. Code -32001 emits none of the three signals.
    const QList<Row> rows{
        {-666, "sigEmptyList", "why"},
        {-32002, "sigErrorNetwork", general},
        {-32003, "sigNetworkUnreachable", general},
        {-32001, nullptr, ""},
    };
    for (const Row &row : rows) {
        QStringList got;
        // Context object for the three connections. It is declared after the list it guards, so it
        // is destroyed first and disconnects the lambdas, which hold a reference to that list.
        // Without it, the next row would call lambdas whose list no longer exists.
        QObject ctx;
        QObject::connect(&m_list, &XoqCmdServersList::sigEmptyList, &ctx,
                         [&](QString m) { got << "sigEmptyList" << m; });
        // The signal also carries the network error as a second argument; Qt lets a receiver take
        // only the leading ones.
        QObject::connect(&m_list, &XoqCmdServersList::sigErrorNetwork, &ctx,
                         [&](QString m) { got << "sigErrorNetwork" << m; });
        QObject::connect(&m_list, &XoqCmdServersList::sigNetworkUnreachable, &ctx,
                         [&](QString m) { got << "sigNetworkUnreachable" << m; });
        LogCapture log;
        deliver("get servers list",
                {{"error", QJsonObject{{"code", row.code}, {"message", "why"}}}});
        // The comparison covers name and text together, for example {"sigEmptyList", "why"} for
        // -666. An additional signal would lengthen the list and fail the row too.
        const QStringList expected = row.signal ? QStringList{row.signal, row.text} : QStringList{};
        EXPECT_EQ(got, expected) << row.code;
        // The service's words must reach the log in each row, including the one that gives no
        // signal.
        EXPECT_TRUE(log.contains(QtWarningMsg, "why")) << row.code;
    }
}

// The failure the service names beside its own text decides the sentence; the text, which names
// the control server's host, goes to the log alone.
TEST_F(ServerCommands, NetworkFailuresBecomeWhatToDo)
{
    // The window asks again for a failed list by itself: the second sentence, for the screen
    // that says so, leaves only what the user can check.
    const struct {
        QNetworkReply::NetworkError error;
        const char *sentence;
        // Follows from the first sentence by dropping the advice to retry: "Check your internet
        // connection and try again." keeps its check, while "Try again later." goes completely.
        // Rows may share a sentence, as the timeout and the cancelled operation do.
        const char *whileRetried;
    } rows[] = {
        {QNetworkReply::HostNotFoundError,
         "The server could not be found. Check your internet connection and try again.",
         "The server could not be found. Check your internet connection."},
        {QNetworkReply::ConnectionRefusedError,
         "The server is not accepting connections right now. Try again in a few minutes.",
         "The server is not accepting connections right now."},
        {QNetworkReply::RemoteHostClosedError,
         "The server closed the connection. Try again in a few minutes.",
         "The server closed the connection."},
        {QNetworkReply::TimeoutError,
         "The server did not answer in time. Check your internet connection and try again.",
         "The server did not answer in time. Check your internet connection."},
        {QNetworkReply::OperationCanceledError,
         "The server did not answer in time. Check your internet connection and try again.",
         "The server did not answer in time. Check your internet connection."},
        {QNetworkReply::SslHandshakeFailedError,
         "A secure connection to the server could not be made. Check your computer's date and "
         "time, then try again.",
         "A secure connection to the server could not be made. Check your computer's date and "
         "time."},
        {QNetworkReply::TemporaryNetworkFailureError,
         "Your network is not available. Check your internet connection and try again.",
         "Your network is not available. Check your internet connection."},
        {QNetworkReply::NetworkSessionFailedError,
         "Your network is not available. Check your internet connection and try again.",
         "Your network is not available. Check your internet connection."},
        {QNetworkReply::ProxyConnectionRefusedError,
         "The proxy server could not be used. Check your proxy settings and try again.",
         "The proxy server could not be used. Check your proxy settings."},
        {QNetworkReply::ProxyAuthenticationRequiredError,
         "The proxy server could not be used. Check your proxy settings and try again.",
         "The proxy server could not be used. Check your proxy settings."},
        {QNetworkReply::ContentNotFoundError,
         "The server could not handle the request. Try again later.",
         "The server could not handle the request."},
        {QNetworkReply::ProtocolFailure,
         "The server could not handle the request. Try again later.",
         "The server could not handle the request."},
        {QNetworkReply::ServiceUnavailableError,
         "The server could not handle the request. Try again later.",
         "The server could not handle the request."},
        {QNetworkReply::UnknownNetworkError,
         "The server could not be reached. Check your internet connection and try again.",
         "The server could not be reached. Check your internet connection."},
        {QNetworkReply::UnknownServerError,
         "The server could not handle the request. Try again later.",
         "The server could not handle the request."},
    };
    const char *host = "cdb.yaltovpn.example";
    for (const auto &row : rows) {
        // Adds the numeric error to failure messages, since the rows have no name of their own.
        SCOPED_TRACE(int(row.error));
        QSignalSpy failed(&m_list, &XoqCmdServersList::sigErrorNetwork);
        LogCapture log;
        const QString raw = QStringLiteral("Error transferring https://%1:443/nodelist").arg(host);
        // The error travels as a plain integer beside code -32002, and has to come back below as
        // the same enum value in the signal's second argument.
        deliver("get servers list", {{"error", QJsonObject{{"code", -32002},
                                                           {"message", raw},
                                                           {"network_error", int(row.error)}}}});
        ASSERT_EQ(failed.size(), 1);
        // Full equality, not a substring check, so any part of the raw message leaking into the
        // text, such as the host, would fail the row.
        EXPECT_EQ(failed[0][0].toString(), row.sentence);
        const auto failure = failed[0][1].value<QNetworkReply::NetworkError>();
        EXPECT_EQ(failure, row.error);
        // Computed from the error delivered with the signal, which shows that a receiver needs
        // nothing else to choose the shorter wording.
        EXPECT_EQ(XoqNetworkErrorText::sentenceWhileRetried(failure), row.whileRetried);
        EXPECT_TRUE(log.contains(QtWarningMsg, host));
    }
}

} // namespace
