#include "main_screen.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsScene>

#include "app_controller.h"
#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_graphics_view.h"
#include "service_ctl.h"
#include "statistic_widget_base.h"
#include "gui_constants.h"
#include "ui_MainScreen.h"
#include "utils.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_states.h"
#include "xoq_servers_data.h"

using namespace XoqGuiCommands;

namespace {

constexpr int kConnected = static_cast<int>(ConnectionState::Connected);
constexpr int kDisconnected = static_cast<int>(ConnectionState::Disconnected);
constexpr int kReconnecting = static_cast<int>(ConnectionState::Reconnecting);
constexpr int kServerChanging = static_cast<int>(ConnectionState::ServerChanging);

// While the service reconnects the user may give up (Disconnect) or leave a node that is gone
// for another one; while it changes the server, give up.
bool offersDisconnect(int a_state)
{
    return a_state == kConnected || a_state == kReconnecting || a_state == kServerChanging;
}

bool offersServerChoice(int a_state)
{
    return a_state == kConnected || a_state == kReconnecting;
}

// The clock runs while a connection is held, also across a reconnect or a server change; it
// stops when the connection or the link to the service is gone.
bool keepsConnectionClock(int a_state)
{
    switch (static_cast<ConnectionState>(a_state)) {
    case ConnectionState::Connecting:
    case ConnectionState::Connected:
    case ConnectionState::Reconnecting:
    case ConnectionState::Disconnecting:
    case ConnectionState::ServerChanging:
        return true;
    default:
        return false;
    }
}

} // namespace

const QString MainScreenBase::SCREEN_NAME = ScreenNames::MAIN;

MainScreenBase::MainScreenBase(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::MainScreen>())
{
    setObjectName(SCREEN_NAME);
    buildSinglePage<MainScreenBase>(*m_ui);
    showDirectionTabs();
    m_connectionTimer.setInterval(m_timerInterval);
    connect(
        &m_connectionTimer, &QTimer::timeout, &m_connectionTimer,
        [this] { updateConnectionTime(); }, Qt::DirectConnection);
    connect(m_ui->btnConnection, &QPushButton::clicked, this,
            &MainScreenBase::disconnectionRequested);
}

MainScreenBase::~MainScreenBase() = default;

QString MainScreenBase::screenName() const
{
    return SCREEN_NAME;
}

void MainScreenBase::setupVariantPage(QWidget *) {}

void MainScreenBase::setCurrentServer(QString a_currentServer)
{
    qDebug() << "MainScreen::setCurrentServer:" << a_currentServer;
    if (a_currentServer == m_currentServerName) {
        return;
    }
    m_currentServerName = a_currentServer;
    m_ui->lblStatusMessage->setText(statusText());
    showCurrentServerInList();
}

void MainScreenBase::setErrorMessage(const QString &a_message)
{
    if (m_connectionState == kReconnecting && !a_message.isEmpty()) {
        m_ui->lblStatusMessage->setText(a_message);
    }
}

// The list shows the server the service works with, also when the service chose it, so that a
// connected user never reads one server in the status line and another in the list.
void MainScreenBase::showCurrentServerInList()
{
    m_ui->cbbServer->setCurrentIndex(m_ui->cbbServer->findText(m_currentServerName));
}

void MainScreenBase::setReconnectAttemptUnderWay(bool a_underWay)
{
    if (a_underWay == m_reconnectAttemptUnderWay) {
        return;
    }
    m_reconnectAttemptUnderWay = a_underWay;
    if (m_connectionState == kReconnecting) {
        m_ui->lblStatusMessage->setText(statusText());
    }
}

void MainScreenBase::setAuthorized(bool a_authorized)
{
    m_ui->chbAuthorized->setChecked(a_authorized);
}

void MainScreenBase::setStreamOpened(bool a_streamOpened)
{
    m_ui->chbStreamOpened->setChecked(a_streamOpened);
}

void MainScreenBase::setVirtualNetwork(bool a_virtualNetwork)
{
    m_ui->chbVirtualNetwork->setChecked(a_virtualNetwork);
}

void MainScreenBase::setSentReceivedIndicators(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                                               qulonglong a_packetsReceived,
                                               qulonglong a_packetsSent, QString a_uploadSpeed,
                                               QString a_downloadSpeed)
{
    m_uploadSpeed = a_uploadSpeed;
    m_downloadSpeed = a_downloadSpeed;
    m_bytesReceived = a_bytesReceived;
    m_bytesSent = a_bytesSent;
    m_packetsReceived = a_packetsReceived;
    m_packetsSent = a_packetsSent;
    updateStatisticLabels();
    if (!m_chartReady) {
        return;
    }
    m_chart.addDownloadValue(a_bytesReceived);
    m_chart.addUploadValue(a_bytesSent);
    m_chart.draw(m_scene.get());
    m_scene->update();
}

