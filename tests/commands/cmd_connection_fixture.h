/*
 * Runs service-side connections over real loopback TCP: the port is chosen by the system, a test
 * connects to it, and accept() wraps the pending socket and attaches fresh spies. The caller then
 * calls open() itself, so what happens during open() is recorded too.
 */
#ifndef XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
#define XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
// A loopback listener that hands each accepted socket to a service-side command connection.

#include "xoq_cmd_connection.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

class CmdConnectionFixture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0)); }

    // The service's side of the next connection, before open().
    std::unique_ptr<XoqCmdConnection>
    accept(uid_t allowed, XoqCmdConnection::PeerUidLookup lookup = XoqCmdConnection::systemPeerUid)
    {
        // Runs the event loop while waiting, so the server can notice the client; after five
        // seconds without one the caller gets null.
        if (!QTest::qWaitFor([&] { return m_server.hasPendingConnections(); }, 5000)) {
            return nullptr;
        }
        auto conn = std::make_unique<XoqCmdConnection>(m_server.nextPendingConnection(), allowed,
                                                       nullptr, std::move(lookup));
        m_received = std::make_unique<QSignalSpy>(conn.get(), &XoqCmdConnection::cmdReady);
        m_closed = std::make_unique<QSignalSpy>(conn.get(), &XoqCmdConnection::closed);
        return conn;
    }

    QTcpServer m_server;
    std::unique_ptr<QSignalSpy> m_received;
    std::unique_ptr<QSignalSpy> m_closed;
};

#endif // XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
