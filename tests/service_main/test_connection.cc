// The connection sequence end to end against the peer: login, node, service, address and
// tunnel, the pushes a windowed program sees, and the ways it ends.
#include <algorithm>
#include <ostream>
#include <string>

#include "service_fixture.h"
#include "hang_bound.h"
#include "ip_packet.h"
#include "let_run.h"

#include "xoq_ch_chain_net_srv_vpn.h"

using namespace svctest;
using xoq_test::ipv4Packet;

namespace {

class ConnectionTest : public ServiceTest {};

} // namespace

TEST_F(ConnectionTest, ConnectReachesTheTunnelAndDisconnectUndoesIt)
{
    startNode([](testnode::PeerConfig &c) { c.txHash = "0xABCDEF"; });
    startService();
    UiClient &ui = client();
    LogCapture log;
    connectVpn(ui);
    ASSERT_TRUE(waitConnected(ui)) << log.all().toStdString();

    EXPECT_EQ(ui.states("session"), (QStringList{"false_to_true", "true"}));
    EXPECT_EQ(ui.states("stream"), (QStringList{"false_to_true", "true"}));
    EXPECT_EQ(ui.states("tunnel"), (QStringList{"true"}));
    EXPECT_TRUE(ui.states("server_change_state").isEmpty());
    EXPECT_EQ(m_service->assignedAddress(), "198.19.0.2");
    EXPECT_EQ(m_service->assignedGateway(), "198.19.0.1");
    EXPECT_EQ(m_service->reconnectCounter(), 1);
    // The success notice's hash goes back to the control server it came from.
    EXPECT_TRUE(waitUntil([&] { return !m_node->state().txHashes.isEmpty(); }));
    // The first receipt comes right after the success notice and comes back signed.
    EXPECT_TRUE(waitUntil([&] { return m_node->state().node.receiptsVerified >= 1; }))
        << log.all().toStdString();

    // Packets go both ways through the queue and are counted.
    ui.send("stats", QJsonObject{{"stream", true}});
    m_tun->feed(ipv4Packet(100, 'a'));
    m_tun->feed(ipv4Packet(300, 'b'));
    QList<QByteArray> echoed;
    ASSERT_TRUE(waitUntil([&] {
        echoed += m_tun->takeWritten();
        return echoed.size() >= 2;
    }));
    EXPECT_EQ(echoed[0], ipv4Packet(100, 'a'));
    ASSERT_TRUE(ui.waitFor([&] {
        const auto stats = ui.results("stats");
        return !stats.isEmpty() && stats.last().value("write_bytes").toString() == "400" &&
               stats.last().value("read_bytes").toString() == "400";
    })) << log.all().toStdString();
    const QJsonObject last = ui.results("stats").last();
    EXPECT_EQ(last.value("write_package").toString(), "2");
    EXPECT_EQ(last.value("read_package").toString(), "2");

    const int cookies = m_node->state().cookies.size();
    ui.send("connection", QJsonObject{{"action", "Disconnect"}});
    ASSERT_TRUE(ui.waitState("session", "false"));
    ASSERT_TRUE(ui.waitState("stream", "false"));
    ASSERT_TRUE(ui.waitState("tunnel", "false"));
    EXPECT_TRUE(waitUntil([&] { return m_node->state().cookies.size() < cookies; }))
        << "the control server saw no logout";
    EXPECT_FALSE(m_tun->isCreated());
    // The tunnel's end switched the statistics off.
    EXPECT_FALSE(m_service->trafficStatsOn());
    EXPECT_FALSE(log.contains("Transition not allowed"));
}

// Only the user ends a Connect. Each case is a first attempt that fails (the login refused, no
// control server answering, the node refusing the service): the window has the failure's own
// error and the notice that traffic is blocked, the request stays Connect and the attempt goes
// again after its pause, and the user's Disconnect ends it all.
struct FailedFirstAttempt {
    const char *what;
    const char *streamFault; // nullptr: none
    bool node;               // false: no control server answers at all
    const char *password;
    int code;
    const char *again; // the log line each new attempt writes
};

void PrintTo(const FailedFirstAttempt &row, std::ostream *os)
{
    *os << row.what;
}

class FailedFirstAttemptTest : public ServiceTest,
                               public ::testing::WithParamInterface<FailedFirstAttempt> {};

