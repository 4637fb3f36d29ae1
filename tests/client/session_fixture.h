#ifndef XOQ_TESTS_SESSION_FIXTURE_H
#define XOQ_TESTS_SESSION_FIXTURE_H

// A session against an in-process test peer on a loopback address of the test build's
// built-in control-server list.
#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "../client/message_capture.h"
#include "hang_bound.h"
#include "test_client_core.h"
#include "test_node.h"
#include "xoq_data_local.h"
#include "xoq_session.h"

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
inline const QString kUserAgent = QStringLiteral("YaltoVPN/6.2");
// Long enough never to fire on a working loopback; the time-out tests shorten it.
constexpr int kRequestTimeoutMs = 20000;
const int kWaitMs = hangBoundMs();

// Keeps the built-in data's settings file out of the user's folders.
// The peer, or null with *error saying why it did not start (no failure recorded, so that a
// caller may skip instead).
inline std::unique_ptr<testnode::TestNode> tryStartPeer(const QString &address, quint16 port,
                                                        QString *error)
{
    testnode::PeerConfig config;
    config.address = QHostAddress(address);
    config.port = port;
    auto node = std::make_unique<testnode::TestNode>(config);
    node->state().accounts.add(kUser, kPassword);
    if (!node->start(error)) {
        return nullptr;
    }
    return node;
}

inline std::unique_ptr<testnode::TestNode> startPeer(const QString &address, quint16 port = 0)
{
    QString error;
    auto node = tryStartPeer(address, port, &error);
    if (!node) {
        ADD_FAILURE() << error.toStdString();
    }
    return node;
}

// Makes a route of the peer misbehave ("kind" or "kind:argument", see the peer's faults.h).
inline void setFault(testnode::PeerState &peer, const QString &route, const char *fault)
{
    bool ok = false;
    peer.faults.set(route, testnode::Fault::parse(fault, &ok));
    ASSERT_TRUE(ok) << fault;
}

class SessionTest : public ::testing::Test {
  protected:
    // First made, last gone: everything below uses it.
    TestClientCore m_clientCore;

    void SetUp() override
    {
        m_cdbs = XoqDataLocal::instance()->cdbServers;
        ASSERT_FALSE(m_cdbs.isEmpty()) << "the test build's data.xml lists no control server";
        m_peer = startPeer(m_cdbs.first());
        ASSERT_TRUE(m_peer);
        m_session = makeSession(kRequestTimeoutMs);
    }

    // Every request finishes before the next test: a reply still in flight at the end of the
    // program would never be deleted.
    void TearDown() override
    {
        m_session.reset();
        QNetworkAccessManager *manager = XoqConnectClient::instance()->manager();
        EXPECT_TRUE(waitUntil([&] { return manager->findChildren<QNetworkReply *>().isEmpty(); }));
    }

    std::unique_ptr<XoqSession> makeSession(int timeoutMs)
    {
        auto session = std::make_unique<XoqSession>(nullptr, timeoutMs);
        session->setUserAgent(kUserAgent);
        session->setControlServerPort(m_peer->port());
        session->setUpstream(m_peer->address(), m_peer->port());
        return session;
    }

    testnode::PeerState &peer() { return m_peer->state(); }

    // Runs a key exchange; the error text, or a null text on success.
    QString exchange(XoqSession &session)
    {
        QSignalSpy ok(&session, &XoqSession::encryptInitialized);
        QSignalSpy bad(&session, &XoqSession::errorEncryptInitialization);
        QSignalSpy net(&session, qOverload<QString>(&XoqSession::errorNetwork));
        QSignalSpy netCode(&session, qOverload<int, QString>(&XoqSession::errorNetwork));
        session.requestServerPublicKey();
        EXPECT_TRUE(
            waitUntil([&] { return ok.size() + bad.size() + net.size() + netCode.size() > 0; }));
        if (!ok.isEmpty()) {
            return QString();
        }
        if (!bad.isEmpty()) {
            return "enc: " + bad.first().first().toString();
        }
        if (!netCode.isEmpty()) {
            return QString("net %1: ").arg(netCode.first().first().toInt()) +
                   netCode.first().at(1).toString();
        }
        return "net: " + (net.isEmpty() ? QString() : net.first().first().toString());
    }
    QString exchange() { return exchange(*m_session); }

    // Logs in over the current key; the error text, or a null text once authorized came.
    QString login(const QString &user = kUser, const QString &password = kPassword,
                  const QString &pkey = QString())
    {
        QSignalSpy ok(m_session.get(), &XoqSession::authorized);
        QSignalSpy bad(m_session.get(), &XoqSession::errorAuthorization);
        m_session->authorizeRequest(user, password, m_cdbs.first(), pkey);
        EXPECT_TRUE(waitUntil([&] { return ok.size() + bad.size() > 0; }));
        m_authorizedCount = ok.size();
        return bad.isEmpty() ? QString() : bad.first().first().toString();
    }

    // Key exchange, saved control-server session and login, as the service runs them.
    void connectToCdb()
    {
        ASSERT_TRUE(exchange().isNull());
        m_session->saveCdbSession();
        ASSERT_TRUE(login().isNull());
    }

    const testnode::RecordedRequest *lastRequest(const QString &route) const
    {
        const auto &all = m_peer->state().requests;
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all[i].route == route) {
                return &all[i];
            }
        }
        return nullptr;
    }

    QStringList m_cdbs;
    std::unique_ptr<testnode::TestNode> m_peer;
    std::unique_ptr<XoqSession> m_session;
    int m_authorizedCount = 0;
};

#endif
