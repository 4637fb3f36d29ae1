// Key exchange and login against the test peer.
#include "session_fixture.h"

namespace {

// Takes a session through key exchange and login and checks both ends: the requests the peer
// recorded, and the session's own state and signals. A login needs a finished key exchange, so the
// cases begin with exchange() unless they test its absence or overlap two of them. Both helpers
// return a null string on success, and login() returns the error text otherwise. Answers the peer
// would not give by itself are set with setFault() on the login route and hold for later logins
// too.
TEST_F(SessionTest, KeyExchangeAndLoginSucceed)
{
    // Made before the exchange, so the search for secrets at the end covers the messages of both
    // steps.
    MessageCapture log;
    ASSERT_TRUE(exchange().isNull());
    const auto *enc = lastRequest(testnode::route::kEncInit);
    ASSERT_TRUE(enc);
    EXPECT_EQ(enc->request.method, "POST");
    EXPECT_EQ(enc->request.target, "/enc_init/bm1n7ef35h98cztkg?enc_type=2,pkey_exchange_type=11,"
                                   "pkey_exchange_size=1824");
    // Matches the announced size in base64: 1824 bytes / 3 * 4 = 2432 characters, with no padding
    // because 1824 divides by 3.
    EXPECT_EQ(enc->request.body.size(), 2432);
    EXPECT_EQ(enc->request.header("User-Agent"), "YaltoVPN/6.2");
    EXPECT_FALSE(enc->request.hasHeader("KeyID"));
    EXPECT_FALSE(enc->request.hasHeader("Cookie"));
    EXPECT_EQ(session_->keyId().size(), 16);
    EXPECT_TRUE(peer().sessions.contains(session_->keyId().toLatin1()));
    session_->saveCdbSession();

    EXPECT_TRUE(login(kUser, kPassword, "cGs=").isNull());
    EXPECT_EQ(authorizedCount_, 2); // once for the cookie, once at the end of auth_info
    const auto *auth = lastRequest(testnode::route::kLogin);
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->plainBody, "ann@example.org s3cret pass 127.0.0.2 cGs=");
    EXPECT_EQ(auth->request.header("KeyID"), session_->keyId().toLatin1());
    EXPECT_EQ(auth->request.header("Content-Type"), "text/plain");
    // "/db/" + 32 characters of the encrypted "auth", "?" + 32 of the encrypted "login"
    EXPECT_EQ(auth->request.path.size(), 4 + 32);
    EXPECT_EQ(auth->request.query.size(), 32);

