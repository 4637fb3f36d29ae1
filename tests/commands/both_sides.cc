// Both programs' command objects in one process, the window's messages handed to the service's
// controller and the answers handed back: each request must reach the service's object of its
// command, and each answer the window's, as they would over the channel. That one program can
// hold both sides at all is the point too: their classes share names, each in its namespace.
#include "xoq_cmd_connect.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_json_cmd_controller.h"
#include "window_side.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace XoqServiceCommands;

namespace {

// Any non-null origin: the service's answers to one connection go back to the window here.
XoqCmdOrigin windowConnection()
{
    static int connection;
    return reinterpret_cast<XoqCmdOrigin>(&connection);
}

class BothSides : public ::testing::Test {
  protected:
    BothSides()
    {
        for (XoqCmdAbstract *cmd : std::initializer_list<XoqCmdAbstract *>{&m_connect, &m_userData,
                                                                           &m_stats, &m_tunTap}) {
            m_service.addNewHandler(cmd);
        }
        XoqJsonCmdController *window = &m_window.controller();
        QObject::connect(
            window, &XoqJsonCmdController::sendXoqCmd, &m_service,
            [this](const QByteArray &bytes) { m_service.handleCmd(bytes, windowConnection()); });
        QObject::connect(&m_service, &XoqJsonCmdController::sendXoqCmd, window,
                         [window](const QByteArray &bytes) { window->handleCmd(bytes); });
        QObject::connect(&m_service, &XoqJsonCmdController::sendXoqCmdTo, window,
                         [window](XoqCmdOrigin origin, const QByteArray &bytes) {
                             EXPECT_EQ(origin, windowConnection());
                             window->handleCmd(bytes);
                         });
    }

    WindowSide m_window;
    XoqJsonCmdController m_service;
    XoqCmdConnect m_connect;
    XoqCmdUserData m_userData;
    XoqCmdStats m_stats;
    XoqCmdTunTap m_tunTap;
};

TEST_F(BothSides, ConnectRequestReachesTheServiceWithItsCredentials)
{
    QSignalSpy connect(&m_connect, &XoqCmdConnect::sigConnect);
    QSignalSpy disconnect(&m_connect, &XoqCmdConnect::sigDisconnect);

    m_window.connect("198.18.0.1", 443, "alice", "secret");
    m_window.disconnect();

    ASSERT_EQ(connect.count(), 1);
    EXPECT_EQ(connect.at(0).at(0).toString(), "alice");
    EXPECT_EQ(connect.at(0).at(1).toString(), "secret");
    EXPECT_EQ(connect.at(0).at(2).toString(), "198.18.0.1");
    EXPECT_EQ(connect.at(0).at(3).value<uint16_t>(), 443);
    EXPECT_EQ(disconnect.count(), 1);
}

TEST_F(BothSides, ServiceErrorReachesTheWindowAsItsText)
{
    QSignalSpy error(m_window.connectCmd(), SIGNAL(errorMessage(QString)));

    m_connect.sendCmdError(7, "Login refused");

    ASSERT_EQ(error.count(), 1);
    EXPECT_EQ(error.at(0).at(0).toString(), "Login refused");
}

TEST_F(BothSides, UserDataGoesBackToTheAskingWindow)
{
    m_userData.setUserData("alice", "secret", "198.18.0.1", 443);
    QSignalSpy answer(m_window.userDataCmd(), SIGNAL(sigUserData(QString, QString, QString)));

    m_window.requestUserData();

    ASSERT_EQ(answer.count(), 1);
    EXPECT_EQ(answer.at(0).at(0).toString(), "alice");
    EXPECT_EQ(answer.at(0).at(1).toString(), "secret");
    EXPECT_EQ(answer.at(0).at(2).toString(), "198.18.0.1");
}

TEST_F(BothSides, TrafficCountersArriveAsSent)
{
    QSignalSpy on(&m_stats, &XoqCmdStats::sigStreamOn);
    QSignalSpy counters(m_window.statsCmd(),
                        SIGNAL(sigReadWriteBytesStat(qlonglong, qlonglong, qlonglong, qlonglong)));

    m_window.requestStats(true);
    ASSERT_EQ(on.count(), 1);
    m_stats.sendStats(5000000000ULL, 2, 3, 4);

    ASSERT_EQ(counters.count(), 1);
    EXPECT_EQ(counters.at(0).at(0).toLongLong(), 5000000000LL);
    EXPECT_EQ(counters.at(0).at(1).toLongLong(), 2);
    EXPECT_EQ(counters.at(0).at(2).toLongLong(), 3);
    EXPECT_EQ(counters.at(0).at(3).toLongLong(), 4);
}

TEST_F(BothSides, TapCheckIsAnsweredOnTheWindowsSide)
{
    QObject::connect(&m_tunTap, &XoqCmdTunTap::sigTapCheck, &m_tunTap,
                     [this] { m_tunTap.sendValue("ok"); });
    QSignalSpy ok(m_window.tunTapCmd(), SIGNAL(sigTapOk()));

    m_window.checkTap();

    EXPECT_EQ(ok.count(), 1);
}

} // namespace
