// The windowed program's command objects: the requests they send and what they make of the
// service's results and errors.
#include "command_answers.h"
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace XoqGuiCommands;

namespace {

// Checks both directions of the window's talk with the service, without a service running. The
// fixture registers its command objects with one controller. On the way out, a call on a command
// object ends in the controller's sendXoqCmd or sendXoqCmdWithFile signal, whose bytes the tests
// read back as JSON. On the way in, deliver() hands the controller a framed answer, which reaches
// the object for that command name and comes out as a signal or a log line. All of it happens
// within the call, so the tests check results at once, with no event loop.
class Commands : public ::testing::Test {
  protected:
    Commands()
    {
        // The element type is written out because the pointers are of different classes, from
        // which a bare braced list could not deduce a common type. A command object left out of
        // this list would have no link to the controller, and its tests would see no traffic.
        for (XoqCmdAbstract *c : std::initializer_list<XoqCmdAbstract *>{
                 &m_auth, &m_connect, &m_stats, &m_signUp, &m_tunTap, &m_ping, &m_android,
                 &m_bugReport, &m_lastConnection, &m_news, &m_userData}) {
            m_controller.addNewHandler(c);
        }
    }
    // Delivers a result (or, with an "error" member, an error) of the named command.
    void deliver(const char *command, const QJsonObject &result)
    {
        // An error travels inside "result" as well: the message is always a command name plus a
        // result object, and an "error" member in that object is what marks failure.
        xoq_test::deliverAnswer(m_controller, command, result);
    }

