// The shared HTTP client against a loopback server: headers as sent, refused hosts and header
// values, the reply time-out, a closed port, bodies over the limit and slow ones, the restart,
// and the ping and node-list adapters on top of it.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "hang_bound.h"
#include "local_http_server.h"
#include "message_capture.h"
#include "test_client_core.h"
#include "xoq_connect_client.h"
#include "xoq_http_ping.h"
#include "xoq_reply_guards.h"
#include "xoq_servers_list_reply.h"

namespace {

// A numeric address, so that no name look-up takes part in these tests.
const QString kLocal = "127.0.0.1";

// Waits for the reply to finish and keeps what its handler would see.
struct Outcome {
    // Needs a reply that is not null and has not finished yet, as finished is emitted once. The
    // handler keeps a pointer to this object, so an Outcome must stay in place until its reply is
    // done.
    explicit Outcome(QNetworkReply *watched) : reply(watched)
    {
        QObject::connect(watched, &QNetworkReply::finished, [this, watched] {
            error = watched->error();
            // The body has to be read within the handler, because the client deletes finished
            // replies and there may be nothing to read once wait() returns.
            bodyRead = XoqReplyBodyLimit::read(watched, body);
            tooLarge = XoqReplyBodyLimit::exceeded(watched);
            done = true;
        });
    }
    // Waits on the flag and not on the reply, which may already be deleted by then. False means
    // that the reply did not finish in time.
    bool wait()
    {
        return waitUntil([this] { return done; });
    }