    EXPECT_EQ(peer().cookies.value(session_->cookie().toLatin1()), kUser);
    EXPECT_EQ(session_->srvNet(), "0x0000000000001234");
    EXPECT_EQ(session_->srvToken(), "T0KEN4711");
    EXPECT_EQ(session_->srvTxCond().size(), 66);
    EXPECT_EQ(session_->userInformation().value("login"), kUser);
    EXPECT_EQ(session_->userInformation().value("expire_date"), "2099-12-31");
    // An empty cookie would be found in every message and fail here, so the loop also relies on
    // the login having set one.
    for (const auto &m : log.messages) {
        EXPECT_FALSE(m.second.contains(session_->cookie())) << m.second.toStdString();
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
    // A null key word leaves out the fourth word and its separator; an empty one still adds the
    // separator, hence the trailing space.
    EXPECT_TRUE(login(kUser, kPassword, QString("")).isNull());
    EXPECT_EQ(lastRequest(testnode::route::kLogin)->plainBody,
              "ann@example.org s3cret pass 127.0.0.2 ");
}

TEST_F(SessionTest, RefusedLoginsGiveTheirMessages)
{
    ASSERT_TRUE(exchange().isNull());
    struct Row {
        // Null lets the peer judge the user and password itself, as for the wrong password and the
        // unknown user.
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
    // The code 0xf2 reads as an unknown login when the user is empty. Codes match by exact case,
    // so 0XF2 falls through to the general error, as do a nested auth_info and a cookie holding a
    // control character.
    for (const Row &row : rows) {
        // Without this, a row with a null fault placed after others would get an earlier row's
        // answer.
        peer().faults.clearAll();
        if (row.fault) {
            setFault(peer(), testnode::route::kLogin, row.fault);
        }
        EXPECT_EQ(login(row.user, row.password), row.message) << row.message;
        EXPECT_EQ(authorizedCount_, 0) << row.message;
    }
    // Two of the rows carried a cookie in their answer; neither may be kept.
    EXPECT_TRUE(session_->cookie().isEmpty());
}

// Both logins get the same 0xf2, so only the user sent with each one can tell the two messages
// apart.
TEST_F(SessionTest, OverlappingLoginsReadTheirRefusalForTheirOwnUser)
{
    ASSERT_TRUE(exchange().isNull());
    setFault(peer(), testnode::route::kLogin, "plain:0xf2");
    QSignalSpy refused(session_.get(), &XoqSession::errorAuthorization);
    ASSERT_TRUE(session_->authorizeRequest(QString(), kPassword, cdbs_.first()));
    ASSERT_TRUE(session_->authorizeRequest(kUser, kPassword, cdbs_.first()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.size() >= 2; }, kWaitMs));
    QStringList messages{refused[0].first().toString(), refused[1].first().toString()};
    // The replies may finish in either order; sorting makes the comparison independent of it.
    messages.sort();
    EXPECT_EQ(messages.join(" | "), "Incorrect password | Login not found in database");
}

TEST_F(SessionTest, AuthInfoWithoutCookieKeepsThePreviousOne)
{
    ASSERT_TRUE(exchange().isNull());
    ASSERT_TRUE(login().isNull());
    const QString cookie = session_->cookie();
    setFault(peer(), testnode::route::kLogin, "plain:<auth_info><plan>gold</plan></auth_info>");
    QSignalSpy authorized(session_.get(), &XoqSession::authorized);
    EXPECT_TRUE(login().isNull());
    // One signal, not the two of a normal login: with no cookie in the answer, only the end of
    // auth_info emits it.
    ASSERT_EQ(authorized.size(), 1);
    EXPECT_EQ(authorized.first().first().toString(), cookie);
    EXPECT_EQ(session_->userInformation().value("plan"), "gold");
    EXPECT_FALSE(session_->userInformation().contains("login")); // cleared by the new login

    // The fault is still set, so the next login gets no cookie either, and an empty one shows that
    // the old cookie was dropped.
    session_->clearCredentials();
    QSignalSpy again(session_.get(), &XoqSession::authorized);
    ASSERT_TRUE(exchange().isNull());
    EXPECT_TRUE(login().isNull());
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again.first().first().toString().isEmpty());
}

TEST_F(SessionTest, LoginTextOutsideLatin1IsNotSent)
{
    ASSERT_TRUE(exchange().isNull());
    // Counted after the exchange, so any further request would come from the login; the refusal is
    // made locally.
    const int before = peer().requests.size();
    EXPECT_EQ(login(kUser, QString::fromUtf8("пароль")), "Incorrect symbols in request");
    EXPECT_EQ(peer().requests.size(), before);
}

TEST_F(SessionTest, LoginBeforeAnyKeyExchangeSendsNothing)
{
    const int before = peer().requests.size();
    EXPECT_EQ(login(), "Authorization request error, please report");
    EXPECT_EQ(peer().requests.size(), before);
}

TEST_F(SessionTest, OverlappingKeyExchangesApplyOnlyTheNewest)
{
    QSignalSpy ok(session_.get(), &XoqSession::encryptInitialized);
    QSignalSpy bad(session_.get(), &XoqSession::errorEncryptInitialization);
    // QPointer turns null when its reply is deleted, which is what the wait below watches for.
    QPointer<QNetworkReply> first = session_->requestServerPublicKey();
    QPointer<QNetworkReply> second = session_->requestServerPublicKey();
    ASSERT_TRUE(first && second);
    // Both replies are deleted once their handlers ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first && !second; }, kWaitMs));
    EXPECT_EQ(peer().requests.size(), 2);
    // The superseded exchange ends silently, with neither a success nor an error signal, though
    // both requests reached the peer.
    EXPECT_EQ(ok.size(), 1);
    EXPECT_TRUE(bad.isEmpty());
    // The key that was kept is the one of the newest exchange: the login decrypts with it.
    EXPECT_TRUE(login().isNull());
}

} // namespace