TEST_P(FailedFirstAttemptTest, KeepsTheConnectUntilTheUsersDisconnect)
{
    const FailedFirstAttempt &row = GetParam();
    if (row.node) {
        startNode();
        if (row.streamFault) {
            bool ok = false;
            m_node->state().streamFaults.set(testnode::StreamFault::parse(row.streamFault, &ok));
            ASSERT_TRUE(ok);
        }
    }
    // Without a node the port below is closed on both built-in addresses.
    startService(shortConfig(row.node ? m_node->port() : 1));
    UiClient &ui = client();
    LogCapture log;
    ui.send("connection",
            QJsonObject{{"action", "Connect"},
                        {"address", row.node ? m_node->address() : "127.0.0.6"},
                        {"port", row.node ? int(m_node->port()) : 1},
                        {"user", kUser},
                        {"password", row.password ? QString::fromUtf8(row.password) : kPassword}});
    const auto codes = [&] {
        QList<int> out;
        for (const QJsonObject &r : ui.results("connection")) {
            out << r.value("error").toObject().value("code").toInt();
        }
        return out;
    };
    ASSERT_TRUE(ui.waitFor([&] { return codes().contains(row.code); })) << log.all().toStdString();
    ASSERT_TRUE(ui.waitFor([&] { return codes().contains(XoqUserRequest::kTrafficBlockedCode); }));
    EXPECT_EQ(codes().count(XoqUserRequest::kTrafficBlockedCode), 1) << "told more than once";
    const int before = log.count(row.again);
    ASSERT_TRUE(waitUntil([&] { return log.count(row.again) > before; }))
        << "not tried again: " << log.all().toStdString();
    EXPECT_TRUE(m_machine.userRequestConnect()->active());
    EXPECT_EQ(m_service->userRequest().state(), XoqUserRequest::State::Connect);

    ui.send("connection", QJsonObject{{"action", "Disconnect"}});
    ASSERT_TRUE(ui.waitState("session", "false"));
    EXPECT_TRUE(waitUntil([&] { return m_machine.userRequestDisconnect()->active(); }));
    EXPECT_EQ(m_service->userRequest().state(), XoqUserRequest::State::Disconnect);
    letRunFor(300);
    const int after = log.count(row.again);
    letRunFor(600);
    EXPECT_EQ(log.count(row.again), after) << "tried again after the Disconnect";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedFirstAttemptTest,
    ::testing::Values(FailedFirstAttempt{"login refused", nullptr, true, "wrong password", -31000,
                                         "Enc initialized"},
                      FailedFirstAttempt{"no control server", nullptr, false, "test", 6544,
                                         "Handshake with CDB..."},
                      FailedFirstAttempt{"service refused", "service-error:1026", true, nullptr,
                                         -1026, "Requesting for service..."}),
    [](const ::testing::TestParamInfo<FailedFirstAttempt> &info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Traffic one way only, so that the received and the sent counters cannot stand in for each
// other: an upload the node takes without an echo, or a download the node sends unasked.
class OneWayTrafficTest : public ServiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OneWayTrafficTest, CountsOnlyItsOwnDirection)
{
    const bool upload = GetParam();
    startNode([&](testnode::PeerConfig &c) {
        c.sink = upload;
        c.sourceSize = upload ? 0 : 500;
    });
    startService();
    quint64 received = 0;
    m_tun->setSink([&](const uint8_t *, size_t size) { received += size; });
    UiClient &ui = client();
    connectVpn(ui);
    ASSERT_TRUE(waitConnected(ui));
    ui.send("stats", QJsonObject{{"stream", true}});
    if (upload) {
        m_tun->feed(ipv4Packet(700, 'u'));
        m_tun->feed(ipv4Packet(300, 'v'));
        ASSERT_TRUE(waitUntil([&] { return m_node->state().node.sunk == 2; }));
    } else {
        ASSERT_TRUE(waitUntil([&] { return received >= 5000; }));
    }
    // Two more pushes after the traffic, so the counters shown include it.
    const int pushes = ui.results("stats").size();
    ASSERT_TRUE(ui.waitFor([&] { return ui.results("stats").size() >= pushes + 2; }));
    const QJsonObject last = ui.results("stats").last();
    const quint64 readBytes = last.value("read_bytes").toString().toULongLong();
    const quint64 writeBytes = last.value("write_bytes").toString().toULongLong();
    if (upload) {
        EXPECT_EQ(writeBytes, 1000u);
        EXPECT_EQ(last.value("write_package").toString(), "2");
        EXPECT_EQ(readBytes, 0u);
        EXPECT_EQ(last.value("read_package").toString(), "0");
        EXPECT_EQ(received, 0u);
    } else {
        EXPECT_GE(readBytes, 5000u);
        EXPECT_LE(readBytes, received);
        EXPECT_EQ(readBytes % 500, 0u);
        EXPECT_EQ(writeBytes, 0u);
        EXPECT_EQ(last.value("write_package").toString(), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(UploadOrDownload, OneWayTrafficTest, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "Upload" : "Download"; });

// Once the stream has left its configured state no keep-alive probe may go out, not even the
// one whose delay was running when the user disconnected.
TEST_F(ConnectionTest, NoKeepAliveProbeAfterTheStreamLeavesItsConfiguredState)
{
    startNode();
    startService();
    UiClient &ui = client();
    connectVpn(ui);
    ASSERT_TRUE(waitConnected(ui));
    bool left = false;
    int probesAfter = 0;
    QObject::connect(m_machine.stream()->netconfigProvided(), &QState::exited,
                     [&] { left = true; });
    // Only counted: the stream took the packet over before this runs.
    QObject::connect(
        m_service->vpnChannel(),
        qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqChBase::pktChOut), m_service.get(),
        [&](XoqChannelPacketHdr *, void *, uint64_t *) { probesAfter += left ? 1 : 0; },
        Qt::DirectConnection);
    // Disconnect right after an answer, while the delay before the next probe runs.
    bool asked = false;
    QObject::connect(m_service->streamer(), &XoqStreamer::isAlive, m_service.get(), [&] {
        if (!asked) {
            asked = true;
            ui.send("connection", QJsonObject{{"action", "Disconnect"}});
        }
    });
    ASSERT_TRUE(ui.waitState("stream", "false"));
    ASSERT_TRUE(left);
    EXPECT_GE(m_node->state().node.keepAlives, 1);
    // Three of the probe timer's intervals: a probe that should not come has no event in its
    // place.
    letRunFor(3 * m_service->config().keepAliveIntervalMs);
    EXPECT_EQ(probesAfter, 0);
}