    // Declared before the command objects, so it is built before they register with it and
    // destroyed after them.
    XoqJsonCmdController m_controller;
    XoqCmdAuth m_auth;
    XoqCmdConnect m_connect;
    XoqCmdStats m_stats;
    XoqCmdSignUp m_signUp;
    XoqCmdTunTap m_tunTap;
    XoqCmdPingServer m_ping;
    XoqCmdAndroidTunnel m_android;
    XoqCmdSendBugReport m_bugReport;
    XoqCmdLastConnectionData m_lastConnection;
    XoqCmdNews m_news;
    XoqCmdUserData m_userData;
};

TEST_F(Commands, RequestsCarryTheirPayloadUnderParams)
{
    struct Row {
        const char *name;
        std::function<void()> send;
        const char *command;
        QJsonValue params; // undefined: no payload member at all
    };
    // The rows fix what is left out as much as what is sent: connecting without an account has no
    // user or password member, not empty ones, and news sends an empty params object where user
    // data sends none. Member order does not matter, since JSON objects are compared by content.
    const QList<Row> rows{
        {"connect with account", [&] { m_connect.sendCmdConnect("10.0.0.1", 8080, "ann", "pw"); },
         "connection",
         QJsonObject{{"action", "Connect"},
                     {"address", "10.0.0.1"},
                     {"port", 8080},
                     {"user", "ann"},
                     {"password", "pw"}}},
        {"connect without account", [&] { m_connect.sendCmdConnect("10.0.0.1", 443); },
         "connection", QJsonObject{{"action", "Connect"}, {"address", "10.0.0.1"}, {"port", 443}}},
        {"disconnect", [&] { m_connect.sendCmdDisconnect(); }, "connection",
         QJsonObject{{"action", "Disconnect"}}},
        {"authorize", [&] { m_auth.sendCmdAuth("h", 1, "u", "p"); }, "authorize",
         QJsonObject{
             {"action", "Auth"}, {"address", "h"}, {"password", "p"}, {"port", 1}, {"user", "u"}}},
        {"stats on", [&] { m_stats.requestTrafficStats(true); }, "stats",
         QJsonObject{{"stream", true}}},
        {"stats off", [&] { m_stats.requestTrafficStats(false); }, "stats",
         QJsonObject{{"stream", false}}},
        {"news", [&] { m_news.requestNews(); }, "get news", QJsonObject{}},
        {"tap install", [&] { m_tunTap.sendTapAction(true); }, "tap driver",
         QJsonObject{{"action", "install"}}},
        {"tap check", [&] { m_tunTap.sendTapAction(false); }, "tap driver",
         QJsonObject{{"action", "check"}}},
        {"ping", [&] { m_ping.sendPingCmd("node.example", 80); }, "ping server",
         QJsonObject{{"host", "node.example"}, {"port", 80}}},
        {"bug report", [&] { m_bugReport.sendBugReport("it broke"); }, "send bug report",
         QJsonObject{{"message", "it broke"}}},
        {"sign up", [&] { m_signUp.sendSignUpRequest("https://s", "a@b", "pw"); },
         "send sign up request",
         QJsonObject{{"site", "https://s"}, {"email", "a@b"}, {"password", "pw"}}},
        {"user data", [&] { m_userData.requestUserData(); }, "get user data",
         QJsonValue::Undefined},
        {"last connection", [&] { m_lastConnection.sendCmd(); }, "get last connection data",
         QJsonValue::Undefined},
    };
    // The requests are caught where they leave the controller, as finished bytes, so the framing
    // is tested together with the content.
    QSignalSpy sent(&m_controller, &XoqJsonCmdController::sendXoqCmd);
    for (const Row &row : rows) {
        sent.clear();
        row.send();
        // Exactly one message for each call; the check also guards the indexing on the next line.
        ASSERT_EQ(sent.size(), 1) << row.name;
        const QByteArray bytes = sent[0][0].toByteArray();
        // A request ends with its closing brace and one line break, with nothing after the brace
        // but that.
        EXPECT_TRUE(bytes.endsWith("}\n")) << row.name;
        const QJsonObject msg = QJsonDocument::fromJson(bytes).object();
        EXPECT_EQ(msg.value("command").toString(), row.command) << row.name;
        EXPECT_FALSE(msg.contains("result")) << row.name;
        // value() of an absent member gives Undefined, so this one comparison covers both kinds of
        // row, and an empty object does not pass for a missing one.
        EXPECT_EQ(msg.value("params"), row.params) << row.name;
        // One member means the command name alone, two mean the name and params; a stray extra
        // member fails here even if the checks above pass.
        EXPECT_EQ(msg.size(), row.params.isUndefined() ? 1 : 2) << row.name;
    }
}

TEST_F(Commands, ConnectAndAuthTurnAnswersIntoErrorMessages)
{
    struct Row {
        const char *command;
        QJsonObject result;
        // The texts expected from both signals together; an empty list means that no signal comes
        // and a warning is logged instead.
        QStringList expected;
    };
    const QString unavailable = "Server not available. Please, try others or the same later";
    // Every server is reached through the one control server: no advice to try another.
    const QString controlServerAway = "The control server cannot be reached, so no server can "
                                      "be connected right now. Try again in a few minutes.";
    const QString passwordRefused = "The server refused the sign-in: check your password. The VPN "
                                    "is off and your traffic is not protected.";
    // Code and message both decide the text. 6543 and 6544 carry the same message but give
    // different advice, while -31000 gives a different text for each of its messages, and one it
    // has no wording for is shown as it came. Such rewording belongs to "connection": the same
    // 6543 under "authorize" passes its raw text through.
    const QList<Row> rows{
        {"connection", xoq_test::errorAnswer(6543, "Connection refused"), {unavailable}},
        {"connection", xoq_test::errorAnswer(6544, "Connection refused"), {controlServerAway}},
        // The node refused the account's condition, the control server its password or its
        // address: the VPN is off, and the user is sent back to the field at fault.
        {"connection", xoq_test::errorAnswer(-1025, "Error 1025"), {passwordRefused}},
        {"connection",
         xoq_test::errorAnswer(3244, "Network unreachable: node.example"),
         {"The server could not be reached. Check your internet connection and try again."}},
        // A login the control server did not answer, answered with an error page, or answered
        // in a way that could not be read: each in words of its own.
        {"connection",
         xoq_test::errorAnswer(-31000, "No answer from the control server"),
         {"The control server did not answer the sign-in. Check your internet connection and "
          "try again."}},
        {"connection",
         xoq_test::errorAnswer(-31000, "Error page from the control server"),
         {"The control server could not take the sign-in right now. Try again in a few "
          "minutes."}},
        {"connection",
         xoq_test::errorAnswer(-31000, "Authorization error, please report"),
         {"Authorization error, please report"}},
        {"connection", xoq_test::errorAnswer(-31000, "Incorrect password"), {passwordRefused}},
        {"connection",
         xoq_test::errorAnswer(-31000, "Login not found in database"),
         {"The server does not know this email address: check it. The VPN is off and your "
          "traffic is not protected."}},
        {"connection", {{"message", "hello"}}, {"hello"}},
        {"connection", {{"other", 1}}, {}},
        {"authorize", xoq_test::errorAnswer(6543, "raw text"), {"raw text"}},
        {"authorize", {{"message", "m"}}, {"m"}},
    };
    for (const Row &row : rows) {
        QStringList got;
        // The receiver object limits the connections to one pass: it is destroyed before got,
        // which takes both lambdas off. Without it, the lambdas of earlier rows would stay
        // connected and write into lists that no longer exist.
        QObject ctx;
        QObject::connect(&m_connect, &XoqCmdConnect::errorMessage, &ctx,
                         [&](QString m) { got << m; });
        // Both objects are heard in every row, so an answer that also reached the wrong one would
        // add a second text and fail the comparison.
        QObject::connect(&m_auth, &XoqCmdAuth::errorMessage, &ctx, [&](QString m) { got << m; });
        LogCapture log;
        deliver(row.command, row.result);
        EXPECT_EQ(got, row.expected)
            << row.command << " " << QJsonDocument(row.result).toJson().constData();
        // Only the row with neither "message" nor "error" gets here: such an answer must leave a
        // trace in the log, since the user is shown nothing.
        if (row.expected.isEmpty()) {
            EXPECT_TRUE(log.contains(QtWarningMsg, "Not found mandatory parameter!"));
        }
    }
}

TEST_F(Commands, TrafficCountersMustBeDecimalTexts)
{
    // The last value is 2^63 - 1, the largest a signed 64-bit integer holds. A detour through a
    // 32-bit number or a double would change it, so the row also shows that the counters are read
    // exactly.
    const QJsonObject good{{"read_bytes", "10"},
                           {"write_bytes", "20"},
                           {"read_package", "3"},
                           {"write_package", "9223372036854775807"}};
    struct Row {
        const char *name;
        QJsonObject result;
        bool emitted;
        const char *warning;
    };
    // Each bad row differs from the good one in a single counter, so a rejection can have only
    // that cause.
    QJsonObject number = good;
    number["read_bytes"] = 10;
    QJsonObject letters = good;
    // Leading digits are not enough: "12a" must be refused, not read as 12.
    letters["write_package"] = "12a";
    QJsonObject missing = good;
    missing.remove("read_package");
    // In the last row the warning has to mention write_bytes, a counter that did arrive: the log
    // shows what the answer held, from which the missing one can be told.
    const QList<Row> rows{
        {"texts", good, true, nullptr},
        {"a number", number, false, "Something wrong can't parse traffic stats"},
        {"not digits", letters, false, "Something wrong can't parse traffic stats"},
        {"a counter missing", missing, false, "write_bytes"},
    };
    for (const Row &row : rows) {
        // A new spy for each row, so its size counts this row's signals alone.
        QSignalSpy spy(&m_stats, &XoqCmdStats::sigReadWriteBytesStat);
        LogCapture log;
        deliver("stats", row.result);
        // All or nothing: one bad counter holds back the three good ones too.
        ASSERT_EQ(spy.size(), row.emitted ? 1 : 0) << row.name;
        if (row.emitted) {
            // The signal's order is bytes read, bytes written, packages read, packages written;
            // the four values differ, so a swap would show.
            EXPECT_EQ(spy[0][0].toLongLong(), 10);
            EXPECT_EQ(spy[0][1].toLongLong(), 20);
            EXPECT_EQ(spy[0][2].toLongLong(), 3);
            EXPECT_EQ(spy[0][3].toLongLong(), Q_INT64_C(9223372036854775807));
        } else {
            EXPECT_TRUE(log.contains(QtWarningMsg, row.warning))
                << row.name << log.all().toStdString();
        }
    }
}

TEST_F(Commands, TapDriverAnswersAreCaseSensitive)
{
    QSignalSpy ok(&m_tunTap, &XoqCmdTunTap::sigTapOk);
    QSignalSpy bad(&m_tunTap, &XoqCmdTunTap::sigTapError);
    // Five answers but two signals: "ok" and "error" give one each, while "OK", "Error" and the
    // empty text give neither.
    for (const char *value : {"ok", "error", "OK", "Error", ""}) {
        deliver("tap driver", {{"value", value}});
    }
    EXPECT_EQ(ok.size(), 1);
    EXPECT_EQ(bad.size(), 1);
}

// The service, as installed, may not open the window's log: the window passes it open, when it is
// a regular file of this user's, beside the very request it would send without it.
TEST_F(Commands, BugReportPassesTheWindowsOwnLogBesideTheRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("YaltoVPNGUI_13-12-2026.log");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a line\n");
    file.close();
    // QFile::link makes a symbolic link on Unix. It leads to a regular file of this user, so only
    // the link itself can be the reason to refuse it.
    ASSERT_TRUE(QFile::link(log, dir.filePath("link.log")));
    // The file's identity is noted now, to be compared with that of the descriptor passed later.
    struct stat own;
    ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &own), 0);
    const struct {
        const char *name;
        QString path;
        bool passed;
    } rows[] = {
        {"its own log", log, true},
        {"no log", QString(), false},
        {"a missing file", dir.filePath("missing.log"), false},
        {"a symbolic link to its log", dir.filePath("link.log"), false},
        {"a folder", dir.path(), false},
    };
    // A request goes out through one of these two signals, depending on whether an open file goes
    // with it; both are watched so that a request sent twice is noticed.
    QSignalSpy plain(&m_controller, &XoqJsonCmdController::sendXoqCmd);
    QSignalSpy withFile(&m_controller, &XoqJsonCmdController::sendXoqCmdWithFile);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        plain.clear();
        withFile.clear();
        m_bugReport.sendBugReport("it broke", row.path);
        // A log that cannot be passed never stops the report: each row sends exactly one request.
        ASSERT_EQ(plain.size() + withFile.size(), 1);
        const QByteArray bytes = (row.passed ? withFile : plain)[0][0].toByteArray();
        // The request is the same in every row. Neither the path nor any hint of a file appears in
        // it, so the receiver learns of the log only from the descriptor.
        EXPECT_EQ(QJsonDocument::fromJson(bytes).object(),
                  (QJsonObject{{"command", "send bug report"},
                               {"params", QJsonObject{{"message", "it broke"}}}}));
        ASSERT_EQ(withFile.size(), row.passed ? 1 : 0);
        if (row.passed) {
            const XoqCmdFile passed = withFile[0][1].value<XoqCmdFile>();
            struct stat got;
            // fstat asks the open descriptor itself, so the matching inode proves which file was
            // opened, whatever its path.
            ASSERT_EQ(::fstat(passed.fd(), &got), 0);
            EXPECT_EQ(got.st_ino, own.st_ino);
            // F_GETFL returns the open mode among other flags, and O_ACCMODE keeps only the mode.
            // It must be read-only, so the receiver cannot change the log through it.
            EXPECT_EQ(::fcntl(passed.fd(), F_GETFL) & O_ACCMODE, O_RDONLY);
        }
    }
}

