#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

#include "network_monitor.h"
#include "xoq_cert_qt.h"
#include "xoq_bug_report_sender.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_android_tunnel.h"
#include "xoq_cmd_auth.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_connection.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_data_local.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_node_key.h"
#include "xoq_session.h"
#include "xoq_state_machine.h"
#include "xoq_streamer.h"
#include "xoq_tap_driver.h"
#include "xoq_tun_linux.h"
#include "xoq_tun_tap_link.h"

using namespace XoqServiceCommands;

XoqChainVpnService::XoqChainVpnService(const XoqServiceConfig &config,
                                       std::unique_ptr<XoqTunAbstract> tun,
                                       XoqNetworkMonitorAbstract *monitor, QObject *parent)
    : QObject(parent), m_config(config), m_monitor(monitor)
{
    if (!m_monitor) {
        qFatal("XoqChainVpnService made without a network monitor");
    }
    xoqRegisterCmdOrigin();
    createCommands();

    m_stateMachine = XoqStateMachine::instance();
    connect(m_stateMachine, &XoqStateMachine::stateChanged, this,
            &XoqChainVpnService::onIndicatorStateChaned);
    m_stateMachine->addUserRequestConnectTransition(m_cmdConnect, &XoqCmdConnect::sigConnect);
    m_stateMachine->addUserRequestConnectTransition(m_cmdConnect, &XoqCmdConnect::sigConnectNoAuth);
    m_stateMachine->addUserRequestDisconnectTransition(m_cmdConnect, &XoqCmdConnect::sigDisconnect);
    m_stateMachine->addUserRequestDisconnectTransition(this, &XoqChainVpnService::sigServiceError);
    m_stateMachine->addUserRequestDisconnectTransition(this,
                                                       &XoqChainVpnService::sigServiceStopped);
    m_stateMachine->addUserRequestDisconnectTransition(this, &XoqChainVpnService::sigErrorAuth);
    m_stateMachine->addUserRequestDisconnectTransition(this, &XoqChainVpnService::sigStopRequested);

    m_nodeKeyResult = XoqNodeKey::create(&m_nodeCert);

    m_cmdServersList->setServersList(XoqDataLocal::instance()->cdbServers);
    m_cmdServersList->setRequestTimeout(m_config.nodeListTimeoutMs);
    m_cmdServersList->setControlServerPort(m_config.cdbPort);
    connect(m_cmdServersList, &XoqCmdServersList::rotateCDBs, this,
            &XoqChainVpnService::onRotateCdbs);
    connect(m_cmdServersList, &XoqCmdServersList::updateNodesList, this,
            &XoqChainVpnService::onUpdateNodesList);
    connect(this, &XoqChainVpnService::sigErrorAuth, XoqDataLocal::instance(),
            &XoqDataLocal::rotateCDBList);

    m_session = new XoqSession(this, m_config.sessionTimeoutMs);
    m_session->setUserAgent(QStringLiteral("YaltoVPN/%1.%2").arg("6", "2"));
    m_session->setControlServerPort(m_config.cdbPort);
    m_streamer = new XoqStreamer(m_session, this);
    m_chSrv = new Xoq::Stream::ChChainNetSrv(m_streamer, m_session);
    m_streamer->addChProc('R', m_chSrv);
    if (!tun) {
        tun = std::make_unique<XoqTunLinux>(std::make_unique<XoqTunTapLink>(m_monitor));
    }
    m_chVpn = new Xoq::Stream::ChChainNetSrvVpn(m_streamer, m_session, std::move(tun));
    m_streamer->addChProc('S', m_chVpn);
    m_stateMachine->addUserRequestDisconnectTransition(
        m_chVpn, &Xoq::Stream::ChChainNetSrvVpn::androidPermissionDenied);

    m_serviceTimeoutTimer = new QTimer();
    m_serviceTimeoutTimer->setSingleShot(true);
    m_serviceTimeoutTimer->setInterval(m_config.serviceTimeoutMs);
    m_keepAliveWatchdog = new QTimer();
    m_keepAliveWatchdog->setSingleShot(true);
    m_keepAliveWatchdog->setInterval(m_config.keepAliveMs);
    m_keepAliveDelay = new QTimer(this);
    m_keepAliveDelay->setSingleShot(true);
    m_keepAliveDelay->setInterval(m_config.keepAliveIntervalMs);
    connect(m_serviceTimeoutTimer, &QTimer::timeout, this, &XoqChainVpnService::onServiceTimeout);
    connect(m_keepAliveWatchdog, &QTimer::timeout, this, &XoqChainVpnService::onKeepAliveTimeout);
    connect(m_keepAliveDelay, &QTimer::timeout, this, &XoqChainVpnService::onKeepAliveDelay);
    connect(m_streamer, &XoqStreamer::isAlive, this, &XoqChainVpnService::onIsAlive);
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    m_reconnectPauseMs = m_config.reconnectPauseMs;
    connect(m_reconnectTimer, &QTimer::timeout, this, &XoqChainVpnService::onReconnectPauseEnded);

    connectComponents();
    initStateMachine();
}

