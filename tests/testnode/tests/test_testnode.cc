// The test peer spoken to from the wire formats alone: an MSRLN Alice made with the platform
// library, requests sent with the toolkit's HTTP client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include "hang_bound.h"
#include "test_node.h"
#include "test_tls.h"
#include "wire_client.h"
#include "xoq_enc_key.h"

using namespace testnode;

namespace {

// Takes the client's part against a peer running in the same process, then looks into the peer's
// state to confirm what each request did. The steps build on one another: exchange() yields a
// cipher and a key id, login() uses both to get a cookie, and opening a stream needs the key id
// and the cookie and returns the stream's id and key. Faults added to the state replace or delay
// the answer of a named route. The last two tests do without the fixture and cover the HTTP
// listener alone and the site served over TLS.
const QString kKeyExchangePath =
    "/enc_init/bm1n7ef35h98cztkg?enc_type=2,pkey_exchange_type=11,pkey_exchange_size=1824";

// What is left of a reply once it is deleted. The status stays 0 when no HTTP answer came, as with
// a refused connection, so error has to be checked for that.
struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

class PeerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        PeerConfig config;
        m_node = std::make_unique<TestNode>(config);
        m_node->state().accounts.add("ann@example.org", "s3cret pass");
        QString error;
        ASSERT_TRUE(m_node->start(&error)) << error.toStdString();
    }

    // A null body sends a GET; a pointer to a body, even an empty one, sends a POST.
    Answer send(const QString &path, const QByteArray *body,
                const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(
            QUrl(QString("http://127.0.0.1:%1%2").arg(m_node->port()).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        for (const auto &h : headers) {
            request.setRawHeader(h.first, h.second);
        }
        QNetworkReply *reply = body ? m_nam.post(request, *body) : m_nam.get(request);
        // No event loop runs between the request and this line, so finished() cannot be missed.
        // The wait then runs the loop that carries the request out and the answer in.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The fatal ASSERT macros return from the function without a value, so a helper that
        // returns something has to use EXPECT.
        EXPECT_TRUE(finished.wait(hangBoundMs()));
        Answer a{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 reply->readAll()};
        delete reply;
        return a;
    }

    // Alice's half of the key exchange; the session key, or null when the peer refused.
    std::unique_ptr<PeerCipher> exchange(QByteArray *keyId)
    {
        xoq_enc_key_t *alice =
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_MSRLN, nullptr, 0, nullptr, 0, 0);
        const QByteArray message(static_cast<const char *>(alice->pub), int(alice->pub_size));
        const QByteArray body = message.toBase64();
        const Answer a = send(kKeyExchangePath, &body);
        const QJsonObject json = QJsonDocument::fromJson(a.body).object();
        const QByteArray bob = QByteArray::fromBase64(json["encrypt_msg"].toString().toLatin1());
        *keyId = QByteArray::fromBase64(json["encrypt_id"].toString().toLatin1());
        std::unique_ptr<PeerCipher> cipher;
        // The size is tested first, so a message of any length but 2048 is not handed to the
        // library at all.
        if (bob.size() == 2048 &&
            alice->alice_shared_key(alice, alice->priv, size_t(bob.size()), bob.constData()) == 1) {
            // Once alice_shared_key() has returned 1, the session key is read from the first 32
            // bytes at alice->priv. QByteArray copies them, which has to happen before the key is
            // deleted below.
            cipher = std::make_unique<PeerCipher>(
                QByteArray(static_cast<const char *>(alice->priv), 32), *keyId);
        }
        xoq_enc_key_delete(alice);
        return cipher;
    }

    // Both parts are encrypted on their own and then written in the URL-safe base64 alphabet.
    // Plain base64 can contain "/" and "+", and a "/" would split the path in the wrong place.
    static QString encodedPath(const PeerCipher &cipher, const QString &path, const QByteArray &sub,
                               const QByteArray &query)
    {
        return path + "/" + cipher.encrypt(sub).toBase64(QByteArray::Base64UrlEncoding) + "?" +
               cipher.encrypt(query).toBase64(QByteArray::Base64UrlEncoding);
    }

    // Returns the decrypted answer, for refused logins too: their codes come back encrypted like
    // the cookie does. The KeyID header tells the peer which session key to use.
    QByteArray login(const PeerCipher &cipher, const QByteArray &keyId, const QByteArray &words)
    {
        const QByteArray body = cipher.encrypt(words);
        const Answer a =
            send(encodedPath(cipher, "/db", "auth", "login"), &body, {{"KeyID", keyId}});
        QByteArray plain;
        EXPECT_TRUE(cipher.decrypt(a.body, plain)) << a.status;
        return plain;
    }

    QNetworkAccessManager m_nam;
    std::unique_ptr<TestNode> m_node;
};