TEST_F(Commands, BugReportNumberOnlyWhenSaved)
{
    // The signal carries the report's number, or an empty text when nothing was saved.
    QSignalSpy sent(&m_bugReport, &XoqCmdSendBugReport::sigBugReportSent);
    deliver("send bug report", {{"bugreport_answer", "Bug report #4711 saved successfully"}});
    deliver("send bug report", {{"bugreport_answer", "Bug report #4711 rejected"}});
    deliver("send bug report", {});
    // An error reply ends the sending as well: nothing else would.
    deliver("send bug report", xoq_test::errorAnswer(5, "could not pack the logs"));
    // Four answers, four signals: the rejected, the empty and the error reply each end the sending
    // too. "#4711 saved successfully" gives "4711", while the same number with "rejected" gives an
    // empty text, so the number alone does not count as success.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0][0].toString(), "4711");
    EXPECT_EQ(sent[1][0].toString(), "");
    EXPECT_EQ(sent[2][0].toString(), "");
    EXPECT_EQ(sent[3][0].toString(), "");
}

TEST_F(Commands, SignUpErrorReplyIsAnAnswerThatCreatedNoAccount)
{
    QSignalSpy answer(&m_signUp, &XoqCmdSignUp::sigSignUpAnswer);
    // The service's words, even "User created", never make an error reply a success.
    for (const char *message : {"could not reach the site", "User created", ""}) {
        deliver("send sign up request", xoq_test::errorAnswer(4, message));
    }
    // Each of the three error replies gives one signal, the one with the empty message included,
    // so the sign-up does not stay waiting.
    ASSERT_EQ(answer.size(), 3);
    for (const QList<QVariant> &args : answer) {
        // One fixed sentence for all three; the service's own message does not show through.
        EXPECT_EQ(args[0].toString(), "The account could not be created. Please try again.");
    }
    // A site the service could not reach: what to do, never the host the toolkit names.
    deliver("send sign up request",
            {{"error", QJsonObject{{"code", -32002},
                                   {"message", "Host site.yaltovpn.example not found"},
                                   {"network_error", 3}}}});
    ASSERT_EQ(answer.size(), 4);
    // The whole text is compared, so the host name from the service's message cannot be in it.
    EXPECT_EQ(answer[3][0].toString(),
              "The server could not be found. Check your internet connection and try again.");
}

