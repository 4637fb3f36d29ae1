// Key exchange and login against the test peer.
#include "session_fixture.h"

#include "hang_bound.h"

namespace {

// Runs the session's key exchange and login against a test peer and checks both ends: the requests
// the peer recorded and the state and signals of the session. The helpers exchange() and login()
// give a null string on success and the error text otherwise. A login needs a finished exchange,
// because its text is encrypted with the key agreed there. Where a test needs a particular answer,
// setFault() puts it in place of the peer's own until the faults are cleared.
TEST_F(SessionTest, KeyExchangeAndLoginSucceed)
{
    MessageCapture log;
    ASSERT_TRUE(exchange().isNull());
    const auto *enc = lastRequest(testnode::route::kEncInit);
    ASSERT_TRUE(enc);
    EXPECT_EQ(enc->request.method, "POST");
    EXPECT_EQ(enc->request.target, "/enc_init/bm1n7ef35h98cztkg?enc_type=2,pkey_exchange_type=11,"
                                   "pkey_exchange_size=1824");
    // The target announces 1824 bytes; in base64, four characters for three bytes, that is 1824 /
    // 3 * 4 = 2432.
    EXPECT_EQ(enc->request.body.size(), 2432);
    EXPECT_EQ(enc->request.header("User-Agent"), "YaltoVPN/6.2");
    // There is no key id before the first exchange. The login below must carry it, so that the
    // peer can find the matching session key.
    EXPECT_FALSE(enc->request.hasHeader("KeyID"));
    EXPECT_FALSE(enc->request.hasHeader("Cookie"));
    EXPECT_EQ(m_session->keyId().size(), 16);
    EXPECT_TRUE(peer().sessions.contains(m_session->keyId().toLatin1()));
    m_session->saveCdbSession();

    EXPECT_TRUE(login(kUser, kPassword, "cGs=").isNull());
    EXPECT_EQ(m_authorizedCount, 2); // once for the cookie, once at the end of auth_info
    const auto *auth = lastRequest(testnode::route::kLogin);
    ASSERT_TRUE(auth);
    // The body as the peer decrypted it: user, password, address and key word, separated by
    // blanks. The password holds a blank itself, so the words cannot be found by simply splitting
    // the text.
    EXPECT_EQ(auth->plainBody, "ann@example.org s3cret pass 127.0.0.2 cGs=");
    EXPECT_EQ(auth->request.header("KeyID"), m_session->keyId().toLatin1());
    EXPECT_EQ(auth->request.header("Content-Type"), "text/plain");
    // "/db/" + 32 characters of the encrypted "auth", "?" + 32 of the encrypted "login"
    EXPECT_EQ(auth->request.path.size(), 4 + 32);
    // Four and five characters both encrypt to 24 bytes, (4 + 12) / 8 * 8 + 8, and base64 makes 32
    // characters of them.
    EXPECT_EQ(auth->request.query.size(), 32);

    EXPECT_EQ(peer().cookies.value(m_session->cookie().toLatin1()), kUser);
    EXPECT_EQ(m_session->srvNet(), "0x0000000000001234");
    EXPECT_EQ(m_session->srvToken(), "T0KEN4711");
    EXPECT_EQ(m_session->srvTxCond().size(), 66);
    EXPECT_EQ(m_session->userInformation().value("login"), kUser);
    EXPECT_EQ(m_session->userInformation().value("expire_date"), "2099-12-31");
    // The capture began before the exchange, so this covers the log of the whole run. Cookie,
    // password and token must not show up in it; a new log line that prints an answer or a request
    // body would fail here.
    for (const auto &m : log.messages) {
        EXPECT_FALSE(m.second.contains(m_session->cookie())) << m.second.toStdString();
        EXPECT_FALSE(m.second.contains(kPassword)) << m.second.toStdString();
        EXPECT_FALSE(m.second.contains("T0KEN4711")) << m.second.toStdString();
    }
}

TEST_F(SessionTest, LoginWithoutKeyWordSendsThreeWords)
{
    ASSERT_TRUE(exchange().isNull());
    EXPECT_TRUE(login(kUser, kPassword, QString()).isNull());
    EXPECT_EQ(lastRequest(testnode::route::kLogin)->plainBody,
              "ann@example.org s3cret pass 127.0.0.2");
    // A null key word leaves the word out, while an empty one is still sent and shows as the
    // trailing blank. Code that turns null into empty changes the request.
    EXPECT_TRUE(login(kUser, kPassword, QString("")).isNull());
    EXPECT_EQ(lastRequest(testnode::route::kLogin)->plainBody,
              "ann@example.org s3cret pass 127.0.0.2 ");
}

TEST_F(SessionTest, RefusedLoginsGiveTheirMessages)
{
    ASSERT_TRUE(exchange().isNull());
    // Rows with nullptr get the peer's real verdict. The others pin how strictly answers are read:
    // codes are case sensitive (0XF2 is not 0xf2), auth_info counts only as the outermost element,
    // and a cookie with a carriage return is refused.
    struct Row {
        const char *fault; // login answer put in place by the peer, or none
        QString user;
        QString password;
        const char *message;
    } rows[] = {
        {nullptr, kUser, "wrong", "Incorrect password"},
        {nullptr, "bob@example.org", kPassword, "Login not found in database"},
        {"plain:0xf2", "", kPassword, "Login not found in database"},
        {"plain:0xf0", kUser, kPassword, "Unknown authorization error"},
        {"plain:0xf5 no database", kUser, kPassword, "Can't connect to database"},
        {"plain:0xf6", kUser, kPassword, "Incorrect symbols in request"},
        {"plain:<err_str>Account blocked</err_str>", kUser, kPassword,
         "Server replied error string: 'Account blocked'"},
        {"plain:<wrap><auth_info><cookie>C</cookie></auth_info></wrap>", kUser, kPassword,
         "Authorization error"},
        {"plain:0XF2", kUser, kPassword, "Authorization error"},
        {"plain:<auth_info><cookie>a\rb</cookie></auth_info>", kUser, kPassword,
         "Authorization error"},
    };
    for (const Row &row : rows) {
        // Without this a row that expects the peer's own answer would get the fault of the row
        // before it.
        peer().faults.clearAll();
        if (row.fault) {
            setFault(peer(), testnode::route::kLogin, row.fault);
        }
        EXPECT_EQ(login(row.user, row.password), row.message) << row.message;
        EXPECT_EQ(m_authorizedCount, 0) << row.message;
    }
    // Two rows did contain a cookie, and neither may be stored when the login is refused.
    EXPECT_TRUE(m_session->cookie().isEmpty());
}

TEST_F(SessionTest, OverlappingLoginsReadTheirRefusalForTheirOwnUser)
{
    ASSERT_TRUE(exchange().isNull());
    // One code, two meanings: with an empty user 0xf2 reads as an unknown login, with a named one
    // as a wrong password. Each reply must therefore be judged by the user of its own request, not
    // by the latest.
    setFault(peer(), testnode::route::kLogin, "plain:0xf2");
    QSignalSpy refused(m_session.get(), &XoqSession::errorAuthorization);
    ASSERT_TRUE(m_session->authorizeRequest(QString(), kPassword, m_cdbs.first()));
    ASSERT_TRUE(m_session->authorizeRequest(kUser, kPassword, m_cdbs.first()));
    ASSERT_TRUE(waitUntil([&] { return refused.size() >= 2; }));
    QStringList messages{refused[0].first().toString(), refused[1].first().toString()};
    // The replies may arrive in either order; sorting makes the comparison independent of it.
    messages.sort();
    EXPECT_EQ(messages.join(" | "), "Incorrect password | Login not found in database");
}

TEST_F(SessionTest, AuthInfoWithoutCookieKeepsThePreviousOne)
{
    ASSERT_TRUE(exchange().isNull());
    ASSERT_TRUE(login().isNull());
    const QString cookie = m_session->cookie();
    setFault(peer(), testnode::route::kLogin, "plain:<auth_info><plan>gold</plan></auth_info>");
    QSignalSpy authorized(m_session.get(), &XoqSession::authorized);
    EXPECT_TRUE(login().isNull());
    // One signal and not two: the extra one comes with a new cookie. The one at the end of
    // auth_info hands out the cookie kept from the first login.
    ASSERT_EQ(authorized.size(), 1);
    EXPECT_EQ(authorized.first().first().toString(), cookie);
    EXPECT_EQ(m_session->userInformation().value("plan"), "gold");
    EXPECT_FALSE(m_session->userInformation().contains("login")); // cleared by the new login

    // The fault is still set, so the next login brings no cookie either. With the old one cleared,
    // the signal carries an empty string.
    m_session->clearCredentials();
    QSignalSpy again(m_session.get(), &XoqSession::authorized);
    ASSERT_TRUE(exchange().isNull());
    EXPECT_TRUE(login().isNull());
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again.first().first().toString().isEmpty());
}