TEST_F(PeerTest, KeyExchangeThenLoginAnswersEachCase)
{
    QByteArray keyId;
    const auto cipher = exchange(&keyId);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(keyId.size(), 16);

    // The account's password contains a blank, so the peer cannot take each blank as the end of a
    // field. The last three rows tell the refusals apart: 0xf2 for a wrong password, 0xf3 for an
    // unknown account and 0xf6 for too few words.
    struct Row {
        QByteArray words;
        QByteArray answerStart;
    } rows[] = {
        {"ann@example.org s3cret pass 127.0.0.1", "<auth_info><cookie>"},
        {"ann@example.org s3cret pass 127.0.0.1 cHVia2V5", "<auth_info><cookie>"},
        {"ann@example.org s3cret pass 127.0.0.1 ", "<auth_info><cookie>"}, // empty key word
        {"ann@example.org wrong 127.0.0.1", "0xf2"},
        {"bob@example.org s3cret pass 127.0.0.1", "0xf3"},
        {"ann@example.org", "0xf6"},
    };
    for (const Row &row : rows) {
        EXPECT_TRUE(login(*cipher, keyId, row.words).startsWith(row.answerStart))
            << row.words.constData();
    }
    // Three rows log in, and each gets a cookie of its own although the account is the same.
    EXPECT_EQ(m_node->state().cookies.size(), 3);
}

TEST_F(PeerTest, StreamOpenNeedsTheLoginCookieAndHandsOutAKey)
{
    QByteArray keyId;
    const auto cipher = exchange(&keyId);
    ASSERT_TRUE(cipher);
    const QByteArray xml = login(*cipher, keyId, "ann@example.org s3cret pass 127.0.0.1");
    // The cookie follows "<auth_info>" and "<cookie>", 11 + 8 = 19 characters, and is 24
    // characters long.
    const QByteArray cookie = xml.mid(19, 24);
    const QString path =
        encodedPath(*cipher, "/stream_ctl", "stream_ctl,channels=RS,enc_type=2,enc_headers=0", "");

    // A known key id alone is not enough. That just one stream exists further down shows that this
    // refused request granted nothing.
    EXPECT_EQ(send(path, nullptr, {{"KeyID", keyId}}).status, 403);
    const Answer a = send(path, nullptr, {{"KeyID", keyId}, {"Cookie", cookie}});
    QByteArray plain;
    ASSERT_TRUE(cipher->decrypt(a.body, plain));
    ASSERT_EQ(m_node->state().streams.size(), 1);
    const StreamGrant &grant = m_node->state().streams[0];
    // The answer is the id, one blank and the key text, the form that the next test splits. The
    // grant also keeps the cookie, which ties the stream to this login.
    EXPECT_EQ(plain, grant.id + " " + grant.keyText);
    EXPECT_EQ(grant.cookie, cookie);
}