    // Turns null when the client deletes the reply, which lets a test check that this happens.
    QPointer<QNetworkReply> reply;
    bool done = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    bool bodyRead = false;
    bool tooLarge = false;
};

TEST(HttpClient, HeadersAsSent)
{
    LocalHttpServer server;
    XoqConnectClient client;

    const XoqHeaderList headers = {{"KeyID", "abc123"}, {"User-Agent", "Yalto test"}};
    Outcome listed(client.requestGet(kLocal, server.port(), "/db?x=1", false, &headers));
    // Each request is waited for before the next is sent, so the indexes into server.requests
    // below follow the order of sending.
    ASSERT_TRUE(listed.wait());
    Outcome plain(client.requestGet(kLocal, server.port(), "/server-info/version", false));
    ASSERT_TRUE(plain.wait());
    const XoqHeaderList typed = {{"Content-Type", "application/octet-stream"}};
    Outcome posted(client.requestPost(kLocal, server.port(), "/bug", "body bytes", false, &typed));
    ASSERT_TRUE(posted.wait());

    ASSERT_EQ(server.requests.size(), 3);
    const QByteArray first = server.requests[0];
    EXPECT_TRUE(first.startsWith("GET /db?x=1 HTTP/1.1\r\n")) << first.constData();
    EXPECT_TRUE(first.contains("\r\nKeyID: abc123\r\n"));
    EXPECT_TRUE(first.contains("\r\nUser-Agent: Yalto test\r\n"));
    // Headers go out in the order of the list.
    EXPECT_LT(first.indexOf("KeyID:"), first.indexOf("User-Agent:"));
    // A list takes the place of the default header: no Content-Type is sent here, while the
    // request made without a list gets text/plain.
    EXPECT_FALSE(first.toLower().contains("content-type"));

    const QByteArray second = server.requests[1];
    EXPECT_TRUE(second.startsWith("GET /server-info/version HTTP/1.1\r\n"));
    EXPECT_TRUE(second.contains("\r\nContent-Type: text/plain\r\n"));

    const QByteArray third = server.requests[2];
    EXPECT_TRUE(third.startsWith("POST /bug HTTP/1.1\r\n"));
    EXPECT_TRUE(third.contains("\r\nContent-Type: application/octet-stream\r\n"));
    EXPECT_TRUE(third.endsWith("\r\n\r\nbody bytes"));
    EXPECT_EQ(plain.body, "ok");
    EXPECT_TRUE(waitUntil([&] { return !listed.reply && !plain.reply && !posted.reply; }))
        << "finished replies are deleted";
}

TEST(HttpClient, RefusesHostsAndHeadersThatWouldChangeTheRequest)
{
    XoqConnectClient client;
    // Put into a URL, a slash, question mark or hash would end the host early, and an at sign
    // would make the part before it a user name. The empty host and the one with a space are no
    // hosts at all.
    const char *hosts[] = {"evil.example/x", "user@host", "host?q", "host#f", "", "a b"};
    for (const char *host : hosts) {
        // A new capture for each host, so that a message logged for an earlier one cannot satisfy
        // the check.
        MessageCapture log;
        EXPECT_EQ(client.requestGet(host, 80, "/", false), nullptr) << host;
        EXPECT_TRUE(log.contains(QtCriticalMsg, "Bad URL")) << host;
    }
    // A line break in a value would start a header of its own, as X-Injected shows, and a colon in
    // a name would end the name early. Characters outside ASCII, a null character and an empty
    // name are refused too.
    const XoqHeaderList bad[] = {
        {{"Cookie", "a\r\nX-Injected: 1"}},
        {{"KeyID", "line\nbreak"}},
        {{"Cookie", QString::fromUtf8("caf\u00e9")}},
        {{"Na:me", "v"}},
        {{"", "v"}},
        {{"Stream", QString(QChar(0))}},
    };
    for (const XoqHeaderList &headers : bad) {
        MessageCapture log;
        // One bad header refuses the whole request; it is not sent with that header left out.
        EXPECT_EQ(client.requestGet(kLocal, 80, "/", false, &headers), nullptr);
        EXPECT_TRUE(log.contains(QtCriticalMsg, "Bad header"));
    }
    // Spaces, semicolons, equals signs and slashes must pass, since ordinary cookies hold them;
    // 0x80 is the first byte value beyond ASCII.
    EXPECT_TRUE(XoqConnectClient::isSafeHeaderValue(QByteArray("session=0a1B; path=/")));
    EXPECT_FALSE(XoqConnectClient::isSafeHeaderValue(QByteArray("\x80")));
}

TEST(HttpClient, PortIsAlwaysWrittenAndIpv6IsBracketed)
{
    LocalHttpServer server;
    XoqConnectClient client;
    QNetworkReply *reply = client.requestGet(kLocal, 80, "/p", false);
    ASSERT_NE(reply, nullptr);
    // Port 80 is the default for http and 443 for https, yet both stay visible in the address.
    EXPECT_EQ(reply->url().toString(), "http://127.0.0.1:80/p");
    reply->abort();
    // Names under .invalid are reserved and never resolve, so this request reaches no real server.
    QNetworkReply *secure = client.requestGet("example.invalid", 443, "/q?a=b", true);
    ASSERT_NE(secure, nullptr);
    EXPECT_EQ(secure->url().toString(), "https://example.invalid:443/q?a=b");
    secure->abort();
    // Without brackets the colons of the address would be taken for the one before the port.
    // host() gives the address back without them.
    QNetworkReply *six = client.requestGet("::1", server.port(), "/", false);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->url().host(), "::1");
    six->abort();
}

TEST(HttpClient, TimeoutAbortsASilentServer)
{
    LocalHttpServer server(LocalHttpServer::Mode::Silent);
    XoqConnectClient client;
    MessageCapture log;
    QNetworkReply *reply = client.requestGet(kLocal, server.port(), "/", false);
    // The guard is not kept or deleted here; the next test shows that it goes away by itself.
    new XoqReplyTimeout(reply, 50);
    Outcome outcome(reply);
    ASSERT_TRUE(outcome.wait());
    // An abort still emits finished, so the caller learns of the time-out through its usual
    // handler, as a cancelled operation.
    EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Request timeout"));
}

TEST(HttpClient, AnswerBeforeTimeoutRemovesTheGuard)
{
    LocalHttpServer server;
    XoqConnectClient client;
    MessageCapture log;
    QNetworkReply *reply = client.requestGet(kLocal, server.port(), "/", false);
    // A minute is far longer than a loopback answer takes, so the guard can only go away here
    // because the reply finished.
    QPointer<XoqReplyTimeout> guard = new XoqReplyTimeout(reply, 60000);
    Outcome outcome(reply);
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(log.count("Request processed"), 1);
    EXPECT_EQ(log.count("Request timeout"), 0);
}