TEST_F(SessionTest, LoginTextOutsideLatin1IsNotSent)
{
    ASSERT_TRUE(exchange().isNull());
    const int before = peer().requests.size();
    // Cyrillic letters have no Latin-1 form. The message equals the one for the peer's 0xf6, so
    // only the unchanged request count shows that the session refused by itself.
    EXPECT_EQ(login(kUser, QString::fromUtf8("пароль")), "Incorrect symbols in request");
    EXPECT_EQ(peer().requests.size(), before);
}

TEST_F(SessionTest, LoginBeforeAnyKeyExchangeSendsNothing)
{
    const int before = peer().requests.size();
    // Without a session key the login cannot be encrypted, and it must not go out in plain text
    // instead.
    EXPECT_EQ(login(), "Authorization request error, please report");
    EXPECT_EQ(peer().requests.size(), before);
}

TEST_F(SessionTest, OverlappingKeyExchangesApplyOnlyTheNewest)
{
    QSignalSpy ok(m_session.get(), &XoqSession::encryptInitialized);
    QSignalSpy bad(m_session.get(), &XoqSession::errorEncryptInitialization);
    QPointer<QNetworkReply> first = m_session->requestServerPublicKey();
    // Sent before the event loop runs again, so the first exchange is certainly still pending.
    QPointer<QNetworkReply> second = m_session->requestServerPublicKey();
    // Null pointers here would satisfy the wait below at once and hide that nothing was sent.
    ASSERT_TRUE(first && second);
    // Both replies are deleted once their handlers ran.
    ASSERT_TRUE(waitUntil([&] { return !first && !second; }));
    EXPECT_EQ(peer().requests.size(), 2);
    // The peer answered both, yet the older reply is dropped without a signal, neither success nor
    // error.
    EXPECT_EQ(ok.size(), 1);
    EXPECT_TRUE(bad.isEmpty());
    // The key that was kept is the one of the newest exchange: the login decrypts with it.
    EXPECT_TRUE(login().isNull());
}

} // namespace
