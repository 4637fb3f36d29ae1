#ifndef XOQ_TESTNODE_NODE_FIXTURE_H
#define XOQ_TESTNODE_NODE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "test_node.h"
#include "wire_client.h"

namespace wiretest {

using testnode::PeerConfig;
using testnode::PeerState;
using testnode::StreamGrant;
using testnode::TestNode;

inline const QByteArray kCookie = "C00KIEC00KIEC00KIEC00KIE";
inline const QByteArray kKeyText = "StreamKeyStreamKeyStreamKey01234";

// A test node with stream 1 granted to a logged-in cookie; m_config may be set before SetUp.
class NodeFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_node = std::make_unique<TestNode>(m_config);
        QString error;
        ASSERT_TRUE(m_node->start(&error)) << error.toStdString();
        PeerState &state = m_node->state();
        state.cookies.insert(kCookie, QStringLiteral("ann@example.org"));
        state.streams.append(StreamGrant{"1", kKeyText, kCookie});
    }

    // A client bound to stream 1.
    std::unique_ptr<WireClient> bound()
    {
        auto client = std::make_unique<WireClient>(kKeyText);
        EXPECT_TRUE(client->connectTo(m_node->port()));
        client->post("1", kCookie);
        return client;
    }

    // A client bound, with only this stream fault in force, that asked for the service.
    std::unique_ptr<WireClient> requestedWith(const char *fault)
    {
        m_node->state().streamFaults.clearAll();
        EXPECT_TRUE(m_node->state().streamFaults.add(QString::fromLatin1(fault))) << fault;
        auto client = bound();
        client->requestService();
        return client;
    }

    // A client bound, served and given an address.
    std::unique_ptr<WireClient> addressed()
    {
        auto client = bound();
        quint32 usage = 0;
        EXPECT_TRUE(client->serveAndAddress(usage));
        return client;
    }

    PeerConfig m_config;
    std::unique_ptr<TestNode> m_node;
};

} // namespace wiretest

#endif
