// The windowed program's side of the user's path: started by user_path.py inside the client's
// network namespace under xvfb-run, with the real service and the test node behind it. It starts
// the program as its main does, then walks start, sign-in, server choice, connect, traffic,
// disconnect and quit, saving a screenshot of the window in each state.
//
// Talk with the driver: lines "gui-e2e: <event> ..." on stdout; the driver answers by writing
// files into $XOQ_GUI_E2E_DIR ("traffic" holds the bytes it sent through the tunnel).
#include "app_controller.h"
#include "app_startup.h"
#include "main_window.h"
#include "screenshot.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const char kChosenServer[] = "Netherlands.Amsterdam";
const char kChosenAddress[] = "198.18.0.3";
const int kStepMs = 30000;

void tell(const QString &a_line)
{
    std::printf("gui-e2e: %s\n", qPrintable(a_line));
    std::fflush(stdout);
}

QString handshakeFile(const char *a_name)
{
    return QDir(qEnvironmentVariable("XOQ_GUI_E2E_DIR")).filePath(QLatin1String(a_name));
}

// Every state the machine enters, in order, by name.
class StateTrace {
  public:
    explicit StateTrace(AppStateMachine *a_machine)
    {
        for (QState *state : a_machine->findChildren<QState *>()) {
            if (state->objectName().isEmpty()) {
                continue;
            }
            QObject::connect(state, &QState::entered, state,
                             [this, state] { m_entered << state->objectName(); });
        }
    }
    QStringList entered() const { return m_entered; }
    // The entered states that start with a_prefix, in order.
    QStringList entered(const QString &a_prefix) const
    {
        QStringList out;
        for (const QString &name : m_entered) {
            if (name.startsWith(a_prefix)) {
                out << name;
            }
        }
        return out;
    }

  private:
    QStringList m_entered;
};

bool waitActive(const QState &a_state, int a_ms = kStepMs)
{
    return QTest::qWaitFor([&] { return a_state.active(); }, a_ms);
}

void shoot(QWidget *a_window, const char *a_name)
{
    // Let a state's entry actions and the style settle before the picture is taken.
    QTest::qWait(200);
    EXPECT_FALSE(
        xoq_test::saveScreenshot(a_window, QStringLiteral("gui_e2e_%1").arg(a_name)).isNull())
        << a_name;
}

TEST(UserPath, SignInChooseServerConnectCountTrafficDisconnectQuit)
{
    // The window main installs.
    AppController::setMainWindowFactory(&MainWindow::create);
    AppController *app = AppController::instance();
    AppStateMachine *sm = app->stateMachine();
    StateTrace trace(sm);
    MainWindowBase *window = app->mainWindow();
    XoqServerConnectionInfo *info = app->connectionController()->serverConnectionInfo();

    // Start: the window comes up before the link to the service does.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kStepMs));
    shoot(window, "1_start");

    // The service answers and hands over the test node's servers: the sign-in screen.
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    XoqServersData *servers = XoqServersData::instance();
    ASSERT_EQ(servers->serverCount(), 2);
    EXPECT_EQ(servers->servers().at(0).name, QStringLiteral("Germany.Frankfurt"));
    EXPECT_EQ(servers->servers().at(1).name, QLatin1String(kChosenServer));
    shoot(window, "2_sign_in");

    // Sign in with the demo account on the second server.
    servers->setCurrentServer(QString::fromLatin1(kChosenServer));
    XoqDataLocal::instance()->setLogin(qEnvironmentVariable("XOQ_GUI_E2E_USER"));
    XoqDataLocal::instance()->setPassword(qEnvironmentVariable("XOQ_GUI_E2E_PASSWORD"));
    emit app->logInRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainDashboard));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Connected);
    EXPECT_EQ(app->lastServer(), QLatin1String(kChosenServer));
    // The service reports back where it connected.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const XoqServerInfo *current = servers->currentServer();
            return current && current->address == QLatin1String(kChosenAddress);
        },
        kStepMs));
    shoot(window, "3_connected");

    // The driver sends traffic through the tunnel; the counters must follow it.
    tell(QStringLiteral("connected %1").arg(QLatin1String(kChosenAddress)));
    QFile traffic(handshakeFile("traffic"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return traffic.exists(); }, kStepMs))
        << "the driver sent no traffic";
    ASSERT_TRUE(traffic.open(QIODevice::ReadOnly));
    const quint64 sent = traffic.readAll().trimmed().toULongLong();
    ASSERT_GT(sent, 0u);
    const bool counted = QTest::qWaitFor(
        [&] { return info->bytesReceived() >= sent && info->bytesSent() >= sent; }, kStepMs);
    EXPECT_TRUE(counted) << "received " << info->bytesReceived() << ", sent " << info->bytesSent()
                         << " of " << sent;
    EXPECT_GT(info->packetsReceived(), 0u);
    EXPECT_GT(info->packetsSent(), 0u);
    shoot(window, "4_traffic");

    // Disconnect: back to the sign-in screen with the counters cleared.
    emit app->disconnectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Disconnected);
    EXPECT_EQ(info->bytesReceived(), 0u);
    shoot(window, "5_disconnected");
    tell(QStringLiteral("disconnected"));

    // The service was running all along: the window never tried to start it, and the connection
    // went the plain way, with no error handling or reconnect on the way.
    const QStringList expected{
        QStringLiteral("service_connecting"),
        QStringLiteral("service_connected"),
        QStringLiteral("service_connected_serversListLoading"),
        QStringLiteral("service_connected_serverDisconnected"),
        QStringLiteral("service_connected_serverConnecting"),
        QStringLiteral("service_connected_serverConnecting_request"),
        QStringLiteral("service_connected_serverConnected"),
        QStringLiteral("service_connected_serverDisconnecting"),
        QStringLiteral("service_connected_serverDisconnected"),
    };
    QStringList service = trace.entered(QStringLiteral("service_"));
    service.removeAll(QStringLiteral("service_init"));
    EXPECT_EQ(service, expected) << qPrintable(trace.entered().join(QLatin1Char(' ')));
    const QStringList gui = trace.entered(QStringLiteral("gui_started_main_"));
    EXPECT_TRUE(gui.contains(QStringLiteral("gui_started_main_dashboard")));

    // Quit: closing the window ends the event loop, and the controller goes while the
    // application object still lives.
    QTimer::singleShot(0, window, &QWidget::close);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(kStepMs);
    EXPECT_EQ(QApplication::exec(), 0) << "the window did not end the program";
    AppController::destroyInstance();
    tell(QStringLiteral("quit"));
}

} // namespace

// The program's own start-up around the test run, after the lock main takes first.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QString lockProblem;
    if (AppStartup::acquireInstanceLock(&lockProblem) != AppStartup::InstanceLock::Acquired) {
        std::fprintf(stderr, "gui-e2e: no instance lock: %s\n", qPrintable(lockProblem));
        return 1;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication app(argc, argv);
    return AppStartup::runProgram(app, [] { return RUN_ALL_TESTS(); });
}
