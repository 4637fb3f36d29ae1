// Every time-out and malformed answer of the key exchange and the login ends in the session's
// error signal, and the session works again once the peer behaves.
#include "session_fixture.h"

#include "hang_bound.h"

namespace {

// Long enough for a full exchange under a loaded sanitizer build, short enough for the
// silent rows to stay quick; "slow" answers only well after it.
constexpr int kShortTimeoutMs = 1500;

TEST_F(SessionTest, KeyExchangeFaultsEndInTheirErrorAndTheSessionStaysUsable)
{
    m_session = makeSession(kShortTimeoutMs);
    struct Row {
        const char *fault;
        const char *error; // what exchange() reports, up to the toolkit's own text
    } rows[] = {
        {"silent", "net 6543: "}, // the request time-out aborts the reply
        {"slow:3000", "net 6543: "},
        {"close", "net: "},
        {"status:503", "net: "},
        {"empty", "enc: Empty enc reply"},
        {"garbage", "enc: Can't parse response from server"},
        {"json:{\"error\": \"Server is busy\"}", "enc: Server is busy"},
        {"json:{\"error\": 17}", "enc: "},
        {"json:{\"encrypt_id\": \"YWJj\"}", "enc: Bad response from server"},
        {"json:{\"encrypt_id\": \"YQpi\", \"encrypt_msg\": \"\"}", "enc: Bad response from server"},
        {"bob-size:2047", "enc: Bad length encrypt message from server"},
        {"bob-size:2049", "enc: Bad length encrypt message from server"},
    };
    for (const Row &row : rows) {
        ASSERT_TRUE(exchange().isNull()) << "before " << row.fault;
        const QString keyId = m_session->keyId();
        setFault(peer(), testnode::route::kEncInit, row.fault);
        const QString error = exchange();
        EXPECT_TRUE(error.startsWith(row.error)) << row.fault << ": " << error.toStdString();
        // The key id stays that of the key still in use.
        EXPECT_EQ(m_session->keyId(), keyId) << row.fault;
        peer().faults.clearAll();
    }
    ASSERT_TRUE(exchange().isNull());
    EXPECT_TRUE(login().isNull());
}

TEST_F(SessionTest, ClosedPortAndMissingPeerRefuseWithTheCode)
{
    m_peer->closeControlPort();
    EXPECT_TRUE(exchange().startsWith("net 6543: "));
    m_session->setUpstream("127.0.0.3", m_peer->port());
    EXPECT_TRUE(exchange().startsWith("net 6543: "));
}

TEST_F(SessionTest, LoginFaultsEndInTheirErrorAndTheSessionStaysUsable)
{
    m_session = makeSession(kShortTimeoutMs);
    ASSERT_TRUE(exchange().isNull());
    struct Row {
        const char *fault;
        const char *error;
    } rows[] = {
        // No answer at all, told apart from an error page and from an answer that is broken.
        {"silent", "No answer from the control server"},
        {"slow:3000", "No answer from the control server"},
        {"close", "No answer from the control server"},
        {"status:500", "Error page from the control server"},
        {"status:404", "Error page from the control server"},
        {"empty", "Wrong answer from server"},
        {"garbage", "Authorization error"},   // not a ciphertext: decodes to nothing
        {"wrong-key", "Authorization error"}, // decodes to garbage or nothing
    };
    for (const Row &row : rows) {
        setFault(peer(), testnode::route::kLogin, row.fault);
        EXPECT_EQ(login(), row.error) << row.fault;
        peer().faults.clearAll();
        EXPECT_TRUE(login().isNull()) << "after " << row.fault;
    }
}

TEST_F(SessionTest, RequestTimeoutIsLogged)
{
    m_session = makeSession(kShortTimeoutMs);
    setFault(peer(), testnode::route::kEncInit, "silent");
    MessageCapture log;
    EXPECT_TRUE(exchange().startsWith("net 6543: "));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Request timeout"));
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Network error: "));
}

TEST_F(SessionTest, RestartOfTheHttpClientCancelsAPendingExchange)
{
    setFault(peer(), testnode::route::kEncInit, "silent");
    QSignalSpy served(m_peer.get(), &testnode::TestNode::served);
    QSignalSpy failed(m_session.get(), qOverload<int, QString>(&XoqSession::errorNetwork));
    m_session->requestServerPublicKey();
    ASSERT_TRUE(served.wait(kWaitMs));
    XoqConnectClient::instance()->restart();
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed.first().first().toInt(), 6543);
    peer().faults.clearAll();
    EXPECT_TRUE(exchange().isNull());
}

TEST_F(SessionTest, UpstreamThatGivesNoUrlReportsANetworkError)
{
    m_session->setUpstream("bad host/name", 80);
    QSignalSpy net(m_session.get(), qOverload<QString>(&XoqSession::errorNetwork));
    EXPECT_EQ(m_session->requestServerPublicKey(), nullptr);
    EXPECT_EQ(net.size(), 1);
}

} // namespace
