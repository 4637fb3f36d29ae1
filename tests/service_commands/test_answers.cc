// What the commands send: the answers to requests and the pushes other parts of the service make
// through them, in the exact form the windowed program reads.
#include "service_cmd_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

#include <ctime>
#include <limits>

#include "hang_bound.h"

using namespace XoqServiceCommands;

namespace {

// Parsing both sides makes comparisons ignore whitespace and key order. Bytes that are not a JSON
// object give an empty object, which then differs from any expected object with members.
QJsonObject message(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The expected side of the comparisons, from a literal. It goes through the same parser as
// message(), so numbers and texts keep their JSON types: 8080 and "8080" are not equal.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The answer must leave through m_sentTo, whose first argument is the receiving connection and
// whose second is the message, and never through m_sent, which goes to all connections. Origins 1
// and 2 are used because request() falls back to origin 0, so an answer sent to a default would
// show.
TEST_F(ServiceCommands, UserDataGoesOnlyToTheConnectionThatAsked)
{
    request("get user data", nullptr, fakeOrigin(1));
    ASSERT_EQ(m_sentTo.size(), 1);
    EXPECT_EQ(m_sentTo[0][0].value<XoqCmdOrigin>(), fakeOrigin(1));
    // With no user data set yet, the request is still answered, with all four members present:
    // empty texts and port 0.
    EXPECT_EQ(resultOf(m_sentTo[0][1].toByteArray()),
              obj(R"({"user": "", "password": "", "address": "", "port": 0})"));

    m_userData.setUserData("ann", "s3cret", "198.18.0.1", 8080);
    // An empty params object is answered like a request without params, and the second answer
    // follows its own request's origin, not the first asker's.
    request("get user data", "{}", fakeOrigin(2));
    ASSERT_EQ(m_sentTo.size(), 2);
    EXPECT_EQ(m_sentTo[1][0].value<XoqCmdOrigin>(), fakeOrigin(2));
    const QJsonObject answer = message(m_sentTo[1][1].toByteArray());
    EXPECT_EQ(answer.value("command").toString(), "get user data");
    EXPECT_EQ(answer.value("result").toObject(),
              obj(R"({"user": "ann", "password": "s3cret", "address": "198.18.0.1",
                      "port": 8080})"));
    EXPECT_TRUE(m_sent.isEmpty()) << "the password must never reach every connection";
}

// Real user data is set first, so that there is a password that could leak: a request with a null
// origin must send nothing by either route, and the warning about it must not quote the password.
TEST_F(ServiceCommands, UserDataWithoutAnAskerIsDropped)
{
    m_userData.setUserData("ann", "s3cret", "198.18.0.1", 8080);
    LogCapture log;
    // The first nullptr leaves params out of the request, the second is the null origin.
    request("get user data", nullptr, nullptr);
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_TRUE(m_sentTo.isEmpty());
    EXPECT_TRUE(log.contains(QtWarningMsg, "answer dropped"));
    EXPECT_FALSE(log.contains("s3cret"));
}

// Connect and authorize errors share one shape and differ in the command name. The overload
// without a code fills in -31000; the other passes its code through, positive or negative, as 6543
// and -1026 show.
TEST_F(ServiceCommands, ConnectionErrorsHaveTheirExactForm)
{
    m_connect.sendCmdError("text");
    m_connect.sendCmdError(6543, "Host unreachable");
    m_auth.sendCmdErrorAuth("refused");
    m_auth.sendCmdErrorAuth(-1026, "no");
    ASSERT_EQ(m_sent.size(), 4);
    // Written out by hand: the indented form with sorted keys that the windowed program cuts.
    EXPECT_EQ(m_sent[0][0].toByteArray(), QByteArray("{\n"
                                                     "    \"command\": \"connection\",\n"
                                                     "    \"result\": {\n"
                                                     "        \"error\": {\n"
                                                     "            \"code\": -31000,\n"
                                                     "            \"message\": \"text\"\n"
                                                     "        }\n"
                                                     "    }\n"
                                                     "}\n"));
    // The layout is pinned byte for byte once above; from here on only the content is compared.
    EXPECT_EQ(message(m_sent[1][0].toByteArray()), obj(R"({"command": "connection",
                      "result": {"error": {"code": 6543, "message": "Host unreachable"}}})"));
    EXPECT_EQ(message(m_sent[2][0].toByteArray()), obj(R"({"command": "authorize",
                      "result": {"error": {"code": -31000, "message": "refused"}}})"));
    EXPECT_EQ(message(m_sent[3][0].toByteArray()), obj(R"({"command": "authorize",
                      "result": {"error": {"code": -1026, "message": "no"}}})"));
}

TEST_F(ServiceCommands, StatsPushCountersAsDecimalTexts)
{
    // The arguments are bytes read, bytes written, packages read and packages written, in that
    // order. Four different values reveal a swapped pair, and they include both ends of the
    // quint64 range: 0 must come out as "0", not as an absent member.
    m_stats.sendStats(0, 1234, std::numeric_limits<quint64>::max(), 9007199254740993ULL);
    ASSERT_EQ(m_sent.size(), 1);
    // Texts, so that counters past 2^53 (here 2^53 + 1) keep every digit.
    EXPECT_EQ(message(m_sent[0][0].toByteArray()),
              obj(R"({"command": "stats", "result": {"read_bytes": "0", "write_bytes": "1234",
                      "read_package": "18446744073709551615",
                      "write_package": "9007199254740993"}})"));
}

// The local time as the C library spells it in the C locale: "Tue Dec 1 09:05:03 2026" with
// the day unpadded.
QString cTimeText(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    // Fixed English names keep the text independent of the process locale, which strftime's own
    // day and month names would follow.
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char hms[16];
    std::strftime(hms, sizeof hms, "%H:%M:%S", &tm);
    // The two-argument arg() fills %1 and %2, then each later call fills the lowest marker left:
    // day, time, year. tm_year counts from 1900, so 126 becomes 2026, and tm_mday goes in as a
    // plain integer, which leaves day 1 without padding.
    return QString("%1 %2 %3 %4 %5")
        .arg(days[tm.tm_wday], months[tm.tm_mon])
        .arg(tm.tm_mday)
        .arg(hms)
        .arg(tm.tm_year + 1900);
}

TEST_F(ServiceCommands, LastConnectionIsEmptyUntilATunnelThenItsLocalStart)
{
    request("get last connection data");
    m_lastConn.saveConnectionStartTime();
    // The text has whole seconds, so the clock is read on both sides of the save. If it ticks from
    // 09:05:03 to 09:05:04 in between, either spelling is accepted.
    const std::time_t before = std::time(nullptr);
    m_lastConn.saveConnectionStartTime();
    const std::time_t after = std::time(nullptr);
    request("get last connection data");
    const QList<QJsonObject> sent = broadcast();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], obj(R"({"command": "get last connection data",
                               "result": {"last_connection": ""}})"));
    const QString text = sent[1].value("result").toObject().value("last_connection").toString();
    EXPECT_TRUE(text == cTimeText(before) || text == cTimeText(after)) << text.toStdString();
}