// The whole way a client takes: key exchange, login, stream open, then the raw stream bound with
// what the stream-open answer gave.
TEST_F(PeerTest, GrantedStreamIsBoundAndCarriesPackets)
{
    QByteArray keyId;
    const auto cipher = exchange(&keyId);
    ASSERT_TRUE(cipher);
    const QByteArray cookie =
        login(*cipher, keyId, "ann@example.org s3cret pass 127.0.0.1").mid(19, 24);
    const QString path =
        encodedPath(*cipher, "/stream_ctl", "stream_ctl,channels=RS,enc_type=2,enc_headers=0", "");
    QByteArray grant;
    ASSERT_TRUE(
        cipher->decrypt(send(path, nullptr, {{"KeyID", keyId}, {"Cookie", cookie}}).body, grant));
    const QList<QByteArray> parts = grant.split(' ');
    ASSERT_EQ(parts.size(), 2);

    // The stream has a key of its own, taken from the stream-open answer; the cipher from the key
    // exchange is not used from here on.
    wiretest::WireClient client(parts[1]);
    ASSERT_TRUE(client.connectTo(m_node->port()));
    client.post(parts[0], cookie);
    quint32 usage = 0;
    ASSERT_TRUE(client.serveAndAddress(usage));
    const QByteArray ip = randomBytes(1400);
    client.send('S', 0, wiretest::vpnPacket(0xBC, ip));
    wiretest::Packet echo;
    ASSERT_TRUE(client.nextNonReceipt(echo));
    EXPECT_EQ(echo.data.mid(20), ip);
    EXPECT_EQ(m_node->state().node.bound, 1);
    // Frames on a bound stream are not logged as requests, so the POST that opened it is still the
    // last entry.
    EXPECT_EQ(m_node->state().requests.last().route, route::kStream);
}

TEST_F(PeerTest, FaultsReplaceTheAnswer)
{
    struct Row {
        const char *fault;
        QNetworkReply::NetworkError error;
        QByteArray body;
    } rows[] = {
        {"news=status:503", QNetworkReply::ServiceUnavailableError, "refused on purpose"},
        {"news=empty", QNetworkReply::NoError, ""},
        {"news=json:{\"a\":1}", QNetworkReply::NoError, "{\"a\":1}"},
        {"news=slow:50", QNetworkReply::NoError, ""},
        {"news=close", QNetworkReply::RemoteHostClosedError, ""},
    };
    for (const Row &row : rows) {
        // Every row sets a fault on the same route, so the one before has to go first.
        m_node->state().faults.clearAll();
        ASSERT_TRUE(m_node->state().faults.add(row.fault)) << row.fault;
        const Answer a = send("/news", nullptr);
        EXPECT_EQ(a.error, row.error) << row.fault;
        // A slow answer is late but otherwise the ordinary one, a JSON array, so only its start is
        // checked and the row's body is not used.
        if (QByteArray(row.fault) != "news=slow:50") {
            EXPECT_EQ(a.body, row.body) << row.fault;
        } else {
            EXPECT_TRUE(a.body.startsWith("[")) << row.fault;
        }
    }
    // One mistake each: a delay without its number, a number where none belongs, an unknown route
    // and an unknown fault.
    for (const char *bad : {"news=slow", "news=silent:1", "nowhere=empty", "news=loud"}) {
        EXPECT_FALSE(m_node->state().faults.add(bad)) << bad;
    }
}

TEST_F(PeerTest, BobMessageSizeFault)
{
    // 2047 is one byte short of the 2048 that exchange() insists on, so no cipher is made, while
    // the key id still arrives.
    ASSERT_TRUE(m_node->state().faults.add("enc_init=bob-size:2047"));
    QByteArray keyId;
    EXPECT_FALSE(exchange(&keyId));
    EXPECT_EQ(keyId.size(), 16);
}

TEST_F(PeerTest, SilentRouteNeverAnswersUntilTheClientGivesUp)
{
    ASSERT_TRUE(m_node->state().faults.add("ping=silent"));
    QNetworkRequest request(
        QUrl(QString("http://127.0.0.1:%1/server-info/version").arg(m_node->port())));
    QNetworkReply *reply = m_nam.get(request);
    // Waiting on the node's own signal shows that the request has reached it; only then does an
    // unfinished reply mean silence and not a request still on its way.
    QSignalSpy served(m_node.get(), &TestNode::served);
    ASSERT_TRUE(served.wait(hangBoundMs()));
    EXPECT_FALSE(reply->isFinished());
    reply->abort();
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
}

TEST_F(PeerTest, ClosedPortRefuses)
{
    m_node->closeControlPort();
    EXPECT_EQ(send("/nodelist", nullptr).error, QNetworkReply::ConnectionRefusedError);
}