void XoqChainVpnService::createCommands()
{
    m_cmdController = new XoqJsonCmdController();
    connect(m_cmdController, &XoqJsonCmdController::sendXoqCmd, this,
            &XoqChainVpnService::sendXoqCmdAll);
    connect(m_cmdController, &XoqJsonCmdController::sendXoqCmdTo, this,
            &XoqChainVpnService::sendXoqCmdTo);
    const auto add = [this](auto *cmd) {
        m_cmdController->addNewHandler(cmd);
        return cmd;
    };
    m_cmdStates = add(new XoqCmdStates());
    m_cmdConnect = add(new XoqCmdConnect());
    m_cmdAuth = add(new XoqCmdAuth());
    m_cmdUserData = add(new XoqCmdUserData());
    m_cmdSendBugReport = add(new XoqCmdSendBugReport());
    m_cmdSignUp = add(new XoqCmdSignUp());
    m_cmdLastConnectionData = add(new XoqCmdLastConnectionData());
    m_cmdTunTap = add(new XoqCmdTunTap());
    m_cmdPingServer = add(new XoqCmdPingServer());
    m_cmdStats = add(new XoqCmdStats());
    m_cmdServersList = add(new XoqCmdServersList(nullptr, m_config.nodeListTimeoutMs));
    m_cmdNews = add(new XoqCmdNews());
    m_cmdServerData = add(new XoqCmdServerData());
    m_cmdAndroidTunnel = add(new XoqCmdAndroidTunnel());
    connect(m_cmdStats, &XoqCmdStats::sigStreamOn, this, &XoqChainVpnService::sendTrafficStatsOn);
    connect(m_cmdStats, &XoqCmdStats::sigStreamOff, this, &XoqChainVpnService::sendTrafficStatsOff);
}

void XoqChainVpnService::connectComponents()
{
    using Vpn = Xoq::Stream::ChChainNetSrvVpn;
    using Srv = Xoq::Stream::ChChainNetSrv;
    connect(m_session, &XoqSession::errorAuthorization, this,
            &XoqChainVpnService::sendAuthorizeErrorMsgToServer);
    connect(m_session, &XoqSession::errorAuthorization, this, &XoqChainVpnService::sigErrorAuth);
    connect(m_session, &XoqSession::errorEncryptInitialization, this,
            &XoqChainVpnService::sendAuthorizeErrorMsgToServer);
    connect(m_cmdConnect, &XoqCmdConnect::sigConnect, this, &XoqChainVpnService::onConnectRequest);
    connect(m_cmdAuth, &XoqCmdAuth::sigAuth, this, &XoqChainVpnService::onAuthRequest);
    connect(m_cmdServerData, &XoqCmdServerData::sigChangeServerData, this,
            &XoqChainVpnService::onServerChange);
    m_tapDriver = new XoqTapDriver(m_cmdTunTap, this);
    connect(m_cmdTunTap, &XoqCmdTunTap::sigTapCheck, m_tapDriver, &XoqTapDriver::check);
    connect(m_session, &XoqSession::receivedBugReportAnswer, m_cmdSendBugReport,
            &XoqCmdSendBugReport::sigSendCmdBugReportAnswer);
    m_bugReportSender =
        new XoqBugReportSender(m_session, this, QString(), QString(), m_config.allowedUid);
    connect(m_cmdSendBugReport, &XoqCmdSendBugReport::sigBugReportSendRequest, m_bugReportSender,
            &XoqBugReportSender::send);
    connect(m_session, qOverload<int, QString>(&XoqSession::errorNetwork), m_cmdConnect,
            qOverload<int, QString>(&XoqCmdConnect::sendCmdError));
    connect(m_session, &XoqSession::sigSignUpFailed, m_cmdSignUp, &XoqCmdSignUp::relayNetworkError);
    connect(m_session, &XoqSession::sigSignUpAnswer, m_cmdSignUp,
            &XoqCmdSignUp::sigSendCmdSignUpAnswer);
    connect(m_cmdSignUp, &XoqCmdSignUp::sigSignUpRequest, m_session,
            &XoqSession::sendSignUpRequest);
    connect(m_session, &XoqSession::sigReceivedNewsMessage, m_cmdNews,
            &XoqCmdNews::sigReceivedNewsMessage);
    connect(m_cmdNews, &XoqCmdNews::getNews, m_session, &XoqSession::getNews);
    connect(m_cmdTunTap, &XoqCmdTunTap::sigTapInstall, m_tapDriver, &XoqTapDriver::install);
    connect(m_chSrv, &Srv::sigReceiptToSign, this, &XoqChainVpnService::onReceiptToSign);
    connect(m_chSrv, &Srv::sigProvideSuccess, this, &XoqChainVpnService::onProvideSuccess);
    connect(m_chSrv, &Srv::sigProvideError, this, &XoqChainVpnService::onProvideError);
    connect(m_chSrv, &Srv::sigNotifyStopped, this, &XoqChainVpnService::onNotifyStopped);
    connect(m_chVpn, &Vpn::netConfigReceived, this, &XoqChainVpnService::onNetConfigReceived);
    connect(m_chSrv, &Srv::sigSendTxHash, m_session, &XoqSession::sendTxBackRequest);
    connect(m_chVpn, &Vpn::sigTunNativeCreate, this, [] {});
    connect(m_chVpn, &Vpn::ipBytesCarried, m_chSrv, &Srv::countCarried);
    connect(m_chVpn, &Vpn::bytesRead, this, &XoqChainVpnService::onReadBytes);
    // The tunnel counts what it reads from its device once per batch, not once per packet.
    connect(m_chVpn, &Vpn::tunnelReadCounted, this, &XoqChainVpnService::onWriteCounted);
    connect(m_chVpn, &Vpn::tunDestroyed, this, &XoqChainVpnService::sendTrafficStatsOff);
    connect(m_chVpn, &Vpn::tunCreated, m_cmdLastConnectionData,
            &XoqCmdLastConnectionData::saveConnectionStartTime);
}

