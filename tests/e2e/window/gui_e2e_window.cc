// The windowed program's side of the user's path: started by user_path.py inside the client's
// network namespace under xvfb-run, with the real service and the test node behind it. It starts
// the program as its main does, then walks start, sign-in, server choice, connect, traffic,
// disconnect and quit, saving a screenshot of the window in each state.
//
// Talk with the driver: lines "gui-e2e: <event> ..." on stdout; the driver answers by writing
// files into $XOQ_GUI_E2E_DIR ("traffic" holds the bytes it sent through the tunnel, "restored"
// says it has checked the machine after the disconnect).
#include "app_controller.h"
#include "app_startup.h"
#include "hang_bound.h"
#include "let_run.h"
#include "main_window.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "screenshot.h"
#include "service_ctl.h"
#include "slides_ended.h"
#include "utils.h"
#include "xoq_cmd_states.h"
#include "xoq_indicator.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using XoqGuiCommands::XoqCmdStates;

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

// The driver names the screenshots of a run at another density or in another language apart
// from the plain run's.
QString shotPrefix()
{
    const QString prefix = qEnvironmentVariable("XOQ_GUI_E2E_SHOTS");
    return prefix.isEmpty() ? QStringLiteral("gui_e2e") : prefix;
}

// a_settle lets a state's entry actions, the slide to its screen and the style settle before the
// picture is taken, so that it shows what the user is left looking at.
void shoot(QWidget *a_window, const char *a_name, bool a_settle = true)
{
    if (a_settle) {
        settleQueued();
        EXPECT_TRUE(waitUntil([&] { return xoq_test::slidesEnded(a_window); })) << a_name;
        settleQueued();
    }
    EXPECT_FALSE(
        xoq_test::saveScreenshot(a_window, QStringLiteral("%1_%2").arg(shotPrefix(), a_name))
            .isNull())
        << a_name;
}

// The shown instance of a widget the forms name: an adaptive screen holds one page per size.
template <typename T = QWidget> T *shown(QWidget *a_root, const char *a_name)
{
    for (T *widget : a_root->findChildren<T *>(QLatin1String(a_name))) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

template <typename T = QWidget> T *waitShown(QWidget *a_root, const char *a_name)
{
    T *widget = nullptr;
    if (a_root == nullptr) {
        return nullptr;
    }
    (void)waitUntil([&] { return (widget = shown<T>(a_root, a_name)) != nullptr; });
    return widget;
}

void click(QWidget *a_widget)
{
    QTest::mouseClick(a_widget, Qt::LeftButton, Qt::NoModifier, a_widget->rect().center());
}

// As a user picks a server: opens the list from the box's button and clicks the row.
void chooseServer(QComboBox *a_box, const QString &a_name)
{
    auto *box = qobject_cast<CustomPopupComboBox *>(a_box);
    ASSERT_NE(box, nullptr) << "the server choice is not the program's combo box";
    auto *control =
        box->findChild<QWidget *>(box->objectName() + CustomButtonComboBox::CONTROL_SUFFIX);
    ASSERT_NE(control, nullptr);
    click(control);
    CustomComboBoxPopup *popup = box->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); })) << "the server list did not open";
    QListView *view = nullptr;
    for (QListView *candidate : popup->findChildren<QListView *>()) {
        if (candidate->isVisible()) {
            view = candidate;
        }
    }
    ASSERT_NE(view, nullptr);
    const QModelIndexList rows = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                      a_name, 1, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << "no row " << qPrintable(a_name) << " in the server list";
    view->scrollTo(rows.first());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(rows.first()).center());
    EXPECT_TRUE(waitUntil([&] { return !popup->isVisible(); })) << "the server list stayed open";
}

