// The dashboard wired by its initialiser to the real controller, its command objects and the
// client core, with an independent fake service on the command channel: what a dashboard made
// while disconnected or connected shows at once, and how it follows the indicators, the
// statistics, the server list and the link to the service.
#include "main_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsPathItem>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "../support/screenshot.h"
#include "app_controller.h"
#include "app_style_sheet_handler.h"
#include "chart_paths.h"
#include "combo_box.h"
#include "custom_placement_button.h"
#include "fake_service_process.h"
#include "hang_bound.h"
#include "screen_initializers.h"
#include "utils.h"
#include "service_ctl.h"
#include "test_client_core.h"
#include "xoq_client_core.h"
#include "xoq_cmd_states.h"
#include "xoq_servers_data.h"

namespace {

// The named widget below the screen, by the object name the style sheet knows it by.
template <class W> W *child(QWidget *a_screen, const char *a_name)
{
    W *widget = a_screen->findChild<W *>(a_name);
    EXPECT_NE(widget, nullptr) << a_name;
    return widget;
}

const int kWaitMs = hangBoundMs();

class WiredDashboard : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const QString path =
            m_service.start(QStringLiteral(XOQ_PYTHON), QStringLiteral(XOQ_FAKE_SERVICE));
        ASSERT_FALSE(path.isEmpty());
        m_owned = std::make_unique<AppController>();
        m_app = m_owned.get();
        m_app->serviceCtl()->setServicePath(path);
        XoqServiceStartCommand start;
        start.program = "/bin/sh";
        start.arguments = QStringList{"-c", "exit 1"};
        m_app->serviceCtl()->setStartCommand(start);
        // Only the dashboard is wired here, whatever else the controller registered.
        ScreenInitializers::clear();
        ScreenInitializers::add<MainScreenBase>(MainScreenBase::SCREEN_NAME, &initMainScreen);
        ASSERT_TRUE(waitActive(m_app->stateMachine()->serviceConnectedServerDisconnected));
    }
    void TearDown() override
    {
        m_screens.clear();
        m_owned.reset();
        m_service.stop();
    }
    MainScreen *makeScreen()
    {
        m_screens.push_back(std::make_unique<MainScreen>());
        return m_screens.back().get();
    }
    bool waitActive(const QState &state)
    {
        return waitUntil([&] { return state.active(); });
    }
    static QList<bool> indicators(MainScreen *screen)
    {
        return {child<QCheckBox>(screen, "chbAuthorized")->isChecked(),
                child<QCheckBox>(screen, "chbStreamOpened")->isChecked(),
                child<QCheckBox>(screen, "chbVirtualNetwork")->isChecked()};
    }
    static QString status(MainScreen *screen)
    {
        return child<QLabel>(screen, "lblStatusMessage")->text();
    }
    void connectVpn()
    {
        XoqServersData::instance()->setCurrentServer(QString("Alpha"));
        emit m_app->connectionRequested();
        ASSERT_TRUE(waitActive(m_app->stateMachine()->serviceConnectedServerConnected));
    }

    TestClientCore m_core;
    FakeServiceProcess m_service;
    std::unique_ptr<AppController> m_owned;
    AppController *m_app = nullptr; // m_owned's
    std::vector<std::unique_ptr<MainScreen>> m_screens;
};

TEST_F(WiredDashboard, MadeWhileDisconnectedSaysSo)
{
    MainScreen *screen = makeScreen();
    EXPECT_EQ(status(screen), "Disconnected");
    EXPECT_EQ(child<CustomPlacementButton>(screen, "btnConnection")->text(), "Connect");
    EXPECT_FALSE(screen->isEnabled());
    EXPECT_TRUE(child<ComboBox>(screen, "cbbServer")->isHidden());
    EXPECT_EQ(child<QLabel>(screen, "lblConnectedTime")->text(), "...");
    EXPECT_EQ(indicators(screen), (QList<bool>{false, false, false}));
}