// The location is a number in the record but a text in the message, and a number outside the table
// becomes an empty text while the member stays.
TEST_F(ServiceCommands, ServerRecordIsPushedWithLowerCaseKeys)
{
    XoqServerInfo server;
    server.address = "198.18.0.9";
    server.address6 = "2001:db8::9";
    server.port = 8443;
    server.name = "Frankfurt";
    server.location = 42; // outside the location table
    m_serverData.sendServerInfo(server);
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(message(m_sent[0][0].toByteArray()), obj(R"({"command": "send server data",
                      "result": {"address": "198.18.0.9", "address6": "2001:db8::9",
                                 "port": 8443, "name": "Frankfurt", "location": ""}})"));
}

TEST_F(ServiceCommands, TapValueAndAndroidTunnelResults)
{
    LogCapture log;
    m_tunTap.sendValue("ok");
    m_android.openTunnel("198.18.0.2", "198.18.0.1", 5);
    ASSERT_EQ(m_sent.size(), 2);
    EXPECT_EQ(message(m_sent[0][0].toByteArray()),
              obj(R"({"command": "tap driver", "result": {"value": "ok"}})"));
    EXPECT_EQ(message(m_sent[1][0].toByteArray()), obj(R"({"command": "create android tunnel",
                      "result": {"address": "198.18.0.2", "gateway": "198.18.0.1",
                                 "socket": 5}})"));
    EXPECT_TRUE(log.contains("openTunnel(198.18.0.2,198.18.0.1,5)"));
}

// The first request connects the relay and later ones must not connect it again: after two
// requests, four documents give four messages, where a doubled connection would give eight. The
// getNews signal, by contrast, is emitted for every request.
TEST_F(ServiceCommands, NewsRelayAnswersOncePerDocumentOnceAsked)
{
    const QJsonDocument items = QJsonDocument::fromJson(R"([{"id": 7}, {"id": 8}])");
    // Before the first request nothing listens to the session's documents.
    emit m_news.sigReceivedNewsMessage(items);
    EXPECT_TRUE(m_sent.isEmpty());

    QSignalSpy asked(&m_news, &XoqCmdNews::getNews);
    request("get news");
    request("get news");
    EXPECT_EQ(asked.size(), 2);
    emit m_news.sigReceivedNewsMessage(items);
    emit m_news.sigReceivedNewsMessage(items);
    // An empty array and a document that is an object instead of an array both end in the same
    // error, code -4563.
    emit m_news.sigReceivedNewsMessage(QJsonDocument::fromJson("[]"));
    emit m_news.sigReceivedNewsMessage(QJsonDocument::fromJson(R"({"id": 7})"));
    const QList<QJsonObject> sent = broadcast();
    ASSERT_EQ(sent.size(), 4);
    const QJsonObject list = obj(R"({"command": "get news", "result": {"news_list":
                                     [{"id": 7}, {"id": 8}]}})");
    const QJsonObject empty = obj(R"({"command": "get news", "result": {"error":
                                      {"code": -4563, "message": "Empty news list"}}})");
    EXPECT_EQ(sent[0], list);
    EXPECT_EQ(sent[1], list);
    EXPECT_EQ(sent[2], empty);
    EXPECT_EQ(sent[3], empty);
}