TEST(UserPath, SignInChooseServerConnectCountTrafficDisconnectQuit)
{
    // The window main installs.
    auto owned = std::make_unique<AppController>(&MainWindow::create);
    AppController *app = owned.get();
    AppStateMachine *sm = app->stateMachine();
    StateTrace trace(sm);
    MainWindowBase *window = app->mainWindow();
    XoqServerConnectionInfo *info = app->connectionController()->serverConnectionInfo();
    XoqServersData *servers = XoqServersData::instance();

    // Start: the window comes up before the link to the service does.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kStepMs));
    ASSERT_NE(waitShown(window, "StartScreen"), nullptr);
    // At once: a service that is already up takes the window on to sign-in within moments.
    shoot(window, "1_start", false);

    // The service answers and hands over the test node's servers: the sign-in screen.
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    QWidget *signIn = waitShown(window, "SignInScreen");
    ASSERT_NE(signIn, nullptr) << "no sign-in screen in the window";
    auto *email = shown<QLineEdit>(signIn, "edtEmail");
    auto *password = shown<QLineEdit>(signIn, "edtPassword");
    auto *serverBox = shown<QComboBox>(signIn, "cbbServer");
    auto *connectButton = shown<QPushButton>(signIn, "btnConnect");
    ASSERT_TRUE(email && password && serverBox && connectButton);
    ASSERT_EQ(serverBox->count(), 2);
    EXPECT_EQ(serverBox->itemText(0), QStringLiteral("Germany.Frankfurt"));
    EXPECT_EQ(serverBox->itemText(1), QLatin1String(kChosenServer));
    shoot(window, "2_sign_in");

    // The demo account typed in, the second server picked from the list, Connect pressed.
    const QString user = qEnvironmentVariable("XOQ_GUI_E2E_USER");
    QTest::keyClicks(email, user);
    QTest::keyClicks(password, qEnvironmentVariable("XOQ_GUI_E2E_PASSWORD"));
    EXPECT_EQ(XoqDataLocal::instance()->login(), user);
    chooseServer(serverBox, QString::fromLatin1(kChosenServer));
    EXPECT_EQ(servers->currentServerName(), QLatin1String(kChosenServer));
    EXPECT_EQ(serverBox->currentText(), QLatin1String(kChosenServer));
    shoot(window, "3_signed_in");
    ASSERT_TRUE(connectButton->isEnabled());
    click(connectButton);

    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainDashboard));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Connected);
    EXPECT_EQ(app->lastServer(), QLatin1String(kChosenServer));
    // The service reports back where it connected.
    ASSERT_TRUE(waitUntil([&] {
        const XoqServerInfo *current = servers->currentServer();
        return current && current->address == QLatin1String(kChosenAddress);
    }));
    QWidget *dashboard = waitShown(window, "MainScreen");
    ASSERT_NE(dashboard, nullptr) << "no dashboard in the window";
    for (const char *name : {"chbAuthorized", "chbStreamOpened", "chbVirtualNetwork"}) {
        auto *box = shown<QCheckBox>(dashboard, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(waitUntil([&] { return box->isChecked(); })) << name;
    }
    auto *bytes = shown<QLabel>(dashboard, "lblBytes");
    auto *disconnectButton = shown<QPushButton>(dashboard, "btnConnection");
    ASSERT_TRUE(bytes && disconnectButton);
    shoot(window, "4_connected");

    // The driver sends traffic through the tunnel; the counters and the dashboard follow it.
    tell(QStringLiteral("connected %1").arg(QLatin1String(kChosenAddress)));
    QFile traffic(handshakeFile("traffic"));
    ASSERT_TRUE(waitUntil([&] { return traffic.exists(); })) << "the driver sent no traffic";
    ASSERT_TRUE(traffic.open(QIODevice::ReadOnly));
    const quint64 sent = traffic.readAll().trimmed().toULongLong();
    ASSERT_GT(sent, 0u);
    const bool counted =
        waitUntil([&] { return info->bytesReceived() >= sent && info->bytesSent() >= sent; });
    EXPECT_TRUE(counted) << "received " << info->bytesReceived() << ", sent " << info->bytesSent()
                         << " of " << sent;
    EXPECT_GT(info->packetsReceived(), 0u);
    EXPECT_GT(info->packetsSent(), 0u);
    EXPECT_TRUE(waitUntil([&] {
        return bytes->text() == Utils::formatByteSize(info->bytesReceived());
    })) << "the dashboard shows "
        << qPrintable(bytes->text());
    shoot(window, "5_traffic");
    auto *upload = shown<QPushButton>(dashboard, "btnUpload");
    ASSERT_NE(upload, nullptr);
    click(upload);
    EXPECT_EQ(bytes->text(), Utils::formatByteSize(info->bytesSent()));
    shoot(window, "5_traffic_upload");

    // Disconnect from the dashboard: back to the sign-in screen with the counters cleared.
    click(disconnectButton);
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Disconnected);
    EXPECT_EQ(info->bytesReceived(), 0u);
    ASSERT_NE(waitShown(window, "SignInScreen"), nullptr);
    shoot(window, "6_disconnected");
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

    // The driver looks at the machine put back before the window connects it again.
    ASSERT_TRUE(waitUntil([] { return QFile::exists(handshakeFile("restored")); }))
        << "the driver never checked the machine after the disconnect";

    // Connected again, the driver kills the service: the window leaves "Connected" at once and
    // says the link is lost; the service started again is asked for its servers list.
    connectButton = waitShown<QPushButton>(waitShown(window, "SignInScreen"), "btnConnect");
    ASSERT_NE(connectButton, nullptr);
    click(connectButton);
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    dashboard = waitShown(window, "MainScreen");
    ASSERT_NE(dashboard, nullptr);
    auto *status = shown<QLabel>(dashboard, "lblStatusMessage");
    auto *clock = shown<QLabel>(dashboard, "lblConnectedTime");
    ASSERT_TRUE(status && clock);
    EXPECT_TRUE(waitUntil([&] {
        return status->text() == QCoreApplication::translate("MainScreenBase", "Connected to %1")
                                     .arg(QLatin1String(kChosenServer));
    })) << qPrintable(status->text());
    tell(QStringLiteral("connected-again"));
    ASSERT_TRUE(waitActive(sm->serviceDisconnected)) << "the window did not see the service go";
    EXPECT_EQ(status->text(), AppStateMachine::serviceLinkText(ConnectionState::ServiceLost));
    EXPECT_EQ(clock->text(), QStringLiteral("..."));
    shoot(window, "7_service_killed");
    tell(QStringLiteral("service-lost"));
    // Kept away past the window's own wait, on the product's time-outs: "link lost" gives way
    // to what the user can do, with the command for it (here no unit is installed).
    ASSERT_TRUE(waitActive(sm->serviceUnavailable)) << "the window waits for the lost service";
    const bool installed = app->serviceCtl()->serviceInstalled();
    EXPECT_EQ(sm->connectionState(), installed ? ConnectionState::ServiceNotRunning
                                               : ConnectionState::ServiceNotInstalled);
    const QString command =
        installed ? app->serviceCtl()->startCommandLine() : ServiceCtl::installCommandLine();
    EXPECT_TRUE(waitUntil([&] {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(command)) {
                return true;
            }
        }
        return false;
    })) << "no line with "
        << qPrintable(command);
    tell(QStringLiteral("service-not-running"));
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    serverBox = waitShown<QComboBox>(waitShown(window, "SignInScreen"), "cbbServer");
    ASSERT_NE(serverBox, nullptr);
    EXPECT_TRUE(waitUntil([&] { return serverBox->count() == 2; }));
    EXPECT_EQ(serverBox->currentText(), QLatin1String(kChosenServer));
    shoot(window, "8_service_back");

    // Quit: closing the window ends the event loop, and the controller goes while the
    // application object still lives.
    QTimer::singleShot(0, window, &QWidget::close);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(kStepMs);
    EXPECT_EQ(QApplication::exec(), 0) << "the window did not end the program";
    owned.reset();
    tell(QStringLiteral("quit"));
}

