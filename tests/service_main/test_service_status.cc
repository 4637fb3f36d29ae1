// The line the service manager shows for the connection, along a connection's life: what the
// indicators and the user's request make of it, and that it is handed on only when it changes.
#include "xoq_service_status.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTest>

#include "xoq_state_machine.h"

namespace {

using State = XoqIndicator::State;
constexpr int kSession = int(XoqIndicator::Type::Session);
constexpr int kStream = int(XoqIndicator::Type::Stream);
constexpr int kTunnel = int(XoqIndicator::Type::Tunnel);

class ServiceStatusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // objectNameChanged is a public signal any object emits on demand.
        m_machine.addUserRequestConnectTransition(&m_connect, &QObject::objectNameChanged);
        m_machine.addUserRequestDisconnectTransition(&m_disconnect, &QObject::objectNameChanged);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_machine.machine()->isRunning(); }, 20000));
    }

    void request(bool connect)
    {
        QObject &trigger = connect ? m_connect : m_disconnect;
        trigger.setObjectName(trigger.objectName() + "x");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_machine.isUserRequestConnect() == connect; }, 20000));
        QCoreApplication::processEvents();
    }

    XoqStateMachine m_machine;
    QObject m_connect;
    QObject m_disconnect;
    QStringList m_sent;
};

TEST_F(ServiceStatusTest, FollowsAConnectionThroughAReconnectAndADisconnect)
{
    XoqServiceStatus status(&m_machine, [this](const QString &s) { m_sent << s; });
    ASSERT_EQ(m_sent, QStringList{"Disconnected (session false, stream false, tunnel false)"});

    struct Step {
        int type; // an indicator, or -1 for the user's Connect and -2 for Disconnect
        State state;
        const char *status;
    };
    const Step steps[] = {
        {-1, XoqIndicator::False, "Connecting (session false, stream false, tunnel false)"},
        {kSession, XoqIndicator::FalseToTrue,
         "Connecting (session false_to_true, stream false, "
         "tunnel false)"},
        {kSession, XoqIndicator::True, "Connecting (session true, stream false, tunnel false)"},
        {kStream, XoqIndicator::True, "Connecting (session true, stream true, tunnel false)"},
        {kTunnel, XoqIndicator::FalseToTrue,
         "Connecting (session true, stream true, "
         "tunnel false_to_true)"},
        {kTunnel, XoqIndicator::True, "Connected (session true, stream true, tunnel true)"},
        // The node went away: the stream is made again behind the kept tunnel.
        {kStream, XoqIndicator::False, "Reconnecting (session true, stream false, tunnel true)"},
        {kStream, XoqIndicator::FalseToTrue,
         "Reconnecting (session true, stream false_to_true, "
         "tunnel true)"},
        {kStream, XoqIndicator::True, "Connected (session true, stream true, tunnel true)"},
        {-2, XoqIndicator::False, "Disconnecting (session true, stream true, tunnel true)"},
        {kTunnel, XoqIndicator::False, "Disconnecting (session true, stream true, tunnel false)"},
        {kStream, XoqIndicator::False, "Disconnecting (session true, stream false, tunnel false)"},
        {kSession, XoqIndicator::False, "Disconnected (session false, stream false, tunnel false)"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.status);
        if (step.type < 0) {
            request(step.type == -1);
        } else {
            m_machine.setIndicatorState(step.type, step.state);
        }
        EXPECT_EQ(status.status(), QString(step.status));
        EXPECT_EQ(m_sent.last(), QString(step.status));
    }
    // One line per change, none for a step that changes nothing.
    EXPECT_EQ(m_sent.size(), int(std::size(steps)) + 1);
    m_machine.setIndicatorState(kSession, XoqIndicator::False);
    EXPECT_EQ(m_sent.size(), int(std::size(steps)) + 1);
}

} // namespace