TEST(HttpClient, ClosedPortIsRefused)
{
    XoqConnectClient client;
    Outcome outcome(client.requestGet(kLocal, closedPort(), "/", false));
    ASSERT_TRUE(outcome.wait());
    // The refusal arrives as an error on the reply: requestGet itself returned a valid one.
    EXPECT_EQ(outcome.error, QNetworkReply::ConnectionRefusedError);
}

TEST(HttpClient, BodiesOverTheLimitAreCutOff)
{
    const LocalHttpServer::Mode modes[] = {LocalHttpServer::Mode::HugeWithLength,
                                           LocalHttpServer::Mode::HugeStream};
    for (const auto mode : modes) {
        LocalHttpServer server(mode);
        XoqConnectClient client;
        QNetworkReply *reply = client.requestGet(kLocal, server.port(), "/", false);
        // Set before the event loop runs, so that the limit of 262144 bytes holds from the first
        // byte on.
        XoqReplyBodyLimit::attach(reply, 256 * 1024);
        Outcome outcome(reply);
        ASSERT_TRUE(outcome.wait());
        // The error below is the same as after a time-out, so this flag is what tells a body that
        // was too large from one that was too slow. Nothing of the cut body is handed out.
        EXPECT_TRUE(outcome.tooLarge);
        EXPECT_FALSE(outcome.bodyRead);
        EXPECT_TRUE(outcome.body.isEmpty());
        EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
    }
}

TEST(HttpClient, SlowBodyArrivesWhole)
{
    // The numbers 0 to 1999, each with a comma, make 8890 bytes (6890 digits and 2000 commas). As
    // no two numbers are alike, a lost or swapped piece would show.
    QByteArray body;
    for (int i = 0; i < 2000; ++i) {
        body += QByteArray::number(i) + ',';
    }
    LocalHttpServer server(LocalHttpServer::Mode::Slow, body);
    XoqConnectClient client;
    QNetworkReply *reply = client.requestGet(kLocal, server.port(), "/", false);
    new XoqReplyTimeout(reply, 10000);
    Outcome outcome(reply);
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    // No limit was attached to this reply, and read() still succeeds.
    EXPECT_TRUE(outcome.bodyRead);
    EXPECT_EQ(outcome.body, body);
}

TEST(HttpClient, SlowBodyPastItsTimeoutIsAborted)
{
    LocalHttpServer server(LocalHttpServer::Mode::Slow, QByteArray(100000, 'z'));
    XoqConnectClient client;
    QNetworkReply *reply = client.requestGet(kLocal, server.port(), "/", false);
    // The time covers the body as well as the headers: a reply still arriving after 40 ms is
    // aborted.
    new XoqReplyTimeout(reply, 40);
    Outcome outcome(reply);
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
}

TEST(HttpClient, RestartCancelsPendingRequests)
{
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    LocalHttpServer answering;
    XoqConnectClient client;
    QNetworkAccessManager *before = client.manager();
    Outcome pending(client.requestGet(kLocal, silent.port(), "/", false));
    // Makes sure that the request has reached the server, so the restart meets one that is really
    // under way.
    ASSERT_TRUE(waitUntil([&] { return silent.requests.size() == 1; }));

    client.restart();
    ASSERT_TRUE(pending.wait());
    EXPECT_EQ(pending.error, QNetworkReply::OperationCanceledError);
    // The restart puts a new manager in place, so a pointer taken from manager() must not be used
    // across it.
    EXPECT_NE(client.manager(), before);

    Outcome next(client.requestGet(kLocal, answering.port(), "/", false));
    ASSERT_TRUE(next.wait());
    EXPECT_EQ(next.error, QNetworkReply::NoError);
}

TEST(HttpClient, GuardOnAClosedReplyRestartsTheClient)
{
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    XoqConnectClient client;
    // An unrelated request to a server that stays silent: its cancellation below is the sign that
    // the whole client was restarted.
    Outcome other(client.requestGet(kLocal, silent.port(), "/", false));
    QNetworkReply *closed = client.requestGet(kLocal, silent.port(), "/", false);
    closed->abort();
    MessageCapture log;
    // The minute plays no part: the reply has already finished, and the message is checked without
    // any waiting, so the guard acts while it is being made.
    new XoqReplyTimeout(closed, 60000);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Request is already closed"));
    ASSERT_TRUE(other.wait());
    EXPECT_EQ(other.error, QNetworkReply::OperationCanceledError);
}