// a_ms is stretched by the test time scale, as the driver's own waits are.
bool waitForDriver(const char *name, int ms = kStepMs)
{
    return waitUntil([name] { return QFile::exists(handshakeFile(name)); }, hangBoundMs(ms));
}

QString connectedText(const QString &server)
{
    return QCoreApplication::translate("MainScreenBase", "Connected to %1").arg(server);
}

// Whether the window left its connected state after the service said the stream went down: told
// by the signals themselves, so a stream that falls and rises again between two looks of the
// test still counts.
class StreamLoss {
  public:
    StreamLoss(const XoqCmdStates *states, const QState *connected)
    {
        for (auto sig : {&XoqCmdStates::sigStreamClosing, &XoqCmdStates::sigStreamClosed}) {
            QObject::connect(states, sig, &m_context, [this] { m_down = true; });
        }
        QObject::connect(connected, &QState::exited, &m_context, [this] { m_left = m_down; });
    }
    void forget() { m_down = m_left = false; }
    bool down() const { return m_down; }
    bool left() const { return m_left; }

  private:
    QObject m_context;
    bool m_down = false;
    bool m_left = false;
};

// The far end of the link goes away for half a minute while the window shows the connection, and
// the user picks the other server meanwhile; then the link roams to another network. The words must
// leave "Connected" as soon as the service says the stream is down, and the change must end
// connected once the link is back.
TEST(UserPath, CarrierLostThenBackThenARoam)
{
    auto owned = std::make_unique<AppController>(&MainWindow::create);
    AppController *app = owned.get();
    AppStateMachine *sm = app->stateMachine();
    MainWindowBase *window = app->mainWindow();
    XoqServersData *servers = XoqServersData::instance();
    const XoqCmdStates *states = app->connectionController()->statesCmd();
    const XoqIndicator *stream = states->streamIndicator();
    StreamLoss loss(states, &sm->serviceConnectedServerConnected);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kStepMs));

    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    QWidget *signIn = waitShown(window, "SignInScreen");
    ASSERT_NE(signIn, nullptr);
    auto *email = shown<QLineEdit>(signIn, "edtEmail");
    auto *password = shown<QLineEdit>(signIn, "edtPassword");
    auto *connectButton = shown<QPushButton>(signIn, "btnConnect");
    ASSERT_TRUE(email && password && connectButton);
    QTest::keyClicks(email, qEnvironmentVariable("XOQ_GUI_E2E_USER"));
    QTest::keyClicks(password, qEnvironmentVariable("XOQ_GUI_E2E_PASSWORD"));
    const QString first = servers->currentServerName();
    ASSERT_NE(first, QLatin1String(kChosenServer)) << "the list starts with the other server";
    click(connectButton);
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    QWidget *dashboard = waitShown(window, "MainScreen");
    ASSERT_NE(dashboard, nullptr);
    auto *status = shown<QLabel>(dashboard, "lblStatusMessage");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(waitUntil([&] { return status->text() == connectedText(first); }))
        << qPrintable(status->text());
    shoot(window, "carrier_1_connected");
    tell(QStringLiteral("connected %1").arg(servers->currentServer()->address));

    // The driver takes the carrier away once it has seen traffic pass.
    ASSERT_TRUE(waitForDriver("carrier-lost")) << "the driver never took the carrier away";
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    ASSERT_TRUE(
        waitUntil([&] { return stream->state != XoqIndicator::True; }, hangBoundMs(kStepMs * 2)))
        << "the service never said the stream went down";
    const qint64 streamDownMs = sinceLoss.elapsed();
    // What the state machine makes of it is queued behind the service's news.
    settleQueued();
    EXPECT_TRUE(loss.left()) << "still connected once the stream went down";
    EXPECT_NE(sm->connectionState(), ConnectionState::Connected);
    EXPECT_NE(status->text().toStdString(), connectedText(first).toStdString())
        << "the window says connected, nothing passes";
    tell(QStringLiteral("stream-down %1 ms").arg(streamDownMs));
    shoot(window, "carrier_2_lost");

    // The other server, chosen from the dashboard while nothing passes.
    auto *serverBox = waitShown<QComboBox>(dashboard, "cbbServer");
    ASSERT_NE(serverBox, nullptr) << "no server choice while the connection is lost";
    chooseServer(serverBox, QString::fromLatin1(kChosenServer));
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerChanging));
    EXPECT_NE(status->text().toStdString(),
              connectedText(QLatin1String(kChosenServer)).toStdString());
    shoot(window, "carrier_3_server_chosen");
    tell(QStringLiteral("server-chosen"));

    // The link back: the change goes through, on the product's own pauses.
    ASSERT_TRUE(waitForDriver("carrier-back", kStepMs * 2));
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected, hangBoundMs(kStepMs * 3)))
        << "stuck at " << qPrintable(status->text());
    ASSERT_TRUE(waitUntil([&] {
        const XoqServerInfo *current = servers->currentServer();
        return current && current->address == QLatin1String(kChosenAddress);
    })) << "the service is not on the chosen node";
    EXPECT_TRUE(waitUntil([&] {
        return status->text() == connectedText(QLatin1String(kChosenServer));
    })) << qPrintable(status->text());
    // Connected again, the clock runs again: the change of server cleared it.
    auto *clock = shown<QLabel>(dashboard, "lblConnectedTime");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(waitUntil([&] { return clock->text() != QLatin1String("..."); }))
        << "connected with no connection time";
    shoot(window, "carrier_4_back");
    tell(QStringLiteral("connected-again %1").arg(QLatin1String(kChosenAddress)));
    ASSERT_TRUE(waitForDriver("traffic-checked")) << "the driver never checked the traffic";

    // The link roams to another network behind another gateway: the same service meets a
    // second loss the same way, and comes back on the chosen server by itself.
    loss.forget();
    ASSERT_TRUE(waitForDriver("roamed")) << "the driver never roamed";
    ASSERT_TRUE(waitUntil([&] { return loss.down(); }, hangBoundMs(kStepMs * 2)))
        << "the service never said the stream went down after the roam";
    settleQueued();
    EXPECT_TRUE(loss.left()) << "still connected once the stream went down after the roam";
    shoot(window, "carrier_5_roamed", false);
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected, hangBoundMs(kStepMs * 3)))
        << "after the roam: " << qPrintable(status->text());
    EXPECT_TRUE(waitUntil([&] {
        return status->text() == connectedText(QLatin1String(kChosenServer));
    })) << qPrintable(status->text());
    shoot(window, "carrier_6_back_after_the_roam");
    tell(QStringLiteral("connected-after-roam"));
    ASSERT_TRUE(waitForDriver("roam-checked")) << "the driver never checked the traffic";

    auto *disconnectButton = shown<QPushButton>(dashboard, "btnConnection");
    ASSERT_NE(disconnectButton, nullptr);
    click(disconnectButton);
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    owned.reset();
    tell(QStringLiteral("quit"));
}

