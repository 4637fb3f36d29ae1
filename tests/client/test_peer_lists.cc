// The test peer's node list and ping read by the client core's own readers, so the peer is known
// to speak what the service's node-list and ping commands expect.
#include "session_fixture.h"

#include "xoq_connect_client.h"
#include "xoq_http_ping.h"
#include "xoq_server_info.h"
#include "xoq_servers_list_reply.h"

namespace {

TEST_F(SessionTest, NodeListIsAnArrayOfServerRecordsNamingThePeer)
{
    QNetworkReply *reply = XoqConnectClient::instance()->requestGet(
        m_peer->address(), m_peer->port(), "/nodelist", false);
    ASSERT_TRUE(reply);
    auto *adapter = new XoqServersListNetworkReply(reply);
    QSignalSpy response(adapter, &XoqServersListNetworkReply::sigResponse);
    ASSERT_TRUE(response.wait(kWaitMs));
    XoqServerInfoList servers;
    ASSERT_TRUE(
        XoqServerInfo::fromJSON(response.first().first().value<QJsonDocument>().array(), servers));
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers[0].address, m_peer->address());
    EXPECT_EQ(servers[0].port, m_peer->port());
    EXPECT_EQ(servers[0].name, "Germany.Frankfurt");
    EXPECT_EQ(servers[0].location, XoqServerInfo::stringToLocation("GERMANY"));
}

TEST_F(SessionTest, PingIsAnswered)
{
    XoqHttpPingNetworkReply *ping = XoqHttpPing::sendRequest(m_peer->address(), m_peer->port());
    QSignalSpy response(ping, &XoqHttpPingNetworkReply::sigResponse);
    ASSERT_TRUE(response.wait(kWaitMs));
    EXPECT_GE(response.first().first().toLongLong(), 0);
    EXPECT_EQ(lastRequest(testnode::route::kPing)->request.target, "/server-info/version");
}

} // namespace