TEST(HttpPing, AnswerRefusalAndBadHost)
{
    // sendRequest is given no client, so the holder has to make the shared one first.
    TestClientCore clientCore;
    LocalHttpServer server(LocalHttpServer::Mode::Answer, "any body");
    const struct {
        QString host;
        quint16 port;
        bool answers;
        QNetworkReply::NetworkError error;
    } cases[] = {
        {kLocal, server.port(), true, QNetworkReply::NoError},
        {kLocal, closedPort(), false, QNetworkReply::ConnectionRefusedError},
        {"bad/host", 80, false, QNetworkReply::ProtocolUnknownError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        XoqHttpPingNetworkReply *ping = XoqHttpPing::sendRequest(c.host, c.port);
        EXPECT_EQ(ping->host(), c.host);
        // The spies are attached after the request was sent. That works even for the bad host,
        // where no request exists, because its failure is signalled later and not from within
        // sendRequest.
        QSignalSpy answered(ping, &XoqHttpPingNetworkReply::sigResponse);
        QSignalSpy failed(ping, &XoqHttpPingNetworkReply::sigNetworkError);
        ASSERT_TRUE(waitUntil([&] { return answered.count() + failed.count() > 0; }));
        EXPECT_EQ(answered.count(), c.answers ? 1 : 0);
        if (c.answers) {
            // On loopback the measured time may well be zero.
            EXPECT_GE(answered[0][0].toLongLong(), 0);
        } else {
            EXPECT_EQ(failed[0][0].value<QNetworkReply::NetworkError>(), c.error);
        }
    }
    EXPECT_TRUE(server.requests.value(0).contains("Content-Type: text/plain"));
}

TEST(ServersListReply, ShapesOfTheAnswer)
{
    // Only the outer shape counts here: an array of a number and a string passes. The last body
    // repeats a name within one object and is refused as a parse error, not quietly reduced to one
    // value.
    const struct {
        QByteArray body;
        bool array;
        const char *logged;
    } cases[] = {
        {"[]", true, nullptr},
        {"[1, \"x\"]", true, nullptr},
        {"{}", false, "Error parse response. Must be array"},
        {"[", false, "Can't parse server response to JSON: "},
        {R"([{"name": [1], "name": [1], "name": [1]}])", false,
         "Can't parse server response to JSON: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.constData());
        LocalHttpServer server(LocalHttpServer::Mode::Answer, c.body);
        XoqConnectClient client;
        auto *watch = new XoqServersListNetworkReply(
            client.requestGet(kLocal, server.port(), "/nodelist", false));
        QSignalSpy ok(watch, &XoqServersListNetworkReply::sigResponse);
        QSignalSpy bad(watch, &XoqServersListNetworkReply::sigParseResponseError);
        MessageCapture log;
        // Waits for either signal, so that a wrong outcome fails at the counts below instead of
        // running into the bound.
        ASSERT_TRUE(waitUntil([&] { return ok.count() + bad.count() > 0; }));
        EXPECT_EQ(ok.count(), c.array ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, c.logged));
        }
    }
    const struct {
        QString host;
        quint16 port;
        QNetworkReply::NetworkError error;
    } failures[] = {
        {kLocal, closedPort(), QNetworkReply::ConnectionRefusedError},
        // No control-server address at all: the request cannot even be built.
        {"", 80, QNetworkReply::ProtocolUnknownError},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.host.toStdString());
        XoqConnectClient client;
        // For the empty host requestGet returns null, and the adapter takes that and reports it
        // like any other network error. The signal comes after construction, so the spy below
        // still catches it.
        QPointer<XoqServersListNetworkReply> watch =
            new XoqServersListNetworkReply(client.requestGet(f.host, f.port, "/nodelist", false));
        QSignalSpy failed(watch.data(), &XoqServersListNetworkReply::sigNetworkError);
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed[0][0].value<QNetworkReply::NetworkError>(), f.error);
        // The adapter deletes itself after reporting, so callers must not keep a plain pointer to
        // it.
        EXPECT_TRUE(waitUntil([&] { return watch.isNull(); })) << "nothing is left over";
    }
}

} // namespace