void MainScreenBase::startConnectionTimer(QDateTime a_startTime)
{
    // A new start time is a new connection: the chart no longer shows the previous one's rates.
    // The service's time for the connection the clock already counts from its own moment is the
    // same connection.
    if (a_startTime.isValid() && a_startTime != m_startTime && !m_startTimeOwn) {
        clearSchedule();
    }
    m_startTimeOwn = false;
    m_startTime = a_startTime;
    updateConnectionTime();
    m_connectionTimer.start();
}

void MainScreenBase::stopConnectionTimer()
{
    m_startTimeOwn = false;
    m_startTime = QDateTime();
    updateConnectionTime();
    m_connectionTimer.stop();
}

void MainScreenBase::clearSchedule()
{
    if (!m_chartReady) {
        return;
    }
    m_chart.download().clear();
    m_chart.upload().clear();
    m_chart.draw(m_scene.get());
}

void MainScreenBase::setConnectionState(int state)
{
    applyServerChoiceVisibility(state);
    if (m_stateApplied && state == m_connectionState) {
        return;
    }
    m_stateApplied = true;
    m_connectionState = state;
    m_ui->btnConnection->setText(state == kDisconnected ? QObject::tr("Connected")
                                                        : QObject::tr("Disconected"));
    m_ui->lblStatusMessage->setText(statusText());
    setEnabled(offersDisconnect(state));
    if (!keepsConnectionClock(state)) {
        stopConnectionTimer();
    } else if (state == kConnected && !m_startTime.isValid()) {
        // The service tells its start time a round trip after it says Connected; until then the
        // clock counts from the moment the window saw it, as a connected state has a duration.
        m_startTime = QDateTime::currentDateTime();
        m_startTimeOwn = true;
        updateConnectionTime();
        m_connectionTimer.start();
    }
}

QString MainScreenBase::statusText() const
{
    switch (static_cast<ConnectionState>(m_connectionState)) {
    case ConnectionState::Disconnected:
        return tr("Disconnected");
    case ConnectionState::Connecting:
        return tr("Connecting...");
    case ConnectionState::Connected:
        return tr("Connected to %1").arg(m_currentServerName);
    case ConnectionState::Disconnecting:
        return tr("Disconnecting...");
    case ConnectionState::ServerChanging:
        return tr("Changing server...");
    case ConnectionState::Reconnecting:
        // Between two attempts nothing is under way: the line must not read as progress.
        return m_reconnectAttemptUnderWay
                   ? tr("Reconnecting to %1...").arg(m_currentServerName)
                   : tr("The connection to %1 was lost. Waiting to try again...")
                         .arg(m_currentServerName);
    default:
        return AppStateMachine::serviceLinkText(static_cast<ConnectionState>(m_connectionState));
    }
}

void MainScreenBase::updateConnectionTime()
{
    m_ui->lblConnectedTime->setText(
        StatisticWidgetBase::durationText(m_startTime, m_placeholderText));
}

void MainScreenBase::setUploadShown(bool shown)
{
    if (shown == m_uploadShown) {
        return;
    }
    m_uploadShown = shown;
    showDirectionTabs();
    m_ui->lblSpeedTitle->setText(speedCaption());
    m_ui->lblBytesTitle->setText(bytesCaption());
    m_ui->lblPacketsTitle->setText(packetsCaption());
    updateStatisticLabels();
}

// The tab of the direction shown is checked and disabled, from the first showing on: pressing it
// would change nothing, so it is no stop for Tab either.
void MainScreenBase::showDirectionTabs()
{
    // The other tab first: a focused tab that is disabled hands the focus on to the next stop,
    // which then is the other tab.
    QPushButton *shownTab = m_uploadShown ? m_ui->btnUpload : m_ui->btnDownload;
    QPushButton *otherTab = m_uploadShown ? m_ui->btnDownload : m_ui->btnUpload;
    otherTab->setChecked(false);
    otherTab->setEnabled(true);
    shownTab->setChecked(true);
    shownTab->setEnabled(false);
}

void MainScreenBase::updateStatisticLabels()
{
    m_ui->lblSpeed->setText(m_uploadShown ? m_uploadSpeed : m_downloadSpeed);
    m_ui->lblBytes->setText(Utils::formatByteSize(m_uploadShown ? m_bytesSent : m_bytesReceived));
    m_ui->lblPackets->setText(QString::number(m_uploadShown ? m_packetsSent : m_packetsReceived));
}