XoqChainVpnService::~XoqChainVpnService()
{
    qDebug() << " Destructor";
    delete m_serviceTimeoutTimer;
    delete m_keepAliveWatchdog;
    // The channels answer to the streamer's thread and the session's replies: they go first.
    delete m_chVpn;
    delete m_chSrv;
    delete m_streamer;
    for (XoqCmdConnection *c : qAsConst(m_connections)) {
        c->disconnect(this);
    }
    qDeleteAll(m_connections);
    delete m_listener;
    delete m_cmdController;
    for (QObject *cmd : std::initializer_list<QObject *>{
             m_cmdStates, m_cmdConnect, m_cmdAuth, m_cmdUserData, m_cmdSendBugReport, m_cmdSignUp,
             m_cmdLastConnectionData, m_cmdTunTap, m_cmdPingServer, m_cmdStats, m_cmdServersList,
             m_cmdNews, m_cmdServerData, m_cmdAndroidTunnel}) {
        delete cmd;
    }
}

QString XoqChainVpnService::listenPath() const
{
    return m_listener ? m_listener->fullServerName() : QString();
}

quint16 XoqChainVpnService::reconnectCounter() const
{
    return m_streamer->m_reconnectCounter;
}

int XoqChainVpnService::init()
{
    checkInstallation();
    // A key anyone could rebuild would let them sign for this machine: no service without one.
    if (m_nodeKeyResult < 0) {
        qCritical() << "No node key secret, the service cannot start";
        return 1;
    }
    if (!listenForUi()) {
        return 1;
    }
    qInfo() << "Initialization complete";
    return 0;
}

bool XoqChainVpnService::listenForUi()
{
    const QString path = m_config.channelPath;
    QString why;
    const int fd = XoqCmdChannelPath::prepareFolder(QFileInfo(path).path(), &why)
                       ? XoqCmdChannelPath::listen(path, &why)
                       : -1;
    if (fd < 0) {
        qCritical() << QString("Can't listen on %1: %2").arg(path, why);
        return false;
    }
    m_listener = new QLocalServer();
    if (!m_listener->listen(fd)) {
        qCritical() << QString("Can't listen on %1: %2").arg(path, m_listener->errorString());
        ::close(fd);
        delete m_listener;
        m_listener = nullptr;
        return false;
    }
    qDebug() << "Listen for UI on local socket" << path;
    connect(m_listener, &QLocalServer::newConnection, this, &XoqChainVpnService::onNewConnection);
    return true;
}

void XoqChainVpnService::checkInstallation()
{
    qDebug() << "Checking installation of "
             << "YaltoVPN";
}