TEST_F(WiredDashboard, FollowsAConnectionFromStartToEnd)
{
    MainScreen *screen = makeScreen();
    connectVpn();
    // The indicators from the states command, the state and server from the controller.
    EXPECT_TRUE(waitUntil([&] { return indicators(screen) == QList<bool>{true, true, true}; }));
    EXPECT_TRUE(waitUntil([&] { return status(screen) == "Connected to Alpha"; }));
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_FALSE(child<ComboBox>(screen, "cbbServer")->isHidden());
    // This service tells no start time: the connected state still has a running clock.
    EXPECT_TRUE(child<QLabel>(screen, "lblConnectedTime")->text().startsWith("00:00:0"))
        << child<QLabel>(screen, "lblConnectedTime")->text().toStdString();
    EXPECT_TRUE(screen->connectionTimer().isActive());

    // Statistics and the start time from the connection info.
    XoqServerConnectionInfo *info = m_app->connectionController()->serverConnectionInfo();
    info->setStartTime(QDateTime::currentDateTime().addSecs(-90061));
    EXPECT_TRUE(child<QLabel>(screen, "lblConnectedTime")->text().startsWith("1 01:01:0"));
    info->setStatistic(2048, 4096, 3, 4);
    EXPECT_EQ(child<QLabel>(screen, "lblBytes")->text(), "2.000 KiB");
    EXPECT_EQ(child<QLabel>(screen, "lblPackets")->text(), "3");

    // The disconnect button reaches the controller, and the service lets the indicators fall.
    QSignalSpy disconnect(m_app, &AppController::disconnectionRequested);
    screen->show();
    QTest::mouseClick(child<CustomPlacementButton>(screen, "btnConnection"), Qt::LeftButton);
    EXPECT_EQ(disconnect.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return indicators(screen) == QList<bool>{false, false, false}; }));
    EXPECT_TRUE(waitUntil([&] { return status(screen) == "Disconnected"; }));
    EXPECT_FALSE(screen->connectionTimer().isActive());
    EXPECT_EQ(child<QLabel>(screen, "lblConnectedTime")->text(), "...");
}

TEST_F(WiredDashboard, MadeWhileConnectedShowsEverythingAtOnce)
{
    connectVpn();
    XoqServerConnectionInfo *info = m_app->connectionController()->serverConnectionInfo();
    info->setStartTime(QDateTime::currentDateTime().addSecs(-59));
    // Counters already well up when the dashboard appears.
    info->setStatistic(3000000000ull, 1048576, 30, 40);
    MainScreen *screen = makeScreen();
    EXPECT_EQ(status(screen), "Connected to Alpha");
    EXPECT_EQ(child<CustomPlacementButton>(screen, "btnConnection")->text(), "Disconnect");
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_FALSE(child<ComboBox>(screen, "cbbServer")->isHidden());
    EXPECT_EQ(indicators(screen), (QList<bool>{true, true, true}));
    EXPECT_TRUE(child<QLabel>(screen, "lblConnectedTime")->text().startsWith("00:0"));
    EXPECT_TRUE(screen->connectionTimer().isActive());
    EXPECT_EQ(child<QLabel>(screen, "lblBytes")->text(), Utils::formatByteSize(3000000000ull));
    EXPECT_EQ(child<QLabel>(screen, "lblPackets")->text(), "30");

    // What was counted before the dashboard is its chart's baseline, not a first spike.
    const time_t second = time(nullptr);
    ASSERT_TRUE(waitUntil([&] { return time(nullptr) != second; }));
    info->setStatistic(3000000000ull + 3000, 1048576 + 500, 31, 41);
    EXPECT_EQ(screen->chart().download().samples().front().value, 3000);
    EXPECT_EQ(screen->chart().upload().samples().front().value, 500);
}

// The list names the server of the status line, also when it is not the list's first row.
TEST_F(WiredDashboard, TheServerListShowsTheCurrentServer)
{
    XoqServersData::instance()->setCurrentServer(QString("Beta"));
    MainScreen *screen = makeScreen();
    EXPECT_EQ(child<ComboBox>(screen, "cbbServer")->currentText(), "Beta");
    connectVpn();
    EXPECT_TRUE(waitUntil([&] { return status(screen) == "Connected to Alpha"; }));
    EXPECT_EQ(child<ComboBox>(screen, "cbbServer")->currentText(), "Alpha");
}