// Answers emitted before any request are dropped, not kept for later: "early" appears in neither
// message below. Two sign-up requests followed by one answer must give one message, so the total
// is two; a relay connected twice would make it three.
TEST_F(ServiceCommands, SignUpAndBugReportAnswersAreRelayedOnceEach)
{
    emit m_signUp.sigSendCmdSignUpAnswer("early");
    emit m_bugReport.sigSendCmdBugReportAnswer("early");
    EXPECT_TRUE(m_sent.isEmpty());

    request("send sign up request", R"({"email": "a@b.c", "password": "longpw"})");
    request("send sign up request", R"({"email": "a@b.c", "password": "longpw"})");
    request("send bug report", R"({"message": 1})"); // refused, yet the relay is set up
    emit m_signUp.sigSendCmdSignUpAnswer("User created");
    emit m_bugReport.sigSendCmdBugReportAnswer("Report 1000 saved successfully");
    const QList<QJsonObject> sent = broadcast();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], obj(R"({"command": "send sign up request",
                               "result": {"sign_up_answer": "User created"}})"));
    EXPECT_EQ(sent[1], obj(R"({"command": "send bug report",
                      "result": {"bugreport_answer": "Report 1000 saved successfully"}})"));
}

// The code member is the service's own number, while network_error carries Qt's value for the
// failure, which is 1 for ConnectionRefusedError. The relay is called directly, so no request has
// to come first.
TEST_F(ServiceCommands, SignUpThatFailedOnTheNetworkNamesTheFailure)
{
    m_signUp.relayNetworkError(QNetworkReply::ConnectionRefusedError, "Connection refused");
    const QList<QJsonObject> sent = broadcast();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], obj(R"({"command": "send sign up request",
                               "result": {"error": {"code": -32002,
                                                    "message": "Connection refused",
                                                    "network_error": 1}}})"));
}

TEST_F(ServiceCommands, StatesAnswerEveryReportedIndicatorThenTheUserRequest)
{
    ASSERT_EQ(m_states.stateMachine(), &m_machine);
    // The machine enters its initial states once the event loop runs.
    ASSERT_TRUE(waitUntil([&] { return m_machine.indicators().size() == 3; }));
    // Drops whatever was pushed while the machine started, so that the four messages counted below
    // are the answer alone.
    m_sent.clear();
    request("get states");
    QList<QJsonObject> sent = broadcast();
    ASSERT_EQ(sent.size(), 4);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].value("command").toString(), "get states");
        const QJsonObject result = sent[i].value("result").toObject();
        names << result.value("state_name").toString();
        EXPECT_EQ(result.value("state").toString(), "false");
    }
    // The order of the three indicators is not part of the contract, so their names are sorted
    // before comparing. Only the user request has a fixed place, after them.
    names.sort();
    EXPECT_EQ(names, (QStringList{"session", "stream", "tunnel"}));
    EXPECT_EQ(sent[3], obj(R"({"command": "get states", "result":
                               {"state_name": "user_request_state", "state": "Disconnect"}})"));

    // The transition is driven by sigConnect, so it has to be added before the connection request
    // that emits the signal; otherwise the wait below would run out with the machine still at
    // Disconnect.
    m_machine.addUserRequestConnectTransition(&m_connect, &XoqCmdConnect::sigConnect);
    request("connection", R"({"action": "Connect", "address": "198.18.0.1", "port": 443})");
    ASSERT_TRUE(waitUntil([&] { return m_machine.isUserRequestConnect(); }));
    // Only the tunnel indicator is changed, and the next answer must show it without another turn
    // of the event loop.
    m_machine.setIndicatorState(int(XoqIndicator::Type::Tunnel), XoqIndicator::True);
    m_sent.clear();
    request("get states");
    sent = broadcast();
    ASSERT_EQ(sent.size(), 4);
    // The tunnel may be at any of the first three places, so all of them are searched for its name
    // together with the text "true".
    bool tunnelTrue = false;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject result = sent[i].value("result").toObject();
        tunnelTrue = tunnelTrue ||
                     (result.value("state_name") == "tunnel" && result.value("state") == "true");
    }
    EXPECT_TRUE(tunnelTrue);
    EXPECT_EQ(sent[3].value("result").toObject().value("state").toString(), "Connect");
}

} // namespace
