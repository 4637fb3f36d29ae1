// The sign-up on the product's web site: the test peer's site over TLS with a certificate
// authority made for the test.
#include "session_fixture.h"

#include "hang_bound.h"
#include "test_tls.h"

#include <QNetworkReply>

using testnode::SiteServer;

namespace {

// Sends sign-ups to the test peer's web site over TLS and compares what the session reports with
// what the site received. The fixture makes a certificate authority, starts a peer with its
// certificate and points the session at that site's port. The signUp helpers turn both outcomes,
// an answer text or a network failure, into strings that a table of rows can hold. A test that
// needs the site to answer must first call trust() on the authority, or the TLS handshake fails.
const QString kSiteHost = "127.0.0.1";

class SignUpTest : public SessionTest {
  protected:
    // Does the whole set-up itself instead of calling the base class, because the peer needs the
    // certificate files in its configuration before it starts. The order matters: certificate,
    // peer, session, and then the site port read from the running peer. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_ca.make({kSiteHost}, &error)) << error.toStdString();
        testnode::PeerConfig config;
        config.address = QHostAddress(XoqDataLocal::instance()->cdbServers.value(0));
        config.siteAddress = QHostAddress(kSiteHost);
        config.certificateFile = m_ca.certificateFile();
        config.keyFile = m_ca.keyFile();
        m_peer = std::make_unique<testnode::TestNode>(config);
        ASSERT_TRUE(m_peer->start(&error)) << error.toStdString();
        m_cdbs = XoqDataLocal::instance()->cdbServers;
        m_session = makeSession(kRequestTimeoutMs);
        m_session->setSitePort(m_peer->sitePort());
    }

    // The site's answers; a request that failed on the network gives "failed <QNetworkReply
    // error>", for the window words that failure itself.
    QStringList signUp(const QStringList &hosts, const QString &email, const QString &password)
    {
        QStringList out;
        // Both connections hang on this local object. When the helper returns they are cut, so the
        // lambdas cannot write to out after it is gone, and repeated calls do not pile up
        // handlers.
        QObject context;
        QObject::connect(m_session.get(), &XoqSession::sigSignUpAnswer, &context,
                         [&](const QString &a_answer) { out << a_answer; });
        QObject::connect(m_session.get(), &XoqSession::sigSignUpFailed, &context,
                         [&](int a_error, const QString &a_text) {
                             EXPECT_FALSE(a_text.isEmpty());
                             out << QStringLiteral("failed %1").arg(a_error);
                         });
        // All requests are started before the wait, so they overlap, and the result lists outcomes
        // in order of arrival rather than in the order of hosts.
        for (const QString &host : hosts) {
            m_session->sendSignUpRequest(host, email, password);
        }
        EXPECT_TRUE(waitUntil([&] { return out.size() >= hosts.size(); }));
        return out;
    }
    QString signUp(const QString &email, const QString &password)
    {
        // value(0) gives an empty string if no answer came, where plain indexing would go out of
        // range.
        return signUp(QStringList{kSiteHost}, email, password).value(0);
    }

    // Made anew for each test and not trusted by SetUp, so a test chooses with trust() whether the
    // handshake can succeed.
    TestCertificateAuthority m_ca;
};

TEST_F(SignUpTest, CertificateChecksStayOn)
{
    EXPECT_EQ(signUp("new@example.org", "secret123"),
              QStringLiteral("failed %1").arg(QNetworkReply::SslHandshakeFailedError));
    EXPECT_TRUE(peer().requests.isEmpty()); // the handshake failed before any request
}