// A server change as the program makes it: the window zeroes the counters, a reading of the old
// connection may still come, the new connection counts from zero, and its start time comes. The
// chart shows only rates that were: no line falling below its bottom, no whole counter as one
// second's spike at its left edge.
TEST_F(WiredDashboard, AServerChangeLeavesNoFallNorSpikeOnTheChart)
{
    connectVpn();
    XoqServerConnectionInfo *info = m_app->connectionController()->serverConnectionInfo();
    info->setStartTime(QDateTime::currentDateTime().addSecs(-600));
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    MainScreen *screen = makeScreen();
    screen->resize(517, 469);
    screen->show();
    auto now = std::make_shared<time_t>(1700000000);
    // The figures beside the chart on the same stepped clock.
    info->setClock([now] { return qint64(*now) * 1000; });
    screen->chart() = Schedules([now] { return *now; });
    screen->setChartStyleMap(screen->chartStyles());
    // The dashboard sizes its chart from the view alone: a resize tells the new model.
    screen->resize(518, 470);
    ASSERT_TRUE(waitUntil([&] { return screen->chart().paddedWidth() > 100; }));
    const int height = screen->chart().paddedHeight() - 3;

    const quint64 oldDown = 100000;
    const quint64 oldUp = 20000;
    quint64 down = 50000000;
    quint64 up = 5000000;
    const auto second = [&](quint64 downBytes, quint64 upBytes) {
        ++*now;
        down += downBytes;
        up += upBytes;
        info->setStatistic(down, up, 0, 0);
    };
    info->setStatistic(down, up, 0, 0);
    for (int i = 0; i < 10; ++i) {
        second(oldDown, oldUp);
    }
    QMetaObject::invokeMethod(child<ComboBox>(screen, "cbbServer"), "activated",
                              Q_ARG(QString, "Beta"));
    ASSERT_TRUE(waitUntil([&] { return status(screen) == "Changing server..."; }));
    // Sent by the service before it took the change.
    second(oldDown, oldUp);
    down = 0;
    up = 0;
    // What the chart shows, as the user sees it: before the new start time comes and after.
    const auto onlyRatesThatWere = [&](const char *when) {
        SCOPED_TRACE(when);
        const struct {
            const char *what;
            const Schedule &series;
            qint32 most;
        } directions[] = {
            {"download", screen->chart().download(), qint32(oldDown)},
            {"upload", screen->chart().upload(), qint32(oldUp)},
        };
        for (const auto &d : directions) {
            ASSERT_FALSE(d.series.samples().empty()) << d.what;
            for (const Schedule::Sample &sample : d.series.samples()) {
                EXPECT_GE(sample.value, 0) << d.what << " at " << sample.second;
                EXPECT_LE(sample.value, d.most) << d.what << " at " << sample.second;
            }
        }
        const auto paths = xoq_test::chartPaths(screen->scene());
        ASSERT_EQ(paths.size(), 3);
        for (const QGraphicsPathItem *path : {paths[1], paths[2]}) {
            for (int i = 0; i < path->path().elementCount(); ++i) {
                const double y = path->path().elementAt(i).y;
                EXPECT_GE(y, 0);
                EXPECT_LE(y, height);
            }
        }
    };
    for (int i = 0; i < 5; ++i) {
        second(60000, 10000);
    }
    onlyRatesThatWere("before the start time");
    info->setStartTime(QDateTime::currentDateTime());
    for (int i = 0; i < 20; ++i) {
        second(60000, 10000);
    }
    onlyRatesThatWere("after the start time");
    EXPECT_FALSE(xoq_test::saveScreenshot(screen, "dashboard_chart_after_server_change").isNull());
    qApp->setStyleSheet(QString());
}

TEST_F(WiredDashboard, ServerChoiceAndLostService)
{
    connectVpn();
    MainScreen *screen = makeScreen();
    QSignalSpy change(m_app, &AppController::serverChangingRequested);
    QMetaObject::invokeMethod(child<ComboBox>(screen, "cbbServer"), "activated",
                              Q_ARG(QString, "Beta"));
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(change[0][0].toString(), "Beta");
    EXPECT_EQ(XoqServersData::instance()->currentServerName(), "Beta");
    // The fake service never finishes a change, so the dashboard stays on it.
    EXPECT_TRUE(waitUntil([&] { return status(screen) == "Changing server..."; }));
    // The user may still disconnect from a change that does not finish.
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(child<ComboBox>(screen, "cbbServer")->isHidden());

    // Losing the link to the service clears every indicator.
    ASSERT_EQ(indicators(screen), (QList<bool>{true, true, true}));
    emit m_app->serviceCtl()->ctlDisconnected();
    EXPECT_EQ(indicators(screen), (QList<bool>{false, false, false}));
}

} // namespace