// Whole captions, each translated as one text: the words of a caption do not follow the same
// order in every language.
QString MainScreenBase::speedCaption() const
{
    return m_uploadShown ? tr("Upload speed") : tr("Download speed");
}

QString MainScreenBase::bytesCaption() const
{
    return m_uploadShown ? tr("Bytes sent") : tr("Bytes received");
}

QString MainScreenBase::packetsCaption() const
{
    return m_uploadShown ? tr("Packets sent") : tr("Packets received");
}

void MainScreenBase::setupServerList()
{
    if (m_serversModel == nullptr) {
        m_serversModel = XoqServersData::instance();
    }
    m_ui->cbbServer->setModel(m_serversModel);
    showCurrentServerInList();
}

void MainScreenBase::setupDashboard(CustomGraphicsView *view)
{
    m_chartReady = true;
    m_scene = std::make_unique<QGraphicsScene>();
    view->setScene(m_scene.get());
    connect(m_ui->cbbServer, SIGNAL(activated(const QString &)), this,
            SIGNAL(serverChangingRequested(const QString &)));
    connect(
        m_ui->btnDownload, &QPushButton::clicked, m_ui->btnDownload,
        [this] { setUploadShown(false); }, Qt::DirectConnection);
    connect(
        m_ui->btnUpload, &QPushButton::clicked, m_ui->btnUpload, [this] { setUploadShown(true); },
        Qt::DirectConnection);
    for (const auto &block : Schedules::styleBlocks()) {
        setChartStyleProperties(block.second,
                                AppStyleSheetHandler::getStyleSheetBlock(block.first, "active"));
    }
    // The counters so far are the chart's baseline: its first point shows the rate of the next
    // second, not everything counted since the connection started.
    m_chart.addDownloadValue(m_bytesReceived);
    m_chart.addUploadValue(m_bytesSent);
    // Not the toolkit's default font in points, which grows with the screen's density apart from
    // the sheet's pixels: the statistics' own.
    m_ui->lblSpeedTitle->ensurePolished();
    m_chart.setScaleFont(m_ui->lblSpeedTitle->font());
    // The chart is drawn at the size of the view's visible area, which only its resizes tell.
    view->viewport()->installEventFilter(this);
    redrawChart();
}

void MainScreenBase::setChartStyleProperties(const QString &name, const QString &block)
{
    m_chartStyles.insert(name, Schedules::parseStyleBlock(block));
    m_chart.setStyle(m_chartStyles);
}

void MainScreenBase::setChartStyleMap(const ChartStyleMap &styles)
{
    m_chartStyles = styles;
    m_chart.setStyle(m_chartStyles);
}

bool MainScreenBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_ui->graphicsView->viewport()) {
        redrawChart();
    }
    return AdaptiveScreen::eventFilter(watched, event);
}

void MainScreenBase::redrawChart()
{
    if (!m_chartReady) {
        return;
    }
    // One pixel inside the visible area, so the newest point and the bottom edge stay in sight.
    const QWidget *area = m_ui->graphicsView->viewport();
    m_chart.setSize(area->width() - 1, area->height() - 1);
    m_chart.draw(m_scene.get());
}

void MainScreenBase::setServerChoiceFollowsState(bool follows)
{
    m_serverChoiceFollowsState = follows;
    applyServerChoiceVisibility(m_connectionState);
}

void MainScreenBase::applyServerChoiceVisibility(int state)
{
    if (m_serverChoiceFollowsState) {
        m_ui->cbbServer->setVisible(offersServerChoice(state));
    }
}

MainScreen::MainScreen(QWidget *parent) : MainScreenBase(parent)
{
    ComboBoxPopup *popup = ui()->cbbServer->popup();
    // Styled by the application sheet under this name; a sheet of its own ("{}") would only be
    // one Qt cannot parse and warns about on every polish.
    popup->setObjectName("cbbServer_popup_dashboard");
    setupServerList();
    setupDashboard(ui()->graphicsView);
    // The list opens over the combo box and upwards from its lower edge: below the box is the
    // Disconnect button, which the list must never hide.
    ComboBox *combo = ui()->cbbServer;
    connect(
        popup, &ComboBoxPopup::opened, popup,
        [combo, popup] {
            QWidget *window = CustomPopup::mainWindowOf(combo);
            // Without a main window the popup is a window of its own, placed on the screen.
            const QPoint bottomLeft = window != nullptr
                                          ? combo->mapTo(window, QPoint(0, combo->height()))
                                          : combo->mapToGlobal(QPoint(0, combo->height()));
            const int top = window != nullptr ? 0 : bottomLeft.y() - popup->height();
            const int height = qMin(popup->height(), bottomLeft.y() - top);
            popup->setGeometry(bottomLeft.x(), bottomLeft.y() - height, popup->width(), height);
        },
        Qt::DirectConnection);
    setServerChoiceFollowsState(true);
    // The caption alone, on the button's centre: an empty picture beside it would push it aside.
    ui()->btnConnection->imageLabel()->hide();
    ui()->btnConnection->setAlignment(Qt::AlignHCenter);
    setFirstFocus(ui()->btnConnection);
}