TEST_F(SignUpTest, SignUpSucceedsAndEachRefusalIsPassedOn)
{
    m_ca.trust();
    // The rows run in order against the same accounts: the second is refused because the first has
    // already taken the address. The first password holds characters with a meaning of their own
    // in a form body, and the last row has letters outside ASCII.
    struct Row {
        QString email;
        QString password;
        QString answer;
    } rows[] = {
        {"new@example.org", "pa&ss=w+o%rd x", "User created"},
        {"new@example.org", "another123", SiteServer::kTaken},
        {"not-an-address", "another123", SiteServer::kInvalidEmail},
        {"short@example.org", "12345", SiteServer::kShortPassword},
        {QString::fromUtf8("jürgen@example.org"), QString::fromUtf8("größer123"), "User created"},
    };
    MessageCapture log;
    for (const Row &row : rows) {
        EXPECT_EQ(signUp(row.email, row.password), row.answer) << row.email.toStdString();
    }
    // Neither the passwords nor the form that carries them are logged.
    for (const QString &secret : {rows[0].password, QString("pa%26ss%3Dw%2Bo%25rd%20x"),
                                  rows[1].password, rows[4].password}) {
        EXPECT_EQ(log.count(secret), 0) << secret.toStdString();
    }

    EXPECT_TRUE(peer().accounts.matches("new@example.org", "pa&ss=w+o%rd x"));
    EXPECT_TRUE(peer().accounts.matches(QString::fromUtf8("jürgen@example.org"),
                                        QString::fromUtf8("größer123")));
    // Nothing but sign-ups has been sent so far, so the first and last requests belong to the
    // first and last rows.
    const auto &first = peer().requests.first().request;
    EXPECT_EQ(first.target, "/wp-json/xoqvpn/v1/register/");
    // In the password, & becomes %26, = becomes %3D, + becomes %2B, % becomes %25 and the blank
    // %20. Left as it is, the & would end the field after "pa".
    EXPECT_EQ(first.body, "email=new%40example.org&password=pa%26ss%3Dw%2Bo%25rd%20x");
    EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(first.hasHeader("Cookie"));
    EXPECT_FALSE(first.hasHeader("KeyID"));
    EXPECT_NE(first.header("User-Agent"), kUserAgent.toLatin1());
    // Letters are escaped byte by byte in UTF-8, so ü takes two escapes, %C3%BC.
    EXPECT_EQ(peer().requests.last().request.body,
              "email=j%C3%BCrgen%40example.org&password=gr%C3%B6%C3%9Fer123");

    // The new account logs in, blank in the password and all.
    ASSERT_TRUE(exchange().isNull());
    EXPECT_TRUE(login("new@example.org", "pa&ss=w+o%rd x").isNull());
}

TEST_F(SignUpTest, AnswersOfOtherShapesGiveTheirText)
{
    m_ca.trust();
    // Only a message inside the result object is passed on. "User created" in another place gives
    // an empty answer rather than a success, and so does a body that cannot be read, while HTTP
    // errors and time-outs come through the failure signal.
    struct Row {
        const char *fault;
        QString answer;
    } rows[] = {
        {"json:{\"result\": {\"message\": \"Try later\"}}", "Try later"},
        {"json:{\"result\": \"User created\"}", ""},
        {"json:{\"message\": \"User created\"}", ""},
        {"garbage", ""},
        {"status:500", QStringLiteral("failed %1").arg(QNetworkReply::InternalServerError)},
        // the time-out's abort
        {"silent", QStringLiteral("failed %1").arg(QNetworkReply::OperationCanceledError)},
    };
    for (const Row &row : rows) {
        // Only the silent peer is to outlast the time-out; a busy machine may take long to answer.
        const bool silent = QByteArray(row.fault) == "silent";
        m_session->setSignUpTimeout(silent ? 300 : hangBoundMs());
        setFault(peer(), testnode::route::kSignUp, row.fault);
        EXPECT_EQ(signUp("a@example.org", "secret123"), row.answer) << row.fault;
    }
}

TEST_F(SignUpTest, OverlappingSignUpsEachGetTheirOwnAnswer)
{
    m_ca.trust();
    // Nothing listens on the second address, so its sign-up fails while the first succeeds.
    QStringList answers = signUp({kSiteHost, "127.0.0.4"}, "new@example.org", "secret123");
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.count("User created"), 1);
    // Either sign-up may finish first, so the success is counted and removed before the remaining
    // entry is compared.
    answers.removeAll("User created");
    EXPECT_EQ(answers,
              QStringList{QStringLiteral("failed %1").arg(QNetworkReply::ConnectionRefusedError)});
}

TEST_F(SignUpTest, HostThatGivesNoUrlIsAnsweredAtOnce)
{
    // The refusal comes through the answer signal, as the missing "failed" prefix shows, and needs
    // no trusted certificate because nothing is sent.
    EXPECT_EQ(signUp(QStringList{QString()}, "new@example.org", "secret123"),
              QStringList{"Can't send sign-up request"});
    EXPECT_TRUE(peer().requests.isEmpty());
}

} // namespace