TEST_F(Commands, NewsBecomesMapsOfTexts)
{
    XoqNewsList got;
    int emissions = 0;
    // The lambda counts as well as stores, so that further down a rejected answer can be told from
    // one that delivered the same list again.
    QObject::connect(&m_news, &XoqCmdNews::sigGotNews, [&](const XoqNewsList &n) {
        got = n;
        ++emissions;
    });
    deliver("get news",
            {{"news_list", QJsonArray{QJsonObject{{"id", 7.9}, {"title", "Hi"}, {"flag", true}},
                                      QJsonObject{{"id", -2.5}, {"big", 1e19}, {"low", -3e19}}}}});
    ASSERT_EQ(emissions, 1);
    ASSERT_EQ(got.size(), 2);
    // Values of every kind become texts: 7.9 loses its fraction and gives "7", and true, neither
    // number nor text, gives an empty text but keeps its key.
    EXPECT_EQ(got[0], (QMap<QString, QString>{{"id", "7"}, {"title", "Hi"}, {"flag", ""}}));
    // Cut toward zero, not rounded down: -2.5 gives "-2", where rounding down would give "-3".
    EXPECT_EQ(got[1].value("id"), "-2");
    // Past the 64-bit range the integer part is still written out in full.
    EXPECT_EQ(got[1].value("big"), "10000000000000000000");
    EXPECT_EQ(got[1].value("low"), "-30000000000000000000");

    struct Row {
        QJsonObject result;
        const char *critical;
    };
    // One element that is not an object spoils the whole list: the second row also holds a good
    // entry, yet nothing of it is delivered.
    const QList<Row> rows{
        {{{"news_list", "none"}}, "Bad response from service"},
        {{{"news_list", QJsonArray{QJsonObject{{"a", 1}}, 5}}},
         "Error parse QJsonValue to QJsonObject"},
    };
    for (const Row &row : rows) {
        LogCapture log;
        deliver("get news", row.result);
        EXPECT_TRUE(log.contains(QtCriticalMsg, row.critical));
    }
    // Still the one signal from the good answer, so both bad ones were dropped whole.
    EXPECT_EQ(emissions, 1);

    LogCapture log;
    deliver("get news", xoq_test::errorAnswer(-4563, "Empty news list"));
    // Having no news is an ordinary state here: the error that says so must leave no log line at
    // any level.
    EXPECT_TRUE(log.lines.isEmpty()) << log.all().toStdString();
}