// A window started while the control server cannot be reached: it says why the list is missing
// and asks again after pauses of its own, until the driver has counted the service's log.
TEST(UserPath, ServersListAwayTheWholeTime)
{
    auto owned = std::make_unique<AppController>(&MainWindow::create);
    AppController *app = owned.get();
    MainWindowBase *window = app->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kStepMs));
    QWidget *start = waitShown(window, "StartScreen");
    ASSERT_NE(start, nullptr);
    auto *words = shown<QLabel>(start, "lblSystemStatus");
    ASSERT_NE(words, nullptr);
    const QString failed =
        QCoreApplication::translate("AppController",
                                    "The list of servers could not be loaded. %1 The window tries "
                                    "again by itself in %2 s.")
            .section(QLatin1Char('.'), 0, 0);
    EXPECT_TRUE(waitUntil([&] { return words->text().startsWith(failed); }))
        << qPrintable(words->text());
    // One piece of advice: the window asks again by itself, so nothing tells the user to.
    EXPECT_TRUE(words->text().contains(QLatin1String("tries again by itself")))
        << qPrintable(words->text());
    EXPECT_FALSE(words->text().contains(QLatin1String("try again"), Qt::CaseInsensitive))
        << qPrintable(words->text());
    shoot(window, "servers_list_away");
    tell(QStringLiteral("servers-list-failed"));
    ASSERT_TRUE(waitForDriver("counted", kStepMs * 4)) << "the driver never counted";
    EXPECT_TRUE(app->stateMachine()->serviceConnectedServersListLoading.active());
    owned.reset();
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