void initMainScreen(MainScreenBase *a_screen)
{
    logInitialized(a_screen);
    AppController *app = AppController::instance();
    ConnectionController *connection = app->connectionController();
    XoqServerConnectionInfo *info = connection->serverConnectionInfo();
    XoqServersData *servers = XoqServersData::instance();
    XoqCmdStates *states = connection->statesCmd();

    QObject::connect(app, &AppController::serverConnectionStateChanged, a_screen,
                     [a_screen](ConnectionState state) {
                         a_screen->setConnectionState(static_cast<int>(state));
                     });
    // The start time first: a connected state without one counts from now.
    a_screen->startConnectionTimer(info->startTime());
    a_screen->setConnectionState(static_cast<int>(app->stateMachine()->connectionState()));
    a_screen->setCurrentServer(servers->currentServerName());
    a_screen->setAuthorized(connection->isAuthorized());
    a_screen->setStreamOpened(connection->isStreamOpened());
    a_screen->setVirtualNetwork(connection->isTunnelCreated());
    a_screen->setSentReceivedIndicators(info->bytesReceived(), info->bytesSent(),
                                        info->packetsReceived(), info->packetsSent(),
                                        info->uploadSpeed(), info->downloadSpeed());

    QObject::connect(states, &XoqCmdStates::sigAuthorized, a_screen,
                     [a_screen] { a_screen->setAuthorized(true); });
    QObject::connect(states, &XoqCmdStates::sigStreamOpened, a_screen,
                     [a_screen] { a_screen->setStreamOpened(true); });
    QObject::connect(states, &XoqCmdStates::sigTunnelCreated, a_screen,
                     [a_screen] { a_screen->setVirtualNetwork(true); });
    QObject::connect(states, &XoqCmdStates::sigUnauthorized, a_screen,
                     [a_screen] { a_screen->setAuthorized(false); });
    QObject::connect(states, &XoqCmdStates::sigStreamClosed, a_screen,
                     [a_screen] { a_screen->setStreamOpened(false); });
    QObject::connect(states, &XoqCmdStates::sigTunnelDestroyed, a_screen,
                     [a_screen] { a_screen->setVirtualNetwork(false); });
    a_screen->setReconnectAttemptUnderWay(connection->isConnectionAttemptUnderWay());
    for (auto step : {&XoqCmdStates::sigAuthorizing, &XoqCmdStates::sigAuthorized,
                      &XoqCmdStates::sigUnauthorized, &XoqCmdStates::sigStreamOpening,
                      &XoqCmdStates::sigStreamOpened, &XoqCmdStates::sigStreamClosed}) {
        QObject::connect(states, step, a_screen, [a_screen, connection] {
            a_screen->setReconnectAttemptUnderWay(connection->isConnectionAttemptUnderWay());
        });
    }
    QObject::connect(app->serviceCtl(), &XoqServiceClient::ctlDisconnected, a_screen, [a_screen] {
        a_screen->setAuthorized(false);
        a_screen->setStreamOpened(false);
        a_screen->setVirtualNetwork(false);
    });
    QObject::connect(connection->connectCmd(), &XoqCmdConnect::errorMessage, a_screen,
                     &MainScreenBase::setErrorMessage);
    QObject::connect(info, &XoqServerConnectionInfo::statisticSet, a_screen,
                     &MainScreenBase::setSentReceivedIndicators);
    QObject::connect(info, &XoqServerConnectionInfo::startTimeChanged, a_screen,
                     &MainScreenBase::startConnectionTimer);
    QObject::connect(info, &XoqServerConnectionInfo::statisticCleared, a_screen,
                     &MainScreenBase::clearSchedule);
    QObject::connect(a_screen, &MainScreenBase::serverChangingRequested, a_screen,
                     [app, servers](const QString &serverName) {
                         servers->setCurrentServer(serverName);
                         emit app->serverChangingRequested(serverName);
                     });
    QObject::connect(a_screen, SIGNAL(disconnectionRequested()), app,
                     SIGNAL(disconnectionRequested()));
    QObject::connect(servers, &XoqServersData::currentServerNameChanged, a_screen,
                     &MainScreenBase::setCurrentServer);
}