TEST_F(Commands, LastConnectionNeedsAValidDate)
{
    QSignalSpy spy(&m_lastConnection, &XoqCmdLastConnectionData::sigLastConnectionData);
    // Whole seconds on purpose: the text format used below has no milliseconds, so a finer time
    // would not come back equal.
    const QDateTime start(QDate(2026, 3, 7), QTime(14, 5, 9));
    deliver("get last connection data", {{"last_connection", start.toString(Qt::TextDate)}});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toDateTime(), start);

    // An empty text and a word both fail to parse, and each has to be logged instead of sent on as
    // an invalid date.
    for (const char *text : {"", "yesterday"}) {
        LogCapture log;
        deliver("get last connection data", {{"last_connection", text}});
        EXPECT_TRUE(log.contains(QtWarningMsg, "Something wrong can't parse last connection data"));
    }
    LogCapture log;
    deliver("get last connection data", {{"other", "x"}});
    // With the expected member absent, the warning shows what came in its place, here the name
    // "other".
    EXPECT_TRUE(log.contains(QtWarningMsg, "other"));
    // The three bad answers added nothing to the one valid date.
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(Commands, SimpleRelays)
{
    QSignalSpy asked(&m_android, &XoqCmdAndroidTunnel::asked);
    deliver("create android tunnel",
            {{"address", "10.8.0.2"}, {"gateway", "10.8.0.1"}, {"socket", 12}});
    ASSERT_EQ(asked.size(), 1);
    // The signal's order is address, gateway, socket; the socket stays a number, the other two are
    // texts.
    EXPECT_EQ(asked[0], (QVariantList{"10.8.0.2", "10.8.0.1", 12}));

    QSignalSpy answer(&m_signUp, &XoqCmdSignUp::sigSignUpAnswer);
    deliver("send sign up request", {{"sign_up_answer", "Check your mail"}});
    ASSERT_EQ(answer.size(), 1);
    EXPECT_EQ(answer[0][0].toString(), "Check your mail");

    LogCapture log;
    deliver("ping server", {{"host", "n1"}, {"port", 80}, {"responseTime", 42}});
    // The ping's outcome is read from the debug log; the quotes around n1 come from the way qDebug
    // prints a QString.
    EXPECT_TRUE(log.contains(QtDebugMsg, "Ping result: 42 ms \"n1\"")) << log.all().toStdString();
}