void XoqChainVpnService::onNewConnection()
{
    while (QLocalSocket *socket = m_listener->nextPendingConnection()) {
        qDebug() << "New connect from UI";
        auto *connection = new XoqCmdConnection(socket, m_config.allowedUid, this);
        connection->setMaxQueued(m_config.cmdMaxQueuedBytes);
        if (!connection->open()) {
            connection->deleteLater();
            continue;
        }
        connect(connection, &XoqCmdConnection::cmdReady, this,
                &XoqChainVpnService::procCmdController);
        connect(connection, &XoqCmdConnection::closed, this,
                &XoqChainVpnService::onConnectionClosed);
        m_connections.append(connection);
    }
}

void XoqChainVpnService::onConnectionClosed(XoqCmdConnection *connection)
{
    qDebug() << "UI client disconnected";
    m_connections.removeAll(connection);
    connection->deleteLater();
}

void XoqChainVpnService::procCmdController(QByteArray a_cmd, XoqCmdOrigin origin)
{
    m_cmdController->handleCmd(a_cmd, origin);
}

void XoqChainVpnService::sendXoqCmdAll(QByteArray cmd)
{
    if (!cmd.endsWith('\n')) {
        qWarning() << "Something wrong cmd must end with a character \\n Command not sent";
        return;
    }
    // A connection past its cap is closed and leaves the list while this goes on.
    const QList<XoqCmdConnection *> connections = m_connections;
    for (XoqCmdConnection *c : connections) {
        c->sendMessage(cmd);
    }
}

void XoqChainVpnService::sendXoqCmdTo(XoqCmdOrigin origin, QByteArray cmd)
{
    if (!cmd.endsWith('\n')) {
        qWarning() << "Something wrong cmd must end with a character \\n Command not sent";
        return;
    }
    for (XoqCmdConnection *c : qAsConst(m_connections)) {
        if (c == origin) {
            c->sendMessage(cmd);
            return;
        }
    }
    qWarning() << "The connection an answer was meant for is gone; answer dropped";
}

void XoqChainVpnService::sendAuthorizeErrorMsgToServer(QString msg)
{
    m_cmdConnect->sendCmdError(msg);
}

void XoqChainVpnService::onIndicatorStateChaned(const XoqIndicator &di)
{
    m_cmdStates->sendState(di.typeToString(), di.stateToString());
}

QString XoqChainVpnService::nodePublicKeyText() const
{
    return m_nodeCert ? m_nodeCert->publicKeyText() : QString();
}

xoq_enc_key_t *XoqChainVpnService::nodeSignKey() const
{
    return m_nodeCert ? m_nodeCert->key() : nullptr;
}

void XoqChainVpnService::setUserData(const QString &user, const QString &password,
                                     const QString &address, quint16 port)
{
    m_userAddress = address;
    m_userPort = port;
    m_cmdUserData->setUserData(user, password, address, port);
}

void XoqChainVpnService::sendConnectionError(int code, const QString &message)
{
    m_cmdConnect->sendCmdError(code, message);
}

void XoqChainVpnService::sendState(const QString &name, const QString &state)
{
    m_cmdStates->sendState(name, state);
}

void XoqChainVpnService::sendServerInfo(const XoqServerInfo &server)
{
    m_cmdServerData->sendServerInfo(server);
}

void XoqChainVpnService::sendTrafficStatsOn()
{
    if (m_statsTimer) {
        qWarning() << "traffic stats already works";
        return;
    }
    m_statsTimer = new QTimer(this);
    m_statsTimer->setInterval(m_config.statsIntervalMs);
    connect(m_statsTimer, &QTimer::timeout, this, &XoqChainVpnService::pushStats);
    m_statsTimer->start();
}

void XoqChainVpnService::sendTrafficStatsOff()
{
    if (!m_statsTimer) {
        qWarning() << "Timer already deleted";
        return;
    }
    delete m_statsTimer;
    m_statsTimer = nullptr;
}

void XoqChainVpnService::pushStats()
{
    m_cmdStats->sendStats(m_readBytes, m_writeBytes, m_readPackets, m_writePackets);
}

void XoqChainVpnService::onReadBytes(int arg)
{
    ++m_readPackets;
    m_readBytes += quint64(qMax(arg, 0));
}

void XoqChainVpnService::onWriteBytes(int arg)
{
    ++m_writePackets;
    m_writeBytes += quint64(qMax(arg, 0));
}

void XoqChainVpnService::onWriteCounted(qulonglong packets, qulonglong bytes)
{
    m_writePackets += packets;
    m_writeBytes += bytes;
}

void XoqChainVpnService::onSigPacketRead()
{
    ++m_readPackets;
}

void XoqChainVpnService::onSigPacketWrite()
{
    ++m_writePackets;
}