TEST(PeerListener, RequestCanHandTheConnectionOver)
{
    QObject holder;
    HttpListener listener([&](const HttpRequest &request) {
        PeerReply reply;
        if (request.path != "/stream/x") {
            return reply;
        }
        reply.mode = PeerReply::Mode::TakeOver;
        // The second argument holds the bytes that were read together with the request head. They
        // have already left the socket, so no readyRead() will report them and they must be used
        // here.
        reply.takeOver = [&](QTcpSocket *socket, const QByteArray &rest) {
            // The handler takes ownership along with the socket. The holder is declared before the
            // listener and so is destroyed after it, which keeps the socket's parent alive
            // throughout.
            socket->setParent(&holder);
            socket->write(rest);
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [socket] { socket->write(socket->readAll()); });
        };
        return reply;
    });
    QString error;
    ASSERT_TRUE(listener.start(QHostAddress("127.0.0.1"), 0, &error)) << error.toStdString();

    QTcpSocket client;
    client.connectToHost("127.0.0.1", listener.serverPort());
    // The system completes the connection from the listen queue, so this blocking call does not
    // depend on the listener's event loop running.
    ASSERT_TRUE(client.waitForConnected(hangBoundMs()));
    client.write("POST /stream/x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nfirst");
    QByteArray echoed;
    // TCP may deliver the text in pieces, so the bytes are gathered over several turns until the
    // wanted ending is there.
    auto readUntil = [&](const QByteArray &wanted) {
        return waitUntil([&] {
            echoed += client.readAll();
            return echoed.endsWith(wanted);
        });
    };
    ASSERT_TRUE(readUntil("first"));
    client.write("second");
    ASSERT_TRUE(readUntil("second"));
    EXPECT_EQ(echoed, "firstsecond"); // nothing of HTTP once handed over
}

TEST(PeerSite, SignUpAndResetOverTrustedTls)
{
    TestCertificateAuthority ca;
    QString error;
    ASSERT_TRUE(ca.make({"127.0.0.1"}, &error)) << error.toStdString();
    // This has to come before the first request: with an unknown authority the TLS handshake fails
    // and post() would report an error.
    ca.trust();
    PeerConfig config;
    config.certificateFile = ca.certificateFile();
    config.keyFile = ca.keyFile();
    TestNode node(config);
    ASSERT_TRUE(node.start(&error)) << error.toStdString();

    QNetworkAccessManager nam;
    auto post = [&](const char *path, const QByteArray &body) {
        QNetworkRequest request(
            QUrl(QString("https://127.0.0.1:%1%2").arg(node.sitePort()).arg(path)));
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        QNetworkReply *reply = nam.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(hangBoundMs()));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        const QJsonObject result =
            QJsonDocument::fromJson(reply->readAll()).object()["result"].toObject();
        delete reply;
        return result;
    };
    const char *signUp = "/wp-json/xoqvpn/v1/register/";
    EXPECT_EQ(
        post(signUp, "email=new%40example.org&password=a%26b%3Dc%2B%25%20d")["message"].toString(),
        "User created");
    // The form must be split at "&" and "=" before the percent codes are decoded; otherwise the
    // %26 and %3D in this password would cut it short.
    EXPECT_TRUE(node.state().accounts.matches("new@example.org", "a&b=c+% d"));
    EXPECT_EQ(post(signUp, "email=new%40example.org&password=123456")["message"].toString(),
              SiteServer::kTaken);
    const char *reset = "/wp-json/xoqvpn/v1/reset/password/";
    // The default of -1 keeps an answer without a code from being read as 0, which stands for
    // success here.
    EXPECT_EQ(post(reset, "email=new%40example.org")["code"].toInt(-1), 0);
    EXPECT_EQ(post(reset, "email=nobody%40example.org")["message"].toString(),
              "Error: There is no account with that email address");
    // A form's "+" is a blank: only the percent-encoded one is the address's own "+".
    ASSERT_EQ(post(signUp, "email=ann%2Bvpn%40example.org&password=123456")["code"].toInt(-1), 0);
    EXPECT_EQ(post(reset, "email=ann%2Bvpn%40example.org")["code"].toInt(-1), 0);
    EXPECT_EQ(post(reset, "email=ann+vpn%40example.org")["code"].toInt(-1), 1);
}

} // namespace