TEST_F(Commands, UserDataNeverLeaksThePassword)
{
    QSignalSpy spy(&m_userData, &XoqCmdUserData::sigUserData);
    // Captures from the first delivery to the last, so the check for the password at the end
    // covers good, incomplete and failed answers alike.
    LogCapture log;
    deliver("get user data",
            {{"user", "ann"}, {"password", "hunter2"}, {"address", "10.0.0.1"}, {"port", 80}});
    ASSERT_EQ(spy.size(), 1);
    // The password does go to the receiver of the signal, which needs it; it is the log that must
    // not hold it. The port in the answer is not passed on.
    EXPECT_EQ(spy[0], (QVariantList{"ann", "hunter2", "10.0.0.1"}));

    // Without an account the stored one must not be cleared.
    deliver("get user data", {{"address", "10.0.0.1"}, {"password", "hunter2"}});
    // A password that is a number and not a text counts as missing.
    deliver("get user data", {{"user", "ann"}, {"password", 5}});
    // What a freshly started service answers, and half an account.
    deliver("get user data", {{"user", ""}, {"password", ""}, {"address", ""}, {"port", 0}});
    deliver("get user data", {{"user", "ann"}, {"password", ""}, {"address", "10.0.0.1"}});
    // Four incomplete answers later the count is unchanged: no user, a password of the wrong type,
    // both empty, and only the password empty. Any signal here would overwrite the stored account
    // with blanks.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Not found mandatory parameter!"));

    // The password is placed beside the error, not inside it, so code that logged the whole answer
    // when reporting a failure would be caught. The sign-up reply repeats this for a second
    // command.
    QJsonObject err = xoq_test::errorAnswer(-1, "failed");
    err["password"] = "hunter2";
    deliver("get user data", err);
    deliver("send sign up request",
            {{"error", QJsonObject{{"code", 1}, {"message", "m"}}}, {"password", "hunter2"}});
    EXPECT_FALSE(log.contains("hunter2")) << log.all().toStdString();
    // The failure's own message must be logged, which shows that the password is absent by choice
    // and not because nothing was written.
    EXPECT_TRUE(log.contains(QtWarningMsg, "failed"));
}

} // namespace
