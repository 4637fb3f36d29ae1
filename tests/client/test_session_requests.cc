// Logout, stream open, receipts back, bug reports and news against the test peer.
#include "session_fixture.h"

#include <QJsonArray>

#include "hang_bound.h"

namespace {

// Drives a client session against a test peer and checks both sides of every exchange: the
// signals, return values and log lines of the session, and the requests and state the peer
// recorded. The tests differ mainly in the state they start from, which may be a saved
// control-server session, a bare key exchange or no key at all. That state decides whether the
// same call is sent, first runs a key exchange of its own, or sends nothing. Faults are set on the
// peer by route, before the request that is to meet them.
const QString kStreamSubUrl = "stream_ctl,channels=RS,enc_type=2,enc_headers=0";

TEST_F(SessionTest, LogoutIsReportedAtOnceAndReachesTheCdb)
{
    connectToCdb();
    // Copied before the logout, because the session's own cookie is expected to be empty right
    // after the call while the checks on the peer's side still need the old value.
    const QByteArray cookie = m_session->cookie().toLatin1();
    const QByteArray cdbKeyId = m_session->cdbKeyId().toLatin1();
    QSignalSpy logouted(m_session.get(), &XoqSession::logouted);
    MessageCapture log;
    // QPointer turns null when the reply object is destroyed, so the wait below can see the end of
    // the request without touching a dangling pointer.
    QPointer<QNetworkReply> reply = m_session->logoutRequest();
    ASSERT_TRUE(reply);
    // The request is still on its way here, yet the next lines already expect the signal and the
    // cleared state: the local logout does not wait for the peer's answer.
    EXPECT_TRUE(reply->isRunning());
    EXPECT_EQ(logouted.size(), 1);
    EXPECT_TRUE(m_session->cookie().isEmpty());
    EXPECT_TRUE(m_session->keyId().isEmpty());
    EXPECT_TRUE(m_session->upstreamAddress().isEmpty());
    EXPECT_EQ(m_session->upstreamPort(), 0);
    // Even with the logout request in flight, a stream open is refused with a null reply, since
    // the key is already gone.
    EXPECT_EQ(m_session->streamOpenRequest(kStreamSubUrl, QString()), nullptr);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Session was not initialized"));

    ASSERT_TRUE(waitUntil([&] { return !reply; }));
    EXPECT_TRUE(log.contains(QtInfoMsg, "Logouted"));
    const auto *out = lastRequest(testnode::route::kLogout);
    ASSERT_TRUE(out);
    // The request carries the old cookie and key id although the session no longer holds the
    // cookie by the time it arrives.
    EXPECT_EQ(out->request.header("Cookie"), cookie);
    EXPECT_EQ(out->request.header("KeyID"), cdbKeyId);
    EXPECT_EQ(out->request.body.size(), 16); // the encrypted empty text
    EXPECT_FALSE(peer().cookies.contains(cookie));
    EXPECT_EQ(log.count(QString::fromLatin1(cookie)), 0);
}

TEST_F(SessionTest, LogoutWithoutSavedSessionSendsNothingButMovesOn)
{
    ASSERT_TRUE(exchange().isNull());
    // Counted after the key exchange, so that the comparison at the end covers the logout alone.
    const int before = peer().requests.size();
    QSignalSpy logouted(m_session.get(), &XoqSession::logouted);
    EXPECT_EQ(m_session->logoutRequest(), nullptr);
    // A null reply means only that nothing was sent; the signal still comes and the key is
    // dropped, so callers can move on.
    EXPECT_EQ(logouted.size(), 1);
    EXPECT_TRUE(m_session->keyId().isEmpty());
    EXPECT_EQ(peer().requests.size(), before);
}

TEST_F(SessionTest, StreamOpenAtTheNodeGetsTheStreamGrant)
{
    connectToCdb();
    const QString cdbKeyId = m_session->keyId();
    ASSERT_TRUE(exchange().isNull()); // the node's own key exchange (the peer plays both parts)
    const auto *nodeExchange = lastRequest(testnode::route::kEncInit);
    // The second exchange goes out under the first key's id and with the login's cookie; once it
    // is done the session must hold a different key id.
    EXPECT_EQ(nodeExchange->request.header("KeyID"), cdbKeyId.toLatin1());
    EXPECT_EQ(nodeExchange->request.header("Cookie"), m_session->cookie().toLatin1());
    ASSERT_NE(m_session->keyId(), cdbKeyId);

    QByteArray answer;
    QNetworkReply *reply = m_session->streamOpenRequest(kStreamSubUrl, QString());
    ASSERT_TRUE(reply);
    // The bytes are copied in the finished handler and the wait watches that copy, so the reply is
    // not touched afterwards.
    QObject::connect(reply, &QNetworkReply::finished, [&] { answer = reply->readAll(); });
    ASSERT_TRUE(waitUntil([&] { return !answer.isEmpty(); }));
    QByteArray plain;
    // Decoding with the session key shows that both sides agree on the new key. The plaintext is
    // the stream id, a blank and the key text.
    m_session->crypt()->decode(answer, plain, XoqCrypt::KeyRoleSession);
    ASSERT_EQ(peer().streams.size(), 1);
    EXPECT_EQ(plain, peer().streams[0].id + ' ' + peer().streams[0].keyText);

    const auto *open = lastRequest(testnode::route::kStreamCtl);
    EXPECT_EQ(open->request.method, "GET");
    EXPECT_EQ(open->subUrl, kStreamSubUrl.toLatin1());
    EXPECT_TRUE(open->request.hasQuery);
    EXPECT_EQ(open->request.query.size(), 24); // the encrypted empty query
    EXPECT_EQ(open->request.header("KeyID"), m_session->keyId().toLatin1());
}

TEST_F(SessionTest, StreamOpenWithoutKeyExchangeSendsNothing)
{
    // Neither a login nor an exchange has run in this test, so there is no key to encrypt with.
    // The refusal shows in three places: a null reply, a critical log line and no request at the
    // peer.
    MessageCapture log;
    EXPECT_EQ(m_session->streamOpenRequest(kStreamSubUrl, QString()), nullptr);
    EXPECT_TRUE(peer().requests.isEmpty());
    EXPECT_TRUE(
        log.contains(QtCriticalMsg, "Can't send request to server. Session was not initialized"));
}

TEST_F(SessionTest, RequestsForTheCdbGoThereAfterTheUpstreamMovedToANode)
{
    connectToCdb();
    // A second peer on its own loopback address keeps its own record of requests, which shows
    // which of the two was asked.
    auto node = startPeer("127.0.0.3");
    ASSERT_TRUE(node);
    m_session->setUpstream(node->address(), node->port());
    ASSERT_TRUE(exchange().isNull());
    // 64 hex digits after the prefix make 32 bytes, the length of a transaction hash.
    const QString tx = "0x" + QString(64, 'a');
    m_session->sendTxBackRequest(tx);
    ASSERT_TRUE(waitUntil([&] { return !peer().txHashes.isEmpty(); }));
    EXPECT_EQ(peer().txHashes.first(), tx.toLatin1());
    // The current key now belongs to the node, so a receipt for the control server has to use the
    // key id saved from there.
    EXPECT_EQ(lastRequest(testnode::route::kTx)->request.header("KeyID"),
              m_session->cdbKeyId().toLatin1());
    EXPECT_FALSE(lastRequest(testnode::route::kTx)->request.hasQuery);
    EXPECT_EQ(node->state().requests.size(), 1); // only the node's key exchange
}

TEST_F(SessionTest, TxBackWithoutSavedSessionSendsNothing)
{
    ASSERT_TRUE(exchange().isNull());
    m_session->sendTxBackRequest("0x01");
    // The single request is the key exchange itself; the receipt added none.
    EXPECT_EQ(peer().requests.size(), 1);
}

// Waits for at least count signals, then returns the first argument of each recorded one in order
// of arrival. A failed wait marks the test as failed but still returns what has come, so a caller
// that indexes the list must check its size first.
QStringList waitForAnswers(QSignalSpy &spy, int count)
{
    EXPECT_TRUE(waitUntil([&] { return spy.size() >= count; }));
    QStringList answers;
    for (const auto &args : spy) {
        answers << args.first().toString();
    }
    return answers;
}

TEST_F(SessionTest, BugReportOverTheSavedSessionArrivesWhole)
{
    connectToCdb();
    // Larger than any fixed work buffer, so a size limit on the way would show.
    const QByteArray archive = testnode::randomBytes(600 * 1024);
    QSignalSpy answers(m_session.get(), &XoqSession::receivedBugReportAnswer);
    m_session->sendBugReport(archive);
    EXPECT_EQ(waitForAnswers(answers, 1), QStringList{"Report 1000 saved successfully"});
    ASSERT_EQ(peer().bugReports.size(), 1);
    EXPECT_EQ(peer().bugReports[0], archive);
    const auto *report = lastRequest(testnode::route::kBugReport);
    EXPECT_EQ(report->request.target, "/bugreport");
    EXPECT_EQ(report->request.header("KeyID"), m_session->cdbKeyId().toLatin1());
}

TEST_F(SessionTest, OverlappingBugReportsEachGetTheirOwnAnswer)
{
    connectToCdb();
    QSignalSpy spy(m_session.get(), &XoqSession::receivedBugReportAnswer);
    // Both reports are sent before the event loop runs again, so the second starts while the first
    // is unanswered.
    m_session->sendBugReport("first");
    m_session->sendBugReport("second");
    QStringList answers = waitForAnswers(spy, 2);
    // The order of the two answers is not fixed; sorting puts 1000 before 1001 for the comparison.
    answers.sort();
    EXPECT_EQ(answers,
              (QStringList{"Report 1000 saved successfully", "Report 1001 saved successfully"}));
}

TEST_F(SessionTest, FailedOrTimedOutBugReportAnswersWithTheErrorText)
{
    // The session is replaced before the login, as a new one has no saved session. The short
    // time-out of 300 ms lets the silent round end soon.
    m_session = makeSession(300);
    connectToCdb();
    for (const char *fault : {"status:500", "silent", "close"}) {
        setFault(peer(), testnode::route::kBugReport, fault);
        // A new spy in each round keeps the previous round's answer out of the count.
        QSignalSpy spy(m_session.get(), &XoqSession::receivedBugReportAnswer);
        m_session->sendBugReport("x");
        const QStringList answers = waitForAnswers(spy, 1);
        ASSERT_EQ(answers.size(), 1) << fault;
        EXPECT_FALSE(answers[0].isEmpty()) << fault;
        // Errors arrive through the same signal as successes, so only the text tells them apart.
        EXPECT_FALSE(answers[0].contains("saved successfully")) << fault;
    }
}

TEST_F(SessionTest, BugReportWithoutSessionRunsItsOwnKeyExchange)
{
    // With no upstream set, the report has to find a server itself; the checks below expect the
    // first control server of the list, at the peer's port.
    m_session->setUpstream(QString(), 0);
    QSignalSpy answers(m_session.get(), &XoqSession::receivedBugReportAnswer);
    m_session->sendBugReport("report");
    EXPECT_EQ(waitForAnswers(answers, 1), QStringList{"Report 1000 saved successfully"});
    EXPECT_TRUE(m_session->hasCdbSession());
    EXPECT_EQ(m_session->cdbAddress(), m_cdbs.first());
    EXPECT_EQ(m_session->cdbPort(), m_peer->port());
    const auto *report = lastRequest(testnode::route::kBugReport);
    // No login has taken place, so there is a key id but no cookie.
    EXPECT_FALSE(report->request.hasHeader("Cookie"));
    EXPECT_EQ(report->request.header("KeyID"), m_session->cdbKeyId().toLatin1());
}

TEST_F(SessionTest, BugReportWaitsForTheNextSuccessfulKeyExchange)
{
    setFault(peer(), testnode::route::kEncInit, "status:503");
    QSignalSpy answers(m_session.get(), &XoqSession::receivedBugReportAnswer);
    QSignalSpy net(m_session.get(), qOverload<QString>(&XoqSession::errorNetwork));
    m_session->sendBugReport("pending");
    // The network error marks the point where the exchange has failed. Before it, the two empty
    // checks that follow would prove nothing.
    ASSERT_TRUE(net.wait(kWaitMs));
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(peer().bugReports.isEmpty());

    peer().faults.clearAll();
    ASSERT_TRUE(exchange().isNull()); // the next connection's exchange
    EXPECT_EQ(waitForAnswers(answers, 1), QStringList{"Report 1000 saved successfully"});
    EXPECT_EQ(peer().bugReports, QVector<QByteArray>{"pending"});
    // Sent once: a later exchange sends nothing more.
    ASSERT_TRUE(exchange().isNull());
    EXPECT_EQ(peer().bugReports.size(), 1);
}

TEST_F(SessionTest, NewsIsPulledFromTheFirstCdb)
{
    QSignalSpy news(m_session.get(), &XoqSession::sigReceivedNewsMessage);
    m_session->getNews();
    ASSERT_TRUE(news.wait(kWaitMs));
    const QJsonDocument doc = news.first().first().value<QJsonDocument>();
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(doc.array().size(), 2);
    const auto *request = lastRequest(testnode::route::kNews);
    EXPECT_EQ(request->request.method, "GET");
    EXPECT_EQ(request->request.header("Content-Type"), "text/plain");
    // The news request carries nothing of the session: no cookie, no key id, and a User-Agent
    // other than kUserAgent.
    EXPECT_FALSE(request->request.hasHeader("Cookie"));
    EXPECT_FALSE(request->request.hasHeader("KeyID"));
    EXPECT_NE(request->request.header("User-Agent"), kUserAgent.toLatin1());
}

TEST_F(SessionTest, BadNewsAnswersAreOnlyLogged)
{
    m_session->setNewsTimeout(300);
    // An answer that arrives but cannot be used is logged as critical, a request that fails or
    // times out as a warning.
    struct Row {
        const char *fault;
        QtMsgType type;
        const char *logged;
    } rows[] = {
        {"json:{\"news\": []}", QtCriticalMsg, "Error parse response. Must be array"},
        {"garbage", QtCriticalMsg, "Can't parse server response to JSON: "},
        {"status:503", QtWarningMsg, "Error on pulling the news"},
        {"silent", QtWarningMsg, "Error on pulling the news"},
    };
    for (const Row &row : rows) {
        setFault(peer(), testnode::route::kNews, row.fault);
        QSignalSpy news(m_session.get(), &XoqSession::sigReceivedNewsMessage);
        MessageCapture log;
        m_session->getNews();
        // No signal comes for a bad answer, so the wait watches the log; once the line is there,
        // the news spy must still be empty.
        EXPECT_TRUE(waitUntil([&] { return log.contains(row.type, row.logged); })) << row.fault;
        EXPECT_TRUE(news.isEmpty()) << row.fault;
    }
}

} // namespace
